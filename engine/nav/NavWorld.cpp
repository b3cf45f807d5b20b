#include "engine/nav/NavWorld.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

namespace engine {

namespace {
constexpr int kMaxLayersPerTile = 32;
// Tiles of one column may stack several layers (floors, table tops); the sample budget of Detour.
constexpr int kExpectedLayersPerTile = 4;
constexpr size_t kAllocBlock = 256 * 1024;
// Requests the tile cache queues between updates, and tiles one update rebuilds; both drop the excess.
constexpr int kTileCacheBatch = 64;
// Threads of a bake when the caller leaves it to the machine.
constexpr int kMaxBakeThreads = 4;

int nextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}
int ilog2(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v) ++r;
    return r;
}

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct LayerSetDeleter {
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};
struct DetourFree {
    void operator()(unsigned char* p) const { dtFree(p); }
};

/// Recast's configuration of a tile, all but its bounds.
rcConfig tileConfig(const NavSettings& s) {
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = s.regionMinSizeCells * s.regionMinSizeCells;
    cfg.mergeRegionArea = s.regionMergeSizeCells * s.regionMergeSizeCells;
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    cfg.tileSize = s.tileSizeCells;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.detailSampleDistanceCells * s.cellSize;
    cfg.detailSampleMaxError = s.detailSampleMaxErrorCells * s.cellHeight;
    return cfg;
}

/// The shared, read-only input of the tile builds.
struct TileBake {
    rcConfig config;
    float boundsMin[3];
    float boundsMax[3];
    int tilesX = 0;
    int tilesY = 0;
    const float* verts = nullptr;
    int vertCount = 0;
    const int* indices = nullptr;
    dtTileCacheCompressor* copier = nullptr;
    bool reference = false;
    std::vector<unsigned char> areas;  // per triangle: walkable or not
    // The triangles of tile i, in input order: tileTris[tileStart[i]] up to tileTris[tileStart[i + 1]].
    std::vector<int> tileStart;
    std::vector<int> tileTris;
};

/// A tile's voxels with the border around it, as Recast bounds them.
void tileBounds(const TileBake& bake, int tx, int ty, float* bmin, float* bmax) {
    const rcConfig& cfg = bake.config;
    const float tileWorld = cfg.tileSize * cfg.cs;
    bmin[0] = bake.boundsMin[0] + tx * tileWorld - cfg.borderSize * cfg.cs;
    bmin[1] = bake.boundsMin[1];
    bmin[2] = bake.boundsMin[2] + ty * tileWorld - cfg.borderSize * cfg.cs;
    bmax[0] = bake.boundsMin[0] + (tx + 1) * tileWorld + cfg.borderSize * cfg.cs;
    bmax[1] = bake.boundsMax[1];
    bmax[2] = bake.boundsMin[2] + (ty + 1) * tileWorld + cfg.borderSize * cfg.cs;
}

/// Faces on the floor of the bake's bounds (within half a cell of it) that no one can walk on, when no
/// walkable face comes within the climb of that floor: nothing stands under them and no walkable voxel
/// lies near enough to see them (as a ledge or a step), so they shape nothing and need no rasterising.
/// The underside of a ground slab is one.
std::vector<char> hiddenFloorFaces(const NavGeometry& geometry, const TileBake& bake) {
    const rcConfig& cfg = bake.config;
    const float floor = bake.boundsMin[1];
    const int nt = geometry.triangleCount();
    auto heights = [&](int t) {  // lowest and highest corner
        return std::minmax({geometry.vertices[static_cast<size_t>(geometry.indices[t * 3])].y,
                            geometry.vertices[static_cast<size_t>(geometry.indices[t * 3 + 1])].y,
                            geometry.vertices[static_cast<size_t>(geometry.indices[t * 3 + 2])].y});
    };
    // A cell of margin beyond the climb, and the climb's own cell, for rounding to voxels.
    const float reach = floor + static_cast<float>(cfg.walkableClimb + 4) * cfg.ch;
    for (int t = 0; t < nt; ++t)
        if (bake.areas[static_cast<size_t>(t)] != RC_NULL_AREA && heights(t).first < reach) return {};
    std::vector<char> hidden(static_cast<size_t>(nt), 0);
    for (int t = 0; t < nt; ++t)
        hidden[static_cast<size_t>(t)] =
            bake.areas[static_cast<size_t>(t)] == RC_NULL_AREA && heights(t).second <= floor + 0.5f * cfg.ch;
    return hidden;
}

