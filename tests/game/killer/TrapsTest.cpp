// The guillotine and the pit: the trap volume drops the blade, which kills only while it comes down and only
// once per drop; the trap re-arms or is used up; the pit kills once per life. Both end in the strike system's
// death sequence, which they replace when one runs, and which the killer's takedown does not end.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/killer/GhilotinaBlade.h"
#include "game/killer/GhilotinaTrigger.h"
#include "game/killer/PitDeathTrigger.h"
#include "tests/game/killer/StrikeScene.h"

using namespace strike_test;
using engine::Vec3;

namespace {

// Lengths of the two phases in seconds. The tests add them up: kDrop + kRaise = 1.5 s is one full
// cycle, after which the trap is at rest again.
constexpr float kDrop = 0.5f;
constexpr float kRaise = 1.0f;
// Heights of the blade's centre above the frame. Its box is 0.2 m thick, so the underside moves
// between 3.1 m and 0.9 m.
constexpr float kBladeUp = 3.2f;
constexpr float kBladeDown = 1.0f;
const Vec3 kTrap{0, 0, 6};

/// "Idle" holds the blade up; "qilotina_down" brings it down in 0.5 s, "qilotina_up" raises it in 1 s.
std::shared_ptr<const engine::AnimatorController> guillotineMachine(bool withClips = true) {
    auto c = std::make_shared<engine::AnimatorController>("Guillotine");
    // A track with two keys, at 0 and at length, that moves the child called "Blade" in local y.
    // The name has to match the object made in addGuillotine, or the animation would move nothing.
    auto blade = [](float from, float to, float length) {
        return engine::TransformTrack{"Blade", {{0, {0, from, 0}, {}}, {length, {0, to, 0}, {}}}, true, false};
    };
    // Clips carry the same names as their states. Without them the states still last kDrop and
    // kRaise, but the trap finds no clip to read a length from; the last guillotine test uses
    // this.
    if (withClips) c->addClip(game::GhilotinaTrigger::kDownState, kDrop).addClip(game::GhilotinaTrigger::kUpState, kRaise);
    // Both keys have the same height, so the blade hangs still until the trap starts the drop.
    c->addState({.name = "Idle", .length = 1, .loop = true, .tracks = {blade(kBladeUp, kBladeUp, 1)}});
    c->addState({.name = game::GhilotinaTrigger::kDownState,
                 .clip = withClips ? game::GhilotinaTrigger::kDownState : "",
                 .length = kDrop,
                 .tracks = {blade(kBladeUp, kBladeDown, kDrop)}});
    c->addState({.name = game::GhilotinaTrigger::kUpState,
                 .clip = withClips ? game::GhilotinaTrigger::kUpState : "",
                 .length = kRaise,
                 .tracks = {blade(kBladeDown, kBladeUp, kRaise)}});
    c->setDefaultState("Idle");
    return c;
}

// Plain pointers into the scene, null until addGuillotine has filled them and of no use once the
// fixture is gone. The tests declare it before the scene is built, so that the setup callback can
// assign it.
struct Guillotine {
    game::GhilotinaTrigger* trap = nullptr;
    game::GhilotinaBlade* blade = nullptr;
    engine::Animator* machine = nullptr;
    engine::AudioSource* audio = nullptr;
};

/// A 6 m wide trap volume at kTrap with a 1 m wide blade over its middle.
Guillotine addGuillotine(engine::Context& ctx, bool multiple = true) {
    Guillotine g;
    engine::Object* frame = ctx.create("Guillotine");
    frame->transform().setPosition(kTrap);
    // The animator sits on the frame, and the blade and the trap volume are children of it. Moving
    // the blade therefore leaves the volume where it is.
    g.machine = frame->add<engine::Animator>(guillotineMachine());
    g.audio = frame->add<engine::AudioSource>();
    engine::Object* bladeObject = ctx.create("Blade", frame);
    bladeObject->transform().setLocalPosition({0, kBladeUp, 0});
    // Added as a solid box. The trap itself turns it into a trigger at start, which the first test
    // checks.
    auto* bladeBox = bladeObject->add<engine::BoxCollider>(Vec3::zero(), Vec3{1, 0.2f, 1});
    g.blade = bladeObject->add<game::GhilotinaBlade>();
    engine::Object* volume = ctx.create("TrapVolume", frame);
    volume->transform().setLocalPosition({0, 1, 0});
    // Spans x from -3 to 3 and z from 5.5 to 6.5, while the blade covers x from -0.5 to 0.5. A
    // player at x = 2.5 sets off the trap and stays clear of the blade.
    volume->add<engine::BoxCollider>(Vec3::zero(), Vec3{6, 2, 1})->setTrigger(true);
    g.trap = volume->add<game::GhilotinaTrigger>();
    g.trap->ghilotinaAnimator = engine::Ref<engine::Animator>(g.machine);
    g.trap->audioSource = engine::Ref<engine::AudioSource>(g.audio);
    g.trap->sunetDown = engine::AudioClip::make("BladeDown", 0.5f);
    g.trap->sunetUp = engine::AudioClip::make("BladeUp", 0.5f);
    g.trap->ghilotinaBladeCollider = engine::Ref<engine::BoxCollider>(bladeBox);
    g.trap->canActivateMultipleTimes = multiple;
    return g;
}

/// Puts the player's feet here (the capsule is teleported with him).
void teleport(KillerScene& k, Vec3 at) { k.s.player->transform().setPosition(at); }

// Counts log lines of any level whose whole text is equal. The cast is there to reach the log from
// a const fixture; the lines are only read.
int count(const testing_support::Fixture& f, const std::string& text) {
    int n = 0;
    for (const auto& line : const_cast<testing_support::Fixture&>(f).log().lines())
        if (line.text == text) ++n;
    return n;
}

// Has to match the trap's log line to the character, since count compares whole texts. If the
// wording changes there, change it here too, or the check for zero deaths would prove nothing.
constexpr const char* kFatal = "[Ghilotina] ☠️ LOVITURĂ FATALĂ! Lama a lovit playerul în timpul coborârii!";

}  // namespace

