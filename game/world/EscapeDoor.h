#pragma once
// The escape door in the boundary: with the escape key held and every listed blocker cleared it opens,
// switches the player and the killer off and starts the door-escape ending. The hub binds TryOpen on colliders
// tagged "EscapeDoor". The key is not used up.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class Block01;
class Block02;
class Block03;
class Block04;
class InteractionRaycast;

class EscapeDoor : public engine::Behaviour {
public:
    static constexpr const char* kTag = "EscapeDoor";
    static constexpr const char* kKeyName = "Escape Key";
    static constexpr const char* kNeedKeyMessage = "You need Escape Key!";
    static constexpr const char* kBlockedMessage = "You can't open it yet!";
    /// Seconds the opening counts when its clip is missing or has no length.
    static constexpr double kFallbackOpening = 1;

    const char* className() const override { return "EscapeDoor"; }

    // ---- settings ----
    /// Without it the door never opens.
    engine::Ref<engine::Animator> doorAnimator;
    /// The state played and the clip whose length the opening lasts.
    std::string animationName = "Escape_Door";
    /// Receives the door's messages; without it the door refuses silently.
    engine::Ref<InteractionRaycast> interactionRaycast;
    engine::Ref<engine::AudioSource> doorSound;
    std::vector<engine::Ref<Block01>> block01List;
    std::vector<engine::Ref<Block02>> block02List;
    std::vector<engine::Ref<Block03>> block03List;
    std::vector<engine::Ref<Block04>> block04List;
    /// Switched off when the door opens.
    engine::Ref<engine::Object> playerObject;
    engine::Ref<engine::Object> killerObject;

    bool IsAnimating() const { return isAnimating; }
    bool IsOpen() const { return isOpen; }

    /// Opens with the escape key (object-name match) once every listed blocker is cleared; otherwise the
    /// reason through the hub. Nothing while opening or once open.
    void TryOpen(engine::Object* heldObject);

private:
    bool AllBlockersCleared() const;
    void Open();
    engine::Task ResetAnimationState();

    bool isAnimating = false;
    bool isOpen = false;
};

}  // namespace game
