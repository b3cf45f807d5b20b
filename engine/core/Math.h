#pragma once
// Single-precision vectors, rotations, matrices and colours.
// Axes: left-handed, y up, z forward, x right. Angles are in degrees unless a name says radians.
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
/// Vectors shorter than this normalise to zero and make angles read 0.
constexpr float kNormaliseEpsilon = 1e-5f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrLength() const { return x * x + y * y; }
    /// Zero for a vector of length <= 1e-5.
    Vec2 normalised() const;
    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
    /// t clamped to [0, 1].
    static Vec2 lerp(Vec2 a, Vec2 b, float t);
    static constexpr Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    static Vec2 moveTowards(Vec2 current, Vec2 target, float maxDelta);
    static Vec2 clampLength(Vec2 v, float maxLength);
    static constexpr Vec2 zero() { return {0, 0}; }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    /// Zero for a vector of length <= 1e-5.
    Vec3 normalised() const;
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    /// The vector with y set to 0.
    constexpr Vec3 horizontal() const { return {x, 0, z}; }

    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    /// t clamped to [0, 1].
    static Vec3 lerp(Vec3 a, Vec3 b, float t);
    static constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    /// Moves by at most maxDelta; never overshoots.
    static Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
    static Vec3 clampLength(Vec3 v, float maxLength);
    /// Degrees in [0, 180]; 0 when either vector has length <= 1e-5.
    static float angle(Vec3 a, Vec3 b);
    /// Critically damped spring; velocity is read and written; deltaTime in seconds.
    static Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime);

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;
    static constexpr Quat identity() { return {0, 0, 0, 1}; }

    /// a * b: b turns about its own axes (right), a about the parent's (left).
    Quat operator*(const Quat& b) const;
    Vec3 operator*(Vec3 v) const { return rotate(v); }
    Vec3 rotate(Vec3 v) const;
    Quat inverse() const;
    Quat normalised() const;
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

    /// Euler triple in degrees: z about Z, then x about X, then y about Y, fixed axes (q = qy * qx * qz).
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
    /// Back to the Euler triple, each angle in [0, 360).
    Vec3 eulerAngles() const;
    static Quat angleAxis(float deg, Vec3 axis);
    /// Identity for a zero forward; shortest arc from +z when forward is parallel to up.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    /// t clamped to [0, 1].
    static Quat slerp(Quat a, Quat b, float t);
    static Quat slerpUnclamped(Quat a, Quat b, float t);
    /// Turns by at most maxDeg and reaches the target exactly.
    static Quat rotateTowards(Quat from, Quat to, float maxDeg);
    /// Degrees: 2 acos(min(1, |dot|)); 0 when |dot| > 0.999999.
    static float angle(Quat a, Quat b);
    static float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Quat fromToRotation(Vec3 from, Vec3 to);
};

/// Column-major 4x4 matrix acting on column vectors.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 rotation(Quat r);
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const;
    /// General inverse; identity when singular.
    Mat4 inverse() const;
};

struct Colour {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Colour() = default;
    constexpr Colour(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Colour&) const = default;
    constexpr Colour operator*(const Colour& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Colour operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Colour operator+(const Colour& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    /// t clamped to [0, 1].
    static Colour lerp(Colour a, Colour b, float t);
    static constexpr Colour white() { return {1, 1, 1, 1}; }
    static constexpr Colour black() { return {0, 0, 0, 1}; }
    static constexpr Colour clear() { return {0, 0, 0, 0}; }
    static constexpr Colour red() { return {1, 0, 0, 1}; }
    static constexpr Colour green() { return {0, 1, 0, 1}; }
    static constexpr Colour yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Colour grey() { return {0.5f, 0.5f, 0.5f, 1}; }
};

namespace math {
float clamp(float v, float lo, float hi);
float clamp01(float v);
int clamp(int v, int lo, int hi);
/// t clamped to [0, 1].
float lerp(float a, float b, float t);
constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float v);
float moveTowards(float current, float target, float maxDelta);
/// b - a reduced to (-180, 180].
float deltaAngle(float a, float b);
float moveTowardsAngle(float current, float target, float maxDelta);
float lerpAngle(float a, float b, float t);
/// 3t^2 - 2t^3 with t clamped to [0, 1].
float easeInOut(float t);
/// Eases from..to over t in [0, 1] with the smooth-step curve.
float smoothStep(float from, float to, float t);
/// Half to even, under the default rounding mode.
float roundHalfEven(float v);
int ceilToInt(float v);
int floorToInt(float v);
int roundToInt(float v);
float pingPong(float t, float length);
float repeat(float t, float length);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
bool approximately(float a, float b);
/// 0 for a non-finite value, the value otherwise.
inline float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace math

}  // namespace engine
