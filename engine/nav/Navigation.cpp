/*
 * Keeps one scene's baked navigation world in step with its geometry, its obstacles and its
 * agents. Queries and the per-step advance first run syncObstacles, which bakes if a bake is
 * pending and then applies obstacle changes to the mesh. A bake drops the old world and its carves
 * together, carves the obstacles again and then rebinds the live agents. The mesh epoch goes up at
 * each unload, bake and carve update. With no world, queries report failure.
 */
#include "engine/nav/Navigation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavWorld.h"

namespace engine {

const char* enumName(NavPathStatus s) {
    switch (s) {
        case NavPathStatus::Complete: return "Complete";
        case NavPathStatus::Partial: return "Partial";
        case NavPathStatus::Invalid: return "Invalid";
    }
    // Reached only by a value outside the enumerators.
    return "Invalid";
}

struct Navigation::Carve {
    /// Carving: in the tile cache. Refused: every slot was taken. Unusable: a non-finite box or one over
    /// no tile, kept until the box changes.
    enum State { Carving, Refused, Unusable };
    Ref<NavMeshObstacle> owner;
    // The box last used for a placement attempt; a difference from the owner's current box is how
    // a move is noticed.
    NavMeshObstacle::WorldBox box;
    NavCarveRef ref = 0;
    State state = Refused;
    // Limits the out-of-slots warning to one per record; a record that is dropped and made anew
    // can warn again.
    bool warned = false;
};

namespace {
// Keeps the list in creation order whatever the order of registration: adding index 5 to {3, 7}
// gives {3, 5, 7}. An item already listed is left alone, and dead references are passed over when
// looking for the place.
template <class T>
void insertByCreation(std::vector<Ref<T>>& list, T* item) {
    for (const auto& r : list)
        if (r.get() == item) return;
    auto at = std::find_if(list.begin(), list.end(), [&](const Ref<T>& r) {
        return r.get() && r.get()->creationIndex() > item->creationIndex();
    });
    list.insert(at, Ref<T>(item));
}

// Also sweeps out references whose object is gone.
template <class T>
void eraseItem(std::vector<Ref<T>>& list, T* item) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r.get() || r.get() == item; }),
               list.end());
}

// The cell size is checked before it divides the radius. The tile must fit with its border on both
// sides: radius 0.5 and cell size 0.25 give a border of 2 + 3 = 5 cells, so tileSizeCells may be
// at most 245.
bool usable(const NavSettings& s) {
    auto pos = [](float v) { return std::isfinite(v) && v > 0; };
    auto nonNeg = [](float v) { return std::isfinite(v) && v >= 0; };
    return pos(s.cellSize) && pos(s.cellHeight) && pos(s.agentHeight) && nonNeg(s.agentRadius) &&
           nonNeg(s.agentClimb) && nonNeg(s.maxSlope) && s.maxSlope <= 90 && nonNeg(s.edgeMaxError) &&
           s.vertsPerPoly >= 3 && s.vertsPerPoly <= DT_VERTS_PER_POLYGON && s.tileSizeCells >= 8 &&
           s.tileSizeCells + 2 * (static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3) <= 255 &&
           s.maxObstacles > 0;
}
}  // namespace

Navigation::Navigation(Context& ctx) : System(ctx), ctx_(ctx) {}
Navigation::~Navigation() = default;

void Navigation::sceneUnloaded() {
    world_.reset();
    carves_.clear();
    settings_ = NavSettings{};
    needsBake_ = true;
    baked_ = false;
    bakedGeometry_ = {};
    obstaclesDirty_ = true;
    ++meshEpoch_;
}

// A failed bake counts as baked too, so unchanged geometry and settings are not tried again.
void Navigation::sceneBuilt() {
    NavGeometry geometry = gatherNavGeometry(ctx_);
    if (!needsBake_ && baked_ && geometry == bakedGeometry_ && settings_ == bakedSettings_) return;
    bake(geometry);
}

// While the scene is being built the bake stays pending, and callers see the state as it is.
void Navigation::ensureBaked() {
    if (needsBake_ && !ctx_.building()) sceneBuilt();
}

