// The bake builds its tiles on several threads: the mesh must be the one a single thread builds (there the
// tile cache makes the mesh tiles itself), byte for byte, whatever the count, so that every run and every
// machine walks the same mesh.
#include <gtest/gtest.h>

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
std::vector<TileBytes> bakeTiles(const engine::NavGeometry& geometry, int threads) {
    engine::NavWorld world;
    world.setBakeThreads(threads);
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

TEST(NavBake, TilesBuiltOnSeveralThreadsAreTheTilesOfOneThread) {
    struct Case {
        const char* name;
        testing_support::BoxList boxes;
    };
    const Case cases[] = {{"house", testing_support::houseFixture()},
                          {"two storeys", testing_support::twoStoreys()},
                          {"yard", testing_support::navigationYard()}};
    for (const Case& c : cases) {
        const engine::NavGeometry geometry = testing_support::boxGeometry(c.boxes);
        const std::vector<TileBytes> single = bakeTiles(geometry, 1);
        ASSERT_GT(single.size(), 1u) << c.name << ": several tiles, so that threads share them out";
        for (int threads : {2, 3, 8, 0}) EXPECT_TRUE(bakeTiles(geometry, threads) == single) << c.name << " on " << threads;
    }
}

}  // namespace
