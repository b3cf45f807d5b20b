#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/Physics.h"
#include "tests/support/Fixture.h"
#include "tests/support/PhysicsBoxes.h"

using namespace engine;
using testing_support::Fixture;
using testing_support::makeBox;

namespace {

// Keeps a copy of each notice along with the feet position read inside the callback, which lets a
// test tell whether the pose was already applied when the notice came. The lists grow over all
// moves, including the settling move in build(), so a test clears them before the move it wants to
// check.
class HitCounter : public Behaviour {
public:
    const char* className() const override { return "HitCounter"; }
    void onControllerHit(const ControllerHit& h) override {
        names.push_back(h.object ? h.object->name() : "<none>");
        all.push_back(h);
        feetAtNotice.push_back(object().transform().position());
    }
    std::vector<std::string> names;
    std::vector<ControllerHit> all;
    std::vector<Vec3> feetAtNotice;
};

/// A floor and a player whose capsule (height 2, radius 0.5) stands on it; extras are added by each test.
class ControllerScene : public ::testing::Test {
protected:
    void build(const std::function<void(Context&)>& extras) {
        f.build([&](Context& ctx) {
            testing_support::makeFloor(ctx);
            player = ctx.create("Player");
            player->transform().setPosition({0, 0.2f, 0});
            cc = player->add<CharacterController>();
            cc->setCenter({0, 1, 0});
            hits = player->add<HitCounter>();
            extras(ctx);
        });
        f.step(0.02);
        cc->move({0, -0.5f, 0});
    }
    /// Walks at speed m/s along dir for the given seconds, with a little gravity, one move per 0.02 s frame.
    void walk(Vec3 dir, float speed, float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / 0.02f));
        for (int i = 0; i < frames; ++i) {
            f.step(0.02);
            cc->move(dir.normalised() * (speed * 0.02f) + Vec3(0, -0.1f, 0));
        }
    }
    Vec3 feet() const { return player->transform().position(); }
    /// A 0.2 m wall whose near face is at z = kFace, the player a skin short of it, and another capsule (the
    /// killer's: radius 0.4, height 2, moved by its transform) out of the way; returns the other capsule.
    static constexpr float kFace = 0.9f;
    Object* againstAWall() {
        Object* other = nullptr;
        build([&](Context& ctx) {
            makeBox(ctx, "Wall", {0, 1.5f, kFace + 0.1f}, {20, 3, 0.2f});
            other = ctx.create("Other");
            other->transform().setPosition({0, 0, -5});
            other->add<CapsuleCollider>(Vec3{0, 1, 0}, 0.4f, 2.0f);
        });
        player->transform().setPosition({0, cc->skinWidth(), kFace - cc->radius() - cc->skinWidth()});
        return other;
    }
    Fixture f;
    Object* player = nullptr;
    CharacterController* cc = nullptr;
    HitCounter* hits = nullptr;
};

TEST_F(ControllerScene, RestsOnTheFloorOneSkinAboveAndIsGrounded) {
    build([](Context&) {});
    EXPECT_NEAR(feet().y, cc->skinWidth(), 0.01f);
    EXPECT_TRUE(cc->isGrounded());
    // Tests the one bit, as the flags may carry others; the airborne move below compares the whole
    // value instead, to rule out every contact.
    EXPECT_TRUE(cc->collisionFlags() & kCollidedBelow);
    // High in the air a sideways move touches nothing.
    player->transform().setPosition({0, 5, 0});
    EXPECT_EQ(cc->move({0.1f, 0, 0}), kCollidedNone);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(feet().x, 0.1f, 1e-4f);
}

