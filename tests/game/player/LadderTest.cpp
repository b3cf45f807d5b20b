// Ladders on the strike's scene: a 2 m platform in front of the player (its edge 0.6 m ahead along +z) with a
// ladder against it, the player's machine carrying him up and down by its root track, the cancel button and
// its fade, and the killer's strike kept off while a climb protects him. The metal ladder has one end at the
// foot and one at the top and climbs by its own states.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/player/Ladder.h"
#include "game/player/MetalLadder.h"
#include "tests/game/killer/StrikeScene.h"
#include "tests/support/UiBuild.h"

namespace {

using engine::Quat;
using engine::Vec3;
using game::Ladder;
using game::MetalLadder;
using strike_test::kFrame;

// The platform box below is centred at y = 1 with height 2, so its top lies at y = 2, and at z =
// 3.6 with depth 6, so it spans z = 0.6 to 6.6.
constexpr float kTop = 2.0f;
// This is the length of both the climb states and their clips. The ladder's log line is checked
// against the literal text "1.50s", so a change here needs that text changed too.
constexpr float kClimbSeconds = 1.5f;
/// The foot and the top of a climb, the player's feet; the platform's edge lies between them at z = 0.6.
const Vec3 kFoot{0, 0, 0};
// The z of 1.2 is the last forward offset in the climb-up track, so the two must change together.
const Vec3 kTopStand{0, kTop, 1.2f};

/// Up: rise at the ladder, then step forward onto the platform; down (facing the edge): step forward to the
/// edge, then down to the foot. Both reach their end before the clip's end and hold it.
engine::AnimState climb(const char* name, bool up, bool withClip = true) {
    engine::AnimState s;
    s.name = name;
    if (withClip) s.clip = name;
    s.length = kClimbSeconds;
    engine::RootTrack root;
    // The offsets run from where the climb starts and along the way the player faces. Up from the
    // foot ends at (0, 2.02, 1.2), 2 cm above the platform. Down starts at z = 1.2 facing -z: 1.0
    // forward brings him to z = 0.2, clear of the edge at 0.6, and only then does he sink, ending
    // at z = 0 and y = 2 - 1.98 = 0.02.
    if (up)
        root.keys = {{0, {0, 0, 0}, 0}, {0.8f, {0, kTop + 0.02f, 0.2f}, 0}, {1.3f, {0, kTop + 0.02f, 1.2f}, 0}};
    else
        root.keys = {{0, {0, 0, 0}, 0}, {0.5f, {0, 0.02f, 1.0f}, 0}, {1.3f, {0, -kTop + 0.02f, 1.2f}, 0}};
    s.root = root;
    return s;
}

// Clips and states are registered separately under the same names. With withClips false the four
// climb states still exist, but the controller holds no clip for them.
std::shared_ptr<const engine::AnimatorController> playerMachine(bool withClips = true) {
    auto c = std::make_shared<engine::AnimatorController>("Player");
    c->addClip("Idle", 1);
    if (withClips)
        for (const char* name : {Ladder::kClimbUpState, Ladder::kClimbDownState, MetalLadder::kClimbUpState, MetalLadder::kClimbDownState})
            c->addClip(name, kClimbSeconds);
    c->addState({.name = "Idle", .clip = "Idle", .length = 1, .loop = true});
    c->addState(climb(Ladder::kClimbUpState, true, withClips));
    c->addState(climb(Ladder::kClimbDownState, false, withClips));
    c->addState(climb(MetalLadder::kClimbUpState, true, withClips));
    c->addState(climb(MetalLadder::kClimbDownState, false, withClips));
    c->setDefaultState("Idle");
    return c;
}

// The raw pointers are set by build() and stay null before it, so every test calls build() first.
// The fixture is declared before the killer scene that is built on it and is therefore destroyed
// after it.
struct LadderScene {
    testing_support::Fixture f;
    strike_test::KillerScene k;
    engine::Animator* machine = nullptr;
    Ladder* ladder = nullptr;
    MetalLadder* metalUp = nullptr;
    MetalLadder* metalDown = nullptr;
    engine::Object* cancelButton = nullptr;
    engine::Image* fade = nullptr;
    engine::Object* controls = nullptr;
    engine::AudioSource* climbAudio = nullptr;

