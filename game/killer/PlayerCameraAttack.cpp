/*
 * Plays the player's death on the camera, from lock-on or trap start through the physics fall to
 * the fade to black. The lock-ons and trap deaths set isAttackActive and refuse to start while it
 * is set. ApplyHitImpact and ApplyCameraPhysics do not test it, so a strike has to lock on first,
 * or its contacts are ignored. Every fall goes through CameraBodyFall, which starts GroundPhase,
 * and that sequence ends by setting isGroundPhaseComplete. ResetCamera clears this state and
 * restores the saved pose, which makes the next death possible.
 */
#include "game/killer/PlayerCameraAttack.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/player/CameraLookMobile.h"

namespace game {

namespace {

// Reads the whole colour and writes it back, so the image keeps its tint and only the opacity
// changes.
void SetAlpha(engine::Image& image, float alpha) {
    engine::Colour c = image.colour();
    c.a = alpha;
    image.setColour(c);
}

/// One frame's step of a 0..1 progress over duration seconds; a duration that is not above 0 ends at once.
float Advance(float t, float dt, float duration) { return duration > 0 ? t + dt / duration : 1.0f; }

// Ignores letter case, so "BlackScreen" and "fade_BLACK" both match. The lambda takes unsigned
// char because tolower is undefined for negative char values.
bool NameHoldsBlack(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return lower.find("black") != std::string::npos;
}

}  // namespace

void PlayerCameraAttack::Log(const std::string& line) const {
    if (debugMode) context().log().info(line);
}

// Records the pose ResetCamera returns to, so it has to run while the camera still sits on the
// player, before a fall detaches it.
void PlayerCameraAttack::onCreate() {
    engine::Transform& t = transform();
    originalParent = object().parent() ? object().parent()->ref() : engine::Ref<engine::Object>();
    originalLocalPosition = t.localPosition();
    originalLocalRotation = t.localRotation();
    originalWorldEulerAngles = t.eulerAngles();

    CameraLookMobile* look = object().get<CameraLookMobile>();
    // The camera's own object is asked first; only when it has no look script is the parent's
    // hierarchy searched.
    if (!look && originalParent) look = originalParent->getInChildren<CameraLookMobile>();
    cameraLookScript = engine::Ref<CameraLookMobile>(look);
    if (debugMode) {
        if (look)
            context().log().info("[CameraAttack] CameraLookMobile found - rotation will be fully reset");
        else
            context().log().warning("[CameraAttack] CameraLookMobile not found - some rotation issues may persist");
    }

    if (groundLayer == 0) groundLayer = context().system<engine::Physics>().mask({"Default", "Ground"});

    if (!fadeBlackScreen) {
        for (engine::Canvas* canvas : context().findAll<engine::Canvas>()) {
            if (!canvas->isLive()) continue;
            for (engine::Image* image : canvas->object().getAllInChildren<engine::Image>(true)) {
                if (!NameHoldsBlack(image->object().name())) continue;
                fadeBlackScreen = engine::Ref<engine::Image>(image);
                break;
            }
            // The break above leaves only the current canvas's images, so this second test is what
            // ends the search across canvases.
            if (fadeBlackScreen) {
                Log("[CameraAttack] Auto-found BlackScreen: " + fadeBlackScreen->object().name());
                break;
            }
        }
    }

    // Blood overlays start transparent and inactive, and ShowOverlay switches them on. The black
    // screen is not in this list and keeps the state the scene gave it.
    for (const engine::Ref<engine::Image>& overlay : {bloodScreenImage, pitBloodSplashImage, guillotineBloodSplashImage}) {
        if (engine::Image* image = overlay.get()) {
            SetAlpha(*image, 0);
            image->object().setActive(false);
        }
    }
    Log(engine::format("[CameraAttack] Initial camera rotation saved: {0}", originalWorldEulerAngles));
}

engine::RigidBody* PlayerCameraAttack::CameraBody() const { return cameraRigidbody.get(); }
engine::CapsuleCollider* PlayerCameraAttack::CameraCollider() const { return cameraCollider.get(); }

// Renews the rotations only. A later reset combines them with the local position still held from
// onCreate.
void PlayerCameraAttack::SaveInitialRotation() {
    originalWorldEulerAngles = transform().eulerAngles();
    originalLocalRotation = transform().localRotation();
    Log(engine::format("[CameraAttack] Manual save: rotation set to {0}", originalWorldEulerAngles));
}

// ---- shared steps ----

void PlayerCameraAttack::LockLook(const char* logLine) {
    if (CameraLookMobile* look = cameraLookScript.get()) {
        look->lockCameraInput = true;
        Log(logLine);
    }
    ShowCanvases(false);
}

void PlayerCameraAttack::ShowCanvases(bool on) {
    // The state before the death is not remembered: the reset enables each listed canvas that
    // still exists, including one that was disabled earlier.
    for (const engine::Ref<engine::Canvas>& canvas : canvasesToHide)
        if (engine::Canvas* c = canvas.get()) c->setEnabled(on);
}

void PlayerCameraAttack::PlayOnce(const engine::AudioClipRef& clip) {
    if (engine::AudioSource* source = hitAudioSource.get(); source && clip) source->playOneShot(clip);
}

void PlayerCameraAttack::ShowOverlay(engine::Ref<engine::Image> image, float fadeInSeconds) {
    engine::Image* overlay = image.get();
    if (!overlay) return;
    overlay->object().setActive(true);
    // Set to transparent before the sequence starts, so an overlay left opaque by an earlier use
    // does not flash up.
    SetAlpha(*overlay, 0);
    startSequence(FadeIn(image, fadeInSeconds));
}

// The handle is taken by value because the coroutine outlives the call that starts it; a reference
// parameter could dangle after the first wait.
engine::Task PlayerCameraAttack::FadeIn(engine::Ref<engine::Image> image, float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += context().deltaTime();
        // The handle is resolved again each frame, since the image may be destroyed between
        // frames. The clamp catches the last step: with a duration of 0.1 and frames of 0.04
        // seconds, the alphas are 0.4, 0.8 and 1 instead of 1.2.
        if (engine::Image* overlay = image.get()) SetAlpha(*overlay, engine::math::clamp01(elapsed / duration));
        co_await engine::nextFrame();
    }
    // Also covers a duration of 0, where the loop never runs and the overlay appears at full
    // opacity at once.
    if (engine::Image* overlay = image.get()) SetAlpha(*overlay, 1);
}