TEST_F(ControllerScene, PullSmallerThanTheSkinKeepsItGroundedEveryFrame) {
    build([](Context&) {});
    // The last pull is 2 m/s at 60 frames per second, about 0.033 m. The player isn't put back
    // between pulls, so each one starts from the height the previous one left.
    for (float pull : {0.0f, 0.01f, 2.0f / 60.0f}) {
        for (int i = 0; i < 10; ++i) {
            f.step(1.0 / 60.0);
            cc->move({0, -pull, 0.05f});
            ASSERT_TRUE(cc->isGrounded()) << "pull " << pull << " frame " << i;
            // Together these two bounds catch both a slow sinking into the floor and a slow rise
            // away from it.
            EXPECT_GE(feet().y, -1e-4f);
            EXPECT_LE(feet().y, cc->skinWidth() + 1e-3f);
        }
    }
    // Falling freely still moves the whole pull, not a skin further.
    player->transform().setPosition({0, 5, 0});
    // Whatever keeps the controller grounded near a floor must not lengthen a fall: 5 - 0.05
    // leaves the feet at 4.95.
    cc->move({0, -0.05f, 0});
    EXPECT_NEAR(feet().y, 4.95f, 1e-4f);
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(ControllerScene, SlidesAlongAWallAndReportsItOncePerMove) {
    build([](Context& ctx) { makeBox(ctx, "Wall", {0, 1.5f, 3}, {20, 3, 0.4f}); });
    walk({1, 0, 1}, 4, 1.0f);
    // Stopped a skin short of the wall's face at z = 2.8, but kept going along x.
    EXPECT_LT(feet().z, 2.8f - 0.5f);
    EXPECT_GT(feet().z, 2.8f - 0.5f - 0.2f);
    // Unhindered, 50 frames of about 0.057 would reach x = 2.83, so 2.0 allows some loss along the
    // wall but not a stop.
    EXPECT_GT(feet().x, 2.0f);
    // The walk left notices from many frames; clearing them makes the list below the record of a
    // single move, with the wall first and the floor second.
    hits->names.clear();
    const uint32_t flags = cc->move({0.05f, -0.1f, 0.05f});
    EXPECT_TRUE(flags & kCollidedSides);
    EXPECT_TRUE(flags & kCollidedBelow);
    EXPECT_EQ(hits->names, (std::vector<std::string>{"Wall", "Floor"}));
}

TEST_F(ControllerScene, StopsOneSkinShortOfTheSurfaceItMeetsHeadOn) {
    // Each case walks the capsule (radius 0.5, feet 0.5 below its lower cap's centre) straight at a surface,
    // or drops it onto one, and knows where the feet stand at first touch along that line.
    enum class Along { Z, Y };
    // One approach to one surface. feetAtTouch is called after the moves and is given the object
    // that make returned, so it can read the surface's real pose.
    struct Case {
        const char* name;
        std::function<Object*(Context&)> make;
        Vec3 start;
        Vec3 step;  // per frame
        int frames;
        Along along;
        std::function<float(Object&)> feetAtTouch;
    };
    auto tiltedQuad = [](Context& ctx) {
        // Rises 1 m over 4 m toward +z, from y = 0.5 at z = 4; its front faces up.
        Object* o = ctx.create("Mesh ramp");
        o->add<MeshCollider>()->setMesh({{-2, 0.5f, 4}, {2, 0.5f, 4}, {2, 1.5f, 8}, {-2, 1.5f, 8}}, {0, 2, 1, 0, 3, 2});
        return o;
    };
    // Wound so that its front faces -z, toward the player; with the opposite winding the capsule
    // would walk through it.
    auto meshWall = [](Context& ctx) {
        Object* o = ctx.create("Mesh wall");
        o->transform().setPosition({0, 0, 2});
        o->add<MeshCollider>()->setMesh({{-5, 0, 0}, {-5, 3, 0}, {5, 3, 0}, {5, 0, 0}}, {0, 1, 2, 0, 2, 3});
        return o;
    };
    auto boxRamp = [](Context& ctx) {
        Object* ramp = makeBox(ctx, "Ramp", {0, 1, 6}, {6, 0.2f, 10});
        ramp->transform().setRotation(Quat::euler(-20, 0, 0));
        return ramp;
    };
    // The lower cap's centre c above (x, z) touches a plane (point p, unit normal n) when n . (c - p) = 0.5.
    auto feetOnPlane = [](Vec3 p, Vec3 n, float x, float z) {
        // The plane equation solved for c.y, less the 0.5 from the cap's centre down to the feet;
        // n.y must not be 0. For the mesh triangle at z = 6 the plane is at y = 1.0, but the round
        // cap touches uphill of its lowest point, so the feet stand at about 1.016.
        return p.y + (0.5f - n.x * (x - p.x) - n.z * (z - p.z)) / n.y - 0.5f;
    };
    // The local walk hides the fixture's walk(), and the loop below makes its own moves. Sixty
    // walking frames cover 3.6 m, enough to reach each obstacle and keep pressing on it. One drop
    // from y = 5 gets no lower than y = 1, just under the touch heights of about 1.14 on the box
    // ramp and 1.016 on the mesh, so a shorter drop or a higher start would miss them.
    const Vec3 walk{0, -0.1f, 0.06f}, drop{0, -4, 0};
    // The pillar is turned by 45 degrees, so its corner stands half a diagonal, sqrt(0.5) = 0.707,
    // in front of its centre and the touch is at z = 3 - 0.707 - 0.5 = 1.793. The floor case adds
    // an object with no collider, which leaves build()'s own floor to land on.
    const Case cases[] = {
        {"wall", [](Context& ctx) { return makeBox(ctx, "Wall", {0, 1.5f, 3}, {20, 3, 0.4f}); }, {0, 0.08f, 0}, walk, 60,
         Along::Z, [](Object&) { return 2.8f - 0.5f; }},
        {"box corner", [](Context& ctx) { return makeBox(ctx, "Pillar", {0, 1.5f, 3}, {1, 3, 1}, 45); }, {0, 0.08f, 0}, walk, 60,
         Along::Z, [](Object&) { return 3 - std::sqrt(0.5f) - 0.5f; }},
        {"ball", [](Context& ctx) { return testing_support::makeSphere(ctx, "Ball", {0, 1, 3}, 0.5f); }, {0, 0.08f, 0}, walk,
         60, Along::Z, [](Object&) { return 3 - 0.5f - 0.5f; }},
        {"mesh wall", meshWall, {0, 0.08f, 0}, walk, 60, Along::Z, [](Object&) { return 2 - 0.5f; }},
        {"floor", [](Context& ctx) { return ctx.create("Nothing"); }, {0, 1.5f, 0}, drop, 1, Along::Y,
         [](Object&) { return 0.0f; }},
        {"box ramp", boxRamp, {0, 5, 6}, drop, 1, Along::Y,
         [&](Object& ramp) {
             // The normal comes from the ramp's actual rotation, and half the 0.2 thickness along
             // it gives a point on the top face.
             const Vec3 n = ramp.transform().rotation() * Vec3::up();
             return feetOnPlane(ramp.transform().position() + n * 0.1f, n, 0, 6);
         }},
        {"mesh triangle", tiltedQuad, {0, 5, 6}, drop, 1, Along::Y,
         [&](Object&) { return feetOnPlane({0, 0.5f, 4}, Vec3(0, 4, -1).normalised(), 0, 6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* surface = nullptr;
        build([&](Context& ctx) { surface = c.make(ctx); });
        player->transform().setPosition(c.start);
        for (int i = 0; i < c.frames; ++i) {
            f.step(0.02);
            cc->move(c.step);
        }
        const float at = c.along == Along::Z ? feet().z : feet().y;
        // The skin is kept on the side the capsule came from: below the touch value when walking
        // toward +z, above it when dropping.
        const float expected = c.feetAtTouch(*surface) + (c.along == Along::Z ? -cc->skinWidth() : cc->skinWidth());
        EXPECT_NEAR(at, expected, 1e-3f);
        if (c.along == Along::Y) {
            EXPECT_TRUE(cc->isGrounded());
        }
    }
}

TEST_F(ControllerScene, WalksOnAlongAWallItGrazesOrMeetsAtAShallowAngle) {
    // A turned wall, so that its face is square to no axis; the player starts within a millimetre of it.
    struct Case {
        float degreesIntoWall;
        float startGap;
    };
    // At 2 degrees the player heads into the wall by about 0.0021 m per frame, 0.105 m over the 50
    // frames. That is more than either starting gap, so both of these cases press on the wall,
    // while the 0 degree case only runs beside it.
    for (Case c : {Case{0, 0.0005f}, Case{2, 0.0005f}, Case{2, 0.08f}}) {
        SCOPED_TRACE(::testing::Message() << c.degreesIntoWall << " degrees, from " << c.startGap);
        Object* wall = nullptr;
        build([&](Context& ctx) { wall = makeBox(ctx, "Wall", {0, 1.5f, 3}, {20, 3, 0.4f}, 5); });
        const Quat turn = wall->transform().rotation();
        const Vec3 out = turn * Vec3(0, 0, -1), along = turn * Vec3(1, 0, 0);
        // A point on the near face, half the 0.4 thickness out from the centre. The wall is turned
        // about y alone, so out has no y part and the differing heights of face and feet drop out
        // of the dot products below.
        const Vec3 face = wall->transform().position() + out * 0.2f;
        const Vec3 start = face + out * (0.5f + c.startGap);
        player->transform().setPosition({start.x, 0.08f, start.z});
        const float a = c.degreesIntoWall * kDeg2Rad;
        // A unit vector along the wall, tipped toward it by the angle, since out points away from
        // the wall.
        const Vec3 dir = along * std::cos(a) - out * std::sin(a);
        float closest = c.startGap;
        for (int i = 0; i < 50; ++i) {
            f.step(0.02);
            cc->move(dir * 0.06f + Vec3(0, -0.1f, 0));
            // Signed gap between the capsule's side and the face, below zero when inside. The
            // smallest value is kept so that a brief dip into the wall isn't lost by looking at
            // the end position alone.
            closest = std::min(closest, Vec3::dot(feet() - face, out) - 0.5f);
        }
        // The free distance is 50 x 0.06 = 3.0 m, so at most 0.1 m may be lost to the wall.
        EXPECT_GT(Vec3::dot(feet() - start, along), 2.9f) << "slowed or stopped by the wall";
        EXPECT_GE(closest, -1e-4f) << "into the wall";
    }
}

TEST_F(ControllerScene, ClimbsStepsUpToTheOffsetOnly) {
    struct Case {
        float height;
        bool climbs;
    };
    // The step offset stays at the controller's default, which these heights bracket between 0.29
    // and 0.32; changing that default means changing this table.
    for (Case c : {Case{0.2f, true}, Case{0.28f, true}, Case{0.29f, true}, Case{0.32f, false}, Case{0.45f, false}}) {
        SCOPED_TRACE(c.height);
        // Centred at half its height, the box stands on the floor with its front face at z = 2. A
        // free walk of 4.5 m would end well beyond that.
        build([&](Context& ctx) { makeBox(ctx, "Step", {0, c.height * 0.5f, 6}, {6, c.height, 8}); });
        walk({0, 0, 1}, 3, 1.5f);
        if (c.climbs) {
            EXPECT_GT(feet().z, 2.5f);
            EXPECT_NEAR(feet().y, c.height + cc->skinWidth(), 0.02f);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            // Short of the face; near the offset the rounded bottom may rest on the edge.
            EXPECT_LT(feet().z, 2.0f - 0.4f);
            EXPECT_LT(feet().y, 0.2f);
        }
    }
}

TEST_F(ControllerScene, WalksDownDropsWithinTheStepOffsetGroundedOnEveryFrame) {
    struct Case {
        float drop;
        Vec3 dir;
        bool crouched;
        bool staysGrounded;
    };
    const Vec3 straight{0, 0, 1}, diagonal{1, 0, 1};
    for (Case c : {Case{0.1f, straight, false, true}, Case{0.2f, straight, false, true}, Case{0.29f, straight, false, true},
                   Case{0.2f, diagonal, false, true}, Case{0.29f, diagonal, false, true}, Case{0.2f, straight, true, true},
                   Case{0.5f, straight, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "drop " << c.drop << (c.dir == diagonal ? " diagonal" : "")
                                          << (c.crouched ? " crouched" : ""));
        // The landing's top is at the drop height and its edge at z = 0, with the floor at y = 0
        // beyond it.
        build([&](Context& ctx) { makeBox(ctx, "Landing", {0, c.drop * 0.5f, -5}, {20, c.drop, 10}); });
        // Height and centre change together: a centre at half of 1.2 keeps the transform at the
        // feet.
        if (c.crouched) {
            cc->setHeight(1.2f);
            cc->setCenter({0, 0.6f, 0});
        }
        player->transform().setPosition({0, c.drop + 0.2f, -1.5f});
        // The player's own gravity: a steady 2 m/s pull while grounded, free fall otherwise.
        float fall = -2;
        int airborne = 0;
        // Ninety frames of 0.05 m go from z = -1.5 to 3.0 straight ahead, and to about 1.68 on the
        // diagonal, so both cross the edge.
        for (int i = 0; i < 90; ++i) {
            f.step(1.0 / 60);
            // Puts the feet on the landing before the first count, otherwise the 0.2 m start
            // height would show up as airborne frames.
            if (i == 0) cc->move({0, -0.5f, 0});
            // A grounded pull of 2 m/s is only 0.033 m per frame, far less than a 0.2 m drop.
            // Staying grounded over the edge therefore needs the controller itself to follow the
            // ground down.
            fall = cc->isGrounded() && fall < 0 ? -2.0f : fall - 9.81f / 60;
            cc->move(c.dir.normalised() * (3.0f / 60) + Vec3{0, fall / 60, 0});
            if (!cc->isGrounded()) ++airborne;
        }
        EXPECT_GT(feet().z, 1.0f) << "walked off the landing";  // its edge is at z = 0
        EXPECT_NEAR(feet().y, cc->skinWidth(), 0.02f) << "on the floor below";
        if (c.staysGrounded)
            EXPECT_EQ(airborne, 0);
        else
            EXPECT_GT(airborne, 2) << "a ledge above the step offset is a fall";
    }
}

TEST_F(ControllerScene, StopsAtASlopeSteeperThanTheLimit) {
    struct Case {
        float degrees;
        bool climbs;
    };
    // The slope limit is the controller's default too, somewhere between 42 and 48 degrees.
    for (Case c : {Case{30, true}, Case{42, true}, Case{48, false}, Case{60, false}}) {
        SCOPED_TRACE(c.degrees);
        build([&](Context& ctx) {
            // A long slab tilted up toward +z, its foot near z = 2.
            const float a = c.degrees * kDeg2Rad;
            // Places the slab so that the lower edge of its top face lies exactly at floor height
            // and leaves no lip to step over. At 30 degrees the centre is at y = 2.413, z = 6.330,
            // and that edge at y = 0, z = 1.95.
            Object* ramp = makeBox(ctx, "Ramp", {0, 5 * std::sin(a) - 0.1f * std::cos(a), 2 + 5 * std::cos(a)}, {6, 0.2f, 10});
            ramp->transform().setRotation(Quat::euler(-c.degrees, 0, 0));
        });
        walk({0, 0, 1}, 3, 2.0f);
        if (c.climbs)
            EXPECT_GT(feet().y, 1.0f);
        else
            EXPECT_LT(feet().y, 0.5f);
    }
}

TEST_F(ControllerScene, PairIgnoreAndLayerMatrixLetItPassACrate) {
    enum class Filter { None, PairIgnore, LayerMatrix };
    for (Filter filter : {Filter::None, Filter::PairIgnore, Filter::LayerMatrix}) {
        SCOPED_TRACE(static_cast<int>(filter));
        Object* crate = nullptr;
        build([&](Context& ctx) {
            crate = testing_support::makeDynamicBox(ctx, "Crate", {0, 0.75f, 2}, {1.5f, 1.5f, 1.5f}, 20);
        });
        Physics& p = f.ctx().system<Physics>();
        // The layer matrix belongs to the context and outlives a rebuilt scene, so it is reset
        // here to keep one pass from affecting another.
        p.setLayerCollision(8, 9, true);
        if (filter == Filter::PairIgnore) p.ignoreCollision(cc, crate->get<Collider>(), true);
        if (filter == Filter::LayerMatrix) {
            player->setLayer(8);
            crate->setLayer(9);
            p.setLayerCollision(8, 9, false);
        }
        // Lets the crate settle before its position is recorded for the check that it was not
        // pushed.
        f.steps(5, 0.02);
        const Vec3 crateStart = crate->transform().position();
        walk({0, 0, 1}, 3, 1.5f);
        if (filter == Filter::None) {
            EXPECT_LT(feet().z, 2 - 0.75f - 0.5f + 0.01f);
            // The notice names the crate's body and the move, and comes after the pose is applied.
            hits->names.clear();
            hits->all.clear();
            hits->feetAtNotice.clear();
            // No downward part, yet the floor is still expected in the list after the crate.
            cc->move({0, 0, 0.1f});
            EXPECT_EQ(hits->names, (std::vector<std::string>{"Crate", "Floor"}));
            const ControllerHit& h = hits->all.front();
            EXPECT_EQ(h.body.get(), crate->get<RigidBody>());
            EXPECT_EQ(h.collider.get(), crate->get<Collider>());
            EXPECT_EQ(h.controller.get(), cc);
            // The crate already blocks the way, so 0.1 is the length asked for and not the
            // distance covered.
            EXPECT_NEAR(h.moveLength, 0.1f, 1e-6f);
            EXPECT_NEAR(h.moveDirection.z, 1.0f, 1e-6f);
            EXPECT_LT(h.normal.z, -0.9f);
            // The contact point lies on the crate's face at z = 1.25, not on the capsule a skin
            // away from it.
            EXPECT_NEAR(h.point.z, 2 - 0.75f, 0.02f);
            EXPECT_EQ(hits->feetAtNotice.front(), feet());
            // It blocks the controller but is never pushed by it.
            EXPECT_NEAR(crate->transform().position().z, crateStart.z, 0.02f);
        } else {
            // The free walk is 4.5 m, and 3.5 is already past the crate's far face at z = 2.75.
            EXPECT_GT(feet().z, 3.5f);
        }
    }
}

TEST_F(ControllerScene, PushesOutOfAnOverlapFirst) {
    build([](Context& ctx) { makeBox(ctx, "Wall", {0, 1.5f, 1}, {20, 3, 0.4f}); });
    // The wall's face is at z = 0.8; put the capsule 0.2 m into it.
    player->transform().setPosition({0, 0.08f, 0.5f});
    hits->names.clear();
    // The move has no z part, so any change in z comes from the push out of the wall, and the wall
    // is reported although the move does not head for it.
    cc->move({0.01f, -0.1f, 0});
    EXPECT_LE(feet().z, 0.8f - 0.5f - cc->skinWidth() + 1e-3f);
    EXPECT_EQ(hits->names, (std::vector<std::string>{"Wall", "Floor"}));
}

TEST_F(ControllerScene, AnotherCapsuleDeepInsideNeverPushesItThroughTheWallBehind) {
    // The capsule (radius 0.5) stands a skin short of the wall; a second capsule comes in from the other side,
    // this far from its axis: as the killer's would in one long frame.
    for (float axisGap : {0.07f, 0.1f, 0.15f, 0.2f, 0.4f}) {
        SCOPED_TRACE(::testing::Message() << "the other capsule " << axisGap << " m from its axis");
        Object* other = againstAWall();
        const float z = kFace - cc->radius() - cc->skinWidth();
        other->transform().setPosition({0, 0, z - axisGap});
        cc->move({0, -0.05f, 0});
        EXPECT_LE(feet().z + cc->radius(), kFace + 1e-3f) << "at z " << feet().z << ": pushed into or through the wall";
    }
}

TEST_F(ControllerScene, AKillersCapsuleClosingInOverOneLongFrameNeverCarriesItThroughTheWall) {
    // The other capsule runs at the player standing against the wall from 2.05 m off, for one frame of this
    // length (the window's cap is 1/3 s); then the player's move of that frame.
    struct Case {
        float speed;
        float frame;
    };
    for (const Case c : {Case{3.0f, 0.2f}, Case{3.0f, 0.33f}, Case{6.5f, 0.2f}, Case{6.5f, 0.25f}, Case{6.5f, 0.3f},
                         Case{6.5f, 0.33f}}) {
        SCOPED_TRACE(::testing::Message() << c.speed << " m/s over a frame of " << c.frame << " s");
        Object* other = againstAWall();
        const float z = kFace - cc->radius() - cc->skinWidth();
        other->transform().setPosition({0, 0, z - 2.05f + c.speed * c.frame});
        f.step(c.frame);
        cc->move({0, -2.0f * c.frame, 0});
        EXPECT_LE(feet().z + cc->radius(), kFace + 1e-3f) << "at z " << feet().z;
    }
}

TEST_F(ControllerScene, MeshWallsBlockFromTheirFrontOnly) {
    // A vertical quad across the path at z = 2 whose front faces -z, and one at z = 5 whose front faces +z.
    auto quad = [](Context& ctx, const char* name, float z, bool frontTowardMinusZ) {
        Object* o = ctx.create(name);
        o->transform().setPosition({0, 0, z});
        // The vertices are the same for both quads; the index order alone decides which way the
        // front faces.
        std::vector<int> idx = frontTowardMinusZ ? std::vector<int>{0, 1, 2, 0, 2, 3} : std::vector<int>{0, 2, 1, 0, 3, 2};
        o->add<MeshCollider>()->setMesh({{-5, 0, 0}, {-5, 3, 0}, {5, 3, 0}, {5, 0, 0}}, idx);
    };
    build([&](Context& ctx) {
        quad(ctx, "Back", 2, false);
        quad(ctx, "Front", 5, true);
    });
    // Six metres of free travel would pass both quads, so ending between them shows that the first
    // let the player through and the second stopped it.
    walk({0, 0, 1}, 3, 2.0f);
    EXPECT_GT(feet().z, 2.5f);
    EXPECT_LT(feet().z, 5 - 0.5f);
}

TEST_F(ControllerScene, TinyMovesAndASwitchedOffControllerDoNothing) {
    build([](Context&) {});
    const Vec3 before = feet();
    // Such a short move is dropped whole: the result has no ground flag even though the player
    // stands on the floor, and the position stays exactly equal.
    EXPECT_EQ(cc->move({0.0005f, 0, 0}), kCollidedNone);
    EXPECT_EQ(feet(), before);
    cc->setEnabled(false);
    EXPECT_EQ(cc->move({1, 0, 0}), kCollidedNone);
    EXPECT_EQ(feet(), before);
    // Switched on again first, so that the refusal below is due to the NaN and not to the disabled
    // state.
    cc->setEnabled(true);
    f.log().clear();
    EXPECT_EQ(cc->move({std::nanf(""), 0, 0}), kCollidedNone);
    EXPECT_EQ(f.log().count(LogLevel::Warning), 1);
    EXPECT_EQ(feet(), before);
    // Writing the transform teleports it.
    player->transform().setPosition({3, 0.08f, 3});
    cc->move({0, -0.1f, 0});
    EXPECT_NEAR(feet().x, 3.0f, 1e-5f);
    EXPECT_TRUE(cc->isGrounded());
}

}  // namespace