    // The fields have no defaults of their own: a caller who gives just the killer's place would
    // get withClips = false, the scene without climb clips. Tests that pass options therefore
    // spell out both.
    struct Options {
        Vec3 killerAt;
        bool withClips;
    };

    void build(Options o = {strike_test::kFar, true}) {
        strike_test::SceneOptions so;
        so.killerAt = o.killerAt;
        // The member k is assigned only once buildKillerScene returns, so code inside this
        // callback has to reach the player, camera and scripts through its scene parameter; k is
        // still empty there.
        k = strike_test::buildKillerScene(f, so, [&](engine::Context& ctx, strike_test::KillerScene& scene) {
            hub_test::box(ctx, "Platform", "Untagged", engine::kLayerDefault, {0, kTop / 2, 3.6f}, {4, kTop, 6});
            engine::Object* player = scene.s.player;
            // All three ladder components are given this one animator, and likewise the same
            // cancel button, fade image, audio source and controls canvas. A climb on one ladder
            // is therefore visible in the state that tests of another one read.
            machine = player->add<engine::Animator>(playerMachine(o.withClips));
            engine::Canvas* canvas = testing_support::makeCanvas(ctx, "LadderControls", 50);
            cancelButton = &testing_support::makeButton(&canvas->object(), "CancelClimb", 1700, 900, 150, 150)->object();
            fade = testing_support::makeFullImage(&canvas->object(), "LadderFade");
            fade->setColour({0, 0, 0, 0});
            controls = &scene.s.mainCanvas->object();
            climbAudio = player->add<engine::AudioSource>();

            // The box is 0.1 m deep around z = 0.55, so it fills z = 0.5 to 0.6 and touches the
            // platform's front face.
            engine::Object* rungs = hub_test::box(ctx, "Ladder", Ladder::kTag, hub_test::kInteractLayer, {0, kTop / 2, 0.55f}, {0.6f, kTop, 0.1f});
            ladder = rungs->add<Ladder>();
            ladder->playerAnimator = engine::Ref<engine::Animator>(machine);
            ladder->playerTransform = player->ref();
            ladder->cameraTransform = scene.s.camera->ref();
            ladder->cameraLookScript = engine::Ref<game::CameraLookMobile>(scene.look);
            ladder->playerMovement = engine::Ref<game::PlayerMovement>(scene.movement);
            ladder->uiCanvases.push_back(controls->ref());
            ladder->ladderCancelButton = cancelButton->ref();
            // This binding is by method name and lasts for the whole scene. A press while this
            // ladder has no climb running still reaches CancelAnimation, which then just logs that
            // there is nothing to cancel.
            cancelButton->get<engine::Button>()->addBoundHandler(ladder->ref(), "CancelAnimation");
            ladder->fadeImage = engine::Ref<engine::Image>(fade);
            ladder->audioSource = engine::Ref<engine::AudioSource>(climbAudio);
            ladder->climbUpSound = engine::AudioClip::make("LadderUp", 1.4f);
            ladder->climbDownSound = engine::AudioClip::make("LadderDown", 1.4f);

            // The metal ladder stands beside it, 3 m along x: its foot end and its top end.
            auto metalEnd = [&](const char* name, const char* tag, Vec3 at) {
                // Each end is a box 0.4 m high. The foot end, centred at 0.5, covers y = 0.3 to
                // 0.7; the top end, centred at 2.2, covers 2.0 to 2.4, just above the platform.
                // The ends are separate components, each with its own climb state.
                engine::Object* end = hub_test::box(ctx, name, tag, hub_test::kInteractLayer, at, {0.6f, 0.4f, 0.1f});
                auto* metal = end->add<MetalLadder>();
                metal->playerAnimator = engine::Ref<engine::Animator>(machine);
                metal->playerTransform = player->ref();
                metal->cameraTransform = scene.s.camera->ref();
                metal->cameraLookScript = engine::Ref<game::CameraLookMobile>(scene.look);
                metal->audioSource = engine::Ref<engine::AudioSource>(climbAudio);
                metal->climbUpSound = engine::AudioClip::make("MetalUp", 1.4f);
                metal->ladderCancelButton = cancelButton->ref();
                metal->fadeImage = engine::Ref<engine::Image>(fade);
                metal->canvasesToHide.push_back(controls->ref());
                return metal;
            };
            metalUp = metalEnd("MetalLadderFoot", MetalLadder::kUpTag, {3, 0.5f, 0.55f});
            metalDown = metalEnd("MetalLadderTop", MetalLadder::kDownTag, {3, kTop + 0.2f, 0.55f});
        });
        // Ten frames let the body come to rest, so that positions read at the start of a test are
        // settled ones.
        f.steps(10, kFrame);
    }