TEST(Guillotine, APlayerWalkingInIsKilledByTheFallingBladeAndTheTrapReArms) {
    testing_support::Fixture f;
    Guillotine g;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene&) { g = addGuillotine(ctx); });
    EXPECT_TRUE(g.trap->ghilotinaBladeCollider->isTrigger());
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, "[Ghilotina] KillerAttackSystem găsit automat"));

    teleport(k, kTrap);
    f.step(kFrame);
    EXPECT_TRUE(g.trap->IsAnimating());
    EXPECT_TRUE(g.trap->IsBladeActive());
    EXPECT_EQ(oneShots(g.audio, "BladeDown"), 1);
    // The trap asks for the state in the step in which he enters; the animator is checked one step
    // later.
    f.step(kFrame);
    EXPECT_TRUE(g.machine->isInState(game::GhilotinaTrigger::kDownState));
    ASSERT_TRUE(f.stepUntil([&] { return k.strike->IsAttacking(); }, 40, kFrame)) << f.logText();
    EXPECT_EQ(k.strike->CurrentDeath(), game::KillerAttackSystem::Death::Guillotine);
    EXPECT_TRUE(k.deathCamera->IsGuillotineDeath());
    // Read in the step of the kill, while the blade is still on its way down: it is the hit that
    // disarms it, not the end of the drop.
    EXPECT_FALSE(g.trap->IsBladeActive()) << "one drop kills once";
    EXPECT_TRUE(k.guillotineSplash->object().activeSelf()) << "the guillotine's overlay shows at once";
    EXPECT_EQ(oneShots(k.cameraAudio, "Slice"), 1);
    EXPECT_TRUE(k.frozen());

    // A full cycle counted from the kill, which came after the drop had started, so both phases
    // are over by the end.
    f.runFor(kDrop + kRaise, kFrame);
    EXPECT_FALSE(g.trap->IsAnimating());
    EXPECT_FALSE(g.trap->IsActivated()) << "re-armed";
    EXPECT_EQ(oneShots(g.audio, "BladeUp"), 1);
    ASSERT_TRUE(f.stepUntil([&] { return !k.strike->IsAttacking(); }, 1000, kFrame));
    EXPECT_EQ(k.s.player->transform().position(), Vec3::zero()) << "the same death outcome as the strike";
    // Counted over the whole run, so a second hit during the rest of the drop, the rise or the
    // death sequence would show.
    EXPECT_EQ(count(f, kFatal), 1);
}

