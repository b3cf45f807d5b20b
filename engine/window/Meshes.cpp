#include "engine/window/Meshes.h"

#include <algorithm>
#include <cmath>

namespace engine::window {

namespace {

constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 16;     // pole to pole

void quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    // Each face: four corners going round so that (b - a) x (c - a) is the outward normal.
    quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    quad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return m;
}

MeshData plane() {
    MeshData m;
    quad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
    return m;
}

// A surface of revolution about y through rings of (radius, y, normal in the x/y meridian plane).
struct Ring {
    float radius;
    float y;
    float normalRadial;
    float normalY;
};

void lathe(MeshData& m, const std::vector<Ring>& rings) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (const Ring& r : rings)
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / kSegments;
            const float cx = std::cos(a);
            const float sz = std::sin(a);
            m.vertices.push_back({{r.radius * cx, r.y, r.radius * sz}, Vec3{r.normalRadial * cx, r.normalY, r.normalRadial * sz}});
        }
    const uint32_t row = kSegments + 1;
    for (uint32_t i = 0; i + 1 < rings.size(); ++i)
        for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s) {
            // Rings run from the top down; going round increases the angle from +x towards +z.
            const uint32_t a = base + i * row + s;
            const uint32_t b = a + 1;
            const uint32_t c = a + row;
            const uint32_t d = c + 1;
            for (uint32_t k : {a, b, d, a, d, c}) m.indices.push_back(k);
        }
}

void disc(MeshData& m, float y, float ny) {
    const auto centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}});
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / kSegments;
        m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, ny, 0}});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s) {
        const uint32_t a = centre + 1 + s;
        if (ny > 0) for (uint32_t k : {centre, a + 1, a}) m.indices.push_back(k);
        else for (uint32_t k : {centre, a, a + 1}) m.indices.push_back(k);
    }
}

// Rings of a hemisphere of radius r centred at height yc, from its pole (top when up) to its equator.
void hemisphereRings(std::vector<Ring>& out, float r, float yc, bool up) {
    const int n = kRings / 2;
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(up ? i : n - i) / n;  // 0 at the pole, 1 at the equator
        const float phi = t * kPi / 2;
        const float ny = std::cos(phi) * (up ? 1.0f : -1.0f);
        const float nr = std::sin(phi);
        out.push_back({r * nr, yc + r * ny, nr, ny});
    }
}

}  // namespace

MeshData buildMesh(MeshShape shape, float heightOverDiameter) {
    switch (shape) {
        case MeshShape::Box: return box();
        case MeshShape::Plane: return plane();
        case MeshShape::Sphere: {
            MeshData m;
            std::vector<Ring> rings;
            hemisphereRings(rings, 0.5f, 0, true);
            rings.pop_back();
            hemisphereRings(rings, 0.5f, 0, false);
            lathe(m, rings);
            return m;
        }
        case MeshShape::Cylinder: {
            MeshData m;
            lathe(m, {{0.5f, 1, 1, 0}, {0.5f, -1, 1, 0}});
            disc(m, 1, 1);
            disc(m, -1, -1);
            return m;
        }
        case MeshShape::Capsule: {
            // Built 1 wide and `ratio` tall, then squeezed into the natural 1 x 2 x 1 so that the renderer's
            // stretch to the capsule's real size gives round caps back.
            const float ratio = std::max(1.0f, std::isfinite(heightOverDiameter) ? heightOverDiameter : 2.0f);
            const float half = (ratio - 1) / 2;
            std::vector<Ring> rings;
            hemisphereRings(rings, 0.5f, half, true);
            hemisphereRings(rings, 0.5f, -half, false);
            MeshData m;
            lathe(m, rings);
            const float squeeze = 2 / ratio;
            for (MeshVertex& v : m.vertices) {
                v.position.y *= squeeze;
                v.normal = Vec3{v.normal.x, v.normal.y / squeeze, v.normal.z}.normalised();
            }
            return m;
        }
    }
    return box();
}

}  // namespace engine::window