    engine::Object& player() { return *k.s.player; }
    Vec3 feet() { return player().transform().position(); }
    // The click is fired on the button component directly, so it works even while the button's
    // object is inactive, which the test of a cancel outside a climb relies on.
    void tapCancel() { cancelButton->get<engine::Button>()->fireClick(); }
    /// Frames until the running climb's animation is over (not its protection delay).
    bool climbOver(double maxSeconds = 3) {
        // The limit is counted at 60 frames a second: 3 s gives 180 frames, twice the length of a
        // climb, so false means the climb got stuck. It watches the plain ladder only; tests of
        // the metal ladder wait on IsAnimating of the end they used.
        return f.stepUntil([&] { return !ladder->IsPlayerClimbing() && !ladder->IsAnimating(); }, static_cast<int>(maxSeconds * 60), kFrame);
    }
    void faceAlongZ(float yaw) { player().transform().setRotation(Quat::euler(0, yaw, 0)); }
    /// Turns the body and pitches the camera so that the eye looks at the point, as touch look would leave them.
    void aim(Vec3 point) {
        const Vec3 to = point - k.s.camera->transform().position();
        // Yaw 0 looks along +z, hence atan2 of x over z; the factor turns radians into degrees.
        const float yaw = std::atan2(to.x, to.z) * 57.2957795f;
        // A positive pitch looks down, hence the minus sign. For a point 1 m ahead and 1 m below
        // the eye, atan2(-1, 1) is -45 degrees and the pitch becomes +45.
        const float down = -std::atan2(to.y, Vec3(to.x, 0, to.z).length()) * 57.2957795f;
        player().transform().setRotation(Quat::euler(0, yaw, 0));
        k.s.camera->transform().setLocalRotation(Quat::euler(down, 0, 0));
        k.look->ResetCameraRotation();
    }
};

bool near(Vec3 a, Vec3 b, float tolerance = 0.05f) { return Vec3::distance(a, b) <= tolerance; }

// InteractWithLadder takes no direction. The ladder picks it from whether it counts the player as
// being at the top, so this test runs both climbs in a row to see that flag go up and come back
// down.
TEST(LadderTest, AClimbUpCarriesThePlayerOntoThePlatformAndTheNextClimbsDown) {
    LadderScene s;
    s.build();
    EXPECT_TRUE(s.f.hasLog(engine::LogLevel::Info, "[Ladder] Initialized - Player NOT on ladder"));
    EXPECT_FALSE(s.machine->enabled());
    EXPECT_FALSE(s.cancelButton->activeSelf());
    ASSERT_TRUE(near(s.feet(), kFoot));

    s.ladder->InteractWithLadder();
    EXPECT_TRUE(s.ladder->IsPlayerClimbing());
    EXPECT_TRUE(s.ladder->IsPlayerProtectedFromAttack());
    EXPECT_EQ(s.ladder->CurrentAnimation(), "ClimbUp");
    EXPECT_TRUE(s.cancelButton->activeSelf());
    EXPECT_FALSE(s.controls->activeSelf());
    EXPECT_TRUE(s.k.look->lockCameraInput);
    EXPECT_FALSE(s.k.movement->disableCameraBob) << "the bob stays on climbing up";
    EXPECT_TRUE(s.k.movement->isHeldByAnimation());
    EXPECT_TRUE(s.f.hasLog(engine::LogLevel::Info, "[Ladder] Waiting for animation 'ClimbUp' (1.50s)..."));

    // Half-way the animation alone carries him: no gravity pulls him down the ladder.
    s.f.runFor(0.8, kFrame);
    // The track reaches its full height of 2.02 at 0.8 s, so he must be above 1.9 by now, although
    // the climb itself has 0.7 s left.
    EXPECT_GT(s.feet().y, kTop - 0.1f);
    ASSERT_TRUE(s.climbOver());
    EXPECT_TRUE(s.ladder->IsPlayerOnLadder());
    EXPECT_FALSE(s.k.movement->isHeldByAnimation());
    EXPECT_FALSE(s.machine->enabled());
    EXPECT_TRUE(s.controls->activeSelf());
    EXPECT_FALSE(s.cancelButton->activeSelf());
    EXPECT_FALSE(s.k.look->lockCameraInput);
    // One second outlasts the protection delay and gives the body time to drop the last 2 cm onto
    // the platform, which the grounded check below needs.
    s.f.runFor(1.0, kFrame);
    EXPECT_TRUE(near(s.feet(), kTopStand, 0.1f)) << "he stands where the animation left him";
    EXPECT_TRUE(s.k.capsule->isGrounded());

    // Turned to the edge, the next climb goes down, with the camera locked and its bob off.
    s.faceAlongZ(180);
    s.ladder->InteractWithLadder();
    EXPECT_EQ(s.ladder->CurrentAnimation(), "ClimbDown");
    EXPECT_TRUE(s.k.movement->disableCameraBob);
    EXPECT_TRUE(s.f.hasLog(engine::LogLevel::Info, "[Ladder] Starting CLIMB DOWN animation - Camera LOCKED"));
    ASSERT_TRUE(s.climbOver());
    EXPECT_FALSE(s.ladder->IsPlayerOnLadder());
    EXPECT_FALSE(s.k.movement->disableCameraBob);
    s.f.runFor(0.5, kFrame);
    EXPECT_TRUE(near(s.feet(), kFoot, 0.1f));
    EXPECT_EQ(s.climbAudio->clip()->name, "LadderDown");
}

// The start and end poses are compared for exact equality, not with near(): a cancel has to
// restore the saved pose, and neither a reversed climb nor a later settling could be relied on to
// hit it exactly.
TEST(LadderTest, ACancelledClimbPutsThePlayerBackExactlyWhereItBeganAndTheNextClimbsUpAgain) {
    LadderScene s;
    s.build();
    const Vec3 start = s.feet();
    const Quat facing = s.player().transform().rotation();
    s.ladder->InteractWithLadder();
    s.f.runFor(0.6, kFrame);
    s.tapCancel();
    EXPECT_TRUE(s.f.hasLog(engine::LogLevel::Info, "[Ladder] Animation CANCELED by player"));
    EXPECT_TRUE(s.fade->object().activeSelf());
    s.f.runFor(0.25, kFrame);
    // The bounds are wide on purpose of timing: after a quarter of a second the screen has to be
    // partly dark, neither untouched nor already black.
    EXPECT_GT(s.fade->colour().a, 0.3f);
    EXPECT_LT(s.fade->colour().a, 0.8f);
    EXPECT_TRUE(s.ladder->IsPlayerProtectedFromAttack()) << "until the fade ends";
    // A second press while the screen darkens starts no second fade.
    s.tapCancel();
    EXPECT_EQ(s.f.log().count(engine::LogLevel::Info, "[Ladder] Animation CANCELED by player"), 1);
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.ladder->IsCancelling(); }, 30, kFrame));

    EXPECT_EQ(s.feet(), start);
    EXPECT_EQ(s.player().transform().rotation(), facing);
    EXPECT_FALSE(s.ladder->IsPlayerOnLadder());
    // A cancelled climb drops the protection together with the reset, without the half second that
    // follows a completed one.
    EXPECT_FALSE(s.ladder->IsPlayerProtectedFromAttack());
    EXPECT_FALSE(s.ladder->IsPlayerClimbing());
    EXPECT_TRUE(s.controls->activeSelf());
    EXPECT_FALSE(s.cancelButton->activeSelf());
    EXPECT_FALSE(s.fade->object().activeSelf());
    EXPECT_EQ(s.fade->colour().a, 0);
    EXPECT_FALSE(s.k.look->lockCameraInput);
    EXPECT_FALSE(s.k.movement->isHeldByAnimation());
    EXPECT_TRUE(s.f.hasLog(engine::LogLevel::Info, "[Ladder] Reset complete - Player on ladder: False"));

    s.ladder->InteractWithLadder();
    EXPECT_EQ(s.ladder->CurrentAnimation(), "ClimbUp");
}

