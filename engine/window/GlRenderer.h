#pragma once
// Draws a context's model with OpenGL 3.3 core: every live camera of display 1 in ascending depth with its
// clear mode, culling mask and projection; renderers' primitive shapes in their material colours, lit by up to
// eight lights each (directional, point, spot) with forward shading and distance fog; sprites and particles,
// each particle ending where it falls onto the first solid drawn shape under where it was born (rain stops
// at roofs and ceilings);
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

namespace engine {
class ParticleSystem;
}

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

/// What a graphics quality level draws (Rendering::qualityLevel(), 0 highest). Below 1, the 3D view is drawn
/// into a target of renderScale x the window's width and height and stretched smoothly over the window; the
/// interface is always drawn at the window's own resolution.
struct QualityLook {
    float renderScale = 1;
    /// Lights that shade one renderer at most (directional ones first, then the nearest lamps).
    int maxLights = 8;
};
/// Level 0: the window's resolution, 8 lights; 1: three quarters of its width and height, 4 lights; 2: two
/// fifths, 2 lights. A level out of range reads as 0.
QualityLook qualityLook(int level);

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
    /// Where the live particles of this emitter are (world metres), as the last frame drew them.
    std::vector<Vec3> particlePositions(const ParticleSystem& emitter) const;
    /// Draw calls of the last frame (for the benchmark).
    int drawCalls() const { return drawCalls_; }
    /// The 3D view's pixels in the last frame (the window's own when drawn there).
    int sceneWidth() const { return sceneWidth_; }
    int sceneHeight() const { return sceneHeight_; }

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
        /// The top of the first solid surface under where it was born: a falling drop ends there.
        float floor = -1e30f;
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
    /// Binds an offscreen target of this size (made or remade as needed); false when the driver cannot make
    /// one, which leaves the window's framebuffer bound.
    bool bindTarget(int width, int height);
    void releaseTarget();
    const GpuMesh& mesh(MeshShape shape, float capsuleRatio);
    GpuMesh upload(MeshShape shape, float capsuleRatio);

    RenderLook look_;
    /// How many lights of each kind shade one renderer (8 at most in all).
    struct LightMix {
        int directional = 0, point = 0, spot = 0;
    };
    /// The scene program of this mix, compiled on its first use; 0 with the reason when it does not compile.
    unsigned sceneProgram(LightMix mix, std::string& whyNot);
    std::map<int, unsigned> scenePrograms_;  // by mix
    unsigned flatProgram_ = 0, uiProgram_ = 0;
    std::map<std::pair<unsigned, const void*>, int> uniforms_;  // (program, name literal) -> location
    std::map<std::pair<int, int>, GpuMesh> meshes_;
    unsigned flatVao_ = 0, flatVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, fontTexture_ = 0;
    std::unique_ptr<Font> font_;
    std::map<uint64_t, Emitter> emitters_;  // by particle system creation index
    uint64_t particleSeed_ = 0x2545F4914F6CDD1Dull;
    std::vector<FlatVertex> flat_;
    std::vector<UiVertex> ui_;
    int drawCalls_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    // The offscreen target of a scaled 3D view.
    unsigned targetFbo_ = 0, targetColour_ = 0, targetDepth_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    bool targetFailed_ = false;

    int uniform(unsigned program, const char* name);
};

}  // namespace engine::window
