/*
 * Draws a frame with OpenGL: the 3D view of each camera, then a playing video's card and the
 * interface on top. GlRenderer keeps what outlives a frame, such as programs, meshes, uniform
 * locations, falling particles and the offscreen target, while a Frame object holds the lists
 * gathered for a single draw. draw() picks the quality, renders the scene either into a smaller
 * target that is stretched over the window or straight into the window, and adds the overlays at
 * full size. The GL functions must be loaded and the context current for everything here, the
 * destructor included.
 */
#include "engine/window/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Rendering.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UserInterface.h"
#include "engine/video/VideoPlayer.h"
#include "engine/window/GlApi.h"
#include "engine/window/Meshes.h"

namespace engine::window {

using namespace gl;

namespace {

// The scene shader's light arrays are written with the literal size 8, so the two must change
// together. The key in sceneProgram also gives each kind of light only sixteen values, which
// limits how far this can grow.
constexpr int kMaxLights = 8;

// Colours arrive as the game sets them (display values); shading runs on linear light.
constexpr const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 w = uModel * vec4(aPosition, 1.0);
    vWorld = w.xyz;
    vNormal = uNormal * aNormal;
    gl_Position = uViewProj * w;
}
)";

// Light is summed on linear values: colours come in squared (gamma 2, near enough to the display's and
// cheap for a software renderer) and leave through a square root. One program per mix of lights: DIRS
// directional lights, then POINTS point lights, then SPOTS spot lights (defined ahead of this text). A
// software renderer runs every branch of a shader for every pixel, so a loop over lights of any type would pay
// for all three kinds of light and gather each light's values pixel by pixel; fixed loops over constant
// indices of one kind each run as straight code. A point beyond a lamp's reach gets no light from it.
constexpr const char* kSceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
out vec4 outColour;
uniform vec4 uColour;        // linear albedo, alpha
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColour;     // linear
uniform float uFogDensity;
uniform vec4 uLightPos[8];     // xyz position
uniform vec4 uLightDir[8];     // xyz the way it shines, w 1 / range
uniform vec4 uLightColour[8];  // rgb linear colour x intensity, w cosine of the cone's edge
uniform float uLightInner[8];  // cosine where the cone reaches full strength
vec3 n;
vec3 v;
vec3 diffuse;
vec3 specular;
void shade(vec3 l, vec3 lightColour, float att) {
    float ndl = max(dot(n, l), 0.0);
    vec3 lit = lightColour * (att * ndl);
    diffuse += lit;
    float h = max(dot(n, normalize(l + v)), 0.0);
    float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8;
    specular += lit * (0.12 * h16 * h8);
}
// The direction to a lamp and its fall-off with distance: 0 from its reach on.
float reach(int i, out vec3 l) {
    vec3 d = uLightPos[i].xyz - vWorld;
    float dist = length(d);
    float x = min(dist * uLightDir[i].w, 1.0);
    l = d / max(dist, 1e-4);
    float fall = 1.0 - x * x;
    return fall * fall / (1.0 + 0.1 * dist * dist);
}
void main() {
    n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = uEye - vWorld;
    float eyeDistance = length(toEye);
    v = toEye / max(eyeDistance, 1e-4);
    diffuse = uAmbient;
    specular = vec3(0.0);
    for (int i = 0; i < DIRS; ++i) shade(-uLightDir[i].xyz, uLightColour[i].rgb, 1.0);
    for (int i = DIRS; i < DIRS + POINTS; ++i) {
        vec3 l;
        float att = reach(i, l);
        shade(l, uLightColour[i].rgb, att);
    }
    for (int i = DIRS + POINTS; i < DIRS + POINTS + SPOTS; ++i) {
        vec3 l;
        float att = reach(i, l) * smoothstep(uLightColour[i].w, uLightInner[i], dot(-l, uLightDir[i].xyz));
        shade(l, uLightColour[i].rgb, att);
    }
    vec3 c = uColour.rgb * diffuse + specular;
    float fd = uFogDensity * eyeDistance;
    c = mix(uFogColour, c, exp(-fd * fd));
    outColour = vec4(sqrt(max(c, vec3(0.0))), uColour.a);
}
)";

// Takes vertices that are already in world space, so there is no model matrix; the world position
// is passed on because the fog needs it. Locations 0 and 1 match the attribute pointers that init
// sets for FlatVertex.
constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
uniform mat4 uViewProj;
out vec4 vColour;
out vec3 vWorld;
void main() {
    vColour = aColour;
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Unlike the scene shader, this one works on display values: nothing is squared on the way in or
// rooted on the way out, so drawFlat hands over the fog colour as it is. With a density of 0.02, a
// point 50 units away has fd = 1 and keeps exp(-1), about 37 %, of its own colour.
constexpr const char* kFlatFragment = R"(#version 330 core
in vec4 vColour;
in vec3 vWorld;
out vec4 outColour;
uniform vec3 uEye;
uniform vec3 uFogColour;
uniform float uFogDensity;
void main() {
    float fd = uFogDensity * length(uEye - vWorld);
    outColour = vec4(mix(uFogColour, vColour.rgb, exp(-fd * fd)), vColour.a);
}
)";

