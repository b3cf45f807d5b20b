// The menu's backdrop: the camera's drift and sway, its move to the skin room and back behind a black fade,
// the fan, and the music's two tracks with their fades, its toggles and its timing by the clip.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/frontend/CameraTransitionManager.h"
#include "game/frontend/MenuCamera.h"
#include "game/frontend/MenuFan.h"
#include "game/frontend/MenuMusic.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"

namespace {

using engine::Quat;
using engine::Vec3;

constexpr double kDt = 1.0 / 60.0;

// Raw pointers into the scene that the fixture builds, so a Backdrop is good only as long as its
// Fixture. They are filled inside the build callback and read by the tests afterwards.
struct Backdrop {
    engine::Object* camera = nullptr;
    game::MenuCamera* drift = nullptr;
    game::CameraTransitionManager* move = nullptr;
    engine::Object* target = nullptr;
    engine::Object* skinPoint = nullptr;
    engine::Image* cover = nullptr;
    engine::Object* menuThings = nullptr;
    engine::Object* roomThings = nullptr;
};

Backdrop buildBackdrop(testing_support::Fixture& f) {
    Backdrop b;
    f.build([&](engine::Context& ctx) {
        b.camera = ctx.create("Camera");
        b.camera->setTag("MainCamera");
        b.camera->add<engine::Camera>();
        b.target = ctx.create("Target");
        // The camera keeps its default pose, so this target stands in front of it and a little
        // above, and looking at it needs a real turn.
        b.target->transform().setPosition({0, 1, 5});
        b.drift = b.camera->add<game::MenuCamera>();
        b.drift->lookTarget = b.target->ref();
        engine::Object* menuPoint = ctx.create("MenuPoint");
        b.skinPoint = ctx.create("SkinPoint");
        // The point is 30 units away and turned by 30 degrees, so an arrival here cannot be
        // mistaken for drift, which stays within half a unit of its centre.
        b.skinPoint->transform().setPositionAndRotation({30, 1.5f, 0}, Quat::euler(0, 30, 0));
        b.cover = testing_support::makeFullImage(&testing_support::makeCanvas(ctx, "Cover")->object(), "Black");
        // The cover starts inactive, so a test that finds it active knows that the move switched
        // it on.
        b.cover->object().setActive(false);
        b.menuThings = ctx.create("MenuThings");
        b.roomThings = ctx.create("RoomThings");
        b.roomThings->setActive(false);
        b.move = ctx.create("Move")->add<game::CameraTransitionManager>();
        b.move->menuCameraScript = engine::Ref<game::MenuCamera>(b.drift);
        b.move->mainMenuCameraPos = menuPoint->ref();
        b.move->skinRoomCameraPos = b.skinPoint->ref();
        b.move->fadeImage = engine::Ref<engine::Image>(b.cover);
        // The second entry is an empty reference, so each swap of the two lists also has to get
        // past a hole.
        b.move->mainMenuObjects = {b.menuThings->ref(), {}};
        b.move->skinRoomObjects = {b.roomThings->ref()};
    });
    // One frame lets the components start, so that StartPosition and the current place are set
    // before a test reads them or asks for a move.
    f.step(kDt);
    return b;
}

}  // namespace

TEST(MenuCamera, TheDriftAimsWithinItsRadiusAlongTheCamerasOwnAxesAndFollowsByItsRate) {
    testing_support::Fixture f;
    Backdrop b = buildBackdrop(f);
    const Vec3 start = b.drift->StartPosition();
    Vec3 lastPosition = b.camera->transform().position();
    bool moved = false;
    // 1200 frames of 1/60 s are 20 s of drift, enough to sample many aims rather than one.
    for (int i = 0; i < 1200; ++i) {
        f.step(kDt);
        // The offset is in world axes; the inverse of the camera's rotation turns it into the
        // camera's own. The radius bounds each axis by itself, not the length: an offset of (0.5,
        // 0.5, 0.5) is 0.87 long and still passes.
        const Vec3 offset = b.camera->transform().rotation().inverse() * (b.drift->AimedPosition() - start);
        ASSERT_LE(std::fabs(offset.x), 0.5f + 1e-3f);
        ASSERT_LE(std::fabs(offset.y), 0.5f + 1e-3f);
        ASSERT_LE(std::fabs(offset.z), 0.5f + 1e-3f);
        // A camera that never moved would pass the radius checks as well, so the flag asks for at
        // least one frame with real movement.
        if (Vec3::distance(b.camera->transform().position(), lastPosition) > 1e-5f) moved = true;
        lastPosition = b.camera->transform().position();
    }
    EXPECT_TRUE(moved);
    // The view leans toward the target: well within the noise's 8 degrees of the look-at blend.
    const Vec3 toTarget = (b.target->transform().position() - b.camera->transform().position()).normalised();
    // Both vectors have length one, so their dot product is the cosine of the angle between them.
    // Being above cos 25°, about 0.906, means that the view is less than 25 degrees off the
    // target.
    EXPECT_GT(Vec3::dot(b.camera->transform().forward(), toTarget), std::cos(25 * engine::kDeg2Rad));
}

