#pragma once
// Inside the physics facility only: the Bullet world behind Physics and how our colliders sit in it.
// Never included by a public header.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"

namespace engine {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

/// One Bullet collision object: a body's compound, a standalone static collider, a trigger, a mesh or the
/// controller's capsule. Child shape i belongs to colliders[i] (a bare shape or a mesh has one collider).
struct Actor {
    enum class Kind { Static, Trigger, Mesh, Body, Controller };
    Kind kind = Kind::Static;
    uint64_t key = 0;                // creation index of the owning component
    RigidBody* body = nullptr;       // Kind::Body: the body; Kind::Trigger: its attached body, if any
    std::vector<Collider*> colliders;
    std::vector<Vec3> scales;         // each collider's world scale when built
    std::vector<btTransform> locals;  // child poses in the actor frame
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;  // absent for a bare single shape or a mesh
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies and the controller
    std::vector<uint32_t> signature;            // bits of everything the actor was built from
    uint32_t layers = 0;                        // union of the colliders' layer bits
    bool allTriggers = false;
    bool kinematic = false;
    RigidBody* attached = nullptr;  // every collider's attached body (switched off or not), as attachedBody()
    bool dynamic() const { return kind == Kind::Body && !kinematic; }
    btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
    Collider* colliderAt(int index) const {
        if (colliders.empty()) return nullptr;
        if (!compound) return colliders.front();
        if (index < 0 || index >= static_cast<int>(colliders.size())) return nullptr;
        return colliders[static_cast<size_t>(index)];
    }
    // The owner object's pose as last pushed or written back; a difference means code moved it.
    Vec3 objectPosition;
    Quat objectRotation;
    Vec3 startVelocity;  // linear velocity at the start of the step
    bool poseDue = false;  // queued for a pose push by a move
    // Changes whenever the Bullet pose changes; unique in the world, so a new actor never matches an old stamp.
    uint64_t stamp = 0;
    /// A trigger's last overlap tests, reused while neither side's stamp changed.
    struct Touch {
        uint64_t otherStamp = 0;
        uint32_t first = 0, count = 0;  // range of touched child indices in `touchChildren`
    };
    uint64_t touchStamp = 0;         // this actor's stamp when `touches` was filled
    std::vector<Touch> touches;      // by otherStamp
    std::vector<int> touchChildren;
};

inline Actor* actorOf(const btCollisionObject* o) { return o ? static_cast<Actor*>(o->getUserPointer()) : nullptr; }

struct PairSide {
    uint64_t index = 0;
    Ref<Collider> collider;
    Ref<Object> object;
    Ref<RigidBody> body;
    ColliderSnapshot snapshot;
};
using PairKey = std::pair<uint64_t, uint64_t>;
struct PairRecord {
    PairSide a, b;  // a has the lower creation index
    std::vector<ContactPoint> contacts;  // toward a, as the pair began
    Vec3 relativeVelocity;               // a minus b, as the pair began
    PairKey key() const { return {a.index, b.index}; }
};
/// A pair found by this step's tests, before it is matched with the last step's.
struct FoundPair {
    PairKey key;
    Collider* low = nullptr;
    Collider* high = nullptr;
    const Actor* lowActor = nullptr;
    const Actor* highActor = nullptr;
    ContactPoint point{};  // a contact pair: one of its points, toward low
    static FoundPair of(Collider* x, const Actor* ax, Collider* y, const Actor* ay);
};
/// This step's pairs against the last step's; records of pairs that go on are reused.
struct PairDiff {
    std::vector<PairRecord> next, ended;
    std::vector<size_t> entered, stayed;  // indices in the new pair list
};

/// Pair state outlives scene loads: kept colliders keep their pairs, dying ones end theirs. Every list is reused
/// from step to step, so a step whose pairs go on unchanged allocates nothing.
struct Physics::Notices {
    std::vector<PairRecord> triggers;  // by key
    std::vector<PairRecord> contacts;  // by key
    std::vector<PairRecord> leftTriggers;  // ended by a collider leaving, delivered first at the next step
    std::vector<PairRecord> leftContacts;
    std::vector<FoundPair> found;
    PairDiff triggerDiff, contactDiff;
    std::vector<Ref<Component>> receivers;
    TriggerNotice trigger;
    ContactNotice contact;
    bool delivering = false;
    std::vector<uint64_t> leftWhileDelivering;  // colliders that left while notices ran
};

class FilteringDispatcher;

struct Physics::World {
    explicit World(Physics& physics);
    ~World();
    Physics& physics;
    btDefaultCollisionConfiguration configuration;
    std::unique_ptr<FilteringDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btOverlapFilterCallback> overlapFilter;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::map<uint64_t, std::unique_ptr<Actor>> actors;  // by owner creation index
    uint64_t lastStamp = 0;
    void moved(Actor& a) { a.stamp = ++lastStamp; }
    // Scratch of the trigger pass, kept so that a step allocates nothing once they have grown.
    std::vector<Actor*> candidates;
    std::vector<Actor::Touch> touches;
    std::vector<int> touchChildren;

