#pragma once
// A hinged door opened once with a key: the hub binds TryOpen on colliders tagged "KeyDoor". The key (the
// held object named requiredKeyName) stays in the hand; the door swings open and never closes again.
#include <string>

#include "game/common/MessageCallback.h"
#include "game/world/KeyedSwing.h"

namespace game {

class KeyDoor : public KeyedSwing {
public:
    static constexpr const char* kTag = "KeyDoor";
    /// The door's own message callback type (one string, no result).
    using ShowMessageDelegate = ShowMessage;

    const char* className() const override { return "KeyDoor"; }

    // ---- settings ----
    /// Object-name match.
    std::string requiredKeyName = "Axe Key";
    std::string noKeyMessage = "Ai nevoie de cheia corectă pentru a deschide această ușă.";

    /// Opens with the key; otherwise answers noKeyMessage through showMessage (an information line without
    /// one). Nothing once open.
    void TryOpen(engine::Object* heldObject, const ShowMessageDelegate& showMessage);

protected:
    void onStart() override { SetUp(); }
};

}  // namespace game
