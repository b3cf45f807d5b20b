// Breakables through the hub's action button: the breakable door (hammer), the planks over a boarded door
// (axe) and the vase the revolver shatters.
#include <gtest/gtest.h>

#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "game/world/BreakableDoor.h"
#include "game/world/BreakablePlank.h"
#include "game/world/DoorOpenTransform.h"
#include "game/world/Vase.h"
#include "tests/game/world/PuzzleScene.h"

namespace {

using engine::Vec3;
using puzzle_test::kFrame;
using puzzle_test::PuzzleScene;

constexpr float kAhead = 0;

// Makes a loose piece: a 0.2 m box with a body that nothing here holds still. Freezing and hiding
// it until the break is left to the component under test.
engine::Object* fragment(engine::Context& ctx, const std::string& name, Vec3 at, engine::Object* parent = nullptr) {
    engine::Object* o = ctx.create(name, parent);
    o->transform().setPosition(at);
    o->add<engine::BoxCollider>(Vec3::zero(), Vec3{0.2f, 0.2f, 0.2f});
    o->add<engine::RigidBody>();
    return o;
}

// ---- the breakable door ----

struct DoorScene {
    PuzzleScene p;
    game::BreakableDoor* door = nullptr;
    engine::Object* left = nullptr;
    engine::Object* right = nullptr;
    engine::Object* hammer = nullptr;
    engine::Object* copy = nullptr;
    engine::Object* lower = nullptr;
};

// Builds the door 1.5 m ahead of the player with one piece to either side of its centre. The list
// of fragments has an empty slot in the middle, which the door must skip and still reach the right
// piece after it. The three items share the string "Hammer" and differ in object name, so a match
// on the shared string would accept the wrong ones.
DoorScene buildDoor(testing_support::Fixture& f) {
    DoorScene d;
    d.p = puzzle_test::buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene& p) {
        engine::Object* o = hub_test::box(ctx, "OldDoor", game::BreakableDoor::kTag, hub_test::kInteractLayer,
                                          hub_test::ahead(1.5f), {1, 2, 0.1f});
        d.door = o->add<game::BreakableDoor>();
        d.door->breakSound = engine::Ref<engine::AudioSource>(puzzle_test::sound(*o, "Splinter"));
        d.left = fragment(ctx, "PieceL", hub_test::ahead(1.5f) + Vec3{-0.3f, 0, 0});
        d.right = fragment(ctx, "PieceR", hub_test::ahead(1.5f) + Vec3{0.3f, 0, 0});
        d.door->doorFragments = {d.left->ref(), {}, d.right->ref()};
        d.hammer = puzzle_test::item(ctx, "Hammer", "Hammer", {5, 0, 5});
        d.copy = puzzle_test::item(ctx, "Hammer (1)", "Hammer", {6, 0, 5});
        d.lower = puzzle_test::item(ctx, "hammer", "Hammer", {7, 0, 5});
        (void)p;
    });
    return d;
}

TEST(BreakableDoorTest, OnlyAnItemNamedExactlyHammerBreaksItIntoFlyingFragmentsWithoutAnAlert) {
    testing_support::Fixture f;
    DoorScene d = buildDoor(f);
    // The door hides and freezes its pieces when the scene is built; otherwise they would fall
    // away before the break.
    EXPECT_FALSE(d.left->activeSelf());
    EXPECT_TRUE(d.left->get<engine::RigidBody>()->isKinematic());

    d.p.use(kAhead);
    EXPECT_EQ(d.p.message(), "You need Hammer to break!") << "empty hands";
    // "Hammer (1)" and the lower-case "hammer" must both fail: the name is compared whole and with
    // case, not by prefix.
    for (engine::Object* wrong : {d.copy, d.lower}) {
        puzzle_test::pickUp(d.p, wrong);
        d.p.use(kAhead);
        EXPECT_EQ(d.p.message(), "You need Hammer to break!") << wrong->name();
        EXPECT_FALSE(d.door->IsBroken());
    }

    puzzle_test::pickUp(d.p, d.hammer);
    d.p.use(kAhead);
    EXPECT_TRUE(d.door->IsBroken());
    EXPECT_FALSE(d.door->object().activeSelf());
    EXPECT_TRUE(d.left->activeSelf());
    EXPECT_FALSE(d.right->get<engine::RigidBody>()->isKinematic());
    f.steps(5, kFrame);
    // The left piece starts 0.3 m off the door's centre, so passing 0.35 means that it moved more
    // than 5 cm outward in five frames. Falling alone would leave x unchanged.
    EXPECT_LT(d.left->transform().position().x, hub_test::ahead(1.5f).x - 0.35f) << "burst away from the door";
    EXPECT_GT(d.right->transform().position().x, hub_test::ahead(1.5f).x + 0.35f);
    EXPECT_FALSE(d.p.ai->IsInvestigatingSound()) << "no killer alert";
    EXPECT_EQ(d.p.held(), d.hammer) << "the hammer is not used up";
}