TEST(CameraTransition, OneMoveAtATimeThroughBlackWithTheSkinRoomsPresetAndBack) {
    testing_support::Fixture f;
    Backdrop b = buildBackdrop(f);
    b.move->GoToMainMenu();
    EXPECT_FALSE(b.move->IsTransitioning()) << "already at the main menu";
    b.move->GoToSkinRoom();
    // The repeat comes while the first move is running and must neither restart nor prolong it:
    // the checks below still expect the timing of a single move.
    b.move->GoToSkinRoom();
    EXPECT_TRUE(b.move->IsTransitioning());
    EXPECT_TRUE(b.cover->object().activeSelf());
    EXPECT_FALSE(b.drift->enabled());
    f.runFor(0.7, kDt);
    // At 0.7 s of a 0.8 s half a linear fade stands at 0.875, so 0.7 leaves room for a few frames
    // either way.
    EXPECT_GT(b.cover->colour().a, 0.7f);
    EXPECT_TRUE(b.menuThings->activeSelf()) << "nothing swaps until the screen is black";
    // This brings the move to 0.85 s, just past the black point at 0.8 s, where the objects, the
    // camera and the drift's settings are swapped together.
    f.runFor(0.15, kDt);
    EXPECT_FALSE(b.menuThings->activeSelf());
    EXPECT_TRUE(b.roomThings->activeSelf());
    EXPECT_TRUE(b.drift->enabled());
    EXPECT_FALSE(b.drift->lookTarget);
    EXPECT_FLOAT_EQ(b.drift->positionRadius, 0.08f);
    EXPECT_FLOAT_EQ(b.drift->positionSpeed, 0.05f);
    // The drift's centre has to move with the camera; with the old centre the drift would pull the
    // camera back toward the menu.
    EXPECT_LT(Vec3::distance(b.drift->StartPosition(), {30, 1.5f, 0}), 1e-4f) << "the drift centres on the skin-room point";
    const Quat held = b.camera->transform().rotation();
    f.runFor(1.0, kDt);
    EXPECT_FALSE(b.move->IsTransitioning()) << "two halves of 0.8 s";
    EXPECT_FALSE(b.cover->object().activeSelf());
    EXPECT_TRUE(b.move->IsInSkinRoom());
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // of 0.99999 allows a turn of about half a degree.
    EXPECT_GT(std::fabs(Quat::dot(held, b.camera->transform().rotation())), 0.99999f) << "without a look target the view holds";
    b.move->GoToSkinRoom();
    EXPECT_FALSE(b.move->IsTransitioning());

    b.move->GoToMainMenu();
    f.runFor(1.7, kDt);
    EXPECT_FALSE(b.move->IsInSkinRoom());
    // The skin room cleared the look target and shrank the drift to 0.08 at speed 0.05, so the way
    // back must restore what the menu had, or its view would stay nearly still and aim at nothing.
    EXPECT_EQ(b.drift->lookTarget.get(), b.target);
    EXPECT_FLOAT_EQ(b.drift->positionRadius, 0.5f);
    EXPECT_FLOAT_EQ(b.drift->positionSpeed, 0.15f);
    EXPECT_FLOAT_EQ(b.drift->rotationAmount, 8);
    EXPECT_FLOAT_EQ(b.drift->rotationSpeed, 0.1f);
    EXPECT_TRUE(b.menuThings->activeSelf());
    EXPECT_FALSE(b.roomThings->activeSelf());
}

