#pragma once
// The motorbike's fuel tank. While the player looks at it the hub shows its fill button; holding that button
// with the fuel can in hand and the tank in view raises the level, letting go drains it again. A bar shows
// the level, the cap lifts while fuel flows and a looping sound fades in and out. Filled once, for good; the
// bike key reads isFilled. Filling raises no killer alert.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Camera;
class Context;
class UIRect;
}  // namespace engine

namespace game {

class InteractionRaycast;
class PlayerMovement;

class FuelCan : public engine::Behaviour {
public:
    static constexpr const char* kTag = "FuelCan";
    static constexpr const char* kItemName = "Fuel Can";
    static constexpr const char* kStandUpMessage = "Stand up to fill!";
    static constexpr const char* kNeedItemMessage = "You need Fuel Can!";
    static constexpr const char* kFilledMessage = "Tank Filled!";

    const char* className() const override { return "FuelCan"; }

    // ---- settings ----
    float currentFuel = 0;
    /// A tank whose maximum is not above 0 counts as full.
    float maxFuel = 100;
    /// Per second while filling, and while draining.
    float fillRate = 20;
    float decayRate = 15;
    /// Scaled vertically to the level (0 to 1).
    engine::Ref<engine::UIRect> fuelBarFill;
    engine::Ref<engine::Object> fuelBarBackground;
    engine::Ref<engine::Object> fillButton;
    /// Held item, look test and messages; without it the button does nothing.
    engine::Ref<InteractionRaycast> interactionRaycast;
    /// Turns to face the camera about the vertical axis.
    engine::Ref<engine::Object> highlightObject;
    engine::Ref<engine::Object> capObject;
    /// Cap lift direction in its parent's space, metres, and smoothing rate per second.
    engine::Vec3 moveAxis{0, 1, 0};
    float moveDistance = 0.2f;
    float moveSpeed = 5;
    engine::Ref<engine::AudioSource> fillSound;
    float maxVolume = 1;
    /// Volume per second, in both directions.
    float fadeSpeed = 2;
    /// Hidden while the button is held.
    std::vector<engine::Ref<engine::Object>> uiToHide;
    engine::Ref<engine::Object> crouchButton;
    engine::Ref<engine::Object> standButton;
    engine::Ref<PlayerMovement> playerMovement;

    bool isButtonHeld = false;
    bool isFilled = false;

    /// Unless filled: shows or hides the fill button and the bar together (the hub, every frame).
    void ShowButton(bool show);
    /// The fill button's press and release.
    void OnButtonDown();
    void OnButtonUp();
    /// The bar's fill fraction now, 0 to 1.
    float FillFraction() const;

    /// Every tank of the loaded level that still exists, for the hub's hide-all pass.
    static std::vector<FuelCan*> AllTanks(engine::Context& ctx);

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    struct Registry {
        std::vector<engine::Ref<FuelCan>> tanks;
    };

    void Complete();
    void RestoreControls();
    void FaceCamera();
    void MoveCap(engine::Vec3 aim, float dt);
    engine::Vec3 CapOpenPosition() const;
    /// Toward maxVolume (starting the sound) or toward 0 (stopping it there).
    void FadeSound(bool in, float dt);
    bool HoldsFuelCan() const;

    engine::Vec3 capInitialPosition;
    engine::Vec3 capTargetPosition;
    engine::Ref<engine::Camera> camera;
};

}  // namespace game