TEST(BreakableDoorTest, TwoPressesInOneFrameBreakItOnce) {
    // Each press of a frame runs the operation bound at the frame's look: without its one-shot flag the door
    // would throw its fragments twice.
    Vec3 speeds[2];
    for (int presses = 1; presses <= 2; ++presses) {
        testing_support::Fixture f;
        DoorScene d = buildDoor(f);
        puzzle_test::pickUp(d.p, d.hammer);
        d.p.s.look(kAhead);
        // This frame binds the door's operation to the button. The clicks then come without a
        // frame between them, so both run that same operation; a step in between would look again
        // and hide the case.
        f.step(kFrame);
        for (int i = 0; i < presses; ++i) d.p.s.actionButton->fireClick();
        f.step(kFrame);
        speeds[presses - 1] = d.left->get<engine::RigidBody>()->velocity();
    }
    // A second burst would add its impulse to the first and give a different speed, so equal
    // values show a single throw. Exact comparison works because both scenes are built and stepped
    // alike.
    EXPECT_EQ(speeds[0], speeds[1]);
}

// ---- planks and the boarded door ----

struct PlankScene {
    // The vectors run in parallel: pieces[i] is the broken form of planks[i].
    PuzzleScene p;
    game::DoorOpenTransform* door = nullptr;
    std::vector<game::BreakablePlank*> planks;
    std::vector<engine::Object*> pieces;
    engine::Object* axe = nullptr;
    engine::Object* hammer = nullptr;
    engine::AudioSource* openSound = nullptr;
};

/// The door to the right; the planks are stacked ahead at eye height, each tagged "Plank".
PlankScene buildPlanks(testing_support::Fixture& f, int planks, int totalPlanks) {
    // planks is how many are put up, totalPlanks how many the door waits for; they are separate so
    // that a test can have planks left over.
    PlankScene s;
    s.p = puzzle_test::buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene& p) {
        engine::Object* door = ctx.create("BoardedDoor");
        door->transform().setPositionAndRotation({3, 0, 4}, engine::Quat::euler(0, 30, 0));
        s.door = door->add<game::DoorOpenTransform>();
        s.door->totalPlanks = totalPlanks;
        s.openSound = puzzle_test::sound(*door, "Creak");
        // Without this the creak could play from the start, and isPlaying() would not tell whether
        // the door had begun to open.
        s.openSound->setPlayOnCreate(false);
        s.door->openSound = engine::Ref<engine::AudioSource>(s.openSound);
        for (int i = 0; i < planks; ++i) {
            // The planks share one spot, so breaking one exposes the next and the player can press
            // again without turning. The tests count on meeting them in the order of their index.
            engine::Object* o = hub_test::box(ctx, "Plank" + std::to_string(i), game::BreakablePlank::kTag,
                                              hub_test::kInteractLayer, hub_test::ahead(1.5f), {1, 0.2f, 0.05f});
            engine::Object* pieces = ctx.create("Pieces" + std::to_string(i));
            // Broken, the pieces drop onto the player's own capsule.
            fragment(ctx, "PieceA", {0, 2.6f, 0}, pieces);
            fragment(ctx, "PieceB", {0, 3.0f, 0}, pieces);
            auto* plank = o->add<game::BreakablePlank>();
            plank->fracturedPlankParent = pieces->ref();
            plank->linkedDoor = engine::Ref<game::DoorOpenTransform>(s.door);
            plank->breakSound = engine::AudioClip::make("Crack", 0.5f);
            s.planks.push_back(plank);
            s.pieces.push_back(pieces);
        }
        // The player's first collider is a reach volume; his body is the controller's capsule.
        p.s.player->add<engine::SphereCollider>(Vec3{0, 1, 0}, 1.5f)->setTrigger(true);
        // The order of these two matters: code that takes the player's first collider gets the
        // trigger above, and the pieces would still land on the capsule.
        p.s.player->add<engine::CharacterController>()->setCenter({0, 1, 0});
        s.axe = puzzle_test::item(ctx, "Axe", "Axe", {5, 0, 5});
        s.hammer = puzzle_test::item(ctx, "Hammer", "Hammer", {6, 0, 5});
    });
    return s;
}

