// The bake leaves out work that cannot change the mesh (triangles far from a tile, faces under the whole
// level, tiles with nothing walkable) and builds its tiles on several threads: the mesh must be the one
// Recast and the tile cache bake by themselves, byte for byte, whatever the thread count, so that every run
// and every machine walks the same mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/nav/NavWorld.h"
#include "tests/support/BoxWorld.h"

namespace {

struct TileBytes {
    int x, y, layer;
    std::vector<unsigned char> data;
    bool operator==(const TileBytes&) const = default;
};

/// Every mesh tile of a bake with its grid place and its whole data block (polygons, detail, links).
/// threads 0: as many as the machine offers; -1: the reference bake.
std::vector<TileBytes> bakeTiles(const engine::NavGeometry& geometry, int threads) {
    engine::NavWorld world;
    world.setBakeThreads(std::max(threads, 0));
    world.setReferenceBake(threads < 0);
    std::string error;
    EXPECT_TRUE(world.build(geometry, engine::NavSettings{}, error)) << error;
    std::vector<TileBytes> tiles;
    const dtNavMesh& mesh = world.mesh();
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header) continue;
        tiles.push_back({tile->header->x, tile->header->y, tile->header->layer,
                         std::vector<unsigned char>(tile->data, tile->data + tile->dataSize)});
    }
    return tiles;
}

/// A thin plate (top y = 0) beside the underside of an overhang 0.3 m lower, on the floor of the bounds:
/// the plate's edge is a step down onto it, not a ledge, so the underside shapes the walkable area.
engine::NavGeometry plateBesideALowUnderside() {
    engine::NavGeometry g;
    g.addBox({-7, -0.025f, 0}, {14, 0.05f, 10}, engine::Quat::identity());
    const std::vector<engine::Vec3> quad{{0, -0.3f, -5}, {6, -0.3f, -5}, {6, -0.3f, 5}, {0, -0.3f, 5}};
    g.addMesh(quad, {0, 1, 2, 0, 2, 3}, engine::Mat4::trs({}, engine::Quat::identity(), engine::Vec3::one()));
    return g;
}

TEST(NavBake, TheMeshIsTheReferenceBakesOnAnyNumberOfThreads) {
    struct Case {
        const char* name;
        engine::NavGeometry geometry;
    };
    // The house's floor slab and the storeys' lower floor have undersides on the floor of the bounds; the
    // yard's island and the storeys' upper floor stand in tiles of their own.
    const Case cases[] = {{"house", testing_support::boxGeometry(testing_support::houseFixture())},
                          {"two storeys", testing_support::boxGeometry(testing_support::twoStoreys())},
                          {"yard", testing_support::boxGeometry(testing_support::navigationYard())},
                          {"plate beside a low underside", plateBesideALowUnderside()}};
    for (const Case& c : cases) {
        const engine::NavGeometry& geometry = c.geometry;
        const std::vector<TileBytes> reference = bakeTiles(geometry, -1);
        ASSERT_GT(reference.size(), 1u) << c.name << ": several tiles, so that threads share them out";
        for (int threads : {1, 2, 3, 8, 0})
            EXPECT_TRUE(bakeTiles(geometry, threads) == reference) << c.name << " on " << threads;
    }
}

}  // namespace