TEST(LadderTest, AClimbStartedDuringACancelsFadeIsNotUndoneWhenTheFadeWouldHaveEnded) {
    LadderScene s;
    s.build();
    s.ladder->InteractWithLadder();
    s.f.runFor(0.5, kFrame);
    s.tapCancel();
    s.f.runFor(0.2, kFrame);
    // The new climb has to drop the pending cancel at once. If the old fade were left to finish,
    // its reset would move the player back to the start and clear the ladder's state in the middle
    // of this climb.
    s.ladder->InteractWithLadder();
    EXPECT_FALSE(s.ladder->IsCancelling());
    EXPECT_FALSE(s.fade->object().activeSelf());
    ASSERT_TRUE(s.climbOver());
    EXPECT_TRUE(s.ladder->IsPlayerOnLadder());
    EXPECT_GT(s.feet().y, kTop - 0.1f) << "the climb ran to its end";
    EXPECT_FALSE(s.f.hasLog(engine::LogLevel::Info, "[Ladder] Reset complete - Player on ladder: False"));
}

TEST(LadderTest, ACancelAfterARestartedClimbReturnsThePlayerToWhereTheFirstClimbBegan) {
    LadderScene s;
    s.build();
    const Vec3 start = s.feet();
    s.ladder->InteractWithLadder();
    s.f.runFor(0.6, kFrame);
    ASSERT_GT(s.feet().y, 1.0f);
    // The restart must not save a new start pose. If it did, the cancel below would leave him more
    // than 1 m up, hanging at the ladder.
    s.ladder->InteractWithLadder();  // a restart from the ladder's middle
    s.f.runFor(0.3, kFrame);
    s.tapCancel();
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.ladder->IsCancelling(); }, 60, kFrame));
    EXPECT_EQ(s.feet(), start);
    EXPECT_FALSE(s.ladder->IsPlayerOnLadder());
}