// Positions are window pixels counted from the bottom-left corner and are mapped to clip space
// here: on a window 1280 wide, x = 320 becomes 320 / 1280 * 2 - 1 = -0.5. aShape carries the mode,
// the half width, the half height and the radius or ring thickness.
constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec4 aPositionUv;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out vec4 vShape;
void main() {
    vUv = aPositionUv.zw;
    vColour = aColour;
    vShape = aShape;
    gl_Position = vec4(aPositionUv.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Modes: 0 a plain panel, 1 a rounded panel (uv: pixels from its centre), 2 a glyph (uv: atlas).
constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
in vec4 vShape;
out vec4 outColour;
uniform sampler2D uFont;
void main() {
    int mode = int(vShape.x + 0.5);
    float a = 1.0;
    if (mode == 1) {
        vec2 q = abs(vUv) - vShape.yz + vec2(vShape.w);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.w;
        a = clamp(0.5 - d, 0.0, 1.0);
    } else if (mode == 3) {
        // A ring as wide as the panel's narrower side, vShape.w thick.
        float r = min(vShape.y, vShape.z) - vShape.w * 0.5;
        float d = abs(length(vUv) - r) - vShape.w * 0.5;
        a = clamp(0.5 - d, 0.0, 1.0);
    } else if (mode == 2) {
        a = texture(uFont, vUv).r;
    }
    outColour = vec4(vColour.rgb, vColour.a * a);
}
)";

// Returns the shader's name, which the caller must delete, or 0 with the reason in whyNot. 0 works
// as the failure mark because OpenGL does not use it for a real shader.
unsigned compile(GLenum kind, const char* source, std::string& whyNot) {
    const unsigned s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so the text is terminated even if the driver writes nothing; a longer log
        // is cut at 1023 characters.
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        whyNot = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned link(const char* vertex, const char* fragment, std::string& whyNot) {
    const unsigned vs = compile(GL_VERTEX_SHADER, vertex, whyNot);
    // The fragment shader is compiled only once the vertex shader has, so whyNot keeps the first
    // error and the one test on fs below covers both.
    const unsigned fs = vs ? compile(GL_FRAGMENT_SHADER, fragment, whyNot) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    const unsigned p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A shader that is still attached is only marked for deletion and goes away with its program,
    // so after this the program is the one thing left to release, both on the failure path and for
    // the caller.
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        whyNot = std::string("shaders do not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// View space has x right, y up and z forward, as the cameras' projections do; clip space is OpenGL's.
Mat4 projection(const Camera& c, float aspect) {
    // Neither branch writes all sixteen values: the orthographic one leaves (3, 3) as a new Mat4
    // holds it and needs a 1 there, while the perspective one overwrites it with 0.
    Mat4 p;
    const float n = c.nearClip();
    const float f = c.farClip();
    if (c.orthographic()) {
        // The orthographic size is half the height of the view, so y = size lands on 1. For depth,
        // near 1 and far 11 give a factor of 0.2 and an offset of -1.2: z = 1 goes to -1 and z =
        // 11 to 1.
        p.at(0, 0) = 1 / (c.orthographicSize() * aspect);
        p.at(1, 1) = 1 / c.orthographicSize();
        p.at(2, 2) = 2 / (f - n);
        p.at(2, 3) = -(f + n) / (f - n);
        return p;
    }
    // The field of view is the full vertical angle: 60 degrees gives 1 / tan(30°), about 1.73.
    // Only the x factor is divided by the aspect, so a wider window shows more at the sides and
    // the same height.
    const float fy = 1 / std::tan(c.fieldOfView() * kDeg2Rad / 2);
    p.at(0, 0) = fy / aspect;
    p.at(1, 1) = fy;
    // With near 1 and far 11 these are 1.2 and -2.2. At z = 1 that makes -1 over w = 1, so -1; at
    // z = 11 it makes 11 over w = 11, so 1.
    p.at(2, 2) = (f + n) / (f - n);
    p.at(2, 3) = -2 * f * n / (f - n);
    // Copies the view depth into w for the perspective division. It is +1, not the -1 of the usual
    // OpenGL matrix, because z points forward here.
    p.at(3, 2) = 1;
    p.at(3, 3) = 0;
    return p;
}

Mat4 scaling(Vec3 s) { return Mat4::trs({}, Quat::identity(), s); }

// The determinant of the upper 3 x 3. normalMatrix uses its size to find matrices without an
// inverse, and drawMesh uses its sign to find mirrored ones.
float det3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// The inverse transpose of the upper 3 x 3, column-major; false when it is singular.
bool normalMatrix(const Mat4& m, float out[9]) {
    // A zero scale on any axis gives 0 here, and the item is then not drawn. The limit is
    // absolute: an even scale s gives s cubed, so a net scale of around 0.0001 is where shapes
    // drop out.
    const float d = det3(m);
    if (!std::isfinite(d) || std::abs(d) < 1e-12f) return false;
    auto a = [&m](int r, int c) { return m.at(r, c); };
    // Cofactor matrix / det is the inverse transpose.
    const float cof[3][3] = {
        {a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1), -(a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)), a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0)},
        {-(a(0, 1) * a(2, 2) - a(0, 2) * a(2, 1)), a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0), -(a(0, 0) * a(2, 1) - a(0, 1) * a(2, 0))},
        {a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1), -(a(0, 0) * a(1, 2) - a(0, 2) * a(1, 0)), a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)}};
    // Stored column by column because the upload passes GL_FALSE for transposing. For a stretch of
    // (2, 1, 1), d is 2 and the first cofactor 1, so normals have x halved, which keeps them at
    // right angles to the stretched surface.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = cof[r][c] / d;
    return true;
}

// The squaring that the scene shader's final square root undoes: 0.5 becomes 0.25 and comes back
// as 0.5. Negative values count as 0, since squaring them would turn them into light.
float toLinear(float c) { return std::max(c, 0.0f) * std::max(c, 0.0f); }

// What a renderer draws: its own mesh, or the collider on its object when it names none.
struct MeshPlacement {
    // All four are in the object's own space; collect puts the object's transform on top.
    MeshShape shape;
    Vec3 centre;
    Vec3 size;
    Quat turn;
};

MeshPlacement placementOf(const Renderer& rd) {
    const MeshPlacement own{rd.shape(), rd.meshCentre(), rd.meshSize(), Quat::identity()};
    // A mesh set on the renderer wins over the colliders. Without one, the first match of box,
    // sphere and capsule decides, so an object with both a box and a sphere is drawn as the box;
    // with none of them, the renderer's own values are used after all.
    if (rd.meshSet()) return own;
    const Object& o = rd.object();
    if (const auto* b = o.get<BoxCollider>()) return {MeshShape::Box, b->center(), b->size(), Quat::identity()};
    if (const auto* s = o.get<SphereCollider>()) return {MeshShape::Sphere, s->center(), Vec3::one() * (2 * s->radius()), Quat::identity()};
    if (const auto* c = o.get<CapsuleCollider>()) {
        const float across = 2 * c->radius();
        // The mesh stands along y; a capsule along x or z lies down.
        const Quat turn = c->direction() == 0 ? Quat::euler(0, 0, 90) : c->direction() == 2 ? Quat::euler(90, 0, 0) : Quat::identity();
        // The height is never less than the width: radius 0.5 with height 0.6 gives a size of 1 x
        // 1 x 1, which is a ball.
        return {MeshShape::Capsule, c->center(), {across, std::max(c->height(), across), across}, turn};
    }
    return own;
}

