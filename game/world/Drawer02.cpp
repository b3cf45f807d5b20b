/*
 * Slides the drawer between two local positions worked out once in onStart. PlayAnimationDrawer
 * picks the end opposite to isOpen and starts Slide, which moves the part frame by frame and
 * records the new state when it arrives. isAnimating shuts out further uses until then, and
 * canMove shuts them out for good when the settings give no usable target.
 */
#include "game/world/Drawer02.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"

namespace game {

engine::Object* Drawer02::Slider() const {
    engine::Object* part = drawerTransform.get();
    return part ? part : &object();
}

void Drawer02::onStart() {
    closedPositionLocal = Slider()->transform().localPosition();
    const engine::Vec3 direction = openDirection.normalised();
    // A usable direction has length 1 once normalised, so 0.5 separates it from zero with room for
    // rounding. A NaN length fails the comparison too, and a distance that is not finite also
    // keeps the drawer shut.
    canMove = direction.length() > 0.5f && std::isfinite(openDistance);
    if (!canMove) {
        context().log().warning(engine::format("Drawer02 {0}: openDirection {1} names no direction; the drawer stays shut",
                                               object().name(), openDirection));
        openPositionLocal = closedPositionLocal;
        return;
    }
    openPositionLocal = closedPositionLocal + direction * openDistance;
}

void Drawer02::PlayAnimationDrawer() {
    if (isAnimating || !canMove) return;
    const bool opening = !isOpen;
    startSequence(Slide(opening ? openPositionLocal : closedPositionLocal, opening));
}

engine::Task Drawer02::Slide(engine::Vec3 target, bool opening) {
    isAnimating = true;
    const engine::AudioClipRef& clip = opening ? openClip : closeClip;
    if (engine::AudioSource* source = audioSource.get(); source && clip) {
        source->stop();
        source->setClip(clip);
        source->play();
    }
    const engine::Vec3 start = Slider()->transform().localPosition();
    // A speed that is not above 0 slides in no time rather than never.
    const float speed = std::isfinite(animationSpeed) && animationSpeed > 0 ? animationSpeed : 0;
    // The default 0.3 m at 2 m/s takes 0.15 s.
    const float duration = speed > 0 ? engine::Vec3::distance(start, target) / speed : 0;
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += context().deltaTime();
        Slider()->transform().setLocalPosition(engine::Vec3::lerp(start, target, std::clamp(elapsed / duration, 0.0f, 1.0f)));
        co_await engine::nextFrame();
    }
    // With a duration of 0 the loop is skipped and this line makes the whole move.
    Slider()->transform().setLocalPosition(target);
    isAnimating = false;
    isOpen = opening;
}

}  // namespace game
