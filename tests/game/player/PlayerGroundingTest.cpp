// The body walking and stepping on the capsule controller: level ground keeps it grounded, low steps are climbed.
#include <gtest/gtest.h>

#include "tests/game/player/PlayerRig.h"

namespace {

using namespace player_test;

TEST(PlayerMovement, WalkingOnLevelGroundStaysGroundedWithFullFootsteps) {
    PlayerRig rig;
    rig.table = {{"Wood", {clip("wood")}}};
    rig.build({-10, 0.1f, 0});
    rig.step(30);
    rig.stick({0, 1});
    rig.step(3);
    for (int i = 0; i < 60; ++i) {
        rig.step();
        ASSERT_TRUE(rig.capsule->isGrounded()) << "frame " << i << " at height " << rig.feet().y;
        EXPECT_FLOAT_EQ(rig.body->verticalVelocity(), -2.0f);
        EXPECT_FALSE(rig.body->shouldFadeOut());
        EXPECT_FLOAT_EQ(rig.source().volume(), 1);
    }
}


}  // namespace