// Position and direction are read once per frame, so choosing lights for each item does not go
// back to the transforms. The light itself is borrowed from its object.
struct LightInfo {
    const Light* light;
    Vec3 position;
    Vec3 direction;
};

// Everything but the distance is the same for all cameras; drawCamera rewrites the distance for
// its own view. The centre and radius describe a sphere around the shape, used for clipping by
// depth and for the reach of lamps.
struct DrawItem {
    const Renderer* renderer;
    MeshShape shape;
    float capsuleRatio;
    Mat4 model;
    Vec3 centre;
    float radius;
    float distance;  // to the camera, for ordering see-through ones
};

// The world-aligned box around a drawn shape: what a falling particle lands on.
struct Footprint {
    Vec3 min, max;
};

// All eight corners go through the model matrix because a turned shape can have its lowest or
// highest point at any of them.
Footprint footprintOf(const Mat4& model, MeshShape shape) {
    Vec3 half = naturalSize(shape) * 0.5f;
    // Starts inside out, so that the first corner replaces both limits.
    Footprint f{Vec3::one() * 1e30f, Vec3::one() * -1e30f};
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the signs: i = 5, binary 101, is the corner at +x, -y,
        // +z.
        const Vec3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        const Vec3 p = model.transformPoint(corner);
        f.min = {std::min(f.min.x, p.x), std::min(f.min.y, p.y), std::min(f.min.z, p.z)};
        f.max = {std::max(f.max.x, p.x), std::max(f.max.y, p.y), std::max(f.max.z, p.z)};
    }
    return f;
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(std::string& whyNot) {
    auto r = std::unique_ptr<GlRenderer>(new GlRenderer());
    // When init fails, the half-built renderer is destroyed right here, and its destructor makes
    // GL calls, so the context has to be current in that case too.
    if (!r->init(whyNot)) return nullptr;
    return r;
}

bool GlRenderer::init(std::string& whyNot) {
    // The mix every lamp-less surface draws with, and proof that the scene's shaders compile here.
    if (!sceneProgram({0, 0, 0}, whyNot)) return false;
    // Each step runs only if the one before succeeded, so whyNot holds the first failure and the
    // test on uiProgram_ stands for both programs.
    flatProgram_ = link(kFlatVertex, kFlatFragment, whyNot);
    uiProgram_ = flatProgram_ ? link(kUiVertex, kUiFragment, whyNot) : 0;
    if (!uiProgram_) return false;

    glGenVertexArrays(1, &flatVao_);
    glGenBuffers(1, &flatVbo_);
    // The vertex array remembers which buffer each attribute reads from and in what layout.
    // Drawing later binds only the vertex array; the buffer is bound again just to refill it.
    // FlatVertex must stay three floats of position followed by four of colour.
    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(3 * sizeof(float)));

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // UiVertex is three groups of four floats: position with uv, colour, and shape. The groups
    // start at bytes 0, 16 and 32, so fields cannot be reordered without changing the shader's
    // inputs.
    for (unsigned i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(i * 4 * sizeof(float)));
    }
    glBindVertexArray(0);

    // A missing font does not fail the start: text() then returns at once, and the rest of the
    // interface is still drawn.
    font_ = Font::loadDefault();
    if (font_) {
        glGenTextures(1, &fontTexture_);
        glBindTexture(GL_TEXTURE_2D, fontTexture_);
        // The atlas has one byte per texel without padding. With the default alignment of 4, a row
        // of 510 bytes would be read as 512 and each further row would slip sideways.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_->atlasWidth(), font_->atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     font_->atlas().data());
        // Needed and not just a matter of looks: the default minifying filter expects mipmaps, and
        // this texture has only its base level.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return true;
}

// The context these names came from must still be current. scenePrograms_ holds only linked
// programs, so they need no test.
GlRenderer::~GlRenderer() {
    releaseTarget();
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    glDeleteVertexArrays(1, &flatVao_);
    glDeleteBuffers(1, &flatVbo_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    for (unsigned p : {flatProgram_, uiProgram_})
        if (p) glDeleteProgram(p);
    for (auto& [mix, p] : scenePrograms_) glDeleteProgram(p);
}

int GlRenderer::uniform(unsigned program, const char* name) {
    // Keyed by the name's address: every call site passes a literal, so a frame makes no strings.
    const auto key = std::make_pair(program, static_cast<const void*>(name));
    auto it = uniforms_.find(key);
    // A location of -1, for a uniform the driver dropped as unused, is cached as well; OpenGL
    // ignores values sent to it. The address stands for the name, so passing a buffer whose text
    // changes would return the location of the earlier text.
    if (it != uniforms_.end()) return it->second;
    const int at = glGetUniformLocation(program, name);
    uniforms_.emplace(key, at);
    return at;
}

GlRenderer::GpuMesh GlRenderer::upload(MeshShape shape, float capsuleRatio) {
    const MeshData data = buildMesh(shape, capsuleRatio);
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    // The vertex array has to be bound before the index buffer, because the index buffer's binding
    // is stored in it; drawMesh then needs to bind nothing else.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(sizeof(Vec3)));
    // Unbound so that a later index buffer binding does not change this mesh.
    glBindVertexArray(0);
    m.count = static_cast<int>(data.indices.size());
    return m;
}

const GlRenderer::GpuMesh& GlRenderer::mesh(MeshShape shape, float capsuleRatio) {
    // Capsules differ by how tall they are for their width, in steps of a tenth; every other shape has one mesh.
    const int ratioKey = shape == MeshShape::Capsule ? static_cast<int>(std::lround(std::clamp(capsuleRatio, 1.0f, 20.0f) * 10)) : 0;
    const auto key = std::make_pair(static_cast<int>(shape), ratioKey);
    auto it = meshes_.find(key);
    // Built from the rounded key and not from the ratio asked for, so the mesh does not depend on
    // which capsule came first: 2.34 and 2.26 both give 23 and share the mesh of 2.3. Ratios
    // outside 1 to 20 use the nearest end.
    if (it == meshes_.end()) it = meshes_.emplace(key, upload(shape, static_cast<float>(ratioKey) / 10)).first;
    return it->second;
}

unsigned GlRenderer::sceneProgram(LightMix mix, std::string& whyNot) {
    // Base 16 digits, one per kind: 1 directional, 2 point and 3 spot lights give (1 * 16 + 2) *
    // 16 + 3 = 291. Keys stay distinct while each count is below 16, which the limit of eight
    // lights ensures.
    const int key = (mix.directional * 16 + mix.point) * 16 + mix.spot;
    if (auto it = scenePrograms_.find(key); it != scenePrograms_.end()) return it->second;
    // The version line has to come first in a shader, ahead of the light counts, which is why
    // kSceneFragment has none of its own.
    const std::string fragment = "#version 330 core\n#define DIRS " + std::to_string(mix.directional) + "\n#define POINTS " +
                                 std::to_string(mix.point) + "\n#define SPOTS " + std::to_string(mix.spot) + "\n" + kSceneFragment;
    const unsigned p = link(kSceneVertex, fragment.c_str(), whyNot);
    if (p) scenePrograms_.emplace(key, p);
    return p;
}

QualityLook qualityLook(int level) {
    // Gives the fraction of the window's resolution and the most lights per item. Any level other
    // than 1 and 2 gets the full look, including the 0 that draw passes when there is no Rendering
    // system. Level 2 turns 1920 x 1080 into 768 x 432.
    switch (level) {
        case 1: return {0.75f, 4};
        case 2: return {0.4f, 2};
        default: return {1.0f, kMaxLights};
    }
}

bool GlRenderer::bindTarget(int width, int height) {
    // The target is kept from frame to frame and rebuilt only when the wanted size changes.
    // Binding it is part of this method's job in both cases: after true, drawing goes to the
    // target.
    if (targetFbo_ && width == targetWidth_ && height == targetHeight_) {
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
        return true;
    }
    releaseTarget();
    glGenFramebuffers(1, &targetFbo_);
    glGenRenderbuffers(1, &targetColour_);
    glGenRenderbuffers(1, &targetDepth_);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, targetColour_);
    // Zero samples makes plain storage. The stretching copy in draw depends on that, since OpenGL
    // refuses to scale while copying from a multisampled buffer.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColour_);
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Also binds the window's framebuffer again, so the caller can go on and draw there
        // directly.
        releaseTarget();
        return false;
    }
    targetWidth_ = width;
    targetHeight_ = height;
    return true;
}

