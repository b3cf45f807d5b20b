// Physics: which shapes touch (closest distance <= 0). Boxes, spheres and capsules are tested exactly here;
// Bullet's pair test (GJK and EPA) serves only meshes, which it is much slower than these tests for the rest.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

/// Shapes closer than this count as touching: exactly touching faces meet within float noise.
constexpr btScalar kTouchSlop = 1e-5f;

struct Piece {
    enum class Type { Box, Sphere, Capsule };
    Type type = Type::Box;
    btTransform pose;
    btVector3 half{0, 0, 0};  // box
    btScalar radius = 0;      // sphere, capsule
    btScalar halfHeight = 0;  // capsule: centre to cap centre
    int axis = 1;             // capsule
    btVector3 capA() const { return pose * axisOffset(-halfHeight); }
    btVector3 capB() const { return pose * axisOffset(halfHeight); }

private:
    btVector3 axisOffset(btScalar d) const {
        btVector3 v(0, 0, 0);
        v[axis] = d;
        return v;
    }
};

bool pieceOf(const btCollisionShape& s, const btTransform& pose, Piece& p) {
    p.pose = pose;
    switch (s.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            p.type = Piece::Type::Box;
            p.half = static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin();
            return true;
        case SPHERE_SHAPE_PROXYTYPE:
            p.type = Piece::Type::Sphere;
            p.radius = static_cast<const btSphereShape&>(s).getRadius();
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(s);
            p.type = Piece::Type::Capsule;
            p.radius = c.getRadius();
            p.halfHeight = c.getHalfHeight();
            p.axis = c.getUpAxis();
            return true;
        }
        default: return false;
    }
}

/// Separating axes of two oriented boxes (the face normals of both and the nine edge crosses).
bool boxesTouch(const Piece& A, const Piece& B) {
    const btMatrix3x3& ra = A.pose.getBasis();
    const btMatrix3x3& rb = B.pose.getBasis();
    btScalar R[3][3], absR[3][3];
    // A small bias keeps near-parallel edges from making a false separating axis out of their cross product.
    constexpr btScalar kParallel = 1e-6f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = ra.getColumn(i).dot(rb.getColumn(j));
            absR[i][j] = std::fabs(R[i][j]) + kParallel;
        }
    const btVector3 d = B.pose.getOrigin() - A.pose.getOrigin();
    const btScalar t[3] = {d.dot(ra.getColumn(0)), d.dot(ra.getColumn(1)), d.dot(ra.getColumn(2))};
    const btScalar a[3] = {A.half.x() + kTouchSlop, A.half.y() + kTouchSlop, A.half.z() + kTouchSlop};
    const btScalar b[3] = {B.half.x(), B.half.y(), B.half.z()};
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > a[i] + b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2]) return false;
    for (int j = 0; j < 3; ++j)
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >
            a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j] + b[j])
            return false;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar reachA = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const btScalar reachB = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > reachA + reachB) return false;
        }
    }
    return true;
}

/// Squared distance from a point to an axis-aligned box of half extents e about the origin.
btScalar pointBoxDistanceSq(const btVector3& p, const btVector3& e) {
    btScalar d = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar over = std::fabs(p[i]) - e[i];
        if (over > 0) d += over * over;
    }
    return d;
}

/// Squared distance from the segment p + t*v (t in 0..1) to an axis-aligned box of half extents e about the
/// origin. The distance is convex in t and quadratic between the points where the segment crosses a face
/// plane, so the exact minimum is the best of each piece's own minimum.
btScalar segmentBoxDistanceSq(const btVector3& p, const btVector3& v, const btVector3& e) {
    btScalar ts[8];
    int n = 0;
    ts[n++] = 0;
    ts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (v[i] == 0) continue;
        for (btScalar plane : {-e[i], e[i]}) {
            const btScalar t = (plane - p[i]) / v[i];
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight: insertion
        for (int j = i; j > 0 && ts[j - 1] > ts[j]; --j) std::swap(ts[j - 1], ts[j]);
    btScalar best = pointBoxDistanceSq(p, e);
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar t0 = ts[k], t1 = ts[k + 1];
        if (t1 <= t0) continue;
        const btVector3 mid = p + v * ((t0 + t1) * 0.5f);
        // Within the piece each axis is below, inside or above the box throughout.
        btScalar num = 0, den = 0;
        btScalar bound[3];
        bool outside[3];
        for (int i = 0; i < 3; ++i) {
            outside[i] = std::fabs(mid[i]) > e[i];
            bound[i] = mid[i] > 0 ? e[i] : -e[i];
            if (!outside[i]) continue;
            num -= (p[i] - bound[i]) * v[i];
            den += v[i] * v[i];
        }
        if (den == 0) return 0;  // the piece runs inside the box
        const btScalar t = std::clamp(num / den, t0, t1);
        btScalar d = 0;
        for (int i = 0; i < 3; ++i)
            if (outside[i]) {
                const btScalar q = p[i] + v[i] * t - bound[i];
                d += q * q;
            }
        best = std::min(best, d);
    }
    return best;
}

