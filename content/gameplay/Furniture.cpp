// The furniture that moves: the drawers of the kitchen, the study and the bedroom's dresser, the wardrobes'
// doors, the garden shed's outside door and the boom barrier across the drive.
#include <memory>
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/LevelLayout.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/killer/HideSpot.h"
#include "game/player/PlayerOnlyCollider.h"
#include "game/world/BarierTrigger.h"
#include "game/world/Drawer.h"
#include "game/world/Drawer02.h"
#include "game/world/OutsideDoor.h"
#include "game/world/Wardrobe.h"

namespace content {

using engine::Quat;
using engine::Vec3;
using namespace level;

namespace {

constexpr Vec3 kDrawerSize{0.5f, 0.18f, 0.45f};
constexpr float kDrawerTravel = 0.3f;
constexpr float kDrawerSeconds = 0.4f;
constexpr float kLeafThickness = 0.04f;
constexpr float kBarrierLiftSeconds = 1.5f;

engine::AudioSource* quietSource(engine::Object* o) {
    auto* source = o->add<engine::AudioSource>();
    source->setPlayOnCreate(false);
    source->setSpatialBlend(1);
    return source;
}

/// The kitchen's and the study's drawers: a resting state, and an open and a close that slide the drawer
/// itself along its slot's forward.
std::shared_ptr<const engine::AnimatorController> drawerMachine() {
    auto machine = std::make_shared<engine::AnimatorController>("Drawer");
    auto slide = [](const char* name, const char* clip, float from, float to) {
        engine::AnimState s;
        s.name = name;
        s.clip = clip;
        s.length = kDrawerSeconds;
        s.tracks.push_back({"", {{0, {0, 0, from}, Quat::identity()}, {kDrawerSeconds, {0, 0, to}, Quat::identity()}}, true, false});
        return s;
    };
    engine::AnimState rest;
    rest.name = "Closed";
    machine->addState(rest);
    machine->addClip("DrawerOpen", kDrawerSeconds).addClip("DrawerClose", kDrawerSeconds);
    machine->addState(slide(game::Drawer::kOpenState, "DrawerOpen", 0, kDrawerTravel));
    machine->addState(slide(game::Drawer::kCloseState, "DrawerClose", kDrawerTravel, 0));
    machine->setDefaultState("Closed");
    return machine;
}

/// The boom turning up about its pivot at the post.
std::shared_ptr<const engine::AnimatorController> barrierMachine() {
    auto machine = std::make_shared<engine::AnimatorController>("Barrier");
    engine::AnimState down;
    down.name = "Down";
    machine->addState(down);
    machine->addClip("BarrierLift", kBarrierLiftSeconds);
    engine::AnimState lift;
    lift.name = "Barieranim";
    lift.clip = "BarrierLift";
    lift.length = kBarrierLiftSeconds;
    lift.tracks.push_back({"", {{0, {}, Quat::identity()}, {kBarrierLiftSeconds, {}, Quat::euler(0, 0, 80)}}, false, true});
    machine->addState(lift);
    machine->setDefaultState("Down");
    return machine;
}

/// A swinging leaf on a hinge at hingeAt, width metres across (to +x of the hinge's yaw, or -x with
/// leftward), carried by the hinge; the component of type T sits on the leaf.
template <class T>
T* leaf(engine::Context& ctx, engine::Object* parent, const std::string& name, Vec3 hingeAt, float yaw, float width, float height,
        bool leftward, bool withCollider, const char* tag) {
    engine::Object* hinge = greybox::point(ctx, name + "Hinge", hingeAt, yaw, parent);
    engine::Object* panel = ctx.create(name, hinge);
    panel->transform().setLocalPosition({leftward ? -width / 2 : width / 2, height / 2, 0});
    panel->setTag(tag);
    panel->setLayer(kInteractLayer);
    auto* renderer = panel->add<engine::Renderer>(engine::RendererKind::Mesh,
                                                   engine::Material{greybox::kDoorLeaf.material, greybox::kDoorLeaf.colour});
    if (withCollider)
        panel->add<engine::BoxCollider>(Vec3::zero(), Vec3{width, height, kLeafThickness})->setNavigationOptOut(true);
    else
        renderer->setMesh(engine::MeshShape::Box, {}, Vec3{width, height, kLeafThickness});
    T* door = panel->add<T>();
    door->doorTransform = hinge->ref();
    // A left leaf opens the other way round its hinge.
    door->openRotation = {0, leftward ? 90.0f : -90.0f, 0};
    door->audioSource = engine::Ref<engine::AudioSource>(quietSource(panel));
    door->openSound = engine::AudioClip::make("WardrobeOpen", 0.5f);
    door->closeSound = engine::AudioClip::make("WardrobeClose", 0.4f);
    return door;
}

/// The garden shed west of the house: three walls, a roof and an outside door in its east side.
void gardenShed(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* shed = ctx.create("GardenShed");
    const Vec3 c = kGardenShed;
    constexpr float w = 2.0f, h = 2.2f, t = 0.1f, doorWidth = 0.9f;
    greybox::solid(ctx, "ShedWestWall", c + Vec3{-w / 2, h / 2, 0}, {t, h, w}, greybox::kBarnWood, shed);
    greybox::solid(ctx, "ShedNorthWall", c + Vec3{0, h / 2, w / 2}, {w, h, t}, greybox::kBarnWood, shed);
    greybox::solid(ctx, "ShedSouthWall", c + Vec3{0, h / 2, -w / 2}, {w, h, t}, greybox::kBarnWood, shed);
    const float jamb = (w - doorWidth) / 2;
    greybox::solid(ctx, "ShedEastNorth", c + Vec3{w / 2, h / 2, w / 2 - jamb / 2}, {t, h, jamb}, greybox::kBarnWood, shed);
    greybox::solid(ctx, "ShedEastSouth", c + Vec3{w / 2, h / 2, -w / 2 + jamb / 2}, {t, h, jamb}, greybox::kBarnWood, shed);
    greybox::solid(ctx, "ShedRoof", c + Vec3{0, h + 0.05f, 0}, {w + 0.3f, 0.1f, w + 0.3f}, greybox::kRoof, shed)
        ->get<engine::Collider>()
        ->setNavigationOptOut(true);
    // The leaf hangs on the south jamb and swings outward, away from the shed.
    auto* door = leaf<game::OutsideDoor>(ctx, shed, kGardenShedDoorName, c + Vec3{w / 2 + t / 2 + 0.03f, 0, -doorWidth / 2}, 90, doorWidth, 2.0f,
                                         true, true, game::OutsideDoor::kTag);
    door->openSound = engine::AudioClip::make("ShedDoorOpen", 0.7f);
    door->closeSound = engine::AudioClip::make("ShedDoorClose", 0.5f);
}

/// The boom barrier across the drive: a post with the trigger the player uses and the boom, which stops him
/// and lets loose items through, until it is lifted.
void driveBarrier(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* root = ctx.create("DriveBarrier");
    const Vec3 post = kDriveBarrier;
    greybox::solid(ctx, "BarrierPost", post + Vec3{0, 0.55f, 0}, {0.2f, 1.1f, 0.2f}, greybox::kMetal, root);
    engine::Object* pivot = greybox::point(ctx, "BarrierPivot", post + Vec3{0, 1.0f, 0}, 0, root);
    engine::Object* boom = ctx.create("BarrierBoom", pivot);
    boom->transform().setLocalPosition({kDriveBarrierLength / 2, 0, 0});
    boom->setLayer(kObstacleLayer);
    boom->add<engine::BoxCollider>(Vec3::zero(), Vec3{kDriveBarrierLength, 0.12f, 0.12f})->setNavigationOptOut(true);
    boom->add<engine::Renderer>(engine::RendererKind::Mesh, engine::Material{greybox::kMarker.material, greybox::kMarker.colour});
    boom->add<game::PlayerOnlyCollider>();
    auto* machine = pivot->add<engine::Animator>(barrierMachine());

    engine::Object* trigger = greybox::box(ctx, kDriveBarrierTriggerName, post + Vec3{0, 1.25f, 0}, {0.18f, 0.2f, 0.18f},
                                           greybox::kItem, kInteractLayer, game::BarierTrigger::kTag, root);
    auto* barrier = trigger->add<game::BarierTrigger>();
    barrier->targetAnimator = engine::Ref<engine::Animator>(machine);
    barrier->audioSource = engine::Ref<engine::AudioSource>(quietSource(trigger));
    barrier->barrierSound = engine::AudioClip::make("BarrierLift", 2.0f);
}

}  // namespace

engine::Object* buildDrawer(GameplayBuild& level, engine::Object* parent, const std::string& name, const char* tag, Vec3 centre,
                            float yaw) {
    engine::Context& ctx = level.ctx;
    static const std::shared_ptr<const engine::AnimatorController> machine = drawerMachine();
    engine::Object* slot = greybox::point(ctx, name + "Slot", centre, yaw, parent);
    engine::Object* drawer = greybox::box(ctx, name, centre, kDrawerSize, greybox::kTrim, kInteractLayer, tag, slot, yaw);
    drawer->get<engine::Collider>()->setNavigationOptOut(true);
    engine::AudioSource* source = quietSource(drawer);
    if (std::string_view(tag) == game::Drawer02::kTag) {
        // The slide runs in the slot's axes: out along its forward, the default direction.
        auto* slide = drawer->add<game::Drawer02>();
        slide->openDistance = kDrawerTravel;
        slide->audioSource = engine::Ref<engine::AudioSource>(source);
        slide->openClip = engine::AudioClip::make("DrawerSlideOpen", 0.3f);
        slide->closeClip = engine::AudioClip::make("DrawerSlideClose", 0.3f);
        return drawer;
    }
    drawer->add<engine::Animator>(machine);
    auto* own = drawer->add<game::Drawer>();
    own->openSound = engine::AudioClip::make("DrawerOpen", 0.4f);
    own->closeSound = engine::AudioClip::make("DrawerClose", 0.4f);
    return drawer;
}

void buildWardrobeDoors(GameplayBuild& level, engine::Object* spot, Vec3 frontCentre, float faceYaw, float width, float height) {
    engine::Context& ctx = level.ctx;
    auto* hide = spot ? spot->get<game::HideSpot>() : nullptr;
    const Quat face = Quat::euler(0, faceYaw, 0);
    const Vec3 across = face * Vec3::right();
    const Vec3 front = frontCentre + face * Vec3{0, 0, kLeafThickness};
    // Two leaves hung at the outer edges, meeting in the middle; drawn only, so that the look ray still finds
    // the hide spot behind them.
    for (bool left : {true, false}) {
        const Vec3 hinge = front + across * (left ? width / 2 : -width / 2);
        auto* door = leaf<game::Wardrobe>(ctx, spot, spot->name() + (left ? "DoorLeft" : "DoorRight"), hinge, faceYaw, width / 2, height,
                                          left, false, game::Wardrobe::kTag);
        door->hideSpot = engine::Ref<game::HideSpot>(hide);
    }
}

void buildFurniture(GameplayBuild& level) {
    gardenShed(level);
    driveBarrier(level);
}

}  // namespace content