void GlRenderer::releaseTarget() {
    // Leaves the window bound and may be called with nothing allocated. The names and sizes are
    // zeroed so that bindTarget does not take a deleted target for a usable one.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (targetFbo_) glDeleteFramebuffers(1, &targetFbo_);
    if (targetColour_) glDeleteRenderbuffers(1, &targetColour_);
    if (targetDepth_) glDeleteRenderbuffers(1, &targetDepth_);
    targetFbo_ = targetColour_ = targetDepth_ = 0;
    targetWidth_ = targetHeight_ = 0;
}

// ---- one frame ----

class GlRenderer::Frame {
public:
    // Lives for one draw call. width and height are the window's, even when the scene is rendered
    // smaller. The clamp on the lights keeps drawItem inside its fixed arrays.
    Frame(GlRenderer& r, Context& ctx, int width, int height, const QualityLook& q)
        : r_(r), ctx_(ctx), width_(width), height_(height), maxLights_(std::clamp(q.maxLights, 0, kMaxLights)) {}

    /// The 3D view into the bound framebuffer of sceneWidth x sceneHeight pixels.
    void runScene(int sceneWidth, int sceneHeight) {
        glViewport(0, 0, sceneWidth, sceneHeight);
        // Clearing obeys the scissor rectangle too, so it is switched off before any camera
        // clears.
        glDisable(GL_SCISSOR_TEST);
        // Must run before advanceParticles: a new particle looks for its floor among the
        // footprints gathered here.
        collect();
        advanceParticles();
        std::vector<Camera*> cameras;
        if (auto* rendering = ctx_.findSystem<Rendering>())
            for (Camera* c : rendering->camerasByDepth())
                if (c->targetDisplay() == 1) cameras.push_back(c);
        // With no camera for display 1 nothing else would clear, and old pixels would stay on the
        // screen.
        if (cameras.empty()) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        for (Camera* c : cameras) drawCamera(*c);
    }

    /// The overlays into the window's framebuffer at its own size.
    void runOverlays() {
        glViewport(0, 0, width_, height_);
        drawOverlays();
    }

private:
    void collect() {
        for (Light* l : ctx_.findAll<Light>())
            if (l->isLive() && l->intensity() > 0)
                lights_.push_back({l, l->object().transform().position(), l->object().transform().forward()});
        for (Renderer* rd : ctx_.findAll<Renderer>()) {
            if (!rd->isLive()) continue;
            const Transform& t = rd->object().transform();
            const MeshPlacement m = placementOf(*rd);
            Vec3 natural = naturalSize(m.shape);
            if (natural.y == 0) natural.y = 1;  // the plane is flat: its own size has no height
            Vec3 size = m.size;
            // Together with the 1 above this gives a stretch of 1 in height. A size of 0 there
            // would leave the matrix without an inverse, and drawItem would skip the plane.
            if (m.shape == MeshShape::Plane) size.y = 1;
            const Vec3 stretch{size.x / natural.x, size.y / natural.y, size.z / natural.z};
            // Read from right to left: the natural mesh is stretched to its size, turned and moved
            // to its centre, then placed by the object. Stretching comes before the turn, so a
            // lying capsule still gets its height along its own axis.
            const Mat4 model = t.localToWorld() * Mat4::trs(m.centre, m.turn, Vec3::one()) * scaling(stretch);
            const Vec3 s = t.lossyScale();
            const Vec3 worldSize{std::abs(s.x * size.x), std::abs(s.y * size.y), std::abs(s.z * size.z)};
            // How tall a capsule is for its width, in its own frame (before it may lie down).
            const float across = std::max(std::abs(s.x * size.x), std::abs(s.z * size.z));
            const float ratio = across > 0 ? std::abs(s.y * size.y) / across : 2;
            // Half the diagonal of the box is the radius of a sphere that encloses it: a size of
            // (2, 2, 1) has a diagonal of 3, so 1.5.
            items_.push_back({rd, m.shape, ratio, model, model.transformPoint({}), worldSize.length() / 2, 0});
            // See-through shapes leave no footprint, so particles fall through them.
            if (rd->colour().a >= 1) footprints_.push_back(footprintOf(model, m.shape));
        }
    }