// ---- lock-on ----

engine::Task PlayerCameraAttack::StartCameraLockSmooth(engine::Ref<engine::Object> killer, float rotationDuration) {
    // Runs on the caller's component (the strike stops it with its own sequences), so this one may die meanwhile.
    const engine::Ref<PlayerCameraAttack> self = refAs<PlayerCameraAttack>();
    // Leaves before any state changes, so a death already running keeps its flags and its killer.
    if (isAttackActive || !killer) co_return;
    currentKiller = killer;
    // Flags left from an earlier trap death would send onContactBegin and OverlayShown down the
    // wrong branch for this strike.
    isGroundPhaseComplete = isPitDeath = isGuillotineDeath = hasPlayedImpactEffect = false;
    isAttackActive = true;
    LockLook("[CameraAttack] Camera input locked");

    // The aim is taken once, so a killer who moves during the turn is not followed.
    const engine::Vec3 aim = killer->transform().position() + lookAtOffset - transform().position();
    const engine::Quat target = engine::Quat::lookRotation(aim);
    const engine::Quat start = transform().rotation();
    float elapsed = 0;
    while (elapsed < rotationDuration) {
        elapsed += context().deltaTime();
        // The last ratio can pass 1, for example 0.32 / 0.3. The setRotation after the loop puts
        // the view exactly on the target, and does the whole turn when rotationDuration is 0.
        transform().setRotation(engine::Quat::slerp(start, target, elapsed / rotationDuration));
        co_await engine::nextFrame();
        // Tested straight after the wait, before the loop touches a member of this component
        // again.
        if (!self) co_return;
    }
    transform().setRotation(target);
    Log("[CameraAttack] Camera smoothly locked on killer");
}

