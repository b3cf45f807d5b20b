#pragma once
// The player's three-round revolver, on a carryable item. Picking it up through the hub equips it (it moves
// into its own hold point and the shoot button and the ammunition counter appear). A shot is a ray from the
// centre of the camera: the first collider on it tagged "Killer" takes the killer down, the first tagged
// "VaseDestroy" breaks that vase, and a collider on the layer "Obstacles" stops the shot; trigger volumes are
// never hit. Every real shot is a killer alert at the revolver. Rounds come back at reload points.
//
// Units: metres, seconds. Every wait is on scaled time.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class AudioSource;
class Light;
class ParticleSystem;
class Text;
}  // namespace engine

namespace game {

class CameraLookMobile;
class ChaseAI;
class InteractionRaycast;

class SimpleRevolver : public engine::Behaviour {
public:
    static constexpr const char* kNoAmmoMessage = "No Ammo!";
    static constexpr const char* kNeedReloadState = "NeedReload";
    static constexpr const char* kReloadedState = "Reloaded";
    static constexpr const char* kObstacleLayer = "Obstacles";
    static constexpr const char* kKillerTag = "Killer";
    static constexpr const char* kVaseTag = "VaseDestroy";
    /// Metres of the shot ray.
    static constexpr float kShotRange = 200;
    /// Seconds added to the "Reloaded" state's length before the revolver fires again; also the longest wait
    /// for that state to become current.
    static constexpr double kReloadSettle = 0.5;

    /// Registers "Shoot", the operation the screen layout binds to the shoot button.
    SimpleRevolver();
    const char* className() const override { return "SimpleRevolver"; }

    // ---- settings (scene-set) ----
    int maxAmmo = 3;
    /// Required: the hold point in the player's hand rig under which the revolver sits while held.
    engine::Ref<engine::Object> handHolder;
    engine::Ref<engine::Object> shootButtonUI;
    /// Receives the recoil kick of each shot.
    engine::Ref<CameraLookMobile> cameraLookMobile;
    /// The cylinder's machine, states "NeedReload" and "Reloaded".
    engine::Ref<engine::Animator> cylinderAnimator;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipRef shootClip;
    engine::AudioClipRef emptyClip;
    engine::AudioClipRef reloadClip;
    /// How far the revolver slides back along its own axis on a shot; each half of the slide lasts
    /// 1 / recoilSpeed seconds.
    float recoilDistance = 0.1f;
    float recoilSpeed = 12;
    /// Least seconds between two shots.
    float fireRate = 0.5f;
    engine::Ref<engine::Light> muzzleFlashLight;
    float flashIntensity = 2;
    float flashDuration = 0.05f;
    engine::Ref<engine::ParticleSystem> shootParticle;
    engine::Ref<engine::Text> ammoText;
    /// The message service for "No Ammo!".
    engine::Ref<InteractionRaycast> playerRaycast;
    /// The first killer's AI of the scene when unset.
    engine::Ref<ChaseAI> killerAI;

    // ---- operations ----
    /// Fires when held, cooled down and not reloading: one round, the recoil, the flash, the shot ray and a
    /// killer alert; with no rounds a dry click and "No Ammo!" (no alert, no cooldown).
    void Shoot();
    /// From the hub's pick-up, after it made this item the held item: under handHolder at local zero.
    void PickUp();
    /// From the hub's drop, first thing: the recoil stops and the revolver leaves the hand.
    void Drop();
    /// From a reload point: a full revolver, the cylinder's "Reloaded" state, and no shot until it has played.
    void Reload();
    int GetCurrentAmmo() const { return currentAmmo; }
    int GetMaxAmmo() const { return maxAmmo; }
    bool IsHeld() const { return isHeld; }
    bool CanShoot() const { return canShoot; }
    bool IsReloading() const { return isReloading; }
    engine::Vec3 OriginalLocalPosition() const { return originalLocalPosition; }

protected:
    void onStart() override;
    void onEnable() override;

private:
    void ShowShootButton(bool on);
    void ShowAmmoCounter(bool on);
    void WriteAmmoCounter();
    void Message(const std::string& text);
    void PlayOnce(const engine::AudioClipRef& clip);
    void CastShot();
    void StopRecoil();
    void EndFlash();
    engine::Task Recoil();
    engine::Task MuzzleFlash();
    engine::Task Cooldown();
    engine::Task ReloadWait();

    // ---- run-time state ----
    int currentAmmo = 3;
    bool canShoot = true;
    bool isHeld = false;
    bool isReloading = false;
    engine::Vec3 originalLocalPosition;
    engine::SequenceHandle recoilSequence;
    /// The light's intensity before a flash that is still on.
    bool flashOn = false;
    float flashRestIntensity = 0;
};

}  // namespace game
