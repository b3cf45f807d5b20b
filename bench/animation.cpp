// One phase-8 advance of a busy scene: 1,000 animation state machines (a looping clip with two bone tracks,
// a root track and an event, a float-driven transition tested every frame) and 1,000 audio sources with
// one-shots. Goal: under 500 microseconds per frame on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"

namespace {

// Receives the walk clip's event: the name registered in onCreate has to match the one given to
// addEvent in walker(), which is how the event finds this handler.
class Foot : public engine::Behaviour {
public:
    const char* className() const override { return "Foot"; }
    void onCreate() override { registerOperation("Step", [this] { ++steps; }); }
    int steps = 0;
};

// Builds the one controller that all 1,000 animators share. Track paths such as "Leg/Knee" follow
// the child objects created under each walker, so renaming either side parts them.
std::shared_ptr<engine::AnimatorController> walker() {
    using namespace engine;
    auto c = std::make_shared<AnimatorController>("Walker");
    AnimState walk{.name = "Walk", .clip = "walk", .length = 0.8f, .loop = true};
    walk.tracks.push_back({"Leg", {{0, Vec3(0, 0, 0), Quat::identity()}, {0.4f, Vec3(0, 0.1f, 0), Quat::euler(30, 0, 0)},
                                    {0.8f, Vec3(0, 0, 0), Quat::identity()}}});
    walk.tracks.push_back({"Leg/Knee", {{0, Vec3(0, -0.5f, 0), Quat::identity()}, {0.8f, Vec3(0, -0.5f, 0), Quat::euler(-20, 0, 0)}}});
    // The root moves 1.2 along z per 0.8 loop, a rate of 1.5.
    walk.root = RootTrack{{{0, Vec3(0, 0, 0), 0}, {0.8f, Vec3(0, 0, 1.2f), 0}}};
    c->addState({.name = "Idle", .length = 1, .loop = true}).addState(walk).addFloat("Speed", 1);
    c->addTransition({.from = "Idle", .to = "Walk", .conditions = {Condition::greater("Speed", 0.5f)}});
    // Speed starts at 1 and nothing here changes it, so Idle gives way to Walk, and this test then
    // runs without passing.
    c->addTransition({.from = "Walk", .to = "Idle", .conditions = {Condition::less("Speed", 0.1f)}});
    c->addEvent("walk", 0.4f, "Step");
    return c;
}

void BM_AnimationAndAudioFrame(benchmark::State& state) {
    engine::Context ctx;
    auto controller = walker();
    auto clip = engine::AudioClip::make("loop", 3);
    auto shot = engine::AudioClip::make("step", 0.3f);
    std::vector<engine::AudioSource*> sources;
    ctx.loadSceneNow([&](engine::Context& c) {
        for (int i = 0; i < 1000; ++i) {
            engine::Object* o = c.create("walker");
            engine::Object* leg = c.create("Leg", o);
            c.create("Knee", leg);
            o->add<engine::Animator>(controller);
            o->add<Foot>();
            auto* s = o->add<engine::AudioSource>();
            s->setClip(clip);
            s->setLoop(true);
            sources.push_back(s);
        }
    });
    int frame = 0;
    for (auto _ : state) {
        // Every tenth frame a seventh of the sources play a one-shot, within the timed region. The
        // start index shifts with the frame: frame 10 takes 3, 10, 17 and so on, frame 20 takes 6,
        // 13, 20, so seven bursts reach every source once.
        if (++frame % 10 == 0)
            for (size_t i = static_cast<size_t>(frame) % 7; i < sources.size(); i += 7) sources[i]->playOneShot(shot);
        ctx.step(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(ctx.frameCount());
}
BENCHMARK(BM_AnimationAndAudioFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