TEST(Guillotine, APlayerUnderTheRisingBladeLives) {
    testing_support::Fixture f;
    Guillotine g;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene&) { g = addGuillotine(ctx); });
    // Inside the trap volume but beside the blade: the drop starts and passes him by.
    teleport(k, kTrap + Vec3{2.5f, 0, 0});
    // The 0.5 s drop is over and the 1 s rise is 0.1 s old, so the blade is still low enough to
    // meet him when he is moved under it.
    f.runFor(kDrop + 0.1, kFrame);
    ASSERT_TRUE(g.trap->IsAnimating());
    ASSERT_FALSE(g.trap->IsBladeActive());
    teleport(k, kTrap);
    f.runFor(0.2, kFrame);
    // Shows that the blade did touch him. Without this line the test would also pass if it had
    // missed him.
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, "[GhilotinaBlade] Lama a atins playerul!"));
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, "[Ghilotina] ⚠️ Lama e INACTIVĂ (probabil în timpul urcării) - NU ucide!"));
    EXPECT_FALSE(k.strike->IsAttacking());
    EXPECT_EQ(count(f, kFatal), 0);
}

TEST(Guillotine, APlayerTheBladeAlreadyTouchesAsTheDropStartsIsKilled) {
    testing_support::Fixture f;
    Guillotine g;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene&) {
        g = addGuillotine(ctx);
        // A crate under the blade: a player on it reaches into the raised blade as he walks into the trap, so
        // the blade hears his entry while still harmless, in the very step that starts the drop.
        hub_test::box(ctx, "Crate", "Untagged", engine::kLayerDefault, kTrap + Vec3{0, 0.575f, 0}, {1, 1.15f, 1});
    });
    teleport(k, kTrap + Vec3{0, 1.15f, 0});
    f.step(kFrame);
    ASSERT_TRUE(g.trap->IsAnimating());
    // He is already in contact with the blade, so no new entry needs to follow once it becomes
    // deadly. The kill has to come from the contact that was there when the drop began.
    ASSERT_TRUE(f.stepUntil([&] { return k.strike->IsAttacking(); }, 40, kFrame)) << f.logText();
    EXPECT_EQ(k.strike->CurrentDeath(), game::KillerAttackSystem::Death::Guillotine);
    EXPECT_EQ(count(f, kFatal), 1);
    EXPECT_FALSE(g.trap->IsBladeActive()) << "one drop kills once";
}

TEST(Guillotine, EntriesDuringTheDropAreIgnoredAndATrapThatFiresOnceStaysUsedUp) {
    for (const bool multiple : {true, false}) {
        testing_support::Fixture f;
        Guillotine g;
        KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene&) { g = addGuillotine(ctx, multiple); });
        const Vec3 aside = kTrap + Vec3{2.5f, 0, 0};
        teleport(k, aside);
        f.runFor(0.1, kFrame);
        // Out and in again. The second entry comes about 0.2 s after the first, well within the
        // 0.5 s drop, so it meets a running animation.
        teleport(k, {0, 0, -3});
        f.runFor(0.1, kFrame);
        teleport(k, aside);
        f.runFor(0.1, kFrame);
        EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, "[Ghilotina] ✗ Animație în desfășurare"));
        EXPECT_EQ(oneShots(g.audio, "BladeDown"), 1) << "one drop";

        f.runFor(kDrop + kRaise, kFrame);
        // He has to leave the volume first, because the trap reacts to an entry and not to a
        // player who is already standing in it.
        teleport(k, {0, 0, -3});
        f.runFor(0.1, kFrame);
        teleport(k, aside);
        f.runFor(0.1, kFrame);
        EXPECT_EQ(oneShots(g.audio, "BladeDown"), multiple ? 2 : 1) << "multiple " << multiple;
        // The refusal is logged for the trap that fires once and must be absent for the one that
        // re-arms.
        EXPECT_EQ(f.hasLog(engine::LogLevel::Info,
                           "[Ghilotina] ✗ Blocată - canActivateMultipleTimes e FALSE și a fost deja activată"),
                  !multiple);
        EXPECT_FALSE(k.strike->IsAttacking()) << "the blade never reached him";
    }
}

