#pragma once
// A boarded-up door that turns open by code once enough of the planks nailed over it are broken. It turns
// about the world's vertical axis from its closed rotation to the open one and never closes again.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
}

namespace game {

class DoorOpenTransform : public engine::Behaviour {
public:
    /// Degrees left below which the door counts as open and is set on its open rotation exactly.
    static constexpr float kDoneDegrees = 0.1f;

    const char* className() const override { return "DoorOpenTransform"; }

    // ---- settings ----
    /// Degrees about the world's vertical axis, and degrees per second.
    float openAngle = 90;
    float openSpeed = 2;
    /// Broken planks needed to open the door.
    int totalPlanks = 3;
    /// Played from its start when the door starts to open.
    engine::Ref<engine::AudioSource> openSound;

    // ---- state ----
    int brokenPlanks = 0;
    bool isOpening = false;
    bool hasOpened = false;

    /// A linked plank broke: once brokenPlanks reaches totalPlanks and the door has not finished opening, it
    /// turns open (and its sound plays again for every further plank broken while it turns).
    void NotifyPlankBroken();
    engine::Quat InitialRotation() const { return initialRotation; }
    engine::Quat TargetRotation() const { return targetRotation; }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    engine::Quat initialRotation;
    engine::Quat targetRotation;
};

}  // namespace game
