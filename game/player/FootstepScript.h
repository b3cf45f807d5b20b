#pragma once
// Keyboard footsteps: shows an object while the W, A, S, D keys walk, for players with a keyboard.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

/// Hides `footstep` before its first frame and takes the keyboard then (none on a phone). Every frame with a
/// keyboard: shows it while W is held or when S, A or D went down, then hides it when W, A, S or D went up.
/// Independent of the body's own footsteps.
class FootstepScript : public engine::Behaviour {
public:
    const char* className() const override { return "FootstepScript"; }

    /// The object shown and hidden.
    engine::Ref<engine::Object> footstep;

    /// Whether a keyboard was present when the component started.
    bool hasKeyboard() const { return keyboard_; }

    void onStart() override;
    void onUpdate() override;

private:
    void footsteps();
    void StopFootsteps();
    bool keyboard_ = false;
};

}  // namespace game
