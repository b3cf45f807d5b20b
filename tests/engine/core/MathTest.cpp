/*
 * Checks the engine's vector, quaternion, matrix and scalar maths against hand-worked results. The
 * three helpers compare positions, rotations and angle triples within a tolerance and return a
 * GoogleTest result that carries the mismatch. Many tests walk a table of cases, and the EXPECT
 * macros let the walk go on after a failure. The tests share no state, so they can run in any
 * order. Together they pin down the conventions callers rely on: degrees, left-handed turns,
 * clamped interpolation and fixed results for degenerate input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Math.h"

using engine::Mat4;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

namespace {

::testing::AssertionResult near(Vec3 a, Vec3 b, float tol = 1e-5f) {
    // A NaN in either vector makes this comparison false, so a broken result is reported as a
    // failure instead of slipping through.
    if ((a - b).length() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// Two quaternions are the same rotation when they move every basis vector alike.
::testing::AssertionResult sameRotation(Quat a, Quat b, float tol = 1e-5f) {
    // Comparing effects rather than components matters because q and -q differ in all four numbers
    // yet turn vectors identically. Returning at the first axis that disagrees keeps its two
    // vectors in the message.
    for (Vec3 axis : {Vec3::right(), Vec3::up(), Vec3::forward()}) {
        auto r = near(a * axis, b * axis, tol);
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

// Angles compared round the circle, so 359.99997 matches 0.
::testing::AssertionResult sameAngles(Vec3 a, Vec3 b, float tol = 1e-3f) {
    const float dx = math::deltaAngle(a.x, b.x), dy = math::deltaAngle(a.y, b.y), dz = math::deltaAngle(a.z, b.z);
    if (std::fabs(dx) <= tol && std::fabs(dy) <= tol && std::fabs(dz) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

}  // namespace

TEST(MathAxes, PositiveTurnsFollowTheLeftHandedRules) {
    struct Case {
        Vec3 euler;
        Vec3 from;
        Vec3 to;
    };
    // Each row turns a basis vector by 90 degrees about one axis, so a flipped sign lands on the
    // opposite axis, far outside the tolerance.
    const Case cases[] = {
        {{0, 90, 0}, Vec3::forward(), Vec3::right()},  // yaw turns +z toward +x
        {{90, 0, 0}, Vec3::forward(), Vec3::down()},   // pitch looks down
        {{0, 0, 90}, Vec3::right(), Vec3::up()},       // roll turns +x toward +y
        {{0, -90, 0}, Vec3::forward(), Vec3::left()},
        {{-90, 0, 0}, Vec3::forward(), Vec3::up()},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(near(Quat::euler(c.euler) * c.from, c.to)) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        // The matrix route is held to the same table, so quaternion and matrix cannot drift into
        // different handedness.
        EXPECT_TRUE(near(Mat4::rotation(Quat::euler(c.euler)).transformDirection(c.from), c.to));
    }
}

TEST(MathEuler, ReadBackIsInRangeAndMatchesTheTriple) {
    struct Case {
        Vec3 in;
        Vec3 expected;
    };
    // At gimbal lock yaw and roll share one axis, so the readback reports roll as 0 and puts the
    // whole turn in yaw. Looking down, yaw 30 with roll 20 becomes 30 - 20 = 10; looking up, it
    // becomes 30 + 20 = 50.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{-30, 45, 200}, {330, 45, 200}},
        {{45, 180, 0}, {45, 180, 0}},
        {{360, 720, -360}, {0, 0, 0}},
        {{89, 10, 10}, {89, 10, 10}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
        // Gimbal lock: looking straight down or up folds roll into yaw.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{-90, 0, 0}, {270, 0, 0}},
        // A pitch beyond 90 reads back as the equivalent triple with the pitch in [-90, 90].
        {{120, 0, 0}, {60, 180, 180}},
    };
    for (const auto& c : cases) {
        const Quat q = Quat::euler(c.in);
        const Vec3 back = q.eulerAngles();
        // The range needs its own check because sameAngles works modulo 360 and would accept -10
        // or 360 as readily as 350 or 0.
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        EXPECT_TRUE(sameAngles(back, c.expected)) << "in " << c.in.x << " " << c.in.y << " " << c.in.z;
        // The triple may differ from the input, as 120, 0, 0 does from 60, 180, 180, but
        // rebuilding from it has to give the same rotation. The wider tolerance leaves room for
        // error from two conversions.
        EXPECT_TRUE(sameRotation(Quat::euler(back), q, 2e-5f));
    }
}

TEST(MathEuler, ComposesYawPitchRollAboutFixedAxes) {
    const float triples[][3] = {{10, 20, 30}, {-60, 135, 5}, {80, -170, -45}, {0, 0, 90}};
    for (const auto& t : triples) {
        // The rightmost factor acts on a vector first, so this rolls about z, then pitches about
        // x, then yaws about y. Swapping factors gives a different rotation for triples with more
        // than one nonzero angle.
        const Quat composed = Quat::euler(0, t[1], 0) * Quat::euler(t[0], 0, 0) * Quat::euler(0, 0, t[2]);
        EXPECT_TRUE(sameRotation(Quat::euler(t[0], t[1], t[2]), composed));
        EXPECT_TRUE(sameRotation(Quat::euler(t[0], t[1], t[2]),
                                 Quat::angleAxis(t[1], Vec3::up()) * Quat::angleAxis(t[0], Vec3::right()) *
                                     Quat::angleAxis(t[2], Vec3::forward())));
    }
}

TEST(MathQuat, RightFactorTurnsAboutOwnAxesLeftAboutWorld) {
    const Quat yaw = Quat::euler(0, 90, 0);
    const Quat pitch = Quat::euler(90, 0, 0);
    // Yawed to face +x, then pitched about its own right axis: looks down.
    EXPECT_TRUE(near((yaw * pitch) * Vec3::forward(), Vec3::down()));
    // Pitched about the world x axis after the yaw: still faces +x.
    EXPECT_TRUE(near((pitch * yaw) * Vec3::forward(), Vec3::right()));
    EXPECT_TRUE(sameRotation(yaw * yaw.inverse(), Quat::identity()));
    EXPECT_TRUE(near(yaw.inverse() * (yaw * Vec3(1, 2, 3)), Vec3(1, 2, 3)));
}

TEST(MathQuat, LookRotationEdgeCases) {
    struct Case {
        Vec3 forward;
        Vec3 up;
        Quat expected;
    };
    // The expected values fix the fallbacks: a zero forward gives identity, and a zero up still
    // gives a usable view. Forward vectors need not be unit length, as the row with length 5
    // shows.
    const Case cases[] = {
        {Vec3::zero(), Vec3::up(), Quat::identity()},
        {{0, 0, 1e-6f}, Vec3::up(), Quat::identity()},
        {{0, 0, 5}, Vec3::up(), Quat::identity()},
        {Vec3::right(), Vec3::up(), Quat::euler(0, 90, 0)},
        {Vec3::back(), Vec3::up(), Quat::euler(0, 180, 0)},
        // Parallel to up: the shortest arc from +z.
        {Vec3::up(), Vec3::up(), Quat::euler(-90, 0, 0)},
        {Vec3::down(), Vec3::up(), Quat::euler(90, 0, 0)},
        {Vec3::forward(), Vec3::forward(), Quat::identity()},
        {Vec3::back(), Vec3::back(), Quat::euler(0, 180, 0)},
        // A custom up rolls the view: up lands on +x.
        {Vec3::forward(), Vec3::right(), Quat::euler(0, 0, -90)},
        {Vec3::forward(), Vec3::zero(), Quat::identity()},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(sameRotation(Quat::lookRotation(c.forward, c.up), c.expected))
            << c.forward.x << " " << c.forward.y << " " << c.forward.z;

    // These directions are neither unit length nor parallel to up. The last is almost straight
    // down: its horizontal part is about 0.022 long, so the view's up keeps a height of only about
    // 0.022, which must still be positive.
    const Vec3 dirs[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0.01f, -1, 0.02f}};
    for (Vec3 d : dirs) {
        const Quat q = Quat::lookRotation(d);
        EXPECT_TRUE(near(q * Vec3::forward(), d.normalised()));
        // The view's right stays horizontal and its up keeps positive height.
        EXPECT_NEAR((q * Vec3::right()).y, 0.0f, 1e-6f);
        EXPECT_GT((q * Vec3::up()).y, 0.0f);
    }
}

// Opposite vectors have a zero cross product, which gives no turning axis, and any perpendicular
// axis would serve. The test therefore checks where the vector lands and not which quaternion was
// chosen. The last pair is an ordinary one with unequal lengths.
TEST(MathQuat, FromToRotationCoversOppositeDirections) {
    const Vec3 pairs[][2] = {{Vec3::forward(), Vec3::back()},
                             {Vec3::right(), Vec3::left()},
                             {Vec3::up(), Vec3::down()},
                             {{1, 2, 3}, {-2, 1, 0.5f}}};
    // A rotation keeps length, so both sides are normalised before they are compared.
    for (const auto& p : pairs) EXPECT_TRUE(near(Quat::fromToRotation(p[0], p[1]) * p[0].normalised(), p[1].normalised()));
}

TEST(MathQuat, SlerpClampsAndTakesTheShortWay) {
    const Quat a = Quat::identity();
    const Quat b = Quat::euler(0, 90, 0);
    EXPECT_TRUE(sameRotation(Quat::slerp(a, b, 0.5f), Quat::euler(0, 45, 0)));
    EXPECT_TRUE(sameRotation(Quat::slerp(a, b, 2.0f), b));
    EXPECT_TRUE(sameRotation(Quat::slerp(a, b, -1.0f), a));
    // Without the clamp, t = 2 carries on past b to twice the 90 degree turn.
    EXPECT_TRUE(sameRotation(Quat::slerpUnclamped(a, b, 2.0f), Quat::euler(0, 180, 0)));
    // negB is the same rotation as b but lies on the far side of the quaternion sphere. Blending
    // towards it without flipping the sign would go the long way round and give a yaw of -135 at
    // the halfway point instead of 45.
    const Quat negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(sameRotation(Quat::slerp(a, negB, 0.5f), Quat::euler(0, 45, 0)));
    // Equal ends have no angle between them, and the plain slerp formula divides by the sine of
    // that angle.
    EXPECT_TRUE(sameRotation(Quat::slerp(b, b, 0.3f), b));
}

TEST(MathQuat, RotateTowardsStepsAndLandsExactly) {
    const Quat from = Quat::euler(0, 0, 0);
    const Quat to = Quat::euler(20, 90, 0);
    const float total = Quat::angle(from, to);
    const Quat step = Quat::rotateTowards(from, to, 30);
    EXPECT_NEAR(Quat::angle(from, step), 30.0f, 1e-3f);
    EXPECT_NEAR(Quat::angle(step, to), total - 30.0f, 1e-3f);
    // A step larger than the remaining angle must yield the target itself, which is what lets the
    // loop below end on an equality test.
    EXPECT_EQ(Quat::rotateTowards(from, to, 1000), to);
    EXPECT_EQ(Quat::rotateTowards(from, to, 0), from);

    Quat q = from;
    int steps = 0;
    // The cap on steps stops the test from hanging if the target is never reached.
    while (!(q == to) && steps < 100) {
        q = Quat::rotateTowards(q, to, 7);
        ++steps;
    }
    EXPECT_EQ(q, to);
    // The total is about 91.7 degrees, so 13 steps of 7 cover 91 and a 14th, shortened step covers
    // the rest.
    EXPECT_EQ(steps, static_cast<int>(std::ceil(total / 7.0f)));
}

TEST(MathQuat, AngleBetweenRotations) {
    const Quat q = Quat::euler(10, 20, 30);
    EXPECT_NEAR(Quat::angle(Quat::identity(), Quat::euler(0, 90, 0)), 90.0f, 1e-3f);
    // A yaw of 270 is the same as -90, and the angle reported is the shorter way round.
    EXPECT_NEAR(Quat::angle(Quat::identity(), Quat::euler(0, 270, 0)), 90.0f, 1e-3f);
    EXPECT_EQ(Quat::angle(q, Quat{-q.x, -q.y, -q.z, -q.w}), 0.0f);
    // The cosine of half of 0.01 degrees is about 1 - 4e-9, which a float cannot tell from 1, so
    // so small a turn is expected to read as exactly zero.
    EXPECT_EQ(Quat::angle(q, q * Quat::euler(0, 0.01f, 0)), 0.0f);
    EXPECT_NEAR(Quat::angle(q, q * Quat::euler(0, 1, 0)), 1.0f, 1e-2f);
}

TEST(MathVec, NormaliseAndAngleTreatTinyVectorsAsZero) {
    EXPECT_EQ(Vec3(1e-5f, 0, 0).normalised(), Vec3::zero());
    // The cutoff applies to the length and not to single components: this vector is about 8.5e-6
    // long. The neighbouring cases place the cutoff at 1e-5 or above, but below 2e-5.
    EXPECT_EQ(Vec3(6e-6f, 6e-6f, 0).normalised(), Vec3::zero());
    EXPECT_TRUE(near(Vec3(2e-5f, 0, 0).normalised(), Vec3::right()));
    EXPECT_EQ(Vec2(0, 1e-5f).normalised(), Vec2::zero());
    EXPECT_NEAR(Vec2(0, 3).normalised().y, 1.0f, 1e-7f);

    // An angle to a vector with no usable direction is defined as 0, where dividing by the lengths
    // would give NaN.
    EXPECT_EQ(Vec3::angle(Vec3::zero(), Vec3::up()), 0.0f);
    EXPECT_EQ(Vec3::angle(Vec3::up(), Vec3(0, 1e-6f, 0)), 0.0f);
    EXPECT_NEAR(Vec3::angle(Vec3::right(), Vec3(0, 3, 0)), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec3::angle(Vec3(1, 1, 0), Vec3(-2, -2, 0)), 180.0f, 1e-4f);
    // Rounding can push the cosine of a vector with itself just past 1, where acos returns NaN, so
    // an exact 0 is demanded.
    EXPECT_EQ(Vec3::angle(Vec3(0.3f, 0.7f, 0.1f), Vec3(0.3f, 0.7f, 0.1f)), 0.0f);
}

TEST(MathVec, MoveTowardsAndClampLengthNeverOvershoot) {
    // The distance is 5, so a step of 10 lands on the target, while the step of 1 below covers a
    // fifth of the way.
    EXPECT_EQ(Vec3::moveTowards({0, 0, 0}, {3, 4, 0}, 10), Vec3(3, 4, 0));
    EXPECT_TRUE(near(Vec3::moveTowards({0, 0, 0}, {3, 4, 0}, 1), {0.6f, 0.8f, 0}));
    EXPECT_EQ(math::moveTowards(1, 2, 5), 2.0f);
    EXPECT_EQ(math::moveTowards(1, -2, 0.5f), 0.5f);
    EXPECT_TRUE(near(Vec3::clampLength({3, 4, 0}, 1), {0.6f, 0.8f, 0}));
    // A vector of length 0.5 is already under the limit and must come back unscaled.
    EXPECT_EQ(Vec3::clampLength({0.3f, 0.4f, 0}, 1), Vec3(0.3f, 0.4f, 0));
    EXPECT_EQ(Vec3::lerp({0, 0, 0}, {1, 2, 3}, 5), Vec3(1, 2, 3));
    EXPECT_EQ(Vec3::lerp({0, 0, 0}, {1, 2, 3}, -5), Vec3::zero());
}

TEST(MathScalar, DeltaAngleLiesInHalfOpenRange) {
    struct Case {
        float a, b, expected;
    };
    // The range is above -180 up to and including 180, so a half turn reads as +180 whichever way
    // it is given. From -1000 to 1000 the difference is 2000, and taking off six full turns (2160)
    // leaves -160.
    const Case cases[] = {{0, 180, 180},  {0, -180, 180}, {180, 0, 180},  {10, 350, -20},   {350, 10, 20},
                          {0, 540, 180},  {0, 181, -179}, {720, 0, 0},    {-1000, 1000, -160}, {90, 90, 0},
                          {0, 179.9f, 179.9f}, {0, -179.9f, -179.9f}};
    for (const auto& c : cases) EXPECT_NEAR(math::deltaAngle(c.a, c.b), c.expected, 1e-3f) << c.a << " -> " << c.b;
    EXPECT_EQ(math::deltaAngle(0, -180), 180.0f);
    // The path crosses 0 by the short way, and the result is not wrapped while moving: 350 + 5 =
    // 355. On arrival it is the target as given, 10 and not 370. lerpAngle likewise returns 360,
    // not 0.
    EXPECT_EQ(math::moveTowardsAngle(350, 10, 5), 355.0f);
    EXPECT_EQ(math::moveTowardsAngle(350, 10, 50), 10.0f);
    EXPECT_NEAR(math::lerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
}

TEST(MathScalar, RoundsHalfToEven) {
    struct Case {
        float v, expected;
    };
    // The last value is the largest float below 0.5. Adding 0.5 to it rounds to 1.0 in float, so
    // rounding by add-and-floor would wrongly give 1.
    const Case cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, -0.0f}, {-1.5f, -2},
                          {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {0.49999997f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(math::roundHalfEven(c.v), c.expected) << c.v;
        EXPECT_EQ(math::roundToInt(c.v), static_cast<int>(c.expected)) << c.v;
    }
    EXPECT_EQ(math::ceilToInt(2.01f), 3);
    EXPECT_EQ(math::ceilToInt(-2.5f), -2);
    EXPECT_EQ(math::floorToInt(-2.5f), -3);
    // Casting NaN or an out-of-range float to int is undefined in C++, so the conversions must
    // settle on set values: 0 for NaN and the largest int for a huge input.
    EXPECT_EQ(math::roundToInt(NAN), 0);
    EXPECT_EQ(math::ceilToInt(1e20f), 2147483647);
}

TEST(MathScalar, CurvesAndWrapping) {
    EXPECT_EQ(math::easeInOut(0), 0.0f);
    EXPECT_EQ(math::easeInOut(1), 1.0f);
    EXPECT_EQ(math::easeInOut(0.5f), 0.5f);
    // The curve is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625, which a float holds
    // exactly. Inputs outside 0 to 1 are clamped first.
    EXPECT_EQ(math::easeInOut(0.25f), 0.15625f);
    EXPECT_EQ(math::easeInOut(-3), 0.0f);
    EXPECT_EQ(math::easeInOut(7), 1.0f);
    EXPECT_EQ(math::smoothStep(10, 20, 0.5f), 15.0f);
    // With length 2 the value climbs to 2 and then falls, so 3.5 gives 4 - 3.5 = 0.5.
    EXPECT_NEAR(math::pingPong(3.5f, 2), 0.5f, 1e-6f);
    EXPECT_NEAR(math::pingPong(1.25f, 2), 1.25f, 1e-6f);
    EXPECT_NEAR(math::repeat(-0.5f, 2), 1.5f, 1e-6f);
    // Equal ends would divide by zero, so the result is fixed at 0.
    EXPECT_EQ(math::inverseLerp(2, 2, 5), 0.0f);
    EXPECT_EQ(math::inverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(math::inverseLerp(2, 4, 9), 1.0f);
}

TEST(MathScalar, SmoothDampSettlesWithoutPassingTheTargetAndHonoursMaxSpeed) {
    float x = 0, v = 0;
    float peak = 0;
    for (int i = 0; i < 300; ++i) {
        // The velocity v is updated by each call and must be handed back to the next one. The 300
        // steps of 0.05 cover 15 seconds, or 50 smoothing times, ample for settling.
        x = math::smoothDamp(x, 1, v, 0.3f, 1e9f, 0.05f);
        peak = std::max(peak, x);
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_NEAR(x, 1.0f, 1e-4f);

    x = 0;
    // Position and velocity are reset together, since leftover speed from the first run would
    // carry into this one.
    v = 0;
    for (int i = 0; i < 50; ++i) x = math::smoothDamp(x, 100, v, 0.5f, 2.0f, 0.02f);
    EXPECT_LE(x, 2.0f * 1.0f + 1e-3f);  // one second at most 2 m/s
    EXPECT_GT(x, 1.0f);

    Vec3 p = Vec3::zero(), pv = Vec3::zero();
    for (int i = 0; i < 300; ++i) p = Vec3::smoothDamp(p, {1, 2, 0}, pv, 0.2f, 1e9f, 1.0f / 60);
    EXPECT_TRUE(near(p, {1, 2, 0}, 1e-4f));
    // A zero time step must leave both position and velocity as they were, so a paused frame does
    // not lose the motion.
    v = 3;
    EXPECT_EQ(math::smoothDamp(5, 10, v, 0.2f, 1e9f, 0), 5.0f);
    EXPECT_EQ(v, 3.0f);
}

TEST(MathMat4, TrsInverseAndPointTransform) {
    const Vec3 t{1, -2, 3};
    const Quat r = Quat::euler(30, 60, 10);
    const Vec3 s{2, 0.5f, 3};
    const Mat4 m = Mat4::trs(t, r, s);
    const Vec3 p{0.3f, -1.2f, 4};
    // A point is scaled, then rotated, then translated. A direction skips only the translation, so
    // the scale still changes its length.
    EXPECT_TRUE(near(m.transformPoint(p), r * Vec3::scale(s, p) + t, 1e-5f));
    EXPECT_TRUE(near(m.transformDirection(p), r * Vec3::scale(s, p), 1e-5f));
    const Mat4 id = m * m.inverse();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(id.at(row, col), row == col ? 1.0f : 0.0f, 1e-5f);
    EXPECT_TRUE(near(m.inverse().transformPoint(m.transformPoint(p)), p, 1e-5f));

    // A zero scale on y flattens space and has no inverse. The expected fallback is the identity
    // matrix, so callers get finite numbers but cannot tell from them that inversion failed.
    const Mat4 singular = Mat4::trs(t, r, {1, 0, 1});
    const Mat4 inv = singular.inverse();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(inv.m[i], Mat4::identity().m[i]);
}
