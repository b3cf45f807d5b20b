/*
 * Checks how anchors, pivots, offsets and scales turn into screen pixels, and that placing and hit
 * testing go the other way correctly. The tests share a fixture with a 1280 x 720 screen and one
 * canvas, so a reference unit is 2/3 of a pixel and expected values are written as units times
 * 2/3. Coordinates start at the bottom-left. Rectangles are read straight after a setter, without
 * a frame in between.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UserInterface.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"

using namespace engine;
using testing_support::Fixture;
using testing_support::FixtureOptions;

namespace {

// Takes pixels, not reference units. The tolerance absorbs float rounding from the thirds.
void expectRect(const ScreenRect& r, float x0, float y0, float x1, float y1) {
    EXPECT_NEAR(r.min.x, x0, 1e-3f);
    EXPECT_NEAR(r.min.y, y0, 1e-3f);
    EXPECT_NEAR(r.max.x, x1, 1e-3f);
    EXPECT_NEAR(r.max.y, y1, 1e-3f);
}

struct LayoutFixture : ::testing::Test {
    Fixture f{[] {
        FixtureOptions o;
        o.screenWidth = 1280;
        o.screenHeight = 720;  // s = 2/3: 1920 x 1080 reference units
        return o;
    }()};
    // Null until SetUp has built the scene.
    Canvas* canvas = nullptr;

    void SetUp() override {
        f.build([&](Context& ctx) { canvas = testing_support::makeCanvas(ctx, "Canvas"); });
    }
    UIRect* rect(Object* parent, const char* name) { return f.ctx().create(name, parent)->add<UIRect>(); }
};

TEST_F(LayoutFixture, ScaleFactorAndCanvasSize) {
    EXPECT_NEAR(canvas->scaleFactor(), 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(canvas->size().x, 1920, 1e-3f);
    EXPECT_NEAR(canvas->size().y, 1080, 1e-3f);
    // Here 0.5625 is 1080 / 1920 and 2.1667 is 2340 / 1080, so the factor is the geometric mean of
    // both ratios. The canvas becomes about 978 units wide, which times the factor gives the 1080
    // pixels back.
    f.ctx().system<Input>().setScreenSize(1080, 2340);  // a tall phone: sqrt(0.5625 * 2.1667)
    EXPECT_NEAR(canvas->scaleFactor(), 1.1039701f, 1e-5f);
    EXPECT_NEAR(canvas->size().x * canvas->scaleFactor(), 1080, 1e-2f);
    // A zero width would make the mean 0; the factor falls back to 1 instead.
    EXPECT_FLOAT_EQ(canvasScaleFactor(0, 100), 1);
}

TEST_F(LayoutFixture, AnchorsPivotAndOffsetsLayOutAgainstTheParent) {
    UIRect* centred = rect(&canvas->object(), "Centred");  // defaults: centre anchors and pivot, 100 x 100
    expectRect(centred->screenRect(), (960 - 50) * 2 / 3.0f, (540 - 50) * 2 / 3.0f, (960 + 50) * 2 / 3.0f,
               (540 + 50) * 2 / 3.0f);

    UIRect* bar = rect(&canvas->object(), "Bar");  // a bottom bar stretched across, 120 high, inset by 10
    bar->setAnchors({0, 0}, {1, 0});
    bar->setPivot({0.5f, 0});
    // With stretched anchors the size is added to the parent's: 1920 - 20 = 1900 wide, centred, so
    // 10..1910. Vertically the anchors coincide, so 120 is the height itself, and the bottom pivot
    // at 10 gives 10..130.
    bar->setSizeDelta({-20, 120});
    bar->setAnchoredPosition({0, 10});
    expectRect(bar->screenRect(), 10 * 2 / 3.0f, 10 * 2 / 3.0f, 1910 * 2 / 3.0f, 130 * 2 / 3.0f);

    UIRect* corner = rect(&bar->object(), "Corner");  // top-right of the bar, pivot at its own top-right
    corner->setAnchors({1, 1}, {1, 1});
    corner->setPivot({1, 1});
    corner->setSizeDelta({30, 30});
    expectRect(corner->screenRect(), 1880 * 2 / 3.0f, 100 * 2 / 3.0f, 1910 * 2 / 3.0f, 130 * 2 / 3.0f);

    Object* plain = f.ctx().create("Plain", &bar->object());  // no rectangle: passes the bar's through
    EXPECT_EQ(screenRectOf(*plain), bar->screenRect());
}

TEST_F(LayoutFixture, ScaleOfAParentScalesItsChildrenAboutItsPivot) {
    UIRect* box = rect(&canvas->object(), "Box");
    box->setSizeDelta({200, 100});
    // The scale turns 200 x 100 into 400 x 50 around the pivot at (960, 540), without touching the
    // size delta.
    box->object().transform().setLocalScale({2, 0.5f, 1});
    UIRect* child = rect(&box->object(), "Child");
    child->setAnchors({0, 0}, {0, 0});
    child->setPivot({0, 0});
    child->setSizeDelta({10, 10});
    child->setAnchoredPosition({20, 20});
    const float k = 2 / 3.0f;
    expectRect(box->screenRect(), (960 - 200) * k, (540 - 25) * k, (960 + 200) * k, (540 + 25) * k);
    // Box's local bottom-left is (-100, -50): the child sits at (-80, -30) local, then scaled by (2, 0.5).
    expectRect(child->screenRect(), (960 - 160) * k, (540 - 15) * k, (960 - 140) * k, (540 - 10) * k);
}

TEST_F(LayoutFixture, PlacingAtAScreenPixelPutsThePivotThere) {
    UIRect* outer = rect(&canvas->object(), "Outer");
    outer->setAnchors({0.25f, 0.25f}, {0.75f, 0.75f});
    outer->setSizeDelta({0, 0});
    outer->object().transform().setLocalScale({1.5f, 1.5f, 1});
    UIRect* marker = rect(&outer->object(), "Marker");
    marker->setAnchors({0, 1}, {0, 1});
    marker->setPivot({0.5f, 0});
    // Placing has to undo the parent's scale as well as the canvas's. One unit inside "Outer" is
    // 1.5 * 2/3 = 1 pixel, and its pivot is at pixel (640, 360), so the target is (-319, -237)
    // locally. Measured from the top-left anchor at (-480, 270), that is an anchored position of
    // (161, -507).
    marker->placeAtScreenPixel({321, 123});
    EXPECT_NEAR(marker->screenPivot().x, 321, 1e-3f);
    EXPECT_NEAR(marker->screenPivot().y, 123, 1e-3f);

    marker->placeAtScreenPixel({std::nanf(""), 0});
    EXPECT_TRUE(f.hasLog(LogLevel::Warning, "UIRect on 'Marker': non-finite pixel refused"));
    // A zero scale on one axis is enough: no local x could then reach the requested pixel.
    outer->object().transform().setLocalScale({0, 1, 1});
    marker->placeAtScreenPixel({1, 1});
    EXPECT_TRUE(f.hasLog(LogLevel::Warning, "UIRect on 'Marker': parent scaled to zero, cannot place"));
    marker->setSizeDelta({1, std::nanf("")});
    EXPECT_TRUE(f.hasLog(LogLevel::Warning, "UIRect on 'Marker': non-finite value refused"));
}

TEST_F(LayoutFixture, ElementsAddTheirRectangleAndHitTestingUsesScreenPixels) {
    Object* o = f.ctx().create("Panel", &canvas->object());
    Image* img = o->add<Image>();
    ASSERT_NE(o->get<UIRect>(), nullptr);
    o->get<UIRect>()->setAnchoredPosition({-900, -500});  // 10..110 x -10..90 reference units from bottom-left
    const UserInterface& ui = f.ctx().system<UserInterface>();
    // The left edge is at pixel 6.67 and the right one at 73.33. Both probes would give the
    // opposite answer if pixels were taken for reference units: 7.67 lies below 10, and 74.33 lies
    // within 10..110.
    EXPECT_EQ(ui.hitTest({10 * 2 / 3.0f + 1, 1}), img);
    EXPECT_EQ(ui.hitTest({110 * 2 / 3.0f + 1, 1}), nullptr);
    // Fill amounts above 1 are clamped, not refused.
    img->setFillAmount(3);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
}

}  // namespace