    Actor* find(uint64_t key) const {
        auto it = actors.find(key);
        return it == actors.end() ? nullptr : it->second.get();
    }
    void remove(Actor& a);
    void add(Actor& a);
};

/// Gravity, damping, constraints and continuous collision of a live body, from its component.
void configureBody(btRigidBody& rb, const RigidBody& body, Vec3 gravity);

/// Colliders touching a collision object (closest distance <= 0), each once, in the order Bullet finds them.
std::vector<std::pair<Collider*, const Actor*>> touching(btCollisionWorld& world, btCollisionObject& object);
/// The actors whose broadphase boxes meet the object's box, the object itself left out.
void touchCandidates(btCollisionWorld& world, const btCollisionObject& object, std::vector<Actor*>& out);
/// Appends the child indices of `other` whose shapes touch `self` (closest distance <= 0). Boxes, spheres and
/// capsules are tested exactly; anything else goes through Bullet's pair test.
void touchingChildren(btCollisionWorld& world, btCollisionObject& self, btCollisionObject& other, std::vector<int>& out);

/// A sweep along dir meets this mesh triangle from behind (meshes are solid from their front faces only).
bool meetsBackFace(const Collider& c, int triangle, Vec3 dir);

/// Point containment in a collider's world shape (boundary included); meshes contain nothing.
bool colliderContains(const Collider& c, Vec3 p);

}  // namespace engine

namespace engine {

/// A collider's shape in world terms: what the Bullet shape is built from and what bounds and containment use.
struct ColliderGeometry {
    enum class Type { Box, Sphere, Capsule, Mesh };
    Type type = Type::Box;
    Vec3 half;              // box half extents, scaled
    float radius = 0;       // sphere and capsule, scaled
    float halfHeight = 0;   // capsule: half the distance between the cap centres
    int axis = 1;           // capsule axis in the collider frame
    Vec3 center;            // scaled local offset of the shape in the object's frame
    Vec3 rawCenter;         // the same before scaling
    bool upright = false;   // the controller: the capsule ignores the object's rotation
};

/// Helpers shared by the physics sources (Physics.cpp defines them).
namespace physics_detail {
uint32_t bits(float f);
void pushVec(std::vector<uint32_t>& s, Vec3 v);
void pushQuat(std::vector<uint32_t>& s, Quat q);
void pushIndex(std::vector<uint32_t>& s, uint64_t i);
bool isIdentity(const btTransform& t);
/// The pose of a point of a descendant in an ancestor's frame.
void relativePose(const Object& descendant, const Object& ancestor, Vec3 point, Vec3& position, Quat& rotation);
std::unique_ptr<btCollisionShape> makeConvex(const ColliderGeometry& g);
/// Wakes the sleeping dynamic bodies whose boxes meet this actor's.
void wakeAround(btDiscreteDynamicsWorld& world, const Actor& a);
PairKey keyOf(const Collider* x, const Collider* y);
}  // namespace physics_detail

/// False when the collider has no usable shape (zero scale, empty mesh).
bool colliderGeometry(const Collider& c, ColliderGeometry& g);
/// World pose of the shape's centre (rotation includes the object's unless upright).
void colliderWorldPose(const Collider& c, const ColliderGeometry& g, Vec3& position, Quat& rotation);

}  // namespace engine
