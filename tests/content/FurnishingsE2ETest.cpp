// The level's furnishings played by touches, the stick and frames: the player pushes the living room's crate.
#include <gtest/gtest.h>

#include "content/gameplay/LevelLayout.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;
namespace controls = content::controls;

constexpr float g0 = level::kGroundFloorY;

/// From the start in the hall into the living room through its door.
void enterLivingRoom(GameplayFixture& g) {
    ASSERT_TRUE(g.openDoor("LivingRoomDoor", {-1.1f, g0, -3}));
    ASSERT_TRUE(g.walkTo({-3.2f, g0, -3}, 0.3f));
}

}  // namespace

TEST(FurnishingsE2E, ThePlayerPushesTheCrateAcrossTheLivingRoom) {
    GameplayFixture g;
    g.load();
    enterLivingRoom(g);
    engine::Object* crate = g.ctx().find(level::kPushCrateName);
    ASSERT_NE(crate, nullptr);
    const Vec3 before = crate->transform().position();
    ASSERT_TRUE(g.walkTo({before.x + 1.3f, g0, before.z}, 0.2f));
    ASSERT_TRUE(g.lookAt(before + Vec3{0, 0.2f, 0}, 3));
    g.stick({0, 1});
    g.f.runFor(1.0);
    g.stick({0, 0});
    g.f.runFor(1.0);
    const Vec3 after = crate->transform().position();
    EXPECT_LT(after.x, before.x - 0.3f) << "pushed west, the way he faces";
    EXPECT_NEAR(after.z, before.z, 0.3f);
}