// Whether a cancel has effect depends on a running animation, not on the protection. Once the
// climb is over the player stays at the top, though he is still protected.
TEST(LadderTest, CancelDoesNothingButLogOutsideAClimbAndInTheProtectionAfterIt) {
    LadderScene s;
    s.build();
    s.tapCancel();
    EXPECT_EQ(s.f.log().count(engine::LogLevel::Info, "[Ladder] No animation to cancel"), 1);
    s.ladder->InteractWithLadder();
    ASSERT_TRUE(s.climbOver());
    ASSERT_TRUE(s.ladder->IsPlayerProtectedFromAttack());
    s.tapCancel();
    EXPECT_EQ(s.f.log().count(engine::LogLevel::Info, "[Ladder] No animation to cancel"), 2);
    EXPECT_FALSE(s.ladder->IsCancelling());
    EXPECT_TRUE(s.ladder->IsPlayerOnLadder());
}

TEST(LadderTest, ProtectionLastsThroughTheClimbAndHalfASecondAfterAndANewClimbInThatTimeKeepsIt) {
    LadderScene s;
    s.build();
    s.ladder->InteractWithLadder();
    ASSERT_TRUE(s.climbOver());
    const double completed = s.f.ctx().time();
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.ladder->IsPlayerProtectedFromAttack(); }, 60, kFrame));
    // Time advances in whole frames, so the measured delay may miss 0.5 s by about a frame.
    EXPECT_NEAR(s.f.ctx().time() - completed, 0.5, 1.5 * kFrame);
    EXPECT_TRUE(s.f.hasLog(engine::LogLevel::Info, "[Ladder] Attack protection removed"));

    // Down again 0.2 s after the climb up ended: the first climb's protection delay must not clear the
    // protection of the climb now running.
    s.faceAlongZ(180);
    s.ladder->InteractWithLadder();
    ASSERT_TRUE(s.climbOver());
    s.f.runFor(0.2, kFrame);
    s.faceAlongZ(0);
    // The previous climb ended 0.2 s ago, so 0.3 s of its delay remain. Running 0.6 s from here
    // passes that moment while the new 1.5 s climb still has most of its time left, and the log
    // count of 1 shows the old delay never fired.
    s.ladder->InteractWithLadder();
    s.f.runFor(0.6, kFrame);
    EXPECT_TRUE(s.ladder->IsPlayerClimbing());
    EXPECT_TRUE(s.ladder->IsPlayerProtectedFromAttack());
    EXPECT_EQ(s.f.log().count(engine::LogLevel::Info, "[Ladder] Attack protection removed"), 1);
}

