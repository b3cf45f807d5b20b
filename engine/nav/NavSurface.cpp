/*
 * Answers height queries against the walkable triangles of the bake input. build() filters the
 * faces and files them in a uniform xz grid; heightNear() then tests only the faces listed for the
 * cell under the point. Each build() replaces the previous faces, and until one has kept a face
 * every query returns its own height.
 */
#include "engine/nav/NavSurface.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Points on a shared edge count for both faces (a stair's riser line, a ramp's foot).
constexpr float kEdgeSlack = 1e-4f;
constexpr int kMaxCellsPerSide = 4096;
}  // namespace

void NavSurface::build(const NavGeometry& g, float maxSlopeDegrees) {
    faces_.clear();
    cellStart_.clear();
    cellFaces_.clear();
    // The smallest upward part of a unit normal that still counts as walkable: 45 degrees gives
    // about 0.7070, the small allowance keeping faces exactly at the limit.
    const float minUp = std::cos(std::clamp(maxSlopeDegrees, 0.0f, 90.0f) * kDeg2Rad) - 1e-4f;
    for (int t = 0; t < g.triangleCount(); ++t) {
        const Vec3 a = g.vertices[static_cast<size_t>(g.indices[t * 3])];
        const Vec3 b = g.vertices[static_cast<size_t>(g.indices[t * 3 + 1])];
        const Vec3 c = g.vertices[static_cast<size_t>(g.indices[t * 3 + 2])];
        const Vec3 n = Vec3::cross(b - a, c - a);
        const float len = n.length();
        if (len <= 1e-12f || n.y / len < minUp) continue;
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        // Upright in xz but too thin to test: never matched, so not indexed.
        if (std::fabs(d) <= 1e-12f) continue;
        // Dividing by the square root of d turns the slack from metres into a fraction of the
        // face's size: right-angled legs of 10 m give d = 100 and a slack of 1e-5.
        faces_.push_back({a, b, c, d, kEdgeSlack / std::sqrt(std::fabs(d))});
    }
    // The grid fields may keep old values here, which is why heightNear() checks for faces before
    // it uses them.
    if (faces_.empty()) return;
    float minX = faces_[0].a.x, maxX = minX, minZ = faces_[0].a.z, maxZ = minZ;
    for (const Face& f : faces_)
        for (const Vec3& v : {f.a, f.b, f.c}) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
        }
    originX_ = minX;
    originZ_ = minZ;
    // The extra cell keeps the far edge inside the grid: a 4 m span gets 3 cells, and its last
    // point falls in cell 2.
    width_ = std::clamp(static_cast<int>((maxX - minX) / kCell) + 1, 1, kMaxCellsPerSide);
    depth_ = std::clamp(static_cast<int>((maxZ - minZ) / kCell) + 1, 1, kMaxCellsPerSide);
    auto cellRange = [&](const Face& f, int& x0, int& x1, int& z0, int& z1) {
        auto cx = [&](float x) { return std::clamp(static_cast<int>((x - originX_) / kCell), 0, width_ - 1); };
        auto cz = [&](float z) { return std::clamp(static_cast<int>((z - originZ_) / kCell), 0, depth_ - 1); };
        // Widened by the slack so that a point just across a cell border still finds a face that
        // would accept it.
        x0 = cx(std::min({f.a.x, f.b.x, f.c.x}) - kEdgeSlack), x1 = cx(std::max({f.a.x, f.b.x, f.c.x}) + kEdgeSlack);
        z0 = cz(std::min({f.a.z, f.b.z, f.c.z}) - kEdgeSlack), z1 = cz(std::max({f.a.z, f.b.z, f.c.z}) + kEdgeSlack);
    };
    // Two passes: count per cell, then fill, so the index is two flat arrays.
    cellStart_.assign(static_cast<size_t>(width_ * depth_ + 1), 0);
    for (const Face& f : faces_) {
        int x0, x1, z0, z1;
        cellRange(f, x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++cellStart_[static_cast<size_t>(z * width_ + x + 1)];
    }
    // Running sums turn counts into start offsets: {0, 2, 1, 3} becomes {0, 2, 3, 6}, so cell 1
    // owns entry 2 alone.
    for (size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
    cellFaces_.resize(static_cast<size_t>(cellStart_.back()));
    // Write cursors are a copy, because cellStart_ must keep the offsets that queries read.
    std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (int i = 0; i < static_cast<int>(faces_.size()); ++i) {
        int x0, x1, z0, z1;
        cellRange(faces_[static_cast<size_t>(i)], x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) cellFaces_[static_cast<size_t>(fill[static_cast<size_t>(z * width_ + x)]++)] = i;
    }
}

float NavSurface::heightNear(Vec3 p, float tolerance) const {
    if (faces_.empty() || !p.isFinite()) return p.y;
    // floor, not a plain cast: a cast would round -0.5 to 0 and pull points outside the grid into
    // its first cell.
    const int x = static_cast<int>(std::floor((p.x - originX_) / kCell));
    const int z = static_cast<int>(std::floor((p.z - originZ_) / kCell));
    if (x < 0 || z < 0 || x >= width_ || z >= depth_) return p.y;
    const size_t cell = static_cast<size_t>(z * width_ + x);
    bool found = false;
    float best = p.y;
    for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
        const Face& f = faces_[static_cast<size_t>(cellFaces_[static_cast<size_t>(k)])];
        // Barycentric coordinates in the xz plane.
        const float u = ((f.b.z - f.c.z) * (p.x - f.c.x) + (f.c.x - f.b.x) * (p.z - f.c.z)) / f.d;
        const float v = ((f.c.z - f.a.z) * (p.x - f.c.x) + (f.a.x - f.c.x) * (p.z - f.c.z)) / f.d;
        const float w = 1 - u - v;
        if (u < -f.slack || v < -f.slack || w < -f.slack) continue;
        const float h = u * f.a.y + v * f.b.y + w * f.c.y;
        if (std::fabs(h - p.y) > tolerance) continue;
        // The first match replaces p.y even when it is lower; after that only a higher one wins.
        // With p.y 1.0 and tolerance 0.4, faces at 0.9, 1.3 and 3.0 give 1.3.
        if (!found || h > best) best = h;
        found = true;
    }
    return best;
}

}  // namespace engine
