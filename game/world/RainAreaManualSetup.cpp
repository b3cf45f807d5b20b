#include "game/world/RainAreaManualSetup.h"

#include "engine/core/Context.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void RainAreaManualSetup::addRequired(engine::Object& o) {
    if (!o.get<engine::BoxCollider>()) o.add<engine::BoxCollider>();
}

void RainAreaManualSetup::onStart() {
    engine::ParticleSystem* rain = rainParticleInScene.get();
    if (!rain) {
        context().log().error(kNoRainError);
        return;
    }
    const engine::BoxCollider* box = object().get<engine::BoxCollider>();
    if (!box) return;
    // The box's own centre and size as they stand: the area's rotation and scale are not applied.
    const engine::Vec3 centre = box->center();
    const engine::Vec3 size = box->size();
    const engine::Vec3 origin = transform().position();
    rain->transform().setPosition({origin.x + centre.x, origin.y + centre.y + size.y * 0.5f, origin.z + centre.z});
    rain->setBoxSize(size);
    rain->play();
}

}  // namespace game