    // The top of the highest solid shape under this point (none: far below everything).
    float floorUnder(Vec3 p) const {
        // Only tops at or below the point count, so a roof above the emitter is ignored: with tops
        // at 0, 3 and 10 and a point at height 5, the answer is 3.
        float top = -1e30f;
        for (const Footprint& f : footprints_)
            if (p.x >= f.min.x && p.x <= f.max.x && p.z >= f.min.z && p.z <= f.max.z && f.max.y <= p.y && f.max.y > top) top = f.max.y;
        return top;
    }

    void advanceParticles() {
        // Capped so that a long pause does not release a flood of particles or make them jump far
        // in one step.
        const float dt = std::min(ctx_.realDeltaTime(), 0.1f);
        // Emitters are marked here and swept at the end: one whose system is gone or not live this
        // frame keeps the false mark and loses its particles.
        for (auto& [key, e] : r_.emitters_) e.seen = false;
        for (ParticleSystem* ps : ctx_.findAll<ParticleSystem>()) {
            if (!ps->isLive()) continue;
            Emitter& e = r_.emitters_[ps->creationIndex()];
            e.seen = true;
            const Vec3 box = ps->boxSize();
            const Transform& t = ps->object().transform();
            if (ps->isPlaying()) {
                // About 40 particles a second per cubic metre of emitter, within reason.
                const double rate = std::clamp(40.0 * std::max(box.x, 0.2f) * std::max(box.y, 0.2f) * std::max(box.z, 0.2f), 20.0, 3000.0);
                // Carries the fraction from frame to frame. A box of 2 x 1 x 2 gives 160 a second,
                // so 2.67 at 60 frames a second: two are made and 0.67 stays owed.
                e.owed += rate * dt;
                for (; e.owed >= 1 && e.particles.size() < 6000; e.owed -= 1) {
                    const Vec3 local{(rand01() - 0.5f) * box.x, (rand01() - 0.5f) * box.y, (rand01() - 0.5f) * box.z};
                    const Vec3 at = t.transformPoint(local);
                    // Starts at age 0, falling at 4 to 6 units a second with a slight drift, and
                    // lives 0.6 to 1.2 seconds. The floor is looked up once, at birth, so shapes
                    // that move later do not change it.
                    e.particles.push_back({at, {(rand01() - 0.5f) * 0.3f, -4 - rand01() * 2, (rand01() - 0.5f) * 0.3f}, 0,
                                           0.6f + rand01() * 0.6f, floorUnder(at)});
                }
                // An emitter that is full would otherwise pile up a debt and release it in one
                // burst as soon as there is room.
                e.owed = std::min(e.owed, 1.0);
            }
            // Outside the test for playing, so particles already in the air finish their fall
            // after the system stops.
            for (Particle& p : e.particles) {
                p.age += dt;
                p.position = p.position + p.velocity * dt;
            }
            std::erase_if(e.particles, [](const Particle& p) { return p.age >= p.life || p.position.y <= p.floor; });
        }
        std::erase_if(r_.emitters_, [](const auto& kv) { return !kv.second.seen; });
    }

    float rand01() {
        // A xorshift generator whose state lives in the renderer, so the sequence goes on from
        // frame to frame. The state must not be 0, because the shifts would keep it there.
        uint64_t& x = r_.particleSeed_;
        x ^= x >> 12;
        x ^= x << 25;
        x ^= x >> 27;
        // The top 24 bits divided by 2 to the 24th: a float holds each such value exactly, so the
        // result can be 0 but does not reach 1.
        return static_cast<float>((x * 0x2545F4914F6CDD1Dull) >> 40) / 16777216.0f;
    }