// The killer starts at (0, 2, 2), about 2.83 m from the foot, yet only about 0.8 m from where the
// climb ends. The climb itself thus brings the player into reach while he is protected.
TEST(LadderTest, TheKillerDoesNotStrikeDuringAClimbAndItsDelayAndStrikesOnceItEnds) {
    LadderScene s;
    // On the platform, out of reach of the foot and within reach of the ladder's top.
    s.build({{0, kTop, 2.0f}, true});
    ASSERT_GT(Vec3::distance(s.k.killer->transform().position(), s.feet()), 2.0f);
    s.ladder->InteractWithLadder();
    bool inReachWhileProtected = false;
    ASSERT_TRUE(s.f.stepUntil(
        [&] {
            EXPECT_FALSE(s.k.strike->IsAttacking());
            // The flag stays true once set. Without it the test could pass merely because the
            // killer was never near enough to strike.
            inReachWhileProtected = inReachWhileProtected || Vec3::distance(s.k.killer->transform().position(), s.feet()) < 2.0f;
            return !s.ladder->IsPlayerProtectedFromAttack();
        },
        180, kFrame));
    EXPECT_TRUE(inReachWhileProtected);
    s.f.step(kFrame);
    EXPECT_TRUE(s.k.strike->IsAttacking()) << "unprotected and within reach";
}

// The state still says 1.5 s, so a wait of 1.00 s shows that the duration comes from the clip and
// falls back to one second when there is none.
TEST(LadderTest, AStateWithoutItsClipLastsOneSecondWithAWarning) {
    LadderScene s;
    s.build({strike_test::kFar, false});
    s.ladder->InteractWithLadder();
    EXPECT_TRUE(s.f.hasLog(engine::LogLevel::Warning, "[Ladder] Animation 'ClimbUp' not found! Using default 1s"));
    EXPECT_TRUE(s.f.hasLog(engine::LogLevel::Info, "[Ladder] Waiting for animation 'ClimbUp' (1.00s)..."));
    const double began = s.f.ctx().time();
    ASSERT_TRUE(s.climbOver());
    EXPECT_NEAR(s.f.ctx().time() - began, 1.0, 1.5 * kFrame);
}

TEST(LadderTest, WithoutThePlayersAnimationNoClimbStarts) {
    LadderScene s;
    s.build();
    s.ladder->playerAnimator = {};
    s.ladder->InteractWithLadder();
    EXPECT_FALSE(s.ladder->IsPlayerClimbing());
    EXPECT_EQ(s.f.log().count(engine::LogLevel::Error), 1);
}

TEST(LadderTest, ADeathsRespawnPutsEveryLadderBackAtTheBottomForTheNewDay) {
    LadderScene s;
    s.build();
    s.ladder->InteractWithLadder();
    ASSERT_TRUE(s.climbOver());
    // Starting the metal climb now puts both ladders in a state that needs undoing: one counts him
    // at the top, the other is mid-climb. Just 0.3 s have passed at the respawn, so the first
    // ladder's protection would still be on if the respawn did not clear it.
    s.metalUp->InteractClimbUp();
    s.f.runFor(0.3, kFrame);
    ASSERT_TRUE(s.ladder->IsPlayerOnLadder());
    ASSERT_TRUE(s.metalUp->IsAnimating());

    s.k.strike->RespawnPlayerAndKiller();
    EXPECT_FALSE(s.ladder->IsPlayerOnLadder());
    EXPECT_FALSE(s.ladder->IsPlayerProtectedFromAttack());
    EXPECT_FALSE(s.metalUp->IsAnimating());
    EXPECT_FALSE(s.metalUp->IsClimbing());
    EXPECT_FALSE(s.machine->enabled());
    EXPECT_FALSE(s.k.movement->isHeldByAnimation());
    EXPECT_TRUE(s.controls->activeSelf());
    EXPECT_FALSE(s.cancelButton->activeSelf());
    // Two seconds outlast a whole 1.5 s climb, so a track that was still running would have moved
    // him by now.
    s.f.runFor(2, kFrame);
    EXPECT_TRUE(near(s.feet(), kFoot, 0.1f)) << "no climb carries him off his spawn";
    s.ladder->InteractWithLadder();
    EXPECT_EQ(s.ladder->CurrentAnimation(), "ClimbUp");
}

