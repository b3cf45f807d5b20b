#pragma once
// The rope the strongbox hangs from, cut once with the macheta (by object name): the hanging loop sound
// stops, the cut sound plays and the machine plays "Cut"; when the cut has run its length the strongbox's
// lock becomes usable, the bodies it carried fall free, and its carry zone and repeller switch off. The hub
// remembers colliders tagged "CuttableRope" and binds TryCut in its second pass.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "game/common/MessageCallback.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class LockOpen;

class RopeCut : public engine::Behaviour {
public:
    static constexpr const char* kTag = "CuttableRope";
    static constexpr const char* kCutState = "Cut";
    static constexpr const char* kRequiredItem = "Macheta";
    static constexpr const char* kNeedMachetaMessage = "You need a Macheta to cut the rope.";

    const char* className() const override { return "RopeCut"; }

    // ---- settings ----
    /// The rope's own when not set, found when created.
    engine::Ref<engine::Animator> ropeAnimator;
    /// The hanging rope's loop, played from the first frame until the cut.
    engine::Ref<engine::AudioSource> loopAudioSource;
    engine::Ref<engine::AudioSource> cutAudioSource;
    /// The strongbox's lock: switched off before the first frame and on once the cut has run.
    engine::Ref<LockOpen> lockOpenScript;
    /// The carry zone's object: its bodies are let fall and it is switched off once the cut has run.
    engine::Ref<engine::Object> safeCarryZoneObject;
    /// Switched off once the cut has run.
    engine::Ref<engine::Object> pickableRepellerObject;

    bool IsCut() const { return isCut; }
    bool IsAnimating() const { return isAnimating; }
    /// Cut, and the cut has run its length.
    bool IsCutFinished() const { return isCut && !isAnimating; }

    /// With the macheta (which stays in the hand): the cut. Otherwise "You need a Macheta to cut the rope."
    /// through showMessage (nothing without one). Nothing once cut or while the cut runs.
    void TryCut(engine::Object* heldObject, const ShowMessage& showMessage);

protected:
    void onCreate() override;
    void onStart() override;

private:
    engine::Task ResetAnimationState(double wait);
    void ReleaseCarriedBodies();

    bool isCut = false;
    bool isAnimating = false;
};

}  // namespace game
