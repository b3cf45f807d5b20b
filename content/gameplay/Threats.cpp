// The threats of the level: the death camera on the player's camera with its fade and blood overlays, the
// killer's strike on the killer, and the two traps -- the guillotine in a graveyard corner and the pit in
// the yard east of the house.
#include <memory>
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/PlayerControls.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/killer/GhilotinaBlade.h"
#include "game/killer/GhilotinaTrigger.h"
#include "game/killer/KillerAttackSystem.h"
#include "game/killer/PitDeathTrigger.h"
#include "game/killer/PlayerCameraAttack.h"

namespace content {

using engine::Vec3;
using namespace level;

namespace {

/// A full-screen overlay of this colour, hidden behind nothing and touching nothing.
engine::Image* overlay(engine::Object* canvas, const std::string& name, engine::Colour colour) {
    engine::Object* o = canvas->context().create(name, canvas);
    auto* rect = o->add<engine::UIRect>();
    rect->setAnchors({0, 0}, {1, 1});
    rect->setSizeDelta({0, 0});
    auto* image = o->add<engine::Image>();
    image->setColour(colour);
    image->setTouchTarget(false);
    return image;
}

void deathCamera(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* camera = level.player->findChild(controls::kCameraName);
    if (!camera) return;
    // Above the controls, below the day titles and cutscene screens.
    engine::Canvas* fade = ctx.create(threats::kDeathCanvas)->add<engine::Canvas>();
    fade->setSortingOrder(50);
    engine::Object* root = &fade->object();
    // Found by the death camera by its name.
    overlay(root, threats::kBlackScreen, {0, 0, 0, 0});
    engine::Image* blood = overlay(root, "BloodScreen", {0.55f, 0, 0, 0});
    engine::Image* pit = overlay(root, "PitBloodSplash", {0.25f, 0.05f, 0, 0});
    engine::Image* slice = overlay(root, "GuillotineBloodSplash", {0.7f, 0, 0, 0});

    auto* source = camera->add<engine::AudioSource>();
    auto* death = camera->add<game::PlayerCameraAttack>();
    death->debugMode = false;
    death->bloodScreenImage = engine::Ref<engine::Image>(blood);
    death->pitBloodSplashImage = engine::Ref<engine::Image>(pit);
    death->guillotineBloodSplashImage = engine::Ref<engine::Image>(slice);
    death->hitAudioSource = engine::Ref<engine::AudioSource>(source);
    death->hitSound = engine::AudioClip::make("HeadHit", 0.4f);
    death->fallImpactSound = engine::AudioClip::make("BodyFall", 0.5f);
    death->pitFallScreamSound = engine::AudioClip::make("PitScream", 1.5f);
    death->guillotineSliceSound = engine::AudioClip::make("GuillotineSlice", 0.6f);
    if (engine::Object* hud = ctx.find(controls::kHudCanvas))
        death->canvasesToHide.push_back(engine::Ref<engine::Canvas>(hud->get<engine::Canvas>()));
}

/// On the killer (the object tagged "Killer"), when the level has one.
void killerStrike(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* killer = ctx.findWithTag(kKillerTag);
    if (!killer) return;
    auto* strike = killer->add<game::KillerAttackSystem>();
    strike->player = level.player->ref();
    // Set here, not found: while the intro runs at the first frame, the main camera is the intro's.
    if (engine::Object* camera = level.player->findChild(controls::kCameraName))
        strike->playerCamera = engine::Ref<engine::Camera>(camera->get<engine::Camera>());
    if (engine::Object* controls = ctx.find(controls::kMainControlsCanvas)) strike->uiCanvas = controls->ref();
    strike->killerAnimator = engine::Ref<engine::Animator>(killer->getInChildren<engine::Animator>());
    // Walls and floors of the house stop the strike; the sight ray leaves from the killer's eyes.
    strike->obstacleMask = 1u << kObstacleLayer;
    if (engine::Object* eyes = killer->findChild("Eyes")) strike->attackRaycastOrigin = eyes->ref();
    strike->jumpScareAudioSource = engine::Ref<engine::AudioSource>(killer->add<engine::AudioSource>());
    strike->jumpScareClip = engine::AudioClip::make("JumpScare", 1.5f);
}

std::shared_ptr<const engine::AnimatorController> guillotineMachine() {
    using threats::kBladeDown;
    using threats::kBladeUp;
    auto c = std::make_shared<engine::AnimatorController>("Guillotine");
    auto blade = [](float from, float to, float length) {
        return engine::TransformTrack{"Blade", {{0, {0, from, 0}, {}}, {length, {0, to, 0}, {}}}, true, false};
    };
    c->addClip(game::GhilotinaTrigger::kDownState, threats::kDropSeconds).addClip(game::GhilotinaTrigger::kUpState, threats::kRaiseSeconds);
    c->addState({.name = "Ready", .length = 1, .loop = true, .tracks = {blade(kBladeUp, kBladeUp, 1)}});
    c->addState({.name = game::GhilotinaTrigger::kDownState,
                 .clip = game::GhilotinaTrigger::kDownState,
                 .length = threats::kDropSeconds,
                 .tracks = {blade(kBladeUp, kBladeDown, threats::kDropSeconds)}});
    c->addState({.name = game::GhilotinaTrigger::kUpState,
                 .clip = game::GhilotinaTrigger::kUpState,
                 .length = threats::kRaiseSeconds,
                 .tracks = {blade(kBladeDown, kBladeUp, threats::kRaiseSeconds)}});
    c->setDefaultState("Ready");
    return c;
}

/// Two posts and a beam, the blade between them and the trap volume on the ground under it.
void guillotine(GameplayBuild& level, engine::Object* threatsRoot) {
    engine::Context& ctx = level.ctx;
    constexpr float kSpan = 2.4f, kHeight = 3.2f, kPost = 0.25f;
    engine::Object* frame = greybox::point(ctx, threats::kGuillotineName, kGuillotine, 0, threatsRoot);
    for (float side : {-1.0f, 1.0f})
        greybox::solid(ctx, side < 0 ? "GuillotinePostWest" : "GuillotinePostEast", kGuillotine + Vec3{side * (kSpan + kPost) / 2, kHeight / 2, 0},
                       {kPost, kHeight, kPost}, greybox::kTrim, frame);
    greybox::solid(ctx, "GuillotineBeam", kGuillotine + Vec3{0, kHeight + 0.1f, 0}, {kSpan + 2 * kPost, 0.2f, kPost}, greybox::kTrim, frame);

    auto* machine = frame->add<engine::Animator>(guillotineMachine());
    auto* source = frame->add<engine::AudioSource>();
    engine::Object* blade = greybox::box(ctx, "Blade", kGuillotine + Vec3{0, threats::kBladeUp, 0}, {kSpan, 0.15f, threats::kBladeDepth},
                                         greybox::kMetal, 0, "Untagged", frame);
    auto* bladeBox = blade->get<engine::BoxCollider>();
    bladeBox->setTrigger(true);
    blade->add<game::GhilotinaBlade>()->debugMode = false;

    engine::Object* volume = greybox::point(ctx, "GuillotineTrap", kGuillotine + Vec3{0, 1, 0}, 0, frame);
    volume->add<engine::BoxCollider>(Vec3::zero(), Vec3{kSpan, 2, threats::kTrapDepth})->setTrigger(true);
    auto* trap = volume->add<game::GhilotinaTrigger>();
    trap->ghilotinaAnimator = engine::Ref<engine::Animator>(machine);
    trap->audioSource = engine::Ref<engine::AudioSource>(source);
    trap->sunetDown = engine::AudioClip::make("GuillotineDown", 0.5f);
    trap->sunetUp = engine::AudioClip::make("GuillotineUp", 1.5f);
    trap->ghilotinaBladeCollider = engine::Ref<engine::BoxCollider>(bladeBox);
}

/// A covered pit: the player who steps on it falls.
void pit(GameplayBuild& level, engine::Object* threatsRoot) {
    engine::Context& ctx = level.ctx;
    engine::Object* mouth = greybox::box(ctx, threats::kPitName, kPit + Vec3{0, 0.75f, 0}, threats::kPitSize, greybox::kMarker, 0,
                                         "Untagged", threatsRoot);
    mouth->get<engine::BoxCollider>()->setTrigger(true);
    auto* trigger = mouth->add<game::PitDeathTrigger>();
    trigger->debugMode = false;
    if (engine::Object* camera = level.player->findChild(controls::kCameraName))
        trigger->playerCameraAttack = engine::Ref<game::PlayerCameraAttack>(camera->get<game::PlayerCameraAttack>());
}

}  // namespace

void buildThreats(GameplayBuild& level) {
    engine::Object* root = level.ctx.create("Threats");
    deathCamera(level);
    level.wire([&level] { killerStrike(level); });
    guillotine(level, root);
    pit(level, root);
}

}  // namespace content