void PlayerCameraAttack::StartCameraLock(engine::Object* killer) {
    if (isAttackActive || !killer) return;
    currentKiller = killer->ref();
    isGroundPhaseComplete = isPitDeath = isGuillotineDeath = hasPlayedImpactEffect = false;
    isAttackActive = true;
    LockLook("[CameraAttack] Camera input locked");
    const engine::Vec3 aim = killer->transform().position() + lookAtOffset - transform().position();
    // A zero vector gives no direction to look along, so the present rotation stays.
    if (aim.sqrLength() > 0) transform().setRotation(engine::Quat::lookRotation(aim));
    Log("[CameraAttack] Camera locked on killer");
}

// ---- head hit ----

void PlayerCameraAttack::ApplyHitImpact(engine::Object* /*attacker*/) { startSequence(HeadHit()); }

engine::Task PlayerCameraAttack::HeadHit() {
    // Read when the sequence runs, so the kick starts from the view as the lock-on left it, not
    // from the pose at creation.
    const engine::Quat initial = transform().rotation();
    const engine::Quat kicked = initial * engine::Quat::euler(hitPitchAngle, -hitYawAngle, 0);
    PlayOnce(hitSound);
    ShowOverlay(bloodScreenImage, bloodFadeInDuration);

    float t = 0;
    // The body runs before the test, so even a time of 0 reaches the full kick, in one step. With
    // 0.08 seconds and frames of 0.03, t goes 0.375, 0.75, 1.125 and the loop ends after three
    // steps.
    do {
        t = Advance(t, context().deltaTime(), hitRotationTime);
        transform().setRotation(engine::Quat::slerp(initial, kicked, t));
        co_await engine::nextFrame();
    } while (t < 1);
    // Holds the full kick briefly before the head starts to come back.
    co_await engine::seconds(0.05);

    // The view does not return all the way: with a factor of 0.4, a kick of 35 degrees gives back
    // 14 and leaves 21.
    const engine::Quat recovery = engine::Quat::slerp(kicked, initial, recoveryFactor);
    t = 0;
    do {
        t = Advance(t, context().deltaTime(), recoveryTime);
        transform().setRotation(engine::Quat::slerp(kicked, recovery, t));
        co_await engine::nextFrame();
    } while (t < 1);
    Log("[CameraAttack] Head hit rotation applied");
}

// ---- falls ----

float PlayerCameraAttack::RandomRollSign() { return context().random().value01() > 0.5f ? 1.0f : -1.0f; }

void PlayerCameraAttack::ApplyCameraPhysics(engine::Object* attacker) {
    // Only the horizontal direction counts, at unit length, so the backward push does not depend
    // on how far away or how high the attacker stands.
    const engine::Vec3 away = attacker ? (transform().position() - attacker->transform().position()).horizontal().normalised()
                                       : (-transform().forward()).horizontal().normalised();
    // Drawn separately from the roll sign below, so a push to the right can come with a roll to
    // either side.
    const float sideways = context().random().range(-hitForceSideways, hitForceSideways);
    const engine::Vec3 impulse = away * hitForceBackward + engine::Vec3::down() * hitForceDown + transform().right() * sideways;
    CameraBodyFall(impulse, {torquePitch, 0, torqueRoll * RandomRollSign()});
    Log("[CameraAttack] Physics applied");
}

void PlayerCameraAttack::CameraBodyFall(engine::Vec3 impulse, engine::Vec3 torque) {
    // A second fall of the same death would stack a second body on the camera.
    if (cameraRigidbody) return;
    // Detached first, so the falling body moves on its own and is not carried along by the player.
    object().setParent(nullptr, true);
    engine::RigidBody* body = object().add<engine::RigidBody>();
    body->setMass(mass);
    body->setLinearDamping(drag);
    body->setAngularDamping(angularDrag);
    body->setMaxAngularSpeed(maxAngularVelocity);
    body->setUseGravity(true);
    // Checks the path between physics steps, so the small, fast body does not pass through a thin
    // floor.
    body->setContinuousCollision(true);
    body->setInterpolation(engine::Interpolation::Interpolate);
    cameraRigidbody = engine::Ref<engine::RigidBody>(body);
    cameraCollider = engine::Ref<engine::CapsuleCollider>(
        object().add<engine::CapsuleCollider>(engine::Vec3{0, 0, 0.1f}, 0.18f, 0.4f, 2));
    // An impulse is divided by the mass, which is why the mass is set beforehand: the pit's
    // default 8 on 1.5 kilograms adds about 5.3 metres per second downward.
    body->addForce(impulse, engine::ForceMode::Impulse);
    body->addRelativeTorque(torque, engine::ForceMode::Impulse);
    // Because of the guard at the top, one fall starts one GroundPhase; a second would run a
    // competing fade.
    startSequence(GroundPhase());
}

