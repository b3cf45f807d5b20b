#pragma once
// An ammunition box. Every frame it looks along the camera's centre ray: while the nearest collider within
// reach is tagged "ReloadPoint" it shows the reload button bound to itself, whether or not the player holds
// the revolver; otherwise it hides the button. The button refills the held revolver.
#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace game {

class InteractionRaycast;
class SimpleRevolver;

class ReloadPoint : public engine::Behaviour {
public:
    static constexpr const char* kTag = "ReloadPoint";
    static constexpr const char* kNoWeaponMessage = "You have no weapon!";
    static constexpr const char* kReloadedMessage = "Reloaded!";
    static constexpr const char* kAmmoFullMessage = "Ammo Full!";

    const char* className() const override { return "ReloadPoint"; }

    // ---- settings ----
    /// Metres of the look ray.
    float interactDistance = 3;
    engine::Ref<engine::Button> reloadButtonUI;
    /// The first hub of the scene, found before the first frame when unset.
    engine::Ref<InteractionRaycast> playerRaycast;

    /// The revolver the player held at this frame's look, or nullptr.
    SimpleRevolver* PlayerRevolver() const { return playerRevolver.get(); }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void OnReloadPressed();
    void ShowButton(bool on);

    engine::Ref<SimpleRevolver> playerRevolver;
};

}  // namespace game
