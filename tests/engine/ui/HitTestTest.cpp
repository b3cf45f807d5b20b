/*
 * Drives the UI hit test through a table of small scenes. Each row adds elements to a base layout
 * of one button, then names the graphic that should be found at a pixel and the object that should
 * receive the touch there. The test body builds the base first and the row's additions second,
 * because rows look up base objects by name and depend on being created later. Each run has its
 * own Fixture, so rows share no scene state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UserInterface.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"

using namespace engine;
using testing_support::Fixture;
using testing_support::makeButton;
using testing_support::makeCanvas;
using testing_support::makeFullImage;
using testing_support::makeImage;

namespace {

// The two expectations differ on purpose. A plain image on top is hit but has no receiver, so it
// swallows the touch; a label inside a button is hit while the button receives.
struct HitCase {
    const char* name;
    std::function<void(Context&)> above;  // built after the base layout
    Vec2 pixel;
    const char* hit;       // "" for nothing
    const char* receiver;  // "" for nothing
};

// Base layout: canvas "Low" (order 0) with the button "Target" at 100..300 x 100..200.
void base(Context& ctx) {
    Canvas* low = makeCanvas(ctx, "Low", 0);
    // The last four numbers are x, y, width and height: 100 + 200 = 300 and 100 + 100 = 200, the
    // corner that the edge row probes.
    makeButton(&low->object(), "Target", 100, 100, 200, 100);
}

// Returns the image rather than the canvas; rows reach the canvas object through
// object().parent().
Image* blocker(Context& ctx, int order) { return makeFullImage(&makeCanvas(ctx, "Top", order)->object(), "Blocker"); }

// Pixel (200, 150) is the centre of "Target", so there only what lies above decides the result.
// The sibling row uses (260, 150), inside both "Target" and the sibling's 250..350; the child row
// uses (120, 120), inside the label's 100..150.
const HitCase kCases[] = {
    {"nothing above", [](Context&) {}, {200, 150}, "Target", "Target"},
    {"outside every element", [](Context&) {}, {50, 50}, "", ""},
    {"edge pixel counts", [](Context&) {}, {300, 200}, "Target", "Target"},
    {"later canvas with a lower order stays below", [](Context& c) { blocker(c, -1); }, {200, 150}, "Target", "Target"},
    {"equal order: the later canvas is on top", [](Context& c) { blocker(c, 0); }, {200, 150}, "Blocker", ""},
    {"full-screen image on a higher canvas blocks", [](Context& c) { blocker(c, 5); }, {200, 150}, "Blocker", ""},
    {"blocking even at alpha 0",
     [](Context& c) { blocker(c, 5)->setColour({0, 0, 0, 0}); }, {200, 150}, "Blocker", ""},
    {"group that does not block lets touches through",
     [](Context& c) { blocker(c, 5)->object().add<CanvasGroup>()->setBlocksTouches(false); }, {200, 150}, "Target",
     "Target"},
    {"group on the canvas object above the image counts too",
     [](Context& c) {
         Image* b = blocker(c, 5);
         b->object().parent()->add<CanvasGroup>()->setBlocksTouches(false);
     },
     {200, 150}, "Target", "Target"},
    {"a switched-off group does nothing",
     [](Context& c) {
         // Without the last call the group would let the touch through to "Target", so "Blocker"
         // shows that the switch is respected.
         auto* g = blocker(c, 5)->object().add<CanvasGroup>();
         g->setBlocksTouches(false);
         g->setEnabled(false);
     },
     {200, 150}, "Blocker", ""},
    {"switched-off canvas", [](Context& c) { blocker(c, 5)->object().parent()->get<Canvas>()->setEnabled(false); },
     {200, 150}, "Target", "Target"},
    {"canvas object inactive", [](Context& c) { blocker(c, 5)->object().parent()->setActive(false); }, {200, 150},
     "Target", "Target"},
    {"canvas that takes no touches",
     [](Context& c) { blocker(c, 5)->object().parent()->get<Canvas>()->setTakesTouches(false); }, {200, 150}, "Target",
     "Target"},
    {"image that is no touch target", [](Context& c) { blocker(c, 5)->setTouchTarget(false); }, {200, 150}, "Target",
     "Target"},
    {"switched-off image", [](Context& c) { blocker(c, 5)->setEnabled(false); }, {200, 150}, "Target", "Target"},
    {"later sibling is on top",
     [](Context& c) { makeImage(c.find("Low"), "Sibling", 250, 100, 100, 100); }, {260, 150}, "Sibling", ""},
    {"child is above its parent; the parent button receives",
     [](Context& c) { makeImage(c.find("Target"), "Label", 0, 0, 50, 50)->object().add<Text>(); }, {120, 120}, "Label",
     "Target"},
    {"non-interactable button still blocks",
     [](Context& c) {
         Canvas* top = makeCanvas(c, "Top", 5);
         makeButton(&top->object(), "Off", 0, 0, 1920, 1080)->setInteractable(false);
     },
     {200, 150}, "Off", "Off"},
    {"switched-off nested canvas hides its elements",
     [](Context& c) {
         Object* nested = c.create("Nested", c.find("Low"));
         nested->add<Canvas>()->setEnabled(false);
         makeFullImage(nested, "Hidden");
     },
     {200, 150}, "Target", "Target"},
    {"nested canvas sorts by its own order",
     [](Context& c) {
         // Order 3 would put the image above "Low" if the nested canvas took its parent's order;
         // its own -5 puts it below.
         Canvas* high = makeCanvas(c, "High", 3);
         Object* nested = c.create("Nested", &high->object());
         nested->add<Canvas>()->setSortingOrder(-5);
         makeFullImage(nested, "Under");
     },
     {200, 150}, "Target", "Target"},
};

class HitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTest, FindsTheTopElement) {
    const HitCase& c = GetParam();
    Fixture f;
    f.build([&](Context& ctx) {
        base(ctx);
        c.above(ctx);
    });
    f.step();
    const UserInterface& ui = f.ctx().system<UserInterface>();
    Graphic* hit = ui.hitTest(c.pixel);
    EXPECT_EQ(hit ? hit->object().name() : "", c.hit);
    Object* receiver = ui.receiverAt(c.pixel);
    EXPECT_EQ(receiver ? receiver->name() : "", c.receiver);
}

INSTANTIATE_TEST_SUITE_P(Table, HitTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n;
    // GoogleTest accepts only letters, digits and underscores here, and names must be unique: two
    // rows that differ only in punctuation would collide. The cast keeps negative char values out
    // of isalnum, where they are undefined.
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

}  // namespace
