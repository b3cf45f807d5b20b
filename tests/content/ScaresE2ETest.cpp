// The level's scares and older scripts, played by touch: the living-room painting falls as the player walks
// under it and hangs again 7 s later, ready to fall; the study's old key is taken by its button and not
// offered again; and the killer, whose voice is heard on his round, turns his head to follow the player once
// he sees him and chases, his line fading out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/gameplay/Gameplay.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/KillerHeadTracking.h"
#include "game/killer/KillerVoiceLines.h"
#include "game/world/InteractablePainting.h"
#include "game/world/PickKey.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;
namespace scares = content::level::scares;
namespace controls = content::controls;

constexpr float kFloor = level::kGroundFloorY;

TEST(ScaresE2E, ThePaintingFallsAsThePlayerWalksUnderItAndHangsAgainSevenSecondsLaterReadyToFall) {
    GameplayFixture g{0};
    g.load();
    EXPECT_FLOAT_EQ(g.ctx().system<engine::Physics>().gravity().y, -9.81f) << "the level is built in metres";
    engine::Object* painting = g.ctx().find(scares::kPaintingName);
    ASSERT_NE(painting, nullptr);
    auto* scare = painting->get<game::InteractablePainting>();
    ASSERT_TRUE(painting->get<engine::RigidBody>()->isKinematic()) << "it hangs";

    ASSERT_TRUE(g.openDoor("LivingRoomDoor", {-1.2f, kFloor, -3}));
    ASSERT_TRUE(g.walkTo({-4.5f, kFloor, -2.5f}));
    EXPECT_FALSE(scare->IsFalling());
    // On toward the wall, step by step, until it drops.
    g.stick({0, 1});
    ASSERT_TRUE(g.f.stepUntil([&] { return scare->IsFalling(); }, 120, kFrame)) << "walking under it drops it";
    g.stick({0, 0});
    const double fellAt = g.ctx().time();
    ASSERT_TRUE(g.walkTo({-4.5f, kFloor, -2.5f}));
    g.f.runFor(1, kFrame);
    EXPECT_LT(painting->transform().position().y, 1.0f) << "it fell to the floor";

    ASSERT_TRUE(g.f.stepUntil([&] { return !scare->IsFalling(); }, 8 * 60, kFrame));
    EXPECT_NEAR(g.ctx().time() - fellAt, 7, 0.05);
    EXPECT_TRUE(painting->get<engine::RigidBody>()->isKinematic());
    EXPECT_LT(Vec3::distance(painting->transform().position(), scares::kPaintingAt), 1e-4f) << "back on the wall";

    ASSERT_TRUE(g.walkTo({-6.8f, kFloor, -2.5f}));
    EXPECT_TRUE(scare->IsFalling()) << "and it falls again";
}

TEST(ScaresE2E, TheOldKeyInTheStudyIsTakenByItsButtonAndNotOfferedAgain) {
    GameplayFixture g{0};
    g.load();
    engine::Object* key = g.ctx().find(scares::kCellarKeyName);
    ASSERT_NE(key, nullptr);
    const std::string button = std::string(scares::kCellarKeyPrompt) + "Button";
    engine::Object* icon = g.control(scares::kCellarKeyIcon);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->activeInHierarchy());
    EXPECT_FALSE(g.control(button.c_str())->activeInHierarchy());

    ASSERT_TRUE(g.openDoor("StudyDoor", {1.2f, kFloor, -4.2f}));
    ASSERT_TRUE(g.walkTo({6.4f, kFloor, -1.6f}));
    ASSERT_TRUE(g.control(button.c_str())->activeInHierarchy()) << "in reach, the take button shows";
    g.tap(button.c_str());
    EXPECT_FALSE(key->activeSelf());
    EXPECT_TRUE(icon->activeInHierarchy()) << "the key is carried";
    EXPECT_FALSE(g.control(button.c_str())->activeInHierarchy());

    ASSERT_TRUE(g.walkTo({4, kFloor, -3}));
    ASSERT_TRUE(g.walkTo({6.4f, kFloor, -1.6f}));
    EXPECT_FALSE(g.control(button.c_str())->activeInHierarchy()) << "a taken key is not offered again";
}

TEST(ScaresE2E, TheKillerSpeaksOnHisRoundAndTurnsHisHeadToFollowThePlayerHeChases) {
    GameplayFixture g{0};
    g.load();
    engine::Object* killer = g.ctx().findWithTag(content::kKillerTag);
    ASSERT_NE(killer, nullptr);
    auto* ai = killer->get<game::ChaseAI>();
    auto* voice = killer->get<game::KillerVoiceLines>();
    auto* tracking = killer->get<game::KillerHeadTracking>();
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(tracking, nullptr);
    ASSERT_NE(tracking->headBone.get(), nullptr);

    // Hidden in the living-room wardrobe, the player hears the killer on his round.
    ASSERT_TRUE(g.openDoor("LivingRoomDoor", {-0.4f, kFloor, -3}));
    ASSERT_TRUE(g.hideIn("LivingRoomWardrobe"));
    // The voice waits while he handles a door, which the doors round the house keep him doing for much of
    // his round.
    ASSERT_TRUE(g.f.stepUntil([&] { return voice->IsSpeaking(); }, 200 * 60, kFrame)) << "a line on his round";
    EXPECT_FALSE(ai->IsChasing());

    // Out, into his view in the hall, once he stands there.
    ASSERT_TRUE(g.f.stepUntil([&] { return ai->IsWaitingAtPatrol() && ai->CurrentPatrolIndex() == 3; }, 200 * 60, kFrame));
    g.tap(controls::kHideButton);
    g.walkTo({-1.2f, kFloor, -3}, 0.3f, 600);
    ASSERT_TRUE(g.f.stepUntil([&] { return ai->IsChasing(); }, 60, kFrame));
    g.f.steps(20, kFrame);
    ASSERT_TRUE(ai->IsChasing());

    // His head looks at the player's eyes, within its limits.
    const engine::Object& head = *tracking->headBone.get();
    const Vec3 toEye = (g.eye() - head.transform().position()).normalised();
    const Vec3 facing = head.transform().rotation() * (tracking->DefaultHeadRotation().inverse() * Vec3::forward());
    const float off = std::acos(std::clamp(Vec3::dot(toEye, facing), -1.0f, 1.0f)) * 57.2958f;
    const Vec3 bodyForward = killer->transform().forward();
    const float turnFromBody = std::acos(std::clamp(Vec3::dot(bodyForward.horizontal().normalised(), toEye.horizontal().normalised()), -1.0f, 1.0f)) * 57.2958f;
    ASSERT_LT(turnFromBody, tracking->maxYawAngle - 5) << "he runs at the player, who is well within the head's turn";
    EXPECT_LT(off, 5) << "the head follows the player";
    EXPECT_FALSE(voice->IsSpeaking()) << "no line during the chase";
}

}  // namespace