TEST(MenuFan, TurnsAboutItsChosenAxesBySpeedTimesFrameTime) {
    testing_support::Fixture f;
    game::MenuFan* fan = nullptr;
    f.build([&](engine::Context& ctx) { fan = ctx.create("Fan")->add<game::MenuFan>(); });
    f.steps(30, kDt);
    // 30 frames of 1/60 s are half a second, so 100 degrees a second give 50 degrees about z,
    // while x stays at zero.
    EXPECT_NEAR(fan->transform().localEulerAngles().z, 100 * 30 * kDt, 0.05);
    EXPECT_NEAR(fan->transform().localEulerAngles().x, 0, 1e-3);
    // The same number of frames in reverse takes the 50 degrees off again.
    fan->reverse = true;
    f.steps(30, kDt);
    EXPECT_NEAR(std::fmod(fan->transform().localEulerAngles().z + 360, 360.0f), 0, 0.05);
}

namespace {

struct MusicRig {
    game::MenuMusic* music = nullptr;
    engine::AudioSource* source() const { return music->Source(); }
};

// A length2 of zero leaves the second track unset. The enabled flag is set inside the build,
// before the frame below starts the component, so it holds from the very start.
MusicRig buildMusic(testing_support::Fixture& f, float length1, float length2, bool enabled = true) {
    MusicRig r;
    f.build([&](engine::Context& ctx) {
        ctx.create("Listener")->add<engine::AudioListener>();
        r.music = ctx.create("Music")->add<game::MenuMusic>();
        r.music->track1 = engine::AudioClip::make("One", length1);
        if (length2 > 0) r.music->track2 = engine::AudioClip::make("Two", length2);
        r.music->musicEnabled = enabled;
    });
    f.step(kDt);
    return r;
}

}  // namespace

TEST(MenuMusic, TracksAlternateWithAFadeOutAtTheEndAndAFadeInAtTheStart) {
    testing_support::Fixture f;
    MusicRig r = buildMusic(f, 60, 40);
    ASSERT_NE(r.source(), nullptr);
    EXPECT_EQ(r.source()->clip()->name, "One");
    f.runFor(0.5, kDt);
    // Half the volume after half a second shows a fade-in of one second; the tolerance of 0.03 is
    // just under two frames.
    EXPECT_NEAR(r.source()->volume(), 0.5f, 0.03f);
    f.runFor(0.6, kDt);
    EXPECT_FLOAT_EQ(r.source()->volume(), 1);
    // The index points at the track that comes next, not the one that is heard: it reads 1 while
    // "One" plays and 0 while "Two" plays.
    EXPECT_EQ(r.music->CurrentTrackIndex(), 1);
    // The fade-in has to be over before this wait, or the condition would hold at once. The limit
    // of 5000 frames is about 83 s, more than the 58 s still to go.
    f.stepUntil([&] { return r.source()->volume() < 1; }, 5000, kDt);
    EXPECT_NEAR(r.source()->position(), 59, 0.05) << "the fade-out begins a second before the end";
    f.stepUntil([&] { return r.source()->clip()->name == "Two"; }, 200, kDt);
    EXPECT_LE(r.source()->volume(), 0.05f);
    f.runFor(1.05, kDt);
    EXPECT_FLOAT_EQ(r.source()->volume(), 1);
    EXPECT_EQ(r.music->CurrentTrackIndex(), 0);
    f.stepUntil([&] { return r.source()->clip()->name == "One"; }, 3000, kDt);
    EXPECT_TRUE(r.source()->clipPlaying());
}

