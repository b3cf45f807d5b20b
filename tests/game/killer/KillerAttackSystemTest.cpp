// The killer's strike: its guards, the cooldown that runs from the strike's start, the player's freeze by
// class names and what a cancel gives back, the crouch and drop waits, the trap deaths that replace a strike,
// and the respawn of player and killer at their recorded poses.
#include <gtest/gtest.h>

#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/killer/SafeZone.h"
#include "game/killer/TriggerVisibility.h"
#include "game/player/FlashlightToggle.h"
#include "game/world/AudioZoneTrigger.h"
#include "game/world/Door.h"
#include "tests/game/killer/StrikeScene.h"

using namespace strike_test;
using engine::Vec3;

namespace {

/// The strike's zoom, turn, hit and fall with the default settings, then the camera's 5 s lie and 2 s fade.
constexpr double kToFall = 1.6;
constexpr double kFallToGround = 7.0;

}  // namespace

// Each row gets a fresh scene with one situation in it, so a wrong result points at that situation
// alone. The rows that still expect a strike are counterparts: they show that the guards do not
// react to things that merely resemble a protection, such as a wall on an unmasked layer.
TEST(KillerStrike, EachProtectionAloneKeepsTheKillerFromStriking) {
    struct Case {
        const char* story;
        Vec3 killerAt;
        // Runs while the scene is being built, before its first checks. Rows that need nothing
        // beyond the basic scene leave it empty.
        std::function<void(engine::Context&, KillerScene&)> extra;
        bool strikes;
        bool withAI = false;
    };
    // Turns a zone component into a setup function for the table. The box measures 3 x 2 x 3 m
    // around (0, 1, 0), so it reaches 1.5 m from the origin: the player stands inside it, while
    // the killer at z = 1.9 stays outside.
    auto zone = [](auto component) {
        return [component](engine::Context& ctx, KillerScene&) {
            engine::Object* volume = hub_test::box(ctx, "Zone", "Untagged", 0, {0, 1, 0}, {3, 2, 3});
            volume->get<engine::BoxCollider>()->setTrigger(true);
            component(*volume);
        };
    };
    // Obstacle masks hold one bit per layer, so this layer is selected by 1u << 12, which is 4096.
    constexpr int kWallLayer = 12;
    const std::vector<Case> cases = {
        {"within reach, in sight, nothing protects", {0, 0, 1.9f}, {}, true},
        {"just beyond the 2 m reach", {0, 0, 2.05f}, {}, false},
        {"a wall on an obstacle layer between them",
         {0, 0, 1.9f},
         [](engine::Context& ctx, KillerScene& k) {
             // The wall stands halfway along the 1.9 m between the two. At 0.1 m thick it fills z
             // = 0.9 to 1.0 and touches neither of them.
             hub_test::box(ctx, "Wall", "Untagged", kWallLayer, {0, 1, 0.95f}, {4, 3, 0.1f});
             k.strike->obstacleMask = 1u << kWallLayer;
         },
         false},
        {"a wall on a layer the mask leaves out",
         {0, 0, 1.9f},
         [](engine::Context& ctx, KillerScene&) { hub_test::box(ctx, "Wall", "Untagged", kWallLayer, {0, 1, 0.95f}, {4, 3, 0.1f}); },
         true},
        {"a trigger volume on the obstacle layer",
         {0, 0, 1.9f},
         [](engine::Context& ctx, KillerScene& k) {
             // Same size, place and masked layer as the blocking wall. The one difference is the
             // trigger flag, so this row shows that a volume without substance does not cover the
             // player.
             engine::Object* volume = hub_test::box(ctx, "Volume", "Untagged", kWallLayer, {0, 1, 0.95f}, {4, 3, 0.1f});
             volume->get<engine::BoxCollider>()->setTrigger(true);
             k.strike->obstacleMask = 1u << kWallLayer;
         },
         true},
        {"the player's own collider on the obstacle layer",
         {0, 0, 1.9f},
         [](engine::Context&, KillerScene& k) {
             // The line of sight ends at the player, whose collider now lies on a masked layer. If
             // it counted as an obstacle, he would shield himself and could not be struck.
             k.s.player->setLayer(kWallLayer);
             k.strike->obstacleMask = 1u << kWallLayer;
         },
         true},
        {"no player set", {0, 0, 1.9f}, [](engine::Context&, KillerScene& k) { k.strike->player = {}; }, false},
        {"a safe zone holds the player", {0, 0, 1.9f}, zone([](engine::Object& o) { o.add<game::SafeZone>(); }), false},
        {"a hiding zone holds the player (no killer AI)",
         {0, 0, 1.9f},
         zone([](engine::Object& o) { o.add<game::TriggerVisibility>(); }),
         false},
        {"a hiding zone holds the player (the AI's test)",
         {0, 0, 1.9f},
         zone([](engine::Object& o) { o.add<game::TriggerVisibility>(); }),
         false,
         true},
        {"the killer's AI, nothing protects", {0, 0, 1.9f}, {}, true, true},
        {"the killer is down",
         {0, 0, 1.9f},
         [](engine::Context&, KillerScene& k) { k.ai->SetKillerDown(true, false); },
         false,
         true},
    };
    // The fixture is rebuilt for each row, because a strike leaves a running cooldown and a frozen
    // player behind, which would spoil the next row.
    for (const Case& c : cases) {
        testing_support::Fixture f;
        KillerScene k = buildKillerScene(f, {.withAI = c.withAI}, c.extra);
        // Three frames with the killer still at his starting place let the zones notice the
        // player, and prove that the later strike comes from moving the killer and not from the
        // setup.
        f.steps(3, kFrame);
        ASSERT_FALSE(k.strike->IsAttacking()) << c.story;
        k.placeKiller(c.killerAt);
        f.steps(3, kFrame);
        EXPECT_EQ(k.strike->IsAttacking(), c.strikes) << c.story;
        // The strike and the player's movement each keep their own flag. They must agree, or the
        // player could be held without a strike or walk about during one.
        EXPECT_EQ(k.movement->isUnderAttack(), c.strikes) << c.story;
    }
}

