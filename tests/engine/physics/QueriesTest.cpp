/*
 * Checks the Physics queries (rays, sphere sweeps, overlaps and the first-hit forms) together with
 * the layer tables and collider shapes they depend on. Scenes are built through Fixture with plain
 * boxes, spheres, capsules and meshes, so each expected distance follows from simple geometry.
 * QueryScene shares one corridor of colliders among its tests, while the others build their own.
 * Result lists are compared by object name and in order: nearest first for rays and sweeps,
 * creation order for ties and overlaps. Several tests change the scene and query again without a
 * step, because queries must see such changes at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "tests/support/Fixture.h"
#include "tests/support/PhysicsBoxes.h"

using namespace engine;
using testing_support::Fixture;

namespace {

// A corridor along +z: a capsule at the origin, a trigger volume, a box on "Ignore Raycast", a wall, and two
// boxes whose front faces coincide.
class QueryScene : public ::testing::Test {
protected:
    // Everything is centred at y = 1, so one ray along z at that height crosses it all. The near
    // faces are at z = -0.5 for the capsule, 2.5 for the trigger, 3.75 for the ignored box, 5.9
    // for the wall and 9.5 for both tie boxes; the expected lists and distances below rest on
    // these.
    void SetUp() override {
        f.build([](Context& ctx) {
            Object* cap = ctx.create("Capsule");
            cap->transform().setPosition({0, 1, 0});
            cap->add<CapsuleCollider>(Vec3(), 0.5f, 2.0f, 1);
            testing_support::makeTriggerBox(ctx, "Trigger", {0, 1, 3}, {1, 1, 1});
            Object* ignored = testing_support::makeBox(ctx, "Ignored", {0, 1, 4}, {0.5f, 0.5f, 0.5f});
            ignored->setLayer(kLayerIgnoreRaycast);
            testing_support::makeBox(ctx, "Wall", {0, 1, 6}, {4, 3, 0.2f});
            // The tie boxes overlap for x between -0.2 and 0.2, so a ray at x = 0 meets both at
            // the same distance. Creating TieFirst first is what fixes their expected order.
            testing_support::makeBox(ctx, "TieFirst", {0.3f, 1, 10}, {1, 1, 1});
            testing_support::makeBox(ctx, "TieSecond", {-0.3f, 1, 10}, {1, 1, 1});
        });
        f.step();
    }
    Physics& physics() { return f.ctx().system<Physics>(); }
    static std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.object ? h.object->name() : "<none>");
        return out;
    }
    static std::vector<std::string> names(const std::vector<Ref<Collider>>& cs) {
        std::vector<std::string> out;
        for (auto& c : cs) out.push_back(c ? c->object().name() : "<none>");
        return out;
    }
    Fixture f;
};

// One query and the names it should return, in order. globalTriggers sets the world's rule, which
// decides the outcome when triggers is UseGlobal and is overridden by the other two values.
struct RayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    uint32_t mask;
    QueryTriggers triggers;
    bool globalTriggers;
    float sweepRadius;  // 0: a ray
    std::vector<std::string> expected;
};

TEST_F(QueryScene, RaysAndSweepsFollowTheOrderAndStartRules) {
    // From z = -3 the capsule is at 2.5, the trigger at 5.5, the ignored box at 6.75 and the wall
    // at 8.9, with the tie boxes at 12.5 beyond the limit of 10. A limit of 5.6 therefore keeps
    // the trigger and cuts the wall, and it is measured in metres even though that direction has
    // length 7. In the last case the sphere reaches z = 5.91, just past the wall's face at 5.9, so
    // it starts in contact and the wall is left out.
    const std::vector<RayCase> cases = {
        {"ray from inside the capsule leaves it out", {0, 1, 0}, {0, 0, 1}, 8, kDefaultQueryMask, QueryTriggers::UseGlobal, true, 0,
         {"Trigger", "Wall"}},
        {"ray from behind sees everything nearest first", {0, 1, -3}, {0, 0, 1}, 10, kDefaultQueryMask, QueryTriggers::UseGlobal,
         true, 0, {"Capsule", "Trigger", "Wall"}},
        {"triggers skipped per query", {0, 1, -3}, {0, 0, 1}, 10, kDefaultQueryMask, QueryTriggers::Ignore, true, 0,
         {"Capsule", "Wall"}},
        {"triggers skipped by the global rule", {0, 1, -3}, {0, 0, 1}, 10, kDefaultQueryMask, QueryTriggers::UseGlobal, false, 0,
         {"Capsule", "Wall"}},
        {"per-query include beats the global rule", {0, 1, -3}, {0, 0, 1}, 10, kDefaultQueryMask, QueryTriggers::Collide, false, 0,
         {"Capsule", "Trigger", "Wall"}},
        {"an all-layers mask sees Ignore Raycast", {0, 1, -3}, {0, 0, 1}, 10, kAllLayers, QueryTriggers::UseGlobal, true, 0,
         {"Capsule", "Trigger", "Ignored", "Wall"}},
        {"the direction is normalised and distance cuts", {0, 1, -3}, {0, 0, 7}, 5.6f, kDefaultQueryMask, QueryTriggers::UseGlobal,
         true, 0, {"Capsule", "Trigger"}},
        {"equal distances by creation order", {0, 1, 8}, {0, 0, 1}, 10, kDefaultQueryMask, QueryTriggers::UseGlobal, true, 0,
         {"TieFirst", "TieSecond"}},
        {"zero direction hits nothing", {0, 1, -3}, {0, 0, 0}, 100, kAllLayers, QueryTriggers::UseGlobal, true, 0, {}},
        {"zero distance hits nothing", {0, 1, -3}, {0, 0, 1}, 0, kAllLayers, QueryTriggers::UseGlobal, true, 0, {}},
        {"sweep starting in the capsule leaves it out", {0, 1, 0}, {0, 0, 1}, 8, kDefaultQueryMask, QueryTriggers::UseGlobal, true,
         0.3f, {"Trigger", "Wall"}},
        {"sweep ties by creation order", {0, 1, 8}, {0, 0, 1}, 10, kDefaultQueryMask, QueryTriggers::UseGlobal, true, 0.2f,
         {"TieFirst", "TieSecond"}},
        {"sweep from behind", {0, 1, -3}, {0, 0, 1}, 10, kDefaultQueryMask, QueryTriggers::UseGlobal, true, 0.3f,
         {"Capsule", "Trigger", "Wall"}},
        {"sweep starting in contact with the wall leaves it out", {0, 1, 5.6f}, {0, 0, 1}, 3, kDefaultQueryMask,
         QueryTriggers::UseGlobal, true, 0.31f, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule stays set on the physics system between queries, so each case writes its own
        // value.
        physics().setQueriesHitTriggers(c.globalTriggers);
        auto hits = c.sweepRadius > 0 ? physics().sphereCastAll(c.origin, c.sweepRadius, c.direction, c.maxDistance, c.mask, c.triggers)
                                      : physics().raycastAll(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(names(hits), c.expected);
        // The single-hit form has to agree with the first entry of the full list, so both run with
        // the same arguments.
        auto first = c.sweepRadius > 0 ? physics().sphereCast(c.origin, c.sweepRadius, c.direction, c.maxDistance, c.mask, c.triggers)
                                       : physics().raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
        // An assertion and not an expectation, because front() below must not be called on an
        // empty list.
        ASSERT_EQ(first.has_value(), !c.expected.empty());
        if (first) {
            EXPECT_EQ(first->object->name(), c.expected.front());
        }
        // Equal neighbours are allowed, as ties share a distance; lists of one or none pass
        // without a comparison.
        for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    }
    physics().setQueriesHitTriggers(true);
}

// The targets stand 5 m apart along x, so each sweep can meet just the one it is aimed at.
TEST(Sweeps, ReportTheDistanceOfFirstTouch) {
    Fixture f;
    f.build([](Context& ctx) {
        testing_support::makeBox(ctx, "Crate", {0, 0.5f, 0}, {1, 1, 1}, 45);
        testing_support::makeSphere(ctx, "Ball", {5, 1, 0}, 0.5f);
        Object* log = ctx.create("Log");
        log->transform().setPosition({10, 1, 0});
        log->add<CapsuleCollider>(Vec3(), 0.3f, 2.0f, 0);  // along x
        Object* ramp = ctx.create("Ramp");
        ramp->transform().setPosition({15, 0, 0});
        // Wound so that the front faces up, since the sweep comes from above and a mesh is hit
        // from its front.
        ramp->add<MeshCollider>()->setMesh({{-1, 0, -1}, {1, 0, -1}, {1, 1, 1}, {-1, 1, 1}}, {0, 2, 1, 0, 3, 2});
    });
    Physics& physics = f.ctx().system<Physics>();
    struct Case {
        const char* name;
        Vec3 origin, dir;
        float radius, distance;
    };
    const float slope = std::sqrt(5.0f);  // the ramp rises 1 over 2: its normal is (0, 2, -1) / sqrt 5
    // Each distance is how far the sphere's centre travels. For the ramp, the surface under x =
    // 15, z = 0 is at y = 0.5, 2.5 below the start. The sphere touches when its centre is 0.2 from
    // the plane, which measured straight down is 0.2 x sqrt(5) / 2 = 0.224, so it stops after
    // 2.276.
    const Case cases[] = {
        {"box top", {0.1f, 3, 0.1f}, {0, -1, 0}, 0.2f, 3 - 1 - 0.2f},
        {"turned box edge on", {0, 0.5f, -3}, {0, 0, 1}, 0.2f, 3 - std::sqrt(0.5f) - 0.2f},
        {"sphere", {5, 1, -3}, {0, 0, 1}, 0.2f, 3 - 0.5f - 0.2f},
        {"capsule side", {10.5f, 4, 0}, {0, -1, 0}, 0.25f, 3 - 0.3f - 0.25f},
        {"capsule end", {13, 1, 0}, {-1, 0, 0}, 0.2f, 3 - 1 - 0.2f},
        {"mesh front face", {15, 3, 0}, {0, -1, 0}, 0.2f, 2.5f - 0.2f * slope / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The directions in the table have unit length, so dir times distance gives the centre at
        // the moment of touch, as the last check needs.
        auto hit = physics.sphereCast(c.origin, c.radius, c.dir, 10);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // The point is where the sphere touches: one radius from its centre there.
        EXPECT_NEAR(Vec3::distance(hit->point, c.origin + c.dir * hit->distance), c.radius, 1e-3f);
    }
}

TEST(Sweeps, FacesInOnePlaneComeInCreationOrder) {
    // Floor tiles of different sizes whose tops share y = 1, swept across their seams.
    Fixture f;
    // The tiles meet at x = 0 and x = -0.7. Their heights and depths differ but their tops are all
    // at y = 1: Second is 8 high around y = -3, and Third is 2.5 high around y = -0.25.
    f.build([](Context& ctx) {
        testing_support::makeBox(ctx, "First", {-0.35f, 0.5f, 0}, {0.7f, 1, 3});
        testing_support::makeBox(ctx, "Second", {1.6f, -3, 0}, {3.2f, 8, 3});
        testing_support::makeBox(ctx, "Third", {-2.45f, -0.25f, 0}, {3.5f, 2.5f, 3});
    });
    Physics& physics = f.ctx().system<Physics>();
    // The largest radius is 0.3 and the seams are 0.7 apart, so a sphere centred on one seam never
    // reaches the third tile and exactly two hits are due.
    for (float z = -1.2f; z <= 1.2f; z += 0.1f)
        for (float r : {0.1f, 0.2f, 0.3f}) {
            SCOPED_TRACE(::testing::Message() << "z " << z << " radius " << r);
            auto hits = physics.sphereCastAll({0, 4, z}, r, {0, -1, 0}, 10);
            ASSERT_EQ(hits.size(), 2u);
            EXPECT_EQ(hits[0].object->name(), "First");
            EXPECT_EQ(hits[1].object->name(), "Second");
            EXPECT_NEAR(hits[0].distance, 3 - r, 1e-3f);
            // The two distances may still differ by rounding. Sorting on the raw values could then
            // swap the tiles, so creation order has to win over differences this small.
            EXPECT_NEAR(hits[1].distance, hits[0].distance, 1e-5f);
            // The same check on the other seam, where First lies on the opposite side of the
            // sphere and must still come first.
            auto left = physics.sphereCastAll({-0.7f, 4, z}, r, {0, -1, 0}, 10);
            ASSERT_EQ(left.size(), 2u);
            EXPECT_EQ(left[0].object->name(), "First");
            EXPECT_EQ(left[1].object->name(), "Third");
        }
}

TEST_F(QueryScene, HitRecordCarriesPointNormalDistanceAndBody) {
    auto hit = physics().raycast({0, 1, -3}, {0, 0, 1}, 10, kDefaultQueryMask, QueryTriggers::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Capsule");
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, -0.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(hit->isTrigger);
    // The capsule has a collider but no rigid body, so the hit's body is empty.
    EXPECT_FALSE(hit->body);

    // Starts beyond the capsule and leaves out the optional arguments, so this also shows that a
    // default query reports triggers. The trigger's near face at z = 2.5 is 1.5 away.
    auto trig = physics().raycast({0, 1, 1}, {0, 0, 1});
    ASSERT_TRUE(trig);
    EXPECT_TRUE(trig->isTrigger);
    EXPECT_NEAR(trig->distance, 1.5f, 1e-3f);
}

TEST_F(QueryScene, QueriesSeeChangesMadeEarlierInTheSameFrame) {
    Object* wall = f.ctx().find("Wall");
    wall->transform().setPosition({0, 1, 2});
    // Starting at z = 0.6 is just outside the capsule. The moved wall's face is at z = 1.9, hence
    // 1.3. There is no step between the move and the query.
    auto hit = physics().raycast({0, 1, 0.6f}, {0, 0, 1}, 10, kDefaultQueryMask, QueryTriggers::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Wall");
    EXPECT_NEAR(hit->distance, 1.3f, 1e-3f);

    // With the wall gone the ray carries on to the tie boxes: the ignored box is outside the
    // default mask and the trigger is skipped by the query.
    wall->get<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(names(physics().raycastAll({0, 1, 0.6f}, {0, 0, 1}, 10, kDefaultQueryMask, QueryTriggers::Ignore)),
              (std::vector<std::string>{"TieFirst", "TieSecond"}));
    // Enabled again before it is destroyed, so that its absence from the next result is due to the
    // destruction.
    wall->get<BoxCollider>()->setEnabled(true);
    f.ctx().destroy(wall);
    EXPECT_EQ(names(physics().raycastAll({0, 1, 0.6f}, {0, 0, 1}, 10, kDefaultQueryMask, QueryTriggers::Ignore)),
              (std::vector<std::string>{"TieFirst", "TieSecond"}));
    // The ray ends at z = 0.5, short of the trigger, so the capsule was the one thing it could
    // have hit.
    f.ctx().find("Capsule")->setActive(false);
    EXPECT_EQ(names(physics().raycastAll({0, 1, -3}, {0, 0, 1}, 3.5f)), (std::vector<std::string>{}));
}

TEST(MovedColliders, QueriesSeeEveryKindOfMoveInTheSameFrame) {
    // Among many idle boxes: a box moved itself, one moved by its parent, one scaled, a body's child
    // collider moved within the body, and a body moved with its child.
    Fixture f;
    Object *parent = nullptr, *crate = nullptr, *cartPart = nullptr, *cart = nullptr;
    f.build([&](Context& ctx) {
        // A grid of 20 by 10 boxes, 2 m apart, from x = 0 to 38 and z = 0 to 18. The moved objects
        // stand at x = 50 and beyond, so no idle box lies under their rays.
        for (int i = 0; i < 200; ++i)
            testing_support::makeBox(ctx, "Idle", {static_cast<float>(i % 20) * 2, -5, static_cast<float>(i / 20) * 2}, {1, 1, 1});
        testing_support::makeBox(ctx, "Lone", {50, 0, 0}, {1, 1, 1});
        parent = ctx.create("Shelf");
        parent->transform().setPosition({60, 0, 0});
        testing_support::makeBox(ctx, "Book", {60, 0, 0}, {1, 1, 1})->setParent(parent);
        crate = testing_support::makeBox(ctx, "Crate", {70, 0, 0}, {1, 1, 1});
        cart = ctx.create("Cart");
        cart->transform().setPosition({80, 0, 0});
        // Kinematic, so gravity doesn't move the cart during the steps and its position changes
        // only where the test sets it.
        cart->add<RigidBody>()->setKinematic(true);
        cartPart = ctx.create("Wheel", cart);
        cartPart->add<BoxCollider>(Vec3::zero(), Vec3{1, 1, 1});
    });
    f.step(0.02);
    Physics& physics = f.ctx().system<Physics>();
    // Names the first collider below (x, z) and the height of its top in tenths of a metre, or
    // gives an empty string on a miss. A unit box at y = 0 has its top at 0.5, so a ray from y =
    // 10 travels 9.5 and the result is "Lone 5".
    auto downAt = [&](float x, float z) {
        auto hit = physics.raycast({x, 10, z}, {0, -1, 0}, 20);
        return hit ? hit->object->name() + " " + std::to_string(static_cast<int>(std::lround((10 - hit->distance) * 10))) : "";
    };
    // One move per query, so that each is seen on its own.
    f.ctx().find("Lone")->transform().setPosition({50, 0, 5});
    EXPECT_EQ(downAt(50, 5), "Lone 5");
    // The old place must be empty too; a stale entry left there would still be hit.
    EXPECT_EQ(downAt(50, 0), "");
    parent->transform().setPosition({60, 0, 5});
    EXPECT_EQ(downAt(60, 5), "Book 5");
    // The collider sits on a child of the body, so this changes its offset within the body while
    // the body stays where it is.
    cartPart->transform().setLocalPosition({0, 0, 5});
    EXPECT_EQ(downAt(80, 5), "Wheel 5");
    EXPECT_EQ(downAt(80, 0), "");
    // The wheel keeps its local offset of z = 5 and rises with the cart to y = 1, so its top is at
    // 1.5.
    cart->transform().setPosition({90, 1, 0});
    EXPECT_EQ(downAt(90, 5), "Wheel 15");
    crate->transform().setLocalScale({1, 4, 1});
    EXPECT_EQ(downAt(70, 0), "Crate 20") << "top at y = 2 after the scale";
    // At y = 1.5 the ray passes above the crate's old top at 0.5, so it hits only if the query
    // uses the grown size.
    auto side = physics.raycast({65, 1.5f, 0}, {1, 0, 0}, 10);
    ASSERT_TRUE(side) << "the grown crate stands in the way at y = 1.5";
    EXPECT_EQ(side->object->name(), "Crate");
    // And the idle ones are where they were, after a step too.
    f.step(0.02);
    // The last box of the grid: i = 199 gives x = 19 x 2 and z = 9 x 2, with its top at y = -4.5.
    EXPECT_EQ(downAt(38, 18), "Idle -45");
    EXPECT_EQ(downAt(90, 5), "Wheel 15");
}

TEST_F(QueryScene, OverlapsReturnEachColliderOnceInCreationOrder) {
    // The sphere spans z = 2 to 4 and so also reaches the ignored box at 3.75; the default mask is
    // what leaves that box out here.
    EXPECT_EQ(names(physics().overlapSphere({0, 1, 3}, 1.0f)), (std::vector<std::string>{"Trigger"}));
    EXPECT_EQ(names(physics().overlapSphere({0, 1, 3}, 1.0f, kAllLayers)), (std::vector<std::string>{"Trigger", "Ignored"}));
    EXPECT_EQ(names(physics().overlapSphere({0, 1, 3}, 1.0f, kAllLayers, QueryTriggers::Ignore)),
              (std::vector<std::string>{"Ignored"}));
    // The two tie boxes overlap each other; a box spanning both returns each once.
    EXPECT_EQ(names(physics().overlapBox({0, 1, 10}, {1, 1, 1})), (std::vector<std::string>{"TieFirst", "TieSecond"}));
    // A thin box turned 90 degrees about y reaches the tie boxes only when turned.
    EXPECT_TRUE(physics().overlapBox({0, 1, 9.0f}, {1.0f, 0.1f, 0.1f}).empty());
    // Unturned, the box ends at z = 9.1, short of the faces at 9.5. Turned, its 1.0 half length
    // runs along z and reaches z = 10, within the strip of x that both tie boxes cover.
    EXPECT_EQ(names(physics().overlapBox({0, 1, 9.0f}, {1.0f, 0.1f, 0.1f}, Quat::euler(0, 90, 0))),
              (std::vector<std::string>{"TieFirst", "TieSecond"}));
    // This sphere lies wholly inside the capsule and still counts, unlike a ray or sweep that
    // starts there.
    EXPECT_TRUE(physics().checkSphere({0, 1, 0}, 0.1f));
    EXPECT_FALSE(physics().checkSphere({0, 1, 4}, 0.1f));  // only "Ignore Raycast" there
    EXPECT_TRUE(physics().checkSphere({0, 1, 4}, 0.1f, kAllLayers));
    EXPECT_FALSE(physics().checkSphere({5, 1, 0}, 0.4f));
}

TEST_F(QueryScene, BadArgumentsLogOnceAndHitNothing) {
    f.log().clear();
    const float nan = std::nanf("");
    // NaN and infinite arguments give one warning per call, three in all. The negative and zero
    // radii further down hit nothing as well but add no warning, so the count stays at three.
    EXPECT_TRUE(physics().raycastAll({nan, 0, 0}, {0, 0, 1}).empty());
    EXPECT_FALSE(physics().sphereCast({0, 1, -3}, nan, {0, 0, 1}));
    EXPECT_TRUE(physics().overlapSphere({0, 1, 3}, std::numeric_limits<float>::infinity()).empty());
    EXPECT_EQ(f.log().count(LogLevel::Warning), 3);
    EXPECT_FALSE(physics().sphereCast({0, 1, -3}, -1, {0, 0, 1}));
    EXPECT_TRUE(physics().overlapSphere({0, 1, 3}, 0).empty());
    EXPECT_EQ(f.log().count(LogLevel::Warning), 3);

    Object* dead = f.ctx().find("Wall");
    // The pointer is used straight after the destruction, without a step in between; the query
    // answers with an empty list and one more warning.
    f.ctx().destroy(dead);
    EXPECT_TRUE(physics().collidersIn(dead).empty());
    EXPECT_EQ(f.log().count(LogLevel::Warning), 4);
}

TEST(Layers, NamesMasksAndTheMatrix) {
    Fixture f;
    // Taken before any scene is built and still used after the build at the end, so the test
    // relies on the physics system outliving a scene load.
    Physics& p = f.ctx().system<Physics>();
    EXPECT_EQ(p.layerIndex("Default"), 0);
    EXPECT_EQ(p.layerIndex("Ignore Raycast"), 2);
    EXPECT_EQ(p.layerIndex("UI"), 5);
    EXPECT_EQ(p.layerIndex("Player"), -1);
    EXPECT_EQ(p.layerIndex(""), -1);
    p.setLayerName(8, "Player");
    p.setLayerName(8, "Pickable");  // an index keeps its first name
    EXPECT_EQ(p.layerName(8), "Player");
    EXPECT_EQ(p.layerIndex("Pickable"), -1);
    // Layer masks have 32 bits, so 40 is outside their range and yields an empty name.
    EXPECT_EQ(p.layerName(40), "");
    // Unknown names add no bit, so "Nowhere" leaves just bits 0 and 8, and on its own gives 0.
    EXPECT_EQ(p.mask({"Default", "Player", "Nowhere"}), (1u << 0) | (1u << 8));
    EXPECT_EQ(p.mask({"Nowhere"}), 0u);
    EXPECT_EQ(kDefaultQueryMask & (1u << 2), 0u);
    EXPECT_TRUE(p.layersCollide(8, 0));
    // Set as (8, 0) but read back as (0, 8), since the matrix must be symmetric.
    p.setLayerCollision(8, 0, false);
    EXPECT_FALSE(p.layersCollide(0, 8));
    // Context-wide: a scene load keeps the names and the matrix.
    f.build([](Context&) {});
    EXPECT_EQ(p.layerName(8), "Player");
    EXPECT_FALSE(p.layersCollide(0, 8));
}

TEST(Colliders, ExactWorldBoundsAndMeshFrontFaces) {
    Fixture f;
    f.build([](Context& ctx) {
        // The half sizes in x and z are both 1, so after a 45 degree turn about y the bounds reach
        // sqrt(2) on those axes while the half height stays 0.5.
        testing_support::makeBox(ctx, "Turned", {1, 2, 3}, {2, 1, 2}, 45);
        Object* child = ctx.create("Scaled", testing_support::makeSphere(ctx, "Parent", {0, 0, 0}, 1));
        child->transform().setLocalPosition({0, 5, 0});
        child->transform().setLocalScale({1, 3, 2});
        child->add<CapsuleCollider>(Vec3(0, 1, 0), 0.25f, 2.0f, 1);
        Object* mesh = ctx.create("Ground");
        mesh->transform().setPosition({0, -1, 0});
        // Wound so that the front faces up; the two rays below hit it from above and miss it from
        // underneath.
        mesh->add<MeshCollider>()->setMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3});
    });
    f.step();
    Bounds turned = f.ctx().find("Turned")->get<BoxCollider>()->worldBounds();
    EXPECT_NEAR(turned.extents.x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(turned.extents.y, 0.5f, 1e-5f);
    EXPECT_TRUE(turned.contains({1, 2.5f, 3}));  // boundary included
    EXPECT_FALSE(turned.contains({1, 2.51f, 3}));

    Bounds capsule = f.ctx().find("Scaled")->get<CapsuleCollider>()->worldBounds();
    // Radius 0.25 x max(1, 2) = 0.5; height 2 x 3 = 6; centre (0, 5 + 3, 0).
    EXPECT_NEAR(capsule.center.y, 8.0f, 1e-5f);
    EXPECT_NEAR(capsule.extents.y, 3.0f, 1e-5f);
    EXPECT_NEAR(capsule.extents.x, 0.5f, 1e-5f);

    Physics& p = f.ctx().system<Physics>();
    // At (2, 2) the ray goes through the world bounds of the turned box but not through the box
    // itself. Reaching the ground 6 m down therefore shows that queries test the real shape and
    // not its bounds.
    auto down = p.raycast({2, 5, 2}, {0, -1, 0}, 100);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->object->name(), "Ground");
    EXPECT_NEAR(down->distance, 6.0f, 1e-3f);
    EXPECT_FALSE(p.raycast({2, -3, 2}, {0, 1, 0}, 100));  // the back face
    // A disabled collider keeps its bounds.
    f.ctx().find("Turned")->get<BoxCollider>()->setEnabled(false);
    EXPECT_NEAR(f.ctx().find("Turned")->get<BoxCollider>()->worldBounds().extents.y, 0.5f, 1e-5f);
}

TEST(Colliders, BadShapesAreRefusedWithOneLine) {
    Fixture f;
    f.build([](Context& ctx) { testing_support::makeSphere(ctx, "Ball", {0, 0, 0}, 1); });
    f.step();
    f.log().clear();
    auto* s = f.ctx().find("Ball")->get<SphereCollider>();
    // Zero, negative and NaN are each refused with a warning of their own, and the radius keeps
    // its earlier value of 1.
    s->setRadius(0);
    s->setRadius(-2);
    s->setRadius(std::nanf(""));
    EXPECT_EQ(s->radius(), 1.0f);
    EXPECT_EQ(f.log().count(LogLevel::Warning), 3);
    EXPECT_TRUE(f.log().has(LogLevel::Warning, "Sphere radius refused for Ball: it must be a finite number above 0"));
    // A second collider on the same object, which has size one until it is set; the infinite size
    // is refused and leaves that in place.
    auto* box = f.ctx().find("Ball")->add<BoxCollider>();
    box->setSize({1, std::numeric_limits<float>::infinity(), 1});
    EXPECT_EQ(box->size(), Vec3::one());
    // The probe is at y = 0.9, above the unit box's top at 0.5, so the ball alone can be what it
    // touches, and only if its radius is still 1.
    EXPECT_TRUE(f.ctx().system<Physics>().checkSphere({0, 0.9f, 0}, 0.05f));
}

}  // namespace
