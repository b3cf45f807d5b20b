/*
 * Checks how the main camera is picked, how cameras sort by depth, how world points turn into
 * pixels and back, and which settings a camera refuses. The main-camera cases form a table of
 * scene builders: one parameterised test runs a builder on an empty context, steps a frame and
 * compares the name of the camera found. The projection tests call the camera straight after
 * setting it up, with no frame between, against pixels worked out by hand from a focal length in
 * pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Rendering.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;
using testing_support::FixtureOptions;

namespace {


// The default tag makes the camera a candidate for main; passing "Untagged" gives a camera that
// exists but cannot be picked. The object goes to the context, so callers hold a plain pointer.
Camera* addCamera(Context& ctx, const std::string& name, const std::string& tag = "MainCamera") {
    Object* o = ctx.create(name);
    o->setTag(tag);
    return o->add<Camera>();
}

// A null main camera becomes "none", so cases without one compare as plain strings. No object in
// the table may therefore be named "none".
std::string mainName(Context& ctx) {
    Camera* main = Camera::main(ctx);
    return main ? main->object().name() : "none";
}

// One row of the table. The name ends up in the test's own name, so it must be unique and hold
// just letters, digits or underscores, as GoogleTest demands.
struct MainCase {
    const char* name;
    std::function<void(Context&)> build;
    const char* expected;
};

class MainCameraRule : public ::testing::TestWithParam<MainCase> {};

TEST_P(MainCameraRule, PicksFirstLiveTaggedCameraInCreationOrder) {
    Fixture f;
    GetParam().build(f.ctx());
    // The check comes after a whole frame, so a switch-off, destroy or retag made by the builder
    // has had a frame to take effect.
    f.step();
    EXPECT_EQ(mainName(f.ctx()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainCameraRule,
    ::testing::Values(
        MainCase{"NoCamera", [](Context&) {}, "none"},
        MainCase{"UntaggedOnly", [](Context& c) { addCamera(c, "A", "Untagged"); }, "none"},
        MainCase{"TaggedButSwitchedOff", [](Context& c) { addCamera(c, "A")->setEnabled(false); }, "none"},
        MainCase{"TaggedOnInactiveObject", [](Context& c) { addCamera(c, "A")->object().setActive(false); }, "none"},
        MainCase{"TaggedObjectWithoutCamera", [](Context& c) { c.create("A")->setTag("MainCamera"); }, "none"},
        MainCase{"UntaggedBeforeTagged",
                 [](Context& c) {
                     addCamera(c, "A", "Untagged");
                     addCamera(c, "B");
                 },
                 "B"},
        MainCase{"TwoTaggedFirstCreatedWins",
                 [](Context& c) {
                     addCamera(c, "A");
                     addCamera(c, "B");
                 },
                 "A"},
        // Switching the older camera on after the newer one still makes it main: creation order, not enable order.
        MainCase{"OlderSwitchedOnLater",
                 [](Context& c) {
                     Camera* a = addCamera(c, "A");
                     a->setEnabled(false);
                     addCamera(c, "B");
                     a->setEnabled(true);
                 },
                 "A"},
        MainCase{"FirstSwitchedOff",
                 [](Context& c) {
                     addCamera(c, "A")->setEnabled(false);
                     addCamera(c, "B");
                 },
                 "B"},
        MainCase{"FirstDestroyed",
                 [](Context& c) {
                     Camera* a = addCamera(c, "A");
                     addCamera(c, "B");
                     c.destroy(&a->object());
                 },
                 "B"},
        MainCase{"TagSetAfterCreation",
                 [](Context& c) {
                     addCamera(c, "A", "Untagged");
                     addCamera(c, "B");
                     // The tag changes after both cameras exist. A tag noted once, when the camera
                     // was added, would leave B as main here.
                     c.find("A")->setTag("MainCamera");
                 },
                 "A"},
        MainCase{"ParentDeactivated",
                 [](Context& c) {
                     Object* rig = c.create("Rig");
                     Object* a = c.create("A", rig);
                     a->setTag("MainCamera");
                     a->add<Camera>();
                     addCamera(c, "B");
                     // Only the parent is switched off: A itself and its camera are left on. B
                     // wins only if the rule looks at the object's ancestors as well.
                     rig->setActive(false);
                 },
                 "B"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainCamera, BuiltSceneAndCameraOrderByDepth) {
    Fixture f;
    f.build([](Context& c) {
        // Deep is main because it alone has the tag; depth plays no part in that. In the depth
        // order -1 comes first, and the tie at 5 goes to Deep, which was created before Tie.
        addCamera(c, "Deep")->setDepth(5);
        addCamera(c, "Shallow", "Untagged")->setDepth(-1);
        addCamera(c, "Tie", "Untagged")->setDepth(5);
    });
    EXPECT_EQ(mainName(f.ctx()), "Deep");
    std::vector<std::string> order;
    for (Camera* c : f.ctx().system<Rendering>().camerasByDepth()) order.push_back(c->object().name());
    EXPECT_EQ(order, (std::vector<std::string>{"Shallow", "Deep", "Tie"}));
}

// Camera at the origin looking along +z on a 1920 x 1080 screen: f = 540 / tan(30 deg).
const float kF = 540.0f / std::tan(30.0f * kDeg2Rad);

// The screen origin is at the bottom left, so y grows upwards. With kF about 935.3, the point {1,
// 2, 10} lands at x = 960 + 93.5 and y = 540 + 187.1, and z is the distance along the view.
TEST(WorldToScreen, PointInFrontBehindAndOnTheCameraPlane) {
    Fixture f;
    Camera* cam = addCamera(f.ctx(), "Cam");

    const Vec3 front = cam->worldToScreen({1, 2, 10});
    EXPECT_FLOAT_EQ(front.x, 960 + kF * 0.1f);
    EXPECT_FLOAT_EQ(front.y, 540 + kF * 0.2f);
    EXPECT_FLOAT_EQ(front.z, 10);

    // Behind: the division by a negative zc mirrors the point through the centre; z tells callers it is behind.
    const Vec3 behind = cam->worldToScreen({1, 2, -10});
    EXPECT_FLOAT_EQ(behind.x, 960 - kF * 0.1f);
    EXPECT_FLOAT_EQ(behind.y, 540 - kF * 0.2f);
    EXPECT_FLOAT_EQ(behind.z, -10);

    // With no distance along the view there is nothing to divide by, so the result is the centre
    // pixel with z 0, whatever x and y are.
    EXPECT_EQ(cam->worldToScreen({5, -3, 0}), Vec3(960, 540, 0));
}

TEST(WorldToScreen, FollowsCameraPoseFieldOfViewAndScreenSize) {
    Fixture f(testing_support::screenOf(1281, 721));
    Camera* cam = addCamera(f.ctx(), "Cam");
    cam->transform().setPosition({0, 1, 0});
    cam->transform().setRotation(Quat::euler(0, 90, 0));  // looking along +x
    cam->setFieldOfView(90);

    // On an odd-sized screen the formula's centre is W/2, the centre pixel floor(W/2).
    const Vec3 ahead = cam->worldToScreen({10, 1, 0});
    EXPECT_NEAR(ahead.x, 640.5f, 1e-3f);
    EXPECT_NEAR(ahead.y, 360.5f, 1e-3f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    // The point is 4 above the camera and level with its plane, so the fallback applies: whole
    // pixels 640 and 360, not 640.5 and 360.5.
    EXPECT_EQ(cam->worldToScreen({0, 5, 0}), Vec3(640, 360, 0));

    // fov 90: f = H/2; one metre up at 10 m is 36.05 pixels up. Camera right is world -z when facing +x.
    const Vec3 offset = cam->worldToScreen({10, 2, -1});
    EXPECT_NEAR(offset.x, 640.5f + 36.05f, 1e-2f);
    EXPECT_NEAR(offset.y, 360.5f + 36.05f, 1e-2f);

    // The new size applies to an existing camera at the next call. Now f = 100 / 2 = 50, so one
    // metre at 10 m is 5 pixels from the centre (100, 50).
    f.ctx().system<Rendering>().setScreenSize(200, 100);
    const Vec3 small = cam->worldToScreen({10, 2, -1});
    EXPECT_NEAR(small.x, 100 + 5, 1e-3f);
    EXPECT_NEAR(small.y, 50 + 5, 1e-3f);
}

TEST(WorldToScreen, Orthographic) {
    Fixture f;
    Camera* cam = addCamera(f.ctx(), "Cam");
    cam->setOrthographic(true);
    cam->setOrthographicSize(2);  // 4 m of height over 1080 pixels
    // One metre is 1080 / 4 = 270 pixels here. Nothing is divided by depth, so a point on the
    // camera plane projects like any other instead of falling back to the centre.
    const Vec3 p = cam->worldToScreen({1, -1, 0});
    EXPECT_FLOAT_EQ(p.x, 960 + 270);
    EXPECT_FLOAT_EQ(p.y, 540 - 270);
    EXPECT_FLOAT_EQ(p.z, 0);
}

// Goes from pixel to ray, then takes points along the ray back to the screen, where they must land
// on the starting pixel. The tilted, shifted pose keeps a swapped axis or forgotten position from
// cancelling out.
TEST(ScreenPointToRay, RoundTripsThroughWorldToScreen) {
    for (bool ortho : {false, true}) {
        Fixture f(testing_support::screenOf(1280, 720));
        Camera* cam = addCamera(f.ctx(), "Cam");
        cam->transform().setPosition({3, 1.5f, -2});
        cam->transform().setRotation(Quat::euler(20, -35, 0));
        cam->setOrthographic(ortho);
        for (Vec2 px : {Vec2{640, 360}, Vec2{0, 0}, Vec2{1279, 719}, Vec2{100, 600}}) {
            const CameraRay ray = cam->screenPointToRay(px.x, px.y);
            EXPECT_NEAR(ray.direction.length(), 1, 1e-5f);
            // The ray starts on the near plane.
            EXPECT_NEAR(cam->worldToScreen(ray.origin).z, 0.3f, 1e-4f) << ortho;
            for (float t : {1.0f, 25.0f}) {
                const Vec3 s = cam->worldToScreen(ray.origin + ray.direction * t);
                EXPECT_NEAR(s.x, px.x, 2e-2f) << "ortho " << ortho << " t " << t;
                EXPECT_NEAR(s.y, px.y, 2e-2f) << "ortho " << ortho << " t " << t;
                EXPECT_GT(s.z, 0);
            }
        }
        // Both screen sides are even, so the centre pixel (640, 360) is also the exact centre of
        // the formula and its ray runs along the camera's forward direction. An odd size would put
        // it half a pixel off.
        const Vec2 centre = f.ctx().system<Rendering>().centrePixel();
        const CameraRay middle = cam->screenPointToRay(centre.x, centre.y);
        EXPECT_NEAR(Vec3::angle(middle.direction, cam->transform().forward()), 0, 1e-2f);
    }
}

TEST(CameraSettings, DefaultsAndRefusedValues) {
    Fixture f;
    Camera* cam = addCamera(f.ctx(), "Cam");
    EXPECT_EQ(cam->fieldOfView(), 60);
    EXPECT_FLOAT_EQ(cam->nearClip(), 0.3f);
    EXPECT_EQ(cam->farClip(), 1000);
    EXPECT_EQ(cam->targetDisplay(), 1);
    EXPECT_EQ(cam->cullingMask(), 0xFFFFFFFFu);

    // Five bad calls: not a number, a field of view of 180, a far plane nearer than the near one,
    // a display that is refused, and a zero size. Each leaves the old value and logs one warning,
    // hence the count of 5.
    cam->setFieldOfView(NAN);
    cam->setFieldOfView(180);
    cam->setClipPlanes(5, 1);
    cam->setTargetDisplay(3);
    cam->setOrthographicSize(0);
    EXPECT_EQ(cam->fieldOfView(), 60);
    EXPECT_FLOAT_EQ(cam->nearClip(), 0.3f);
    EXPECT_EQ(cam->targetDisplay(), 1);
    EXPECT_EQ(cam->orthographicSize(), 5);
    EXPECT_EQ(f.log().count(LogLevel::Warning), 5) << f.logText();

    // A point that is not finite gives the same answer as one on the camera plane, so no NaN
    // reaches code that works with pixels.
    const Vec3 bad = cam->worldToScreen({NAN, 0, 1});
    EXPECT_EQ(bad, Vec3(960, 540, 0));
    EXPECT_TRUE(bad.isFinite());

    // Bits 5 and 0 are set, so layer 4 is not drawn. Layer 32 has no bit in a 32-bit mask, and a
    // plain shift by 32 would be undefined in C++.
    cam->setCullingMask((1u << 5) | 1u);
    EXPECT_TRUE(cam->drawsLayer(5));
    EXPECT_FALSE(cam->drawsLayer(4));
    EXPECT_FALSE(cam->drawsLayer(32));
}

}  // namespace
