// The run of one game in the level: the difficulty handed to the killers, the intro, the days with their
// title screen and the player's spawn animation, the three endings with their cameras and timelines, and the
// end screen. The player and his controls are built before it; the killer is wired in once every area is built.
#include <memory>
#include <string>
#include <vector>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/PlayerControls.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/flow/CutsceneBikeEscape.h"
#include "game/flow/CutsceneDeathEnding.h"
#include "game/flow/CutsceneManager.h"
#include "game/flow/DaySystem.h"
#include "game/flow/EscapeCutsceneManager.h"
#include "game/flow/GameOverScreen.h"
#include "game/flow/GameplayStarter.h"
#include "game/player/FootstepScript.h"
#include "game/player/InteractionRaycast.h"
#include "game/player/PlayerMovement.h"

namespace content {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

/// The cutscenes' figures: the player's in his clothes' colour, the killer's dark.
constexpr greybox::Look kFigureLook{"Figure", {0.30f, 0.34f, 0.50f}};
constexpr greybox::Look kKillerFigureLook{"KillerFigure", {0.12f, 0.10f, 0.10f}};

// Makes a root canvas; a higher order lies on top. From the top down, this level uses 10001 for
// the end screen, 9999 for the ending texts and the skip button, 9000 for the day title and 50 for
// the escape hint.
engine::Canvas* canvas(engine::Context& ctx, const std::string& name, int sortingOrder) {
    engine::Object* o = ctx.create(name);
    o->setLayer(engine::kLayerUI);
    auto* c = o->add<engine::Canvas>();
    c->setSortingOrder(sortingOrder);
    return c;
}

// An image over the whole parent. It takes no touch unless asked to, so a full-screen picture does
// not swallow taps meant for the controls beneath it.
engine::Image* fullImage(engine::Object* parent, const std::string& name, engine::Colour colour, bool touchTarget = false) {
    engine::Object* o = parent->context().create(name, parent);
    o->setLayer(engine::kLayerUI);
    o->add<engine::UIRect>()->stretchToParent();
    auto* image = o->add<engine::Image>();
    image->setColour(colour);
    image->setTouchTarget(touchTarget);
    return image;
}

/// A label centred at anchor + offset (reference units) that never takes a touch.
engine::Text* label(engine::Object* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset, Vec2 size) {
    engine::Object* o = parent->context().create(name, parent);
    o->setLayer(engine::kLayerUI);
    auto* rect = o->add<engine::UIRect>();
    rect->setAnchors(anchor, anchor);
    rect->setAnchoredPosition(offset);
    rect->setSizeDelta(size);
    auto* t = o->add<engine::Text>();
    t->setText(text);
    t->setTouchTarget(false);
    return t;
}

// Gives null both when no object has the name and when the object carries no canvas.
engine::Canvas* findCanvas(engine::Context& ctx, const char* name) {
    engine::Object* o = ctx.find(name);
    return o ? o->get<engine::Canvas>() : nullptr;
}

/// A timeline-only camera with its listener-less object, and the director whose timeline holds that camera on
/// for its whole length while moving it through the keyed poses; the director's own sound plays under it.
struct Shot {
    std::shared_ptr<engine::TimelineAsset> asset;
    // The three belong together: the director's timeline drives this camera, and the sound sits on
    // the director's object. The scene's objects hold them; a Shot only passes the pointers on for
    // wiring.
    engine::Camera* camera = nullptr;
    engine::PlayableDirector* director = nullptr;
    engine::AudioSource* sound = nullptr;
};

Shot buildShot(engine::Context& ctx, const std::string& timeline, double duration, std::vector<engine::PoseKey> keys,
               const std::string& soundName) {
    Shot s;
    engine::Object* cameraObject = ctx.create(timeline + "Camera");
    cameraObject->transform().setPositionAndRotation(keys.front().position, keys.front().rotation);
    s.camera = cameraObject->add<engine::Camera>();
    s.camera->setEnabled(false);
    s.asset = std::make_shared<engine::TimelineAsset>(timeline, duration);
    s.asset->addCameraTrack(s.camera->ref(), 0, duration);
    s.asset->addTransformTrack(cameraObject->ref(), std::move(keys));
    engine::Object* directorObject = ctx.create(timeline + "Director");
    s.director = directorObject->add<engine::PlayableDirector>(s.asset);
    s.sound = directorObject->add<engine::AudioSource>();
    s.sound->setClip(engine::AudioClip::make(soundName, static_cast<float>(duration)));
    s.sound->setPlayOnCreate(false);
    return s;
}

/// A camera pose at from, looking at at.
engine::PoseKey look(float time, Vec3 from, Vec3 at) { return {time, from, Quat::lookRotation(at - from)}; }

/// A figure seen only in a cutscene, standing on its origin: drawn boxes without a collider, so that nothing
/// of the level meets it, and inactive until its timeline shows it.
engine::Object* figure(engine::Context& ctx, const std::string& name, const greybox::Look& look, float height,
                       engine::Object* parent = nullptr) {
    engine::Object* root = ctx.create(name, parent);
    auto part = [&](const std::string& part, Vec3 centre, Vec3 size) {
        engine::Object* o = ctx.create(name + part, root);
        o->transform().setLocalPosition(centre);
        o->add<engine::Renderer>(engine::RendererKind::Mesh, engine::Material{look.material, look.colour})->setMesh(engine::MeshShape::Box, {}, size);
    };
    const float head = 0.16f * height;
    part("Body", {0, (height - head) / 2, 0}, {0.22f * height, height - head, 0.14f * height});
    part("Head", {0, height - head / 2, 0}, {head, head, head});
    root->setActive(false);
    return root;
}

/// Walks a cutscene figure over the keyed places, facing the way it goes, from its first key to its last, and
/// shows it inside [shownFrom, shownUntil).
void walk(Shot& shot, engine::Object* who, std::vector<std::pair<float, Vec3>> places, double shownFrom, double shownUntil) {
    std::vector<engine::PoseKey> keys;
    for (size_t i = 0; i < places.size(); ++i) {
        const Vec3 along = i + 1 < places.size() ? places[i + 1].second - places[i].second : places[i].second - places[i - 1].second;
        keys.push_back({places[i].first, places[i].second, Quat::lookRotation({along.x, 0, along.z})});
    }
    who->transform().setPositionAndRotation(keys.front().position, keys.front().rotation);
    shot.asset->addTransformTrack(who->ref(), std::move(keys));
    shot.asset->addActivationTrack(who->ref(), shownFrom, shownUntil);
}

/// The player's machine: a resting state, "Player_Spawn", the camera rising from the floor to the eye, the
/// ladders' climbs, which carry the whole player, and the dig at the grave.
std::shared_ptr<const engine::AnimatorController> playerMachine() {
    auto c = std::make_shared<engine::AnimatorController>("Player");
    c->addClip("Idle", 1).addClip("Player_Spawn", 2.5f);
    engine::AnimState idle;
    idle.name = "Idle";
    idle.clip = "Idle";
    idle.loop = true;
    engine::AnimState spawn;
    spawn.name = "Player_Spawn";
    spawn.clip = "Player_Spawn";
    spawn.tracks.push_back({controls::kCameraName,
                            {{0, {0, 0.35f, 0}, Quat::euler(-60, 20, 0)},
                             {1.2f, {0, 0.9f, 0}, Quat::euler(-15, 5, 0)},
                             {2.5f, {0, controls::kEyeHeight, 0}, Quat::identity()}}});
    c->addState(idle).addState(spawn);
    addClimbStates(*c);
    addDigState(*c);
    c->setDefaultState("Idle");
    return c;
}

}  // namespace

