#pragma once
// An older stand-alone way to switch the radio: a ray through the exact screen centre from the main camera
// binds its own on-screen button to the radio in view (tag "Radio"); see LookBindRaycast.
#include "game/world/LookBindRaycast.h"

namespace game {

class Radio;

class RadioRaycast : public LookBindRaycast {
public:
    static constexpr const char* interactableTag = "Radio";

    const char* className() const override { return "RadioRaycast"; }

    engine::Ref<engine::Image> crosshair;

    /// The click handler it binds: the bound radio toggles, when it exists.
    void Radio();
    engine::Ref<game::Radio> RaycastedRadio() const { return raycastedRadio; }

protected:
    const char* InteractableTag() const override { return interactableTag; }
    bool ExactCentre() const override { return true; }
    void Remember(const engine::Object& object) override;
    void Press() override { Radio(); }
    engine::Image* CrosshairImage() const override { return crosshair.get(); }
    const char* LogPrefix() const override { return "[RadioRaycast]"; }

private:
    engine::Ref<game::Radio> raycastedRadio;
};

}  // namespace game
