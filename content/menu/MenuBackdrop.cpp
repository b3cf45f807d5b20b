// Behind the menu: a dark room seen through a drifting camera, a fan turning on the table, the killer
// standing in the corner in his equipped skin, the game's title, and the menu's two music tracks.
#include "content/KillerSkins.h"
#include "content/menu/MainMenu.h"
#include "content/menu/MenuInterface.h"
#include "content/menu/MenuNames.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/frontend/ForceDisplay.h"
#include "game/frontend/MenuCamera.h"
#include "game/frontend/MenuFan.h"
#include "game/frontend/MenuMusic.h"

namespace content::menu {

using engine::Vec3;

// The position is local to the parent, and the size goes to the mesh, not to the transform's
// scale. A prop can therefore carry children without stretching them, as the table does with the
// fan.
engine::Object* prop(engine::Context& ctx, const std::string& name, engine::MeshShape shape, Vec3 centre, Vec3 size, engine::Colour colour,
                     engine::Object* parent) {
    engine::Object* o = ctx.create(name, parent);
    o->transform().setLocalPosition(centre);
    o->add<engine::Renderer>(engine::RendererKind::Mesh, engine::Material{name, colour})->setMesh(shape, {}, size);
    return o;
}

// The light has no parent, so the position and angles are in world space. Range and intensity are
// passed on for every type, while the 50-degree cone is set for spots alone.
engine::Object* light(engine::Context& ctx, const std::string& name, engine::LightType type, Vec3 position, Vec3 euler, float range,
                      float intensity, engine::Colour colour) {
    engine::Object* o = ctx.create(name);
    o->transform().setPositionAndRotation(position, engine::Quat::euler(euler));
    auto* l = o->add<engine::Light>(type);
    l->setRange(range);
    l->setIntensity(intensity);
    l->setColour(colour);
    if (type == engine::LightType::Spot) l->setSpotAngle(50);
    return o;
}

namespace {

constexpr engine::Colour kFloor{0.22f, 0.16f, 0.12f, 1};
constexpr engine::Colour kWalls{0.32f, 0.3f, 0.27f, 1};
constexpr engine::Colour kWood{0.36f, 0.24f, 0.15f, 1};
constexpr engine::Colour kMetal{0.5f, 0.52f, 0.55f, 1};

/// A floor, three walls and a ceiling around the centre of the floor, open toward -z where the camera stands.
void room(engine::Context& ctx, const std::string& name, Vec3 centre, Vec3 size) {
    // The root stands at the centre of the floor and the parts are placed relative to it. Floor
    // and ceiling are shifted out by half their thickness, so the walking surface is exactly at y
    // = 0 and the ceiling's underside at size.y. The walls are centred on the room's edges and
    // reach 0.1 inward.
    engine::Object* r = ctx.create(name);
    r->transform().setPosition(centre);
    const float t = 0.2f;
    prop(ctx, name + "Floor", engine::MeshShape::Box, {0, -t / 2, 0}, {size.x, t, size.z}, kFloor, r);
    prop(ctx, name + "Ceiling", engine::MeshShape::Box, {0, size.y + t / 2, 0}, {size.x, t, size.z}, kWalls, r);
    prop(ctx, name + "Back", engine::MeshShape::Box, {0, size.y / 2, size.z / 2}, {size.x, size.y, t}, kWalls, r);
    prop(ctx, name + "Left", engine::MeshShape::Box, {-size.x / 2, size.y / 2, 0}, {t, size.y, size.z}, kWalls, r);
    prop(ctx, name + "Right", engine::MeshShape::Box, {size.x / 2, size.y / 2, 0}, {t, size.y, size.z}, kWalls, r);
}

/// A table fan facing the camera: stand, motor and four blades on a spinning hub.
void fan(engine::Context& ctx, Vec3 at) {
    // The table is 0.8 high and centred 0.4 above the given point, so it stands on the floor. Its
    // children count from that centre, which puts the table top at local y = 0.4.
    engine::Object* table = prop(ctx, "MenuTable", engine::MeshShape::Box, at + Vec3{0, 0.4f, 0}, {1.2f, 0.8f, 0.7f}, kWood, nullptr);
    prop(ctx, "FanStand", engine::MeshShape::Cylinder, {0, 0.6f, 0}, {0.05f, 0.4f, 0.05f}, kMetal, table);
    engine::Object* hub = prop(ctx, kMenuFan, engine::MeshShape::Cylinder, {0, 0.85f, -0.08f}, {0.1f, 0.03f, 0.1f}, kMetal, table);
    // A cylinder's axis runs along y; the quarter turn about x lays it along z, toward the camera.
    hub->transform().setLocalRotation(engine::Quat::euler(90, 0, 0));
    engine::Object* spin = ctx.create("FanBlades", hub);
    // Undoes the hub's tilt, so below this object x and y again span the plane facing the camera
    // and the arms can be spread by turning about z.
    spin->transform().setLocalRotation(engine::Quat::euler(-90, 0, 0));
    for (int i = 0; i < 4; ++i) {
        engine::Object* arm = ctx.create("FanBladeArm" + std::to_string(i), spin);
        // Arms at 0, 90, 180 and 270 degrees. The blade is moved along the arm's own y, not the
        // table's, so one offset serves all four: centred at 0.16 and 0.26 long, it reaches from
        // 0.03 to 0.29 from the hub's centre.
        arm->transform().setLocalRotation(engine::Quat::euler(0, 0, 90.0f * static_cast<float>(i)));
        prop(ctx, "FanBlade" + std::to_string(i), engine::MeshShape::Box, {0, 0.16f, -0.02f}, {0.1f, 0.26f, 0.01f}, {0.62f, 0.6f, 0.55f, 1}, arm);
    }
    // The component is on the blades' common parent, so turning that one object carries all four
    // arms and leaves hub, stand and table still.
    spin->add<game::MenuFan>()->speed = 220;
}

}  // namespace

// Must be the first of the area builders: it creates the menu canvas, which buildMenuButtons
// dereferences without a check, and fills in the camera, its drift, its starting point and the
// music for the builders after it.
void buildMenuBackdrop(MenuBuild& menu) {
    engine::Context& ctx = menu.ctx;
    room(ctx, "MenuRoom", {0, 0, 1}, {9, 3.4f, 8});
    fan(ctx, {-2.1f, 0, 2.6f});
    // The killer waits in the back corner, in whatever skin is equipped.
    dressKiller(buildKillerFigure(ctx, "MenuKiller", {2.3f, 0, 3.6f}, 200));
    light(ctx, "MenuLamp", engine::LightType::Point, {-1.6f, 2.2f, 1.8f}, {}, 7, 1.3f, {1.0f, 0.78f, 0.5f, 1});
    // A directional light has a direction but no reach, hence the zero range and the default
    // position.
    light(ctx, "MenuMoon", engine::LightType::Directional, {}, {40, 150, 0}, 0, 0.25f, {0.55f, 0.6f, 0.8f, 1});

    engine::Object* cameraObject = ctx.create("MenuCamera");
    cameraObject->setTag("MainCamera");
    // The room spans z from -3 to 5, so the camera stands just inside its open end and looks
    // toward the back wall.
    cameraObject->transform().setPositionAndRotation({0, 1.6f, -2.6f}, engine::Quat::euler(6, 0, 0));
    auto* camera = cameraObject->add<engine::Camera>();
    camera->setClearMode(engine::ClearMode::SolidColour);
    camera->setClearColour({0.03f, 0.02f, 0.02f, 1});
    cameraObject->add<engine::AudioListener>();
    cameraObject->add<game::ForceDisplay>();
    menu.camera = camera;
    menu.drift = cameraObject->add<game::MenuCamera>();
    menu.drift->lookTarget = greyPoint(ctx, kMenuLookTarget, {0, 1.3f, 3})->ref();
    // Copies the camera's pose, so it has to follow the placement above. Being a separate object,
    // the point keeps that pose when the camera moves away.
    menu.mainMenuPoint = greyPoint(ctx, "MainMenuCameraPoint", cameraObject->transform().position(), cameraObject->transform().rotation());

    auto* music = ctx.create("MenuMusic")->add<game::MenuMusic>();
    music->track1 = engine::AudioClip::make("MenuThemeNight", 96);
    music->track2 = engine::AudioClip::make("MenuThemeHollow", 84);
    menu.music = music;

    menu.menuCanvas = canvas(ctx, kMenuCanvas, 0);
    engine::Object* root = &menu.menuCanvas->object();
    // Title and subtitle share one anchor, so the subtitle stays 110 units below the title
    // whatever the canvas height.
    text(root, "MenuTitle", "HOLLOWMAW", {0.5f, 0.8f}, {0, 0}, {1400, 200});
    text(root, "MenuSubtitle", "five days to get out", {0.5f, 0.8f}, {0, -110}, {1000, 70});
}

engine::Object* greyPoint(engine::Context& ctx, const std::string& name, Vec3 position, engine::Quat rotation) {
    engine::Object* o = ctx.create(name);
    o->transform().setPositionAndRotation(position, rotation);
    return o;
}

}  // namespace content::menu
