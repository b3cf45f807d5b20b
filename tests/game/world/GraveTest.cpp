// The grave dug through the hub's action button: refused without the shovel on its own label, the crouched
// player told to stand, the dig from the press to the timeline's stop with the killer held and let go; whose
// pause the stop ends after another's pause, a reset, a death or a takedown's respawn in the middle; what
// the hub lets go of at the stop; a grave without its timeline or its marker.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Text.h"
#include "game/flow/DaySystem.h"
#include "game/world/GraveTimelineTrigger.h"
#include "game/world/InteractableItem.h"
#include "tests/game/killer/StrikeScene.h"

namespace {

using engine::Quat;
using engine::Vec3;
using game::GraveTimelineTrigger;
using strike_test::kFrame;

constexpr double kDigSeconds = 1.5;
constexpr Vec3 kMarker{1, 0.2f, 2.5f};
/// The killer walks his round far behind the player, out of sight.
constexpr Vec3 kKillerStart{0, 0, -14};

struct GraveOptions {
    bool withTimeline = true;
    bool withMarker = true;
    double timelineSeconds = 2.5;
    /// A day system, whose title follows each death (day 1's has run out when the scene is handed over).
    bool withDays = false;
};

struct Grave {
    testing_support::Fixture f;
    strike_test::KillerScene k;
    GraveTimelineTrigger* grave = nullptr;
    engine::PlayableDirector* director = nullptr;
    engine::Text* label = nullptr;
    engine::AudioSource* digAudio = nullptr;
    engine::Object* shovel = nullptr;
    engine::Object* lamp = nullptr;
    game::DaySystem* days = nullptr;

