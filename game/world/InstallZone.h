#pragma once
// The shared body of the motorbike's two install zones, the air filter (AirFilterZone) and the battery
// (BatteryZone): the right part, held in the hand, is used up and shows as fitted on the bike, and the killer
// hears it. A marker over the zone faces the camera and shows while the player stands near it. Each twin gives
// its own item name and texts.
#include <string>

#include "engine/core/Object.h"

namespace engine {
class Camera;
}

namespace game {

class ChaseAI;
class InteractionRaycast;

class InstallZone : public engine::Behaviour {
public:
    // ---- settings (each twin adds its fitted part, hidden before the first frame and shown on install) ----
    /// Found through the object tagged "Player" when not set.
    engine::Ref<InteractionRaycast> interactionRaycast;
    std::string missingItemMessage;
    engine::Ref<engine::Object> highlightObject;
    /// The first killer of the level when not set.
    engine::Ref<ChaseAI> killerAI;
    /// The main camera when not set or no longer live.
    engine::Ref<engine::Camera> playerCamera;

    bool IsInstalled() const { return isInstalled; }
    /// With the part held (display-name match): used up and fitted, the killer alerted, the zone switched off.
    /// Otherwise missingItemMessage through the hub. Nothing once installed or without a hub.
    void TryInstall();

protected:
    InstallZone(std::string item, std::string success, std::string missing);
    /// The twin's fitted-part setting.
    virtual engine::Object* InstalledPart() const = 0;
    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;
    void onTriggerExit(const engine::TriggerNotice& notice) override;

private:
    void ShowMarker(bool on);

    std::string requiredDisplayName;
    std::string successMessage;
    bool isInstalled = false;
};

}  // namespace game
