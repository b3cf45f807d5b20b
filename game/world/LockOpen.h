#pragma once
// The strongbox's lock, forced once with the lockpick (by object name) after its rope has been cut and the
// cut has run: it swings open like the key door and then switches its collider off, so that the look ray
// passes into the strongbox. The hub remembers colliders tagged "LockOpen" and binds TryOpen in its second
// pass; a switched-off lock still answers, and its rope is what holds it shut.
#include <string>

#include "game/common/MessageCallback.h"
#include "game/world/KeyedSwing.h"

namespace engine {
class Collider;
}

namespace game {

class RopeCut;

class LockOpen : public KeyedSwing {
public:
    static constexpr const char* kTag = "LockOpen";
    static constexpr const char* kRopeFirstMessage = "Don't force the lock before cutting the rope.";
    /// The lock's own message callback type (one string, no result).
    using ShowMessageDelegate = ShowMessage;

    const char* className() const override { return "LockOpen"; }

    // ---- settings ----
    /// Object-name match.
    std::string requiredItemName = "Lockpick";
    std::string noItemMessage = "Ai nevoie de un lockpick pentru a forța această încuietoare.";
    /// The rope that must be cut first; without one there is no rope condition.
    engine::Ref<RopeCut> ropeCutReference;
    /// Switched off when the swing ends; the lock's own when not set.
    engine::Ref<engine::Collider> interactCollider;

    /// Refused with "Don't force the lock before cutting the rope." until the rope's cut has run (nothing
    /// logged without a callback); then opens with the lockpick, which stays in the hand, or answers
    /// noItemMessage (an information line without a callback). Nothing once open.
    void TryOpen(engine::Object* heldObject, const ShowMessageDelegate& showMessage);

protected:
    /// Set up when created, not at its first frame: the rope keeps the lock switched off until the cut has
    /// run, and its swing must know its rotations whenever it is used.
    void onCreate() override;
    void OnSwingEnded() override;
};

}  // namespace game
