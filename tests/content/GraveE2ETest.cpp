// The grave dug as a finger would dig it: the grave refuses an empty hand on its own label and tells a crouched
// player to stand up; the tool shed opens with the axe key and the shovel box with the shovel key; with the
// shovel the grave is dug while the killer waits, the look locked and the controls hidden, and once the dig's
// timeline stops the killer walks his round again, the shovel is let go and the lockpick that the grave kept
// can be taken.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Text.h"
#include "game/killer/ChaseAI.h"
#include "game/player/CameraLookMobile.h"
#include "game/world/GraveTimelineTrigger.h"
#include "game/world/InteractableItem.h"
#include "game/world/ShovelBox.h"
#include "content/gameplay/Gameplay.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;
namespace controls = content::controls;

/// The layout whose axe key lies in the graveyard and whose shovel key lies in the living room.
constexpr int kSlot = 2;
/// The grave's foot, where the player stands to dig and to take what the grave kept.
const Vec3 kAtGrave = level::kGrave + Vec3{0, 0, -1.7f};
const Vec3 kGraveyardGate = level::kGraveyardGate;
const Vec3 kBeforeShed = level::kShedDoorway + Vec3{0, 0, -1.5f};

struct GraveRun {
    GameplayFixture g{kSlot};
    engine::Object* killer = nullptr;
    GraveRun() {
        g.load();
        // His round would cross the walks to the shed and back; he is let in once the player stands at the grave.
        killer = g.ctx().findWithTag("Killer");
        if (killer) killer->setActive(false);
    }
    game::ChaseAI& ai() { return *killer->get<game::ChaseAI>(); }
    game::GraveTimelineTrigger& grave() { return *g.ctx().findFirst<game::GraveTimelineTrigger>(); }
    void walk(Vec3 p) { ASSERT_TRUE(g.walkTo(p, 0.3f, 3000)) << "to " << p.x << "," << p.z << " stopped at " << g.feet().x << "," << g.feet().z; }
    /// The centre of what the look ray meets on the object: its collider's.
    static Vec3 centreOf(engine::Object& o) {
        const engine::Collider* c = o.get<engine::Collider>();
        return c ? c->worldBounds().center : o.transform().position();
    }
    void look(engine::Object& o, float tolerance = 0.6f, Vec3 offset = {}) {
        ASSERT_TRUE(g.lookAt(centreOf(o) + offset, tolerance)) << o.name();
        ASSERT_EQ(g.target(), &o) << o.name();
    }
    void fetch(const char* name) {
        engine::Object* item = g.ctx().find(name);
        ASSERT_NE(item, nullptr) << name;
        ASSERT_NO_FATAL_FAILURE(walk(content::FetchPoint(g.ctx(), item->transform().position())));
        ASSERT_NO_FATAL_FAILURE(look(*item, 0.4f));
        g.tap(controls::kActionButton);
        ASSERT_EQ(g.hub().GetHeldObject(), item) << name;
    }
    void use(const char* name) {
        engine::Object* o = g.ctx().find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_NO_FATAL_FAILURE(look(*o));
        ASSERT_TRUE(g.control(controls::kActionButton)->activeInHierarchy()) << name << " is offered";
        g.tap(controls::kActionButton);
    }
    std::string hubMessage() { return g.ctx().find(controls::kMessageLabel)->get<engine::Text>()->text(); }
    std::string graveLabel() { return g.ctx().find(content::kGraveMessageLabel)->get<engine::Text>()->text(); }
    /// Out of the front door and in at the graveyard's gate.
    void toTheGraveyard() {
        ASSERT_TRUE(g.openDoor("FrontDoor", {-0.6f, level::kGroundFloorY, -4.8f}));
        ASSERT_NO_FATAL_FAILURE(walk({0, 0, -9}));
        ASSERT_NO_FATAL_FAILURE(walk(kGraveyardGate + Vec3{0, 0, -1.5f}));
        ASSERT_NO_FATAL_FAILURE(walk(kGraveyardGate + Vec3{0, 0, 1.5f}));
    }
    void toTheGraveyardFromTheYard() {
        ASSERT_NO_FATAL_FAILURE(walk(kGraveyardGate + Vec3{0, 0, -1.5f}));
        ASSERT_NO_FATAL_FAILURE(walk(kGraveyardGate + Vec3{0, 0, 1.5f}));
    }
    void outOfTheGraveyard() {
        ASSERT_NO_FATAL_FAILURE(walk(kGraveyardGate + Vec3{0, 0, 1.5f}));
        ASSERT_NO_FATAL_FAILURE(walk(kGraveyardGate + Vec3{0, 0, -1.5f}));
    }
};

}  // namespace

