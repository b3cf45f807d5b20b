#pragma once
// Where the battery goes on the motorbike; the hub binds TryInstall on colliders tagged "Battery".
#include "game/world/InstallZone.h"

namespace game {

class BatteryZone : public InstallZone {
public:
    static constexpr const char* kTag = "Battery";

    BatteryZone() : InstallZone("Battery", "Battery installed!", "You need Battery!") {}
    const char* className() const override { return "BatteryZone"; }

    /// The part as fitted on the bike.
    engine::Ref<engine::Object> batteryInstalled;

protected:
    engine::Object* InstalledPart() const override { return batteryInstalled.get(); }
};

}  // namespace game
