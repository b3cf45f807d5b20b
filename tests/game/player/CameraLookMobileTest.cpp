// Touch look on a headless context: touches injected per frame, the camera a child of the player body.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <stdlib.h>

#include "engine/core/Context.h"
#include "engine/input/Input.h"
#include "engine/settings/Settings.h"
#include "game/player/CameraLookMobile.h"
#include "tests/support/Fixture.h"

namespace {

using engine::Input;
using engine::Object;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using game::CameraLookMobile;
using testing_support::Fixture;
using testing_support::FixtureOptions;

// The step length behind the numbers expected below: shares such as 14/60 and e^(-12/60) are a
// rate times this frame, so a different step changes those expectations too.
constexpr double kFrame = 1.0 / 60.0;

/// The camera's local pitch in (-180, 180].
float pitchOf(const Object* o) {
    // A reading of 350 becomes -10, so limits and signs can be compared directly; exactly 180
    // stays 180.
    const float x = o->transform().localEulerAngles().x;
    return x > 180 ? x - 360 : x;
}

// Holds one player with a look on it and drives it frame by frame. The order is construct,
// optionally write settings through the fixture, build, then begin and drag. The object pointers
// are null until build and are plain observers: nothing here deletes them.
class LookRig {
public:
    explicit LookRig(FixtureOptions options = {}) : fixture(options) {}

    /// Player at the origin with the camera 1.6 m up; configure runs on the look before the scene's notices.
    void build(const std::function<void(CameraLookMobile&)>& configure = {}) {
        fixture.build([&](engine::Context& ctx) {
            player = ctx.create("Player");
            player->setTag("Player");
            camera = ctx.create("PlayerCamera", player);
            camera->transform().setLocalPosition({0, 1.6f, 0});
            look = player->add<CameraLookMobile>();
            look->playerBody = player->ref();
            look->cameraTransform = camera->ref();
            // Calling an empty std::function throws, hence the test. Running last lets configure
            // override anything set above.
            if (configure) configure(*look);
        });
    }
    Input& input() { return fixture.ctx().system<Input>(); }
    void step(double dt = kFrame) { fixture.step(dt); }
    /// Begins a touch and runs its first frame (delta 0).
    void begin(int id, Vec2 at) {
        input().beginTouch(id, at);
        step();
    }
    /// Moves touch id by delta from its current place and runs one frame.
    void drag(int id, Vec2 delta, double dt = kFrame) {
        const engine::Touch* t = input().touch(id);
        // In a helper, a failed ASSERT returns from drag alone; the calling test records the
        // failure and carries on.
        ASSERT_NE(t, nullptr);
        input().moveTouch(id, t->position + delta);
        step(dt);
    }

