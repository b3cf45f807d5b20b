#pragma once
// Draws a context's model with OpenGL 3.3 core: every live camera of display 1 in ascending depth with its
// clear mode, culling mask and projection; renderers' primitive shapes in their material colours, lit by up to
// eight lights each (directional, point, spot) with forward shading and distance fog; sprites and particles;
// a playing video's still card; then the interface canvases from the bottom up. Drawing reads the model and
// never writes game state. Needs a current GL 3.3 context for its whole life.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/window/Font.h"

namespace engine::window {

/// The look that the model leaves to the renderer: a dark night, so that unlit places are dark.
struct RenderLook {
    /// Linear light every surface gets without any lamp.
    Colour ambient{0.035f, 0.04f, 0.055f, 1};
    /// The clear colour of cameras that clear to the sky, and their fog colour.
    Colour sky{0.05f, 0.06f, 0.09f, 1};
    /// Squared-exponential fog: a surface d metres away keeps exp(-(density d)^2) of its colour.
    float fogDensity = 0.03f;
};

class GlRenderer {
public:
    /// Compiles the shaders and builds the meshes; nullptr with the reason when the context cannot.
    static std::unique_ptr<GlRenderer> create(std::string& whyNot);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Draws one frame of the model into the current framebuffer of width x height pixels.
    void draw(Context& ctx, int width, int height);
    RenderLook& look() { return look_; }
    /// False when no font was found: labels are then not drawn.
    bool hasFont() const { return font_ != nullptr; }
    /// Draw calls of the last frame (for the benchmark).
    int drawCalls() const { return drawCalls_; }

private:
    GlRenderer() = default;
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int count = 0;
    };
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0, life = 1;
    };
    struct Emitter {
        std::vector<Particle> particles;
        double owed = 0;  // particles due but not yet spawned
        bool seen = false;
    };
    struct FlatVertex {
        float x, y, z;
        float r, g, b, a;
    };
    struct UiVertex {
        float x, y, u, v;
        float r, g, b, a;
        float mode, halfWidth, halfHeight, radius;
    };
    class Frame;

    bool init(std::string& whyNot);
    const GpuMesh& mesh(MeshShape shape, float capsuleRatio);
    GpuMesh upload(MeshShape shape, float capsuleRatio);

    RenderLook look_;
    unsigned sceneProgram_ = 0, flatProgram_ = 0, uiProgram_ = 0, depthProgram_ = 0;
    std::map<std::pair<unsigned, const void*>, int> uniforms_;  // (program, name literal) -> location
    std::map<std::pair<int, int>, GpuMesh> meshes_;
    unsigned flatVao_ = 0, flatVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, fontTexture_ = 0;
    std::unique_ptr<Font> font_;
    std::map<uint64_t, Emitter> emitters_;  // by particle system creation index
    uint64_t particleSeed_ = 0x2545F4914F6CDD1Dull;
    std::vector<FlatVertex> flat_;
    std::vector<UiVertex> ui_;
    int drawCalls_ = 0;

    int uniform(unsigned program, const char* name);
};

}  // namespace engine::window
