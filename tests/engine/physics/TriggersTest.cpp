/*
 * Drives the physics system through a test fixture and checks which trigger and contact notices
 * each object hears, in what order and in which step. Recorder components turn each notice into a
 * line of text in a log shared by the scene. A test builds a scene, changes it from code, runs one
 * step and compares the whole log, so an extra, missing or misplaced notice fails as surely as a
 * wrong one. The log has to be emptied before each step, which TriggerScene::step does itself and
 * the plain TEST cases do by hand. Later tests cover still colliders, sleeping bodies, scene loads
 * and objects destroyed from inside a notice.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/support/Fixture.h"
#include "tests/support/PhysicsBoxes.h"

using namespace engine;
using testing_support::Fixture;

namespace {

// Frame time that yields a physics step, so one call gives one round of notices. The 0.005 frame
// used below is too short for that.
constexpr double kOneStep = 0.02;

/// Writes every physics notice its object receives as "<object> <kind> <other>".
class Recorder : public Behaviour {
public:
    explicit Recorder(std::vector<std::string>* out) : out_(out) {}
    const char* className() const override { return "Recorder"; }
    void onTriggerEnter(const TriggerNotice& n) override { write("enter", n.otherObject, n.otherInfo); }
    void onTriggerStay(const TriggerNotice& n) override { write("stay", n.otherObject, n.otherInfo); }
    void onTriggerExit(const TriggerNotice& n) override { write("exit", n.otherObject, n.otherInfo); }
    void onContactBegin(const ContactNotice& n) override {
        write("begin", n.otherObject, n.otherInfo);
        // Kept because the log holds names only. The contact test reads velocity, normals and the
        // other side's details from here after the step has ended, and later steps without a new
        // contact leave it as it is.
        lastBegin = n;
    }
    void onContactEnd(const ContactNotice& n) override { write("end", n.otherObject, n.otherInfo); }
    ContactNotice lastBegin;

private:
    // A reference to a destroyed object tests false, so the name then comes from the snapshot
    // carried in the notice, marked "dead:". For a living object the name is read at the moment of
    // delivery, which is how a rename shows up in the log.
    void write(const char* kind, const Ref<Object>& other, const ColliderSnapshot& snap) {
        out_->push_back(object().name() + " " + kind + " " + (other ? other->name() : "dead:" + snap.objectName));
    }
    // Not owned. The vector must stay valid for as long as this object can still receive notices.
    std::vector<std::string>* out_;
};

// Gives the tests a fixture and one log shared by the recorders, so the order of lines across
// objects can be compared, not only the lines of each object.
class TriggerScene : public ::testing::Test {
protected:
    // Attaches a Recorder and hands the object back, so it can wrap a creation call inside a build
    // function. Objects not passed through here stay silent, though others may still name them.
    Object* add(Object* o) {
        o->add<Recorder>(&log);
        return o;
    }
    // Clears before stepping, not after, so that the log still holds this step's notices when the
    // test compares it.
    void step() {
        log.clear();
        f.step(kOneStep);
    }
    Fixture f;
    std::vector<std::string> log;
    using Lines = std::vector<std::string>;
};

// The volume reaches x = 1 and the ball has radius 0.5. At 1.4 its near side is at 0.9, inside; at
// 1.6 it is at 1.1, outside. The same pair therefore goes through enter, stay and exit, each heard
// by both sides, and then falls silent.
TEST_F(TriggerScene, EnterStayExitForStaticCollidersMovedByCode) {
    Object *volume = nullptr, *ball = nullptr;
    f.build([&](Context& ctx) {
        volume = add(testing_support::makeTriggerBox(ctx, "Volume", {0, 0, 0}, {2, 2, 2}));
        ball = add(testing_support::makeSphere(ctx, "Ball", {5, 0, 0}, 0.5f));
    });
    step();
    EXPECT_EQ(log, Lines{});
    ball->transform().setPosition({1.4f, 0, 0});  // touching the face from inside reach
    step();
    EXPECT_EQ(log, (Lines{"Volume enter Ball", "Ball enter Volume"}));
    step();
    EXPECT_EQ(log, (Lines{"Volume stay Ball", "Ball stay Volume"}));
    ball->transform().setPosition({1.6f, 0, 0});
    step();
    EXPECT_EQ(log, (Lines{"Volume exit Ball", "Ball exit Volume"}));
    step();
    EXPECT_EQ(log, Lines{});
    // A frame without a step delivers nothing.
    ball->transform().setPosition({0, 0, 0});
    log.clear();
    f.step(0.005);
    EXPECT_EQ(log, Lines{});
}

// Three ways of leaving without moving: collider disabled, object destroyed, object deactivated.
// The volume hears an exit for each of them, but the partner hears one only if its object is still
// alive and active.
TEST_F(TriggerScene, LeavingInsideAVolumeEndsThePairAtTheNextStep) {
    Object *volume = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
    f.build([&](Context& ctx) {
        volume = add(testing_support::makeTriggerBox(ctx, "Volume", {0, 0, 0}, {4, 4, 4}));
        a = add(testing_support::makeSphere(ctx, "Off", {-1, 0, 0}, 0.5f));
        b = add(testing_support::makeSphere(ctx, "Gone", {0, 0, 0}, 0.5f));
        c = add(testing_support::makeSphere(ctx, "Asleep", {1, 0, 0}, 0.5f));
    });
    step();
    // Three spheres in the volume with two listeners per pair make six lines. The spheres also
    // touch one another, but as none of them is a trigger or has a body, that adds nothing.
    ASSERT_EQ(log.size(), 6u);
    a->get<SphereCollider>()->setEnabled(false);
    f.ctx().destroy(b);
    c->setActive(false);
    step();
    // The switched-off side still hears of it; the dead and the inactive ones do not.
    EXPECT_EQ(log, (Lines{"Volume exit Off", "Off exit Volume", "Volume exit dead:Gone", "Volume exit Asleep"}));
    // Enabling the collider again starts a new pair, so an enter is due and not a stay. The other
    // two spheres are still gone, which leaves no other lines.
    a->get<SphereCollider>()->setEnabled(true);
    step();
    EXPECT_EQ(log, (Lines{"Volume enter Off", "Off enter Volume"}));
}

// Within one step, exits caused by destruction come first, then exits found by the overlap test,
// then enters. The doomed sphere was created after the walker, so plain creation order would put
// its exit second and fail the comparison.
TEST_F(TriggerScene, ExitsOfADestroyedColliderComeBeforeTheOverlapChanges) {
    Object *walker = nullptr, *doomed = nullptr;
    f.build([&](Context& ctx) {
        add(testing_support::makeTriggerBox(ctx, "Volume", {0, 0, 0}, {4, 4, 4}));
        walker = add(testing_support::makeSphere(ctx, "Walker", {-1, 0, 0}, 0.5f));
        doomed = add(testing_support::makeSphere(ctx, "Doomed", {1, 0, 0}, 0.5f));
        add(testing_support::makeSphere(ctx, "Comer", {9, 0, 0}, 0.5f));
    });
    step();
    // The walker leaves and the comer arrives by overlap; the doomed one is destroyed, though created later.
    walker->transform().setPosition({-9, 0, 0});
    f.ctx().find("Comer")->transform().setPosition({0, 1, 0});
    f.ctx().destroy(doomed);
    step();
    EXPECT_EQ(log, (Lines{"Volume exit dead:Doomed", "Volume exit Walker", "Walker exit Volume", "Volume enter Comer",
                          "Comer enter Volume"}));
}

// Two triggers that overlap notify each other just as a trigger and a solid do. The second step
// fixes the order of kinds: exits, then enters, then stays.
TEST_F(TriggerScene, TriggerTriggerPairsAndTheNoticeOrderOfOneStep) {
    Object *volume = nullptr, *staying = nullptr, *leaving = nullptr, *coming = nullptr;
    f.build([&](Context& ctx) {
        volume = add(testing_support::makeTriggerBox(ctx, "Volume", {0, 0, 0}, {4, 4, 4}));
        staying = add(testing_support::makeTriggerBox(ctx, "Reach", {0, 0, 0}, {1, 1, 1}));
        // Placed to meet the volume but not the inner trigger. The sphere spans x from 0.7 to 1.7,
        // while Reach ends at 0.5. The sphere that comes later to -1.2 mirrors this, so neither
        // adds a pair with Reach.
        leaving = add(testing_support::makeSphere(ctx, "Leaving", {1.2f, 0, 0}, 0.5f));
        coming = add(testing_support::makeSphere(ctx, "Coming", {9, 0, 0}, 0.5f));
    });
    step();
    EXPECT_EQ(log, (Lines{"Volume enter Reach", "Reach enter Volume", "Volume enter Leaving", "Leaving enter Volume"}));
    leaving->transform().setPosition({9, 9, 9});
    coming->transform().setPosition({-1.2f, 0, 0});
    step();
    EXPECT_EQ(log, (Lines{"Volume exit Leaving", "Leaving exit Volume", "Volume enter Coming", "Coming enter Volume",
                          "Volume stay Reach", "Reach stay Volume"}));
}

// Nothing moves here: the pair ends and returns only through the filters. Ignoring a pair that
// already overlaps gives an ordinary exit to both sides at the next step.
TEST_F(TriggerScene, PairTableAndLayerMatrixEndAnOverlappingPair) {
    Object *volume = nullptr, *ball = nullptr;
    f.build([&](Context& ctx) {
        volume = add(testing_support::makeTriggerBox(ctx, "Volume", {0, 0, 0}, {2, 2, 2}));
        ball = add(testing_support::makeSphere(ctx, "Ball", {0, 0, 0}, 0.5f));
    });
    step();
    Physics& p = f.ctx().system<Physics>();
    p.ignoreCollision(volume->get<Collider>(), ball->get<Collider>(), true);
    step();
    EXPECT_EQ(log, (Lines{"Volume exit Ball", "Ball exit Volume"}));
    // The table entry survives switching the collider off and on.
    ball->get<Collider>()->setEnabled(false);
    ball->get<Collider>()->setEnabled(true);
    step();
    EXPECT_EQ(log, Lines{});
    // Lifting the ignore brings the pair back with an enter. This is also needed for the layer
    // check that follows, since an exit can only be seen from a pair that is together.
    p.ignoreCollision(volume->get<Collider>(), ball->get<Collider>(), false);
    step();
    EXPECT_EQ(log, (Lines{"Volume enter Ball", "Ball enter Volume"}));
    ball->setLayer(9);
    p.setLayerCollision(0, 9, false);
    step();
    EXPECT_EQ(log, (Lines{"Volume exit Ball", "Ball exit Volume"}));
}

TEST_F(TriggerScene, TheControllerEntersATrigger) {
    Object *volume = nullptr, *player = nullptr;
    f.build([&](Context& ctx) {
        testing_support::makeFloor(ctx);
        volume = add(testing_support::makeTriggerBox(ctx, "Volume", {0, 1.2f, 3}, {2, 2, 2}));
        player = ctx.create("Player");
        player->transform().setPosition({0, 1.1f, 0});
        player->add<CharacterController>();
        add(player);
    });
    step();
    EXPECT_EQ(log, Lines{});
    auto* cc = player->get<CharacterController>();
    // The volume's near face is at z = 2 and the player starts at z = 0, so 20 moves of 0.1 bring
    // its centre as far as the face. The loop stops at the first notice, before another step can
    // clear the log, and the bound keeps a missing notice from hanging the test.
    for (int i = 0; i < 20 && log.empty(); ++i) {
        cc->move({0, -0.01f, 0.1f});
        step();
    }
    EXPECT_EQ(log, (Lines{"Volume enter Player", "Player enter Volume"}));
    // The controller is a collider for queries too.
    auto hit = f.ctx().system<Physics>().raycast({0, 1, -5}, {0, 0, 1}, 20, kDefaultQueryMask, QueryTriggers::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Player");
}

// The lid is a child collider with no body of its own, so it belongs to the crate's body. It has a
// recorder too, and the exact log shows that it hears nothing of a contact made by the crate's own
// collider.
TEST_F(TriggerScene, ContactsBeginAndEndWithRelativeVelocityAndReachTheBodyObject) {
    Object *floor = nullptr, *crate = nullptr, *lid = nullptr;
    f.build([&](Context& ctx) {
        floor = add(testing_support::makeFloor(ctx));
        crate = add(testing_support::makeDynamicBox(ctx, "Crate", {0, 2, 0}, {1, 1, 1}));
        lid = add(ctx.create("Lid", crate));
        lid->transform().setLocalPosition({0, 0.6f, 0});
        lid->add<BoxCollider>(Vec3(), Vec3(1, 0.2f, 1));
    });
    bool begun = false;
    for (int i = 0; i < 100 && !begun; ++i) {
        step();
        begun = !log.empty();
    }
    ASSERT_TRUE(begun);
    // The crate's own collider touches the floor: its object hears it once as the lower pair index is the floor.
    EXPECT_EQ(log, (Lines{"Floor begin Crate", "Crate begin Floor"}));
    // Each side gets the contact from its own point of view. Velocity is the receiver's minus the
    // other's, and the normal points toward the receiver, so the crate sees a negative y velocity
    // and an upward normal while the floor sees both reversed.
    const ContactNotice& n = crate->get<Recorder>()->lastBegin;
    EXPECT_LT(n.relativeVelocity.y, -3.0f);  // falling onto a static floor
    ASSERT_FALSE(n.contacts.empty());
    EXPECT_GT(n.contacts.front().normal.y, 0.9f);  // toward the crate
    EXPECT_TRUE(n.otherInfo.objectName == "Floor" && !n.otherInfo.isTrigger);
    const ContactNotice& fn = floor->get<Recorder>()->lastBegin;
    EXPECT_GT(fn.relativeVelocity.y, 3.0f);
    EXPECT_LT(fn.contacts.front().normal.y, -0.9f);
    EXPECT_TRUE(fn.otherBody);
    step();
    EXPECT_EQ(log, Lines{});  // no stay notice for contacts
    // Lifting the crate by code ends the contact at the next step, with an end notice for both
    // sides.
    crate->transform().setPosition({0, 5, 0});
    step();
    EXPECT_EQ(log, (Lines{"Floor end Crate", "Crate end Floor"}));
}

// The carrier has a body but no collider. Its child's sphere at z = 0.5 with radius 0.3 reaches
// back to 0.2, inside the key's box, which ends at 0.5. The key hears one enter naming the child
// that owns the collider; the carrier hears its own copy after the child.
TEST_F(TriggerScene, ChildTriggerOfABodyTellsTheBodyObjectToo) {
    Object *volume = nullptr, *carrier = nullptr, *reach = nullptr;
    f.build([&](Context& ctx) {
        volume = add(testing_support::makeTriggerBox(ctx, "Key", {0, 0, 0}, {1, 1, 1}));
        carrier = add(ctx.create("Carrier"));
        carrier->transform().setPosition({0, 0, 0.5f});
        auto* body = carrier->add<RigidBody>();
        body->setKinematic(true);
        reach = add(ctx.create("Reach", carrier));
        reach->add<SphereCollider>(Vec3(), 0.3f)->setTrigger(true);
    });
    step();
    EXPECT_EQ(log, (Lines{"Key enter Reach", "Reach enter Key", "Carrier enter Key"}));
}

}  // namespace

namespace {

// Both the player and the box have recorders, so a contact notice between either of them and the
// floor would also end the loop and fail the exact comparison. The first thing heard must be the
// box landing on the controller.
TEST_F(TriggerScene, ABodyFallingOnTheControllerRaisesAContact) {
    Object* player = nullptr;
    f.build([&](Context& ctx) {
        testing_support::makeFloor(ctx);
        player = add(ctx.create("Player"));
        player->transform().setPosition({0, 0.08f, 0});
        player->add<CharacterController>()->setCenter({0, 1, 0});
        add(testing_support::makeDynamicBox(ctx, "Box", {0, 3, 0}, {0.4f, 0.4f, 0.4f}));
    });
    bool touched = false;
    for (int i = 0; i < 60 && !touched; ++i) {
        step();
        touched = !log.empty();
    }
    ASSERT_TRUE(touched);
    EXPECT_EQ(log, (Lines{"Player begin Box", "Box begin Player"}));
}

// The second build replaces the scene but keeps Reach. Its old partner is gone by then, so the
// exit carries the snapshot name, and the new key enters in that same step, after the exit.
TEST_F(TriggerScene, KeptCollidersCrossASceneLoadAndLoseTheirPartners) {
    Object* reach = nullptr;
    f.build([&](Context& ctx) {
        reach = add(testing_support::makeTriggerBox(ctx, "Reach", {0, 0, 0}, {1, 1, 1}));
        ctx.keepAcrossLoads(reach);
        add(testing_support::makeSphere(ctx, "Key", {0, 0, 0}, 0.2f));
    });
    step();
    EXPECT_EQ(log, (Lines{"Reach enter Key", "Key enter Reach"}));
    f.build([&](Context& ctx) { add(testing_support::makeSphere(ctx, "NewKey", {0.3f, 0, 0}, 0.2f)); });
    step();
    EXPECT_EQ(log, (Lines{"Reach exit dead:Key", "Reach enter NewKey", "NewKey enter Reach"}));
    // Checks that the kept collider is still found by queries. The ray runs along x = 0, while
    // NewKey spans x from 0.1 to 0.5, so Reach is the only one of the two it can hit. It also
    // shows that a default raycast reports triggers.
    auto hit = f.ctx().system<Physics>().raycast({0, 0, -5}, {0, 0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Reach");
}

}  // namespace

namespace {

/// A still trigger and a still collider keep what their last test found until one of them changes; each change
/// below is made while nothing else moves, so a result kept too long shows as a missing exit or enter. The ball
/// cases sit at the zone's corner, where the broadphase boxes overlap on both sides of touching.
TEST(TriggerPairsOfStillColliders, EveryChangeIsSeenAtTheNextStep) {
    using Lines = std::vector<std::string>;
    const Lines enter{"Zone enter Wall", "Wall enter Zone"};
    const Lines exit{"Zone exit Wall", "Wall exit Zone"};
    // The zone's corner is at (1, 1). From 1.3 the distance to it is 0.3 times the square root of
    // 2, about 0.42, within the radius of 0.5; from 1.4 it is about 0.57, outside. The bounding
    // boxes overlap in both cases, as 1.4 - 0.5 = 0.9 is less than 1, so only the exact test can
    // tell them apart.
    const Vec3 cornerTouch{1.3f, 1.3f, 0}, cornerApart{1.4f, 1.4f, 0};  // a 0.5 m ball at the corner edge
    enum class Shape { Box, Ball };
    struct Case {
        const char* name;
        Shape shape;  // the zone is a 2 m cube about the origin, the wall a 1 m cube unless sized, or a 0.5 m ball
        Vec3 wallAt;
        // Runs once between two steps and should change only what the case is named for, as the
        // case relies on everything else keeping still.
        std::function<void(Object& zone, Object& wall, Physics& p)> change;
        // Notices of the step right after the change. The last line also decides what the
        // following step should bring, so a case that ends together must end with an enter.
        Lines expected;
        // Comes last and has a default, so that only a row needing another size has to give one.
        // Ball cases ignore it.
        Vec3 wallSize{1, 1, 1};
    };
    // Distances are chosen close to the limit. The turned wall is 2 long in z and only reaches
    // back to x = 1.8; after 90 degrees it reaches 0.9. The zone turned by 45 degrees shows the
    // ball a flat face at distance 1 instead of a corner, leaving a gap of about 0.84 to its
    // centre. The grown wall reaches exactly x = 1, and touching counts as overlap. Scaling the
    // zone to x = 1.2 leaves offsets of 0.2 and 0.4, about 0.45, within the radius.
    const Case cases[] = {
        {"wall moved in", Shape::Box, {3, 0, 0}, [](Object&, Object& w, Physics&) { w.transform().setPosition({1.4f, 0, 0}); },
         enter},
        {"wall moved to touch a face", Shape::Box, {3, 0, 0},
         [](Object&, Object& w, Physics&) { w.transform().setPosition({1.5f, 0, 0}); }, enter},
        {"wall moved out", Shape::Box, {1.4f, 0, 0}, [](Object&, Object& w, Physics&) { w.transform().setPosition({1.6f, 0, 0}); },
         exit},
        {"ball moved in at the corner", Shape::Ball, cornerApart,
         [&](Object&, Object& w, Physics&) { w.transform().setPosition(cornerTouch); }, enter},
        {"ball moved out at the corner", Shape::Ball, cornerTouch,
         [&](Object&, Object& w, Physics&) { w.transform().setPosition(cornerApart); }, exit},
        {"wall turned into reach", Shape::Box, {1.9f, 0, 0},
         [](Object&, Object& w, Physics&) { w.transform().setRotation(Quat::euler(0, 90, 0)); }, enter, {0.2f, 0.2f, 2}},
        {"zone moved onto the ball", Shape::Ball, cornerApart,
         [](Object& z, Object&, Physics&) { z.transform().setPosition({0.1f, 0.1f, 0}); }, enter},
        {"zone moved off the ball", Shape::Ball, cornerTouch,
         [](Object& z, Object&, Physics&) { z.transform().setPosition({-0.1f, -0.1f, 0}); }, exit},
        {"zone turned away from the ball", Shape::Ball, cornerTouch,
         [](Object& z, Object&, Physics&) { z.transform().setRotation(Quat::euler(0, 0, 45)); }, exit},
        {"ball grown", Shape::Ball, cornerApart, [](Object&, Object& w, Physics&) { w.get<SphereCollider>()->setRadius(0.6f); },
         enter},
        {"ball centre shifted", Shape::Ball, cornerApart,
         [](Object&, Object& w, Physics&) { w.get<SphereCollider>()->setCenter({-0.1f, -0.1f, 0}); }, enter},
        {"wall grown", Shape::Box, {3, 0, 0}, [](Object&, Object& w, Physics&) { w.get<BoxCollider>()->setSize({4, 1, 1}); },
         enter},
        {"zone shrunk", Shape::Box, {1.4f, 0, 0}, [](Object& z, Object&, Physics&) { z.get<BoxCollider>()->setSize({1, 1, 1}); },
         exit},
        {"zone scaled up", Shape::Ball, cornerApart, [](Object& z, Object&, Physics&) { z.transform().setLocalScale({1.2f, 1, 1}); },
         enter},
        {"layers stop colliding", Shape::Ball, cornerTouch,
         [](Object&, Object& w, Physics& p) {
             w.setLayer(9);
             p.setLayerCollision(0, 9, false);
         },
         exit},
        {"pair ignored", Shape::Ball, cornerTouch,
         [](Object& z, Object& w, Physics& p) { p.ignoreCollision(z.get<Collider>(), w.get<Collider>(), true); }, exit},
        {"wall switched off", Shape::Box, {1.4f, 0, 0}, [](Object&, Object& w, Physics&) { w.get<Collider>()->setEnabled(false); },
         exit},
        {"wall switched off and on", Shape::Ball, cornerTouch,
         [](Object&, Object& w, Physics&) {
             // Off and on again with no step in between still counts as a break: the pair gives an
             // exit and a fresh enter in one step, instead of going on as a stay.
             w.get<Collider>()->setEnabled(false);
             w.get<Collider>()->setEnabled(true);
         },
         Lines{"Zone exit Wall", "Wall exit Zone", "Zone enter Wall", "Wall enter Zone"}},
        {"zone made solid", Shape::Box, {1.4f, 0, 0}, [](Object& z, Object&, Physics&) { z.get<Collider>()->setTrigger(false); },
         exit},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since the cases share the same assertions.
        SCOPED_TRACE(c.name);
        Fixture f;
        Lines log;
        Object *zone = nullptr, *wall = nullptr;
        f.build([&](Context& ctx) {
            zone = testing_support::makeTriggerBox(ctx, "Zone", {0, 0, 0}, {2, 2, 2});
            zone->add<Recorder>(&log);
            wall = c.shape == Shape::Box ? testing_support::makeBox(ctx, "Wall", c.wallAt, c.wallSize)
                                         : testing_support::makeSphere(ctx, "Wall", c.wallAt, 0.5f);
            wall->add<Recorder>(&log);
        });
        // Three steps with nothing changing, so that the pair's result is already being carried
        // over when the change comes. A single step would only try the first test of the pair.
        for (int i = 0; i < 3; ++i) f.step(kOneStep);
        c.change(*zone, *wall, f.ctx().system<Physics>());
        log.clear();
        f.step(kOneStep);
        EXPECT_EQ(log, c.expected);
        // The step after keeps the new state.
        log.clear();
        f.step(kOneStep);
        // Tells from the last expected line whether the two are together now. The off-and-on case
        // has both an exit and an enter, but ends with the enter, so it counts as together and
        // must go on with stays.
        const bool together = c.expected.back().find("enter") != std::string::npos;
        EXPECT_EQ(log, together ? (Lines{"Zone stay Wall", "Wall stay Zone"}) : Lines{});
    }
}

// Sleep must not look like leaving: the zone keeps reporting a stay for a body that no longer
// moves. Only the zone has a recorder, so each step gives one line and not two. The later move to
// x = 6 is well clear of the zone, which ends at x = 2.
TEST(TriggerPairsOfStillColliders, ABodyAsleepInAZoneStaysInIt) {
    Fixture f;
    std::vector<std::string> log;
    Object* crate = nullptr;
    f.build([&](Context& ctx) {
        testing_support::makeFloor(ctx);
        testing_support::makeTriggerBox(ctx, "Zone", {0, 1.1f, 0}, {4, 2, 4})->add<Recorder>(&log);
        crate = testing_support::makeDynamicBox(ctx, "Crate", {0, 0.6f, 0}, {1, 1, 1});
    });
    f.runFor(4.0);  // settles and sleeps
    log.clear();
    f.step(kOneStep);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone stay Crate"}));
    // Pushed out of the zone by code while asleep: it leaves.
    crate->transform().setPosition({6, 0.6f, 0});
    log.clear();
    f.step(kOneStep);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone exit Crate"}));
}

}  // namespace

namespace {

/// Destroys or switches off what it meets, from inside the notice.
class Breaker : public Behaviour {
public:
    enum class What { DestroyOther, SwitchOffSelf };
    explicit Breaker(What w) : what_(w) {}
    const char* className() const override { return "Breaker"; }
    // Acts while the step's notices are still being delivered, which is the situation under test.
    // Both references are checked first, because an earlier notice in the same step may already
    // have destroyed the object or collider.
    void onTriggerEnter(const TriggerNotice& n) override {
        if (what_ == What::DestroyOther) {
            if (Object* o = n.otherObject.get()) context().destroy(o);
        } else if (Collider* c = n.self.get()) {
            c->setEnabled(false);
        }
    }

private:
    What what_;
};

// Two separate pairs, 10 apart, each broken by its own trigger's enter notice. The break does not
// add an exit to the running step; that follows in the next one, after which both pairs are
// forgotten.
TEST_F(TriggerScene, CollidersEndedFromInsideANoticeExitAtTheNextStep) {
    Object *crusher = nullptr, *switcher = nullptr;
    f.build([&](Context& ctx) {
        crusher = add(testing_support::makeTriggerBox(ctx, "Crusher", {0, 0, 0}, {2, 2, 2}));
        // The recorder is already attached by this point. The expected line names the victim as
        // living, so the recorder must be told before the breaker destroys it.
        crusher->add<Breaker>(Breaker::What::DestroyOther);
        add(testing_support::makeSphere(ctx, "Victim", {0, 0, 0}, 0.5f));
        switcher = add(testing_support::makeTriggerBox(ctx, "Switch", {10, 0, 0}, {2, 2, 2}));
        switcher->add<Breaker>(Breaker::What::SwitchOffSelf);
        add(testing_support::makeSphere(ctx, "Visitor", {10, 0, 0}, 0.5f));
    });
    step();
    // The rest of the step's notices go out though the first of them ends a pair; the dead side hears nothing.
    EXPECT_EQ(log, (Lines{"Crusher enter Victim", "Switch enter Visitor", "Visitor enter Switch"}));
    step();
    EXPECT_EQ(log, (Lines{"Crusher exit dead:Victim", "Switch exit Visitor", "Visitor exit Switch"}));
    step();
    EXPECT_EQ(log, Lines{});
}

// A pair that goes on must not keep names or owners from the time it began. A rename and a change
// of parent each show up in the next stay, with no exit or enter in between.
TEST_F(TriggerScene, NoticesTellWhatTheOtherSideIsNow) {
    Object *key = nullptr, *hand = nullptr;
    Ref<RigidBody> lastBody;
    f.build([&](Context& ctx) {
        add(testing_support::makeTriggerBox(ctx, "Zone", {0, 0, 0}, {2, 2, 2}));
        key = add(testing_support::makeSphere(ctx, "Key", {0, 0, 0}, 0.2f));
        hand = add(ctx.create("Hand"));
        hand->add<RigidBody>()->setKinematic(true);
    });
    step();
    key->setName("Bent key");
    step();
    EXPECT_EQ(log, (Lines{"Zone stay Bent key", "Bent key stay Zone"}));
    // Carried: the key's collider now belongs to the hand's body, and the zone hears it of the hand too.
    key->setParent(hand);
    step();
    EXPECT_EQ(log, (Lines{"Zone stay Bent key", "Bent key stay Zone", "Hand stay Zone"}));
}

}  // namespace