// True does not promise a mesh: empty geometry succeeds with no world.
bool Navigation::bake(const NavGeometry& geometry) {
    // Cleared before syncObstacles runs below, because that calls ensureBaked and would otherwise
    // start the bake again.
    needsBake_ = false;
    baked_ = true;
    bakedGeometry_ = geometry;
    bakedSettings_ = settings_;
    world_.reset();
    // The carve references belong to the world just destroyed, so they must go with it.
    carves_.clear();
    obstaclesDirty_ = true;
    ++meshEpoch_;
    bool ok = true;
    if (!usable(settings_)) {
        ctx_.log().error("Navigation: bake settings are out of range; the scene has no navigation mesh");
        ok = false;
    } else if (!geometry.empty()) {
        auto world = std::make_unique<NavWorld>();
        std::string error;
        if (world->build(geometry, settings_, error))
            world_ = std::move(world);
        else {
            ctx_.log().error(format("Navigation: bake failed: {0}", error));
            ok = false;
        }
    }
    // The scene's obstacles carve before any agent binds, so every agent binds to the carved mesh.
    syncObstacles();
    // Walks a copy, so a bind that adds or removes agents cannot invalidate the loop.
    for (const auto& r : std::vector<Ref<NavMeshAgent>>(agents_))
        if (NavMeshAgent* a = r.get(); a && a->isLive()) a->bind();
    return ok;
}

bool Navigation::hasMesh() {
    ensureBaked();
    return world_ != nullptr;
}

int Navigation::polygonCount() {
    ensureBaked();
    return world_ ? world_->polygonCount() : 0;
}

void Navigation::addAgent(NavMeshAgent* agent) { insertByCreation(agents_, agent); }
void Navigation::removeAgent(NavMeshAgent* agent) { eraseItem(agents_, agent); }

void Navigation::addObstacle(NavMeshObstacle* obstacle) {
    insertByCreation(obstacles_, obstacle);
    obstaclesDirty_ = true;
}

void Navigation::removeObstacle(NavMeshObstacle* obstacle) {
    eraseItem(obstacles_, obstacle);
    obstaclesDirty_ = true;
}

void Navigation::syncObstacles() {
    ensureBaked();
    if (!world_) return;
    // Obstacles are compared only after the list changed or some transform moved the context's
    // epoch.
    if (!obstaclesDirty_ && obstacleEpoch_ == ctx_.transformEpoch()) return;
    obstaclesDirty_ = false;
    obstacleEpoch_ = ctx_.transformEpoch();

    bool changed = false;
    bool freed = false;
    // Carves whose owner died or stopped carving go first, so their slots serve the rest. A carve that moved
    // carves again where it now stands at once, in the slots it gives up (7.4): a carve waiting for a slot
    // does not take them from it.
    std::vector<Carve> kept;
    for (Carve& c : carves_) {
        NavMeshObstacle* o = c.owner.get();
        const bool live = o && o->isLive();
        if (live && o->worldBox() == c.box) {
            kept.push_back(std::move(c));
            continue;
        }
        const bool wasCarving = c.ref != 0;
        if (wasCarving) {
            // The slots come free at an update, but addBox applies queued removals itself when it
            // runs short, so the carve can take them back before updateAll.
            world_->removeBox(c.ref);
            c.ref = 0;
            changed = true;
        }
        if (live && wasCarving) {
            c.box = o->worldBox();
            if (placeCarve(c, *o)) changed = true;
            else freed = true;  // refused where it now stands: its old slots serve the rest
            kept.push_back(std::move(c));
            continue;
        }
        // A waiting or unusable carve whose box changed is dropped here without freeing anything;
        // the next loop makes it a new record with the new box.
        freed = freed || wasCarving;
    }
    carves_ = std::move(kept);
    // Creation order decides who gets scarce slots: the older obstacle is tried first.
    for (const auto& r : obstacles_) {
        NavMeshObstacle* o = r.get();
        if (!o || !o->isLive()) continue;
        auto at = std::find_if(carves_.begin(), carves_.end(), [&](const Carve& c) { return c.owner.get() == o; });
        // A refused carve is tried again once a slot may have come free.
        if (at != carves_.end() && (at->state != Carve::Refused || !freed)) continue;
        if (at == carves_.end()) at = carves_.insert(carves_.end(), Carve{r, o->worldBox(), 0, Carve::Refused, false});
        if (placeCarve(*at, *o)) changed = true;
    }
    // Refusals alone leave the mesh as it was, so there is no rebuild and the epoch stays.
    if (!changed) return;
    world_->updateAll();
    ++meshEpoch_;
}