btScalar pointSegmentDistanceSq(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    const btScalar t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, btScalar(0), btScalar(1)) : btScalar(0);
    return (p - (a + ab * t)).length2();
}

/// Closest points of two segments p1-q1 and p2-q2, squared distance.
btScalar segmentsDistanceSq(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    constexpr btScalar kTiny = 1e-12f;
    btScalar s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return r.length2();
    if (a <= kTiny) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2);
            const btScalar denom = a * e - b * b;
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

bool within(btScalar distanceSq, btScalar reach) {
    const btScalar r = reach + kTouchSlop;
    return distanceSq <= r * r;
}

bool piecesTouch(const Piece& x, const Piece& y) {
    using T = Piece::Type;
    if (x.type == T::Box && y.type == T::Box) return boxesTouch(x, y);
    if (y.type == T::Box) return piecesTouch(y, x);
    if (x.type == T::Box) {
        const btTransform toBox = x.pose.inverse();
        if (y.type == T::Sphere) return within(pointBoxDistanceSq(toBox * y.pose.getOrigin(), x.half), y.radius);
        const btVector3 a = toBox * y.capA();
        return within(segmentBoxDistanceSq(a, toBox * y.capB() - a, x.half), y.radius);
    }
    const btScalar reach = x.radius + y.radius;
    if (x.type == T::Sphere && y.type == T::Sphere) return within((x.pose.getOrigin() - y.pose.getOrigin()).length2(), reach);
    if (x.type == T::Sphere) return within(pointSegmentDistanceSq(x.pose.getOrigin(), y.capA(), y.capB()), reach);
    if (y.type == T::Sphere) return within(pointSegmentDistanceSq(y.pose.getOrigin(), x.capA(), x.capB()), reach);
    return within(segmentsDistanceSq(x.capA(), x.capB(), y.capA(), y.capB()), reach);
}

/// Bullet's pair test, for the shapes the exact tests do not cover: child indices of `other` at distance <= 0.
struct PairTouch : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* other;
    bool compound;
    std::vector<int>& out;
    size_t from;
    PairTouch(const btCollisionObject* o, std::vector<int>& found)
        : other(o), compound(o->getCollisionShape()->isCompound()), out(found), from(found.size()) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper*, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        const int index = !compound ? 0 : w0->getCollisionObject() == other ? index0 : index1;
        if (std::find(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), index) == out.end()) out.push_back(index);
        return 0;
    }
};

struct CandidateCollector : btBroadphaseAabbCallback {
    const btCollisionObject* self;
    std::vector<Actor*>& out;
    CandidateCollector(const btCollisionObject* s, std::vector<Actor*>& o) : self(s), out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o != self)
            if (Actor* a = actorOf(o)) out.push_back(a);
        return true;
    }
};

}  // namespace

void touchCandidates(btCollisionWorld& world, const btCollisionObject& object, std::vector<Actor*>& out) {
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    // Boxes of objects added without a move are not padded: shapes that just touch must still meet here.
    const btVector3 pad(10 * kTouchSlop, 10 * kTouchSlop, 10 * kTouchSlop);
    CandidateCollector cb(&object, out);
    world.getBroadphase()->aabbTest(lo - pad, hi + pad, cb);
}

void touchingChildren(btCollisionWorld& world, btCollisionObject& self, btCollisionObject& other, std::vector<int>& out) {
    Piece mine, theirs;
    const btCollisionShape* otherShape = other.getCollisionShape();
    bool exact = pieceOf(*self.getCollisionShape(), self.getWorldTransform(), mine);
    if (exact && otherShape->isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(*otherShape);
        for (int i = 0; i < compound.getNumChildShapes() && exact; ++i)
            exact = compound.getChildShape(i)->getShapeType() == BOX_SHAPE_PROXYTYPE ||
                    compound.getChildShape(i)->getShapeType() == SPHERE_SHAPE_PROXYTYPE ||
                    compound.getChildShape(i)->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
        if (exact) {
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                if (pieceOf(*compound.getChildShape(i), other.getWorldTransform() * compound.getChildTransform(i), theirs) &&
                    piecesTouch(mine, theirs))
                    out.push_back(i);
            return;
        }
    } else if (exact && pieceOf(*otherShape, other.getWorldTransform(), theirs)) {
        if (piecesTouch(mine, theirs)) out.push_back(0);
        return;
    }
    PairTouch cb(&other, out);
    world.contactPairTest(&self, &other, cb);
}

std::vector<std::pair<Collider*, const Actor*>> touching(btCollisionWorld& world, btCollisionObject& object) {
    std::vector<Actor*> candidates;
    touchCandidates(world, object, candidates);
    std::vector<std::pair<Collider*, const Actor*>> found;
    std::vector<int> children;
    for (Actor* a : candidates) {
        children.clear();
        touchingChildren(world, object, *a->object, children);
        for (int child : children)
            if (Collider* c = a->colliderAt(child)) found.emplace_back(c, a);
    }
    return found;
}

}  // namespace engine