TEST(GraveE2E, TheGraveIsDugWithTheShovelWhileTheKillerWaitsAndThenGivesUpTheLockpick) {
    GraveRun run;
    GameplayFixture& g = run.g;
    ASSERT_NE(run.killer, nullptr);
    engine::Object* mound = g.ctx().find("Grave");
    engine::Object* lockpick = nullptr;  // hidden, so found among every item record
    for (game::InteractableItem* item : g.ctx().findAll<game::InteractableItem>(true))
        if (item->object().name() == "Lockpick") lockpick = &item->object();
    ASSERT_TRUE(mound && lockpick);
    EXPECT_FALSE(lockpick->activeSelf()) << "the grave keeps it";
    auto& look = *g.player().get<game::CameraLookMobile>();
    engine::Object* mainControls = g.ctx().find(controls::kMainControlsCanvas);
    ASSERT_NE(mainControls, nullptr);

    // Empty-handed at the grave: refused on the grave's own label for 3 s.
    ASSERT_NO_FATAL_FAILURE(run.toTheGraveyard());
    ASSERT_NO_FATAL_FAILURE(run.walk(kAtGrave));
    ASSERT_NO_FATAL_FAILURE(run.use("Grave"));
    EXPECT_EQ(run.graveLabel(), "You need a Shovel!");
    EXPECT_NE(run.hubMessage(), "You need a Shovel!") << "the grave's own label, not the hub's";
    EXPECT_FALSE(run.grave().IsAnimatingOrPlayed());
    g.f.runFor(3.1, kFrame);
    EXPECT_EQ(run.graveLabel(), "");

    // Crouched: told to stand up, and nothing is offered; standing again offers the grave.
    g.tap(controls::kCrouchButton);
    g.f.steps(30, kFrame);
    ASSERT_TRUE(g.body().IsCrouching());
    ASSERT_NO_FATAL_FAILURE(run.look(*mound));
    EXPECT_EQ(run.hubMessage(), "Stand up to interact");
    EXPECT_FALSE(g.control(controls::kActionButton)->activeInHierarchy());
    g.tap(controls::kStandButton);
    g.f.steps(30, kFrame);
    ASSERT_FALSE(g.body().IsCrouching());
    ASSERT_NO_FATAL_FAILURE(run.look(*mound));
    EXPECT_EQ(run.hubMessage(), "");
    EXPECT_TRUE(g.control(controls::kActionButton)->activeInHierarchy());

    // The axe key from the graveyard opens the tool shed; the shovel key from the living room opens the box.
    ASSERT_NO_FATAL_FAILURE(run.fetch("Axe Key"));
    ASSERT_NO_FATAL_FAILURE(run.outOfTheGraveyard());
    ASSERT_NO_FATAL_FAILURE(run.walk(kBeforeShed));
    ASSERT_NO_FATAL_FAILURE(run.use("ToolShedDoor"));
    g.f.runFor(2, kFrame);  // the door swings open
    // In by the front door, straight through its doorway past the open leaf, and into the living room.
    ASSERT_NO_FATAL_FAILURE(run.walk({0.3f, 0, -8}));
    ASSERT_NO_FATAL_FAILURE(run.walk({0.3f, level::kGroundFloorY, -4.8f}));
    ASSERT_TRUE(g.openDoor("LivingRoomDoor", {-1.2f, level::kGroundFloorY, -3}));
    ASSERT_NO_FATAL_FAILURE(run.fetch("Shovel Key"));
    ASSERT_NO_FATAL_FAILURE(run.walk({-1.2f, level::kGroundFloorY, -3}));
    ASSERT_NO_FATAL_FAILURE(run.walk({0.3f, level::kGroundFloorY, -4.8f}));
    ASSERT_NO_FATAL_FAILURE(run.walk({0.3f, 0, -8}));
    ASSERT_NO_FATAL_FAILURE(run.walk(kBeforeShed));
    ASSERT_NO_FATAL_FAILURE(run.walk(level::kShovelBox + Vec3{0, 0, -1.2f}));
    ASSERT_NO_FATAL_FAILURE(run.use("ShovelBox"));
    auto* box = g.ctx().findFirst<game::ShovelBox>();
    ASSERT_TRUE(g.f.stepUntil([&] { return box->IsOpen() && !box->IsOpening(); }, 300));
    engine::Object* shovel = g.ctx().find("Shovel");
    ASSERT_NE(shovel, nullptr);
    // Close up to the box and at the shovel's far edge, which the box's front wall does not hide.
    ASSERT_TRUE(g.walkTo(level::kShovelBox + Vec3{0, 0, -0.7f}, 0.1f));
    ASSERT_NO_FATAL_FAILURE(run.look(*shovel, 0.4f, {0, 0.03f, 0.08f}));
    g.tap(controls::kActionButton);
    ASSERT_EQ(g.hub().GetHeldObject(), shovel);

    // Back at the grave, with the killer on his round.
    ASSERT_NO_FATAL_FAILURE(run.walk(kBeforeShed));
    ASSERT_NO_FATAL_FAILURE(run.toTheGraveyardFromTheYard());
    ASSERT_NO_FATAL_FAILURE(run.walk(kAtGrave));
    // The noises of the shed's door and box reached him while he was out of play: he comes in on his round.
    run.killer->setActive(true);
    run.ai().ResetForNewDay();
    g.f.runFor(1, kFrame);
    ASSERT_TRUE(run.ai().IsPatrolling());
    ASSERT_FALSE(run.ai().IsChasing());

    // The dig: the shovel at its marker, the killer waiting where he stands, the look locked and the controls
    // hidden while the player digs.
    ASSERT_NO_FATAL_FAILURE(run.use("Grave"));
    EXPECT_TRUE(run.grave().TimelinePlayed());
    EXPECT_TRUE(run.ai().IsTimelinePaused());
    EXPECT_TRUE(look.lockCameraInput);
    EXPECT_FALSE(mainControls->activeInHierarchy());
    EXPECT_EQ(shovel->parent(), nullptr) << "put at the marker";
    const Vec3 killerAt = run.killer->transform().position();
    const Vec3 feetAt = g.feet();
    g.stick({0, 1});
    g.f.runFor(1, kFrame);
    g.stick({0, 0});
    EXPECT_LT((g.feet() - feetAt).horizontal().length(), 0.05f) << "the stick is hidden with the controls";
    EXPECT_LT(Vec3::distance(run.killer->transform().position(), killerAt), 0.01f) << "he waits";
    ASSERT_TRUE(g.f.stepUntil([&] { return !run.grave().IsAnimating(); }, 400));
    EXPECT_FALSE(look.lockCameraInput);
    EXPECT_TRUE(mainControls->activeInHierarchy());
    EXPECT_TRUE(run.ai().IsTimelinePaused()) << "he waits for the timeline to stop";

    // The stop: he walks his round again, the shovel is let go and the lockpick lies in the opened grave.
    auto* dig = engine::findDirector(g.ctx(), content::kGraveDigTimeline);
    ASSERT_NE(dig, nullptr);
    ASSERT_TRUE(g.f.stepUntil([&] { return !dig->isPlaying(); }, 400));
    EXPECT_FALSE(run.ai().IsTimelinePaused());
    EXPECT_TRUE(run.ai().IsPatrolling()) << "back on his round";
    g.f.step(kFrame);
    EXPECT_EQ(g.hub().GetHeldObject(), nullptr) << "the shovel is let go";
    EXPECT_FALSE(g.control(controls::kDropButton)->activeInHierarchy());
    EXPECT_FALSE(shovel->get<engine::RigidBody>()->isKinematic());
    g.f.runFor(2, kFrame);
    // The shovel's fall where the throw lands is a noise that may call him off his round.
    EXPECT_TRUE(run.ai().IsPatrolling() || run.ai().IsInvestigatingSound());
    EXPECT_FALSE(run.ai().IsTimelinePaused());
    EXPECT_GT(Vec3::distance(run.killer->transform().position(), killerAt), 1.0f) << "he walks on";
    ASSERT_TRUE(lockpick->activeInHierarchy());
    EXPECT_LT((lockpick->transform().position() - level::kGrave).horizontal().length(), 0.8f) << "in the grave";
    ASSERT_NO_FATAL_FAILURE(run.look(*lockpick, 0.4f));
    ASSERT_TRUE(g.control(controls::kActionButton)->activeInHierarchy());
    g.tap(controls::kActionButton);
    EXPECT_EQ(g.hub().GetHeldObject(), lockpick);
    EXPECT_FALSE(run.grave().IsAnimating());
    EXPECT_TRUE(run.grave().IsAnimatingOrPlayed()) << "dug once for good";
}
