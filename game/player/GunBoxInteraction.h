#pragma once
// The gun box: it opens once when the player uses it holding the item shown as "Cog", which is used up. What
// lies in it is the level's. The hub remembers colliders tagged "GunBox" and binds TryUseGunBox while the box
// has not been used; once its opening has played the box clears the hub's prompt.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class InteractionRaycast;

class GunBoxInteraction : public engine::Behaviour {
public:
    static constexpr const char* kTag = "GunBox";
    /// Display-name match on the held item; fixed, not a setting.
    static constexpr const char* kRequiredItem = "Cog";
    static constexpr const char* kNeedItemMessage = "You need Cog!";
    static constexpr const char* kNoHubError = "No InteractionRaycast found in scene!";
    /// Seconds the closing wait lasts when the box's state has no clip (or the box has no machine).
    static constexpr double kFallbackCloseSeconds = 1;

    const char* className() const override { return "GunBoxInteraction"; }

    // ---- settings ----
    engine::Ref<engine::Animator> gunBoxAnimator;
    /// The state played when the box opens.
    std::string animationName = "gun_box";
    engine::Ref<engine::AudioSource> gunBoxAudio;

    /// With the cog in hand: the cog is dropped and destroyed, the box opens and is never offered again;
    /// otherwise "You need Cog!". Nothing without a hub or once used.
    void TryUseGunBox();
    bool HasBeenUsed() const { return hasBeenUsed; }

protected:
    void onStart() override;

private:
    engine::Task ClosingWait(double seconds);

    engine::Ref<InteractionRaycast> playerInteraction;
    bool hasBeenUsed = false;
};

}  // namespace game
