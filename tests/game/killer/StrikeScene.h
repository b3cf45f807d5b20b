/*
 * Builds a test scene on top of the hub and hands it back as a struct of plain pointers that tests
 * read and drive. Inside the hub's builder callback it adds components to the player and camera,
 * creates the fade canvas and the killer, and wires their references, then runs the caller's hook
 * and steps two frames. The struct owns none of these objects, so it is usable while the fixture
 * that built them lives. Parts switched off in the options leave their pointers null, except that
 * a missing death camera is taken from the strike system when there is one.
 */
#pragma once
// The killer's strike scene: the hub's player (capsule controller, body, touch look) on a floor with a
// navigation mesh, a killer with its agent, machine and strike system far away along +z, the death camera on
// the player's camera with its overlays and sounds, and a fade canvas whose black image it finds by name.
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/KillerAttackSystem.h"
#include "game/killer/PlayerCameraAttack.h"
#include "game/player/CameraLookMobile.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/HubScene.h"

namespace strike_test {

using engine::Vec3;

inline constexpr double kFrame = 1.0 / 60.0;
inline const Vec3 kFar{0, 0, 12};
inline const Vec3 kNear{0, 0, 1.5f};

// No transitions are added, so the machine rests in Idle until code plays the strike state by
// name. That name comes from the strike system's own constant, which keeps the state and its
// caller from drifting apart.
inline std::shared_ptr<const engine::AnimatorController> killerMachine() {
    auto c = std::make_shared<engine::AnimatorController>("Killer");
    c->addClip("Idle", 1).addClip("Slash", 1.2f);
    c->addState({.name = "Idle", .clip = "Idle", .length = 1, .loop = true});
    c->addState({.name = game::KillerAttackSystem::kStrikeState, .clip = "Slash", .length = 1.2f});
    c->addFloat("Speed");
    c->setDefaultState("Idle");
    return c;
}

/// A behaviour that only reports the class name it is given (a string literal).
class Probe : public engine::Behaviour {
public:
    explicit Probe(const char* name) : name_(name) {}
    const char* className() const override { return name_; }

private:
    // Kept as a pointer without a copy, so the text must outlive the probe.
    const char* name_;
};

struct KillerScene {
    hub_test::HubScene s;
    engine::CharacterController* capsule = nullptr;
    game::PlayerMovement* movement = nullptr;
    game::CameraLookMobile* look = nullptr;
    // Can be null inside the builder hook even when a strike system exists; buildKillerScene fills
    // it in after the first frames.
    game::PlayerCameraAttack* deathCamera = nullptr;
    engine::AudioSource* cameraAudio = nullptr;
    engine::Image* black = nullptr;
    engine::Image* blood = nullptr;
    engine::Image* pitSplash = nullptr;
    engine::Image* guillotineSplash = nullptr;
    engine::Object* killer = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* machine = nullptr;
    engine::AudioSource* scream = nullptr;
    game::ChaseAI* ai = nullptr;
    game::KillerAttackSystem* strike = nullptr;
    engine::Object* ui = nullptr;