/// Lists each tile's triangles: those whose xz bounds touch the tile with its border. A triangle is tested
/// only against the tiles its bounds can reach, not against every tile (the reference bake tests each
/// against every tile and leaves no face out).
void binTriangles(const NavGeometry& geometry, TileBake& bake) {
    const rcConfig& cfg = bake.config;
    const float tileWorld = cfg.tileSize * cfg.cs;
    const float border = cfg.borderSize * cfg.cs;
    const int tileCount = bake.tilesX * bake.tilesY;
    const std::vector<char> hidden = bake.reference ? std::vector<char>{} : hiddenFloorFaces(geometry, bake);
    std::vector<std::pair<int, int>> hits;  // (tile, triangle)
    const int nt = geometry.triangleCount();
    for (int t = 0; t < nt; ++t) {
        if (!hidden.empty() && hidden[static_cast<size_t>(t)]) continue;
        const Vec3& a = geometry.vertices[static_cast<size_t>(geometry.indices[t * 3])];
        const Vec3& b = geometry.vertices[static_cast<size_t>(geometry.indices[t * 3 + 1])];
        const Vec3& c = geometry.vertices[static_cast<size_t>(geometry.indices[t * 3 + 2])];
        const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
        const float minZ = std::min({a.z, b.z, c.z}), maxZ = std::max({a.z, b.z, c.z});
        // A tile either side of the estimate as well, so that rounding never drops one.
        auto range = [&](float lo, float hi, float origin, int tiles, int& first, int& last) {
            first = std::max(0, static_cast<int>(std::floor((lo - origin - border) / tileWorld)) - 1);
            last = std::min(tiles - 1, static_cast<int>(std::floor((hi - origin + border) / tileWorld)) + 1);
        };
        int x0 = 0, x1 = bake.tilesX - 1, z0 = 0, z1 = bake.tilesY - 1;
        if (!bake.reference) {
            range(minX, maxX, bake.boundsMin[0], bake.tilesX, x0, x1);
            range(minZ, maxZ, bake.boundsMin[2], bake.tilesY, z0, z1);
        }
        for (int ty = z0; ty <= z1; ++ty)
            for (int tx = x0; tx <= x1; ++tx) {
                float bmin[3], bmax[3];
                tileBounds(bake, tx, ty, bmin, bmax);
                if (maxX < bmin[0] || minX > bmax[0] || maxZ < bmin[2] || minZ > bmax[2]) continue;
                hits.emplace_back(ty * bake.tilesX + tx, t);
            }
    }
    // Counting sort by tile; each tile keeps its triangles in input order.
    bake.tileStart.assign(static_cast<size_t>(tileCount) + 1, 0);
    for (const auto& h : hits) ++bake.tileStart[static_cast<size_t>(h.first) + 1];
    for (int i = 0; i < tileCount; ++i)
        bake.tileStart[static_cast<size_t>(i) + 1] += bake.tileStart[static_cast<size_t>(i)];
    bake.tileTris.resize(hits.size());
    std::vector<int> fill(bake.tileStart.begin(), bake.tileStart.end() - 1);
    for (const auto& h : hits) bake.tileTris[static_cast<size_t>(fill[static_cast<size_t>(h.first)]++)] = h.second;
}

/// One tile's bake: its voxels and its stored layers, or why it failed.
struct TileLayers {
    std::unique_ptr<rcCompactHeightfield, NavFieldDeleter> field;
    std::vector<std::unique_ptr<unsigned char, DetourFree>> layers;
    std::vector<int> sizes;
    const char* error = nullptr;
};

/// Per-thread scratch of the tile builds.
struct TileScratch {
    std::vector<int> tris;
    std::vector<unsigned char> areas;
};

