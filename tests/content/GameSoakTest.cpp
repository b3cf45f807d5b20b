// Many short games in one run of the application, each started by a fresh load of the level and played by
// seeded random fingers: taps on whatever buttons show, the stick pushed about, drags in the look zone, now
// and then Escape. No error line, no crash (this runs under the sanitizers too), and at every load of the
// level the counts of objects, components and running sequences are what they were at the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRect.h"
#include "tests/support/Fixture.h"

namespace {

using engine::Vec2;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kGames = 5;
constexpr double kGameSeconds = 30;

struct Counts {
    size_t objects = 0;
    size_t components = 0;
    size_t sequences = 0;
    bool operator==(const Counts&) const = default;
};

/// What the loaded scene holds; the objects kept across loads (the run's singletons) are the run's, not the
/// level's.
Counts countsOf(engine::Context& ctx) {
    Counts c;
    for (const engine::Object* o : ctx.objects()) {
        if (!o->alive() || o->keptAcrossLoads()) continue;
        ++c.objects;
        for (const auto& component : o->components()) {
            if (!component->alive()) continue;
            ++c.components;
            c.sequences += component->runningSequenceCount();
        }
    }
    return c;
}

/// Seeded fingers: the test's own generator, so the game's draws stay the game's.
class Fingers {
public:
    Fingers(engine::Context& ctx, uint64_t seed) : ctx_(ctx), random_(seed) {}

    /// One frame's worth of touching.
    void play() {
        auto& in = ctx_.system<engine::Input>();
        const int roll = random_.range(0, 100);
        if (stickDown_ && roll < 4) {
            in.endTouch(kStick);
            stickDown_ = false;
        } else if (!stickDown_ && roll < 8) {
            stickAt_ = {random_.range(120.0f, 400.0f), random_.range(120.0f, 400.0f)};
            in.beginTouch(kStick, stickAt_);
            stickDown_ = true;
        } else if (stickDown_) {
            stickAt_ += {random_.range(-20.0f, 20.0f), random_.range(-20.0f, 20.0f)};
            in.moveTouch(kStick, stickAt_);
        }
        if (lookDown_) {
            lookAt_ += {random_.range(-30.0f, 30.0f), random_.range(-12.0f, 12.0f)};
            in.moveTouch(kLook, lookAt_);
            if (random_.range(0, 100) < 5) {
                in.endTouch(kLook);
                lookDown_ = false;
            }
        } else if (random_.range(0, 100) < 3) {
            lookAt_ = {random_.range(1100.0f, 1700.0f), random_.range(500.0f, 900.0f)};
            in.beginTouch(kLook, lookAt_);
            lookDown_ = true;
        }
        if (tapDown_) {
            in.endTouch(kTap);
            tapDown_ = false;
        } else if (random_.range(0, 100) < 3) {
            tapButton(in);
        }
        if (random_.range(0, 1000) < 2) {
            in.keyDown(engine::Key::Escape);
            escapeDown_ = true;
        } else if (escapeDown_) {
            in.keyUp(engine::Key::Escape);
            escapeDown_ = false;
        }
    }

private:
    static constexpr int kStick = 11, kLook = 12, kTap = 13;

    /// Buttons that leave or stop the game are pressed seldom, so that most of each game is played.
    static bool leavesTheGame(const std::string& name) {
        for (const char* word : {"Pause", "MainMenu", "Quit"})
            if (name.find(word) != std::string::npos) return true;
        return false;
    }

    void tapButton(engine::Input& in) {
        std::vector<engine::Button*> shown;
        const bool mayLeave = random_.range(0, 100) < 5;
        for (engine::Button* b : ctx_.findAll<engine::Button>())
            if (b->isLive() && b->interactable() && (mayLeave || !leavesTheGame(b->object().name()))) shown.push_back(b);
        if (shown.empty()) return;
        engine::Button* b = shown[static_cast<size_t>(random_.range(0, static_cast<int>(shown.size())))];
        in.beginTouch(kTap, engine::screenRectOf(b->object()).centre());
        tapDown_ = true;
    }

    engine::Context& ctx_;
    engine::Random random_;
    bool stickDown_ = false, lookDown_ = false, tapDown_ = false, escapeDown_ = false;
    Vec2 stickAt_, lookAt_;
};

TEST(GameSoak, ShortGamesWithRandomFingersLeaveNoErrorAndNothingBehindAtEachLoad) {
    for (uint64_t seed : {101u, 202u}) {
        SCOPED_TRACE(seed);
        testing_support::FixtureOptions options;
        options.seed = seed;
        testing_support::Fixture f(options);
        engine::Context& ctx = f.ctx();
        ctx.system<engine::Input>().setKeyboardPresent(true);
        auto& scenes = ctx.system<engine::Scenes>();
        content::registerScenes(scenes);
        Fingers fingers(ctx, seed * 7 + 1);
        // The run starts at the loading scene, so that every load of the level, the first too, happens at the
        // end of a frame and is counted before the level's first frame.
        scenes.load(content::kLoadingScene);
        f.steps(2, kFrame);
        Counts first;
        float farthest = 0;
        for (int game = 0; game < kGames; ++game) {
            SCOPED_TRACE(game);
            ctx.setTimeScale(1);
            scenes.load(content::kGameplayScene);
            f.step(kFrame);
            ASSERT_EQ(scenes.activeScene(), content::kGameplayScene);
            const Counts now = countsOf(ctx);
            if (game == 0) first = now;
            EXPECT_EQ(now.objects, first.objects) << "objects at this load of the level";
            EXPECT_EQ(now.components, first.components) << "components at this load of the level";
            EXPECT_EQ(now.sequences, first.sequences) << "running sequences at this load of the level";
            const engine::Object* player = ctx.findWithTag("Player");
            ASSERT_NE(player, nullptr);
            const engine::Vec3 start = player->transform().position();
            for (int frame = 0; frame < static_cast<int>(kGameSeconds * 60); ++frame) {
                fingers.play();
                f.step(kFrame);
                if (const engine::Object* p = ctx.findWithTag("Player"))
                    farthest = std::max(farthest, engine::Vec3::distance(p->transform().position(), start));
            }
        }
        EXPECT_GT(farthest, 0.5f) << "the fingers got the player going";
        EXPECT_EQ(ctx.log().count(engine::LogLevel::Error), 0) << f.logText();
    }
}

}  // namespace
