#pragma once
// An older stand-alone look-and-open component: a ray through the screen's centre pixel from the main camera
// binds its own on-screen button to the door in view. The binding is renewed only after a frame in which the
// ray met nothing, so looking from one door straight to another keeps the first one bound.
#include <cstdint>
#include <string>

#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class Door;

class DoorRaycast : public engine::Behaviour {
public:
    static constexpr const char* interactableTag = "Door";

    const char* className() const override { return "DoorRaycast"; }

    // ---- settings ----
    /// Metres.
    int rayLength = 5;
    uint32_t layerMaskInteract = 0;
    /// One further layer the ray also hits, by name; an unknown name adds none (one warning).
    std::string excludelayerName;
    engine::Ref<engine::Button> doorButton;
    engine::Ref<engine::Image> Crosshair;

    /// The click handler it binds: the bound door toggles with the player as opener, when it exists.
    void Door();
    /// With on while the button is not yet bound: white; otherwise grey, and isCrosshairActive cleared.
    void CrosshairChange(bool on);

    engine::Ref<game::Door> RaycastedDoor() const { return raycastedDoor; }
    bool IsCrosshairActive() const { return isCrosshairActive; }
    bool IsBound() const { return doOnce; }

protected:
    void onUpdate() override;

private:
    uint32_t QueryMask();

    engine::Ref<game::Door> raycastedDoor;
    bool isCrosshairActive = false;
    bool doOnce = false;
    bool warnedLayer_ = false;
};

}  // namespace game
