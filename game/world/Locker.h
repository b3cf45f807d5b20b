#pragma once
// A locker opened with a key by its key name: opening shows the item inside and removes the locker itself
// (it has no open flag: switched off, it leaves the hub's view). The hub binds TryOpen on colliders tagged
// "KeyLocker".
#include <string>

#include "engine/core/Object.h"
#include "game/common/MessageCallback.h"

namespace game {

class Locker : public engine::Behaviour {
public:
    static constexpr const char* kTag = "KeyLocker";
    static constexpr const char* kNeedPrefix = "You need ";

    const char* className() const override { return "Locker"; }

    // ---- settings ----
    /// Key-name match (the held object's KeyItem).
    std::string requiredKeyName = "Axe Key";
    /// Shown by opening; switched off in the scene until then.
    engine::Ref<engine::Object> itemInside;

    /// With the key: itemInside switched on and the locker's own object off. Otherwise "You need " and the key's
    /// name through showMessage (nothing without one).
    void TryOpen(engine::Object* heldObject, const ShowMessage& showMessage);
};

}  // namespace game