// ---- the metal ladder ----

TEST(MetalLadderTest, ItClimbsUpByItsOwnStateIgnoresASecondRequestAndClimbsDownFromItsTopEnd) {
    LadderScene s;
    s.build();
    // The player stands at x = 0 while this end is at x = 3. The climb does not pull him over to
    // the ladder, so the same kTopStand and kFoot serve both kinds of ladder.
    s.metalUp->InteractClimbUp();
    EXPECT_EQ(s.metalUp->CurrentAnimation(), "TClimbUp");
    EXPECT_TRUE(s.k.look->lockCameraInput);
    EXPECT_FALSE(s.controls->activeSelf());
    EXPECT_TRUE(s.cancelButton->activeSelf());
    s.f.runFor(0.5, kFrame);
    s.metalUp->InteractClimbUp();
    s.metalUp->InteractWithLadder();
    EXPECT_EQ(s.f.log().count(engine::LogLevel::Warning), 0) << s.f.logText();
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.metalUp->IsAnimating(); }, 120, kFrame));
    // For the metal ladder IsClimbing remains true after the animation has ended; it tells that
    // the player counts as being at the top. IsAnimating is the one that covers the movement.
    EXPECT_TRUE(s.metalUp->IsClimbing());
    EXPECT_FALSE(s.k.look->lockCameraInput);
    EXPECT_TRUE(s.controls->activeSelf());
    s.f.runFor(0.5, kFrame);
    EXPECT_TRUE(near(s.feet(), kTopStand, 0.1f));

    s.faceAlongZ(180);
    s.metalDown->InteractClimbDown();
    EXPECT_EQ(s.metalDown->CurrentAnimation(), "TClimbDown");
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.metalDown->IsAnimating(); }, 120, kFrame));
    s.f.runFor(0.5, kFrame);
    EXPECT_TRUE(near(s.feet(), kFoot, 0.1f));
    EXPECT_FALSE(s.metalUp->ladderCancelButton->activeSelf());
}

TEST(MetalLadderTest, ACancelFadesTheScreenAndTheSoundAndPutsThePlayerBackWithOneFadeAtATime) {
    LadderScene s;
    s.build();
    const Vec3 start = s.feet();
    s.metalUp->InteractClimbUp();
    ASSERT_TRUE(s.climbAudio->isPlaying());
    const float volume = s.climbAudio->volume();
    s.f.runFor(0.6, kFrame);
    s.tapCancel();
    EXPECT_TRUE(s.metalUp->IsCancelling());
    s.f.runFor(0.2, kFrame);
    s.tapCancel();  // a second press: the same fade goes on
    // By now 0.7 s have passed since the first press. The screen is fully black but the sound is
    // still getting quieter, so the cancel ends with the slower of the two fades.
    s.f.runFor(0.5, kFrame);
    EXPECT_EQ(s.fade->colour().a, 1.0f) << "black, while the sound fades";
    EXPECT_LT(s.climbAudio->volume(), volume);
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.metalUp->IsCancelling(); }, 60, kFrame));
    EXPECT_FALSE(s.climbAudio->isPlaying());
    // The source is shared by all the ladders, so the volume must return to its old value or later
    // climbs would be silent.
    EXPECT_EQ(s.climbAudio->volume(), volume);
    EXPECT_EQ(s.feet(), start);
    EXPECT_FALSE(s.metalUp->IsClimbing());
    EXPECT_FALSE(s.metalUp->IsAnimating());
    EXPECT_FALSE(s.fade->object().activeSelf());
    EXPECT_FALSE(s.k.look->lockCameraInput);
    EXPECT_FALSE(s.k.movement->isHeldByAnimation());
    s.metalUp->InteractWithLadder();
    EXPECT_EQ(s.metalUp->CurrentAnimation(), "TClimbUp");
}

