#pragma once
// A hiding place such as a wardrobe. Entering moves the player to its hide position, leaving to its exit
// position (position and yaw; the player keeps his own pitch and roll), with the character controller off
// while he is moved and the physics scene synchronised at once. The interaction hub recognises it by the tag
// "HideSpot" on its collider and enters and leaves it through the Hide/Exit button. The killer is told
// whether it saw him go in, and before a strike it forces him out through that same button.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Button;
}

namespace game {

class ChaseAI;
class PlayerMovement;

class HideSpot : public engine::Behaviour {
public:
    static constexpr const char* kTag = "HideSpot";

    HideSpot() { registerOperation("HideButton", [this] { HideButton(); }); }
    const char* className() const override { return "HideSpot"; }

    // ---- settings ----
    engine::Ref<engine::Object> hidePosition;
    engine::Ref<engine::Object> exitPosition;
    /// Shown by the hub under the crosshair while the player looks at the spot.
    std::string displayName = "Wardrobe";
    /// The Hide/Exit button: the same button the hub binds.
    engine::Ref<engine::Button> hideButton;
    /// The killer told of every entry (with whether it saw the player at the hide position) and exit; never
    /// searched for.
    engine::Ref<ChaseAI> killerAI;

    /// The player is inside this spot.
    bool IsPlayerHiding() const { return isPlayerHiding; }
    const std::string& GetDisplayName() const { return displayName; }
    /// Freezes the player's movement, places him at hidePosition, shows the hide button and tells the killer
    /// whether it sees him there. Nothing without the player or hidePosition.
    void EnterHideSpot(engine::Object* player);
    /// Unfreezes the movement found at entry, places the player at exitPosition, hides the hide button and
    /// tells the killer (which starts its exit grace); the ambient zones fall silent at once and, a frame later, fade in where he now stands. Nothing without
    /// the player or exitPosition.
    void ExitHideSpot(engine::Object* player);
    /// Before a strike: clicks the hide button as a touch would, so the hub lets the player out with its own
    /// state in step; without a button, ExitHideSpot directly. Nothing without the player or exitPosition.
    void ForceExitBeforeAttack(engine::Object* player);
    /// Where the killer rushes the spot: hidePosition's x and z at the spot's own height plus 1 (the spot's
    /// position without hidePosition).
    engine::Vec3 GetHidePosition() const;
    /// Hides the hide button's object. No component calls it; scene bindings reach it as the named
    /// operation "HideButton".
    void HideButton();
    /// The respawn: the spot is empty and the movement found at entry is free again; the player is not moved.
    void ResetForNewDay();

private:
    void PlacePlayer(engine::Object& player, const engine::Object& target);
    void ShowButton(bool on);
    engine::Task RederiveAudioZones(engine::Ref<engine::Object> player);

    bool isPlayerHiding = false;
    engine::Ref<PlayerMovement> playerMovement;
};

}  // namespace game
