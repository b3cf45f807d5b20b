#pragma once
// An older stand-alone look-and-open component: a ray through the screen's centre pixel (in whole pixels) from
// the main camera binds its own on-screen button to the door in view (tag "Door"); see LookBindRaycast.
#include "game/world/LookBindRaycast.h"

namespace game {

class Door;

class DoorRaycast : public LookBindRaycast {
public:
    static constexpr const char* interactableTag = "Door";

    const char* className() const override { return "DoorRaycast"; }

    engine::Ref<engine::Image> Crosshair;

    /// The click handler it binds: the bound door toggles with the player as opener, when it exists.
    void Door();
    engine::Ref<game::Door> RaycastedDoor() const { return raycastedDoor; }

protected:
    const char* InteractableTag() const override { return interactableTag; }
    bool ExactCentre() const override { return false; }
    void Remember(const engine::Object& object) override;
    void Press() override { Door(); }
    engine::Image* CrosshairImage() const override { return Crosshair.get(); }
    const char* LogPrefix() const override { return "[DoorRaycast]"; }

private:
    engine::Ref<game::Door> raycastedDoor;
};

}  // namespace game
