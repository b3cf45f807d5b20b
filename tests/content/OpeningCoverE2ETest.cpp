// The hand-over from the intro to day 1's title, played as a finger would: whether the intro runs out or is
// skipped, the screen stays covered by the intro's black and then the day's, with no frame of the level between.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Image.h"
#include "tests/content/GameplayFixture.h"

namespace {

using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;

bool opaque(const engine::Object* o) {
    const engine::Image* image = o ? o->get<engine::Image>() : nullptr;
    return image && image->shown() && image->effectiveAlpha() >= 0.999f;
}

/// The intro's black, on its fade screen.
const engine::Object* introBlack(GameplayFixture& g) {
    engine::Object* screen = g.control("CutsceneFadeScreen");
    return screen ? screen->findChild("BlackImage") : nullptr;
}

bool covered(GameplayFixture& g) { return opaque(introBlack(g)) || opaque(g.control("DayBlack")); }

}  // namespace

TEST(OpeningCoverE2E, TheScreenStaysCoveredFromTheIntrosBlackIntoDayOnesTitle) {
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skipped" : "run out");
        GameplayFixture g;
        g.loadLevel();
        engine::Object* button = g.control(GameplayFixture::kSkipButton);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(g.f.stepUntil([&] { return button->activeInHierarchy(); }, 600, kFrame));
        g.f.steps(20, kFrame);  // the button has faded in
        if (skip) g.tap(GameplayFixture::kSkipButton);
        // The intro's own black comes up at its end; from then on every frame is covered until the title shows.
        ASSERT_TRUE(g.f.stepUntil([&] { return opaque(introBlack(g)); }, 3000, kFrame));
        engine::Object* title = g.control("DayText1");
        ASSERT_NE(title, nullptr);
        int frames = 0, uncovered = 0;
        while (!title->activeInHierarchy() && frames < 1200) {
            g.f.step(kFrame);
            ++frames;
            if (!covered(g)) ++uncovered;
        }
        EXPECT_TRUE(title->activeInHierarchy());
        EXPECT_EQ(uncovered, 0) << "of " << frames << " frames";
    }
}
