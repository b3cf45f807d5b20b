#pragma once
// Stands in for a scene that has no content of its own yet: at its first frame it logs that it hands over
// and loads the next scene.
#include <string>

#include "engine/core/Object.h"

namespace content {

class SceneHandOver : public engine::Behaviour {
public:
    const char* className() const override { return "SceneHandOver"; }
    /// The scene to load; an unknown name is reported by the scene registry and nothing changes.
    std::string nextScene;

protected:
    void onStart() override;
};

/// A scene builder's one object: a SceneHandOver named after the scene, bound for next.
void handOver(engine::Context& ctx, const char* scene, const char* next);

}  // namespace content
