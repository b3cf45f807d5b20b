#pragma once
// A small level for the cutscene players: the player with the gameplay camera and its listener, a killer, the
// on-screen controls, a background music source, and per timeline a director with its own sound, a cutscene
// camera and a timeline-only object carrying a sound of its own.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenes.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/flow/GameOverScreen.h"
#include "game/flow/SceneFlow.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"

namespace cutscene_test {

struct TimelineRig {
    engine::PlayableDirector* director = nullptr;
    engine::AudioSource* ownSound = nullptr;  // under the director's object
    engine::Camera* camera = nullptr;
    engine::Object* timelineObject = nullptr;
    engine::AudioSource* timelineObjectSound = nullptr;
};

struct LevelRig {
    engine::Object* player = nullptr;
    engine::Camera* gameplayCamera = nullptr;
    engine::AudioListener* gameplayListener = nullptr;
    engine::Object* killer = nullptr;
    engine::Canvas* hud = nullptr;
    engine::Object* joystick = nullptr;
    engine::AudioSource* music = nullptr;
    engine::Text* endText = nullptr;
    game::GameOverScreen* endScreen = nullptr;
    std::vector<TimelineRig> timelines;
};

inline engine::AudioSource* loopingSource(engine::Object* o, const char* clip, float volume) {
    auto* s = o->add<engine::AudioSource>();
    s->setClip(engine::AudioClip::make(clip, 60));
    s->setLoop(true);
    s->setVolume(volume);
    return s;
}

/// A director playing a timeline of this name and duration that holds the cutscene camera on for its whole length.
inline TimelineRig addTimeline(engine::Context& ctx, const std::string& name, double duration) {
    TimelineRig t;
    engine::Object* cam = ctx.create(name + "Camera");
    t.camera = cam->add<engine::Camera>();
    engine::Object* holder = ctx.create(name + "Director");
    auto asset = std::make_shared<engine::TimelineAsset>(name, duration);
    asset->addCameraTrack(t.camera->ref(), 0, duration);
    t.director = holder->add<engine::PlayableDirector>(asset);
    t.ownSound = loopingSource(ctx.create(name + "Voice", holder), "voice", 1);
    t.timelineObject = ctx.create(name + "Prop");
    t.timelineObjectSound = loopingSource(t.timelineObject, "prop", 1);
    return t;
}

/// The end screen, made where the caller wants it in the creation order.
inline void addEndScreen(engine::Context& ctx, LevelRig& r) { r.endScreen = ctx.create("GameOver")->add<game::GameOverScreen>(); }

/// The level without an end screen; the loading scene is registered so that a hand-off can be seen.
inline LevelRig buildLevel(engine::Context& ctx, const std::vector<std::pair<std::string, double>>& timelines) {
    ctx.system<engine::Scenes>().add(game::kLoadingScene, [](engine::Context& c) { c.create("LoadingMarker"); });
    LevelRig r;
    r.player = ctx.create("Player");
    r.player->setTag("Player");
    engine::Object* cam = ctx.create("PlayerCamera", r.player);
    cam->setTag("MainCamera");
    r.gameplayCamera = cam->add<engine::Camera>();
    r.gameplayListener = cam->add<engine::AudioListener>();
    r.killer = ctx.create("Killer");
    r.killer->setTag("Killer");
    r.hud = testing_support::makeCanvas(ctx, "HUD");
    r.joystick = &testing_support::makeButton(&r.hud->object(), "Joystick", 100, 100, 300, 300)->object();
    r.music = loopingSource(ctx.create("Music"), "music", 0.8f);
    engine::Canvas* endTextCanvas = testing_support::makeCanvas(ctx, "EndTextCanvas", 9999);
    r.endText = ctx.create("EndText", &endTextCanvas->object())->add<engine::Text>();
    for (const auto& [name, duration] : timelines) r.timelines.push_back(addTimeline(ctx, name, duration));
    return r;
}

}  // namespace cutscene_test