void PlayerCameraAttack::StartPitDeath() { StartTrapDeath(Fall::Pit); }
void PlayerCameraAttack::StartGuillotineDeath() { StartTrapDeath(Fall::Guillotine); }

void PlayerCameraAttack::StartTrapDeath(Fall kind) {
    if (isAttackActive) return;
    // Any kind other than Pit takes the guillotine branch. The two callers pass only Pit and
    // Guillotine.
    const bool pit = kind == Fall::Pit;
    isGroundPhaseComplete = hasPlayedImpactEffect = false;
    isAttackActive = true;
    isPitDeath = pit;
    isGuillotineDeath = !pit;
    LockLook(pit ? "[CameraAttack] Camera input locked for pit death"
                 : "[CameraAttack] Camera input locked for guillotine death");
    const engine::AudioClipRef& sound = pit ? pitFallScreamSound : guillotineSliceSound;
    if (hitAudioSource && sound) {
        PlayOnce(sound);
        Log(pit ? "[CameraAttack] Pit fall scream sound played!" : "[CameraAttack] Guillotine slice sound played!");
    }
    // The guillotine's blood shows at once, while the pit's waits for the landing in
    // onContactBegin.
    if (!pit && guillotineBloodSplashImage) {
        ShowOverlay(guillotineBloodSplashImage, guillotineBloodSplashFadeInDuration);
        Log("[CameraAttack] Guillotine blood splash displayed!");
    }
    Log(pit ? "[CameraAttack] Pit death started - applying physics immediately"
            : "[CameraAttack] Guillotine death started - applying physics immediately");
    if (pit) {
        CameraBodyFall(engine::Vec3::down() * pitForceDown, {pitTorquePitch, 0, pitTorqueRoll * RandomRollSign()});
        Log("[CameraAttack] Pit death physics applied");
    } else {
        CameraBodyFall(engine::Vec3::down() * guillotineForceDown,
                       {guillotineTorquePitch, 0, guillotineTorqueRoll * RandomRollSign()});
        Log("[CameraAttack] Guillotine death physics applied");
    }
}

void PlayerCameraAttack::onContactBegin(const engine::ContactNotice& notice) {
    // Contacts count only during a fall: before it there is no body, and after ResetCamera both
    // conditions fail.
    if (!isAttackActive || !cameraRigidbody) return;
    const float speed = notice.relativeVelocity.length();
    if (isPitDeath || isGuillotineDeath) {
        // A trap death reacts to its first contact alone, at whatever speed. The latch is set even
        // when no splash or sound is assigned, so later bounces stay silent.
        if (hasPlayedImpactEffect) return;
        hasPlayedImpactEffect = true;
        if (isPitDeath && pitBloodSplashImage) {
            ShowOverlay(pitBloodSplashImage, pitBloodSplashFadeInDuration);
            Log("[CameraAttack] Pit blood splash displayed!");
        }
        if (hitAudioSource && fallImpactSound) {
            PlayOnce(fallImpactSound);
            Log(engine::format("[CameraAttack] Impact! Blood splash + sound (velocity: {0:F2})", speed));
        }
        return;
    }
    // A strike fall has no latch, so each new contact that is fast enough sounds again. At the
    // default threshold of 2, a contact at 1.9 is silent and one at 2.0 is heard.
    if (speed >= minImpactVelocity && hitAudioSource && fallImpactSound) {
        PlayOnce(fallImpactSound);
        Log(engine::format("[CameraAttack] Fall impact sound played (velocity: {0:F2})", speed));
    }
}

// ---- ground phase ----

