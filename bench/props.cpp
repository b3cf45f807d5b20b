// The frame of a room full of ambient props and loose items: fans with their hum, rocking chairs, clocks,
// dripping taps (their drops in 2D physics), rustling boxes and radios, and items with their pulsing markers,
// with the interaction hub on and the player turning.
// Goal: the ambient props' share of a frame (100 props minus none, the items and markers in both) at most
// 20 microseconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/HubRoom.h"
#include "bench/TurningFrames.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/HighlightController.h"
#include "game/world/BoxRustle.h"
#include "game/world/CeilingFanController.h"
#include "game/world/ChairRocking.h"
#include "game/world/ClockSecondHand.h"
#include "game/world/Radio.h"
#include "game/world/WaterDrip.h"

namespace {

using bench_support::kInteract;
constexpr int kItems = 100;

engine::Vec3 ringPlace(int i, int count, float from, float to) {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    const float radius = from + (to - from) * static_cast<float>((i * 7) % 10) / 10.0f;
    return {radius * std::sin(angle), 1, radius * std::cos(angle)};
}

engine::AudioSource* source(engine::Object* o, const char* clip, bool loop) {
    auto* s = o->add<engine::AudioSource>();
    s->setPlayOnCreate(loop);
    s->setLoop(loop);
    s->setClip(engine::AudioClip::make(clip, 3));
    return s;
}

/// One ambient prop of the kind i picks (six kinds in turn).
void prop(engine::Context& ctx, int i, engine::Vec3 at, engine::Object* camera,
          const std::shared_ptr<const engine::AnimatorController>& blades) {
    engine::Object* o = ctx.create("Prop");
    o->transform().setPosition(at);
    switch (i % 6) {
        case 0: {
            auto* fan = o->add<game::CeilingFanController>();
            fan->fanAnimator = engine::Ref<engine::Animator>(o->add<engine::Animator>(blades));
            fan->fanAudio = engine::Ref<engine::AudioSource>(source(o, "Hum", true));
            break;
        }
        case 1: {
            engine::Object* model = ctx.create("Model", o);
            auto* chair = o->add<game::ChairRocking>();
            chair->chairModel = model->ref();
            chair->audioSource = engine::Ref<engine::AudioSource>(source(o, "Creak", false));
            break;
        }
        case 2: {
            auto* clock = o->add<game::ClockSecondHand>();
            clock->audioSource = engine::Ref<engine::AudioSource>(source(o, "Tick", false));
            clock->tickClip = engine::AudioClip::make("Tick", 0.1f);
            clock->tackClip = engine::AudioClip::make("Tack", 0.1f);
            break;
        }
        case 3: {
            auto* drip = o->add<game::WaterDrip>();
            drip->spawnPoint = o->ref();
            drip->waterDropSprite = "Drop";
            drip->mainCamera = engine::Ref<engine::Camera>(camera->get<engine::Camera>());
            // Staggered, so that the drops do not all fall in one frame.
            drip->interval = 1.5f + 0.1f * static_cast<float>(i % 10);
            break;
        }
        case 4: {
            o->setTag("Pushable");
            o->add<engine::BoxCollider>(engine::Vec3::zero(), engine::Vec3{0.4f, 0.4f, 0.4f});
            o->add<game::BoxRustle>();
            o->get<engine::RigidBody>()->setUseGravity(false);
            break;
        }
        default: {
            o->setTag("Radio");
            o->setLayer(kInteract);
            o->add<engine::BoxCollider>(engine::Vec3::zero(), engine::Vec3{0.3f, 0.2f, 0.2f});
            auto* radio = o->add<game::Radio>();
            radio->audioSource = engine::Ref<engine::AudioSource>(source(o, "Song", false));
            radio->tracks = {engine::AudioClip::make("Song", 60)};
            break;
        }
    }
}

/// A loose item with its marker, let go once so that its marker pulses.
void item(engine::Context& ctx, engine::Vec3 at) {
    engine::Object* o = ctx.create("Item");
    o->transform().setPosition(at);
    o->setTag("Pickable");
    o->setLayer(kInteract);
    o->add<engine::BoxCollider>(engine::Vec3::zero(), engine::Vec3{0.3f, 0.3f, 0.3f});
    auto* body = o->add<engine::RigidBody>();
    body->setUseGravity(false);
    body->setKinematic(true);
    engine::Object* mark = ctx.create("Highlight", o);
    auto* sprite = mark->add<engine::SpriteRenderer>("Marker");
    auto* marker = mark->add<game::HighlightController>();
    marker->spriteRenderer = engine::Ref<engine::SpriteRenderer>(sprite);
    marker->delayBeforeStart = 0.5f;
}

void buildRoom(engine::Context& ctx, int props, engine::Object*& camera) {
    engine::Object* player = bench_support::makePlayer(ctx, camera);
    auto blades = std::make_shared<engine::AnimatorController>("Blades");
    engine::AnimState spin;
    spin.name = "Spin";
    spin.length = 1;
    spin.loop = true;
    spin.tracks.push_back({"", {{0, {}, engine::Quat::identity()}, {1, {}, engine::Quat::euler(0, 180, 0)}}, false, true});
    blades->addState(spin);
    for (int i = 0; i < props; ++i) prop(ctx, i, ringPlace(i, props, 2, 8) + engine::Vec3{0, 1.5f, 0}, camera, blades);
    for (int i = 0; i < kItems; ++i) item(ctx, ringPlace(i, kItems, 1.5f, 6));

    bench_support::addHub(ctx, player);
}

void BM_PropsFrame(benchmark::State& state) {
    const int props = static_cast<int>(state.range(0));
    engine::Context ctx;
    engine::Object* camera = nullptr;
    ctx.loadSceneNow([&](engine::Context& c) { buildRoom(c, props, camera); });
    ctx.step(1.0 / 60.0);
    // Every item let go: the markers wait their delay, then pulse; the drips, clocks and fans are under way.
    for (game::HighlightController* marker : ctx.findAll<game::HighlightController>())
        if (auto* body = marker->object().parent()->get<engine::RigidBody>()) body->setKinematic(false);
    for (int i = 0; i < 600; ++i) ctx.step(1.0 / 60.0);
    bench_support::runTurningFrames(state, ctx, camera);
    state.SetLabel(props ? "100 ambient props, 100 marked items, hub" : "100 marked items, hub");
}
BENCHMARK(BM_PropsFrame)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
