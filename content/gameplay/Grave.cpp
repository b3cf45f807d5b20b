// The grave in the graveyard, dug once with the shovel: its mound of earth tagged "Grave" with the headstone,
// the dig timeline on the mound (the mound sinks into the opened grave while the dug earth heaps up beside
// it, and what every layout buries there comes to light at its end), the shovel's marker beside it and the
// grave's own message label; the player's machine, camera, look and controls are fitted once every area is
// built.
#include <memory>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/Interface.h"
#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/PlayerControls.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Renderer.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/ui/Text.h"
#include "game/player/CameraLookMobile.h"
#include "game/world/GraveTimelineTrigger.h"

namespace content {

using engine::Quat;
using engine::Vec3;
using namespace level;

namespace {

constexpr Vec3 kMoundSize{1.2f, 0.3f, 2.2f};
/// The dig: the mound goes down by more than its height, so that it ends under the ground.
constexpr double kDigTimelineSeconds = 4.0;
constexpr float kMoundSink = 0.6f;
/// The dug earth beside the grave, east of it, rising out of the ground as the mound sinks.
constexpr Vec3 kHeapSize{0.9f, 0.5f, 1.6f};
constexpr Vec3 kHeapAt{1.4f, 0, 0};
constexpr float kHeapBuried = -0.35f, kHeapRaised = 0.2f;
/// What the grave keeps comes to light over the dig's last half second.
constexpr double kRevealFrom = kDigTimelineSeconds - 0.5;
/// The player's dig: the camera stoops over the grave twice and comes back up to the eye.
constexpr float kDigAnimationSeconds = 3.0f;
/// The shovel stands west of the grave while the timeline plays, upright with its blade in the earth (it is
/// 1.1 m long along its x axis), leaning a little toward the grave.
constexpr Vec3 kShovelMarkerAt{-1.0f, 0.5f, -0.3f};
constexpr float kShovelLean = 75;

/// A drawn box without a collider: nothing of the level meets it.
engine::Object* drawn(engine::Context& ctx, const std::string& name, Vec3 centre, Vec3 size, const greybox::Look& look,
                      engine::Object* parent) {
    engine::Object* o = ctx.create(name, parent);
    o->transform().setPosition(centre);
    o->add<engine::Renderer>(engine::RendererKind::Mesh, engine::Material{look.material, look.colour})->setMesh(engine::MeshShape::Box, {}, size);
    return o;
}

}  // namespace

void addDigState(engine::AnimatorController& machine) {
    const Vec3 eye{0, controls::kEyeHeight, 0}, stooped{0, controls::kEyeHeight - 0.4f, 0.2f}, rising{0, controls::kEyeHeight - 0.15f, 0.05f};
    const Quat ahead = Quat::identity(), down = Quat::euler(45, 0, 0), half = Quat::euler(25, 0, 0);
    const float t = kDigAnimationSeconds;
    machine.addClip(game::GraveTimelineTrigger::kDigState, t);
    engine::AnimState s;
    s.name = game::GraveTimelineTrigger::kDigState;
    s.clip = game::GraveTimelineTrigger::kDigState;
    s.length = t;
    s.tracks.push_back({controls::kCameraName,
                        {{0, eye, ahead},
                         {0.18f * t, stooped, down},
                         {0.36f * t, rising, half},
                         {0.54f * t, stooped, down},
                         {0.72f * t, rising, half},
                         {0.9f * t, eye, ahead},
                         {t, eye, ahead}}});
    machine.addState(s);
}

void buildGrave(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* root = ctx.create("GraveDig");
    engine::Object* mound = greybox::box(ctx, "Grave", kGrave + Vec3{0, kMoundSize.y / 2, 0}, kMoundSize, greybox::floorLook(kDirt),
                                         kInteractLayer, game::GraveTimelineTrigger::kTag, root);
    greybox::solid(ctx, "GraveHeadstone", kGrave + Vec3{0, 0.6f, 1.35f}, {0.8f, 1.2f, 0.2f}, greybox::kRock, root);
    // The opened grave, a dark patch on the ground under the mound, seen once the mound has gone down.
    drawn(ctx, "OpenGrave", kGrave + Vec3{0, 0.01f, 0}, {kMoundSize.x - 0.1f, 0.02f, kMoundSize.z - 0.1f}, {"OpenGrave", {0.12f, 0.09f, 0.07f}}, root);
    engine::Object* heap = drawn(ctx, "DugEarth", kGrave + kHeapAt + Vec3{0, kHeapBuried, 0}, kHeapSize, greybox::floorLook(kDirt), root);

    auto dig = std::make_shared<engine::TimelineAsset>(kGraveDigTimeline, kDigTimelineSeconds);
    const Vec3 moundAt = mound->transform().localPosition();
    const auto seconds = static_cast<float>(kDigTimelineSeconds);
    dig->addTransformTrack(mound->ref(), {{0, moundAt, Quat::identity()}, {seconds, moundAt - Vec3{0, kMoundSink, 0}, Quat::identity()}});
    const Vec3 heapAt = heap->transform().localPosition();
    dig->addTransformTrack(heap->ref(), {{0, heapAt, Quat::identity()}, {seconds, heapAt + Vec3{0, kHeapRaised - kHeapBuried, 0}, Quat::identity()}});
    auto* director = mound->add<engine::PlayableDirector>(dig);

    auto* grave = mound->add<game::GraveTimelineTrigger>();
    grave->digTimeline = director->refAs<engine::PlayableDirector>();
    engine::Object* marker = greybox::point(ctx, "ShovelMarker", kGrave + kShovelMarkerAt, 0, root);
    marker->transform().setRotation(Quat::euler(0, 0, kShovelLean));
    grave->shovelTimelinePosition = marker->ref();
    auto* source = mound->add<engine::AudioSource>();
    source->setPlayOnCreate(false);
    grave->audioSource = source->refAs<engine::AudioSource>();
    grave->digSound = engine::AudioClip::make("GraveDig", kDigAnimationSeconds);
    // The grave's own label, above the hub's name label.
    if (engine::Object* hud = ctx.find(controls::kHudCanvas))
        grave->feedbackMessageText = engine::Ref<engine::Text>(ui::label(hud, kGraveMessageLabel, {0.5f, 0.5f}, {0, -200}, {900, 60}));

    level.wire([&ctx, dig, grave = grave->refAs<game::GraveTimelineTrigger>(), player = level.player ? level.player->ref() : engine::Ref<engine::Object>()] {
        if (!grave) return;
        // What every layout buries in the grave: hidden until the dig's end shows it.
        for (const auto& [name, place] : kFixedItemPlaces) {
            engine::Object* item = place.inside == game::GraveTimelineTrigger::kTag ? ctx.find(name) : nullptr;
            if (!item) continue;
            item->setActive(false);
            dig->addActivationTrack(item->ref(), kRevealFrom, kDigTimelineSeconds);
        }
        if (!player) return;
        engine::Object* camera = player->findChild(controls::kCameraName);
        grave->playerTransform = player;
        grave->cameraTransform = camera ? camera->ref() : engine::Ref<engine::Object>();
        grave->playerAnimator = engine::Ref<engine::Animator>(player->get<engine::Animator>());
        grave->cameraLookScript = engine::Ref<game::CameraLookMobile>(player->get<game::CameraLookMobile>());
        if (engine::Object* controlsCanvas = ctx.find(controls::kMainControlsCanvas)) grave->uiCanvas = controlsCanvas->ref();
    });
}

}  // namespace content
