#pragma once
// Internal to engine/nav: the Detour-backed world of one scene (tile cache, mesh, query). Never include it
// from a public header.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/Navigation.h"

struct rcCompactHeightfield;
struct rcPolyMeshDetail;

namespace engine {

/// Scratch memory of tile builds: a bump allocator that keeps its memory between builds.
struct NavTileAlloc : dtTileCacheAlloc {
    ~NavTileAlloc() override;
    void reset() override;
    void* alloc(size_t size) override;
    void free(void*) override {}

private:
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    std::vector<size_t> sizes_;
    size_t used_ = 0;
};

/// Tiles are stored as they are: "compression" is a bounds-checked copy.
struct NavTileCopier : dtTileCacheCompressor {
    int maxCompressedSize(int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed, int maxCompressedSize,
                      int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer, int maxBufferSize,
                        int* bufferSize) override;
};

class NavWorld;

/// One area: every walkable polygon gets the walk flag; each tile built (at the bake and after carving)
/// gets its height detail from the tile's voxels.
struct NavTileProcess : dtTileCacheMeshProcess {
    NavWorld* world = nullptr;
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

struct NavFieldDeleter {
    void operator()(rcCompactHeightfield* p) const;
};
struct NavDetailDeleter {
    void operator()(rcPolyMeshDetail* p) const;
};

/// Scratch of one thread's height-detail builds: the detail of the last tile layer and Recast's view of it.
struct NavDetailScratch {
    std::unique_ptr<rcPolyMeshDetail, NavDetailDeleter> detail;
    std::vector<unsigned short> verts;
    std::vector<unsigned short> polys;
    std::vector<unsigned short> regions;
    std::vector<unsigned char> areas;
};

/// One carve as its caller sees it (0: none); the world keeps the cache obstacles it was cut into.
using NavCarveRef = uint32_t;

constexpr unsigned short kNavWalkFlag = 0x01;
constexpr int kNavMaxPathPolys = 512;
constexpr int kNavMaxCorners = 256;
/// The agent query box of set-destination, warp, binding and calculate-path.
constexpr float kNavAgentExtents[3] = {2.0f, 4.0f, 2.0f};

class NavWorld {
public:
    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    /// Bakes every tile; false with a reason when Recast or Detour refuse.
    bool build(const NavGeometry& geometry, const NavSettings& settings, std::string& error);
    /// Threads that build the tiles of the next build: 1 the calling thread alone, 0 (the default) as many
    /// as the machine offers, at most four. The mesh is the same, byte for byte, for every count.
    void setBakeThreads(int threads);
    /// The next build bakes as Recast and the tile cache do by themselves: every triangle against every
    /// tile, every face rasterised, on the calling thread, the cache making the mesh tiles. The normal
    /// build gives the same mesh byte for byte; this one is kept to check that.
    void setReferenceBake(bool on);

    dtNavMesh& mesh() { return *mesh_; }
    const dtNavMeshQuery& query() const { return *query_; }
    const dtQueryFilter& filter() const { return filter_; }
    int polygonCount() const;

    /// Tile layers that a box carve of these half extents touches (the tile cache's own bounds: the box
    /// turned any way about y), however many.
    int tilesTouched(Vec3 centre, Vec3 halfExtents) const;
    /// Carves an oriented box (yaw in degrees), cut along its own axes into as many cache obstacles as it
    /// takes for each to touch at most the cache's 8 tile layers per obstacle. All pieces or none: 0 when
    /// the free obstacle slots cannot take every piece (after applying queued removals) or no cut fits.
    /// Applies the changes queued so far first whenever a piece would overflow the cache's one-update batch.
    NavCarveRef addBox(Vec3 centre, Vec3 halfExtents, float yawDegrees);
    /// Removes every piece of the carve; its slots are free after the next update.
    void removeBox(NavCarveRef ref);
    /// Rebuilds every touched tile now; frees the slots of removed carves.
    void updateAll();

