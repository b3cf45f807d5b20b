#pragma once
// The box whose lid opens with the shovel key (by its key name): the lid turns by openDirection in its own
// axes in 1 / openSpeed seconds and stays open. The hub binds TryOpen on colliders tagged "ShovelBox" while
// the lid is not open.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "game/common/MessageCallback.h"

namespace engine {
class AudioSource;
}

namespace game {

class ShovelBox : public engine::Behaviour {
public:
    static constexpr const char* kTag = "ShovelBox";
    static constexpr const char* kNoLidError = "Lid Transform nu este setat pe ";
    /// Per second: the least opening speed, used in place of a setting at or below 0 (which never finishes).
    static constexpr float kMinOpenSpeed = 0.1f;

    const char* className() const override { return "ShovelBox"; }

    // ---- settings (scene-set) ----
    /// Key-name match (the held object's KeyItem).
    std::string requiredKeyName = "Shovel Key";
    engine::Ref<engine::Object> lidTransform;
    /// Euler degrees: the lid's turn, in the lid's own axes.
    engine::Vec3 openDirection{90, 0, 0};
    /// Per second: the lid opens in 1 / openSpeed seconds.
    float openSpeed = 2;
    /// The box's own when not set, else one is added; it never plays by itself.
    engine::Ref<engine::AudioSource> audioSource;
    /// Played once when the lid starts to open.
    engine::AudioClipRef openSound;
    std::string noKeyMessage = "You need Shovel key!";

    bool IsOpen() const { return isOpen; }
    bool HasBeenUsed() const { return isOpen; }
    bool IsOpening() const { return isOpening; }

    /// With the key: the lid opens. Otherwise noKeyMessage through showMessage (nothing without one). Nothing
    /// while the lid is open or opening, or without a lid.
    void TryOpen(engine::Object* heldObject, const ShowMessage& showMessage);

protected:
    void onStart() override;

private:
    engine::Task OpenLid(double duration);

    bool isOpen = false;
    bool isOpening = false;
    engine::Quat closedRotation;
    engine::Quat openRotation;
};

}  // namespace game
