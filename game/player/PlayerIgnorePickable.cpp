/*
 * Funnels contact and trigger notices into one check that exempts the two colliders from each
 * other, so the pair is only handled once they have touched.
 */
#include "game/player/PlayerIgnorePickable.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"

namespace game {

void PlayerIgnorePickable::onContactBegin(const engine::ContactNotice& notice) {
    Ignore(notice.other.get(), notice.otherObject.get());
}

void PlayerIgnorePickable::onTriggerEnter(const engine::TriggerNotice& notice) {
    Ignore(notice.other.get(), notice.otherObject.get());
}

void PlayerIgnorePickable::Ignore(engine::Collider* other, const engine::Object* otherObject) {
    // Looked up afresh for each notice; without a collider the notice is dropped.
    engine::Collider* own = object().get<engine::Collider>();
    if (!own || !other || !otherObject || !otherObject->compareTag(kPickableTag)) return;
    context().system<engine::Physics>().ignoreCollision(own, other, true);
}

}  // namespace game