TEST(PlankTest, WithoutTheAxeItSaysSoWhateverItsRequiredNameAndTheThirdPlankOpensTheDoor) {
    testing_support::Fixture f;
    PlankScene s = buildPlanks(f, 3, 3);
    const engine::Quat closed = s.door->transform().rotation();
    EXPECT_FALSE(s.pieces[0]->activeSelf());

    // A different required name still gives the text with Axe, so the message does not come from
    // this field. The field is put back before the real breaks below.
    s.planks[0]->requiredItemName = "Crowbar";
    s.p.use(kAhead);
    EXPECT_EQ(s.p.message(), "You need Axe!");
    puzzle_test::pickUp(s.p, s.hammer);
    s.p.use(kAhead);
    EXPECT_EQ(s.p.message(), "You need Axe!");
    EXPECT_FALSE(s.planks[0]->isBroken);
    s.planks[0]->requiredItemName = "Axe";

    puzzle_test::pickUp(s.p, s.axe);
    for (int i = 0; i < 3; ++i) {
        s.p.use(kAhead);
        EXPECT_TRUE(s.planks[static_cast<size_t>(i)]->isBroken) << i;
        EXPECT_FALSE(s.planks[static_cast<size_t>(i)]->object().activeSelf());
        EXPECT_TRUE(s.pieces[static_cast<size_t>(i)]->activeSelf());
        // The crack sounds from the pieces' own source, because the plank's object is switched off
        // by the same press.
        EXPECT_EQ(puzzle_test::oneShots(s.pieces[static_cast<size_t>(i)]->get<engine::AudioSource>(), "Crack"), 1);
        EXPECT_EQ(s.door->brokenPlanks, i + 1);
        // The count reaches totalPlanks at i = 2, and that press starts the opening. After each of
        // the first two, ten frames are run to show that counting alone does not turn the door.
        EXPECT_EQ(s.door->isOpening, i == 2) << i;
        if (i < 2) {
            f.steps(10, kFrame);
            EXPECT_EQ(s.door->transform().rotation(), closed) << "nothing visible on the door yet";
        }
    }
    EXPECT_TRUE(s.openSound->isPlaying());
    EXPECT_FALSE(s.p.ai->IsInvestigatingSound()) << "no killer alert";

    f.runFor(10, 0.1);
    EXPECT_NEAR(engine::Quat::angle(closed, s.door->transform().rotation()), 20, 0.5) << "2 degrees per second";
    // At 2 degrees per second the quarter turn takes 45 s; with the 10 s above this makes 46. The
    // turn has to end on the exact target, and the yaw is the door's own 30 plus 90 = 120.
    f.runFor(36, 0.1);
    EXPECT_TRUE(s.door->hasOpened);
    EXPECT_EQ(s.door->transform().rotation(), s.door->TargetRotation());
    EXPECT_NEAR(s.door->transform().eulerAngles().y, 120, 1e-3) << "turned about the world's vertical";
    f.runFor(2, 0.1);
    EXPECT_EQ(s.door->transform().rotation(), s.door->TargetRotation()) << "it never closes";
}

TEST(PlankTest, APlankBeyondTheCountReplaysTheOpenSoundWhileTheDoorTurnsAndNothingOnceItIsOpen) {
    testing_support::Fixture f;
    PlankScene s = buildPlanks(f, 5, 3);
    // 90 degrees at 20 per second take 4.5 s, so after the one second below the door is still
    // turning when the fourth plank breaks.
    s.door->openSpeed = 20;
    puzzle_test::pickUp(s.p, s.axe);
    for (int i = 0; i < 3; ++i) s.p.use(kAhead);
    f.runFor(1, kFrame);
    const float heard = s.openSound->position();
    ASSERT_GT(heard, 0.5f);
    s.p.use(kAhead);
    EXPECT_LT(s.openSound->position(), heard) << "the fourth plank plays the sound from its start again";
    ASSERT_TRUE(f.stepUntil([&] { return s.door->hasOpened; }, 600, kFrame));
    // Stopped by hand, so that a sound heard after the fifth plank could only be a new start.
    s.openSound->stop();
    s.p.use(kAhead);
    EXPECT_TRUE(s.planks[4]->isBroken);
    EXPECT_FALSE(s.door->isOpening && !s.door->hasOpened);
    EXPECT_FALSE(s.openSound->isPlaying()) << "nothing more once it is open";
}