/// Voxelises one tile and splits it into the layers the tile cache stores. Reads only the shared input
/// and writes only out, so tiles may be built on any thread.
void bakeTile(const TileBake& bake, int tile, TileScratch& scratch, TileLayers& out) {
    const int tx = tile % bake.tilesX, ty = tile / bake.tilesX;
    rcConfig cfg = bake.config;
    tileBounds(bake, tx, ty, cfg.bmin, cfg.bmax);

    scratch.tris.clear();
    scratch.areas.clear();
    const int first = bake.tileStart[static_cast<size_t>(tile)], last = bake.tileStart[static_cast<size_t>(tile) + 1];
    for (int k = first; k < last; ++k) {
        const int t = bake.tileTris[static_cast<size_t>(k)];
        scratch.tris.insert(scratch.tris.end(), {bake.indices[t * 3], bake.indices[t * 3 + 1], bake.indices[t * 3 + 2]});
        scratch.areas.push_back(bake.areas[static_cast<size_t>(t)]);
    }
    const int triCount = last - first;
    if (triCount == 0) return;
    // No walkable triangle, no walkable voxel: such a tile has no layers.
    if (!bake.reference &&
        std::all_of(scratch.areas.begin(), scratch.areas.end(), [](unsigned char a) { return a == RC_NULL_AREA; }))
        return;

    rcContext rc(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&rc, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        out.error = "out of memory for a heightfield";
        return;
    }
    if (!rcRasterizeTriangles(&rc, bake.verts, bake.vertCount, scratch.tris.data(), scratch.areas.data(), triCount,
                              *solid, cfg.walkableClimb)) {
        out.error = "the triangles could not be rasterised";
        return;
    }
    rcFilterLowHangingWalkableObstacles(&rc, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&rc, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&rc, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, NavFieldDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&rc, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        out.error = "the compact heightfield could not be built";
        return;
    }
    solid.reset();
    if (!rcErodeWalkableArea(&rc, cfg.walkableRadius, *chf)) {
        out.error = "the walkable area could not be eroded";
        return;
    }
    std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> lset(rcAllocHeightfieldLayerSet());
    if (!lset || !rcBuildHeightfieldLayers(&rc, *chf, cfg.borderSize, cfg.walkableHeight, *lset)) {
        out.error = "the heightfield layers could not be built";
        return;
    }
    // The detail step reads the voxels through the tile's border; Recast only records it when it builds regions.
    chf->borderSize = cfg.borderSize;
    out.field = std::move(chf);

    for (int i = 0; i < std::min(lset->nlayers, kMaxLayersPerTile); ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header;
        std::memset(&header, 0, sizeof(header));
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(bake.copier, &header, layer.heights, layer.areas, layer.cons, &data,
                                                 &dataSize))) {
            out.error = "a tile layer could not be stored";
            return;
        }
        out.layers.emplace_back(data);
        out.sizes.push_back(dataSize);
    }
}

/// Runs work(i, scratch) for every i below count on up to `threads` threads (0: as many as the machine
/// offers, at most kMaxBakeThreads), each with its own scratch. The calling thread takes part, so a thread
/// that cannot start costs only speed.
template <class Scratch, class Work>
void runOnThreads(int count, int threads, const Work& work) {
    if (threads <= 0) threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxBakeThreads);
    threads = std::clamp(threads, 1, std::max(1, count));
    std::atomic<int> next{0};
    auto loop = [&] {
        Scratch scratch;
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) work(i, scratch);
    };
    std::vector<std::thread> helpers;
    try {
        for (int i = 1; i < threads; ++i) helpers.emplace_back(loop);
    } catch (const std::system_error&) {
        // fewer helpers: the calling thread does what is left all the same
    }
    loop();
    for (std::thread& t : helpers) t.join();
}
}  // namespace

// ---- tile cache plumbing ----

NavTileAlloc::~NavTileAlloc() = default;

void NavTileAlloc::reset() {
    // Fold the blocks of a large build into one so the next build bumps through a single block.
    if (blocks_.size() > 1) {
        size_t total = 0;
        for (size_t s : sizes_) total += s;
        blocks_.clear();
        sizes_.clear();
        blocks_.push_back(std::make_unique<unsigned char[]>(total));
        sizes_.push_back(total);
    }
    used_ = 0;
}

void* NavTileAlloc::alloc(size_t size) {
    size = (size + 15) & ~size_t{15};
    if (blocks_.empty() || used_ + size > sizes_.back()) {
        size_t blockSize = std::max(size, kAllocBlock);
        blocks_.push_back(std::make_unique<unsigned char[]>(blockSize));
        sizes_.push_back(blockSize);
        used_ = 0;
    }
    void* p = blocks_.back().get() + used_;
    used_ += size;
    return p;
}

dtStatus NavTileCopier::compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed,
                                 int maxCompressedSize, int* compressedSize) {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus NavTileCopier::decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer,
                                   int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

void NavTileProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    (void)polyAreas;
    if (world) world->finishTile(*params, polyFlags);
}

void NavFieldDeleter::operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
void NavDetailDeleter::operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }

// ---- the world ----

NavWorld::NavWorld() {
    process_.world = this;
    filter_.setIncludeFlags(0xffff);
    filter_.setExcludeFlags(0);
}

NavWorld::~NavWorld() {
    dtFreeNavMeshQuery(query_);
    dtFreeTileCache(cache_);
    dtFreeNavMesh(mesh_);
}