void buildFlow(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* player = level.player;
    engine::Canvas* hud = findCanvas(ctx, controls::kHudCanvas);
    engine::Canvas* mainControls = findCanvas(ctx, controls::kMainControlsCanvas);
    const std::vector<engine::Ref<engine::Canvas>> controlCanvases{engine::Ref<engine::Canvas>(hud), engine::Ref<engine::Canvas>(mainControls)};

    // The end screen, before the endings so that none of them turns its sound down.
    engine::Canvas* endCanvas = canvas(ctx, "EndScreen", 10001);
    engine::Object* endRoot = &endCanvas->object();
    auto* endScreen = ctx.create("GameOverScreen")->add<game::GameOverScreen>();
    endScreen->endScreenCanvas = engine::Ref<engine::Canvas>(endCanvas);
    endScreen->blackImage = engine::Ref<engine::Image>(fullImage(endRoot, "EndBlack", engine::Colour::black()));
    // The end picture stands as a dark, dried-blood panel: the end text is written over it in white.
    engine::Image* picture = fullImage(endRoot, "EndPicture", {0.2f, 0.06f, 0.05f});
    picture->setSpriteName("EndPicture");
    endScreen->mainImage = engine::Ref<engine::Image>(picture);
    endScreen->theEndWinText = engine::Ref<engine::Text>(label(endRoot, "TheEndWin", "You escaped", {0.5f, 0.5f}, {0, 0}, {1200, 200}));
    endScreen->theEndDeadText = engine::Ref<engine::Text>(label(endRoot, "TheEndDead", "You did not survive", {0.5f, 0.5f}, {0, 0}, {1200, 200}));
    endScreen->textAppearSound = engine::AudioClip::make("EndSting", 2.5f);
    endScreen->playerObject = player->ref();
    endScreen->canvasesToHide = controlCanvases;

    // The endings' texts, over their fade screens.
    engine::Canvas* endingTexts = canvas(ctx, "EndingTexts", 9999);
    auto endingText = [&](const char* name, const char* text) {
        return engine::Ref<engine::Text>(label(&endingTexts->object(), name, text, {0.5f, 0.3f}, {0, 0}, {1400, 120}));
    };

    // The door escape, seen from the grounds as the door opens.
    const Vec3 door = level::kEscapeDoor;
    // The player's figure walks from the yard out through the open door while the camera closes in behind.
    Shot doorShot = buildShot(ctx, "Cutscene_Door_Escape", 6,
                              {look(0, door + Vec3{-7, 1.8f, -3}, door + Vec3{-3, 1.2f, 0}), look(6, door + Vec3{-2.5f, 1.7f, -1.5f}, door + Vec3{3, 1, 0})},
                              "DoorEscapeCue");
    walk(doorShot, figure(ctx, "DoorEscapeFigure", kFigureLook, 1.8f), {{0, door + Vec3{-4, 0, 0}}, {1, door + Vec3{-3.5f, 0, 0}}, {6, door + Vec3{4, 0, 0}}}, 0,
         doorShot.asset->duration());
    auto* doorEnding = ctx.create("EscapeCutsceneManager")->add<game::EscapeCutsceneManager>();
    doorEnding->escapeCutsceneDirector = doorShot.director->refAs<engine::PlayableDirector>();
    doorEnding->escapeCutsceneCamera1 = doorShot.camera->refAs<engine::Camera>();
    doorEnding->cutsceneAudioSource = doorShot.sound->refAs<engine::AudioSource>();
    doorEnding->canvasesToHide = controlCanvases;
    doorEnding->endText = endingText("DoorEscapeText", "You slipped out through the old door.");

    // The bike escape, riding off down the track.
    const Vec3 bike = level::kBike;
    // The bike, ridden by the player's figure, pulls out of the shed and off along the drive.
    const Vec3 rideEnd = bike + Quat::euler(0, level::kBikeYaw, 0) * Vec3{0, 0, 18};
    Shot bikeShot = buildShot(ctx, "Cutscene_Bike_EscapeTimeline", 6,
                              {look(0, bike + Vec3{4, 1.5f, 3}, bike + Vec3{0, 0.8f, 0}), look(2, bike + Vec3{5, 1.6f, 3.5f}, bike + Vec3{2, 0.8f, 0}),
                               look(6, bike + Vec3{8, 3, 5}, rideEnd + Vec3{0, 0.8f, 0})},
                              "BikeEscapeCue");
    if (engine::Object* motorbike = ctx.find("Motorbike")) {
        const Quat facing = motorbike->transform().localRotation();
        const Vec3 rest = motorbike->transform().localPosition();
        const Vec3 ahead = facing * Vec3{0, 0, 1};
        bikeShot.asset->addTransformTrack(motorbike->ref(), {{0, rest, facing}, {1.5f, rest, facing}, {2.5f, rest + ahead * 1.5f, facing},
                                                              {6, rest + ahead * 18, facing}});
        engine::Object* rider = figure(ctx, "BikeRiderFigure", kFigureLook, 1.5f, motorbike);
        rider->transform().setLocalPosition({0, -0.1f, -0.2f});
        bikeShot.asset->addActivationTrack(rider->ref(), 0, bikeShot.asset->duration());
    }
    auto* bikeEnding = ctx.create("CutsceneBikeEscape")->add<game::CutsceneBikeEscape>();
    bikeEnding->bikeCutsceneDirector = bikeShot.director->refAs<engine::PlayableDirector>();
    bikeEnding->bikeCutsceneCamera = bikeShot.camera->refAs<engine::Camera>();
    bikeEnding->cutsceneAudioSource = bikeShot.sound->refAs<engine::AudioSource>();
    bikeEnding->canvasesToHide = controlCanvases;
    bikeEnding->endText = endingText("BikeEscapeText", "The engine caught. You rode away.");
    bikeEnding->playerObject = player->ref();

    // The last-day death: two endings, one drawn at random.
    const Vec3 start = level::kPlayerStart;
    // Set 1: from above the hall, the killer's figure comes down the hall to where the player lies. Set 2: at
    // eye height in the hall, it walks past and out through the front door.
    Shot death1 = buildShot(ctx, "Cutscene_Death_EndingTimeline1", 6,
                            {look(0, start + Vec3{0, 3.5f, -1.2f}, start + Vec3{0, 0, 2.5f}), look(6, start + Vec3{0, 2.2f, -0.8f}, start + Vec3{0, 0.4f, 0.6f})},
                            "DeathEndingCue1");
    engine::Object* deathFigure1 = figure(ctx, "DeathEndingFigure1", kKillerFigureLook, 2.1f);
    walk(death1, deathFigure1, {{0, start + Vec3{0, 0, 5}}, {5, start + Vec3{0, 0, 0.9f}}, {6, start + Vec3{0, 0, 0.8f}}}, 0, death1.asset->duration());
    Shot death2 = buildShot(ctx, "Cutscene_Death_EndingTimeline2", 6,
                            {look(0, start + Vec3{0.9f, 1.6f, 4}, start + Vec3{0, 1.2f, 1}), look(6, start + Vec3{0.9f, 1.5f, 2}, start + Vec3{0, 1, -1.4f})},
                            "DeathEndingCue2");
    engine::Object* deathFigure2 = figure(ctx, "DeathEndingFigure2", kKillerFigureLook, 2.1f);
    walk(death2, deathFigure2, {{0, start + Vec3{-0.6f, 0, 2.5f}}, {6, start + Vec3{0, 0, -2.2f}}}, 0, death2.asset->duration());
    auto* deathEnding = ctx.create("CutsceneDeathEnding")->add<game::CutsceneDeathEnding>();
    deathEnding->deathEndingDirector1 = death1.director->refAs<engine::PlayableDirector>();
    deathEnding->deathCutsceneCamera1 = death1.camera->refAs<engine::Camera>();
    deathEnding->cutsceneAudioSource1 = death1.sound->refAs<engine::AudioSource>();
    deathEnding->deathEndingDirector2 = death2.director->refAs<engine::PlayableDirector>();
    deathEnding->deathCutsceneCamera2 = death2.camera->refAs<engine::Camera>();
    deathEnding->cutsceneAudioSource2 = death2.sound->refAs<engine::AudioSource>();
    deathEnding->canvasesToHide = controlCanvases;
    deathEnding->endText = endingText("DeathEndingText", "The fifth night was the last.");
    deathEnding->timelineObjects1.push_back(deathFigure1->ref());
    deathEnding->timelineObjects2.push_back(deathFigure2->ref());
    deathEnding->playerObject = player->ref();

    ctx.create("GameplayStarter")->add<game::GameplayStarter>();

    // The intro: created before the day system, which reads it when created. It flies over the grounds to the
    // front of the house.
    Shot introShot = buildShot(ctx, "Cutscene_Intro", 14,
                               {{0, {0, 9, -22}, Quat::euler(20, 0, 0)},
                                {7, {-12, 7, -16}, Quat::euler(15, 35, 0)},
                                {14, start + Vec3{0, 2.2f, -3}, Quat::euler(10, 0, 0)}},
                               "IntroMusic");
    // The killer's figure crosses the front yard below; it is gone before the last frame, which a skip shows.
    walk(introShot, figure(ctx, "IntroKillerFigure", kKillerFigureLook, 2.1f), {{0, {9, 0, -11}}, {14, {-9, 0, -9}}}, 0,
         introShot.asset->duration() - 0.1);
    introShot.sound->setPlayOnCreate(true);
    engine::Canvas* skipCanvas = canvas(ctx, "SkipCanvas", 9999);
    engine::Object* skipObject = ctx.create("SkipButton", &skipCanvas->object());
    skipObject->setLayer(engine::kLayerUI);
    auto* skipRect = skipObject->add<engine::UIRect>();
    skipRect->setAnchors({1, 0}, {1, 0});
    skipRect->setAnchoredPosition({-200, 120});
    skipRect->setSizeDelta({260, 110});
    skipObject->add<engine::Image>()->setColour({1, 1, 1, 0.7f});
    auto* skip = skipObject->add<engine::Button>();
    label(skipObject, "SkipLabel", "Skip", {0.5f, 0.5f}, {0, 0}, {240, 90});

    auto* intro = ctx.create("CutsceneManager")->add<game::CutsceneManager>();
    intro->cutsceneDirector = introShot.director->refAs<engine::PlayableDirector>();
    intro->cutsceneAudioSource = introShot.sound->refAs<engine::AudioSource>();
    intro->skipButtonCanvas = engine::Ref<engine::Canvas>(skipCanvas);
    intro->skipButton = engine::Ref<engine::Button>(skip);
    intro->canvasesToHide = controlCanvases;
    for (engine::Behaviour* script : std::initializer_list<engine::Behaviour*>{
             player->get<game::PlayerMovement>(), player->get<game::InteractionRaycast>(), player->get<game::FootstepScript>()})
        if (script) intro->extraScriptsToDisable.push_back(script->refAs<engine::Behaviour>());

    // The days: the title screen over the level, the escape hint of day 1, the spawn animation.
    auto* machine = player->add<engine::Animator>(playerMachine());
    engine::Canvas* titleCanvas = canvas(ctx, "DayTitle", 9000);
    engine::Object* titleRoot = &titleCanvas->object();
    auto* days = ctx.create("DaySystem")->add<game::DaySystem>();
    days->blackScreen = engine::Ref<engine::Image>(fullImage(titleRoot, "DayBlack", engine::Colour::black()));
    engine::Image* backdrop = fullImage(titleRoot, "DayBackdrop", {0.35f, 0.05f, 0.05f, 1});
    backdrop->setSpriteName("DayBackdrop");
    days->background = engine::Ref<engine::Image>(backdrop);
    for (int day = 1; day <= days->maxDays; ++day)
        days->dayTexts.push_back(engine::Ref<engine::Text>(
            label(titleRoot, "DayText" + std::to_string(day), "Day " + std::to_string(day), {0.5f, 0.5f}, {0, 0}, {1000, 220})));
    engine::Canvas* hintCanvas = canvas(ctx, "EscapeHint", 50);
    days->escapeMessageText = engine::Ref<engine::Text>(label(&hintCanvas->object(), "EscapeHintText",
                                                              "Escape within five days: repair the motorbike or open the old door.",
                                                              {0.5f, 0.8f}, {0, 0}, {1600, 100}));
    days->canvasesToHide = controlCanvases;
    days->canvasesToHideDuringAnimation.push_back(engine::Ref<engine::Canvas>(mainControls));
    days->playerAnimator = engine::Ref<engine::Animator>(machine);
    days->player = player->ref();
    days->dayTransitionSound = engine::AudioClip::make("DayBell", 3);

    // The death camera keeps its black up until the respawn, and the last day's death has none: the ending hides
    // that canvas with the controls, behind its own black, so that its cutscene is seen.
    level.wire([&ctx, deathEnding] {
        if (engine::Canvas* deathFade = findCanvas(ctx, level::threats::kDeathCanvas))
            deathEnding->canvasesToHide.push_back(engine::Ref<engine::Canvas>(deathFade));
    });

    // What the end screen and the endings switch off with the player.
    level.wire([&ctx, endScreen, bikeEnding, deathEnding] {
        engine::Object* killer = ctx.findWithTag(kKillerTag);
        if (!killer) return;
        endScreen->killerObject = killer->ref();
        bikeEnding->killerObject = killer->ref();
        deathEnding->killerObject = killer->ref();
    });
}

}  // namespace content