    game::ChaseAI& ai() const { return *k.ai; }
    engine::Object* held() const { return k.s.hub->GetHeldObject(); }
    /// Turns the player to this yaw, looking level, as touch look leaves him.
    void aim(float yaw) {
        k.s.player->transform().setRotation(Quat::euler(0, yaw, 0));
        k.s.camera->transform().setLocalRotation(Quat::identity());
        k.look->ResetCameraRotation();
    }
    /// Turns to the grave (a wide stone ahead, in view from yaw -50 to 50), a frame, the action button, a frame.
    void use(float yaw = 0) {
        aim(yaw);
        f.step(kFrame);
        k.s.actionButton->fireClick();
        f.step(kFrame);
    }
    /// Puts the item at 1.5 m to the right, turns to it and takes it with the action button.
    void pickUp(engine::Object* item) {
        if (auto* body = item->get<engine::RigidBody>()) body->setKinematic(true);
        item->transform().setPosition(hub_test::right(1.5f));
        use(90);
    }
    bool digStopped() const { return !director || !director->isPlaying(); }
};

engine::Object* item(engine::Context& ctx, const std::string& name, Vec3 at) {
    engine::Object* o = hub_test::box(ctx, name, "Pickable", hub_test::kInteractLayer, at, {0.3f, 0.3f, 0.3f});
    o->add<engine::RigidBody>()->setKinematic(true);
    o->add<game::InteractableItem>()->displayName = name;
    return o;
}

std::unique_ptr<Grave> buildGrave(GraveOptions o = {}) {
    auto g = std::make_unique<Grave>();
    strike_test::SceneOptions so;
    so.withAI = true;
    so.killerAt = kKillerStart;
    g->k = strike_test::buildKillerScene(g->f, so, [&](engine::Context& ctx, strike_test::KillerScene& k) {
        // Short-sighted, so that he does not notice the player 14 m away, and walking a round behind him.
        k.ai->viewDistance = 4;
        k.ai->proximityDetectionRadius = 2;
        k.ai->patrolWaitTime = 0.2f;
        for (float x : {-6.0f, 6.0f}) {
            engine::Object* point = ctx.create("Patrol");
            point->transform().setPosition(kKillerStart + Vec3{x, 0, 0});
            k.ai->patrolPoints.push_back(point->ref());
        }

        engine::Object* stone = hub_test::box(ctx, "Grave", GraveTimelineTrigger::kTag, hub_test::kInteractLayer, {0, 1, 2}, {4, 1.2f, 0.6f});
        g->grave = stone->add<GraveTimelineTrigger>();
        if (o.withTimeline) {
            g->director = stone->add<engine::PlayableDirector>(std::make_shared<engine::TimelineAsset>("Grave_Dig", o.timelineSeconds));
            g->grave->digTimeline = engine::Ref<engine::PlayableDirector>(g->director);
        }
        if (o.withMarker) {
            engine::Object* marker = ctx.create("ShovelMarker");
            marker->transform().setPositionAndRotation(kMarker, Quat::euler(0, 30, 20));
            g->grave->shovelTimelinePosition = marker->ref();
        }
        g->label = ctx.create("GraveLabel")->add<engine::Text>();
        g->grave->feedbackMessageText = engine::Ref<engine::Text>(g->label);
        auto dig = std::make_shared<engine::AnimatorController>("Player");
        dig->addClip("Idle", 1).addClip("DigHole", static_cast<float>(kDigSeconds));
        dig->addState({.name = "Idle", .clip = "Idle", .length = 1, .loop = true});
        dig->addState({.name = "DigHole", .clip = "DigHole", .length = static_cast<float>(kDigSeconds)});
        dig->setDefaultState("Idle");
        g->grave->playerAnimator = engine::Ref<engine::Animator>(k.s.player->add<engine::Animator>(dig));
        g->grave->playerTransform = k.s.player->ref();
        g->grave->cameraTransform = k.s.camera->ref();
        g->grave->uiCanvas = k.ui->ref();
        g->grave->cameraLookScript = engine::Ref<game::CameraLookMobile>(k.look);
        g->digAudio = stone->add<engine::AudioSource>();
        g->grave->audioSource = engine::Ref<engine::AudioSource>(g->digAudio);
        g->grave->digSound = engine::AudioClip::make("Dig", 1);
        g->shovel = item(ctx, "Shovel", {5, 0.2f, 5});
        g->lamp = item(ctx, "Lamp", {6, 0.2f, 5});
        if (o.withDays) {
            g->days = ctx.create("DaySystem")->add<game::DaySystem>();
            g->days->player = k.s.player->ref();
        }
    });
    g->f.runFor(1, kFrame);
    if (g->days) {
        EXPECT_TRUE(g->f.stepUntil([&] { return !g->days->IsTransitioning(); }, 3000, kFrame)) << "day 1's title";
    }
    return g;
}

}  // namespace

TEST(GraveTest, WithoutTheShovelTheGravesOwnLabelSaysSoForThreeSecondsAndANewerRefusalKeepsItsWhole) {
    auto g = buildGrave();
    g->use();
    EXPECT_EQ(g->label->text(), "You need a Shovel!");
    EXPECT_EQ(g->k.s.messageText->text(), "") << "not through the hub's message service";
    EXPECT_EQ(g->director->stopped().count(), 1u) << "only the grave's own: a refused use hands the hub nothing to drop";
    g->f.runFor(1.0, kFrame);
    g->pickUp(g->lamp);  // the wrong item
    g->use();
    g->f.runFor(2.2, kFrame);
    EXPECT_EQ(g->label->text(), "You need a Shovel!") << "the first refusal's clearing leaves the newer one";
    g->f.runFor(1.0, kFrame);
    EXPECT_EQ(g->label->text(), "");
    g->label->setText("Something else");
    g->use();
    g->label->setText("A newer text");
    g->f.runFor(3.2, kFrame);
    EXPECT_EQ(g->label->text(), "A newer text") << "the clearing erases only its own message";
    EXPECT_FALSE(g->grave->IsAnimatingOrPlayed()) << "it can still be dug";
    EXPECT_FALSE(g->ai().IsTimelinePaused());
    EXPECT_EQ(g->held(), g->lamp) << "the wrong item stays in the hand";
}

