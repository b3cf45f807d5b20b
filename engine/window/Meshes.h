#pragma once
// The primitive shapes the window backend draws, built on the CPU at their natural sizes (see MeshShape).
// Triangles wind so that cross(b - a, c - a) points out of the shape.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine::window {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

/// The shape at its natural size, centred on the origin. A capsule's caps keep their roundness for a
/// capsule `heightOverDiameter` times as tall as it is wide (clamped to at least 1); other shapes ignore it.
MeshData buildMesh(MeshShape shape, float heightOverDiameter = 2);

}  // namespace engine::window
