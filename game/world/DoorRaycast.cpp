/*
 * Casts a ray from the screen centre every frame and keeps a crosshair and a button in step with
 * it. The first tagged hit after a miss binds the button to that object's door and shows it; a
 * miss hides the button, drops its listeners and clears doOnce. A press runs Door, which toggles
 * the bound door.
 */
#include "game/world/DoorRaycast.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Rendering.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/world/Door.h"

namespace game {

namespace {
constexpr engine::Colour kWhite{1, 1, 1, 1};
constexpr engine::Colour kGrey{0.5f, 0.5f, 0.5f, 1};
}  // namespace

uint32_t DoorRaycast::QueryMask() {
    uint32_t mask = layerMaskInteract;
    if (excludelayerName.empty()) return mask;
    const int extra = context().system<engine::Physics>().layerIndex(excludelayerName);
    // The layer index becomes one bit of the mask: index 6 added to a mask of 1 gives 1 | 64 = 65.
    if (extra >= 0) return mask | (1u << extra);
    // The mask is rebuilt for every ray, so this flag keeps the warning from filling the log.
    if (!warnedLayer_) {
        warnedLayer_ = true;
        context().log().warning(engine::format("[DoorRaycast] Unknown layer \"{0}\"; the ray hits no further layer.", excludelayerName));
    }
    return mask;
}

void DoorRaycast::onUpdate() {
    engine::Camera* camera = engine::Camera::main(context());
    if (!camera) return;
    const auto& rendering = context().system<engine::Rendering>();
    const engine::CameraRay ray = camera->screenPointToRay(static_cast<float>(rendering.screenWidth() / 2),
                                                           static_cast<float>(rendering.screenHeight() / 2));
    const auto hit = context().system<engine::Physics>().raycast(ray.origin, ray.direction, static_cast<float>(rayLength), QueryMask());
    engine::Button* button = doorButton.get();
    const engine::Object* object = hit ? hit->object.get() : nullptr;
    if (!object) {
        if (isCrosshairActive) {
            CrosshairChange(false);
            doOnce = false;
        }
        if (button) {
            button->object().setActive(false);
            button->removeAllListeners();
        }
        return;
    }
    // A hit on anything else changes nothing: crosshair, button and binding stay as the previous
    // frame left them.
    if (!object->compareTag(interactableTag)) return;
    if (!doOnce) {
        raycastedDoor = engine::Ref<game::Door>(object->get<game::Door>());
        // Must come before doOnce is set; with doOnce already true the call would paint grey
        // instead of white.
        CrosshairChange(true);
        doOnce = true;
        if (button) {
            button->removeAllListeners();
            button->addListener(ref(), [this] { Door(); });
        }
    }
    if (button) button->object().setActive(true);
    isCrosshairActive = true;
}

void DoorRaycast::Door() {
    if (game::Door* door = raycastedDoor.get()) door->PlayAnimationDoor(game::Door::DoorOpener::Player);
}

void DoorRaycast::CrosshairChange(bool on) {
    engine::Image* image = Crosshair.get();
    if (on && !doOnce) {
        if (image) image->setColour(kWhite);
        return;
    }
    if (image) image->setColour(kGrey);
    isCrosshairActive = false;
}

}  // namespace game
