/*
 * Checks when a video player reports its end or an error, and when it must keep quiet. Each test
 * builds a logo screen whose watcher records notices as text with the frame number, then steps
 * frames and compares the record. A good clip reports its end in the frame that reaches its
 * length; a failed play is held as a pending error until the next frame, and until then a new clip
 * or a stop can still drop it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/video/Video.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;

namespace {

// A quarter is exact in binary, so positions can be compared with ==, and a 1 s clip ends in frame
// 4.
constexpr double kDt = 0.25;

// Has no behaviour of its own; its ref() ties the subscriptions to the life of a component.
class Watcher : public Behaviour {
public:
    const char* className() const override { return "Watcher"; }
};

// A logo screen: a player with a 1 s clip and a watcher that writes down what it hears, with the frame.
struct LogoScreen {
    Fixture f;
    VideoPlayer* player = nullptr;
    Watcher* watcher = nullptr;
    std::vector<std::string> heard;

    // A null clip is allowed and gives a player whose play() fails.
    explicit LogoScreen(VideoClipRef clip = VideoClip::make("logo", 1.0)) {
        f.build([&](Context& ctx) {
            Object* o = ctx.create("Logo");
            player = o->add<VideoPlayer>(clip);
            watcher = o->add<Watcher>();
        });
        // The handlers capture this, so a LogoScreen must stay where it was built and not be
        // copied or moved.
        player->ended().subscribe(watcher->ref(), [this](VideoPlayer&) { heard.push_back("end@" + frame()); });
        player->failed().subscribe(watcher->ref(), [this](VideoPlayer&, const std::string& why) {
            heard.push_back("error@" + frame() + ": " + why);
        });
    }
    std::string frame() { return std::to_string(f.ctx().frameCount()); }
};

}  // namespace

TEST(Video, EndNoticeInTheFrameThePositionReachesTheLengthOnRealTime) {
    LogoScreen s;
    // A time scale of 0 freezes scaled time, so any progress proves that the player runs on real
    // time.
    s.f.ctx().setTimeScale(0);
    s.player->play();
    EXPECT_TRUE(s.player->isPlaying());
    s.f.steps(3, kDt);
    EXPECT_EQ(s.player->position(), 0.75);
    EXPECT_TRUE(s.heard.empty());
    s.f.step(kDt);
    EXPECT_EQ(s.heard, (std::vector<std::string>{"end@4"}));
    EXPECT_FALSE(s.player->isPlaying());
    // Another second of frames shows that the clip neither loops nor repeats its notice.
    s.f.steps(4, kDt);
    EXPECT_EQ(s.heard.size(), 1u);
}

TEST(Video, EndNoticeInTheFrameTheSummedFrameDeltasReachTheLength) {
    struct Case {
        double dt;
        int frames;
    };
    // Each pair multiplies to 1 s, but the sums are not all exact: ten additions of 0.1 in double
    // give 0.9999999999999999. A bare comparison of that sum with 1.0 would report a frame late,
    // in frame 11.
    for (const Case& k : {Case{0.1, 10}, Case{0.02, 50}, Case{1.0 / 30, 30}, Case{1.0 / 60, 60}}) {
        LogoScreen s;
        s.player->play();
        s.f.steps(k.frames - 1, k.dt);
        EXPECT_TRUE(s.heard.empty()) << "dt " << k.dt;
        s.f.step(k.dt);
        EXPECT_EQ(s.heard, (std::vector<std::string>{"end@" + std::to_string(k.frames)})) << "dt " << k.dt;
    }
}

TEST(Video, ErrorNoticeComesInTheNextFrameNeverInsideTheCall) {
    struct Case {
        const char* name;
        VideoClipRef clip;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"no clip", nullptr, "error@1: no clip to play"},
        {"unplayable", VideoClip::make("logo", 1.0, false), "error@1: clip 'logo' cannot be played"},
    };
    for (const Case& k : cases) {
        LogoScreen s(k.clip);
        s.player->play();
        // Nothing is heard when play() returns, so a caller is not re-entered by its own error
        // handler.
        EXPECT_TRUE(s.heard.empty()) << k.name;
        EXPECT_FALSE(s.player->isPlaying()) << k.name;
        s.f.step(kDt);
        EXPECT_EQ(s.heard, (std::vector<std::string>{k.expected})) << k.name;
        s.f.step(kDt);
        EXPECT_EQ(s.heard.size(), 1u) << k.name;
    }
}

TEST(Video, StopAndSwitchingOffEndQuietly) {
    LogoScreen s;
    s.player->play();
    s.f.step(kDt);
    s.player->stop();
    EXPECT_FALSE(s.player->isPlaying());
    EXPECT_EQ(s.player->position(), 0.0);
    s.player->play();
    s.player->setEnabled(false);
    EXPECT_FALSE(s.player->isPlaying());
    s.player->play();
    EXPECT_FALSE(s.player->isPlaying()) << "a switched-off player does not start";
    // Eight frames are 2 s, twice the clip, so a playback that had secretly gone on would have
    // reported its end. The refused play() raises no error either.
    s.f.steps(8, kDt);
    EXPECT_TRUE(s.heard.empty());
}

TEST(Video, DeadWatcherHearsNothing) {
    LogoScreen s;
    s.player->play();
    // Only the listener dies. The player still runs to its end, and the dead subscription is gone
    // from the count.
    s.f.ctx().destroy(s.watcher);
    s.f.steps(4, kDt);
    EXPECT_TRUE(s.heard.empty());
    EXPECT_FALSE(s.player->isPlaying());
    EXPECT_EQ(s.player->ended().count(), 0u);
}

TEST(Video, PlayFailingDuringTheAdvancePhaseReportsInTheNextFrame) {
    LogoScreen s(nullptr);
    // A cutscene ending in phase 8 (directors advance before video) starts the missing video.
    auto* director = s.f.ctx().create("Cutscene")->add<PlayableDirector>(std::make_shared<TimelineAsset>("Intro", 0.25));
    // The 0.25 s timeline ends within frame 1, so play() fails inside that frame, before the
    // video's turn. The error must still wait for frame 2 and not slip out in the same phase.
    director->stopped().subscribe(s.watcher->ref(), [&](PlayableDirector&) { s.player->play(); });
    director->play();
    s.f.step(kDt);
    EXPECT_TRUE(s.heard.empty());
    s.f.step(kDt);
    EXPECT_EQ(s.heard, (std::vector<std::string>{"error@2: no clip to play"}));
}

TEST(Video, ANewClipOrAPlayThatStartsDropsTheErrorOfAnEarlierFailedPlay) {
    // Each way of mending a failed play before the error would be raised: no stale error answers it.
    struct Case {
        const char* name;
        VideoClipRef first;
        // Runs between the failed play() and the first frame, the only time when the error is
        // still pending.
        std::function<void(VideoPlayer&)> mend;
        std::vector<std::string> heard;  // after four frames of 0.25 s
    };
    const VideoClipRef logo = VideoClip::make("logo", 1.0);
    const std::vector<Case> cases = {
        {"new clip", nullptr, [&](VideoPlayer& p) { p.setClip(logo); }, {}},
        {"new clip then play", VideoClip::make("broken", 1.0, false),
         [&](VideoPlayer& p) {
             // Setting the clip drops the error but does not start playback, as the row above
             // shows; play() then starts from 0 and ends after 4 * 0.25 s.
             p.setClip(logo);
             p.play();
         },
         {"end@4"}},
        {"stop", nullptr, [](VideoPlayer& p) { p.stop(); }, {}},
    };
    for (const Case& k : cases) {
        LogoScreen s(k.first);
        s.player->play();
        k.mend(*s.player);
        s.f.steps(4, kDt);
        EXPECT_EQ(s.heard, k.heard) << k.name;
    }

    // A failure after a good play is still reported.
    LogoScreen s;
    s.player->play();
    s.f.step(kDt);
    // The good frame before it must not hide this failure, which is raised in frame 2.
    s.player->setClip(nullptr);
    s.player->play();
    s.f.step(kDt);
    EXPECT_EQ(s.heard, (std::vector<std::string>{"error@2: no clip to play"}));
}