// A cancel ends the strike but leaves the cooldown running. The times add up from the start: 1.0 s
// until the cancel, 3.5 s more makes 4.5 s with no strike, and another 0.6 s makes 5.1 s, just
// past the 5 s cooldown.
TEST(KillerStrike, TheCooldownRunsFromTheStartOfAStrike) {
    testing_support::Fixture f;
    KillerScene k = buildKillerScene(f, {.killerAt = {0, 0, 1.5f}});
    ASSERT_TRUE(k.strike->IsAttacking());
    EXPECT_FALSE(k.strike->CanAttackFlag());
    // The strike began during the build, so a little of the 5 s may already have run off; hence
    // the tolerance.
    EXPECT_NEAR(k.strike->CooldownTimer(), 5, 0.02f);

    f.runFor(1.0, kFrame);
    k.strike->CancelAttack();
    EXPECT_FALSE(k.strike->IsAttacking());
    f.runFor(3.5, kFrame);
    EXPECT_FALSE(k.strike->IsAttacking()) << "4.5 s after the strike began the killer still waits";
    f.runFor(0.6, kFrame);
    EXPECT_TRUE(k.strike->IsAttacking()) << "5 s after the first strike began, the next one starts";
}

TEST(KillerStrike, TheCooldownIsOverWhenTheOutcomeRuns) {
    testing_support::Fixture f;
    KillerScene k = buildKillerScene(f, {.killerAt = kNear});
    ASSERT_TRUE(k.strike->IsAttacking());
    ASSERT_TRUE(f.stepUntil([&] { return !k.strike->IsAttacking(); }, 2000, kFrame));
    EXPECT_TRUE(k.strike->CanAttackFlag());
    EXPECT_EQ(k.strike->CooldownTimer(), 0);
}

