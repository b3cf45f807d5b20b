#pragma once
// One plank nailed over a doorway, broken with the axe: its broken pieces (authored under their own parent
// and hidden until then) fall, the plank is gone, and the boarded door it holds shut counts it. The pieces
// never collide with the player's body. The hub remembers colliders tagged "Plank" and binds TryBreak. No
// killer alert.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "game/common/MessageCallback.h"

namespace game {

class DoorOpenTransform;

class BreakablePlank : public engine::Behaviour {
public:
    static constexpr const char* kTag = "Plank";
    /// Shown without the required item, whatever requiredItemName is.
    static constexpr const char* kNeedItemMessage = "You need Axe!";

    const char* className() const override { return "BreakablePlank"; }

    // ---- settings ----
    /// Required: the parent of the plank's broken pieces; hidden before the first frame.
    engine::Ref<engine::Object> fracturedPlankParent;
    /// Object-name match on the held item.
    std::string requiredItemName = "Axe";
    /// The door this plank holds shut, or none.
    engine::Ref<DoorOpenTransform> linkedDoor;
    engine::AudioClipRef breakSound;

    // ---- state ----
    bool isBroken = false;

    /// Breaks the plank once when heldObject's name is requiredItemName; otherwise shows "You need Axe!" (when
    /// there is a callback).
    void TryBreak(engine::Object* heldObject, const ShowMessage& showMessage);

protected:
    void onStart() override;

private:
    void Break();
};

}  // namespace game