TEST(GraveTest, CrouchedThePlayerIsToldToStandUpAndStandingBindsTheDig) {
    auto g = buildGrave();
    g->k.movement->ToggleCrouch();
    g->f.steps(20, kFrame);
    ASSERT_TRUE(g->k.movement->IsCrouching());
    g->use();
    EXPECT_EQ(g->k.s.messageText->text(), "Stand up to interact");
    EXPECT_FALSE(g->k.s.actionShown());
    EXPECT_EQ(g->label->text(), "") << "nothing else happens";
    g->f.runFor(1, kFrame);
    EXPECT_EQ(g->k.s.messageText->text(), "Stand up to interact") << "it stays while the grave is looked at";

    g->k.movement->ToggleCrouch();
    g->f.steps(20, kFrame);
    g->use();
    EXPECT_EQ(g->k.s.messageText->text(), "");
    EXPECT_TRUE(g->k.s.actionShown());
    EXPECT_EQ(g->label->text(), "You need a Shovel!") << "standing, the press reaches the grave";
}

TEST(GraveTest, TheDigFromThePressToTheStopWithTheKillerHeldAndLetGo) {
    auto g = buildGrave();
    const Quat startCamera = g->k.s.camera->transform().localRotation();
    g->pickUp(g->shovel);
    ASSERT_EQ(g->held(), g->shovel);
    ASSERT_TRUE(g->ai().IsPatrolling());
    g->use(40);  // turned away from the way he faced at the start

    // The shovel at the marker, the killer held, the player faced as at the start with look locked and the
    // controls hidden.
    EXPECT_EQ(g->shovel->parent(), nullptr);
    EXPECT_LT(Vec3::distance(g->shovel->transform().position(), kMarker), 0.01f);
    EXPECT_TRUE(g->shovel->get<engine::RigidBody>()->isKinematic());
    EXPECT_TRUE(g->ai().IsTimelinePaused());
    EXPECT_TRUE(g->director->isPlaying());
    EXPECT_TRUE(g->grave->IsAnimating() && g->grave->TimelinePlayed());
    EXPECT_TRUE(g->k.look->lockCameraInput);
    EXPECT_FALSE(g->k.ui->activeSelf());
    EXPECT_LT(Quat::angle(g->k.s.player->transform().rotation(), Quat::identity()), 0.5f);
    EXPECT_LT(Quat::angle(g->k.s.camera->transform().localRotation(), startCamera), 0.5f);
    EXPECT_EQ(strike_test::oneShots(g->digAudio, "Dig"), 1);
    EXPECT_EQ(g->held(), g->shovel) << "the shovel stays the hub's until the stop";
    EXPECT_TRUE(g->k.s.dropButton->activeSelf());
    EXPECT_EQ(g->director->stopped().count(), 2u) << "the grave's and the hub's";
    EXPECT_TRUE(g->f.hasLog(engine::LogLevel::Info, "[GraveTimelineTrigger] ⏸️ Killer AI paused for timeline"));
    const Vec3 killerAt = g->k.killer->transform().position();

    g->f.runFor(kDigSeconds + 0.1, kFrame);
    EXPECT_FALSE(g->grave->IsAnimating());
    EXPECT_FALSE(g->k.look->lockCameraInput);
    EXPECT_TRUE(g->k.ui->activeSelf());
    EXPECT_FALSE(g->grave->playerAnimator->enabled());
    EXPECT_TRUE(g->ai().IsTimelinePaused()) << "the killer waits for the timeline, not the animation";
    EXPECT_LT(Vec3::distance(g->k.killer->transform().position(), killerAt), 0.01f) << "he does not move";

    ASSERT_TRUE(g->f.stepUntil([&] { return g->digStopped(); }, 120, kFrame));
    g->f.step(kFrame);
    EXPECT_FALSE(g->ai().IsTimelinePaused()) << "let go at the stop";
    EXPECT_EQ(g->held(), nullptr) << "the hub let go of the shovel";
    EXPECT_FALSE(g->shovel->get<engine::RigidBody>()->isKinematic()) << "thrown from the marker";
    EXPECT_FALSE(g->k.s.dropButton->activeSelf());
    EXPECT_EQ(g->director->stopped().count(), 1u) << "the hub's subscription ended with the stop";
    EXPECT_TRUE(g->f.hasLog(engine::LogLevel::Info, "[GraveTimelineTrigger] Timeline STARTED"));
    EXPECT_TRUE(g->f.hasLog(engine::LogLevel::Info, "[GraveTimelineTrigger] ▶️ Killer AI resumed after timeline"));
    g->f.runFor(1.5, kFrame);
    EXPECT_TRUE(g->ai().IsPatrolling());
    EXPECT_GT(Vec3::distance(g->k.killer->transform().position(), killerAt), 0.5f) << "he walks his round again";

    // Dug: nothing is offered any more.
    g->aim(180);
    g->f.step(kFrame);
    g->aim(0);
    g->f.step(kFrame);
    EXPECT_FALSE(g->k.s.actionShown());
}