// Probes stand in for the player's real behaviours: each is added under a class name, and the
// freeze decides by that name. The places matter too, so further probes sit under the camera and
// on an inactive child.
TEST(KillerStrike, TheFreezeStopsThePlayersControlsByClassNameAndLeavesTheRest) {
    struct Row {
        const char* name;
        bool stops;
    };
    const std::vector<Row> rows = {
        {"PlayerIgnoreCollisions", true}, {"HighlightController", true}, {"TouchInputRelay", true},
        {"HeldObjectMovementFix", true},  {"HandBob", false},            {"FlashlightToggle", false},
        {"SimpleRevolver", false},
    };
    testing_support::Fixture f;
    std::vector<Probe*> probes;
    Probe* underCamera = nullptr;
    Probe* onInactiveChild = nullptr;
    // The probes are attached during the build and the killer is brought near only afterwards, so
    // that they exist before the freeze looks for behaviours.
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene& k) {
        for (const Row& row : rows) probes.push_back(k.s.player->add<Probe>(row.name));
        underCamera = k.s.hand->add<Probe>("PlayerPush");
        engine::Object* stowed = ctx.create("Stowed", k.s.player);
        // The same class name as the probe under the camera, which does get stopped. The inactive
        // object is thus the sole reason for this one to stay on.
        stowed->setActive(false);
        onInactiveChild = stowed->add<Probe>("PlayerPush");
    });
    k.placeKiller(kNear);
    f.step(kFrame);
    ASSERT_TRUE(k.strike->IsAttacking());

    // A row that stops must read as disabled, hence the negation.
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(probes[i]->enabled(), !rows[i].stops) << rows[i].name;
    EXPECT_FALSE(underCamera->enabled()) << "a behaviour under the camera is on an active descendant";
    EXPECT_TRUE(onInactiveChild->enabled()) << "inactive descendants are not listed";
    // These behaviours have to survive the freeze. Movement is held through its under-attack flag
    // and the look through lockCameraInput, while the death camera has the rest of the death to
    // play.
    EXPECT_TRUE(k.movement->enabled()) << "PlayerMovement is held, not switched off";
    EXPECT_TRUE(k.look->enabled());
    EXPECT_TRUE(k.deathCamera->enabled());
    EXPECT_TRUE(k.s.hub->enabled()) << "InteractionRaycast matches none of the words";
    EXPECT_TRUE(k.look->lockCameraInput);
    EXPECT_FALSE(k.capsule->enabled());
    EXPECT_FALSE(k.ui->activeSelf());
    ASSERT_EQ(k.scream->oneShotsPlayed().size(), 1u);
    EXPECT_EQ(k.scream->oneShotsPlayed()[0].clip->name, "JumpScare");
    EXPECT_FLOAT_EQ(k.scream->volume(), 0.7f);
    // The strike state and the stopped agent are read one frame later than the freeze itself.
    f.step(kFrame);
    EXPECT_TRUE(k.machine->isInState(game::KillerAttackSystem::kStrikeState));
    EXPECT_TRUE(k.agent->isStopped());
}

