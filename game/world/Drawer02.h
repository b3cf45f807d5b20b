#pragma once
// A drawer that slides by code: the hub binds PlayAnimationDrawer for a collider tagged "Drawer02". The
// drawer's local position moves in a straight line at animationSpeed between its closed place (its local
// position before the first frame) and openDistance along openDirection (in its parent's axes). A use during
// a slide is ignored. An openDirection of zero length names no way out: it is refused with a warning and the
// drawer never moves.
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioSource;
}

namespace game {

class Drawer02 : public engine::Behaviour {
public:
    static constexpr const char* kTag = "Drawer02";
    const char* className() const override { return "Drawer02"; }

    // ---- settings ----
    /// The part that slides; the drawer's own object when unset.
    engine::Ref<engine::Object> drawerTransform;
    /// Metres.
    float openDistance = 0.3f;
    engine::Vec3 openDirection{0, 0, 1};
    /// Metres per second.
    float animationSpeed = 2;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipRef openClip;
    engine::AudioClipRef closeClip;

    /// Slides open when closed, shut when open; ignored during a slide.
    void PlayAnimationDrawer();
    bool IsOpen() const { return isOpen; }
    bool IsAnimating() const { return isAnimating; }

protected:
    void onStart() override;

private:
    engine::Object* Slider() const;
    engine::Task Slide(engine::Vec3 target, bool opening);

    engine::Vec3 closedPositionLocal;
    engine::Vec3 openPositionLocal;
    bool canMove = false;
    bool isOpen = false;
    bool isAnimating = false;
};

}  // namespace game