    /// calculate-path: both ends projected within the agent box; corners written from the start.
    NavPathStatus path(Vec3 a, Vec3 b, std::vector<Vec3>& corners);
    /// Nearest polygon within the half extents; 0 when none.
    dtPolyRef nearest(Vec3 p, const float* halfExtents, Vec3& point) const;
    /// Polygon corridor from (startRef, start) toward (endRef, end); false when the search fails.
    /// partial is set when the corridor ends short of endRef.
    bool findCorridor(dtPolyRef startRef, Vec3 start, dtPolyRef endRef, Vec3 end, std::vector<dtPolyRef>& corridor,
                      bool& partial) const;
    /// Straight path from start along the corridor to end (end clamped onto the last polygon).
    int straightPath(Vec3 start, Vec3 end, const std::vector<dtPolyRef>& corridor, float* out, int maxCorners) const;
    /// The mean of the polygon's corners (zero for an invalid polygon).
    Vec3 polyCentre(dtPolyRef ref) const;
    /// The point of the polygon closest to p.
    Vec3 closestOnPoly(dtPolyRef ref, Vec3 p) const;
    /// The mesh height under p on the polygon, or p.y when it has none there.
    float heightAt(dtPolyRef ref, Vec3 p) const;
    /// The agent's climb height: the most a step between floors may rise.
    float climb() const { return climb_; }
    /// p lifted or lowered onto the baked geometry under it (within the climb height); p when none is near.
    Vec3 onSurface(Vec3 p) const;

    /// Flags the polygons of one tile layer that is being turned into mesh data and fills its height detail
    /// (kept in scratch until the mesh data is made).
    void finishTile(dtNavMeshCreateParams& params, unsigned short* polyFlags, NavDetailScratch& scratch) const;
    /// The same for a layer that the tile cache itself rebuilds (after carving).
    void finishTile(dtNavMeshCreateParams& params, unsigned short* polyFlags) {
        finishTile(params, polyFlags, detailScratch_);
    }

private:
    struct MeshTileScratch;
    struct MeshTileData;
    /// The mesh tiles of every stored layer, added in the order the tile cache's own build adds them; the
    /// layers are turned into mesh data apart first, on the bake's threads (by the cache, for a reference).
    bool buildMeshTiles(int threads, std::string& error);
    /// One stored layer as mesh data, as the tile cache builds it with no obstacle carved.
    void buildMeshTile(dtCompressedTileRef ref, MeshTileScratch& scratch, MeshTileData& out) const;

    NavTileAlloc alloc_;
    NavTileCopier copier_;
    NavTileProcess process_;
    dtTileCache* cache_ = nullptr;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    int tilesX_ = 0;
    int tilesY_ = 0;
    // Requests and tiles queued since the last update: the cache takes 64 of each per update and drops
    // what does not fit.
    int queuedRequests_ = 0;
    int queuedTiles_ = 0;
    void queue(int tiles);

    /// One cache obstacle of a carve: the box in world space and the tile layers it touches.
    struct Piece {
        Vec3 centre;
        Vec3 halfExtents;
        int tiles = 0;
        dtObstacleRef ref = 0;
    };
    /// The pieces of a box cut n[0] x n[1] x n[2] along its own x, y and z; pieces over no tile left out.
    /// The largest tile count of a piece comes back.
    int cutBox(Vec3 centre, Vec3 halfExtents, float yawDegrees, const int n[3], std::vector<Piece>& out) const;
    /// Cuts the box finer, its longer horizontal side first (its height once both are under a quarter
    /// tile), until every piece touches at most the per-obstacle limit; false when that would take more
    /// pieces than the scene has slots.
    bool splitBox(Vec3 centre, Vec3 halfExtents, float yawDegrees, std::vector<Piece>& out) const;
    /// Obstacle slots of the cache that hold nothing now.
    int freeSlots() const;
    std::map<NavCarveRef, std::vector<Piece>> carves_;
    NavCarveRef nextCarve_ = 1;
    float tileWorld_ = 0;
    mutable std::vector<dtCompressedTileRef> touchedScratch_;
    std::vector<dtPolyRef> corridorScratch_;
    mutable std::vector<dtPolyRef> searchScratch_;  // the corridor search's buffer (queries run on one thread)
    std::vector<float> cornerScratch_;
    std::vector<float> flat_;  // the vertices as Recast reads them
    NavSurface surface_;
    float climb_ = 0;
    float detailSampleDist_ = 0;
    float detailMaxError_ = 0;
    float edgeMaxError_ = 0;
    // Per tile (ty * tilesX + tx): its voxels, kept so that a tile rebuilt by carving gets its detail again.
    std::vector<std::unique_ptr<rcCompactHeightfield, NavFieldDeleter>> fields_;
    NavDetailScratch detailScratch_;
    int bakeThreads_ = 0;
    bool referenceBake_ = false;
};

/// A Vec3 as the float[3] that Detour takes.
struct NavF3 {
    float v[3];
    explicit NavF3(Vec3 p) : v{p.x, p.y, p.z} {}
    operator const float*() const { return v; }
    operator float*() { return v; }
};
inline Vec3 navVec(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace engine
