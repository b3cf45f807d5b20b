/*
 * Builds small scenes, advances them in steps of 0.02 s and checks how bodies and colliders
 * respond to pushes, switches, moves and scene changes. The tests share one pattern: a build
 * callback creates the objects and hands out plain pointers, the test then makes a change, and it
 * reads the state either at once or after a step. That distinction matters, because some requests
 * act immediately while others wait for the next step. Expected values are worked out by hand from
 * mass, step length and geometry, and an unwanted warning or a non-finite value counts as a
 * failure where bad input is tried.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "tests/support/Fixture.h"
#include "tests/support/PhysicsBoxes.h"

using namespace engine;
using testing_support::Fixture;

namespace {

// One simulation step. Shorter frames add up until they reach it: 0.005 s runs no step, and a
// following 0.015 s completes one.
constexpr double kOneStep = 0.02;

/// A floating body (no gravity) far from everything.
RigidBody* floating(Context& ctx, const std::string& name, Vec3 at, float mass = 2) {
    Object* o = testing_support::makeDynamicBox(ctx, name, at, {0.5f, 0.5f, 0.5f}, mass);
    auto* b = o->get<RigidBody>();
    // Without gravity and angular damping, a change in velocity comes from what the test itself
    // does, so results can be compared with tight tolerances.
    b->setUseGravity(false);
    b->setAngularDamping(0);
    return b;
}

TEST(Bodies, ForceModesOverOneStep) {
    // The expected speeds follow from a push of 10 on mass 2. Force gives 10 * 0.02 / 2 = 0.1 and
    // Acceleration ignores mass for 0.2, both after the step. Impulse gives 10 / 2 = 5 and
    // VelocityChange gives 10, both at once.
    struct Case {
        ForceMode mode;
        float beforeStep;  // velocity read at once
        float afterStep;   // after one 0.02 s step
    };
    // Mass 2, push of 10 along x.
    const std::vector<Case> cases = {
        {ForceMode::Force, 0, 10 * 0.02f / 2},
        {ForceMode::Acceleration, 0, 10 * 0.02f},
        {ForceMode::Impulse, 5, 5},
        {ForceMode::VelocityChange, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enumName(c.mode));
        Fixture f;
        RigidBody* body = nullptr;
        f.build([&](Context& ctx) { body = floating(ctx, "Body", {0, 10, 0}); });
        f.step(kOneStep);
        body->addForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(body->velocity().x, c.beforeStep, 1e-5f);
        // A frame without a step keeps forces pending.
        f.step(0.005);
        EXPECT_NEAR(body->velocity().x, c.beforeStep, 1e-5f);
        f.step(0.015);
        EXPECT_NEAR(body->velocity().x, c.afterStep, 1e-5f);
        // Forces were cleared by the step.
        f.step(kOneStep);
        // A force still pending would be added a second time here, for example taking Force from
        // 0.1 to 0.2.
        EXPECT_NEAR(body->velocity().x, c.afterStep, 1e-5f);
    }
}

TEST(Bodies, OurDampingAndTheAngularClamp) {
    Fixture f;
    RigidBody *damped = nullptr, *spun = nullptr, *fast = nullptr;
    f.build([&](Context& ctx) {
        damped = floating(ctx, "Damped", {0, 10, 0});
        damped->setLinearDamping(1);
        spun = floating(ctx, "Spun", {5, 10, 0});
        fast = floating(ctx, "Fast", {10, 10, 0});
        fast->setMaxAngularSpeed(50);
    });
    f.step(kOneStep);
    damped->setVelocity({10, 0, 0});
    spun->setAngularVelocity({100, 0, 0});
    fast->setAngularVelocity({0, 30, 40});
    f.step(kOneStep);
    // Damping divides by 1 + damping * step: 10 / 1.02 is about 9.804. Multiplying by 1 - 0.02
    // would give 9.8, which the tolerance is tight enough to tell apart.
    EXPECT_NEAR(damped->velocity().x, 10 / (1 + 1 * 0.02f), 1e-4f);
    // No limit was set on this body, so a spin of 100 is cut to the default of 7.
    EXPECT_NEAR(spun->angularVelocity().length(), 7.0f, 1e-4f);
    // The spin (0, 30, 40) has length 50, exactly the raised limit, so it comes through uncut.
    EXPECT_NEAR(fast->angularVelocity().length(), 50.0f, 1e-3f);
}

TEST(Bodies, ExplosionFallsOffLinearlyAndStopsAtTheRadius) {
    Fixture f;
    std::vector<RigidBody*> bodies;
    f.build([&](Context& ctx) {
        for (float d : {0.0f, 1.0f, 2.5f, 4.0f, 5.0f, 6.0f}) bodies.push_back(floating(ctx, "At", {d, 10, 0}));
    });
    f.step(kOneStep);
    for (RigidBody* b : bodies) b->addExplosionForce(10, {0, 10, 0}, 5, ForceMode::VelocityChange);
    // The push is 10 * (1 - distance / 5): 8 at 1 m, 5 at 2.5 m and 2 at 4 m, then nothing from 5
    // m on. The body right at the centre has no direction to be pushed in and stays still.
    const std::vector<float> expected = {0, 8, 5, 2, 0, 0};
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(bodies[i]->velocity().x, expected[i], 1e-4f);
        // The blast is at the same height as the bodies, so no part of the push may go up or down.
        EXPECT_NEAR(bodies[i]->velocity().y, 0, 1e-6f);
    }
}

TEST(Bodies, GravityReachesASleepingBody) {
    Fixture f;
    RigidBody* crate = nullptr;
    f.build([&](Context& ctx) {
        testing_support::makeFloor(ctx);
        crate = testing_support::makeDynamicBox(ctx, "Crate", {0, 0.5f, 0}, {1, 1, 1})->get<RigidBody>();
    });
    // The crate has to be asleep first, or the test would not show that a gravity change wakes it.
    ASSERT_TRUE(f.stepUntil([&] { return crate->isSleeping(); }, 600, kOneStep));
    const float restY = crate->transform().position().y;
    f.ctx().system<Physics>().setGravity({0, 9.81f, 0});
    // The waking is expected from the call itself, before any step has run.
    EXPECT_FALSE(crate->isSleeping());
    f.steps(10, kOneStep);
    // Ten steps are 0.2 s of upward pull: a speed of about 1.96 and a rise of about 0.2 m, so both
    // limits leave a wide margin.
    EXPECT_GT(crate->transform().position().y, restY + 0.1f);
    EXPECT_GT(crate->velocity().y, 1.0f);
    // Gravity is context-wide and outlives the scene.
    f.build([](Context&) {});
    EXPECT_EQ(f.ctx().system<Physics>().gravity(), Vec3(0, 9.81f, 0));
}

TEST(Bodies, KinematicSwitchConstraintsAndReactivation) {
    Fixture f;
    RigidBody *body = nullptr, *frozen = nullptr;
    f.build([&](Context& ctx) {
        body = testing_support::makeDynamicBox(ctx, "Body", {0, 10, 0}, {1, 1, 1})->get<RigidBody>();
        frozen = testing_support::makeDynamicBox(ctx, "Frozen", {5, 10, 0}, {1, 1, 1})->get<RigidBody>();
        frozen->setConstraints(kFreezePositionY | kFreezeRotation);
    });
    f.steps(10, kOneStep);
    EXPECT_LT(body->velocity().y, -1.0f);
    EXPECT_NEAR(frozen->transform().position().y, 10.0f, 1e-5f);
    frozen->setConstraints(kFreezeNone);
    f.steps(5, kOneStep);
    // Clearing the constraints is enough to let the body fall; nothing else is called to wake it.
    EXPECT_LT(frozen->transform().position().y, 10.0f);

    body->setKinematic(true);
    const float heldY = body->transform().position().y;
    f.steps(10, kOneStep);
    // Exact equality, since a kinematic body that nobody moves must not drift even by rounding.
    EXPECT_EQ(body->transform().position().y, heldY);
    body->setKinematic(false);
    // The fall speed from before the switch is dropped, so the body starts falling again from
    // rest.
    EXPECT_EQ(body->velocity(), Vec3::zero());
    f.steps(5, kOneStep);
    EXPECT_LT(body->transform().position().y, heldY);

    // Out of the world and back: it returns still.
    body->object().setActive(false);
    body->object().setActive(true);
    // Coming back into the world clears the speed gained in the five steps before, just as the
    // switch back from kinematic does.
    EXPECT_EQ(body->velocity(), Vec3::zero());

    // Move-position on a dynamic body keeps its velocity.
    body->setVelocity({1, 0, 0});
    body->movePosition({20, 10, 0});
    f.step(kOneStep);
    // The move puts the body at x = 20, and its speed of 1 carries it another 0.02 m in the same
    // step. Gravity is on for this body, so y is not compared.
    EXPECT_NEAR(body->transform().position().x, 20 + 0.02f, 1e-3f);
    EXPECT_NEAR(body->velocity().x, 1, 1e-4f);
}

TEST(Bodies, ABodyMadeDynamicAgainLandsOnTheFloorAndSleeps) {
    Fixture f;
    RigidBody* body = nullptr;
    f.build([&](Context& ctx) {
        testing_support::makeFloor(ctx);
        body = testing_support::makeDynamicBox(ctx, "Held", {0, 3, 0}, {1, 1, 1})->get<RigidBody>();
        body->setKinematic(true);
    });
    f.steps(50, kOneStep);
    // Fifty steps without motion would be time enough to doze off, but a kinematic body must not
    // count as sleeping. If it did, it could hang in the air once made dynamic.
    EXPECT_FALSE(body->isSleeping());
    EXPECT_EQ(body->transform().position().y, 3.0f);
    body->setKinematic(false);
    EXPECT_EQ(body->velocity(), Vec3::zero());
    ASSERT_TRUE(f.stepUntil([&] { return body->isSleeping(); }, 600, kOneStep));
    // The box is 1 m high, so at rest its centre is half a metre above the floor.
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.03f);
}

TEST(Bodies, KinematicMovesPushDynamicBodies) {
    Fixture f;
    RigidBody *pusher = nullptr, *ball = nullptr;
    f.build([&](Context& ctx) {
        testing_support::makeFloor(ctx);
        pusher = testing_support::makeDynamicBox(ctx, "Pusher", {-2, 0.5f, 0}, {1, 1, 1})->get<RigidBody>();
        pusher->setKinematic(true);
        Object* b = testing_support::makeSphere(ctx, "Ball", {0, 0.5f, 0}, 0.5f);
        ball = b->add<RigidBody>();
    });
    for (int i = 0; i < 50; ++i) {
        // The move takes effect in the step that follows, so one is requested per step. At 0.04 m
        // each, the pusher's centre goes from -2 to 0 and its front face ends at x = 0.5, well
        // past where the ball's near side began, at -0.5.
        pusher->movePosition(pusher->transform().position() + Vec3(0.04f, 0, 0));
        f.step(kOneStep);
    }
    EXPECT_GT(ball->transform().position().x, 0.5f);
}

TEST(Bodies, AKeptBodyCarriesItsVelocityIntoTheNextScene) {
    Fixture f;
    RigidBody* body = nullptr;
    f.build([&](Context& ctx) {
        body = floating(ctx, "Carried", {0, 0, 0});
        ctx.keepAcrossLoads(&body->object());
    });
    f.step(kOneStep);
    body->setVelocity({3, 0, 0});
    f.build([](Context& ctx) { testing_support::makeFloor(ctx); });
    // Read before the new scene has run a step, so the load itself must not reset the speed.
    EXPECT_NEAR(body->velocity().x, 3, 1e-5f);
    f.step(kOneStep);
    EXPECT_NEAR(body->transform().position().x, 3 * 0.02f, 1e-4f);
}

TEST(Bodies, BadInputIsRefusedWithOneLine) {
    Fixture f;
    RigidBody* body = nullptr;
    f.build([&](Context& ctx) { body = floating(ctx, "Body", {0, 0, 0}); });
    f.step(kOneStep);
    // Drops whatever the build logged, so the counts below start from zero.
    f.log().clear();
    body->setMass(0);
    EXPECT_EQ(body->mass(), 2.0f);
    EXPECT_EQ(f.log().count(LogLevel::Warning), 1);
    body->addForce({std::nanf(""), 0, 0});
    body->setVelocity({0, std::numeric_limits<float>::infinity(), 0});
    // One more warning for each of the two refused calls, on top of the one for the mass.
    EXPECT_EQ(f.log().count(LogLevel::Warning), 3);
    f.step(kOneStep);
    EXPECT_TRUE(body->velocity().isFinite());
    EXPECT_TRUE(body->transform().position().isFinite());
}

TEST(Bodies, OverflowingPushesNeverReachTheSimulation) {
    Fixture f;
    RigidBody* body = nullptr;
    f.build([&](Context& ctx) { body = floating(ctx, "Speck", {0, 0, 0}); });
    f.step(kOneStep);
    // The mass is tiny but positive and finite, so it is accepted. It makes ordinary pushes
    // overflow once they are divided by it.
    body->setMass(1e-30f);
    f.log().clear();
    // 1e10 / 1e-30 is 1e40, beyond the largest float of about 3.4e38, so this impulse is refused
    // with a warning.
    body->addForce({1e10f, 0, 0}, ForceMode::Impulse);
    body->addTorque({0, 3e38f, 0}, ForceMode::VelocityChange);
    // A single 3e38 still fits in a float, but two of them would sum to 6e38. The second push is
    // the one refused, which means the sum is checked as well as the single argument.
    body->addTorque({0, 3e38f, 0}, ForceMode::VelocityChange);
    EXPECT_EQ(f.log().count(LogLevel::Warning), 1 + 1);
    body->addForce({1e10f, 0, 0}, ForceMode::Force);
    f.step(kOneStep);
    // As an acceleration the force is again 1e40. It is refused by the time the step has run,
    // which brings the total to three.
    EXPECT_EQ(f.log().count(LogLevel::Warning), 3);
    f.steps(3, kOneStep);
    EXPECT_TRUE(body->velocity().isFinite());
    EXPECT_TRUE(body->angularVelocity().isFinite());
    EXPECT_TRUE(body->transform().position().isFinite());
    EXPECT_TRUE(body->transform().rotation().isFinite());
}

TEST(Bodies, PushesAskedForBeforeLeavingTheWorldDoNotFollowItBack) {
    Fixture f;
    RigidBody* body = nullptr;
    f.build([&](Context& ctx) { body = floating(ctx, "Item", {0, 10, 0}); });
    f.step(kOneStep);
    body->addForce({100, 0, 0}, ForceMode::Force);
    body->addTorque({0, 100, 0}, ForceMode::Acceleration);
    body->movePosition({5, 10, 0});
    // A force, a torque and a target position are waiting at this point. Leaving the world has to
    // discard them, or the body would jump or shoot off on its return.
    body->object().setActive(false);
    body->object().setActive(true);
    f.step(kOneStep);
    EXPECT_EQ(body->velocity(), Vec3::zero());
    EXPECT_EQ(body->angularVelocity(), Vec3::zero());
    // Exact, because a body with no speed and no gravity has nothing to move it; the requested x =
    // 5 must leave no trace.
    EXPECT_EQ(body->transform().position(), Vec3(0, 10, 0));
}

TEST(Bodies, CompoundChildrenKeptApartFromTheFloorPassThroughIt) {
    enum class Filter { None, PairIgnore, LayerMatrix };
    for (Filter filter : {Filter::None, Filter::PairIgnore, Filter::LayerMatrix}) {
        SCOPED_TRACE(static_cast<int>(filter));
        Fixture f;
        Object *floor = nullptr, *table = nullptr, *leg = nullptr;
        f.build([&](Context& ctx) {
            floor = testing_support::makeFloor(ctx);
            // A 1 m top with a leg hanging 1 m below its centre.
            table = testing_support::makeDynamicBox(ctx, "Table", {0, 2, 0}, {1, 1, 1});
            leg = ctx.create("Leg", table);
            // The leg reaches 1 + 0.25 = 1.25 m below the table's centre, so a table standing on
            // it rests at y = 1.25. With the leg ignored, the top's own half height of 0.5
            // decides.
            leg->transform().setLocalPosition({0, -1, 0});
            leg->add<BoxCollider>(Vec3(), Vec3(0.5f, 0.5f, 0.5f));
        });
        Physics& p = f.ctx().system<Physics>();
        if (filter == Filter::PairIgnore) p.ignoreCollision(leg->get<Collider>(), floor->get<Collider>());
        if (filter == Filter::LayerMatrix) {
            // The floor keeps layer 0, so switching off the pair 9-0 affects the leg and leaves
            // the top colliding. The filter has to work for one collider, not for the whole body.
            leg->setLayer(9);
            p.setLayerCollision(9, 0, false);
        }
        // Two seconds, while the longest fall here, 1.5 m, takes about 0.55 s, so the table has
        // time to settle.
        f.steps(100, kOneStep);
        const float y = table->transform().position().y;
        if (filter == Filter::None)
            EXPECT_NEAR(y, 1.25f, 0.05f);  // standing on its leg
        else
            EXPECT_NEAR(y, 0.5f, 0.05f);  // the leg sinks into the floor; the top rests on it
        p.setLayerCollision(9, 0, true);
    }
}

TEST(Bodies, ASleepingBodyFallsWhenItsSupportGoesOrMoves) {
    enum class Change { Deactivated, Destroyed, SwitchedOff, Moved };
    for (Change change : {Change::Deactivated, Change::Destroyed, Change::SwitchedOff, Change::Moved}) {
        SCOPED_TRACE(static_cast<int>(change));
        Fixture f;
        Object* shelf = nullptr;
        RigidBody* crate = nullptr;
        f.build([&](Context& ctx) {
            testing_support::makeFloor(ctx);
            shelf = testing_support::makeBox(ctx, "Shelf", {0, 0.9f, 0}, {2, 0.2f, 2});
            crate = testing_support::makeDynamicBox(ctx, "Crate", {0, 1.5f, 0}, {0.5f, 0.5f, 0.5f})->get<RigidBody>();
        });
        // The shelf's top is at y = 1, so the crate goes to sleep near y = 1.25 and has about 1 m
        // to fall afterwards.
        ASSERT_TRUE(f.stepUntil([&] { return crate->isSleeping(); }, 600, kOneStep));
        // None of these changes touches the crate. Each has to wake what was resting on the shelf,
        // or the crate would stay asleep in mid-air.
        switch (change) {
            case Change::Deactivated: shelf->setActive(false); break;
            case Change::Destroyed: f.ctx().destroy(shelf); break;
            case Change::SwitchedOff: shelf->get<BoxCollider>()->setEnabled(false); break;
            case Change::Moved: shelf->transform().setPosition({10, 0.9f, 0}); break;
        }
        f.steps(50, kOneStep);
        EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.05f);
    }
}

TEST(Bodies, SameRunsGiveTheSameStateHash) {
    // Each run has its own fixture, so two equal hashes show that no state carries over from one
    // run to the next and that stacked contacts are solved in the same way. The crates start 0.1 m
    // apart in height and shifted by 0.3 m, so they land on each other and topple.
    auto run = [] {
        Fixture f;
        f.build([](Context& ctx) {
            testing_support::makeFloor(ctx);
            for (int i = 0; i < 6; ++i)
                testing_support::makeDynamicBox(ctx, "Crate", {0.3f * static_cast<float>(i), 1.0f + 1.1f * static_cast<float>(i), 0},
                                                {1, 1, 1});
        });
        f.steps(120, kOneStep);
        return f.ctx().stateHash();
    };
    EXPECT_EQ(run(), run());
}

TEST(Drops2D, CirclesFallCollideAndKeepTheirDepth) {
    Fixture f;
    Object *drop = nullptr, *basin = nullptr;
    f.build([&](Context& ctx) {
        basin = ctx.create("Basin");
        basin->transform().setPosition({0, 0, 5});
        basin->add<CircleCollider2D>();
        drop = ctx.create("Drop");
        // The depths differ, 7 against 5, and the circles must still meet, because z plays no part
        // in the 2D world.
        drop->transform().setPosition({0.1f, 3, 7});
        drop->transform().setLocalRotation(Quat::euler(0, 30, 0));
        drop->add<RigidBody2D>();
        drop->add<CircleCollider2D>();
    });
    f.steps(10, kOneStep);
    EXPECT_LT(drop->transform().position().y, 3.0f);
    EXPECT_LT(drop->get<RigidBody2D>()->velocity().y, -1.0f);
    f.steps(200, kOneStep);
    // Resting on the basin circle (radii 0.5 each), depth and rotation untouched.
    EXPECT_GT(drop->transform().position().y, 0.5f);
    EXPECT_EQ(drop->transform().position().z, 7.0f);
    EXPECT_NEAR(Quat::angle(drop->transform().rotation(), Quat::euler(0, 30, 0)), 0, 1e-3f);
    EXPECT_EQ(basin->transform().position(), Vec3(0, 0, 5));
    EXPECT_NEAR(drop->transform().position().y, 1.0f, 0.1f);
    // A larger scale makes a larger circle: the drop settles higher.
    drop->transform().setLocalScale({2, 2, 1});
    f.steps(100, kOneStep);
    // Scaled by 2 the drop's radius is 1, so the centres sit 1 + 0.5 = 1.5 apart.
    EXPECT_NEAR(drop->transform().position().y, 1.5f, 0.1f);
    // The 3D gravity does not reach the 2D world.
    f.ctx().system<Physics>().setGravity({0, 0, 0});
    // Moved to x = 10, clear of the basin, so the drop can fall freely. It still falls after the
    // 3D gravity was set to zero.
    drop->transform().setPosition({10, 3, 7});
    f.steps(5, kOneStep);
    EXPECT_LT(drop->transform().position().y, 3.0f);
}

}  // namespace

namespace {

/// Switches made to one collider at a time, in one frame, on a falling cart with a fin and a post beside it: each
/// is seen by the next query, the cart keeps falling as it was, and what was not switched stays as it was.
TEST(Bodies, OneColliderSwitchedLeavesTheRestAsTheyWere) {
    testing_support::Fixture f;
    Object *cart = nullptr, *fin = nullptr, *post = nullptr;
    f.build([&](Context& ctx) {
        cart = testing_support::makeDynamicBox(ctx, "Cart", {0, 20, 0}, {1, 1, 1});
        fin = ctx.create("Fin", cart);
        fin->transform().setLocalPosition({0, 0, 1});
        // The fin covers z from 0.5 to 1.5 and so starts where the cart's box ends. A ray at z = 1
        // meets it without touching the cart.
        fin->add<BoxCollider>(Vec3(), Vec3(0.2f, 1, 1));
        // The post is 40 m tall, from y = 0 to 40, so it stays beside the cart however far the
        // cart falls in this test.
        post = testing_support::makeBox(ctx, "Post", {3, 20, 0}, {0.5f, 40, 0.5f});
    });
    f.steps(10);
    Physics& p = f.ctx().system<Physics>();
    auto* body = cart->get<RigidBody>();
    const Vec3 falling = body->velocity();
    ASSERT_LT(falling.y, -1.0f);
    const float y = cart->transform().position().y;
    // What a ray across the cart, the fin and the post meets, nearest first.
    auto across = [&](QueryTriggers t = QueryTriggers::UseGlobal) {
        // Two rays are cast, at z = 1 for the fin and at z = 0 for the cart and the post. The
        // fin's ray goes first, so its name leads the list; distance orders the names within one
        // ray. Both run from x = -3 to 7, past the post at 3.
        std::vector<std::string> out;
        for (auto& h : p.raycastAll({-3, y, 1}, {1, 0, 0}, 10, kDefaultQueryMask, t)) out.push_back(h.object->name());
        for (auto& h : p.raycastAll({-3, y, 0}, {1, 0, 0}, 10, kDefaultQueryMask, t)) out.push_back(h.object->name());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(across(), (Names{"Fin", "Cart", "Post"}));
    struct Case {
        const char* name;
        std::function<void()> change;
        // The cases build on each other: each starts with the switches the previous one left,
        // which is why "post off" expects the cart alone, with the fin still off.
        Names expected;
    };
    const Case cases[] = {
        {"fin off", [&] { fin->get<Collider>()->setEnabled(false); }, Names{"Cart", "Post"}},
        {"post off", [&] { post->get<Collider>()->setEnabled(false); }, Names{"Cart"}},
        {"post on", [&] { post->get<Collider>()->setEnabled(true); }, Names{"Cart", "Post"}},
        {"fin on", [&] { fin->get<Collider>()->setEnabled(true); }, Names{"Fin", "Cart", "Post"}},
        {"fin made a trigger", [&] { fin->get<Collider>()->setTrigger(true); }, Names{"Fin", "Cart", "Post"}},
        {"cart box off", [&] { cart->get<Collider>()->setEnabled(false); }, Names{"Fin", "Post"}},
        {"cart box on, fin solid", [&] {
             cart->get<Collider>()->setEnabled(true);
             fin->get<Collider>()->setTrigger(false);
         }, Names{"Fin", "Cart", "Post"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // No step runs between the change and the query, so the query itself has to see the new
        // state.
        EXPECT_EQ(across(), c.expected);
        EXPECT_EQ(body->velocity(), falling) << "a rebuilt cart keeps its speed";
    }
    fin->get<Collider>()->setTrigger(true);
    // The trigger fin was still reported under the global setting in the cases above; asking to
    // ignore triggers must drop it and nothing else.
    EXPECT_EQ(across(QueryTriggers::Ignore), (Names{"Cart", "Post"}));
    // And it falls on from there.
    f.step(0.02);
    // One step of gravity adds about 0.2 to the fall speed, so a gain above 0.1 shows the cart is
    // still simulated after the rebuilds.
    EXPECT_LT(body->velocity().y, falling.y - 0.1f);
}

}  // namespace