// Behaviours and colliders are tested in pairs, one switched on and one switched off before the
// strike. A cancel that simply enabled everything would pass for the first of each pair and fail
// for the second.
TEST(KillerStrike, ACancelAfterTheFreezeGivesBackExactlyWhatTheFreezeSwitchedOff) {
    testing_support::Fixture f;
    Probe* stopped = nullptr;
    Probe* offBefore = nullptr;
    engine::BoxCollider* sleeve = nullptr;
    engine::BoxCollider* sleeveOffBefore = nullptr;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene& k) {
        stopped = k.s.player->add<Probe>("PlayerPush");
        offBefore = k.s.player->add<Probe>("PlayerIgnoreCollisions");
        engine::Object* arm = ctx.create("Arm", k.s.player);
        sleeve = arm->add<engine::BoxCollider>(Vec3{0, 1, 0}, Vec3{0.2f, 0.2f, 0.2f});
        sleeve->setTrigger(true);
        sleeveOffBefore = arm->add<engine::BoxCollider>(Vec3{0, 1.5f, 0}, Vec3{0.2f, 0.2f, 0.2f});
        sleeveOffBefore->setTrigger(true);
    });
    // Both must be off before the killer comes near, so that the freeze already finds them that
    // way.
    offBefore->setEnabled(false);
    sleeveOffBefore->setEnabled(false);
    k.placeKiller(kNear);
    // One second is past the freeze but still before the camera falls at about 1.6 s, so the
    // cancel has a turned and zoomed camera to put back.
    f.runFor(1.0, kFrame);
    ASSERT_TRUE(k.strike->IsAttacking());
    ASSERT_FALSE(stopped->enabled());
    ASSERT_FALSE(sleeve->enabled());

    // Taken right before the cancel with no frame between, which is why the later comparison can
    // be exact.
    const Vec3 where = k.s.player->transform().position();
    k.strike->CancelAttack();
    EXPECT_FALSE(k.strike->IsAttacking());
    EXPECT_TRUE(stopped->enabled());
    EXPECT_TRUE(sleeve->enabled());
    EXPECT_TRUE(k.capsule->enabled());
    EXPECT_FALSE(offBefore->enabled()) << "what was off before the death stays off";
    EXPECT_FALSE(sleeveOffBefore->enabled());
    EXPECT_TRUE(k.ui->activeSelf());
    EXPECT_FALSE(k.look->lockCameraInput);
    EXPECT_FALSE(k.movement->isUnderAttack());
    EXPECT_EQ(k.s.camera->parent(), k.s.player) << "the camera is back on the player";
    EXPECT_FLOAT_EQ(engine::Camera::main(f.ctx())->fieldOfView(), 60);
    EXPECT_FALSE(k.agent->isStopped());
    EXPECT_EQ(k.s.player->transform().position(), where) << "a cancel moves nobody";

    // The killer is still in the first strike's cooldown, about 1.5 s into its 5 s when this walk
    // ends, so no second strike interferes. Covering more than 0.5 m in 0.5 s shows that real
    // walking is back, not a small drift.
    k.movement->InputPlayer({0, -1});
    f.runFor(0.5, kFrame);
    EXPECT_LT(k.s.player->transform().position().z, where.z - 0.5f) << "he walks away again";
}

// The strike begins at once, but its freeze waits for two steps in a fixed order: stand up, then
// drop the item. The checks sample the gaps between them, with the capsule serving as the sign of
// the freeze.
TEST(KillerStrike, ACrouchedPlayerHoldingAnItemStandsThenDropsItThenFreezes) {
    testing_support::Fixture f;
    engine::Object* item = nullptr;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene&) {
        // Tag, layer and a place 1 m ahead make the axe the hub's current target, which
        // PickUpObject then takes.
        item = hub_test::box(ctx, "Axe", "Pickable", hub_test::kInteractLayer, hub_test::ahead(1.0f), {0.2f, 0.2f, 0.2f});
        item->add<engine::RigidBody>();
    });
    ASSERT_EQ(k.s.hub->CurrentTarget(), item);
    k.s.hub->PickUpObject();
    ASSERT_EQ(k.s.hub->GetHeldObject(), item);
    k.movement->ToggleCrouch();
    // Crouching takes effect over time, so the scene runs on before IsCrouching is checked.
    f.runFor(0.3, kFrame);
    ASSERT_TRUE(k.movement->IsCrouching());

    k.placeKiller(kNear);
    f.step(kFrame);
    ASSERT_TRUE(k.strike->IsAttacking());
    EXPECT_FALSE(k.movement->IsCrouching()) << "he stands at once";
    EXPECT_EQ(k.s.hub->GetHeldObject(), item) << "the item drops after the stand-up";
    EXPECT_TRUE(k.capsule->enabled()) << "not yet frozen";
    // This is long enough for the stand-up wait to end and the item to drop, yet too short for the
    // further 0.1 s before the freeze. The next 0.12 s covers that rest.
    f.runFor(0.26, kFrame);
    EXPECT_EQ(k.s.hub->GetHeldObject(), nullptr);
    EXPECT_TRUE(k.capsule->enabled()) << "the drop waits 0.1 s before the freeze";
    f.runFor(0.12, kFrame);
    EXPECT_TRUE(k.frozen());
}