engine::Ref<engine::Image> PlayerCameraAttack::OverlayShown() const {
    // Picks the one overlay that GroundPhase fades out. A strike sets neither flag and falls
    // through to the blood screen.
    if (isPitDeath) return pitBloodSplashImage;
    if (isGuillotineDeath) return guillotineBloodSplashImage;
    return bloodScreenImage;
}

engine::Task PlayerCameraAttack::GroundPhase() {
    co_await engine::seconds(forceCompleteAfterSeconds);
    if (engine::RigidBody* body = cameraRigidbody.get()) {
        // The velocities are cleared while the body is still dynamic; turning it kinematic then
        // keeps gravity and contacts from moving it during the fade.
        body->setVelocity(engine::Vec3::zero());
        body->setAngularVelocity(engine::Vec3::zero());
        body->setKinematic(true);
    }
    // Without a black image the fade is skipped and the death completes right after the wait: 5
    // seconds with the defaults, against about 7 with the fade.
    if (fadeBlackScreen) {
        if (engine::Image* black = fadeBlackScreen.get()) {
            black->object().setActive(true);
            SetAlpha(*black, 0);
        }
        const engine::Ref<engine::Image> overlay = OverlayShown();
        float elapsed = 0;
        while (elapsed < fadeToBlackDuration) {
            elapsed += context().deltaTime();
            const float t = engine::math::clamp01(elapsed / fadeToBlackDuration);
            if (engine::Image* black = fadeBlackScreen.get()) SetAlpha(*black, t);
            // Blood fades as black rises: 0.5 seconds into a fade of 2, black is at 0.25 and the
            // overlay at 0.75.
            if (engine::Image* image = overlay.get()) SetAlpha(*image, 1 - t);
            co_await engine::nextFrame();
        }
        if (engine::Image* black = fadeBlackScreen.get()) SetAlpha(*black, 1);
        if (engine::Image* image = overlay.get()) {
            SetAlpha(*image, 0);
            image->object().setActive(false);
        }
    }
    // Set last, so whoever waits on it acts only once the fade, if there is one, has finished.
    isGroundPhaseComplete = true;
    Log("[CameraAttack] Force complete after fade");
}

// ---- reset ----

void PlayerCameraAttack::ResetCamera() {
    // Has to come first: a head hit, fade or ground phase still running would go on writing
    // rotations and alphas, or raise the completion flag after the reset.
    stopAllSequences();
    isAttackActive = isGroundPhaseComplete = isPitDeath = isGuillotineDeath = hasPlayedImpactEffect = false;
    currentKiller.reset();
    if (engine::CapsuleCollider* collider = cameraCollider.get()) context().destroy(collider);
    if (engine::RigidBody* body = cameraRigidbody.get()) context().destroy(body);
    // Emptied at once, whenever the destruction takes effect, because CameraBodyFall refuses to
    // start while cameraRigidbody is set.
    cameraCollider.reset();
    cameraRigidbody.reset();

    // The parent comes before the local pose, which is measured against it.
    if (engine::Object* parent = originalParent.get()) object().setParent(parent, false);
    transform().setLocalPosition(originalLocalPosition);
    transform().setLocalRotation(originalLocalRotation);
    // Written after the local rotation, so the saved world rotation wins: if the parent has turned
    // since, the camera still faces the saved world direction at this point.
    transform().setEulerAngles(originalWorldEulerAngles);

    if (CameraLookMobile* look = cameraLookScript.get()) {
        // The script's rotation is reset before its input is unlocked, so the player does not
        // start from the angles held at death.
        look->ResetCameraRotation();
        look->lockCameraInput = false;
        Log("[CameraAttack] CameraLookMobile reset + input unlocked");
    }
    // The black image is only made transparent and its object stays active, unlike the blood
    // overlays below.
    if (engine::Image* black = fadeBlackScreen.get()) SetAlpha(*black, 0);
    for (const engine::Ref<engine::Image>& overlay : {bloodScreenImage, pitBloodSplashImage, guillotineBloodSplashImage}) {
        if (engine::Image* image = overlay.get()) {
            SetAlpha(*image, 0);
            image->object().setActive(false);
        }
    }
    ShowCanvases(true);
    Log(engine::format("[CameraAttack] Camera fully reset to initial rotation: {0}", originalWorldEulerAngles));
}

}  // namespace game
