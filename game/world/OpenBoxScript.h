#pragma once
// A box that opens with one particular key object while the player's reach volume (a collider tagged "Reach")
// is inside its trigger volume. The scene binds TryOpen and supplies the object the player offers. Once open
// the component switches itself off and answers nothing more.
#include "engine/core/Object.h"

namespace engine {
class Animator;
class AudioSource;
struct TriggerNotice;
}  // namespace engine

namespace game {

class OpenBoxScript : public engine::Behaviour {
public:
    /// The box machine's bool parameter.
    static constexpr const char* kOpenParameter = "open";
    const char* className() const override { return "OpenBoxScript"; }

    /// The box: a machine with the bool "open" and a box collider on its object.
    engine::Ref<engine::Animator> boxOB;
    /// The one key object that opens the box (reference match).
    engine::Ref<engine::Object> keyOBNeeded;
    /// Shown while in reach.
    engine::Ref<engine::Object> openText;
    /// Shown after a use without the key.
    engine::Ref<engine::Object> keyMissingText;
    engine::Ref<engine::AudioSource> openSound;
    bool inReach = false;
    bool isOpen = false;

    /// Opens the box when in reach, not yet open, and heldObject is the key object while it is active;
    /// otherwise shows the missing-key text. Without a configured key it refuses with a warning.
    void TryOpen(const engine::Ref<engine::Object>& heldObject);

protected:
    void onStart() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;
    void onTriggerExit(const engine::TriggerNotice& notice) override;
};

}  // namespace game
