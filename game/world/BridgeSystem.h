#pragma once
// The bridge's mechanism, worked once with the bridge wheel (by its shown name): the wheel is used up in the
// hand, the bridge's sound plays and its machine plays animationName; then the mechanism retires (untagged,
// switched off). The hub binds TryActivate on colliders tagged "BridgeInteract".
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "game/common/MessageCallback.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class BridgeSystem : public engine::Behaviour {
public:
    static constexpr const char* kTag = "BridgeInteract";
    static constexpr const char* kRetiredTag = "Untagged";
    static constexpr const char* kNeedWheelMessage = "You need Bridge Wheel!";

    const char* className() const override { return "BridgeSystem"; }

    // ---- settings (scene-set) ----
    /// Display-name match.
    std::string requiredItemName = "Bridge Wheel";
    /// The bridge's state.
    std::string animationName = "BridgeAnim";
    engine::Ref<engine::AudioSource> audioSource;
    /// Played once on success.
    engine::AudioClipRef bridgeSound;
    /// The object's own when not set, found when created.
    engine::Ref<engine::Animator> animator;

    bool HasActivated() const { return hasActivated; }

    /// With the wheel: it is destroyed where it is held and the bridge works. Otherwise "You need Bridge
    /// Wheel!" through ShowMessage (nothing without one). Nothing once it has worked.
    void TryActivate(engine::Object* heldItem, const ShowMessage& showMessage);

protected:
    void onCreate() override;

private:
    bool hasActivated = false;
};

}  // namespace game
