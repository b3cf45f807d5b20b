#pragma once
// A trigger volume in which the killer never strikes. Switched-on safe zones sit in a class-wide registry
// (for the whole run, as weak handles) that the strike asks every check.
#include <vector>

#include "engine/core/Object.h"
#include "game/common/PlayerColliders.h"

namespace engine {
struct TriggerNotice;
}

namespace game {

class SafeZone : public engine::Behaviour {
public:
    const char* className() const override { return "SafeZone"; }

    /// A collider tagged "Player" is inside this zone.
    bool IsPlayerInside() const { return playerInside; }

    /// True at the first switched-on zone that still exists and holds the player; false for none.
    static bool IsPlayerInAnySafeZone(engine::Context& ctx);
    /// Forgets the player in every registered zone that still exists (the respawn moves him).
    static void ResetAllZones(engine::Context& ctx);
    /// The switched-on zones that still exist, in the order they were switched on.
    static std::vector<engine::Ref<SafeZone>> ActiveSafeZones(engine::Context& ctx);

protected:
    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;
    void onTriggerExit(const engine::TriggerNotice& notice) override;

private:
    struct Registry {
        std::vector<engine::Ref<SafeZone>> activeSafeZones;
    };

    bool playerInside = false;
    PlayerColliders inside;
};

}  // namespace game
