// The ladders: the barn's wooden ladder up the hay loft (one interaction point, the strike's guard) and the
// metal ladder down the ravine's west wall (an end at the foot and one at the top), the climbs the player's
// machine plays for them, and the cancel button and black fade both share.
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/Interface.h"
#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/PlayerControls.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/player/CameraLookMobile.h"
#include "game/player/Ladder.h"
#include "game/player/MetalLadder.h"
#include "game/player/PlayerMovement.h"

namespace content {

using engine::Vec3;
using namespace level;

namespace {

constexpr float kBarnFloorY = 0.05f;
/// Seconds of each climb; the root track arrives a little before the clip's end and holds there.
constexpr float kWoodenClimbSeconds = 2.0f;
constexpr float kMetalClimbSeconds = 3.5f;
constexpr float kArrival = 0.9f;
/// The feet end this far above the floor they step onto, and land on it when the climb lets go.
constexpr float kLanding = 0.02f;
constexpr float kRungWidth = 0.6f, kRailDepth = 0.1f;
/// A ladder stands this far above the floor it leads to, so that it can be seen and taken from the top.
constexpr float kAboveTop = 1.0f;

/// Up: rise along the ladder a little in front of its face, then step forward over the edge; down (facing the
/// edge): step forward over it, then down the ladder to the foot. Forward is where the player faced at entry.
engine::AnimState climbState(const char* name, float rise, float seconds, bool up) {
    const float across = 2 * kClimbStandOff;
    engine::AnimState s;
    s.name = name;
    s.clip = name;
    s.length = seconds;
    engine::RootTrack root;
    if (up)
        root.keys = {{0, {0, 0, 0}, 0},
                     {0.75f * seconds, {0, rise + kLanding, kClimbStandOff - 0.35f}, 0},
                     {kArrival * seconds, {0, rise + kLanding, across}, 0}};
    else
        root.keys = {{0, {0, 0, 0}, 0},
                     {0.3f * seconds, {0, kLanding, kClimbStandOff + 0.35f}, 0},
                     {kArrival * seconds, {0, -rise + kLanding, across}, 0}};
    s.root = root;
    return s;
}

struct LadderShared {
    engine::Object* camera = nullptr;
    game::CameraLookMobile* look = nullptr;
    game::PlayerMovement* body = nullptr;
    engine::Object* controls = nullptr;
    engine::Object* cancel = nullptr;
    engine::Image* fade = nullptr;
};

LadderShared sharedParts(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    LadderShared s;
    engine::Object* player = level.player;
    s.camera = ctx.find(controls::kCameraName);
    s.look = player->get<game::CameraLookMobile>();
    s.body = player->get<game::PlayerMovement>();
    s.controls = ctx.find(controls::kMainControlsCanvas);
    // The cancel button takes the action button's place, which the climb hides with the main controls.
    engine::Object* hud = ctx.find(controls::kHudCanvas);
    engine::Button* cancel = ui::button(hud, controls::kLadderCancelButton, {1, 0}, controls::kActionOffset, {200, 200},
                                        {1, 0.55f, 0.5f, 0.7f});
    s.cancel = &cancel->object();
    engine::Object* fadeCanvas = ctx.create(controls::kLadderFadeCanvas);
    fadeCanvas->setLayer(engine::kLayerUI);
    fadeCanvas->add<engine::Canvas>()->setSortingOrder(500);
    engine::Object* fade = ctx.create("LadderFadeImage", fadeCanvas);
    fade->setLayer(engine::kLayerUI);
    fade->add<engine::UIRect>()->stretchToParent();
    s.fade = fade->add<engine::Image>();
    s.fade->setColour({0, 0, 0, 0});
    s.fade->setTouchTarget(false);
    return s;
}

/// The climb's sound, from the player.
engine::AudioSource* climbSource(engine::Object* player) {
    auto* source = player->add<engine::AudioSource>();
    source->setPlayOnCreate(false);
    return source;
}

void barnLadder(GameplayBuild& level, const LadderShared& s, engine::AudioSource* sound) {
    const float height = kHayLoftTop + kAboveTop - kBarnFloorY;
    engine::Object* rails = greybox::box(level.ctx, "BarnLadder", {kHayLoftX0 - kRailDepth / 2, kBarnFloorY + height / 2, kBarnLadderZ},
                                         {kRailDepth, height, kRungWidth}, greybox::kFurniture, kInteractLayer, game::Ladder::kTag);
    auto* ladder = rails->add<game::Ladder>();
    ladder->playerTransform = level.player->ref();
    if (s.camera) ladder->cameraTransform = s.camera->ref();
    ladder->cameraLookScript = engine::Ref<game::CameraLookMobile>(s.look);
    ladder->playerMovement = engine::Ref<game::PlayerMovement>(s.body);
    if (s.controls) ladder->uiCanvases.push_back(s.controls->ref());
    ladder->ladderCancelButton = s.cancel->ref();
    s.cancel->get<engine::Button>()->addBoundHandler(ladder->ref(), "CancelAnimation");
    ladder->fadeImage = engine::Ref<engine::Image>(s.fade);
    ladder->audioSource = engine::Ref<engine::AudioSource>(sound);
    ladder->climbUpSound = engine::AudioClip::make("WoodenLadderUp", kWoodenClimbSeconds * kArrival);
    ladder->climbDownSound = engine::AudioClip::make("WoodenLadderDown", kWoodenClimbSeconds * kArrival);
    ladder->debugLadder = false;
}

void ravineLadder(GameplayBuild& level, const LadderShared& s, engine::AudioSource* sound) {
    engine::Context& ctx = level.ctx;
    const float x = kRavineX0 + kRailDepth / 2, z = kRavineLadderZ;
    constexpr float kEnd = 1.6f;
    auto end = [&](const std::string& name, const char* tag, float y0, float y1) {
        engine::Object* o = greybox::box(ctx, name, {x, (y0 + y1) / 2, z}, {kRailDepth, y1 - y0, kRungWidth}, greybox::kMetal, kInteractLayer, tag);
        auto* ladder = o->add<game::MetalLadder>();
            ladder->playerTransform = level.player->ref();
        if (s.camera) ladder->cameraTransform = s.camera->ref();
        ladder->cameraLookScript = engine::Ref<game::CameraLookMobile>(s.look);
        ladder->audioSource = engine::Ref<engine::AudioSource>(sound);
        ladder->climbUpSound = engine::AudioClip::make("MetalLadderUp", kMetalClimbSeconds * kArrival);
        ladder->climbDownSound = engine::AudioClip::make("MetalLadderDown", kMetalClimbSeconds * kArrival);
        ladder->ladderCancelButton = s.cancel->ref();
        ladder->fadeImage = engine::Ref<engine::Image>(s.fade);
        if (s.controls) ladder->canvasesToHide.push_back(s.controls->ref());
    };
    // The foot end is taken from the ravine's floor, the top end from the lawn; the rails between them.
    const float footTop = kRavineFloorY + kEnd, topBottom = kAboveTop - kEnd;
    end("RavineLadderFoot", game::MetalLadder::kUpTag, kRavineFloorY, footTop);
    greybox::solid(ctx, "RavineLadderRails", {x, (footTop + topBottom) / 2, z}, {kRailDepth, topBottom - footTop, kRungWidth}, greybox::kMetal);
    end("RavineLadderTop", game::MetalLadder::kDownTag, topBottom, kAboveTop);
}

}  // namespace

void addClimbStates(engine::AnimatorController& machine) {
    const float woodenRise = kHayLoftTop - kBarnFloorY, metalRise = -kRavineFloorY;
    machine.addClip(game::Ladder::kClimbUpState, kWoodenClimbSeconds)
        .addClip(game::Ladder::kClimbDownState, kWoodenClimbSeconds)
        .addClip(game::MetalLadder::kClimbUpState, kMetalClimbSeconds)
        .addClip(game::MetalLadder::kClimbDownState, kMetalClimbSeconds);
    machine.addState(climbState(game::Ladder::kClimbUpState, woodenRise, kWoodenClimbSeconds, true))
        .addState(climbState(game::Ladder::kClimbDownState, woodenRise, kWoodenClimbSeconds, false))
        .addState(climbState(game::MetalLadder::kClimbUpState, metalRise, kMetalClimbSeconds, true))
        .addState(climbState(game::MetalLadder::kClimbDownState, metalRise, kMetalClimbSeconds, false));
}

void buildLadders(GameplayBuild& level) {
    if (!level.player) return;
    const LadderShared shared = sharedParts(level);
    engine::AudioSource* sound = climbSource(level.player);
    barnLadder(level, shared, sound);
    ravineLadder(level, shared, sound);
    // The player's machine comes with the flow's spawn animation.
    level.wire([&level] {
        const engine::Ref<engine::Animator> machine(level.player->get<engine::Animator>());
        for (game::Ladder* ladder : level.ctx.findAll<game::Ladder>(true)) ladder->playerAnimator = machine;
        for (game::MetalLadder* ladder : level.ctx.findAll<game::MetalLadder>(true)) ladder->playerAnimator = machine;
    });
}

}  // namespace content