TEST(Guillotine, TwoPlayerCollidersUnderOneDropMeanOneDeath) {
    testing_support::Fixture f;
    Guillotine g;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene& k) {
        g = addGuillotine(ctx);
        // A second collider tagged as the player, at x from 0.05 to 0.35 and so under the blade
        // like the capsule. One drop can then report two contacts.
        engine::Object* shoulder = ctx.create("Shoulder", k.s.player);
        shoulder->setTag("Player");
        shoulder->transform().setLocalPosition({0.2f, 1.5f, 0});
        shoulder->add<engine::BoxCollider>(Vec3::zero(), Vec3{0.3f, 0.3f, 0.3f})->setTrigger(true);
    });
    teleport(k, kTrap);
    ASSERT_TRUE(f.stepUntil([&] { return k.strike->IsAttacking(); }, 40, kFrame));
    // Time for the other collider to meet the blade as well, before the deaths are counted.
    f.runFor(0.3, kFrame);
    EXPECT_EQ(count(f, kFatal), 1);
    EXPECT_EQ(oneShots(k.cameraAudio, "Slice"), 1);
}

TEST(Guillotine, WithoutClipsEachPhaseLastsASecond) {
    testing_support::Fixture f;
    Guillotine g;
    buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene&) {
        g = addGuillotine(ctx);
        // Exchanged during setup, before the first step. The down state still has a length of 0.5
        // s, so the 1 s read below is the fallback and not the state's own length.
        g.machine->setController(guillotineMachine(false));
    });
    EXPECT_FLOAT_EQ(g.trap->GetAnimationLength(game::GhilotinaTrigger::kDownState), 1);
    // With no animator at all the same fallback applies.
    g.trap->ghilotinaAnimator = {};
    EXPECT_FLOAT_EQ(g.trap->GetAnimationLength(game::GhilotinaTrigger::kDownState), 1);
}

namespace {

struct Pit {
    game::PitDeathTrigger* pit = nullptr;
    engine::Object* reach = nullptr;
};

// The volume is a 1 m cube, so it reaches from z = 2.5 to 3.5. With the player at z = 1.5 his
// reach is at z = 3, in its centre, and he himself is 1 m short of the edge. From the origin the
// reach ends at z = 1.6, outside the pit.
const Vec3 kPit{0, 1, 3};

/// A pit volume at kPit and a small collider 1.5 m in front of the player (his "reach"), so that only the child
/// collider, not the capsule, enters the pit when he stands at z = 1.5.
Pit addPit(engine::Context& ctx, KillerScene& k) {
    Pit p;
    engine::Object* volume = ctx.create("Pit");
    volume->transform().setPosition(kPit);
    volume->add<engine::BoxCollider>(Vec3::zero(), Vec3{1, 1, 1});
    p.pit = volume->add<game::PitDeathTrigger>();
    // Carries no tag of its own, unlike the shoulder in the guillotine test: the pit has to
    // recognise the player through the parent.
    p.reach = ctx.create("Reach", k.s.player);
    p.reach->transform().setLocalPosition({0, 1, 1.5f});
    p.reach->add<engine::BoxCollider>(Vec3::zero(), Vec3{0.2f, 0.2f, 0.2f});
    return p;
}

}  // namespace

TEST(PitDeath, AChildColliderOfThePlayerFiresThePitOncePerLife) {
    testing_support::Fixture f;
    Pit p;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene& k) { p = addPit(ctx, k); });
    // addPit leaves the box solid, so it is the pit that made it a trigger.
    EXPECT_TRUE(p.pit->object().get<engine::BoxCollider>()->isTrigger());
    teleport(k, {0, 0, 1.5f});
    f.step(kFrame);
    ASSERT_TRUE(p.pit->HasTriggered());
    EXPECT_TRUE(k.strike->IsAttacking());
    EXPECT_EQ(k.strike->CurrentDeath(), game::KillerAttackSystem::Death::Pit);
    EXPECT_TRUE(k.deathCamera->IsPitDeath());
    EXPECT_EQ(oneShots(k.cameraAudio, "PitScream"), 1);
    EXPECT_FALSE(k.blood->object().activeSelf()) << "a pit death never shows the strike's blood screen";

    ASSERT_TRUE(f.stepUntil([&] { return !k.strike->IsAttacking(); }, 1000, kFrame));
    EXPECT_FALSE(p.pit->HasTriggered()) << "the respawn re-arms every pit";
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Info, "[PitDeath] Trigger reset"));
    // The death outcome has put him back at the origin, which took the reach out of the pit.
    // Moving him forward again gives the new entry that the re-armed pit needs.
    teleport(k, {0, 0, 1.5f});
    f.step(kFrame);
    EXPECT_TRUE(k.strike->IsAttacking()) << "a new life, a new fall";
}

