#pragma once
// A hiding zone: a trigger volume in which the player counts as hidden to the killer. The crouch and stand
// buttons are hidden while he is inside any hiding zone, so he keeps the posture he came in with; when he
// has left the last one they come back as they were when he entered the first.
#include <vector>

#include "engine/core/Object.h"
#include "game/common/PlayerColliders.h"

namespace engine {
struct TriggerNotice;
}

namespace game {

class TriggerVisibility : public engine::Behaviour {
public:
    const char* className() const override { return "TriggerVisibility"; }

    // ---- settings ----
    /// The player's crouch and stand buttons; a missing one counts as not shown.
    engine::Ref<engine::Object> crouchButton;
    engine::Ref<engine::Object> standButton;

    /// The player is inside this zone. Read by the killer; follows trigger entries and exits only.
    bool playerHidden = false;

    /// Whether each button was shown when the player came into the first hiding zone through this one.
    bool WasCrouchButtonActive() const { return wasCrouchButtonActive; }
    bool WasStandButtonActive() const { return wasStandButtonActive; }
    /// Some live hiding zone holds the player.
    static bool IsPlayerInAnyZone(engine::Context& ctx);

protected:
    void onDisable() override;
    void onDestroy() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;
    void onTriggerExit(const engine::TriggerNotice& notice) override;

private:
    /// The hiding zones that hold the player, and the buttons as they were when the first took him.
    struct Registry {
        std::vector<engine::Ref<TriggerVisibility>> holding;
        engine::Ref<engine::Object> crouchButton;
        engine::Ref<engine::Object> standButton;
        bool crouchWasShown = false;
        bool standWasShown = false;
    };

    void Take();
    void Let();
    void HideButtons();

    bool wasCrouchButtonActive = false;
    bool wasStandButtonActive = false;
    PlayerColliders inside;
};

}  // namespace game
