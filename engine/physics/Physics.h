#pragma once
// The physics facility: one 3D world (and one 2D drop world) per scene, stepped in fixed steps of 0.02 s;
// layers, collision filtering, gravity and the query trigger rule are context-wide and outlive scene loads.
// Reach it as ctx.system<Physics>(). Queries push every transform moved since the last sync first, so they
// see every change made before them in the same frame. Units: metres, seconds.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Context.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {

/// What the other side of a pair looked like when the pair was last seen.
struct ColliderSnapshot {
    std::string tag;
    int layer = 0;
    std::string objectName;
    std::string rootTag;
    bool isTrigger = false;
};

/// Trigger enter / stay / exit, to the components of one side.
struct TriggerNotice {
    Ref<Collider> self;         ///< this side's collider
    Ref<Collider> other;        ///< may read none (destroyed)
    Ref<Object> otherObject;    ///< may read none
    Ref<RigidBody> otherBody;   ///< the other collider's attached body, may read none
    ColliderSnapshot otherInfo;
};

struct ContactPoint {
    Vec3 point;
    Vec3 normal;       ///< toward this side
    float separation;  ///< negative when penetrating
};

/// Contact begin / end. Points and relative velocity are filled for a begin.
struct ContactNotice {
    Ref<Collider> self;
    Ref<Collider> other;
    Ref<Object> otherObject;
    Ref<RigidBody> otherBody;
    ColliderSnapshot otherInfo;
    std::vector<ContactPoint> contacts;
    /// This side's linear velocity minus the other's at the start of the step (static sides count 0).
    Vec3 relativeVelocity;
};

/// To the controller's object, once per collider touched during one move.
struct ControllerHit {
    Ref<CharacterController> controller;
    Ref<Collider> collider;
    Ref<Object> object;
    Ref<RigidBody> body;
    Vec3 point;
    Vec3 normal;
    Vec3 moveDirection;
    float moveLength = 0;
};

struct RaycastHit {
    Ref<Collider> collider;
    Ref<Object> object;
    Ref<RigidBody> body;  ///< the collider's attached body
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    bool isTrigger = false;
};

/// Per-query trigger rule.
enum class QueryTriggers { UseGlobal, Collide, Ignore };
const char* enumName(QueryTriggers q);

constexpr int kLayerCount = 32;
constexpr int kLayerDefault = 0;
constexpr int kLayerTransparentFX = 1;
constexpr int kLayerIgnoreRaycast = 2;
constexpr int kLayerWater = 4;
constexpr int kLayerUI = 5;
/// Every layer but "Ignore Raycast".
constexpr uint32_t kDefaultQueryMask = ~(1u << kLayerIgnoreRaycast);
constexpr uint32_t kAllLayers = ~0u;

class RigidBody2D;
class CircleCollider2D;
struct PairRecord;
struct FoundPair;
struct Actor;
struct WantedActor;
struct ColliderPlace;

class Physics : public System {
public:
    explicit Physics(Context& ctx);
    ~Physics() override;

    // ---- layers (context-wide) ----
    /// −1 when unknown (or empty).
    int layerIndex(std::string_view name) const;
    /// Empty for an unnamed or out-of-range index.
    std::string layerName(int index) const;
    /// An index keeps the first name registered for it; a second name, a bad index or an empty name is
    /// refused with a warning.
    void setLayerName(int index, std::string name);
    /// Bits of the named layers; unknown names are skipped.
    uint32_t mask(std::initializer_list<std::string_view> names) const;
    uint32_t mask(const std::vector<std::string>& names) const;