    Fixture fixture;
    Object* player = nullptr;
    Object* camera = nullptr;
    CameraLookMobile* look = nullptr;
};

TEST(CameraLookMobile, ZoneIsTestedOnTheStartPositionStrictly) {
    struct Case {
        float startX;
        bool rightSide;
        bool looks;
    };
    // Screen 1920 wide, zone share 0.5: the right zone is x > 960, the left one x < 960.
    const Case cases[] = {{960, true, false}, {961, true, true}, {1919, true, true}, {100, true, false},
                          {959, false, true}, {960, false, false}, {1500, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start x " << c.startX << (c.rightSide ? " right" : " left"));
        LookRig rig;
        rig.build([&](CameraLookMobile& l) { l.useRightSide = c.rightSide; });
        rig.begin(1, {c.startX, 400});
        // The drag carries two boundary cases across: 960 ends at 980 inside the right zone and
        // still does not look, 959 ends at 979 outside the left zone and still looks.
        rig.drag(1, {20, 0});
        EXPECT_EQ(rig.look->rawInput(), c.looks ? Vec2(20, 0) : Vec2(0, 0));
    }
}

TEST(CameraLookMobile, TheLastListedTouchInTheZoneLooks) {
    LookRig rig;
    rig.build();
    rig.begin(1, {1200, 300});
    rig.begin(2, {1700, 600});
    rig.begin(3, {300, 500});  // the move stick's finger, listed last but outside the zone
    // Touches 1 and 3 are moved without a step, so all three deltas reach the look in the single
    // frame that drag runs: {0, 40}, {0, -50} and {15, 0}. The expected value is touch 2's delta
    // alone, not touch 1's and not a sum.
    rig.input().moveTouch(1, {1200, 340});
    rig.input().moveTouch(3, {300, 450});
    rig.drag(2, {15, 0});
    EXPECT_EQ(rig.look->rawInput(), Vec2(15, 0));
}

TEST(CameraLookMobile, ADragKeepsLookingWhereverTheFingerGoesButOneStartedOutsideNever) {
    LookRig rig;
    rig.build();
    rig.begin(1, {1000, 500});
    rig.drag(1, {-30, 0});
    rig.drag(1, {-40, 0});  // now at x = 930, outside the zone
    EXPECT_EQ(rig.look->rawInput(), Vec2(-40, 0));

    // The end gets a frame of its own before the next finger goes down, so the second half starts
    // with no looking touch.
    rig.input().endTouch(1);
    rig.step();
    rig.begin(2, {900, 500});
    rig.drag(2, {45, 0});
    rig.drag(2, {45, 0});  // now at x = 990, inside the zone
    EXPECT_EQ(rig.look->rawInput(), Vec2(0, 0));
}

TEST(CameraLookMobile, AMovementLongerThanTheFrameLimitIsShortenedInItsDirection) {
    LookRig rig;
    rig.build();
    rig.begin(1, {1500, 500});
    // The vector is 100 long and comes back 50 long, both axes halved. Clamping each axis
    // separately would give {50, 50} and change the direction.
    rig.drag(1, {60, 80});
    EXPECT_NEAR(rig.look->rawInput().x, 30, 1e-4);
    EXPECT_NEAR(rig.look->rawInput().y, 40, 1e-4);
}

TEST(CameraLookMobile, OneFrameOfDragPitchesBySensitivityTimesSmoothedDrag) {
    LookRig rig;
    rig.build();
    rig.begin(1, {1500, 500});
    // From zero smoothing, a y of 10 becomes 10 x 0.1813 = 1.813, which gives a pitch of 0.36 x
    // 1.813 = 0.653 degrees, of which the camera shows 0.152 after this frame.
    rig.drag(1, {0, 10});
    // Smoothing share 1 - e^(-12/60); pitch = 0.2 (stored default) x 1.8 x smoothed y.
    const float smoothed = 10.0f * (1.0f - std::exp(-12.0f / 60.0f));
    EXPECT_NEAR(rig.look->smoothedInput().y, smoothed, 1e-4);
    EXPECT_NEAR(rig.look->xRotation(), 0.2f * 1.8f * smoothed, 1e-4);
    // The camera blends toward that pitch by 14/60 of the way.
    EXPECT_NEAR(pitchOf(rig.camera), rig.look->xRotation() * 14.0f / 60.0f, 2e-3);
}

TEST(CameraLookMobile, PitchStopsAtTheLimitAndFollowsTheInversion) {
    for (bool invert : {true, false}) {
        SCOPED_TRACE(invert ? "inverted" : "not inverted");
        LookRig rig;
        rig.build([&](CameraLookMobile& l) { l.invertY = invert; });
        rig.begin(1, {1500, 100});
        // With a settled 8 per frame the pitch moves 8 x 0.36 = 2.88 degrees a frame, so 80 is
        // reached in well under 120 frames even with the smoothing's lag.
        for (int i = 0; i < 120; ++i) rig.drag(1, {0, 8});  // upward drag
        const float limit = invert ? 80.0f : -80.0f;
        EXPECT_FLOAT_EQ(rig.look->xRotation(), limit);
        for (int i = 0; i < 10; ++i) rig.drag(1, {0, 8});
        EXPECT_FLOAT_EQ(rig.look->xRotation(), limit);
        // The idle frames do two jobs: the camera blend closes the gap to the limit, and the
        // smoothed drag decays to nearly nothing. Without the second, the single reversed frame
        // would be outweighed by leftover drag and the pitch would stay at the limit.
        for (int i = 0; i < 60; ++i) rig.step();
        EXPECT_NEAR(pitchOf(rig.camera), limit, 0.05);
        // A positive pitch turns the view down.
        const Vec3 fwd = rig.camera->transform().forward();
        EXPECT_EQ(fwd.y < 0, invert);
        // Reversing the drag leaves the limit at once.
        rig.drag(1, {0, -8});
        EXPECT_LT(std::fabs(rig.look->xRotation()), 80.0f);
    }
}

TEST(CameraLookMobile, ARightwardDragTurnsTheBodyRightAndLeavesTheCameraYaw) {
    LookRig rig;
    rig.build();
    rig.begin(1, {1500, 500});
    rig.drag(1, {20, 0});
    const Quat afterOne = rig.player->transform().rotation();
    // The body takes only the blend share of the frame's yaw: target is one yaw step from the current rotation.
    const float yaw = rig.look->smoothedInput().x * 2.0f * 0.2f;
    // A drag of 20 smooths to 3.625, makes a yaw step of 1.45 degrees, and turns the body by 14/60
    // of that, about 0.338.
    EXPECT_NEAR(Quat::angle(Quat::identity(), afterOne), yaw * 14.0f / 60.0f, 1e-3);
    for (int i = 0; i < 30; ++i) rig.drag(1, {20, 0});
    EXPECT_GT(rig.player->transform().forward().x, 0.1f);
    const float camYaw = rig.camera->transform().localEulerAngles().y;
    // A tiny negative yaw can read as just under 360, so it is folded to a signed angle before the
    // comparison with 0.
    EXPECT_NEAR(camYaw > 180 ? camYaw - 360 : camYaw, 0, 1e-3);
    EXPECT_NEAR(rig.player->transform().up().y, 1, 1e-5);
}

TEST(CameraLookMobile, AFrameLongerThanTheLimitTurnsNothingAndRestartsTheSmoothing) {
    LookRig rig;
    rig.build();
    rig.begin(1, {1500, 500});
    for (int i = 0; i < 5; ++i) rig.drag(1, {10, 10});
    // After five drags the camera is still behind its target pitch, so a long frame that merely
    // ignored the touch but went on blending would change the rotations and fail the exact
    // comparisons.
    const float pitch = rig.look->xRotation();
    const Quat cam = rig.camera->transform().localRotation();
    const Quat body = rig.player->transform().rotation();
    rig.drag(1, {10, 10}, 0.2);
    EXPECT_EQ(rig.look->smoothedInput(), Vec2(0, 0));
    EXPECT_EQ(rig.look->xRotation(), pitch);
    EXPECT_EQ(rig.camera->transform().localRotation(), cam);
    EXPECT_EQ(rig.player->transform().rotation(), body);
    rig.drag(1, {10, 0});
    // Equal to a first frame from rest, 1.813. Had the smoothing survived, five earlier drags
    // would have left 6.32 and this frame would give 6.99.
    EXPECT_NEAR(rig.look->smoothedInput().x, 10.0f * (1.0f - std::exp(-12.0f / 60.0f)), 1e-4);
}

TEST(CameraLookMobile, AtTimeScaleZeroAHeldDragTurnsNothing) {
    LookRig rig;
    rig.build();
    rig.begin(1, {1500, 500});
    for (int i = 0; i < 5; ++i) rig.drag(1, {10, 10});
    rig.fixture.ctx().setTimeScale(0);
    rig.drag(1, {10, 10});  // the scale applies from the next frame
    const float pitch = rig.look->xRotation();
    const Quat cam = rig.camera->transform().localRotation();
    const Quat body = rig.player->transform().rotation();
    for (int i = 0; i < 60; ++i) rig.drag(1, {10, 10});
    EXPECT_EQ(rig.look->xRotation(), pitch);
    EXPECT_EQ(rig.camera->transform().localRotation(), cam);
    EXPECT_EQ(rig.player->transform().rotation(), body);
}

TEST(CameraLookMobile, TheLockFreezesDragAndRecoilUntilReleased) {
    LookRig rig;
    rig.build();
    rig.begin(1, {1500, 500});
    // The kick is given before the lock, so there is a recoil that could decay; staying at 2 over
    // 20 frames shows that the lock halts the decay as well as the drag.
    rig.look->ApplyRecoil();
    rig.look->lockCameraInput = true;
    const Quat cam = rig.camera->transform().localRotation();
    for (int i = 0; i < 20; ++i) rig.drag(1, {10, 10});
    EXPECT_EQ(rig.camera->transform().localRotation(), cam);
    EXPECT_EQ(rig.player->transform().rotation(), Quat::identity());
    EXPECT_FLOAT_EQ(rig.look->recoilVertical(), 2);
    EXPECT_EQ(rig.look->xRotation(), 0);

    // Full camera control ignores the lock.
    rig.look->EnableFullCameraControl(true);
    rig.drag(1, {10, 10});
    EXPECT_GT(rig.look->xRotation(), 0);
    EXPECT_LT(rig.look->recoilVertical(), 2);
}

TEST(CameraLookMobile, ARecoilKickPitchesDownAndSettlesBack) {
    LookRig rig;
    rig.build();
    rig.step();
    rig.look->ApplyRecoil();
    EXPECT_FLOAT_EQ(rig.look->recoilVertical(), 2);
    EXPECT_LE(std::fabs(rig.look->recoilHorizontal()), 1.0f);
    // The sideways kick is known here just by its bound of 1, so the decay is checked against
    // whatever value came.
    const float side = rig.look->recoilHorizontal();
    rig.step();
    EXPECT_NEAR(rig.look->recoilVertical(), 2 * (1 - 8.0f / 60.0f), 1e-5);
    EXPECT_NEAR(rig.look->recoilHorizontal(), side * (1 - 8.0f / 60.0f), 1e-5);
    EXPECT_GT(pitchOf(rig.camera), 0);
    for (int i = 0; i < 300; ++i) rig.step();
    EXPECT_NEAR(rig.look->recoilVertical(), 0, 1e-4);
    EXPECT_NEAR(pitchOf(rig.camera), 0, 1e-2);
}

TEST(CameraLookMobile, ZeroSensitivityStopsDragsButNotRecoilAndANonFiniteOneIsRefused) {
    LookRig rig;
    rig.build();
    // Starting loads the sensitivity and overwrites the field, so this frame has to come before
    // UpdateSensitivity or the 0 would be lost.
    rig.step();
    rig.look->UpdateSensitivity(0);
    rig.look->UpdateSensitivity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(rig.look->currentLookSensitivity(), 0);
    rig.begin(1, {1500, 500});
    for (int i = 0; i < 10; ++i) rig.drag(1, {10, 10});
    EXPECT_EQ(rig.look->xRotation(), 0);
    EXPECT_EQ(rig.player->transform().rotation(), Quat::identity());
    rig.look->ApplyRecoil();
    rig.step();
    EXPECT_GT(pitchOf(rig.camera), 0);
}

TEST(CameraLookMobile, ResetTakesThePitchFromTheCameraAndFullResetClearsEverything) {
    LookRig rig;
    rig.build();
    rig.step();
    rig.look->ApplyRecoil();
    rig.camera->transform().setLocalEulerAngles({-30, 0, 0});
    rig.player->transform().setEulerAngles({0, 90, 0});
    rig.look->lockCameraInput = true;
    // No frame runs between posing the objects and the reset, so the look gets no chance to blend
    // its old target over the new pose.
    rig.look->ResetCameraRotation();
    EXPECT_NEAR(rig.look->xRotation(), -30, 1e-3);
    EXPECT_EQ(rig.look->recoilVertical(), 0);
    EXPECT_EQ(rig.look->recoilHorizontal(), 0);
    EXPECT_TRUE(rig.look->lockCameraInput);
    EXPECT_NEAR(Quat::angle(rig.look->targetBodyRotation(), rig.player->transform().rotation()), 0, 1e-3);

    rig.look->EnableFullCameraControl(true);
    rig.look->FullReset();
    EXPECT_FALSE(rig.look->lockCameraInput);
    EXPECT_FALSE(rig.look->fullCameraControlEnabled);
    EXPECT_EQ(rig.look->xRotation(), 0);
    EXPECT_EQ(rig.camera->transform().localRotation(), Quat::identity());
}

TEST(CameraLookMobile, FullCameraControlYawsTheCameraNotTheBody) {
    LookRig rig;
    rig.build([](CameraLookMobile& l) { l.fullCameraControlEnabled = true; });
    rig.begin(1, {1500, 500});
    for (int i = 0; i < 30; ++i) rig.drag(1, {20, 0});
    EXPECT_EQ(rig.player->transform().rotation(), Quat::identity());
    EXPECT_GT(rig.camera->transform().forward().x, 0.1f);
}

TEST(CameraLookMobile, TouchTrackingIsHeldOnlyWhileSwitchedOn) {
    LookRig rig;
    rig.build([](CameraLookMobile& l) { l.setEnabled(false); });
    // The finger goes down while nothing tracks touches, so it is not listed; still held, it
    // appears in the first frame after the switch on.
    rig.input().beginTouch(1, {1500, 500});
    rig.step();
    EXPECT_FALSE(rig.input().touchTracking());
    EXPECT_TRUE(rig.input().touches().empty());
    rig.look->setEnabled(true);
    EXPECT_TRUE(rig.input().touchTracking());
    rig.step();
    ASSERT_EQ(rig.input().touches().size(), 1u);
    rig.look->setEnabled(false);
    EXPECT_FALSE(rig.input().touchTracking());
    rig.fixture.ctx().destroy(rig.player);
    EXPECT_FALSE(rig.input().touchTracking());
}

// ---- the stored sensitivity ----

TEST(CameraLookMobile, SensitivityComesFromTheStoreOrTheDefault) {
    struct Case {
        const char* name;
        std::optional<float> storedFloat;
        const char* storedString;
        float expected;
    };
    const Case cases[] = {
        {"absent", std::nullopt, nullptr, 0.2f},
        {"stored", 1.25f, nullptr, 1.25f},
        {"stored below the slider's range: clamped as the slider shows it", 0.05f, nullptr, 0.1f},
        {"stored above the slider's range", 7.5f, nullptr, 2.0f},
        {"stored as text", std::nullopt, "fast", 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookRig rig;
        auto& settings = rig.fixture.ctx().system<engine::Settings>();
        if (c.storedFloat) settings.setFloat(CameraLookMobile::kSensitivityKey, *c.storedFloat);
        if (c.storedString) settings.setString(CameraLookMobile::kSensitivityKey, c.storedString);
        // The scene's own value holds until the component starts, then the store or the default replaces it.
        rig.build([](CameraLookMobile& l) { l.lookSensitivity = 0.9f; });
        // 0.9 differs from each expected result, so a look that never read the store could not
        // pass the second check.
        EXPECT_FLOAT_EQ(rig.look->lookSensitivity, 0.9f);
        rig.step();
        EXPECT_FLOAT_EQ(rig.look->lookSensitivity, c.expected);
    }
}

TEST(CameraLookMobile, ANonFiniteStoredSensitivityReadsAsAbsent) {
    std::string pattern = (std::filesystem::temp_directory_path() / "look-settings-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer, and the
    // string holds the real path afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    {
        // Beyond the float range: a damaged file, well formed as JSON.
        std::ofstream out(dir / "settings.json");
        // 1e39 is above the float maximum of about 3.4e38 but fits a double, so it parses as a
        // number yet has no finite float value. The enclosing block closes the stream, which
        // flushes the file before the rig reads it.
        out << R"({"CameraSensitivity": {"float": 1e39}})";
    }
    {
        FixtureOptions options;
        options.settingsDirectory = dir.string();
        LookRig rig(options);
        rig.build();
        rig.step();
        EXPECT_FLOAT_EQ(rig.look->currentLookSensitivity(), 0.2f);
        rig.begin(1, {1500, 500});
        for (int i = 0; i < 10; ++i) rig.drag(1, {10, 10});
        EXPECT_TRUE(std::isfinite(rig.look->xRotation()));
        EXPECT_TRUE(rig.camera->transform().localRotation().isFinite());
        EXPECT_TRUE(rig.player->transform().rotation().isFinite());
    }
    // Runs after the rig's block has ended, so the fixture is gone before its settings directory.
    std::filesystem::remove_all(dir);
}

TEST(CameraLookMobile, ALookSwitchedOffAtCreationReadsTheStoreWhenFirstSwitchedOn) {
    LookRig rig;
    rig.build([](CameraLookMobile& l) { l.setEnabled(false); });
    rig.step();
    rig.fixture.ctx().system<engine::Settings>().setFloat(CameraLookMobile::kSensitivityKey, 0.7f);
    rig.step();
    // 0.15 is the field's own value: a disabled look has taken neither the stored 0.7 nor the 0.2
    // default.
    EXPECT_FLOAT_EQ(rig.look->currentLookSensitivity(), 0.15f);
    rig.look->setEnabled(true);
    rig.step();
    EXPECT_FLOAT_EQ(rig.look->currentLookSensitivity(), 0.7f);
}

}  // namespace
