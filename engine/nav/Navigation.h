#pragma once
// The navigation facility: a tile-cache navigation mesh per scene, mesh queries, box obstacles and the
// locomotion of navigation agents (phase 8, in creation order).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavGeometry.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;
class NavWorld;

/// Bake settings of one scene. Lengths in metres, angles in degrees, the *Cells values in cells.
/// The tile-cache pipeline builds its regions layer by layer, so the region areas and the edge length are
/// carried for completeness but do not change the mesh; the detail values set each tile's height detail.
struct NavSettings {
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float agentHeight = 2.0f;
    float agentRadius = 0.4f;
    float agentClimb = 0.4f;
    float maxSlope = 45.0f;
    int regionMinSizeCells = 8;  // side of the square area, 8 x 8 cells
    int regionMergeSizeCells = 20;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    float detailSampleDistanceCells = 6.0f;
    float detailSampleMaxErrorCells = 1.0f;
    int vertsPerPoly = 6;
    int tileSizeCells = 48;
    int maxObstacles = 128;
    bool operator==(const NavSettings&) const = default;
};

enum class NavPathStatus { Complete, Partial, Invalid };
const char* enumName(NavPathStatus s);

/// A path between two points: its status and its corners (the straight path), first the projected start.
struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;
};

class Navigation : public System {
public:
    explicit Navigation(Context& ctx);
    ~Navigation() override;

    int order() const override { return order::kNavigation; }
    /// Phase 8: pending obstacle changes, then every live agent in creation order by the scaled delta.
    void advance() override;
    /// Drops the mesh, and the settings go back to their defaults for the next scene.
    void sceneUnloaded() override;
    /// Bakes the scene's colliders with this scene's settings, then binds the live agents. A bake that
    /// already ran on the same input during this load is kept.
    void sceneBuilt() override;
    void hashState(uint64_t& hash) const override;

    /// Settings of the scene being built: a builder writes them before the bake; they reset at unload.
    NavSettings& settings() { return settings_; }
    const NavSettings& settings() const { return settings_; }

    /// Heights read off the mesh (nearest points, path corners, agents) lie within a cell height of the
    /// baked geometry under them, on flat floors, ramps and stairs alike, carved tiles included.
    /// Bakes a mesh from these triangles now, replacing the current one (false and an error line when the
    /// settings are unusable; an empty input gives no mesh and returns true). Live agents re-bind.
    bool bake(const NavGeometry& geometry);
    /// A mesh exists (a bake had walkable input).
    bool hasMesh();
    /// Polygons of the current mesh (0 without one); for tests and tools.
    int polygonCount();

    /// The nearest mesh point within half extents (r, r, r) of p that is at most r metres away (3D); false
    /// when there is none, without a mesh, or (with a warning) for a non-finite p or r <= 0.
    bool nearestPoint(Vec3 p, float r, Vec3& out);
    /// Path from a to b, both projected within the agent query box (2, 4, 2). Invalid when either end has
    /// no polygon (or, with a warning, is non-finite); partial when the search ends short of b's polygon.
    NavPath calculatePath(Vec3 a, Vec3 b);
    /// As above, writing into path so that its storage is reused; returns path.status.
    NavPathStatus calculatePath(Vec3 a, Vec3 b, NavPath& path);

    /// Test aid: an agent's new path is computed at once and published this many frames later
    /// (path-pending until then). Default 0; negative reads 0.
    void setPathReadinessDelay(int frames) { pathDelay_ = frames < 0 ? 0 : frames; }
    int pathReadinessDelay() const { return pathDelay_; }

    /// Increases whenever the mesh changes (bake, carving); agents re-plan on a change.
    uint64_t meshEpoch() const { return meshEpoch_; }

    // Engine-side, called by the components.
    void addAgent(NavMeshAgent* agent);
    void removeAgent(NavMeshAgent* agent);
    void addObstacle(NavMeshObstacle* obstacle);
    void removeObstacle(NavMeshObstacle* obstacle);
    /// An obstacle's switch, activation or shape changed: re-carve before the next query.
    void obstacleChanged() { obstaclesDirty_ = true; }
    /// Applies every pending obstacle change to the tile cache until it is up to date.
    void syncObstacles();
    /// The Detour-backed world; nullptr without a mesh.
    NavWorld* world() { return world_.get(); }
    /// This scene's bake has run (so an agent without a polygon is off the mesh).
    bool baked() const { return baked_; }
    /// Runs the scene's bake now if it is still due (first use after the scene was built).
    void ensureBaked();

private:
    struct Carve;
    /// Tries the carve's box in the tile cache; true when it carves now.
    bool placeCarve(Carve& c, NavMeshObstacle& o);
    Context& ctx_;
    NavSettings settings_;
    std::unique_ptr<NavWorld> world_;
    std::vector<Ref<NavMeshAgent>> agents_;
    std::vector<Ref<NavMeshObstacle>> obstacles_;
    std::vector<Carve> carves_;
    bool obstaclesDirty_ = false;
    // The scene's bake has not run yet: a navigation made after its scene was built bakes at first use.
    bool needsBake_ = true;
    // A bake ran for this scene (with or without a mesh), so an unbound agent is really off the mesh.
    bool baked_ = false;
    uint64_t obstacleEpoch_ = ~uint64_t{0};
    // What the mesh was baked from, so that a bake run early (first use during the creation notices)
    // is not repeated when the scene-built hook finds the same input.
    NavGeometry bakedGeometry_;
    NavSettings bakedSettings_;
    uint64_t meshEpoch_ = 0;
    int pathDelay_ = 0;
};

}  // namespace engine