    void drawCamera(const Camera& cam) {
        const Colour clear = cam.clearMode() == ClearMode::SolidColour ? cam.clearColour() : r_.look_.sky;
        glClearColor(clear.r, clear.g, clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Fog takes the background's colour, so distant things fade into what is behind them.
        fog_ = clear;

        const Transform& t = cam.object().transform();
        eye_ = t.position();
        // Built with a scale of one, so scaling the camera's object does not distort the picture.
        const Mat4 view = Mat4::trs(eye_, t.rotation(), Vec3::one()).inverse();
        // The aspect comes from the window, not from the smaller target, whose rounded size could
        // differ slightly; the picture is stretched back to the window anyway.
        viewProj_ = projection(cam, static_cast<float>(width_) / static_cast<float>(std::max(height_, 1))) * view;
        const Vec3 forward = t.forward();

        std::vector<DrawItem*> opaque, seeThrough;
        for (DrawItem& item : items_) {
            if (!cam.drawsLayer(item.renderer->object().layer())) continue;
            item.distance = Vec3::dot(item.centre - eye_, forward);
            // Drops only what lies wholly before the near plane or beyond the far one. With near
            // 0.3, an item at distance -1 with radius 1.5 reaches 0.5 and is kept. Items off to
            // the side are not tested here; OpenGL clips them.
            if (item.distance + item.radius < cam.nearClip() || item.distance - item.radius > cam.farClip()) continue;
            (item.renderer->colour().a < 1 ? seeThrough : opaque).push_back(&item);
        }
        // Near to far for the solid ones, so that the depth test spares the shading of what they hide.
        std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem* a, const DrawItem* b) { return a->distance - a->radius < b->distance - b->radius; });
        // Blending mixes with what is already there, so the farthest must be drawn first.
        std::sort(seeThrough.begin(), seeThrough.end(), [](const DrawItem* a, const DrawItem* b) { return a->distance > b->distance; });

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        // No depth-only pass first: drawn near to far, hidden surfaces already fail the depth test before they
        // are shaded, and a software renderer pays more for drawing everything twice than for what slips by.
        beginScene();
        for (DrawItem* item : opaque) drawItem(*item);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through items still test depth, so solid ones hide them, but they leave no depth of
        // their own that would cut away something drawn after them.
        glDepthMask(GL_FALSE);
        for (DrawItem* item : seeThrough) drawItem(*item);
        drawFlat(cam);
        // Clearing the depth buffer obeys this mask, so it has to be on again before the next
        // camera clears.
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
    }

    /// The camera's values go to each scene program the first time it is used for the camera.
    void beginScene() {
        // Matrices and eye change with the camera, so each program must receive them again.
        // current_ is reset because drawFlat binds its own program, and a remembered name would
        // wrongly skip the next glUseProgram.
        prepared_.clear();
        current_ = 0;
    }

    /// Binds the program of this mix of lights (compiled on its first use); false when it does not compile.
    bool useSceneProgram(GlRenderer::LightMix mix) {
        std::string why;
        const unsigned p = r_.sceneProgram(mix, why);
        if (!p) return false;
        if (p == current_) return true;
        glUseProgram(p);
        current_ = p;
        // Uniform values belong to the program and survive switching to another one, so once per
        // program and camera is enough.
        if (!prepared_.insert(p).second) return true;
        const Colour a = r_.look_.ambient;
        glUniformMatrix4fv(r_.uniform(p, "uViewProj"), 1, GL_FALSE, viewProj_.m);
        glUniform3f(r_.uniform(p, "uAmbient"), a.r, a.g, a.b);
        glUniform3f(r_.uniform(p, "uEye"), eye_.x, eye_.y, eye_.z);
        glUniform3f(r_.uniform(p, "uFogColour"), toLinear(fog_.r), toLinear(fog_.g), toLinear(fog_.b));
        glUniform1f(r_.uniform(p, "uFogDensity"), r_.look_.fogDensity);
        return true;
    }

    // Directional lights first, then the nearest lamps whose reach touches the item.
    void pickLights(const DrawItem& item) {
        picked_.clear();
        // Directional lights get -1, which sorts them ahead of any lamp's distance, so when there
        // are too many the farthest lamps are dropped first.
        for (const LightInfo& l : lights_)
            if (l.light->type() == LightType::Directional) picked_.push_back({&l, -1});
        for (const LightInfo& l : lights_) {
            if (l.light->type() == LightType::Directional) continue;
            const float d = Vec3::distance(l.position, item.centre);
            if (d < l.light->range() + item.radius) picked_.push_back({&l, d});
        }
        std::stable_sort(picked_.begin(), picked_.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        // With a limit of 2, one directional light and lamps at 2, 5 and 7 leave the directional
        // light and the lamp at 2. The regrouping below relies on LightType's values running
        // directional, point, spot.
        if (picked_.size() > static_cast<size_t>(maxLights_)) picked_.resize(static_cast<size_t>(maxLights_));
        // The shader takes them grouped by kind: directional, point, spot.
        std::stable_sort(picked_.begin(), picked_.end(),
                         [](const auto& a, const auto& b) { return a.first->light->type() < b.first->light->type(); });
    }

    void drawItem(const DrawItem& item) {
        const Renderer& rd = *item.renderer;
        float normal[9];
        if (!normalMatrix(item.model, normal)) return;
        pickLights(item);
        GlRenderer::LightMix mix;
        for (const auto& [l, d] : picked_) {
            const LightType type = l->light->type();
            // These counts choose the program and so the index ranges of its loops; they match the
            // arrays because picked_ is already grouped in the same order.
            ++(type == LightType::Directional ? mix.directional : type == LightType::Point ? mix.point : mix.spot);
        }
        if (!useSceneProgram(mix)) return;
        const unsigned p = current_;
        float pos[4 * kMaxLights] = {}, dir[4 * kMaxLights] = {}, col[4 * kMaxLights] = {}, inner[kMaxLights] = {};
        for (size_t i = 0; i < picked_.size(); ++i) {
            const LightInfo& l = *picked_[i].first;
            const Light& light = *l.light;
            const Colour c = light.colour();
            const float k = light.intensity();
            // The spot angle is the full width of the cone: 60 degrees gives a half of 30, with an
            // edge cosine of about 0.87. Full strength starts at 80 % of that, 24 degrees, with a
            // cosine of about 0.91.
            const float half = light.spotAngle() * kDeg2Rad / 2;
            // One row per uniform, with the spare fourth places carrying the inverse range and the
            // cone's edge. The floor under the range avoids dividing by zero.
            const float values[4][4] = {{l.position.x, l.position.y, l.position.z, 0},
                                        {l.direction.x, l.direction.y, l.direction.z, 1 / std::max(light.range(), 1e-4f)},
                                        {toLinear(c.r) * k, toLinear(c.g) * k, toLinear(c.b) * k, std::cos(half)},
                                        {std::cos(half * 0.8f), 0, 0, 0}};
            std::copy_n(values[0], 4, pos + 4 * i);
            std::copy_n(values[1], 4, dir + 4 * i);
            std::copy_n(values[2], 4, col + 4 * i);
            inner[i] = values[3][0];
        }
        const int n = static_cast<int>(picked_.size());
        if (n > 0) {
            glUniform4fv(r_.uniform(p, "uLightPos"), n, pos);
            glUniform4fv(r_.uniform(p, "uLightDir"), n, dir);
            glUniform4fv(r_.uniform(p, "uLightColour"), n, col);
            glUniform1fv(r_.uniform(p, "uLightInner"), n, inner);
        }
        const Colour c = rd.colour();
        glUniform4f(r_.uniform(p, "uColour"), toLinear(c.r), toLinear(c.g), toLinear(c.b), c.a);
        glUniformMatrix4fv(r_.uniform(p, "uModel"), 1, GL_FALSE, item.model.m);
        glUniformMatrix3fv(r_.uniform(p, "uNormal"), 1, GL_FALSE, normal);
        drawMesh(item);
    }

    void drawMesh(const DrawItem& item) {
        // A mirrored object turns its triangles over; so does the cull order.
        glFrontFace(det3(item.model) < 0 ? GL_CCW : GL_CW);
        // Fetched before the vertex array is bound, because building a new mesh binds its own and
        // then unbinds it.
        const GpuMesh& m = r_.mesh(item.shape, item.capsuleRatio);
        // Planes are one-sided sheets; seen from below they still show.
        if (item.shape == MeshShape::Plane) glDisable(GL_CULL_FACE);
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        ++r_.drawCalls_;
        if (item.shape == MeshShape::Plane) glEnable(GL_CULL_FACE);
    }

    void quadWorld(Vec3 centre, Vec3 right, Vec3 up, Colour c) {
        // right and up are half extents, so the quad is twice as wide and high as they are long;
        // corners 0, 1, 2 and 0, 2, 3 make its two triangles.
        const Vec3 corners[4] = {centre - right - up, centre + right - up, centre + right + up, centre - right + up};
        for (int i : {0, 1, 2, 0, 2, 3}) r_.flat_.push_back({corners[i].x, corners[i].y, corners[i].z, c.r, c.g, c.b, c.a});
    }

    void drawFlat(const Camera& cam) {
        r_.flat_.clear();
        // Sprites: lower sorting orders first, then far to near.
        std::vector<SpriteRenderer*> sprites;
        for (SpriteRenderer* s : ctx_.findAll<SpriteRenderer>())
            if (s->isLive() && !s->sprite().empty() && cam.drawsLayer(s->object().layer())) sprites.push_back(s);
        // Within one sorting order, distance to the eye decides: order 0 at 5 and at 9 and order 1
        // at 20 are drawn as 9, 5, 20. Full ties keep the order in which they were found.
        std::stable_sort(sprites.begin(), sprites.end(), [this](const SpriteRenderer* a, const SpriteRenderer* b) {
            if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
            return Vec3::distance(a->object().transform().position(), eye_) > Vec3::distance(b->object().transform().position(), eye_);
        });
        for (const SpriteRenderer* s : sprites) {
            const Transform& t = s->object().transform();
            const Vec3 scale = t.lossyScale();
            // A plain rectangle in the sprite's colour, one unit across at scale 1; the sprite
            // itself only has to be non-empty.
            quadWorld(t.position(), t.right() * (0.5f * scale.x), t.up() * (0.5f * scale.y), s->colour());
        }
        // Particles: small squares facing the camera.
        const Transform& ct = cam.object().transform();
        // Half extents again, so a particle is 0.04 wide and 0.12 high.
        const Vec3 right = ct.right() * 0.02f;
        const Vec3 up = ct.up() * 0.06f;
        for (ParticleSystem* ps : ctx_.findAll<ParticleSystem>()) {
            if (!ps->isLive() || !cam.drawsLayer(ps->object().layer())) continue;
            auto it = r_.emitters_.find(ps->creationIndex());
            if (it == r_.emitters_.end()) continue;
            for (const Particle& p : it->second.particles)
                quadWorld(p.position, right, up, Colour(0.75f, 0.8f, 0.9f, 0.45f * (1 - p.age / p.life)));
        }
        if (r_.flat_.empty()) return;
        // Sprites can be seen from behind or be mirrored by a negative scale, and culling would
        // make them vanish.
        glDisable(GL_CULL_FACE);
        const unsigned p = r_.flatProgram_;
        glUseProgram(p);
        glUniformMatrix4fv(r_.uniform(p, "uViewProj"), 1, GL_FALSE, viewProj_.m);
        glUniform3f(r_.uniform(p, "uEye"), eye_.x, eye_.y, eye_.z);
        glUniform3f(r_.uniform(p, "uFogColour"), fog_.r, fog_.g, fog_.b);
        glUniform1f(r_.uniform(p, "uFogDensity"), r_.look_.fogDensity);
        glBindVertexArray(r_.flatVao_);
        glBindBuffer(GL_ARRAY_BUFFER, r_.flatVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r_.flat_.size() * sizeof(FlatVertex)), r_.flat_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<int>(r_.flat_.size()));
        ++r_.drawCalls_;
    }

    // ---- overlays: a playing video's card, then the interface ----

    // The shapes of a panel: plain, rounded corners of a radius, a ring of a thickness.
    enum class PanelShape { Plain = 0, Rounded = 1, Ring = 3 };

    void panel(Vec2 min, Vec2 max, Colour c, PanelShape shape, float radius) {
        if (c.a <= 0 || max.x <= min.x || max.y <= min.y) return;
        const Vec2 half = (max - min) * 0.5f;
        const float mode = static_cast<float>(shape);
        // A radius is at most half the shorter side: a 40 x 10 panel asked for 10 gets 5, which
        // rounds its ends fully.
        const float rad = std::min({radius, half.x, half.y});
        const Vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
        // Pixels from the panel's centre, passed where glyphs carry atlas coordinates; the shader
        // measures its distance to the rounded edge or the ring from them.
        const Vec2 local[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
        for (int i : {0, 1, 2, 0, 2, 3})
            r_.ui_.push_back({corners[i].x, corners[i].y, local[i].x, local[i].y, c.r, c.g, c.b, c.a, mode, half.x, half.y, rad});
    }

    void text(const std::string& s, Vec2 min, Vec2 max, Colour c, float scale) {
        if (!r_.font_ || s.empty() || c.a <= 0) return;
        const float width = max.x - min.x;
        const float height = max.y - min.y;
        if (width <= 0 || height <= 0) return;
        const float lines = static_cast<float>(1 + std::count(s.begin(), s.end(), '\n'));
        // The label has no font size of its own: it fills 60 % of its box's height per line, at most 40
        // reference units, and shrinks to fit its width.
        float px = std::min({height * 0.6f / lines, 40 * scale});
        TextLayout lay = r_.font_->layout(s, px);
        if (lay.size.x > width * 0.96f && lay.size.x > 0) {
            // A text 300 wide in a box of 200 has 192 to fill, so 40 pixels become 25.6, and the
            // layout is made again at that size.
            px *= width * 0.96f / lay.size.x;
            lay = r_.font_->layout(s, px);
        }
        const float left = (min.x + max.x - lay.size.x) / 2;
        // Glyphs count y downwards from the top of the text and the screen counts it upwards, so
        // the block's top is the middle plus half its height and glyph offsets are subtracted from
        // it.
        const float top = (min.y + max.y + lay.size.y) / 2;
        for (const GlyphQuad& g : lay.glyphs) {
            const Vec2 a{left + g.min.x, top - g.max.y};
            const Vec2 b{left + g.max.x, top - g.min.y};
            const Vec2 corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
            // Atlas rows run from the top, so the lower corners of the quad take the larger v.
            const Vec2 uv[4] = {{g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, {g.uvMin.x, g.uvMin.y}};
            for (int i : {0, 1, 2, 0, 2, 3})
                r_.ui_.push_back({corners[i].x, corners[i].y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a, 2, 0, 0, 0});
        }
    }

    void drawOverlays() {
        r_.ui_.clear();
        const Vec2 screen{static_cast<float>(width_), static_cast<float>(height_)};
        const float s = canvasScaleFactor(width_, height_);
        for (VideoPlayer* v : ctx_.findAll<VideoPlayer>())
            if (v->isLive() && v->isPlaying() && v->clip()) {
                // The card goes into the batch first, so the interface is drawn over it.
                panel({}, screen, Colour(0.02f, 0.02f, 0.03f, 1), PanelShape::Plain, 0);
                text(v->clip()->name, {0, screen.y * 0.45f}, {screen.x, screen.y * 0.55f}, Colour(0.6f, 0.6f, 0.65f, 1), s);
            }
        if (auto* ui = ctx_.findSystem<UserInterface>()) {
            for (Selectable* sel : ctx_.findAll<Selectable>())
                if (sel->isLive())
                    if (Image* img = sel->targetImage()) tints_[img] = sel;
            std::vector<Canvas*> canvases = ui->canvasesTopDown();
            // The list comes topmost first, and drawing needs the lowest first.
            std::reverse(canvases.begin(), canvases.end());
            const layout::Placement whole = layout::whole(layout::canvasSize(ctx_));
            for (Canvas* c : canvases)
                if (c->shown()) visit(c->object(), whole, true, s);
        }
        if (r_.ui_.empty()) return;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const unsigned p = r_.uiProgram_;
        glUseProgram(p);
        glUniform2f(r_.uniform(p, "uScreen"), screen.x, screen.y);
        glUniform1i(r_.uniform(p, "uFont"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, r_.fontTexture_);
        glBindVertexArray(r_.uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, r_.uiVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r_.ui_.size() * sizeof(UiVertex)), r_.ui_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<int>(r_.ui_.size()));
        ++r_.drawCalls_;
        glBindVertexArray(0);
    }

    // Pre-order over a canvas: later elements draw over earlier ones, as they are hit first.
    void visit(const Object& o, const layout::Placement& parent, bool isRoot, float s) {
        // An inactive object hides its whole subtree, since its children are reached only from
        // here.
        if (!o.activeInHierarchy()) return;
        const UIRect* rect = nullptr;
        for (const auto& c : o.components()) {
            if (!c->alive()) continue;
            if (c->className() == Canvas::kClassName && !isRoot) return;  // drawn in its own turn
            if (c->className() == UIRect::kClassName && !rect) rect = static_cast<const UIRect*>(c.get());
        }
        // The canvas itself fills the screen area; everything below it is placed within its
        // parent's rectangle.
        const layout::Placement p = isRoot ? parent : layout::placeIn(parent, rect, o);
        const layout::ScreenBox box = layout::toScreen(p, s);
        for (const auto& c : o.components()) {
            // A disabled image or text is not drawn, but the object still gives its children their
            // placement.
            if (!c->alive() || !c->enabled()) continue;
            if (c->className() == Image::kClassName) {
                const auto* img = static_cast<const Image*>(c.get());
                Colour colour = img->colour();
                auto tint = tints_.find(img);
                // The control's colour replaces the image's own instead of multiplying it; the
                // group's transparency is then applied to either.
                if (tint != tints_.end()) colour = tint->second->drawnTint();
                colour.a *= groupAlpha(o);
                Vec2 max = box.max;
                // Filled from the left: a box from 100 to 300 at 0.25 is drawn from 100 to 150.
                max.x = box.min.x + (box.max.x - box.min.x) * img->fillAmount();
                const std::string& sprite = img->spriteName();
                // Measured on the whole box and not on the filled part, so a ring's requested
                // thickness does not follow the fill.
                const float across = std::min(box.max.x - box.min.x, box.max.y - box.min.y);
                if (sprite == Image::kDisc) panel(box.min, max, colour, PanelShape::Rounded, across / 2);
                else if (sprite == Image::kRing) panel(box.min, max, colour, PanelShape::Ring, across * Image::kRingThickness);
                else panel(box.min, max, colour, sprite.empty() ? PanelShape::Plain : PanelShape::Rounded, 10 * s);
            } else if (c->className() == Text::kClassName) {
                const auto* label = static_cast<const Text*>(c.get());
                Colour colour = label->colour();
                colour.a *= groupAlpha(o);
                text(label->text(), box.min, box.max, colour, s);
            }
        }
        for (const Object* child : o.children()) visit(*child, p, false, s);
    }

    GlRenderer& r_;
    Context& ctx_;
    int width_, height_;
    int maxLights_;
    unsigned current_ = 0;  // the scene program in use
    std::set<unsigned> prepared_;  // scene programs given this camera's values
    // This list and items_ are filled by collect and not changed afterwards; picked_ and the
    // sorted lists in drawCamera point into them, so adding elements later would leave those
    // pointers dangling.
    std::vector<LightInfo> lights_;
    std::vector<DrawItem> items_;
    std::vector<Footprint> footprints_;
    std::vector<std::pair<const LightInfo*, float>> picked_;
    std::map<const Image*, Selectable*> tints_;
    // The view matrix, eye and fog are set by drawCamera for the camera at hand and read by
    // useSceneProgram and drawFlat.
    Mat4 viewProj_;
    Vec3 eye_;
    Colour fog_;
};

std::vector<Vec3> GlRenderer::particlePositions(const ParticleSystem& emitter) const {
    std::vector<Vec3> out;
    // Positions as of the last frame drawn; an emitter that has not been seen gives an empty list.
    auto it = emitters_.find(emitter.creationIndex());
    if (it != emitters_.end())
        for (const Particle& p : it->second.particles) out.push_back(p.position);
    return out;
}

void GlRenderer::draw(Context& ctx, int width, int height) {
    drawCalls_ = 0;
    const auto* rendering = ctx.findSystem<Rendering>();
    const QualityLook q = qualityLook(rendering ? rendering->qualityLevel() : 0);
    // At least one pixel, since a very small window could round to 0 and a target needs a size.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * q.renderScale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * q.renderScale)));
    const bool scaled = w != width || h != height;
    // bindTarget comes last because it also binds: it must not run at full size or after it has
    // failed once.
    const bool offscreen = scaled && !targetFailed_ && bindTarget(w, h);
    if (scaled && !offscreen && !targetFailed_) {
        // Set for good, so the attempt and the warning happen only once.
        targetFailed_ = true;  // drawn plainly from now on
        ctx.log().warning("Window: the driver makes no offscreen target; every quality level draws at the window's resolution");
    }
    Frame frame(*this, ctx, width, height, q);
    if (offscreen) {
        frame.runScene(w, h);
        // Stretched over the window, smoothly.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // Both bindings return to the window here, for the overlays below and for a next frame
        // that draws without the target.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        sceneWidth_ = w;
        sceneHeight_ = h;
    } else {
        frame.runScene(width, height);
        sceneWidth_ = width;
        sceneHeight_ = height;
    }
    frame.runOverlays();
}

}  // namespace engine::window