TEST(KillerStrike, TheDeathCameraTurnsZoomsIsHitFallsAndFadesThenPlayerAndKillerRespawn) {
    testing_support::Fixture f;
    Probe* underCamera = nullptr;
    Probe* offBefore = nullptr;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context&, KillerScene& k) {
        underCamera = k.s.hand->add<Probe>("PlayerPush");
        offBefore = k.s.player->add<Probe>("HandBob");
    });
    // The counterpart to the cancel test, where such a behaviour stays off. A respawn does not
    // remember it and switches it on.
    offBefore->setEnabled(false);
    const Vec3 killerStart = k.killer->transform().position();
    // Turned after the build, so the pose at death differs from the recorded one. Otherwise the
    // check for a yaw of 0 after the respawn would prove nothing.
    k.s.player->transform().setRotation(engine::Quat::euler(0, 30, 0));
    // Placed diagonally, about 1.41 m away and so within the 2 m reach, which gives the camera a
    // real turn to make.
    k.placeKiller({1, 0, 1});
    f.step(kFrame);
    ASSERT_TRUE(k.strike->IsAttacking());
    engine::Camera* lens = engine::Camera::main(f.ctx());

    f.runFor(0.32, kFrame);
    const Vec3 toKiller = (k.killer->transform().position() - k.s.camera->transform().position()).normalised();
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.995 allows
    // for about 5.7 degrees.
    EXPECT_GT(Vec3::dot(k.s.camera->transform().forward(), toKiller), 0.995f) << "turned to the killer";
    f.runFor(0.5, kFrame);
    // The normal field of view of 60 degrees less the zoom of 15.
    EXPECT_NEAR(lens->fieldOfView(), 45, 1e-3) << "zoomed by 15 degrees";
    f.runFor(0.55, kFrame);
    EXPECT_TRUE(k.blood->object().activeSelf()) << "the head hit shows the blood screen";
    EXPECT_EQ(oneShots(k.cameraAudio, "HeadHit"), 1);
    EXPECT_EQ(k.s.camera->parent(), k.s.player);
    f.runFor(0.3, kFrame);
    EXPECT_EQ(k.s.camera->parent(), nullptr) << "the camera falls as a loose body";
    ASSERT_NE(k.deathCamera->CameraBody(), nullptr);
    EXPECT_EQ(k.deathCamera->CameraCollider()->direction(), 2);
    const float startHeight = k.s.camera->transform().position().y;
    f.runFor(1.0, kFrame);
    EXPECT_LT(k.s.camera->transform().position().y, startHeight - 0.3f);

    // With the 1.0 s above, this makes 6.9 s of the 7 s, so the fade is nearly done but the phase
    // has not ended: the image is almost opaque and the strike still runs.
    f.runFor(kFallToGround - 1.1, kFrame);
    EXPECT_FALSE(k.deathCamera->IsGroundPhaseComplete());
    EXPECT_GT(k.black->colour().a, 0.9f);
    ASSERT_TRUE(f.stepUntil([&] { return !k.strike->IsAttacking(); }, 60, kFrame));

    EXPECT_EQ(k.s.player->transform().position(), Vec3::zero());
    EXPECT_NEAR(k.s.player->transform().eulerAngles().y, 0, 1e-3) << "the pose recorded before the first frame";
    EXPECT_NEAR(Vec3::distance(k.killer->transform().position(), killerStart), 0, 0.15f);
    EXPECT_EQ(k.s.camera->parent(), k.s.player);
    EXPECT_EQ(k.s.camera->transform().localPosition(), Vec3(0, hub_test::kEye, 0));
    EXPECT_EQ(k.deathCamera->CameraBody(), nullptr);
    EXPECT_EQ(k.black->colour().a, 0) << "the screen is clear though the black image stays shown";
    EXPECT_TRUE(k.black->object().activeSelf());
    EXPECT_FALSE(k.blood->object().activeSelf());
    EXPECT_FLOAT_EQ(lens->fieldOfView(), 60);
    EXPECT_TRUE(k.capsule->enabled());
    EXPECT_TRUE(k.ui->activeSelf());
    EXPECT_FALSE(k.look->lockCameraInput);
    EXPECT_FALSE(k.movement->isUnderAttack());
    // The hand hangs under the camera, which has no parent during the fall. Switching on the
    // player's descendants before the camera is attached again would miss this probe.
    EXPECT_TRUE(underCamera->enabled()) << "the camera is back under the player before his behaviours come on";
    EXPECT_TRUE(offBefore->enabled()) << "the respawn switches on everything, also what was off before";
    // The state may have been requested in this very frame and not yet entered, so either form
    // counts.
    EXPECT_TRUE(k.machine->pendingState() == game::KillerAttackSystem::kIdleState ||
                k.machine->isInState(game::KillerAttackSystem::kIdleState));
}