TEST(PitDeath, ColliderOutsideThePlayersHierarchyDoesNothing) {
    testing_support::Fixture f;
    Pit p;
    engine::Object* crate = nullptr;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene& k) {
        p = addPit(ctx, k);
        crate = hub_test::box(ctx, "Crate", "Untagged", 0, {5, 1, 3}, {0.3f, 0.3f, 0.3f});
    });
    // Moved to the very spot where the reach fires the pit in the test above, so the outcome
    // differs through whose collider it is and not through where it is.
    crate->transform().setPosition(kPit);
    f.steps(2, kFrame);
    EXPECT_FALSE(p.pit->HasTriggered());
    EXPECT_FALSE(k.strike->IsAttacking());
}

TEST(PitDeath, WithoutAStrikeSystemTheCameraFallsAloneAndNoOutcomeFollows) {
    testing_support::Fixture f;
    Pit p;
    KillerScene k = buildKillerScene(f, {.withStrike = false}, [&](engine::Context& ctx, KillerScene& k) { p = addPit(ctx, k); });
    teleport(k, {0, 0, 1.5f});
    f.step(kFrame);
    EXPECT_TRUE(k.deathCamera->IsPitDeath());
    // The fall takes the camera off its parent. Putting it back belongs to the death outcome,
    // which does not come here, so it is still detached a second after the fall has ended and the
    // screen stays black.
    EXPECT_EQ(k.s.camera->parent(), nullptr);
    ASSERT_TRUE(f.stepUntil([&] { return k.deathCamera->IsGroundPhaseComplete(); }, 1000, kFrame));
    f.runFor(1, kFrame);
    EXPECT_EQ(k.s.camera->parent(), nullptr) << "nobody resets the camera";
    EXPECT_EQ(k.black->colour().a, 1);
}

TEST(PitDeath, APitDeathReplacesARunningStrikeAndTheTakedownsCancelDoesNotEndIt) {
    testing_support::Fixture f;
    Pit p;
    KillerScene k = buildKillerScene(f, {}, [&](engine::Context& ctx, KillerScene& k) { p = addPit(ctx, k); });
    k.placeKiller({0, 0, 1.5f});
    f.runFor(1.0, kFrame);
    ASSERT_EQ(k.strike->CurrentDeath(), game::KillerAttackSystem::Death::Strike);
    // Read just before the pit death and compared with no step in between, so the value must be
    // exactly the same. The check that he is frozen also sees the state directly after the change
    // from one death to the other.
    const float cooldown = k.strike->CooldownTimer();

    // Called directly, without moving the player into the pit, so that it falls in the middle of
    // the strike.
    k.strike->TriggerPitDeath();
    EXPECT_EQ(k.strike->CurrentDeath(), game::KillerAttackSystem::Death::Pit);
    EXPECT_TRUE(k.deathCamera->IsPitDeath()) << "the camera was reset and runs the pit's fall from its start";
    EXPECT_FLOAT_EQ(k.strike->CooldownTimer(), cooldown) << "a trap death leaves the cooldown as it is";
    EXPECT_TRUE(k.frozen()) << "no moment of freedom in between";

    f.runFor(0.5, kFrame);
    // Ends a strike, but the death now running is the pit's, so the call must leave it alone and
    // the sequence goes on to its usual outcome.
    k.strike->CancelAttack();
    EXPECT_TRUE(k.strike->IsAttacking()) << "only the killer's strike is ended by his takedown";
    ASSERT_TRUE(f.stepUntil([&] { return !k.strike->IsAttacking(); }, 1000, kFrame));
    EXPECT_EQ(k.s.player->transform().position(), Vec3::zero());
    EXPECT_TRUE(k.capsule->enabled());
    // The child collider is checked along with the capsule: the end of the death has to leave both
    // switched on, or the player could no longer fire a pit with his reach.
    EXPECT_TRUE(p.reach->get<engine::BoxCollider>()->enabled());
}