TEST(MetalLadderTest, ACancelInTheClimbsLastFrameStillPutsThePlayerBackAtTheFoot) {
    LadderScene s;
    s.build();
    s.metalUp->InteractClimbUp();
    // The run stops half a frame short of the clip's end, so the climb would complete on the next
    // frame. The cancel has to win over that completion.
    s.f.runFor(kClimbSeconds - kFrame / 2, kFrame);
    ASSERT_TRUE(s.metalUp->IsAnimating());
    s.tapCancel();
    ASSERT_TRUE(s.f.stepUntil([&] { return !s.metalUp->IsAnimating(); }, 120, kFrame));
    EXPECT_FALSE(s.metalUp->IsClimbing()) << "he is at the foot, so the ladder does not count him at the top";
    EXPECT_TRUE(near(s.feet(), kFoot));
}

// The plain ladder logs one error in the same situation; the metal one returns silently, so the
// whole log is compared by its line count.
TEST(MetalLadderTest, WithoutThePlayersAnimationNothingHappensAndNothingIsLogged) {
    LadderScene s;
    s.build();
    s.metalUp->playerAnimator = {};
    const size_t lines = s.f.log().lines().size();
    s.metalUp->InteractClimbUp();
    EXPECT_FALSE(s.metalUp->IsAnimating());
    EXPECT_EQ(s.f.log().lines().size(), lines);
}

// ---- the hub's rows ----

TEST(LadderHubTest, CrouchedAtALadderThePlayerIsToldToStandUpAndStandingBindsTheClimb) {
    struct Case {
        const char* story;
        Vec3 lookAt;
        const char* prompt;
    };
    const Case cases[] = {
        {"the ladder", {0, 0.6f, 0.55f}, "Stand up to climb"},
        {"the metal ladder's foot", {3, 0.5f, 0.55f}, "Stand up to interact!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        LadderScene s;
        s.build();
        hub_test::HubScene& hub = s.k.s;
        s.k.movement->ToggleCrouch();
        // The eye moves while he crouches or stands up. As aim() works from the camera's current
        // position, the change has to be finished first, and the aim is taken again after standing
        // up.
        s.f.steps(20, kFrame);
        s.aim(c.lookAt);
        s.f.steps(2, kFrame);
        ASSERT_TRUE(s.k.movement->IsCrouching());
        EXPECT_EQ(hub.messageText->text(), c.prompt);
        EXPECT_FALSE(hub.actionShown());

        s.k.movement->ToggleCrouch();
        s.f.steps(20, kFrame);
        s.aim(c.lookAt);
        s.f.steps(2, kFrame);
        EXPECT_EQ(hub.messageText->text(), "");
        ASSERT_TRUE(hub.actionShown());
        // Exactly one handler must be bound; a second one would make a single press start the
        // climb twice.
        EXPECT_EQ(hub.actionHandlers(), 1u);
        hub.actionButton->fireClick();
        EXPECT_TRUE(s.ladder->IsAnimating() || s.metalUp->IsAnimating()) << "the press climbs";
    }
}

TEST(LadderHubTest, TheMetalLaddersTopEndClimbsDown) {
    LadderScene s;
    s.build();
    hub_test::HubScene& hub = s.k.s;
    // As if at the top: the top end in view.
    s.player().transform().setPosition(kTopStand + Vec3{3, 0, 0});
    s.aim({3, kTop + 0.2f, 0.55f});
    s.f.steps(2, kFrame);
    ASSERT_TRUE(hub.actionShown());
    hub.actionButton->fireClick();
    EXPECT_TRUE(s.metalDown->IsAnimating());
    EXPECT_EQ(s.metalDown->CurrentAnimation(), "TClimbDown");
    EXPECT_FALSE(s.metalUp->IsAnimating());
}

}  // namespace
