/*
 * Drives audio sources, listeners and the Audio system frame by frame and reads back positions,
 * playing states and volumes. Most tests begin with a Room, whose radio is already playing once
 * the constructor returns, and advance it in steps of known length. A Driver hook lets a test act
 * before or after the audio advance within a single frame. Clips and one-shots move with real
 * time, so the time scale does not affect them, while pauses and pitch do.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;

namespace {

// A quarter is exact in binary floating point, so sums of steps carry no rounding and positions
// can be compared with EXPECT_EQ.
constexpr double kDt = 0.25;

// Runs hooks in the per-frame update (phase 5, before audio) and the after-frame update (phase 9, after it).
class Driver : public Behaviour {
public:
    const char* className() const override { return "Driver"; }
    void onUpdate() override { run(update); }
    void onLateUpdate() override { run(late); }
    std::function<void()> update;
    std::function<void()> late;

private:
    static void run(std::function<void()>& f) {
        if (!f) return;
        // The hook is moved out and its field cleared before the call, so it runs once and may
        // install a successor while running. The explicit nullptr is needed because a moved-from
        // std::function is left in an unspecified state.
        auto once = std::move(f);
        f = nullptr;
        once();
    }
};

// A room with a listener and a radio whose one-second song plays when the scene is built.
struct Room {
    Fixture f;
    // Both pointers are filled in while the scene is built and refer to components of objects made
    // through the context; Room does not delete them.
    AudioSource* radio = nullptr;
    Driver* driver = nullptr;
    AudioClipRef song = AudioClip::make("song", 1.0f);
    AudioClipRef click = AudioClip::make("click", 0.5f);

    Room() {
        f.build([&](Context& ctx) {
            ctx.create("Ears")->add<AudioListener>();
            Object* o = ctx.create("Radio");
            radio = o->add<AudioSource>();
            // The clip has to be set inside the build function: the source starts by itself at its
            // creation notice and needs a clip by then.
            radio->setClip(song);
            driver = o->add<Driver>();
        });
    }
    Audio& audio() { return f.ctx().system<Audio>(); }
};

}  // namespace

TEST(Audio, ClipPlaysOnCreationAndEndsAtItsLength) {
    Room r;
    EXPECT_TRUE(r.radio->isPlaying()) << "play when created, at the creation notice";
    // Three steps of 0.25 reach 0.75, one step short of the one-second song. The fourth reaches
    // 1.0, which ends the clip and puts its position back to 0.
    r.f.steps(3, kDt);
    EXPECT_EQ(r.radio->position(), 0.75f);
    EXPECT_TRUE(r.radio->isPlaying());
    r.f.step(kDt);
    EXPECT_FALSE(r.radio->isPlaying());
    EXPECT_EQ(r.radio->position(), 0.0f);

    r.radio->setLoop(true);
    r.radio->play();
    // Five steps make 1.25 seconds; less one full length of 1.0, that leaves 0.25.
    r.f.steps(5, kDt);
    EXPECT_TRUE(r.radio->isPlaying());
    EXPECT_EQ(r.radio->position(), 0.25f) << "a looping clip wraps";
}

// Frame deltas reach the model as floats and sum a hair short of the real clock: a clip, a looping clip and a
// one-shot still end in the frame in which the clock reaches their length.
TEST(Audio, ClipsEndInTheFrameTheRealClockReachesTheirLength) {
    struct Case {
        double dt;
        int frames;
        float length;
    };
    // In each case dt times frames equals the length, such as 0.02 times 50 for one second. After
    // 49 frames the clock stands at 0.98 and everything must still sound; the 50th frame must end
    // it.
    for (const Case& k : {Case{1.0 / 60, 60, 1}, Case{0.02, 50, 1}, Case{1.0 / 30, 90, 3}, Case{0.1, 10, 1}}) {
        Fixture f;
        AudioSource *once = nullptr, *looping = nullptr;
        const AudioClipRef clip = AudioClip::make("song", k.length);
        f.build([&](Context& ctx) {
            once = ctx.create("Once")->add<AudioSource>();
            looping = ctx.create("Loop")->add<AudioSource>();
            looping->setLoop(true);
            for (AudioSource* s : {once, looping}) s->setClip(clip);
        });
        looping->playOneShot(clip);
        f.steps(k.frames - 1, k.dt);
        EXPECT_TRUE(once->isPlaying()) << "dt " << k.dt;
        EXPECT_EQ(looping->activeOneShots(), 1u) << "dt " << k.dt;
        f.step(k.dt);
        EXPECT_FALSE(once->isPlaying()) << "dt " << k.dt;
        EXPECT_EQ(looping->activeOneShots(), 0u) << "dt " << k.dt;
        // A bound instead of equality, because the wrap may leave a tiny rounding remainder. A
        // missed wrap would leave the position near the full length and fail.
        EXPECT_LT(looping->position(), 1e-4f) << "wrapped to the start, dt " << k.dt;
    }
}

TEST(Audio, RealTimeTimesPitch) {
    struct Case {
        float pitch;
        float position;
    };
    // Two steps give 0.5 seconds of real time, multiplied by pitch: 0.5 times 0.5 is 0.25. A
    // negative pitch holds the position at 0 instead of running backwards, and the source still
    // counts as playing.
    for (const Case& k : {Case{1, 0.5f}, Case{0.5f, 0.25f}, Case{0, 0}, Case{-1, 0}}) {
        Room r;
        // Scaled time stands still at 0, so the progress measured below can come only from real
        // time.
        r.f.ctx().setTimeScale(0);
        r.radio->setPitch(k.pitch);
        r.f.steps(2, kDt);
        EXPECT_EQ(r.radio->position(), k.position) << "pitch " << k.pitch << ", time scale 0";
        EXPECT_TRUE(r.radio->isPlaying());
    }
    Room r;
    r.radio->setPitch(2);
    r.f.steps(2, kDt);
    EXPECT_FALSE(r.radio->isPlaying()) << "at pitch 2 the one-second song ends after half a second";
}

TEST(Audio, OneShotsKeepIsPlayingTrueWithoutTouchingTheClip) {
    Room r;
    // With the clip stopped, the playing state below can come only from the one-shots.
    r.radio->stop();
    r.radio->playOneShot(r.click, 0.5f);
    r.radio->playOneShot(r.song, 7);
    EXPECT_TRUE(r.radio->isPlaying());
    EXPECT_EQ(r.radio->clip(), r.song);
    EXPECT_EQ(r.radio->position(), 0.0f);
    ASSERT_EQ(r.radio->oneShotsPlayed().size(), 2u);
    EXPECT_EQ(r.radio->oneShotsPlayed()[0].clip->name, "click");
    EXPECT_EQ(r.radio->oneShotsPlayed()[0].volumeScale, 0.5f);
    EXPECT_EQ(r.radio->oneShotsPlayed()[1].volumeScale, 1.0f) << "the volume scale is clamped";
    // Two steps last exactly as long as the half-second click and bring the one-second song
    // halfway.
    r.f.steps(2, kDt);
    EXPECT_EQ(r.radio->activeOneShots(), 1u) << "the click has ended";
    const std::vector<SoundingOneShot> sounding = r.radio->soundingOneShots();
    ASSERT_EQ(sounding.size(), 1u);
    EXPECT_EQ(sounding[0].clip, r.song);
    // Serials count from 0 in starting order and do not shift when an earlier one-shot ends, so
    // the song keeps 1 after the click is gone.
    EXPECT_EQ(sounding[0].serial, 1u) << "the song was the second one-shot started";
    EXPECT_GT(sounding[0].position, 0.0);
    EXPECT_TRUE(r.radio->isPlaying());
    r.f.steps(2, kDt);
    EXPECT_FALSE(r.radio->isPlaying());

    r.radio->playOneShot(nullptr);
    EXPECT_TRUE(r.f.hasLog(LogLevel::Warning, "AudioSource on 'Radio': one-shot without a clip"));
}

TEST(Audio, PauseKeepsPositionAndOneShotsStopEndsEverything) {
    Room r;
    r.radio->playOneShot(r.click);
    r.f.step(kDt);
    r.radio->pause();
    EXPECT_FALSE(r.radio->isPlaying());
    // These four steps span a full second, enough to finish both the clip and the click, so the
    // unchanged position and count show that both are held.
    r.f.steps(4, kDt);
    EXPECT_EQ(r.radio->position(), 0.25f);
    EXPECT_EQ(r.radio->activeOneShots(), 1u);
    r.radio->unpause();
    r.f.step(kDt);
    EXPECT_EQ(r.radio->position(), 0.5f);
    r.radio->stop();
    EXPECT_FALSE(r.radio->isPlaying());
    EXPECT_EQ(r.radio->position(), 0.0f);
    EXPECT_EQ(r.radio->activeOneShots(), 0u);
}

TEST(Audio, GlobalPauseHoldsSourcesThatDoNotIgnoreIt) {
    Room r;
    AudioSource* clock = r.f.ctx().create("Clock")->add<AudioSource>();
    clock->setClip(r.song);
    clock->setIgnoreGlobalPause(true);
    clock->play();
    r.f.step(kDt);
    r.audio().setPaused(true);
    // Both sources stood at 0.25 when the pause began. The radio stays there, while the clock
    // gains two steps and reaches 0.75.
    r.f.steps(2, kDt);
    EXPECT_EQ(r.radio->position(), 0.25f);
    EXPECT_TRUE(r.radio->isPlaying()) << "states stay as they were";
    EXPECT_EQ(r.audio().outputVolume(*r.radio), 0.0f) << "but it is silent";
    EXPECT_EQ(clock->position(), 0.75f);
    EXPECT_EQ(r.audio().outputVolume(*clock), 1.0f);

    r.radio->play();  // started during the pause: waits at 0
    r.f.steps(2, kDt);
    // play() has rewound the radio from 0.25, and the global pause keeps it from moving on.
    EXPECT_EQ(r.radio->position(), 0.0f);
    EXPECT_TRUE(r.radio->isPlaying());
    r.audio().setPaused(false);
    r.f.step(kDt);
    EXPECT_EQ(r.radio->position(), 0.25f);
}

TEST(Audio, SourceStartedBeforeTheAdvanceMovesThisFrameAfterItNextFrame) {
    Room r;
    // Stopped first, so that the position measured below counts from the hook's play() alone.
    r.radio->stop();
    r.driver->update = [&] { r.radio->play(); };
    r.f.step(kDt);
    EXPECT_EQ(r.radio->position(), 0.25f) << "started in phase 5: advanced in this frame's phase 8";
    r.driver->late = [&] { r.radio->play(); };
    // Within this frame the radio first advances and is then restarted by the late hook, so 0
    // shows that the restart came after the advance.
    r.f.step(kDt);
    EXPECT_EQ(r.radio->position(), 0.0f) << "started in phase 9: first advanced next frame";
    r.f.step(kDt);
    EXPECT_EQ(r.radio->position(), 0.25f);
}

TEST(Audio, PlayWhenCreatedAndSwitchedOffSources) {
    Fixture f;
    AudioClipRef song = AudioClip::make("song", 2);
    AudioSource *quiet = nullptr, *off = nullptr, *onInactive = nullptr;
    f.build([&](Context& ctx) {
        quiet = ctx.create("Quiet")->add<AudioSource>();
        quiet->setPlayOnCreate(false);
        off = ctx.create("Off")->add<AudioSource>();
        off->setEnabled(false);
        Object* shelf = ctx.create("Shelf");
        onInactive = shelf->add<AudioSource>();
        for (AudioSource* s : {quiet, off, onInactive}) s->setClip(song);
        // Switching the object off during the build postpones the source's creation notice, and
        // with it the automatic start, until setActive(true) below.
        shelf->setActive(false);
    });
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_FALSE(off->isPlaying());
    off->play();
    EXPECT_FALSE(off->isPlaying()) << "play on a switched-off source does nothing";
    EXPECT_FALSE(onInactive->isPlaying());
    onInactive->object().setActive(true);
    EXPECT_TRUE(onInactive->isPlaying()) << "created on first activation, with its clip";

    AudioSource* runtime = f.ctx().create("Late")->add<AudioSource>();
    runtime->setClip(song);
    EXPECT_FALSE(runtime->isPlaying()) << "a source added at run time has no clip at its creation notice";
    runtime->play();
    runtime->playOneShot(song);
    f.step(kDt);
    // Switching off acts like stop(): it drops the clip's position and the one-shots, so there is
    // nothing to resume when the source is switched on again.
    runtime->setEnabled(false);
    EXPECT_FALSE(runtime->isPlaying());
    EXPECT_EQ(runtime->position(), 0.0f);
    EXPECT_EQ(runtime->activeOneShots(), 0u);
    runtime->setEnabled(true);
    EXPECT_FALSE(runtime->isPlaying()) << "switching on again restarts nothing";
}

TEST(Audio, VolumesAreClampedOnWrite) {
    Room r;
    struct Case {
        float in;
        float out;
    };
    // One value below the range, one inside and one above: -1 becomes 0, 0.25 is kept and 3
    // becomes 1.
    for (const Case& k : {Case{-1, 0}, Case{0.25f, 0.25f}, Case{3, 1}}) {
        r.radio->setVolume(k.in);
        EXPECT_EQ(r.radio->volume(), k.out);
        r.audio().setMasterVolume(k.in);
        EXPECT_EQ(r.audio().masterVolume(), k.out);
        r.radio->setSpatialBlend(k.in);
        EXPECT_EQ(r.radio->spatialBlend(), k.out);
    }
    r.radio->setVolume(0.5f);
    r.audio().setMasterVolume(0.5f);
    // The output is source volume times master volume, 0.5 times 0.5. The loop left the spatial
    // blend at 1, which takes nothing off here, where neither the radio nor the listener has been
    // moved.
    EXPECT_EQ(r.audio().outputVolume(*r.radio), 0.25f);
    // Comparisons with NaN are false, so limits alone would not catch it; the write is refused and
    // the earlier 0.5 stays.
    r.radio->setVolume(std::nanf(""));
    EXPECT_EQ(r.radio->volume(), 0.5f);
    EXPECT_TRUE(r.f.hasLog(LogLevel::Warning, "AudioSource on 'Radio': non-finite volume refused"));
}

TEST(Audio, FirstLiveListenerIsActiveAndNoneMeansSilence) {
    Room r;
    AudioListener* first = r.audio().activeListener();
    ASSERT_NE(first, nullptr);
    auto* second = r.f.ctx().create("Ears2")->add<AudioListener>();
    // A later listener does not displace the active one; it takes over only once the first is
    // switched off.
    EXPECT_EQ(r.audio().activeListener(), first);
    first->setEnabled(false);
    EXPECT_EQ(r.audio().activeListener(), second);
    r.f.ctx().destroy(&second->object());
    // The destroyed listener stops counting at once, without a frame in between.
    EXPECT_EQ(r.audio().activeListener(), nullptr);
    // Lacking a listener silences the output but leaves playback running.
    EXPECT_TRUE(r.radio->isPlaying());
    EXPECT_EQ(r.audio().outputVolume(*r.radio), 0.0f);
}