bool NavWorld::build(const NavGeometry& geometry, const NavSettings& s, std::string& error) {
    float bmin[3] = {geometry.vertices[0].x, geometry.vertices[0].y, geometry.vertices[0].z};
    float bmax[3] = {bmin[0], bmin[1], bmin[2]};
    for (const Vec3& v : geometry.vertices) {
        bmin[0] = std::min(bmin[0], v.x), bmin[1] = std::min(bmin[1], v.y), bmin[2] = std::min(bmin[2], v.z);
        bmax[0] = std::max(bmax[0], v.x), bmax[1] = std::max(bmax[1], v.y), bmax[2] = std::max(bmax[2], v.z);
    }
    surface_.build(geometry, s.maxSlope);
    climb_ = s.agentClimb;
    detailSampleDist_ = s.detailSampleDistanceCells * s.cellSize;
    detailMaxError_ = s.detailSampleMaxErrorCells * s.cellHeight;
    edgeMaxError_ = s.edgeMaxError;
    flat_.clear();
    flat_.reserve(geometry.vertices.size() * 3);
    for (const Vec3& v : geometry.vertices) flat_.insert(flat_.end(), {v.x, v.y, v.z});
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, s.cellSize, &gw, &gh);
    const int ts = s.tileSizeCells;
    tilesX_ = (gw + ts - 1) / ts;
    tilesY_ = (gh + ts - 1) / ts;
    const int maxTiles = std::max(1, tilesX_ * tilesY_ * kExpectedLayersPerTile);
    fields_.clear();
    fields_.resize(static_cast<size_t>(tilesX_ * tilesY_));

    dtTileCacheParams tcp;
    std::memset(&tcp, 0, sizeof(tcp));
    dtVcopy(tcp.orig, bmin);
    tcp.cs = s.cellSize;
    tcp.ch = s.cellHeight;
    tcp.width = ts;
    tileWorld_ = static_cast<float>(ts) * s.cellSize;
    tcp.height = ts;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentClimb;
    tcp.maxSimplificationError = s.edgeMaxError;
    tcp.maxTiles = maxTiles;
    tcp.maxObstacles = s.maxObstacles;
    cache_ = dtAllocTileCache();
    if (!cache_ || dtStatusFailed(cache_->init(&tcp, &alloc_, &copier_, &process_))) {
        error = "the tile cache refused its parameters";
        return false;
    }

    const int tileBits = std::min(ilog2(nextPow2(maxTiles)), 14);
    const int polyBits = 22 - tileBits;
    dtNavMeshParams np;
    std::memset(&np, 0, sizeof(np));
    dtVcopy(np.orig, bmin);
    np.tileWidth = ts * s.cellSize;
    np.tileHeight = ts * s.cellSize;
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << polyBits;
    mesh_ = dtAllocNavMesh();
    if (!mesh_ || dtStatusFailed(mesh_->init(&np))) {
        error = "the navigation mesh refused its parameters";
        return false;
    }
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, 4096))) {
        error = "the mesh query could not be made";
        return false;
    }

    // Each tile's layers come from its own triangles alone; the cache takes them in tile order, so the
    // mesh is the same byte for byte however many threads build the tiles.
    TileBake bake;
    bake.config = tileConfig(s);
    dtVcopy(bake.boundsMin, bmin);
    dtVcopy(bake.boundsMax, bmax);
    bake.tilesX = tilesX_;
    bake.tilesY = tilesY_;
    bake.verts = flat_.data();
    bake.vertCount = static_cast<int>(geometry.vertices.size());
    bake.indices = geometry.indices.data();
    bake.copier = &copier_;
    bake.reference = referenceBake_;
    bake.areas.assign(static_cast<size_t>(geometry.triangleCount()), RC_NULL_AREA);
    rcContext rc(false);
    rcMarkWalkableTriangles(&rc, bake.config.walkableSlopeAngle, bake.verts, bake.vertCount, bake.indices,
                            geometry.triangleCount(), bake.areas.data());
    binTriangles(geometry, bake);
    const int threads = referenceBake_ ? 1 : bakeThreads_;
    std::vector<TileLayers> tiles(static_cast<size_t>(tilesX_ * tilesY_));
    runOnThreads<TileScratch>(static_cast<int>(tiles.size()), threads, [&](int i, TileScratch& scratch) {
        bakeTile(bake, i, scratch, tiles[static_cast<size_t>(i)]);
    });
    for (size_t i = 0; i < tiles.size(); ++i) {
        TileLayers& tile = tiles[i];
        if (tile.error) {
            error = tile.error;
            return false;
        }
        fields_[i] = std::move(tile.field);
        for (size_t k = 0; k < tile.layers.size(); ++k) {
            if (dtStatusFailed(cache_->addTile(tile.layers[k].get(), tile.sizes[k], DT_COMPRESSEDTILE_FREE_DATA,
                                               nullptr))) {
                error = "the tile cache is full";
                return false;
            }
            (void)tile.layers[k].release();  // the cache owns it now
        }
    }
    return buildMeshTiles(threads, error);
}