// Returns true only when the box was cut into the mesh. The caller must have removed the old carve
// first, since c.ref is overwritten and its pieces could no longer be released.
bool Navigation::placeCarve(Carve& c, NavMeshObstacle& o) {
    if (!c.box.centre.isFinite() || !c.box.halfExtents.isFinite() || !std::isfinite(c.box.yaw)) {
        c.state = Carve::Unusable;
        ctx_.log().warning(format("NavMeshObstacle on '{0}' has a non-finite box and does not carve", o.object().name()));
        return false;
    }
    // A box over no tile carves nothing and takes no slot.
    if (world_->tilesTouched(c.box.centre, c.box.halfExtents) == 0) {
        c.state = Carve::Unusable;
        return false;
    }
    c.ref = world_->addBox(c.box.centre, c.box.halfExtents, c.box.yaw);
    if (c.ref) {
        c.state = Carve::Carving;
        return true;
    }
    c.state = Carve::Refused;
    if (!c.warned) {
        c.warned = true;
        ctx_.log().warning(format("NavMeshObstacle on '{0}' does not carve: at most {1} obstacles carve at once",
                                  o.object().name(), settings_.maxObstacles));
    }
    return false;
}

void Navigation::advance() {
    syncObstacles();
    const float dt = ctx_.deltaTime();
    // Obstacles are already applied, so agents step on the current mesh; the copy guards against
    // list changes during a step.
    for (const auto& r : std::vector<Ref<NavMeshAgent>>(agents_))
        if (NavMeshAgent* a = r.get(); a && a->isLive()) a->step(dt);
}

// On failure out is left untouched.
bool Navigation::nearestPoint(Vec3 p, float r, Vec3& out) {
    if (!p.isFinite() || !std::isfinite(r) || r <= 0) {
        ctx_.log().warning(format("Navigation: nearest point refused for point {0} and radius {1}", p, r));
        return false;
    }
    syncObstacles();
    if (!world_) return false;
    const float extents[3] = {r, r, r};
    Vec3 point;
    // The search covers a box, whose corners lie beyond r. With r = 1, a point offset by (0.9,
    // 0.9, 0) is inside the box but about 1.27 away, so it is rejected.
    if (!world_->nearest(p, extents, point) || Vec3::distance(point, p) > r) return false;
    out = point;
    return true;
}

NavPath Navigation::calculatePath(Vec3 a, Vec3 b) {
    NavPath path;
    calculatePath(a, b, path);
    return path;
}

// Clears the caller's path first, so an early return leaves no old corners behind an Invalid
// status.
NavPathStatus Navigation::calculatePath(Vec3 a, Vec3 b, NavPath& path) {
    path.corners.clear();
    path.status = NavPathStatus::Invalid;
    if (!a.isFinite() || !b.isFinite()) {
        ctx_.log().warning(format("Navigation: path refused from {0} to {1}", a, b));
        return path.status;
    }
    syncObstacles();
    if (!world_) return path.status;
    path.status = world_->path(a, b, path.corners);
    return path.status;
}

void Navigation::hashState(uint64_t& hash) const {
    // Each step depends on the hash so far, so order matters; the creation order of agents_ keeps
    // it independent of registration order.
    auto mix = [&](uint64_t v) { hash = (hash ^ v) * 0x100000001b3ULL; };
    mix(meshEpoch_);
    mix(carves_.size());
    for (const auto& r : agents_)
        if (const NavMeshAgent* a = r.get()) a->hashInto(hash);
}

}  // namespace engine