TEST(PlankTest, BrokenPiecesFallThroughThePlayersBodyNotOntoIt) {
    testing_support::Fixture f;
    PlankScene s = buildPlanks(f, 1, 3);
    puzzle_test::pickUp(s.p, s.axe);
    s.p.use(kAhead);
    auto& physics = f.ctx().system<engine::Physics>();
    const auto* capsule = s.p.s.player->get<engine::CharacterController>();
    for (engine::RigidBody* body : s.pieces[0]->getAllInChildren<engine::RigidBody>()) {
        EXPECT_FALSE(body->isKinematic());
        EXPECT_TRUE(physics.isIgnoring(body->object().get<engine::Collider>(), capsule));
    }
    // The pieces drop from 2.6 and 3.0 m. Two seconds are ample, since a free fall from 3 m takes
    // about 0.8 s, so a piece still high up would be resting on the capsule.
    const Vec3 feet = s.p.s.player->transform().position();
    f.runFor(2, kFrame);
    for (engine::RigidBody* body : s.pieces[0]->getAllInChildren<engine::RigidBody>())
        EXPECT_LT(body->object().transform().position().y, 0.3f) << "on the floor, through the capsule";
    EXPECT_LT(Vec3::distance(s.p.s.player->transform().position(), feet), 1e-4f) << "the player is not pushed";
}

// ---- the vase ----

TEST(VaseTest, TaggedWhenCreatedItShattersOnceAndItsFragmentsGoFifteenSecondsLater) {
    testing_support::Fixture f;
    game::Vase* vase = nullptr;
    engine::Object* model = nullptr;
    std::vector<engine::Object*> shards;
    puzzle_test::buildPuzzle(f, [&](engine::Context& ctx, PuzzleScene&) {
        engine::Object* root = ctx.create("Vase");
        root->transform().setPosition({2, 0, 2});
        model = ctx.create("VaseModel", root);
        model->add<engine::BoxCollider>(Vec3{0, 0.3f, 0}, Vec3{0.3f, 0.6f, 0.3f});
        for (int i = 0; i < 3; ++i) {
            shards.push_back(fragment(ctx, "Shard" + std::to_string(i), {2, 0.3f + 0.1f * static_cast<float>(i), 2}, root));
            // Frozen shards would not move under an impulse, so the break has to lift these
            // constraints for the throw to work.
            shards.back()->get<engine::RigidBody>()->setConstraints(engine::kFreezeAll);
        }
        vase = root->add<game::Vase>();
        vase->vaseFull = model->ref();
        // The empty second slot must be passed over without losing the shards after it.
        vase->vaseDestroyed = {shards[0]->ref(), {}, shards[1]->ref(), shards[2]->ref()};
        vase->breakSound = engine::AudioClip::make("Shatter", 0.4f);
    });
    EXPECT_EQ(model->tag(), "VaseDestroy");
    EXPECT_FALSE(shards[0]->activeSelf());

    vase->BreakVase();
    EXPECT_FALSE(model->activeSelf());
    EXPECT_FALSE(vase->enabled());
    for (engine::Object* shard : shards) {
        EXPECT_TRUE(shard->activeSelf());
        const auto* body = shard->get<engine::RigidBody>();
        EXPECT_EQ(body->constraints(), engine::kFreezeNone);
        EXPECT_GT(body->velocity().y, 0) << "thrown up and out";
        // Speed is impulse over mass, 5 / 1 = 5 m/s. It is read before a frame runs, so gravity
        // has not changed it yet.
        EXPECT_NEAR(body->velocity().length(), 5, 1e-3) << "an impulse of 5 on a body of 1 kg";
        const auto* source = shard->get<engine::AudioSource>();
        EXPECT_FLOAT_EQ(source->spatialBlend(), 1);
        EXPECT_EQ(puzzle_test::oneShots(source, "Shatter"), 1);
    }

    vase->BreakVase();  // a direct call on the switched-off vase
    // Still one sound per shard: being disabled does not stop a direct call, so the vase has to
    // check for itself that it is already broken.
    for (engine::Object* shard : shards) EXPECT_EQ(puzzle_test::oneShots(shard->get<engine::AudioSource>(), "Shatter"), 1);

    // References are taken while the shards live: once their time is up the raw pointers dangle,
    // while a Ref turns false and can still be tested.
    std::vector<engine::Ref<engine::Object>> left;
    for (engine::Object* shard : shards) left.push_back(shard->ref());
    f.runFor(14.9, 0.1);
    EXPECT_TRUE(left[0]);
    // Together with the 14.9 s above this ends at 15.1, so the two checks stand on either side of
    // the fifteen seconds.
    f.runFor(0.2, 0.1);
    for (const auto& shard : left) EXPECT_FALSE(shard);
}

}  // namespace
