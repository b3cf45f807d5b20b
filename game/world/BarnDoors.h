#pragma once
// The barn doors, opened once with the barn key (by object name, which the hub compares itself): the loop
// sound of the shut doors stops, the open sound plays and the machine plays "barn_doors_open"; the doors
// count as moving for that state's length. The hub remembers colliders tagged "BarnDoors" and offers them
// while they are not open.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "game/common/MessageCallback.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class BarnDoors : public engine::Behaviour {
public:
    static constexpr const char* kTag = "BarnDoors";
    static constexpr const char* kOpenState = "barn_doors_open";

    const char* className() const override { return "BarnDoors"; }

    // ---- settings ----
    /// The object's own when not set, found when created.
    engine::Ref<engine::Animator> animator;
    /// Loops from the first frame until the doors open.
    engine::Ref<engine::AudioSource> loopAudioSource;
    engine::Ref<engine::AudioSource> openAudioSource;
    /// Object-name match; read by the hub.
    std::string requiredKeyName = "Barn Key";
    /// Shown by the hub on a refusal.
    std::string noKeyMessage = "You need Barn Key to open!";

    bool IsOpen() const { return isOpen; }
    bool IsAnimating() const { return isAnimating; }

    /// With the barn key: the doors open. Otherwise noKeyMessage through showMessage (the hub passes none and
    /// shows it itself). Nothing while open or moving.
    void TryOpen(engine::Object* heldObject, const ShowMessage& showMessage);

protected:
    void onCreate() override;
    void onStart() override;

private:
    engine::Task ResetAnimationState(double wait);

    bool isOpen = false;
    bool isAnimating = false;
};

}  // namespace game