TEST(GraveTest, TheStopEndsOnlyAPauseTheGraveMadeAndLetsGoOnlyOfTheShovel) {
    struct Case {
        const char* story;
        /// Before the press: someone else pauses the killer (a day's title).
        bool pausedBefore = false;
        /// During the dig, to the killer: "reset" a reset alone, "new day" a reset and a day's pause,
        /// "takedown" a takedown's respawn (reset, the same pause put back), "death" a trap death and its
        /// respawn on the same day (no day system).
        std::string meanwhile = "";
        /// During the dig the player takes up another item.
        bool takeAnother = false;
        /// At the stop: the killer still held.
        bool heldAfter = false;
    };
    const Case cases[] = {
        {"a day's title paused him first", true, "", false, true},
        {"a reset and a new day's pause meanwhile", false, "new day", false, true},
        {"a reset alone meanwhile", false, "reset", false, false},
        {"a takedown's respawn meanwhile", false, "takedown", false, false},
        {"a death and the respawn meanwhile", false, "death", false, false},
        {"another item taken up meanwhile", false, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        auto g = buildGrave({.timelineSeconds = 12});
        g->pickUp(g->shovel);
        if (c.pausedBefore) g->ai().PauseAIForTimeline();
        g->use();
        ASSERT_TRUE(g->grave->TimelinePlayed());
        ASSERT_TRUE(g->ai().IsTimelinePaused());
        if (c.meanwhile == "reset" || c.meanwhile == "new day") g->ai().ResetForNewDay();
        if (c.meanwhile == "new day") g->ai().PauseAIForTimeline();
        if (c.meanwhile == "takedown") {
            const uint64_t pause = g->ai().TimelinePauseId();
            g->ai().ResetForNewDay();
            g->ai().RestoreTimelinePause(pause);
        }
        if (c.meanwhile == "death") {
            g->k.strike->TriggerGuillotineDeath();
            ASSERT_TRUE(g->f.stepUntil([&] { return !g->k.strike->IsAttacking(); }, 600, kFrame));
            ASSERT_FALSE(g->digStopped()) << "the respawn comes within the dig";
            EXPECT_TRUE(g->ai().IsTimelinePaused()) << "held on through the respawn";
        }
        if (c.takeAnother) g->pickUp(g->lamp);
        ASSERT_TRUE(g->f.stepUntil([&] { return g->digStopped(); }, 900, kFrame));
        g->f.step(kFrame);
        EXPECT_EQ(g->ai().IsTimelinePaused(), c.heldAfter);
        if (c.heldAfter) {
            // The pause is its owner's to end, and ending it sets him going.
            g->ai().ResumeAIFromTimeline();
            g->f.runFor(0.5, kFrame);
        }
        EXPECT_TRUE(g->ai().IsPatrolling()) << "his state is sound: he walks his round";
        if (c.takeAnother) {
            EXPECT_EQ(g->held(), g->lamp) << "what he took up since is his to keep";
        } else if (c.meanwhile != "death") {
            EXPECT_EQ(g->held(), nullptr);
        }
    }
}

TEST(GraveTest, AGraveWithoutItsTimelineOrItsMarkerRefusesTheDigWithAWarningAndChangesNothing) {
    for (const GraveOptions& o : {GraveOptions{.withTimeline = false}, GraveOptions{.withMarker = false}}) {
        SCOPED_TRACE(o.withTimeline ? "no marker" : "no timeline");
        auto g = buildGrave(o);
        g->pickUp(g->shovel);
        g->use();
        EXPECT_TRUE(g->f.logText().find("warning: [GraveTimelineTrigger] Grave has no dig timeline or no shovel marker") !=
                    std::string::npos)
            << g->f.logText();
        EXPECT_FALSE(g->grave->IsAnimatingOrPlayed());
        EXPECT_FALSE(g->ai().IsTimelinePaused());
        EXPECT_EQ(g->held(), g->shovel);
        EXPECT_EQ(g->shovel->parent(), g->k.s.hand);
        EXPECT_FALSE(g->k.look->lockCameraInput);
        EXPECT_TRUE(g->k.ui->activeSelf());
        EXPECT_EQ(g->label->text(), "");
    }
}

TEST(GraveTest, WithoutAKillerInTheSceneTheGraveSaysSoAndStillDigs) {
    testing_support::Fixture f;
    GraveTimelineTrigger* grave = nullptr;
    engine::PlayableDirector* director = nullptr;
    engine::Object* shovel = nullptr;
    f.build([&](engine::Context& ctx) {
        engine::Object* stone = ctx.create("Grave");
        grave = stone->add<GraveTimelineTrigger>();
        director = stone->add<engine::PlayableDirector>(std::make_shared<engine::TimelineAsset>("Grave_Dig", 1.0));
        grave->digTimeline = engine::Ref<engine::PlayableDirector>(director);
        grave->shovelTimelinePosition = ctx.create("ShovelMarker")->ref();
        shovel = ctx.create("Shovel");
    });
    f.step(kFrame);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning,
                         "[GraveTimelineTrigger] ChaseAI not found in scene - killer won't be paused during timeline"));
    grave->TryPlayTimeline(shovel);
    EXPECT_TRUE(grave->TimelinePlayed());
    EXPECT_FALSE(grave->IsAnimating()) << "no player animation without the player's machine";
    EXPECT_TRUE(director->isPlaying());
}

