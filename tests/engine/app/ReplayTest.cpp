// Recording a run and playing it back: the input injected between frames, the frame deltas and the stored
// settings reproduce the run's state on every frame, through the recording's text; a recording that lost an
// input is caught at the frame it changes; input the run's own components inject is not recorded twice;
// damaged or foreign files are refused with a reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/app/Replay.h"
#include "engine/core/Context.h"
#include "engine/input/Input.h"
#include "engine/settings/Settings.h"

using namespace engine;

namespace {

/// Moves its object after the first touch, turns it by the keys and the move action, draws from the
/// generator every frame and reads a stored setting: all of it lands in the state hash.
class Follower : public Behaviour {
public:
    const char* className() const override { return "Follower"; }

protected:
    void onUpdate() override {
        auto& input = context().system<Input>();
        const float gain = context().system<Settings>().getFloat("Gain", 1);
        if (!input.allTouches().empty()) {
            const Vec2 p = input.allTouches().front().position;
            transform().setLocalPosition({p.x * gain, p.y * 0.01f, context().random().range(0.0f, 1.0f)});
        }
        if (input.keyHeld(Key::W)) transform().rotate({0, 10, 0});
        const Vec2 move = input.moveValue();
        transform().translate({move.x, 0, move.y});
    }
};

/// Presses a named button from inside the frame, as a scripted walk does.
class SelfPresser : public Behaviour {
public:
    const char* className() const override { return "SelfPresser"; }

protected:
    void onUpdate() override {
        if (context().frameCount() % 10 == 0) context().system<Input>().beginTouch(90 + static_cast<int>(context().frameCount()), {5, 5});
    }
};

void buildScene(Context& ctx) {
    ctx.create("Follower")->add<Follower>();
    ctx.create("Presser")->add<SelfPresser>();
}

std::unique_ptr<Context> makeContext(const ContextOptions& o) {
    auto ctx = std::make_unique<Context>(o);
    ctx->system<Input>().setKeyboardPresent(true);
    return ctx;
}

/// A run of 120 frames with touches, keys, a move vector and an odd frame delta, recorded.
Replay recordRun() {
    ContextOptions o;
    o.seed = 99;
    o.engineSettings["ads"] = "simulated";
    auto ctx = makeContext(o);
    ctx->system<Settings>().setFloat("Gain", 0.5f);
    ctx->system<Settings>().setString("Name", "a \"quoted\" name");
    Replay replay;
    {
        ReplayRecorder recorder(*ctx, "Test", false);
        ctx->loadSceneNow(buildScene);
        auto& input = ctx->system<Input>();
        for (int frame = 0; frame < 120; ++frame) {
            if (frame == 5) input.beginTouch(1, {100.25f, 200.5f});
            if (frame > 5 && frame < 40) input.moveTouch(1, {100.25f + frame * 3.3f, 200.5f - frame});
            if (frame == 40) input.endTouch(1);
            if (frame == 50) input.keyDown(Key::W);
            if (frame == 60) input.keyUp(Key::W);
            if (frame == 70) input.setMoveVector({0.3f, -0.7f});
            if (frame == 80) input.setMoveVector({0, 0});
            ctx->step(frame == 0 ? 0 : (frame == 30 ? 0.0417 : 1.0 / 60));
        }
        replay = recorder.replay();
    }
    return replay;
}

/// Plays the recording into a fresh context made from it; the first frame that differed, if any.
std::optional<size_t> play(const Replay& replay) {
    auto ctx = makeContext(ReplayPlayer::makeOptions(replay));
    ReplayPlayer::applySettings(*ctx, replay);
    ReplayPlayer player(*ctx, replay);
    ctx->loadSceneNow(buildScene);
    while (!player.done()) ctx->step(0);
    return player.firstMismatch();
}

TEST(Replay, APlaybackThroughTheTextReachesTheRecordedStateOnEveryFrame) {
    const Replay recorded = recordRun();
    ASSERT_EQ(recorded.frames.size(), 120u);
    EXPECT_EQ(recorded.seed, 99u);
    size_t events = 0;
    for (const ReplayFrame& f : recorded.frames) events += f.events.size();
    EXPECT_EQ(events, 1u + 34u + 1u + 2u + 2u) << "the test's input only; the presser's own touches are the run's";

    std::string error;
    const std::optional<Replay> read = Replay::fromText(recorded.toText(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->frames[30].realDelta, 0.0417);
    EXPECT_EQ(read->engineSettings.at("ads"), "simulated");
    EXPECT_EQ(play(*read), std::nullopt) << "every frame matches";
}

TEST(Replay, ARecordingThatLostAnInputDiffersFromTheFrameItChanges) {
    Replay replay = recordRun();
    // The key press of frame 51 is gone.
    ASSERT_EQ(replay.frames[50].events.size(), 1u);
    replay.frames[50].events.clear();
    EXPECT_EQ(play(replay), std::optional<size_t>(51));

    Replay withoutSettings = recordRun();
    withoutSettings.settings.clear();
    EXPECT_EQ(play(withoutSettings), std::optional<size_t>(6)) << "the stored gain counts from the first touch on";
}

TEST(Replay, DamagedOrForeignFilesAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"not JSON", "{ frames", "not a JSON object"},
        {"another format", R"({"format": "other", "version": 1})", "not a recording of this game"},
        {"a later version", R"({"format": "hollowmaw-replay", "version": 2})", "not a recording of this game"},
        {"a frame without its hash",
         R"({"format": "hollowmaw-replay", "version": 1, "seed": 1, "scene": "S", "settings": [], "frames": [{"dt": 0}]})",
         "damaged recording"},
        {"an unknown input", R"({"format": "hollowmaw-replay", "version": 1, "seed": 1, "scene": "S", "settings": [],
            "frames": [{"dt": 0, "hash": "00", "input": [{"kind": "Telepathy"}]}]})",
         "damaged recording: unknown input kind Telepathy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Replay::fromText(c.text, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Replay::load("/nonexistent/dir/run.json", error));
    EXPECT_EQ(error, "cannot read /nonexistent/dir/run.json");
}

}  // namespace