void NavWorld::setBakeThreads(int threads) { bakeThreads_ = std::max(0, threads); }
void NavWorld::setReferenceBake(bool on) { referenceBake_ = on; }

struct NavWorld::MeshTileScratch {
    NavTileAlloc alloc;
    NavDetailScratch detail;
};

struct NavWorld::MeshTileData {
    std::unique_ptr<unsigned char, DetourFree> data;  // none for a layer without polygons
    int size = 0;
    bool failed = false;
};

bool NavWorld::buildMeshTiles(int threads, std::string& error) {
    if (referenceBake_) {
        for (int ty = 0; ty < tilesY_; ++ty)
            for (int tx = 0; tx < tilesX_; ++tx)
                if (dtStatusFailed(cache_->buildNavMeshTilesAt(tx, ty, mesh_))) {
                    error = "a navigation tile could not be built";
                    return false;
                }
        return true;
    }
    std::vector<dtCompressedTileRef> order;
    dtCompressedTileRef refs[kMaxLayersPerTile];
    for (int ty = 0; ty < tilesY_; ++ty)
        for (int tx = 0; tx < tilesX_; ++tx) {
            const int n = cache_->getTilesAt(tx, ty, refs, kMaxLayersPerTile);
            order.insert(order.end(), refs, refs + n);
        }
    std::vector<MeshTileData> tiles(order.size());
    runOnThreads<MeshTileScratch>(static_cast<int>(order.size()), threads, [&](int i, MeshTileScratch& scratch) {
        buildMeshTile(order[static_cast<size_t>(i)], scratch, tiles[static_cast<size_t>(i)]);
    });
    for (MeshTileData& tile : tiles) {
        if (tile.failed) {
            error = "a navigation tile could not be built";
            return false;
        }
        if (!tile.data) continue;
        if (dtStatusFailed(mesh_->addTile(tile.data.get(), tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            error = "a navigation tile could not be built";
            return false;
        }
        (void)tile.data.release();  // the mesh owns it now
    }
    return true;
}

void NavWorld::buildMeshTile(dtCompressedTileRef ref, MeshTileScratch& scratch, MeshTileData& out) const {
    out.failed = true;
    const dtCompressedTile* tile = cache_->getTileByRef(ref);
    if (!tile || !tile->header) return;
    const dtTileCacheParams& tp = *cache_->getParams();
    dtTileCacheAlloc* alloc = &scratch.alloc;
    alloc->reset();
    // The bump allocator frees nothing one by one: its reset above drops the last layer's scratch.
    dtTileCacheLayer* layer = nullptr;
    NavTileCopier copier;
    if (dtStatusFailed(dtDecompressTileCacheLayer(alloc, &copier, tile->data, tile->dataSize, &layer))) return;
    const int climb = static_cast<int>(tp.walkableClimb / tp.ch);
    if (dtStatusFailed(dtBuildTileCacheRegions(alloc, *layer, climb))) return;
    dtTileCacheContourSet* contours = dtAllocTileCacheContourSet(alloc);
    if (!contours || dtStatusFailed(dtBuildTileCacheContours(alloc, *layer, climb, tp.maxSimplificationError, *contours)))
        return;
    dtTileCachePolyMesh* polys = dtAllocTileCachePolyMesh(alloc);
    if (!polys || dtStatusFailed(dtBuildTileCachePolyMesh(alloc, *contours, *polys))) return;
    out.failed = false;
    if (polys->npolys == 0) return;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = DT_VERTS_PER_POLYGON;
    params.walkableHeight = tp.walkableHeight;
    params.walkableRadius = tp.walkableRadius;
    params.walkableClimb = tp.walkableClimb;
    params.tileX = tile->header->tx;
    params.tileY = tile->header->ty;
    params.tileLayer = tile->header->tlayer;
    params.cs = tp.cs;
    params.ch = tp.ch;
    params.buildBvTree = false;
    dtVcopy(params.bmin, tile->header->bmin);
    dtVcopy(params.bmax, tile->header->bmax);
    finishTile(params, polys->flags, scratch.detail);
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        out.failed = true;
        return;
    }
    out.data.reset(data);
    out.size = size;
}

void NavWorld::finishTile(dtNavMeshCreateParams& params, unsigned short* polyFlags, NavDetailScratch& scratch) const {
    for (int i = 0; i < params.polyCount; ++i) polyFlags[i] = kNavWalkFlag;
    const int tile = params.tileY * tilesX_ + params.tileX;
    if (params.tileX < 0 || params.tileY < 0 || params.tileX >= tilesX_ || tile >= static_cast<int>(fields_.size()) ||
        !fields_[static_cast<size_t>(tile)] || params.polyCount == 0)
        return;
    const rcCompactHeightfield& chf = *fields_[static_cast<size_t>(tile)];
    // The layer's vertices count heights from the layer's floor; the voxels count from the tile's.
    const int layerFloor = static_cast<int>(std::lround((params.bmin[1] - chf.bmin[1]) / chf.ch));
    scratch.verts.assign(params.verts, params.verts + params.vertCount * 3);
    for (int i = 0; i < params.vertCount; ++i) scratch.verts[static_cast<size_t>(i * 3 + 1)] += layerFloor;
    scratch.polys.assign(params.polys, params.polys + params.polyCount * params.nvp * 2);
    scratch.areas.assign(params.polyAreas, params.polyAreas + params.polyCount);
    // No region ids: every polygon seeds its heights from its centre and floods over connected voxels,
    // so a stair's polygon never picks up the floor under it.
    scratch.regions.assign(static_cast<size_t>(params.polyCount), RC_MULTIPLE_REGS);

    rcPolyMesh view;
    view.verts = scratch.verts.data();
    view.polys = scratch.polys.data();
    view.regs = scratch.regions.data();
    view.areas = scratch.areas.data();
    view.nverts = params.vertCount;
    view.npolys = params.polyCount;
    view.maxpolys = params.polyCount;
    view.nvp = params.nvp;
    view.bmin[0] = params.bmin[0], view.bmin[1] = chf.bmin[1], view.bmin[2] = params.bmin[2];
    dtVcopy(view.bmax, params.bmax);
    view.cs = chf.cs;
    view.ch = chf.ch;
    view.borderSize = chf.borderSize;
    view.maxEdgeError = edgeMaxError_;
    scratch.detail.reset(rcAllocPolyMeshDetail());
    rcContext rc(false);
    const bool ok = scratch.detail && rcBuildPolyMeshDetail(&rc, view, chf, detailSampleDist_, detailMaxError_, *scratch.detail);
    // The view borrows our buffers: keep rcPolyMesh's destructor off them.
    view.verts = view.polys = view.regs = nullptr;
    view.areas = nullptr;
    if (!ok) return;
    // Recast puts the detail one cell above the voxel tops the polygon corners stand on; line them up.
    for (int i = 0; i < scratch.detail->nverts; ++i) scratch.detail->verts[i * 3 + 1] -= chf.ch;
    params.detailMeshes = scratch.detail->meshes;
    params.detailVerts = scratch.detail->verts;
    params.detailVertsCount = scratch.detail->nverts;
    params.detailTris = scratch.detail->tris;
    params.detailTriCount = scratch.detail->ntris;
}

Vec3 NavWorld::onSurface(Vec3 p) const { return {p.x, surface_.heightNear(p, climb_), p.z}; }

int NavWorld::polygonCount() const {
    int count = 0;
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* tile = m->getTile(i);
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

int NavWorld::tilesTouched(Vec3 centre, Vec3 halfExtents) const {
    // As the cache bounds an oriented box when it queues it.
    const float r = 1.41f * std::max(halfExtents.x, halfExtents.z);
    const float bmin[3] = {centre.x - r, centre.y - halfExtents.y, centre.z - r};
    const float bmax[3] = {centre.x + r, centre.y + halfExtents.y, centre.z + r};
    touchedScratch_.resize(static_cast<size_t>(cache_->getTileCount()));
    int n = 0;
    cache_->queryTiles(bmin, bmax, touchedScratch_.data(), &n, cache_->getTileCount());
    return n;
}

void NavWorld::queue(int tiles) {
    if (queuedRequests_ + 1 > kTileCacheBatch || queuedTiles_ + tiles > kTileCacheBatch) updateAll();
    ++queuedRequests_;
    queuedTiles_ += tiles;
}

int NavWorld::cutBox(Vec3 centre, Vec3 halfExtents, float yawDegrees, const int n[3], std::vector<Piece>& out) const {
    out.clear();
    // Neighbouring pieces overlap by a millimetre so that no cell on a cut falls between them.
    constexpr float kSeam = 1e-3f;
    const float half[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    auto span = [&](int axis, int i, float& mid, float& h) {
        const float step = 2 * half[axis] / static_cast<float>(n[axis]);
        float lo = -half[axis] + step * static_cast<float>(i);
        float hi = i + 1 == n[axis] ? half[axis] : lo + step;
        if (i > 0) lo -= kSeam;
        if (i + 1 < n[axis]) hi += kSeam;
        mid = (lo + hi) / 2;
        h = (hi - lo) / 2;
    };
    // The cache turns a box's local +x to (cos, 0, -sin) of its yaw.
    const float c = std::cos(yawDegrees * kDeg2Rad), s = std::sin(yawDegrees * kDeg2Rad);
    int worst = 0;
    for (int iy = 0; iy < n[1]; ++iy)
        for (int iz = 0; iz < n[2]; ++iz)
            for (int ix = 0; ix < n[0]; ++ix) {
                float lx, ly, lz;
                Piece p;
                span(0, ix, lx, p.halfExtents.x);
                span(1, iy, ly, p.halfExtents.y);
                span(2, iz, lz, p.halfExtents.z);
                p.centre = {centre.x + c * lx + s * lz, centre.y + ly, centre.z - s * lx + c * lz};
                p.tiles = tilesTouched(p.centre, p.halfExtents);
                if (p.tiles == 0) continue;  // carves nothing; it would only hold a slot
                worst = std::max(worst, p.tiles);
                out.push_back(p);
            }
    return worst;
}

bool NavWorld::splitBox(Vec3 centre, Vec3 halfExtents, float yawDegrees, std::vector<Piece>& out) const {
    const int slots = cache_->getParams()->maxObstacles;
    const float cellHeight = cache_->getParams()->ch;
    int n[3] = {1, 1, 1};
    for (;;) {
        if (cutBox(centre, halfExtents, yawDegrees, n, out) <= DT_MAX_TOUCHED_TILES) return true;
        const float px = halfExtents.x / static_cast<float>(n[0]);
        const float py = halfExtents.y / static_cast<float>(n[1]);
        const float pz = halfExtents.z / static_cast<float>(n[2]);
        // The cache bounds a piece by a square of 1.41 times its longer half side: below a quarter tile
        // that square meets at most 2 x 2 tiles, so what is left over is stacked layers, cut by height.
        int axis = px >= pz ? 0 : 2;
        if (std::max(px, pz) <= 0.25f * tileWorld_ && py > cellHeight) axis = 1;
        ++n[axis];
        if (n[0] * n[1] * n[2] > slots) return false;
    }
}

int NavWorld::freeSlots() const {
    int free = 0;
    for (int i = 0; i < cache_->getObstacleCount(); ++i) free += cache_->getObstacle(i)->state == DT_OBSTACLE_EMPTY;
    return free;
}

NavCarveRef NavWorld::addBox(Vec3 centre, Vec3 halfExtents, float yawDegrees) {
    std::vector<Piece> pieces;
    if (!splitBox(centre, halfExtents, yawDegrees, pieces) || pieces.empty()) return 0;
    const int needed = static_cast<int>(pieces.size());
    if (freeSlots() < needed) {
        // Slots may be waiting for the queued removals: apply them and count again.
        updateAll();
        if (freeSlots() < needed) return 0;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& p = pieces[i];
        queue(p.tiles);
        NavF3 c(p.centre), h(p.halfExtents);
        if (dtStatusFailed(cache_->addBoxObstacle(c, h, yawDegrees * kDeg2Rad, &p.ref))) {
            // Not expected with the slots counted and the batch flushed; take back what went in.
            for (size_t k = 0; k < i; ++k) {
                queue(pieces[k].tiles);
                cache_->removeObstacle(pieces[k].ref);
            }
            return 0;
        }
    }
    // Handles count up, past 0 and any still in use when they wrap.
    while (nextCarve_ == 0 || carves_.count(nextCarve_)) ++nextCarve_;
    const NavCarveRef ref = nextCarve_++;
    carves_[ref] = std::move(pieces);
    return ref;
}

void NavWorld::removeBox(NavCarveRef ref) {
    auto at = carves_.find(ref);
    if (at == carves_.end()) return;
    for (const Piece& p : at->second) {
        queue(p.tiles);
        cache_->removeObstacle(p.ref);
    }
    carves_.erase(at);
}

void NavWorld::updateAll() {
    queuedRequests_ = 0;
    queuedTiles_ = 0;
    // update() takes the queued requests, then rebuilds one tile per call: loop until up to date.
    for (int guard = 0; guard < 100000; ++guard) {
        bool upToDate = false;
        if (dtStatusFailed(cache_->update(0, mesh_, &upToDate)) || upToDate) return;
    }
}

NavPathStatus NavWorld::path(Vec3 a, Vec3 b, std::vector<Vec3>& corners) {
    corners.clear();
    Vec3 pa, pb;
    const dtPolyRef ra = nearest(a, kNavAgentExtents, pa);
    if (!ra) return NavPathStatus::Invalid;
    const dtPolyRef rb = nearest(b, kNavAgentExtents, pb);
    if (!rb) return NavPathStatus::Invalid;
    bool partial = false;
    if (!findCorridor(ra, pa, rb, pb, corridorScratch_, partial)) return NavPathStatus::Invalid;
    const Vec3 end = partial ? closestOnPoly(corridorScratch_.back(), pb) : pb;
    cornerScratch_.resize(kNavMaxCorners * 3);
    const int n = straightPath(pa, end, corridorScratch_, cornerScratch_.data(), kNavMaxCorners);
    if (n == 0) return NavPathStatus::Invalid;
    corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) corners.push_back(navVec(&cornerScratch_[static_cast<size_t>(i) * 3]));
    return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

dtPolyRef NavWorld::nearest(Vec3 p, const float* halfExtents, Vec3& point) const {
    dtPolyRef ref = 0;
    NavF3 c(p);
    float out[3] = {p.x, p.y, p.z};
    if (dtStatusFailed(query_->findNearestPoly(c, halfExtents, &filter_, &ref, out))) return 0;
    if (ref) point = onSurface(navVec(out));
    return ref;
}

bool NavWorld::findCorridor(dtPolyRef startRef, Vec3 start, dtPolyRef endRef, Vec3 end,
                            std::vector<dtPolyRef>& corridor, bool& partial) const {
    // The search writes into a buffer of the longest corridor kept for every query, so that a query fills
    // only the corridor it found, not 512 entries.
    if (searchScratch_.size() != kNavMaxPathPolys) searchScratch_.resize(kNavMaxPathPolys);
    int count = 0;
    NavF3 a(start), b(end);
    dtStatus st = query_->findPath(startRef, endRef, a, b, &filter_, searchScratch_.data(), &count, kNavMaxPathPolys);
    if (dtStatusFailed(st) || count <= 0) {
        corridor.clear();
        return false;
    }
    corridor.assign(searchScratch_.begin(), searchScratch_.begin() + std::min(count, kNavMaxPathPolys));
    partial = corridor.back() != endRef;
    return true;
}

int NavWorld::straightPath(Vec3 start, Vec3 end, const std::vector<dtPolyRef>& corridor, float* out,
                           int maxCorners) const {
    if (corridor.empty()) return 0;
    int count = 0;
    NavF3 a(start), b(end);
    if (dtStatusFailed(query_->findStraightPath(a, b, corridor.data(), static_cast<int>(corridor.size()), out,
                                                nullptr, nullptr, &count, maxCorners)))
        return 0;
    for (int i = 0; i < count; ++i) out[i * 3 + 1] = surface_.heightNear(navVec(&out[i * 3]), climb_);
    return count;
}

Vec3 NavWorld::polyCentre(dtPolyRef ref) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh_->getTileAndPolyByRef(ref, &tile, &poly)) || poly->vertCount == 0) return Vec3::zero();
    Vec3 sum;
    for (int i = 0; i < poly->vertCount; ++i) sum = sum + navVec(&tile->verts[poly->verts[i] * 3]);
    return sum * (1.0f / static_cast<float>(poly->vertCount));
}

Vec3 NavWorld::closestOnPoly(dtPolyRef ref, Vec3 p) const {
    NavF3 in(p);
    float out[3] = {p.x, p.y, p.z};
    if (dtStatusFailed(query_->closestPointOnPoly(ref, in, out, nullptr))) return p;
    return onSurface(navVec(out));
}

float NavWorld::heightAt(dtPolyRef ref, Vec3 p) const {
    NavF3 in(p);
    float h = p.y;
    if (dtStatusFailed(query_->getPolyHeight(ref, in, &h))) return p.y;
    return surface_.heightNear({p.x, h, p.z}, climb_);
}

}  // namespace engine
