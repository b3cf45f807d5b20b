#pragma once
// The motorbike's ignition. With the bike key held and every required repair done the key goes in and the
// bike-escape ending starts. A marker over the ignition turns to face the camera and shows while the player
// stands near it. The hub binds TryInstall on colliders tagged "BikeKey".
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Camera;
}

namespace game {

class AirFilterZone;
class BatteryZone;
class BikeBolts;
class FuelCan;
class InteractionRaycast;

class BikeKey : public engine::Behaviour {
public:
    static constexpr const char* kTag = "BikeKey";
    static constexpr const char* kKeyName = "Bike Key";

    const char* className() const override { return "BikeKey"; }

    // ---- settings ----
    /// The key model in the ignition; hidden before the first frame.
    engine::Ref<engine::Object> bikeKeyInstalled;
    /// Found through the object tagged "Player" when not set.
    engine::Ref<InteractionRaycast> interactionRaycast;
    std::string missingKeyMessage = "You need Bike Key!";
    std::string cannotStartMessage = "You can't start the bike yet!";
    engine::Ref<engine::Object> highlineObject;
    /// The repairs required; one that is not set is not required.
    engine::Ref<BatteryZone> batteryZone;
    engine::Ref<AirFilterZone> airFilterZone;
    engine::Ref<FuelCan> fuelCanZone;
    /// The bolts count only when at least one listed bolt exists.
    std::vector<engine::Ref<BikeBolts>> bikeBoltsArray;
    bool triggerBikeCutscene = true;
    /// The main camera when not set or no longer live.
    engine::Ref<engine::Camera> playerCamera;

    bool isPlaced = false;

    /// With the bike key held (display-name match) and every repair done, the key goes in and the ending
    /// starts; otherwise the reason through the hub. Nothing once placed or without a hub.
    void TryInstall();

protected:
    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;
    void onTriggerExit(const engine::TriggerNotice& notice) override;

private:
    bool RepairMissing() const;
    void ShowMarker(bool on);
};

}  // namespace game
