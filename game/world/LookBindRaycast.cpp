/*
 * Casts a ray from the screen centre each frame and binds a button to the tagged object it meets.
 * The first tagged hit remembers the object, lights the crosshair and attaches Press; a miss
 * undoes the crosshair and button and rearms that step. doOnce marks the binding as made, and
 * isCrosshairActive tells a miss that there is something to undo.
 */
#include "game/world/LookBindRaycast.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Rendering.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

namespace {
constexpr engine::Colour kWhite{1, 1, 1, 1};
constexpr engine::Colour kGrey{0.5f, 0.5f, 0.5f, 1};
}  // namespace

uint32_t LookBindRaycast::QueryMask() {
    uint32_t mask = layerMaskInteract;
    if (excludelayerName.empty()) return mask;
    const int extra = context().system<engine::Physics>().layerIndex(excludelayerName);
    // Despite the setting's name, the layer is added to the mask: index 3 sets bit 8, so a mask of
    // 1 becomes 9.
    if (extra >= 0) return mask | (1u << extra);
    // The mask is built every frame, so the flag keeps an unknown name from filling the log.
    if (!warnedLayer_) {
        warnedLayer_ = true;
        context().log().warning(
            engine::format("{0} Unknown layer \"{1}\"; the ray hits no further layer.", LogPrefix(), excludelayerName));
    }
    return mask;
}

void LookBindRaycast::onUpdate() {
    engine::Camera* camera = engine::Camera::main(context());
    if (!camera) return;
    const auto& rendering = context().system<engine::Rendering>();
    // The two forms differ for odd sizes: a width of 1365 gives 682.5 when exact and 682 with
    // integer division.
    const float x = ExactCentre() ? static_cast<float>(rendering.screenWidth()) / 2 : static_cast<float>(rendering.screenWidth() / 2);
    const float y = ExactCentre() ? static_cast<float>(rendering.screenHeight()) / 2 : static_cast<float>(rendering.screenHeight() / 2);
    const engine::CameraRay ray = camera->screenPointToRay(x, y);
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
    if (!object->compareTag(InteractableTag())) return;
    if (!doOnce) {
        Remember(*object);
        // Must run before doOnce is set, because CrosshairChange turns white only while doOnce is
        // still false.
        CrosshairChange(true);
        doOnce = true;
        if (button) {
            // Old listeners go first, so one press does not run an earlier binding as well.
            button->removeAllListeners();
            button->addListener(ref(), [this] { Press(); });
        }
    }
    if (button) button->object().setActive(true);
    isCrosshairActive = true;
}

void LookBindRaycast::CrosshairChange(bool on) {
    engine::Image* image = CrosshairImage();
    // Anything but a first switch-on falls through to grey and clears isCrosshairActive, even when
    // there is no image.
    if (on && !doOnce) {
        if (image) image->setColour(kWhite);
        return;
    }
    if (image) image->setColour(kGrey);
    isCrosshairActive = false;
}

}  // namespace game
