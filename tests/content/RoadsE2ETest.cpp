// The game whole, from the logo to an end screen and back to the main menu, with the killer in the level:
// the door escape, the bike escape, and the last day's death after five deaths and five day titles.
#include <gtest/gtest.h>

#include "tests/content/Roads.h"

namespace {

TEST(RoadsE2E, FiveDeathsFiveDaysThenTheDeathEndingTheDeadScreenAndTheMenu) {
    gameplay_test::GameplayFixture g;
    roads::Road road(g);
    ASSERT_TRUE(road.startFromTheLogo(content::menu::kEasyButton)) << road.why;
    ASSERT_TRUE(road.lastDaysDeath()) << road.why;
    EXPECT_EQ(road.titles, 4) << "a new day after each of the first four deaths";
    EXPECT_EQ(g.ctx().log().count(engine::LogLevel::Error), 0) << g.f.logText();
}

}  // namespace

namespace {

TEST(RoadsE2E, TheDoorEscapeFromTheLogoEveryBlockerClearedToTheWinScreenAndTheMenu) {
    gameplay_test::GameplayFixture g;
    roads::Road road(g);
    ASSERT_TRUE(road.startFromTheLogo(content::menu::kNormalButton, roads::Road::kDoorRoadSlot)) << road.why;
    ASSERT_TRUE(road.doorEscape()) << road.why;
    EXPECT_EQ(g.ctx().log().count(engine::LogLevel::Error), 0) << g.f.logText();
}

TEST(RoadsE2E, TheBikeEscapeFromTheLogoRepairedFilledAndStartedToTheWinScreenAndTheMenu) {
    gameplay_test::GameplayFixture g;
    roads::Road road(g);
    ASSERT_TRUE(road.startFromTheLogo(content::menu::kHardButton, roads::Road::kBikeRoadSlot)) << road.why;
    ASSERT_TRUE(road.bikeEscape()) << road.why;
    EXPECT_EQ(g.ctx().log().count(engine::LogLevel::Error), 0) << g.f.logText();
}

}  // namespace
