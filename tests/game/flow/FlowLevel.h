/*
 * Builds the scene that the flow tests share and hands back plain pointers to its parts, so a test
 * can drive and inspect them without searching by name. buildLevel() comes first and creates the
 * objects; addDaySystem() then wires a day system to the pointers in that Level and stores it
 * there. The two are separate because the order of creation matters: the intro tests put the intro
 * between them. The pointers belong to the context's scene, so a Level is of no use once that
 * scene is replaced.
 */
#pragma once
// A small level for the day system and the intro: a floor the killer's navigation mesh is baked from, the
// player (capsule controller, movement, a spawn animation on his machine, the camera with touch look and a
// listener), the killer (agent and AI), the on-screen controls, background music, and the day-title screen.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/DaySystem.h"
#include "game/killer/ChaseAI.h"
#include "game/player/CameraLookMobile.h"
#include "game/player/PlayerMovement.h"
#include "tests/support/BoxWorld.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"

namespace flow_test {

// Length of the spawn animation in seconds. It feeds both the clip and the state that plays it, so
// the two cannot drift apart.
inline constexpr float kSpawnClip = 1.0f;

// Filled by buildLevel(), except for days, which stays null until addDaySystem() has run.
struct Level {
    engine::Object* player = nullptr;
    engine::Animator* playerMachine = nullptr;
    game::PlayerMovement* movement = nullptr;
    engine::Camera* camera = nullptr;
    engine::AudioListener* listener = nullptr;
    game::CameraLookMobile* look = nullptr;
    engine::Object* killer = nullptr;
    game::ChaseAI* ai = nullptr;
    engine::Canvas* hud = nullptr;
    engine::Object* joystick = nullptr;
    engine::AudioSource* music = nullptr;
    // The day title.
    engine::Canvas* titleCanvas = nullptr;
    engine::Image* black = nullptr;
    engine::Image* backdrop = nullptr;
    std::vector<engine::Text*> dayTexts;
    engine::Text* escapeHint = nullptr;
    game::DaySystem* days = nullptr;
};

// Builds the smallest controller that has a Player_Spawn state. The state names must stay as they
// are wherever game code plays them by name.
inline std::shared_ptr<const engine::AnimatorController> playerMachine() {
    auto c = std::make_shared<engine::AnimatorController>("Player");
    c->addClip("Idle", 1).addClip("Player_Spawn", kSpawnClip);
    engine::AnimState idle;
    idle.name = "Idle";
    idle.clip = "Idle";
    idle.length = 1;
    idle.loop = true;
    engine::AnimState spawn;
    spawn.name = "Player_Spawn";
    spawn.clip = "Player_Spawn";
    spawn.length = kSpawnClip;
    c->addState(idle).addState(spawn);
    // The player rests in Idle, so the spawn animation runs only when something asks for it.
    c->setDefaultState("Idle");
    return c;
}

/// The level's objects, without the day system or the intro (the caller adds them in its creation order).
inline Level buildLevel(engine::Context& ctx, int titleCount = 5) {
    Level l;
    testing_support::buildBoxes(ctx, {{"Floor", {0, -0.5f, 0}, {30, 1, 30}}});
    l.player = ctx.create("Player");
    l.player->setTag("Player");
    l.player->transform().setPosition({0, 0.05f, 0});
    auto* capsule = l.player->add<engine::CharacterController>();
    capsule->setCenter({0, 1, 0});
    l.movement = l.player->add<game::PlayerMovement>();
    l.playerMachine = l.player->add<engine::Animator>(playerMachine());
    // A child of the player, so it moves and turns with the body and stands 1.6 above the player's
    // origin.
    engine::Object* cam = ctx.create("PlayerCamera", l.player);
    cam->setTag("MainCamera");
    cam->transform().setLocalPosition({0, 1.6f, 0});
    l.camera = cam->add<engine::Camera>();
    l.listener = cam->add<engine::AudioListener>();
    l.look = cam->add<game::CameraLookMobile>();
    l.look->playerBody = l.player->ref();
    l.look->cameraTransform = cam->ref();
    // Movement and touch look are given the same camera object, so walking follows the direction
    // the look has turned to.
    l.movement->cameraTransform = cam->ref();

    l.killer = ctx.create("Killer");
    l.killer->setTag("Killer");
    // About 11.3 units from the player on the flat (8 along each axis), so the two do not start on
    // top of each other.
    l.killer->transform().setPosition({8, 0, 8});
    l.killer->add<engine::NavMeshAgent>();
    l.ai = l.killer->add<game::ChaseAI>();

    l.hud = testing_support::makeCanvas(ctx, "HUD");
    l.joystick = &testing_support::makeButton(&l.hud->object(), "Joystick", 100, 100, 300, 300)->object();
    l.music = ctx.create("Music")->add<engine::AudioSource>();
    l.music->setClip(engine::AudioClip::make("music", 120));
    l.music->setLoop(true);
    // The intro tests expect this exact volume to come back, so a change here has to be made there
    // too.
    l.music->setVolume(0.6f);

    // Sorting order decides what covers what: the title at 500 lies over the hint canvas at 400,
    // and the intro tests put their skip button above both at 600.
    l.titleCanvas = testing_support::makeCanvas(ctx, "DayTitle", 500);
    l.black = testing_support::makeFullImage(&l.titleCanvas->object(), "Black");
    l.black->setColour(engine::Colour::black());
    l.backdrop = testing_support::makeFullImage(&l.titleCanvas->object(), "Backdrop");
    for (int i = 0; i < titleCount; ++i) {
        // Names and texts count from 1 while the list counts from 0, so dayTexts[0] is "Day 1". A
        // titleCount of 0 leaves the list empty.
        engine::Text* t = ctx.create("Day" + std::to_string(i + 1), &l.titleCanvas->object())->add<engine::Text>();
        t->setText("Day " + std::to_string(i + 1));
        l.dayTexts.push_back(t);
    }
    engine::Canvas* hintCanvas = testing_support::makeCanvas(ctx, "Hint", 400);
    l.escapeHint = ctx.create("EscapeHint", &hintCanvas->object())->add<engine::Text>();
    return l;
}

/// The day system with the level's screen, hide lists and sound.
inline game::DaySystem* addDaySystem(engine::Context& ctx, Level& l) {
    // Needs a Level that buildLevel() has filled, because the references below are made from its
    // pointers. The settings go in after add returns, so nothing can read them during the add
    // itself.
    l.days = ctx.create("DaySystem")->add<game::DaySystem>();
    l.days->blackScreen = engine::Ref<engine::Image>(l.black);
    l.days->background = engine::Ref<engine::Image>(l.backdrop);
    for (engine::Text* t : l.dayTexts) l.days->dayTexts.push_back(engine::Ref<engine::Text>(t));
    l.days->escapeMessageText = engine::Ref<engine::Text>(l.escapeHint);
    l.days->canvasesToHide.push_back(engine::Ref<engine::Canvas>(l.hud));
    l.days->dayTransitionSound = engine::AudioClip::make("bell", 2);
    return l.days;
}

}  // namespace flow_test
