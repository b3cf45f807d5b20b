#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Context.h"
#include "engine/nav/NavWorld.h"

namespace engine {

namespace {
constexpr float kArriveEpsilon = 1e-4f;
/// How far into its polygon a pinned agent aims its move.
constexpr float kPinnedNudge = 0.01f;
// A transform this close to the last written position counts as unmoved by other code.
constexpr float kAdoptEpsilon = 1e-4f;
constexpr int kMaxVisited = 256;

void mix(uint64_t& hash, uint64_t v) { hash = (hash ^ v) * 0x100000001b3ULL; }
void mix(uint64_t& hash, float f) {
    // Hashes the bit pattern, so 0.0 and -0.0 differ here although they compare equal.
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    mix(hash, static_cast<uint64_t>(bits));
}
void mix(uint64_t& hash, Vec3 v) {
    mix(hash, v.x);
    mix(hash, v.y);
    mix(hash, v.z);
}

/// The corridor after a move: the polygons just walked through lead back into the old corridor at the
/// furthest polygon they share with it, so that corridor[0] is the agent's polygon again.
void mergeMoved(std::vector<dtPolyRef>& corridor, const dtPolyRef* visited, int visitedCount) {
    if (visitedCount <= 0) return;
    int furthestPath = -1, furthestVisited = -1;
    // Searches the corridor from its far end, so the latest shared polygon wins. With corridor 1 2
    // 3 4 and visited 1 2 3, polygon 3 is shared and the result is 3 4. After a sidestep with
    // visited 1 9, polygon 1 is shared and the result is 9 1 2 3 4.
    for (int i = static_cast<int>(corridor.size()) - 1; i >= 0 && furthestPath < 0; --i)
        for (int j = visitedCount - 1; j >= 0; --j)
            if (corridor[static_cast<size_t>(i)] == visited[j]) {
                furthestPath = i;
                furthestVisited = j;
                break;
            }
    // Without a shared polygon there is no way to join the two, and the corridor stays as it was.
    if (furthestPath < 0) return;
    std::vector<dtPolyRef> merged;
    merged.reserve(static_cast<size_t>(visitedCount - furthestVisited) + corridor.size());
    for (int j = visitedCount - 1; j >= furthestVisited; --j) merged.push_back(visited[j]);
    merged.insert(merged.end(), corridor.begin() + furthestPath + 1, corridor.end());
    corridor = std::move(merged);
}

float polylineLength(const std::vector<Vec3>& pts) {
    float sum = 0;
    for (size_t i = 1; i < pts.size(); ++i) sum += Vec3::distance(pts[i - 1], pts[i]);
    return sum;
}
}  // namespace

// The live path and the pending one are held apart, so the agent goes on along its old path while
// a new one waits for its frame.
struct NavMeshAgent::State {
    dtPolyRef ref = 0;
    // The mesh version that ref and the corridor belong to; when Navigation's number differs,
    // syncMesh snaps and plans again.
    uint64_t meshEpoch = 0;
    // The published path: corridor[0] is the agent's polygon, the last the end's.
    bool hasPath = false;
    bool partial = false;
    std::vector<dtPolyRef> corridor;
    Vec3 end;
    // A computed path waiting for publication.
    bool pending = false;
    uint64_t publishFrame = 0;
    // A failed search is published as well, and takes the old path away at that moment.
    bool pendingOk = false;
    bool pendingPartial = false;
    std::vector<dtPolyRef> pendingCorridor;
    Vec3 pendingEnd;
    // What this agent last wrote into its transform, to tell writes by code apart.
    Vec3 written;
    uint64_t writtenEpoch = ~uint64_t{0};
    float yaw = 0;
    // Set by turn when the heading really changed and cleared by writeTransform, so a steady
    // heading is not written again.
    bool turned = false;
    std::vector<float> cornerBuf = std::vector<float>(kNavMaxCorners * 3);
    std::vector<Vec3> corners;
    // Scratch for moveOnSurface; the entries below the count of the latest call are the valid
    // ones.
    dtPolyRef visited[kMaxVisited];
};

NavMeshAgent::NavMeshAgent() : state_(std::make_unique<State>()) {}
// Defined here because unique_ptr needs the complete State type to destroy it.
NavMeshAgent::~NavMeshAgent() = default;

Navigation& NavMeshAgent::nav() const { return context().system<Navigation>(); }

bool NavMeshAgent::checkFinite(Vec3 v, const char* what) const {
    if (v.isFinite()) return true;
    context().log().warning(format("NavMeshAgent on '{0}': {1} refused a non-finite point", object().name(), what));
    return false;
}

bool NavMeshAgent::assign(float& field, float v, const char* what, bool allowNegative) {
    // NaN < 0 is false, so the finite test is needed to catch NaN. A refused value leaves the
    // field unchanged.
    if (!std::isfinite(v) || (!allowNegative && v < 0)) {
        context().log().warning(format("NavMeshAgent on '{0}': refused {1} {2}", object().name(), what, v));
        return false;
    }
    field = v;
    return true;
}

void NavMeshAgent::setSpeed(float v) { assign(speed_, v, "speed"); }
void NavMeshAgent::setAcceleration(float v) { assign(acceleration_, v, "acceleration"); }
void NavMeshAgent::setAngularSpeed(float v) { assign(angularSpeed_, v, "turning speed"); }
void NavMeshAgent::setStoppingDistance(float v) { assign(stoppingDistance_, v, "stopping distance"); }
void NavMeshAgent::setRadius(float v) { assign(radius_, v, "radius"); }
void NavMeshAgent::setHeight(float v) { assign(height_, v, "height"); }
void NavMeshAgent::setBaseOffset(float v) {
    // On the mesh, the object moves to the new offset at once instead of at the next step.
    if (assign(baseOffset_, v, "base offset", true) && isOnNavMesh()) writeTransform();
}

void NavMeshAgent::setStopped(bool stopped) {
    if (isOnNavMesh()) stopped_ = stopped;
}

void NavMeshAgent::setVelocity(Vec3 v) {
    if (!checkFinite(v, "set velocity") || !isOnNavMesh()) return;
    // This is a starting value, not a lasting one: later steps pull it towards the desired
    // velocity, and path following also caps it at speed_.
    velocity_ = v;
}

// ---- lifecycle ----

void NavMeshAgent::onEnable() {
    // Disabling unbinds but leaves the agent registered until release, so enabling it again must
    // not add it twice.
    if (!registered_) {
        nav().addAgent(this);
        registered_ = true;
    }
    bind();
}

void NavMeshAgent::onDisable() { unbind(); }

void NavMeshAgent::onRelease() {
    if (!registered_) return;
    // Navigation may already be gone at release, hence the lookup that can give null.
    if (Navigation* n = context().findSystem<Navigation>()) n->removeAgent(this);
    registered_ = false;
}

void NavMeshAgent::bind() {
    State& s = *state_;
    // Cleared first, so each early return below leaves the agent off the mesh until a bind
    // succeeds.
    s.ref = 0;
    if (!isLive()) return;
    Navigation& n = nav();
    // Before the scene's bake: a bake that can run now binds every live agent, this one included; during
    // a scene builder the scene-built bake will.
    if (!n.baked()) {
        n.ensureBaked();
        return;
    }
    // Binding is a mesh query: obstacle changes made before it count.
    n.syncObstacles();
    NavWorld* w = n.world();
    s.meshEpoch = n.meshEpoch();
    // position_ lies on the mesh surface and the transform sits baseOffset_ above it: an object at
    // y 3 with offset 1 is looked up at y 2.
    const Vec3 at = transform().position() - Vec3::up() * baseOffset_;
    if (!snapTo(w, at)) return;
    writeTransform();
    // A new mesh (a bake with the agent live, a re-bind after code moved it) invalidates the corridor.
    if (s.hasPath || s.pending) plan(destination_, true);
}

void NavMeshAgent::unbind() {
    clearPath();
    velocity_ = desiredVelocity_ = Vec3::zero();
    state_->ref = 0;
}

bool NavMeshAgent::isOnNavMesh() const {
    if (!isLive()) return false;
    Navigation& n = nav();
    // More than a plain getter: this can run the bake, which binds live agents and sets ref, so it
    // has to come before ref is read.
    n.ensureBaked();
    return state_->ref != 0 && n.world();
}

// ---- transform ----

void NavMeshAgent::writeTransform() {
    State& s = *state_;
    Transform& t = transform();
    // An unchanged pose is not written again, so a resting agent does not count as moved for physics.
    const Vec3 target = position_ + Vec3::up() * baseOffset_;
    if (t.position() != target) t.setPosition(target);
    // Sets yaw alone; pitch and roll become 0 when the agent turns.
    if (s.turned) t.setRotation(Quat::euler(0, s.yaw, 0));
    s.turned = false;
    // Reads the position back, since it may differ from target by rounding. The epoch is taken
    // after the writes, so the agent's own changes do not look like someone else's.
    s.written = t.position();
    s.writtenEpoch = context().transformEpoch();
}

bool NavMeshAgent::adoptTransform() {
    State& s = *state_;
    // An unchanged epoch settles the question cheaply. Otherwise something moved, perhaps another
    // object, and the distance test decides whether it was this one.
    if (s.writtenEpoch == context().transformEpoch()) return false;
    const Vec3 now = transform().position();
    s.writtenEpoch = context().transformEpoch();
    if (Vec3::distance(now, s.written) <= kAdoptEpsilon) return false;
    s.written = now;
    bind();
    // True means the object was moved, not that it found mesh; the caller must still check ref.
    return true;
}

// ---- paths ----

void NavMeshAgent::clearPath() {
    // status_ and the destination are left alone; resetPath and warp reset those themselves.
    State& s = *state_;
    s.hasPath = false;
    s.partial = false;
    s.corridor.clear();
    s.pending = false;
    s.pendingCorridor.clear();
}

bool NavMeshAgent::plan(Vec3 target, bool publishNow) {
    State& s = *state_;
    NavWorld* w = nav().world();
    Vec3 point;
    // The target is snapped to the nearest polygon within the search extents; 0 means there is no
    // mesh or nothing in reach.
    const dtPolyRef endRef = w ? w->nearest(target, kNavAgentExtents, point) : 0;
    bool partial = false;
    const bool ok = endRef && w->findCorridor(s.ref, position_, endRef, point, s.pendingCorridor, partial);
    s.pendingOk = ok;
    s.pendingPartial = partial;
    // A partial corridor stops short of the target, so the path ends at the point of its last
    // polygon closest to the target. back() is reached just for a successful search.
    s.pendingEnd = ok && partial ? w->closestOnPoly(s.pendingCorridor.back(), point) : point;
    if (ok) {
        // Stores the snapped target, even for a partial path. A failed request keeps the previous
        // destination.
        destination_ = point;
        hasDestination_ = true;
    }
    // A request made while another is pending replaces it and restarts the wait. At frame 100 with
    // a delay of 2, the path goes live in the first step from frame 102 on.
    s.pending = true;
    s.publishFrame = context().frameCount() + static_cast<uint64_t>(publishNow ? 0 : nav().pathReadinessDelay());
    if (publishNow || nav().pathReadinessDelay() == 0) publishPending();
    return ok;
}

void NavMeshAgent::publishPending() {
    State& s = *state_;
    if (!s.pending || context().frameCount() < s.publishFrame) return;
    s.pending = false;
    if (!s.pendingOk) {
        s.hasPath = false;
        s.partial = false;
        s.corridor.clear();
        status_ = NavPathStatus::Invalid;
        return;
    }
    s.hasPath = true;
    s.partial = s.pendingPartial;
    s.corridor.swap(s.pendingCorridor);
    s.pendingCorridor.clear();
    s.end = s.pendingEnd;
    status_ = s.partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

bool NavMeshAgent::setDestination(Vec3 p) {
    if (!isOnNavMesh()) {
        context().log().warning(format("NavMeshAgent on '{0}': set destination ignored: the agent is {1}", object().name(),
                                       isLive() ? "not on the navigation mesh" : "switched off"));
        return false;
    }
    if (!checkFinite(p, "set destination")) return false;
    // Obstacle changes come first because they can alter the mesh; syncMesh then snaps the agent
    // again, which can fail, so ref is tested once more before planning.
    nav().syncObstacles();
    syncMesh();
    if (!state_->ref) return false;
    return plan(p, false);
}

Vec3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : position_; }

bool NavMeshAgent::hasPath() const { return state_->hasPath; }

bool NavMeshAgent::pathPending() const { return state_->pending; }

NavPathStatus NavMeshAgent::pathStatus() const { return status_; }

// Reading corners applies pending obstacle changes first (the mesh may be re-carved under the agent), so
// the const readers refresh the agent's cached corridor; agents are never made const.
std::vector<Vec3> NavMeshAgent::corners() const {
    const_cast<NavMeshAgent*>(this)->computeCorners();
    return state_->corners;
}

float NavMeshAgent::remainingDistance() const {
    if (!state_->hasPath) return 0;
    const_cast<NavMeshAgent*>(this)->computeCorners();
    // What is left at the end of a partial path is float noise of the corridor, not distance.
    const float left = polylineLength(state_->corners);
    return left <= kArriveEpsilon ? 0.0f : left;
}

void NavMeshAgent::computeCorners() {
    State& s = *state_;
    // Emptied before the checks, so an early return gives an empty list and remainingDistance
    // reads 0.
    s.corners.clear();
    if (!s.hasPath || !isOnNavMesh()) return;
    nav().syncObstacles();
    syncMesh();
    // Tested again because syncMesh may have planned anew and lost the path.
    if (!s.hasPath) return;
    NavWorld* w = nav().world();
    const int n = w->straightPath(position_, s.end, s.corridor, s.cornerBuf.data(), kNavMaxCorners);
    for (int i = 0; i < n; ++i) s.corners.push_back(navVec(&s.cornerBuf[static_cast<size_t>(i) * 3]));
}

bool NavMeshAgent::snapTo(NavWorld* w, Vec3 at) {
    State& s = *state_;
    Vec3 point;
    // On failure the path and velocity go too, but position_ keeps its last value.
    s.ref = w && at.isFinite() ? w->nearest(at, kNavAgentExtents, point) : 0;
    if (!s.ref) {
        clearPath();
        velocity_ = desiredVelocity_ = Vec3::zero();
        context().log().warning(format("NavMeshAgent on '{0}' is not on the navigation mesh", object().name()));
        return false;
    }
    position_ = point;
    return true;
}

void NavMeshAgent::syncMesh() {
    State& s = *state_;
    Navigation& n = nav();
    if (s.meshEpoch == n.meshEpoch()) return;
    // Recorded before snapping, so a failed snap is not repeated, with its warning, for the same
    // mesh.
    s.meshEpoch = n.meshEpoch();
    if (!snapTo(n.world(), position_)) return;
    // Published at once, as the old corridor belongs to the old mesh. destination_ holds the
    // wanted point rather than a partial path's end, so a route that has opened up can now be
    // completed.
    if (s.hasPath || s.pending) plan(destination_, true);
}

bool NavMeshAgent::warp(Vec3 p) {
    if (!isLive()) {
        context().log().warning(format("NavMeshAgent on '{0}': warp ignored: the agent is switched off", object().name()));
        return false;
    }
    if (!checkFinite(p, "warp")) return false;
    nav().syncObstacles();
    NavWorld* w = nav().world();
    Vec3 point;
    const dtPolyRef ref = w ? w->nearest(p, kNavAgentExtents, point) : 0;
    if (!ref) {
        context().log().warning(
            format("NavMeshAgent on '{0}': cannot warp to {1}: no navigation mesh there", object().name(), p));
        return false;
    }
    // Changes start here, after the lookup succeeded: a failed warp leaves position, path and
    // velocity untouched. Storing the mesh epoch keeps the next syncMesh from snapping again.
    State& s = *state_;
    s.ref = ref;
    s.meshEpoch = nav().meshEpoch();
    position_ = point;
    clearPath();
    velocity_ = desiredVelocity_ = Vec3::zero();
    status_ = NavPathStatus::Complete;
    hasDestination_ = false;
    writeTransform();
    return true;
}

void NavMeshAgent::resetPath() {
    if (!isOnNavMesh()) return;
    // The velocity stays, so the agent coasts to a halt in the following steps.
    clearPath();
    status_ = NavPathStatus::Complete;
    hasDestination_ = false;
}

// ---- locomotion ----

void NavMeshAgent::step(float dt) {
    if (!isOnNavMesh()) return;
    if (adoptTransform() && !state_->ref) return;
    syncMesh();
    if (!state_->ref) return;
    publishPending();
    // With dt 0 a due path is still published and the transform written, but nothing moves or
    // turns.
    if (dt > 0) {
        if (state_->hasPath)
            followPath(dt);
        else
            coast(dt);
        turn(dt);
    }
    writeTransform();
}

bool NavMeshAgent::moveOnSurface(Vec3 to) {
    State& s = *state_;
    NavWorld* w = nav().world();
    NavF3 a(position_), b(to);
    float result[3];
    int visitedCount = 0;
    // Detour slides the move along the mesh borders, so the result can fall short of the requested
    // point. On failure ref, corridor and position_ stay as they were.
    if (dtStatusFailed(w->query().moveAlongSurface(s.ref, a, b, &w->filter(), result, s.visited, &visitedCount,
                                                   kMaxVisited)) ||
        visitedCount == 0)
        return false;
    s.ref = s.visited[visitedCount - 1];
    if (s.hasPath) mergeMoved(s.corridor, s.visited, visitedCount);
    Vec3 p = navVec(result);
    // moveAlongSurface does not project its result onto the surface height, so y is looked up
    // separately.
    p.y = w->heightAt(s.ref, p);
    position_ = p;
    return true;
}

bool NavMeshAgent::moveWhenPinned(Vec3 to) {
    State& s = *state_;
    NavWorld* w = nav().world();
    const Vec3 at = position_;
    // The agent stands where the corridor's polygons meet and the move runs along an edge, part portal and part
    // wall (a tile border beside a carve): the surface clamps it where it stands. Aim a centimetre into the
    // furthest polygon of the corridor that holds the point, and go on from that one.
    for (size_t i = s.corridor.size(); i-- > 0;) {
        const Vec3 on = w->closestOnPoly(s.corridor[i], at);
        if (Vec3(on.x - at.x, 0, on.z - at.z).length() > kArriveEpsilon || std::fabs(on.y - at.y) > w->climb()) continue;
        const Vec3 inward = w->polyCentre(s.corridor[i]) - to;
        const Vec3 flat{inward.x, 0, inward.z};
        if (flat.length() < kPinnedNudge) return false;
        const dtPolyRef before = s.ref;
        const std::vector<dtPolyRef> corridor = s.corridor;
        s.ref = s.corridor[i];
        s.corridor.erase(s.corridor.begin(), s.corridor.begin() + static_cast<std::ptrdiff_t>(i));
        if (moveOnSurface(to + flat.normalised() * kPinnedNudge) && Vec3::distance(at, position_) >= kArriveEpsilon) return true;
        s.ref = before;
        s.corridor = corridor;
        position_ = at;
        return false;
    }
    return false;
}

void NavMeshAgent::followPath(float dt) {
    State& s = *state_;
    computeCorners();
    if (!s.hasPath) return;
    const std::vector<Vec3> pts = s.corners;
    const float remaining = polylineLength(pts);
    const float stopAt = s.partial ? 0.0f : stoppingDistance_;

    // The next corner that is not where the agent stands.
    Vec3 dir;
    for (size_t i = 1; i < pts.size(); ++i) {
        dir = (pts[i] - position_).normalised();
        if (dir != Vec3::zero()) break;
    }
    const bool atPartialEnd = s.partial && remaining <= kArriveEpsilon;
    if (stopped_ || atPartialEnd || dir == Vec3::zero()) {
        desiredVelocity_ = Vec3::zero();
    } else {
        float sp = speed_;
        if (autoBraking_) sp = std::min(sp, std::sqrt(2.0f * acceleration_ * std::max(0.0f, remaining - stopAt)));
        desiredVelocity_ = dir * sp;
    }
    velocity_ = Vec3::clampLength(Vec3::moveTowards(velocity_, desiredVelocity_, acceleration_ * dt), speed_);

    // The velocity's magnitude sets how far the agent goes; the corridor sets where, through as many
    // corners as that reaches, never past the end.
    float budget = velocity_.length() * dt;
    float travelled = 0;
    bool reachedEnd = remaining <= kArriveEpsilon;
    for (size_t i = 1; i < pts.size() && budget > 0; ++i) {
        const float seg = Vec3::distance(position_, pts[i]);
        const bool whole = budget >= seg;
        const Vec3 to = whole ? pts[i] : position_ + (pts[i] - position_) * (budget / seg);
        const Vec3 from = position_;
        if (!moveOnSurface(to)) break;
        if (Vec3::distance(from, position_) < kArriveEpsilon && seg > kArriveEpsilon && !moveWhenPinned(to)) break;
        const float moved = Vec3::distance(from, position_);
        travelled += moved;
        budget -= moved;
        if (!whole) break;
        if (i + 1 == pts.size()) reachedEnd = true;
        if (moved + kArriveEpsilon < seg) break;  // the surface stopped the move short of the corner
    }
    const float left = reachedEnd ? 0.0f : std::max(0.0f, remaining - travelled);

    // A stopped agent keeps its path even within the stopping distance: it arrives once it resumes.
    if (!stopped_ && !s.partial && left <= stopAt + kArriveEpsilon) {
        clearPath();
        velocity_ = desiredVelocity_ = Vec3::zero();
        return;
    }
    if (left <= kArriveEpsilon) velocity_ = desiredVelocity_ = Vec3::zero();
}

void NavMeshAgent::coast(float dt) {
    desiredVelocity_ = Vec3::zero();
    if (velocity_ == Vec3::zero()) return;
    velocity_ = Vec3::moveTowards(velocity_, Vec3::zero(), acceleration_ * dt);
    // Moves over the surface as well, so an agent without a path cannot slide off the mesh.
    if (velocity_ != Vec3::zero()) moveOnSurface(position_ + velocity_ * dt);
}

void NavMeshAgent::turn(float dt) {
    State& s = *state_;
    if (!updateRotation_) return;
    // Read afresh from the transform, so a rotation set by other code is the starting point.
    s.yaw = transform().eulerAngles().y;
    const Vec3 flat = velocity_.horizontal();
    // Without horizontal motion there is no heading to derive, and the agent keeps facing as it
    // does.
    if (flat.length() <= kNormaliseEpsilon) return;
    // The arguments are x then z, so +z is 0 degrees and +x is 90. A turning speed of 120 with dt
    // 0.1 allows 12 degrees towards it in this step.
    const float target = std::atan2(flat.x, flat.z) * kRad2Deg;
    const float yaw = math::moveTowardsAngle(s.yaw, target, angularSpeed_ * dt);
    s.turned = math::deltaAngle(s.yaw, yaw) != 0;
    s.yaw = yaw;
}

void NavMeshAgent::hashInto(uint64_t& hash) const {
    mix(hash, position_);
    mix(hash, velocity_);
    mix(hash, desiredVelocity_);
    // Packs the flags into separate bits: a live path, nothing pending and a status value of 1
    // give 1 + 0 + 4 = 5.
    mix(hash, static_cast<uint64_t>(state_->hasPath) | static_cast<uint64_t>(state_->pending) << 1 |
                  static_cast<uint64_t>(status_) << 2);
}

}  // namespace engine