// A trap death runs through the strike system too, so IsAttacking is true although the killer
// takes no part. His being down must neither cut the death short nor be lifted by the respawn.
TEST(Respawn, ADeathWhileTheKillerIsDownCompletesAndLeavesHimDownAndStillAtHisRespawnPose) {
    testing_support::Fixture f;
    KillerScene k = buildKillerScene(f, {.withAI = true});
    k.ai->SetKillerDown(true, false);
    k.placeKiller({6, 0, 6});  // where he fell
    f.step(kFrame);

    k.strike->TriggerPitDeath();
    f.runFor(1, kFrame);
    EXPECT_TRUE(k.strike->IsAttacking()) << "the killer-down check ends only the killer's strike";
    ASSERT_TRUE(f.stepUntil([&] { return !k.strike->IsAttacking(); }, 1000, kFrame));
    EXPECT_EQ(k.s.player->transform().position(), Vec3::zero());
    EXPECT_NEAR(Vec3::distance(k.killer->transform().position(), kFar), 0, 0.15f);
    EXPECT_TRUE(k.ai->IsKillerDown());
    EXPECT_FALSE(k.ai->IsPatrolling());
    EXPECT_TRUE(k.agent->isStopped());
    // One more second is run after this, since an agent that had been set walking again would show
    // it only over time.
    const Vec3 laid = k.killer->transform().position();
    f.runFor(1, kFrame);
    EXPECT_EQ(k.killer->transform().position(), laid) << "down and still, not walking off";
}

// Both starting values are tried, because a reset that always cleared the pause would pass with
// false alone, and one that always set it would pass with true alone.
TEST(Respawn, ATimelinePauseHeldBeforeTheResetIsHeldAfterIt) {
    for (const bool paused : {false, true}) {
        testing_support::Fixture f;
        KillerScene k = buildKillerScene(f, {.withAI = true});
        if (paused) k.ai->PauseAIForTimeline();
        k.strike->TriggerGuillotineDeath();
        ASSERT_TRUE(f.stepUntil([&] { return !k.strike->IsAttacking(); }, 1000, kFrame));
        EXPECT_EQ(k.ai->IsTimelinePaused(), paused) << "paused " << paused;
    }
}