TEST(MenuMusic, AtAnotherTimeScaleTheChangeStillEndsWithTheClip) {
    for (float scale : {0.25f, 2.0f}) {
        testing_support::Fixture f;
        MusicRig r = buildMusic(f, 10, 10);
        // The second of fade-in passes at normal speed, so the next drop below full volume can
        // only be the fade-out.
        f.runFor(1.2, kDt);
        f.ctx().setTimeScale(scale);
        f.stepUntil([&] { return r.source()->volume() < 1; }, 2000, kDt);
        EXPECT_NEAR(r.source()->position(), 9, 0.05) << scale;
        // Half-way through what is left of the clip the volume is half-way down, whatever the time scale.
        f.stepUntil([&] { return r.source()->position() >= 9.5f; }, 200, kDt);
        // A fade counted in game time, against a clip running on in real time, would fail here: at
        // scale 0.25 it would still be at 0.875, and at scale 2 already at zero.
        EXPECT_NEAR(r.source()->volume(), 0.5f, 0.05f) << scale;
        f.stepUntil([&] { return r.source()->clip()->name == "Two"; }, 200, kDt);
        EXPECT_TRUE(r.source()->clipPlaying()) << scale;
    }
}

TEST(MenuMusic, DisablingPausesWhereItWasAndEnablingResumesThereWithAFadeIn) {
    testing_support::Fixture f;
    MusicRig r = buildMusic(f, 60, 40);
    f.runFor(5, kDt);
    r.music->DisableMusic();
    // The pause comes only after the fade-out of a second, so the position is read once that is
    // over; read earlier, it would still be moving.
    f.runFor(1.1, kDt);
    EXPECT_TRUE(r.source()->isPaused());
    EXPECT_FLOAT_EQ(r.source()->volume(), 0);
    const float at = r.source()->position();
    f.runFor(3, kDt);
    EXPECT_FLOAT_EQ(r.source()->position(), at);
    r.music->EnableMusic();
    f.runFor(0.5, kDt);
    EXPECT_EQ(r.source()->clip()->name, "One");
    EXPECT_NEAR(r.source()->volume(), 0.5f, 0.05f);
    f.runFor(0.6, kDt);
    EXPECT_FLOAT_EQ(r.source()->volume(), 1);
}

TEST(MenuMusic, TheLastToggleWinsEvenDuringARunningFade) {
    struct Case {
        const char* what;
        double before;  // seconds of music before the toggles
        bool enabledAtEnd;
    };
    // The times pick three states: 5 s is steady play, 0.3 s lies in the opening fade-in, and 59.4
    // s lies in the last second of the 60 s clip, where the change of track is already fading.
    const Case cases[] = {
        {"off then on during the fade-out", 5, true},
        {"off then on during the first fade-in", 0.3, true},
        {"off then on during the change of track", 59.4, true},
    };
    for (const Case& c : cases) {
        testing_support::Fixture f;
        MusicRig r = buildMusic(f, 60, 40);
        f.runFor(c.before, kDt);
        r.music->DisableMusic();
        // 0.4 s is shorter than the fade, so the music is enabled again while the fade-out is
        // still running.
        f.runFor(0.4, kDt);
        r.music->EnableMusic();
        f.runFor(2.5, kDt);
        EXPECT_TRUE(r.source()->clipPlaying()) << c.what;
        EXPECT_FLOAT_EQ(r.source()->volume(), 1) << c.what;
        EXPECT_FALSE(r.music->IsFading()) << c.what;
        r.music->EnableMusic();
        // No frame passes between the two calls, so the later one has to win without the earlier
        // one having had time to act.
        r.music->DisableMusic();
        f.runFor(1.5, kDt);
        EXPECT_FALSE(r.source()->clipPlaying()) << c.what << ": then off";
        EXPECT_FLOAT_EQ(r.source()->volume(), 0) << c.what;
    }
}

TEST(MenuMusic, WithoutTheSecondTrackTheMusicEndsAfterTheFirstAndDisabledAtStartNothingPlays) {
    {
        testing_support::Fixture f;
        MusicRig r = buildMusic(f, 5, 0);
        f.runFor(6, kDt);
        EXPECT_FALSE(r.source()->isPlaying());
    }
    testing_support::Fixture f;
    MusicRig r = buildMusic(f, 5, 5, false);
    f.runFor(1, kDt);
    EXPECT_FALSE(r.source()->isPlaying());
    // Nothing has played yet, so there is no paused clip to resume and enabling has to start a
    // track from silence.
    r.music->EnableMusic();
    f.runFor(1.1, kDt);
    EXPECT_TRUE(r.source()->clipPlaying());
    EXPECT_FLOAT_EQ(r.source()->volume(), 1);
}