    engine::Object* player() const { return s.player; }
    engine::Object* camera() const { return s.camera; }
    /// Puts the killer here, facing the player's start.
    void placeKiller(Vec3 at) const {
        // Turns towards the origin on the level: from (0, 0, 12) the direction is (0, 0, -12), so
        // the killer looks along -z. A point straight above or below the origin would leave a
        // direction of length zero.
        killer->transform().setPositionAndRotation(at, engine::Quat::lookRotation((Vec3::zero() - at).horizontal()));
        // Standing, with no walk planned before the move.
        if (agent->isOnNavMesh()) {
            agent->warp(at);
            agent->resetPath();
        }
    }
    // Both halves must hold, so a false result can still mean that one of them is in force. To
    // show that the player is free again, check the capsule and the look lock separately.
    bool frozen() const { return !capsule->enabled() && look->lockCameraInput; }
};

struct SceneOptions {
    bool withStrike = true;
    bool withDeathCamera = true;
    bool withFloor = true;
    /// The killer's AI, which sees the player, chases him and carries the takedown's down state.
    bool withAI = false;
    Vec3 killerAt = kFar;
};

/// Builds the scene; extra adds more inside the same builder. Two frames run, so the strike's start has run.
inline KillerScene buildKillerScene(testing_support::Fixture& f, SceneOptions options = {},
                                    const std::function<void(engine::Context&, KillerScene&)>& extra = {}) {
    // The hook gets a reference to this local, so it must not keep that reference for use after
    // the build.
    KillerScene k;
    k.s = hub_test::buildHub(f, [&](engine::Context& ctx, hub_test::HubScene& s) {
        // Copied here as well as on return, because a hook may read k.s while the builder is still
        // running.
        k.s = s;
        // Centred at y = -0.5 and 1 m thick, so its top lies at y = 0, the height of the player's
        // start.
        if (options.withFloor) hub_test::box(ctx, "Floor", "Untagged", engine::kLayerDefault, {0, -0.5f, 0}, {60, 1, 60});
        k.capsule = s.player->add<engine::CharacterController>();
        k.capsule->setCenter({0, 1, 0});
        k.capsule->setRadius(0.4f);
        k.movement = s.player->add<game::PlayerMovement>();
        k.movement->cameraTransform = s.camera->ref();
        k.movement->cameraCrouchOffset = -0.5f;
        k.movement->moveSpeed = 3;
        s.hub->playerMovement = engine::Ref<game::PlayerMovement>(k.movement);
        k.look = s.player->add<game::CameraLookMobile>();
        k.look->playerBody = s.player->ref();
        k.look->cameraTransform = s.camera->ref();

        engine::Canvas* fade = testing_support::makeCanvas(ctx, "Fade", 100);
        k.black = testing_support::makeFullImage(&fade->object(), "BlackScreen");
        // Starts fully transparent, so an alpha of 1 read later shows that something faded it in.
        k.black->setColour({0, 0, 0, 0});
        k.blood = testing_support::makeFullImage(&fade->object(), "Blood");
        k.pitSplash = testing_support::makeFullImage(&fade->object(), "PitSplash");
        k.guillotineSplash = testing_support::makeFullImage(&fade->object(), "GuillotineSplash");
        if (options.withDeathCamera) {
            k.cameraAudio = s.camera->add<engine::AudioSource>();
            k.deathCamera = s.camera->add<game::PlayerCameraAttack>();
            k.deathCamera->bloodScreenImage = engine::Ref<engine::Image>(k.blood);
            k.deathCamera->pitBloodSplashImage = engine::Ref<engine::Image>(k.pitSplash);
            k.deathCamera->guillotineBloodSplashImage = engine::Ref<engine::Image>(k.guillotineSplash);
            k.deathCamera->hitAudioSource = engine::Ref<engine::AudioSource>(k.cameraAudio);
            k.deathCamera->hitSound = engine::AudioClip::make("HeadHit", 0.3f);
            k.deathCamera->fallImpactSound = engine::AudioClip::make("FallImpact", 0.3f);
            k.deathCamera->pitFallScreamSound = engine::AudioClip::make("PitScream", 1);
            k.deathCamera->guillotineSliceSound = engine::AudioClip::make("Slice", 0.5f);
        }
        k.ui = &s.mainCanvas->object();

        k.killer = ctx.create("Killer");
        k.killer->setTag("Killer");
        k.agent = k.killer->add<engine::NavMeshAgent>();
        k.machine = k.killer->add<engine::Animator>(killerMachine());
        k.scream = k.killer->add<engine::AudioSource>();
        if (options.withAI) {
            engine::Object* eyes = ctx.create("Eyes", k.killer);
            eyes->transform().setLocalPosition({0, 1.6f, 0});
            k.ai = k.killer->add<game::ChaseAI>();
            k.ai->player = s.player->ref();
            k.ai->eyes = eyes->ref();
            k.ai->agent = engine::Ref<engine::NavMeshAgent>(k.agent);
            k.ai->killerAnimator = engine::Ref<engine::Animator>(k.machine);
        }
        if (options.withStrike) {
            k.strike = k.killer->add<game::KillerAttackSystem>();
            k.strike->player = s.player->ref();
            k.strike->uiCanvas = k.ui->ref();
            k.strike->killerAnimator = engine::Ref<engine::Animator>(k.machine);
            k.strike->jumpScareAudioSource = engine::Ref<engine::AudioSource>(k.scream);
            k.strike->jumpScareClip = engine::AudioClip::make("JumpScare", 1.5f);
            k.strike->jumpScareVolume = 0.7f;
        }
        // Has to follow the creation of the agent, which placeKiller dereferences, and comes
        // before the hook so that a test can still move the killer.
        k.placeKiller(options.killerAt);
        if (extra) extra(ctx, k);
    });
    f.steps(2, kFrame);
    // Asked for after the two frames, once the strike's start has run. With both the strike and
    // the death camera switched off, the pointer stays null.
    if (!k.deathCamera && k.strike) k.deathCamera = k.strike->CameraAttack();
    return k;
}

/// Counts the one-shots of this clip name on a source.
inline int oneShots(const engine::AudioSource* source, const std::string& clip) {
    int n = 0;
    // A missing source counts as zero, so an expected 0 does not prove that the source exists.
    if (!source) return 0;
    for (const auto& shot : source->oneShotsPlayed())
        if (shot.clip && shot.clip->name == clip) ++n;
    return n;
}

}  // namespace strike_test
