#pragma once
// Internal to engine/nav: the walkable faces of the bake input, so that heights read off the mesh land
// on the geometry they were baked from (the mesh itself only knows voxel heights).
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavGeometry.h"

namespace engine {

class NavSurface {
public:
    /// Keeps the faces of geometry no steeper than maxSlopeDegrees that face up.
    void build(const NavGeometry& geometry, float maxSlopeDegrees);
    /// The highest walkable face under or over p (by xz) whose height lies within tolerance of p.y; p.y
    /// itself when there is none. Metres.
    float heightNear(Vec3 p, float tolerance) const;

private:
    struct Face {
        Vec3 a, b, c;
        float d;      // twice the signed xz area: the barycentric denominator
        float slack;  // the edge slack in barycentric units
    };
    static constexpr float kCell = 2.0f;  // metres per grid cell of the face index
    std::vector<Face> faces_;
    std::vector<int> cellStart_;  // per cell, first entry in cellFaces_; one extra at the end
    std::vector<int> cellFaces_;
    float originX_ = 0, originZ_ = 0;
    int width_ = 0, depth_ = 0;
};

}  // namespace engine