TEST(GraveTest, ADeathDuringTheDigHandsTheKillerToTheNextDayWhichLetsHimGoWhileTheDigStillRuns) {
    auto g = buildGrave({.timelineSeconds = 40, .withDays = true});
    ASSERT_FALSE(g->ai().IsTimelinePaused());
    g->pickUp(g->shovel);
    g->use();
    ASSERT_TRUE(g->ai().IsTimelinePaused());
    g->k.strike->TriggerGuillotineDeath();
    ASSERT_TRUE(g->f.stepUntil([&] { return !g->k.strike->IsAttacking(); }, 1200, kFrame));
    EXPECT_EQ(g->days->currentDay, 2);
    EXPECT_TRUE(g->ai().IsTimelinePaused()) << "held through the next day's title";
    ASSERT_TRUE(g->f.stepUntil([&] { return !g->days->IsTransitioning(); }, 3000, kFrame)) << "day 2's title";
    g->f.runFor(0.5, kFrame);
    ASSERT_FALSE(g->digStopped()) << "the dig still runs";
    EXPECT_FALSE(g->ai().IsTimelinePaused()) << "the day let him go";
    EXPECT_TRUE(g->ai().IsPatrolling());

    // Someone else holds him when the dig stops: the stop leaves that hold alone.
    g->ai().PauseAIForTimeline();
    ASSERT_TRUE(g->f.stepUntil([&] { return g->digStopped(); }, 3000, kFrame));
    g->f.step(kFrame);
    EXPECT_TRUE(g->ai().IsTimelinePaused());
    EXPECT_FALSE(g->f.hasLog(engine::LogLevel::Info, "[GraveTimelineTrigger] ▶️ Killer AI resumed after timeline"));
}
