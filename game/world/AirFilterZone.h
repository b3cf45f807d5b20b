#pragma once
// Where the air filter goes on the motorbike; the hub binds TryInstall on colliders tagged "AirFilter".
#include "game/world/InstallZone.h"

namespace game {

class AirFilterZone : public InstallZone {
public:
    static constexpr const char* kTag = "AirFilter";

    AirFilterZone() : InstallZone("Air Filter", "Air Filter installed!", "You need Air Filter!") {}
    const char* className() const override { return "AirFilterZone"; }

    /// The part as fitted on the bike.
    engine::Ref<engine::Object> airFilterInstalled;

protected:
    engine::Object* InstalledPart() const override { return airFilterInstalled.get(); }
};

}  // namespace game
