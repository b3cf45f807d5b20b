/*
 * Implements arithmetic for vectors, quaternions, matrices, colours and scalars. Conversions
 * between quaternions and matrices or Euler angles pass through a double-precision 3x3 matrix:
 * rotationOf feeds eulerAngles and Mat4::rotation, and quatOf finishes lookRotation. Normalising a
 * near-zero vector gives exactly zero, and the functions that build a rotation from vectors test
 * for that and return identity. Nothing is stored between calls; the smoothDamp functions keep
 * their state in the caller's velocity, which has to be passed back on the next step.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace engine {

namespace {

// Intermediate rotation arithmetic runs in double so that Euler read-back, look rotations and matrix
// conversions lose no more than the final rounding to float; the results stay deterministic.
struct Rot3 {
    double m[3][3];
};

// The factor 2 / n divides the squared length out: (0, 0, 0, 2) gives n = 4, s = 0.5 and the
// identity matrix. A zero quaternion gives s = 0, which also leaves identity.
Rot3 rotationOf(const Quat& q) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double n = x * x + y * y + z * z + w * w;
    // A non-unit quaternion still maps to the rotation it stands for.
    const double s = n > 0 ? 2.0 / n : 0.0;
    Rot3 r;
    r.m[0][0] = 1 - s * (y * y + z * z);
    r.m[0][1] = s * (x * y - w * z);
    r.m[0][2] = s * (x * z + w * y);
    r.m[1][0] = s * (x * y + w * z);
    r.m[1][1] = 1 - s * (x * x + z * z);
    r.m[1][2] = s * (y * z - w * x);
    r.m[2][0] = s * (x * z - w * y);
    r.m[2][1] = s * (y * z + w * x);
    r.m[2][2] = 1 - s * (x * x + y * y);
    return r;
}

// Expects a pure rotation, without scale or reflection. In each branch s is four times the
// component it solves first. A half turn about y has diagonal (-1, 1, -1) and trace -1, so the
// third branch runs with s = 4, y = 1, w = 0; the first would divide by 0 there.
Quat quatOf(const Rot3& r) {
    const auto& m = r.m;
    const double trace = m[0][0] + m[1][1] + m[2][2];
    double x, y, z, w;
    // Divide by the largest of the four candidates to stay well conditioned.
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        w = 0.25 * s;
        x = (m[2][1] - m[1][2]) / s;
        y = (m[0][2] - m[2][0]) / s;
        z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2;
        w = (m[2][1] - m[1][2]) / s;
        x = 0.25 * s;
        y = (m[0][1] + m[1][0]) / s;
        z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        const double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2;
        w = (m[0][2] - m[2][0]) / s;
        x = (m[0][1] + m[1][0]) / s;
        y = 0.25 * s;
        z = (m[1][2] + m[2][1]) / s;
    } else {
        const double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2;
        w = (m[1][0] - m[0][1]) / s;
        x = (m[0][2] + m[2][0]) / s;
        y = (m[1][2] + m[2][1]) / s;
        z = 0.25 * s;
    }
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    return {static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n),
            static_cast<float>(w / n)};
}

// Degrees reduced to [0, 360), with -0 and values that round up to 360 read as 0.
float wrap360(double deg) {
    double d = std::fmod(deg, 360.0);
    // fmod keeps the sign of deg: -450 has become -90 and is lifted to 270.
    if (d < 0) d += 360.0;
    float f = static_cast<float>(d);
    if (f >= 360.0f) f = 0.0f;
    return f + 0.0f;
}

double clampUnit(double v) { return v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v); }

// Casting a float outside the int range is undefined, so the limits are tested first.
// 2147483647.0f rounds to 2^31, hence >=; the next float below, 2147483520, still fits. NaN and
// both infinities give 0, not a limit.
int toIntSaturated(float v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 2147483647.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

// ---- Vec2 and Vec3 share their length-based operations ----

namespace {

template <class V>
V normalisedOf(V v) {
    const float len = v.length();
    if (!(len > kNormaliseEpsilon)) return V::zero();
    return v / len;
}

// Returns target itself once it is in reach, so repeated steps end exactly on it. The zero test
// matters for a negative maxDelta, where equal points would otherwise divide by 0.
template <class V>
V moveTowardsOf(V current, V target, float maxDelta) {
    const V d = target - current;
    const float dist = d.length();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

template <class V>
V clampLengthOf(V v, float maxLength) {
    maxLength = std::max(maxLength, 0.0f);
    if (v.sqrLength() <= maxLength * maxLength) return v;
    return normalisedOf(v) * maxLength;
}

}  // namespace

Vec2 Vec2::normalised() const { return normalisedOf(*this); }
Vec2 Vec2::lerp(Vec2 a, Vec2 b, float t) { return lerpUnclamped(a, b, math::clamp01(t)); }
Vec2 Vec2::moveTowards(Vec2 current, Vec2 target, float maxDelta) { return moveTowardsOf(current, target, maxDelta); }
Vec2 Vec2::clampLength(Vec2 v, float maxLength) { return clampLengthOf(v, maxLength); }

Vec3 Vec3::normalised() const { return normalisedOf(*this); }
Vec3 Vec3::lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, math::clamp01(t)); }
Vec3 Vec3::moveTowards(Vec3 current, Vec3 target, float maxDelta) { return moveTowardsOf(current, target, maxDelta); }
Vec3 Vec3::clampLength(Vec3 v, float maxLength) { return clampLengthOf(v, maxLength); }

float Vec3::angle(Vec3 a, Vec3 b) {
    const double la = a.length(), lb = b.length();
    if (!(la > kNormaliseEpsilon) || !(lb > kNormaliseEpsilon)) return 0.0f;
    const double d = (static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z) /
                     (la * lb);
    return static_cast<float>(std::acos(clampUnit(d)) * (180.0 / 3.14159265358979323846));
}

// The speed limit works by pulling the target to within maxSpeed * smoothTime of current. From
// rest at 0 towards 10 on one axis, with smoothTime 1, deltaTime 0.1 and a large maxSpeed: omega =
// 2, x = 0.2, decay is about 0.819, change = -10 and temp = -2, so velocity becomes about 3.28 and
// the position 10 - 12 * 0.819, about 0.17. A zero or negative deltaTime changes nothing.
Vec3 Vec3::smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Pade-style approximation of exp(-x), accurate enough for the spring and cheap.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // target is overwritten below, while the overshoot test needs the caller's value.
    const Vec3 originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const Vec3 change = clampLength(current - target, maxChange);
    target = current - change;
    const Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vec3 out = target + (change + temp) * decay;
    // Never pass the target: stop on it with the velocity that would have reached it.
    if (dot(originalTarget - current, out - originalTarget) > 0.0f) {
        out = originalTarget;
        velocity = (out - originalTarget) / deltaTime;
    }
    return out;
}

// ---- Quat ----

Quat Quat::operator*(const Quat& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
            w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
}

// Correct only for a unit quaternion, since unlike rotationOf it does not divide the length out. A
// quarter turn about y, (0, 0.707, 0, 0.707), applied to (0, 0, 1) gives t = (1.414, 0, 0), then
// (1, 0, 1) + (0, 0, -1) = (1, 0, 0).
Vec3 Quat::rotate(Vec3 v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * w + Vec3::cross(u, t);
}

Quat Quat::inverse() const {
    const float n = x * x + y * y + z * z + w * w;
    if (!(n > 0.0f)) return identity();
    return {-x / n, -y / n, -z / n, w / n};
}

Quat Quat::normalised() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (!(n > kNormaliseEpsilon)) return identity();
    return {x / n, y / n, z / n, w / n};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    constexpr double kHalf = 3.14159265358979323846 / 360.0;
    const double sx = std::sin(xDeg * kHalf), cx = std::cos(xDeg * kHalf);
    const double sy = std::sin(yDeg * kHalf), cy = std::cos(yDeg * kHalf);
    const double sz = std::sin(zDeg * kHalf), cz = std::cos(zDeg * kHalf);
    // qy * qx * qz expanded.
    const double x = cy * sx * cz + sy * cx * sz;
    const double y = sy * cx * cz - cy * sx * sz;
    const double z = cy * cx * sz - sy * sx * cz;
    const double w = cy * cx * cz + sy * sx * sz;
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

// Row 1, column 2 of the matrix is -sin(x). asin covers only -90 to 90, so the triple may differ
// from the one given to euler while meaning the same rotation: (120, 0, 0) reads back as (60, 180,
// 180).
Vec3 Quat::eulerAngles() const {
    const Rot3 r = rotationOf(*this);
    constexpr double kToDeg = 180.0 / 3.14159265358979323846;
    const double r12 = clampUnit(r.m[1][2]);
    const double ex = std::asin(-r12);
    double ey, ez;
    // With x at 90 or -90, y and z turn about the same axis and cannot be told apart. z is set to
    // 0 and y takes the whole turn: (90, 30, 10) reads back as about (90, 20, 0).
    if (std::fabs(r12) > 1.0 - 1e-6) {
        ez = 0.0;
        ey = std::atan2(-r.m[2][0], r.m[0][0]);
    } else {
        ey = std::atan2(r.m[0][2], r.m[2][2]);
        ez = std::atan2(r.m[1][0], r.m[1][1]);
    }
    return {wrap360(ex * kToDeg), wrap360(ey * kToDeg), wrap360(ez * kToDeg)};
}

Quat Quat::angleAxis(float deg, Vec3 axis) {
    const Vec3 n = axis.normalised();
    if (n == Vec3::zero()) return identity();
    const double half = deg * (3.14159265358979323846 / 360.0);
    const double s = std::sin(half);
    return {static_cast<float>(n.x * s), static_cast<float>(n.y * s), static_cast<float>(n.z * s),
            static_cast<float>(std::cos(half))};
}

// The matrix columns are where the x, y and z axes land, so right, u and f fill them in that
// order. u is rebuilt because the given up need not be perpendicular to forward.
Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.normalised();
    if (f == Vec3::zero()) return identity();
    const Vec3 right = Vec3::cross(up, f).normalised();
    if (right == Vec3::zero()) return fromToRotation(Vec3::forward(), f);
    const Vec3 u = Vec3::cross(f, right);
    Rot3 r;
    const Vec3 cols[3] = {right, u, f};
    for (int c = 0; c < 3; ++c) {
        r.m[0][c] = cols[c].x;
        r.m[1][c] = cols[c].y;
        r.m[2][c] = cols[c].z;
    }
    return quatOf(r);
}

Quat Quat::slerp(Quat a, Quat b, float t) { return slerpUnclamped(a, b, math::clamp01(t)); }

// theta is half the turn between the two rotations. For a quarter turn at t = 0.5, theta is 45
// degrees and both weights are 0.3827 / 0.7071, about 0.541. A t outside [0, 1] extrapolates.
Quat Quat::slerpUnclamped(Quat a, Quat b, float t) {
    double ax = a.x, ay = a.y, az = a.z, aw = a.w;
    double bx = b.x, by = b.y, bz = b.z, bw = b.w;
    double d = ax * bx + ay * by + az * bz + aw * bw;
    // q and -q are the same rotation: take the short way round.
    if (d < 0) {
        bx = -bx;
        by = -by;
        bz = -bz;
        bw = -bw;
        d = -d;
    }
    double ka, kb;
    // Nearly equal inputs bring sin(theta) close to 0, so linear weights replace the division, and
    // the normalising below restores unit length.
    if (d > 0.9999995) {
        ka = 1.0 - t;
        kb = t;
    } else {
        const double theta = std::acos(clampUnit(d));
        const double s = std::sin(theta);
        ka = std::sin((1.0 - t) * theta) / s;
        kb = std::sin(t * theta) / s;
    }
    const double x = ka * ax + kb * bx, y = ka * ay + kb * by, z = ka * az + kb * bz, w = ka * aw + kb * bw;
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (!(n > 0)) return identity();
    return {static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n),
            static_cast<float>(w / n)};
}

// The step is the fraction maxDeg / total: 30 of 90 degrees is t = 1/3. angle reads 0 below about
// 0.16 degrees, so such close rotations jump to the target and the division never sees 0.
Quat Quat::rotateTowards(Quat from, Quat to, float maxDeg) {
    const float total = angle(from, to);
    if (total == 0.0f || maxDeg >= total) return to;
    if (!(maxDeg > 0.0f)) return from;
    return slerpUnclamped(from, to, maxDeg / total);
}

float Quat::angle(Quat a, Quat b) {
    const double d = std::fabs(static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                               static_cast<double>(a.z) * b.z + static_cast<double>(a.w) * b.w);
    if (d > 0.999999) return 0.0f;
    return static_cast<float>(2.0 * std::acos(std::min(1.0, d)) * (180.0 / 3.14159265358979323846));
}

// For unit vectors at angle p, the cross product has length sin(p) and w is 1 + cos(p); their
// ratio is tan(p / 2), so normalising gives the half-angle quaternion. At right angles both are 1
// and become 0.707. Opposite vectors would make n 0, so they are handled first.
Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = from.normalised(), b = to.normalised();
    if (a == Vec3::zero() || b == Vec3::zero()) return identity();
    const double d = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
    if (d >= 1.0 - 1e-7) return identity();
    if (d <= -1.0 + 1e-7) {
        // Opposite directions: half a turn about any axis at right angles; prefer the one through up.
        Vec3 axis = Vec3::cross(a, Vec3::right()).normalised();
        // The first cross product vanishes when a lies along x.
        if (axis == Vec3::zero()) axis = Vec3::cross(a, Vec3::up()).normalised();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const double cx = static_cast<double>(a.y) * b.z - static_cast<double>(a.z) * b.y;
    const double cy = static_cast<double>(a.z) * b.x - static_cast<double>(a.x) * b.z;
    const double cz = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    const double w = 1.0 + d;
    const double n = std::sqrt(cx * cx + cy * cy + cz * cz + w * w);
    return {static_cast<float>(cx / n), static_cast<float>(cy / n), static_cast<float>(cz / n),
            static_cast<float>(w / n)};
}

// ---- Mat4 ----

Mat4 Mat4::rotation(Quat r) {
    const Rot3 m = rotationOf(r);
    Mat4 out;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out.at(row, col) = static_cast<float>(m.m[row][col]);
    return out;
}

// Scaling columns rather than rows gives rotation times scale: a point is scaled along its own
// axes, then rotated, then moved.
Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    Mat4 out = rotation(r);
    const float scale[3] = {s.x, s.y, s.z};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out.at(row, col) *= scale[col];
    out.at(0, 3) = t.x;
    out.at(1, 3) = t.y;
    out.at(2, 3) = t.z;
    return out;
}

// The right operand acts first on a column vector. Writing to a separate matrix keeps the inputs
// intact, so m * m works.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 out;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, col);
            out.at(row, col) = sum;
        }
    return out;
}

// Treats p as having a fourth component of 1 and ignores the bottom row, so there is no
// perspective divide.
Vec3 Mat4::transformPoint(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vec3 Mat4::transformDirection(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::inverse() const {
    // Gauss-Jordan with partial pivoting in double.
    double a[4][8];
    double largest = 0.0;
    // The left half starts as the matrix and the right half as identity. Row operations cover all
    // eight columns, so once the left half is identity the right half is the inverse.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = at(r, c);
            a[r][c + 4] = r == c ? 1.0 : 0.0;
            largest = std::max(largest, std::fabs(a[r][c]));
        }
    if (!(largest > 0.0) || !std::isfinite(largest)) return identity();
    // The singularity limit follows the matrix's magnitude: a largest entry of 1000 gives 1e-9. A
    // trs matrix with a zero scale on one axis ends in the identity return.
    const double tiny = largest * 1e-12;
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        // Taking the largest entry as pivot limits rounding error and steps past a zero on the
        // diagonal.
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (std::fabs(a[pivot][col]) <= tiny) return identity();
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
        const double inv = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            // Copied first, because the loop below overwrites a[r][col] when c reaches col.
            const double f = a[r][col];
            if (f == 0.0) continue;
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.at(r, c) = static_cast<float>(a[r][c + 4]);
    return out;
}

// ---- Colour ----

Colour Colour::lerp(Colour a, Colour b, float t) {
    t = math::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---- scalars ----

namespace math {

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

float lerp(float a, float b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// From 350 to 10, fmod gives -340, which becomes 20; from 10 to 350 it gives 340, which becomes
// -20.
float deltaAngle(float a, float b) {
    double d = std::fmod(static_cast<double>(b) - a, 360.0);
    if (d < 0) d += 360.0;
    if (d > 180.0) d -= 360.0;
    const float f = static_cast<float>(d);
    // The cast may round -179.9999999 to -180, which lies outside (-180, 180].
    return f <= -180.0f ? 180.0f : f + 0.0f;
}

// A partial step is not wrapped. From 350 to 10, maxDelta 5 gives 355 and 15 gives 365, while 30
// returns the target, 10. At exactly 20 the strict test fails and the result is 370.
float moveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = deltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return moveTowards(current, current + delta, maxDelta);
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float easeInOut(float t) {
    t = clamp01(t);
    return 3.0f * t * t - 2.0f * t * t * t;
}

float smoothStep(float from, float to, float t) {
    t = easeInOut(t);
    return to * t + from * (1.0f - t);
}

float roundHalfEven(float v) { return std::nearbyint(v); }

int ceilToInt(float v) { return toIntSaturated(std::ceil(v)); }
int floorToInt(float v) { return toIntSaturated(std::floor(v)); }
int roundToInt(float v) { return toIntSaturated(std::nearbyint(v)); }

// floor makes a negative t wrap upwards: t = -1 with length 3 gives -1 + 3 = 2. The clamp catches
// rounding at the edges, so the result can equal length.
float repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// With length 3, t = 4 lies on the way back: 3 - |4 - 3| = 2.
float pingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Follows the same steps as Vec3::smoothDamp, with the distance to the target clamped on both
// sides instead of by length.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Pade-style approximation of exp(-x), accurate enough for the spring and cheap.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never pass the target: stop on it with the velocity that would have reached it.
    if ((originalTarget - current > 0.0f) == (out > originalTarget)) {
        out = originalTarget;
        velocity = (out - originalTarget) / deltaTime;
    }
    return out;
}

// The tolerance is relative: near 1000 it is about 0.001, yet 0 and 1e-7 count as different. The
// tiny floor is what lets 0 equal 0, because the comparison is strict. Two equal infinities
// compare false, as their difference is NaN.
bool approximately(float a, float b) {
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

}  // namespace math

}  // namespace engine