    // ---- filtering (context-wide) ----
    /// Layer-pair matrix, symmetric, all colliding by default. Bad indices: refused with a warning.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    /// Per-pair ignoring; lasts until switched back or either collider is destroyed. Dead colliders: warning.
    void ignoreCollision(Collider* a, Collider* b, bool ignore = true);
    bool isIgnoring(const Collider* a, const Collider* b) const;
    /// Whether two colliders are kept apart: same collider, one shared body, the layer matrix or the pair table.
    bool suppressedPair(const Collider* a, const Collider* b) const;
    /// The same with the colliders' attached bodies already known (engine-side, per pair and step).
    bool keptApart(const Collider* a, const RigidBody* bodyA, const Collider* b, const RigidBody* bodyB) const;

    // ---- gravity and the trigger rule (context-wide) ----
    Vec3 gravity() const { return gravity_; }
    /// Reaches every body, sleeping ones too, and wakes the dynamic ones. Non-finite: refused.
    void setGravity(Vec3 g);
    /// Whether queries hit triggers when asked with QueryTriggers::UseGlobal (default true).
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }

    // ---- queries ----
    // A zero direction, a max distance <= 0, a radius <= 0 or a non-finite argument gives no hits (non-finite
    // arguments log a warning). Rays and sweeps never report a collider they start inside.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = 1e30f,
                                      uint32_t layerMask = kDefaultQueryMask, QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// Nearest first; equal distances by collider creation index; each collider once at its nearest entry.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = 1e30f,
                                       uint32_t layerMask = kDefaultQueryMask, QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// Sweeps a sphere; every collider overlapping the start sphere is left out.
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance = 1e30f,
                                         uint32_t layerMask = kDefaultQueryMask, QueryTriggers triggers = QueryTriggers::UseGlobal);
    std::vector<RaycastHit> sphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance = 1e30f,
                                          uint32_t layerMask = kDefaultQueryMask, QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// Colliders touching the sphere, each once, in creation order.
    std::vector<Ref<Collider>> overlapSphere(Vec3 center, float radius, uint32_t layerMask = kDefaultQueryMask,
                                             QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// Colliders touching the oriented box (half extents), each once, in creation order.
    std::vector<Ref<Collider>> overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation = Quat::identity(),
                                          uint32_t layerMask = kDefaultQueryMask,
                                          QueryTriggers triggers = QueryTriggers::UseGlobal);
    bool checkSphere(Vec3 center, float radius, uint32_t layerMask = kDefaultQueryMask,
                     QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// The colliders a trigger volume touches now, as its trigger pairs would find them at the next step (6.7
    /// rule 1: the pair table and the layer matrix apply), each once, in creation order, the trigger left out.
    /// None for a collider that is not a trigger in the world (switched off, inactive, destroyed). Why: a
    /// component switched back on over its own volume learns who already stands in it (`SafeZone`).
    std::vector<Ref<Collider>> overlapTrigger(const Collider& trigger);
    /// Snapshot of the colliders (controller included) on an object and its active descendants, component
    /// order, pre-order. A dead object logs a warning and gives none.
    std::vector<Ref<Collider>> collidersIn(Object* object) const;
    /// Every registered collider in creation order (live or not), for facilities that read the scene (navigation).
    std::vector<Collider*> allColliders() const;

    // ---- 2D drops ----
    Vec2 gravity2D() const { return gravity2D_; }
    void setGravity2D(Vec2 g);

    // ---- System ----
    void physicsStep() override;
    void sceneUnloaded() override;
    void hashState(uint64_t& hash) const override;
    /// Pushes moved transforms and rebuilt shapes to the world; every query does it first.
    void sync();
    /// Engine-side: the backend body of a RigidBody after a sync; nullptr while it is out of the world.
    void* bulletBody(const RigidBody* b);
    /// Engine-side: the backend's collision world after a sync (a btCollisionWorld), so benchmarks can run the
    /// raw library's queries on the very world ours use.
    void* backendWorld();
    /// Steps run since the context started.
    uint64_t stepCount() const { return stepCount_; }

    struct World;
    struct World2D;
    struct Notices;

private:
    friend class Collider;
    friend class RigidBody;
    friend class CharacterController;
    friend class RigidBody2D;
    friend class CircleCollider2D;

    void registerCollider(Collider* c);
    void colliderLeaving(Collider* c);
    void releaseCollider(Collider* c);
    void registerBody(RigidBody* b);
    void bodyLeaving(RigidBody* b);
    void releaseBody(RigidBody* b);
    void structureChanged() { structureDirty_ = true; }
    bool validQuery(Vec3 origin, Vec3 direction, float maxDistance, const char* what);
    bool hitsTriggers(QueryTriggers t) const;
    void deliverNotices();
    void rebuildActors();
    /// A collider switched, reshaped or relayered: its collision objects are rebuilt at the next sync, alone.
    void colliderChanged(Collider& c);
    void rebuildChanged();
    void wantBody(WantedActor& x, RigidBody& b) const;
    void wantCollider(WantedActor& x, const ColliderPlace& place) const;
    /// What the collision object of this key should be built from; false when none should be.
    bool wantedFor(uint64_t key, WantedActor& x) const;
    /// True when the built object matches what is wanted; otherwise it leaves the world (the caller erases it).
    bool keepActor(Actor& a, const WantedActor* wanted);
    void buildActor(uint64_t key, WantedActor& x);
    void placeActor(Actor& a, const WantedActor& x);
    void indexActor(Actor& a);
    void unindexActor(Actor& a);
    void pushPoses();
    void pushPose(Actor& a);
    void indexActors();
    /// The actors of colliders and bodies in a moved object's subtree, queued for a pose push; sets the
    /// structure dirty when the move changed what an actor is built from (a scale, a child's place in its body).
    void collectMoved(const Object& root, const Object& o);
    void gatherTriggerPairs(std::vector<FoundPair>& out);
    void gatherContactPairs(std::vector<FoundPair>& out);
    /// Ends the pairs of a collider that leaves (after the notices running now, if any).
    void endPairsOf(uint64_t colliderIndex);

    void register2D(RigidBody2D* body, CircleCollider2D* circle);
    void release2D(RigidBody2D* body, CircleCollider2D* circle);
    void changed2D();
    void makeWorld2D();
    void destroyWorld2D();
    void sync2D();
    void step2D();
    void hash2D(uint64_t& hash) const;
    uint32_t moveController(CharacterController& c, Vec3 displacement, std::vector<ControllerHit>& hits);
    std::vector<Collider*> overlapping(Vec3 center, float radius, Quat rotation, Vec3 halfExtents, bool box,
                                       uint32_t layerMask, bool triggers, const Collider* exclude);

    // Context-wide state.
    std::string layerNames_[kLayerCount];
    uint32_t layerMatrix_[kLayerCount];
    std::vector<std::pair<uint64_t, uint64_t>> ignoredPairs_;  // sorted (low, high) creation indices
    Vec3 gravity_{0, -9.81f, 0};
    Vec2 gravity2D_{0, -9.81f};
    bool queriesHitTriggers_ = true;
    uint64_t stepCount_ = 0;

    // Registries in creation order.
    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;
    std::vector<RigidBody2D*> bodies2D_;
    std::vector<CircleCollider2D*> circles2D_;
    bool structureDirty_ = true;
    std::vector<uint64_t> changedKeys_;  // collision objects to rebuild alone, by key
    uint64_t seenEpoch_ = ~0ull;
    std::vector<Ref<Object>> movedScratch_;
    std::vector<Actor*> posesDue_;
    // Actors of kind Body and Trigger, in key order; rebuilt with the actors.
    std::vector<Actor*> bodyActors_;
    std::vector<Actor*> triggerActors_;

    std::unique_ptr<Notices> notices_;
    std::unique_ptr<World> world_;
    struct World2DDeleter {
        void operator()(World2D* w) const;
    };
    std::unique_ptr<World2D, World2DDeleter> world2D_;
};

}  // namespace engine
