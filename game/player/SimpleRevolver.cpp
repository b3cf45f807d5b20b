#include "game/player/SimpleRevolver.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/KillerHealth.h"
#include "game/player/CameraLookMobile.h"
#include "game/player/InteractionRaycast.h"
#include "game/world/Vase.h"

namespace game {

SimpleRevolver::SimpleRevolver() { registerOperation("Shoot", [this] { Shoot(); }); }

// ---- set-up ----

void SimpleRevolver::onStart() {
    currentAmmo = maxAmmo;
    if (!killerAI) killerAI = engine::Ref<ChaseAI>(context().findFirst<ChaseAI>());
    ShowShootButton(false);
    originalLocalPosition = transform().localPosition();
    if (engine::Light* light = muzzleFlashLight.get()) light->setEnabled(false);
    if (engine::ParticleSystem* particles = shootParticle.get()) particles->stop();
    ShowAmmoCounter(false);
}

void SimpleRevolver::onEnable() {
    // Switching the object off stopped every sequence mid-way: the cooldown, the reload wait, the flash and the
    // slide would otherwise leave it unable to fire, lit, or off its rest position.
    canShoot = true;
    isReloading = false;
    EndFlash();
    if (isHeld) {
        transform().setLocalPosition(originalLocalPosition);
        ShowShootButton(true);
    }
}

// ---- pick-up and drop ----

void SimpleRevolver::PickUp() {
    isHeld = true;
    // Without its own hold point it stays where the hub's hand holds it.
    if (engine::Object* hold = handHolder.get()) {
        object().setParent(hold, true);
        transform().setLocalPosition(engine::Vec3::zero());
        transform().setLocalRotation(engine::Quat::identity());
    }
    originalLocalPosition = transform().localPosition();
    ShowShootButton(true);
    ShowAmmoCounter(true);
    WriteAmmoCounter();
    if (currentAmmo <= 0) Message(kNoAmmoMessage);
}

void SimpleRevolver::Drop() {
    isHeld = false;
    // A slide left running would write hand-relative positions to a revolver that has no parent any more.
    StopRecoil();
    object().setParent(nullptr, true);
    ShowShootButton(false);
    ShowAmmoCounter(false);
}

// ---- the shot ----

void SimpleRevolver::Shoot() {
    if (!isHeld || !canShoot || isReloading) return;
    if (currentAmmo <= 0) {
        PlayOnce(emptyClip);
        Message(kNoAmmoMessage);
        return;
    }
    --currentAmmo;
    PlayOnce(shootClip);
    recoilSequence.stop();
    recoilSequence = startSequence(Recoil());
    if (CameraLookMobile* look = cameraLookMobile.get()) look->ApplyRecoil();
    if (currentAmmo == 0) {
        if (engine::Animator* cylinder = cylinderAnimator.get()) cylinder->play(kNeedReloadState, 0, 0);
        Message(kNoAmmoMessage);
    }
    if (muzzleFlashLight) startSequence(MuzzleFlash());
    if (engine::ParticleSystem* particles = shootParticle.get()) particles->play();
    CastShot();
    // Every shot is heard, also the one that takes the killer down (a downed killer ignores it).
    if (ChaseAI* ai = killerAI.get()) ai->InvestigateSound(transform().position());
    WriteAmmoCounter();
    startSequence(Cooldown());
}

void SimpleRevolver::CastShot() {
    engine::Context& ctx = context();
    engine::Camera* camera = engine::Camera::main(ctx);
    if (!camera) return;
    auto& physics = ctx.system<engine::Physics>();
    // Trigger volumes are never hit: a strike or hearing range tagged "Killer" would take him down from afar.
    std::vector<engine::RaycastHit> hits = physics.raycastAll(camera->transform().position(),
                                                              camera->transform().forward().normalised(), kShotRange,
                                                              engine::kDefaultQueryMask, engine::QueryTriggers::Ignore);
    std::stable_sort(hits.begin(), hits.end(),
                     [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.distance < b.distance; });
    const int obstacles = physics.layerIndex(kObstacleLayer);
    for (const engine::RaycastHit& hit : hits) {
        engine::Object* object = hit.object.get();
        if (!object) continue;
        if (obstacles >= 0 && object->layer() == obstacles) {
            ctx.log().info("[SimpleRevolver] Shot blocked by: " + object->name() + " - " + object->name());
            return;
        }
        if (object->compareTag(kVaseTag)) {
            if (Vase* vase = object->getInParent<Vase>()) vase->BreakVase();
            return;
        }
        if (object->compareTag(kKillerTag)) {
            if (KillerHealth* health = object->getInParent<KillerHealth>()) health->TakeDown();
            return;
        }
    }
}

engine::Task SimpleRevolver::Cooldown() {
    canShoot = false;
    co_await engine::seconds(fireRate);
    canShoot = true;
}

// ---- recoil and flash ----

engine::Task SimpleRevolver::Recoil() {
    // Back along the revolver's own axis, seen from its parent; out, then home, each half in frame steps.
    const engine::Vec3 rest = originalLocalPosition;
    const engine::Vec3 back = rest + transform().localRotation() * (engine::Vec3::forward() * -recoilDistance);
    for (const bool out : {true, false}) {
        const engine::Vec3 from = out ? rest : back;
        const engine::Vec3 to = out ? back : rest;
        float t = 0;
        do {
            t += context().deltaTime() * recoilSpeed;
            transform().setLocalPosition(engine::Vec3::lerp(from, to, std::clamp(t, 0.0f, 1.0f)));
            co_await engine::nextFrame();
        } while (t < 1);
    }
    transform().setLocalPosition(rest);
}

void SimpleRevolver::StopRecoil() {
    if (!recoilSequence.running()) return;
    recoilSequence.stop();
    transform().setLocalPosition(originalLocalPosition);
}

engine::Task SimpleRevolver::MuzzleFlash() {
    engine::Light* light = muzzleFlashLight.get();
    if (!light) co_return;
    if (!flashOn) flashRestIntensity = light->intensity();
    flashOn = true;
    light->setEnabled(true);
    light->setIntensity(flashIntensity);
    co_await engine::seconds(flashDuration);
    EndFlash();
}

void SimpleRevolver::EndFlash() {
    if (!flashOn) return;
    flashOn = false;
    if (engine::Light* light = muzzleFlashLight.get()) {
        light->setIntensity(flashRestIntensity);
        light->setEnabled(false);
    }
}

// ---- reload ----

void SimpleRevolver::Reload() {
    if (currentAmmo >= maxAmmo) return;
    currentAmmo = maxAmmo;
    PlayOnce(reloadClip);
    if (engine::Animator* cylinder = cylinderAnimator.get()) cylinder->play(kReloadedState, 0, 0);
    ShowShootButton(false);
    WriteAmmoCounter();
    startSequence(ReloadWait());
}

engine::Task SimpleRevolver::ReloadWait() {
    isReloading = true;
    // The requested state becomes current at the cylinder's next update; one that never does (no cylinder, or
    // no "Reloaded" state) would leave the revolver reloading for good.
    float waited = 0;
    float length = -1;
    for (;;) {
        if (const engine::Animator* cylinder = cylinderAnimator.get(); cylinder && cylinder->isInState(kReloadedState)) {
            length = cylinder->currentState().length;
            break;
        }
        if (waited >= kReloadSettle) break;
        co_await engine::nextFrame();
        waited += context().deltaTime();
    }
    if (length >= 0) {
        co_await engine::seconds(length + kReloadSettle);
    } else {
        context().log().warning("[SimpleRevolver] The cylinder never showed \"Reloaded\"; the reload ends without it");
    }
    isReloading = false;
    ShowShootButton(isHeld);
    WriteAmmoCounter();
}

// ---- on-screen parts, sound, messages ----

void SimpleRevolver::ShowShootButton(bool on) {
    if (engine::Object* button = shootButtonUI.get()) button->setActive(on);
}

void SimpleRevolver::ShowAmmoCounter(bool on) {
    if (engine::Text* text = ammoText.get()) text->object().setActive(on);
}

void SimpleRevolver::WriteAmmoCounter() {
    if (engine::Text* text = ammoText.get()) text->setText(std::to_string(currentAmmo) + "/" + std::to_string(maxAmmo));
}

void SimpleRevolver::Message(const std::string& text) {
    if (InteractionRaycast* hub = playerRaycast.get()) hub->ShowTemporaryMessage(text);
}

void SimpleRevolver::PlayOnce(const engine::AudioClipRef& clip) {
    if (engine::AudioSource* source = audioSource.get(); source && clip) source->playOneShot(clip);
}

}  // namespace game