// Prepares a place of death at z = -6 with a safe zone and an ambience, and a second ambience at
// the spawn point. The boxes are 3 m deep, covering z = -7.5 to -4.5 and -1.5 to 1.5, so the
// player cannot be in both.
TEST(Respawn, DoorsZonesAndTheFlashlightAreResetInTheRespawnsFrame) {
    testing_support::Fixture f;
    game::Door* door = nullptr;
    game::FlashlightToggle* flashlight = nullptr;
    engine::AudioSource* deathAmbience = nullptr;
    engine::AudioSource* homeAmbience = nullptr;
    game::AudioZoneTrigger* homeZone = nullptr;
    engine::Object* button = nullptr;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene& k) {
        door = ctx.create("Door")->add<game::Door>();
        engine::Object* safe = hub_test::box(ctx, "Safe", "Untagged", 0, {0, 1, -6}, {3, 2, 3});
        safe->get<engine::BoxCollider>()->setTrigger(true);
        safe->add<game::SafeZone>();
        // Hands the audio source back through the reference and the zone as the result, as the
        // checks need the volume of one place and the inside flag of the other.
        auto zoneAt = [&](const char* name, Vec3 at, engine::AudioSource*& source) {
            engine::Object* o = hub_test::box(ctx, name, "Untagged", 0, at, {3, 2, 3});
            source = o->add<engine::AudioSource>();
            auto* zone = o->add<game::AudioZoneTrigger>();
            zone->targetSource = engine::Ref<engine::AudioSource>(source);
            return zone;
        };
        zoneAt("DeathAmbience", {0, 1, -6}, deathAmbience);
        homeZone = zoneAt("HomeAmbience", {0, 1, 0}, homeAmbience);
        engine::Object* torch = ctx.create("Torch", k.s.camera);
        flashlight = torch->add<game::FlashlightToggle>();
        flashlight->flashlight = engine::Ref<engine::Light>(torch->add<engine::Light>());
        flashlight->audioSource = engine::Ref<engine::AudioSource>(torch->add<engine::AudioSource>());
        flashlight->turnOnSound = engine::AudioClip::make("TorchOn", 0.2f);
        flashlight->turnOffSound = engine::AudioClip::make("TorchOff", 0.2f);
        button = &testing_support::makeButton(&k.s.mainCanvas->object(), "TorchButton", 100, 100, 100, 100)->object();
        flashlight->toggleButton = engine::Ref<engine::Button>(button->get<engine::Button>());
    });
    door->PlayAnimationDoor(game::Door::DoorOpener::Player);
    ASSERT_TRUE(door->IsOpen());
    k.s.player->transform().setPosition({0, 0, -6});
    // The move alone does not tell the zones anything; they notice the player while the scene
    // runs.
    f.runFor(0.2, kFrame);
    ASSERT_TRUE(game::SafeZone::IsPlayerInAnySafeZone(f.ctx()));
    flashlight->ShowButton(true);
    flashlight->ToggleFlashlight();
    ASSERT_TRUE(flashlight->IsOn());
    // The ambience rises gradually. It has to be clearly audible first, or the silence after the
    // respawn would mean nothing.
    f.runFor(2, kFrame);
    ASSERT_GT(deathAmbience->volume(), 0.5f);

    k.strike->TriggerPitDeath();
    // stepUntil returns in the frame in which the death ends, and nothing is stepped before the
    // checks below. What they see was therefore done by the respawn itself and not by a later
    // trigger event.
    ASSERT_TRUE(f.stepUntil([&] { return !k.strike->IsAttacking(); }, 1000, kFrame));
    EXPECT_FALSE(door->IsOpen());
    EXPECT_FALSE(game::SafeZone::IsPlayerInAnySafeZone(f.ctx())) << "forgotten at once, not at the next step";
    EXPECT_EQ(deathAmbience->volume(), 0) << "every zone silenced";
    EXPECT_TRUE(homeZone->IsPlayerInside()) << "and the one at the spawn point takes him at once";
    EXPECT_FALSE(flashlight->IsOn());
    // Exactly one sound shows that the respawn turns off a torch that was on and does not repeat
    // it.
    EXPECT_EQ(oneShots(flashlight->audioSource.get(), "TorchOff"), 1);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(flashlight->enabled());
}
