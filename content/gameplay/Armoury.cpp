// The revolver in its gun box, the ammunition boxes and the revolver's on-screen controls; the killer's
// takedown (its message, a ragdoll bone for every drawn part of his figure); the breakables: the rotten pantry
// door, the planked study cupboard and the vases. After the player and the killer, whom it equips.
#include <algorithm>
#include <memory>
#include <string>

#include "content/gameplay/Armoury.h"
#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/Interface.h"
#include "content/gameplay/PlayerControls.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/KillerHealth.h"
#include "game/player/CameraLookMobile.h"
#include "game/player/GunBoxInteraction.h"
#include "game/player/InteractionRaycast.h"
#include "game/player/ReloadPoint.h"
#include "game/player/SimpleRevolver.h"
#include "game/world/BreakableDoor.h"
#include "game/world/BreakablePlank.h"
#include "game/world/DoorOpenTransform.h"
#include "game/world/InteractableItem.h"
#include "game/world/Vase.h"

namespace content {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using namespace armoury;
using namespace level;

namespace {

constexpr greybox::Look kGunMetal{"GunMetal", {0.20f, 0.20f, 0.22f}};
constexpr greybox::Look kAmmo{"AmmoBox", {0.30f, 0.38f, 0.20f}};
constexpr greybox::Look kPorcelain{"Porcelain", {0.85f, 0.88f, 0.92f}};
constexpr greybox::Look kRotten{"RottenWood", {0.32f, 0.26f, 0.18f}};
constexpr greybox::Look kPlank{"Plank", {0.58f, 0.45f, 0.28f}};
constexpr float kLidOpenDegrees = 100;
constexpr float kLidSeconds = 1;
// Used both to register the template and to name it in KillerHealth, so the two cannot drift
// apart.
constexpr const char* kDeathEffect = "KillerDeathEffect";

/// A loose piece with a body, hidden until its breakable breaks.
engine::Object* piece(engine::Context& ctx, const std::string& name, Vec3 centre, Vec3 size, const greybox::Look& look,
                      float mass, engine::Object* parent) {
    engine::Object* o = greybox::box(ctx, name, centre, size, look, engine::kLayerDefault, "Untagged", parent);
    auto* body = o->add<engine::RigidBody>();
    body->setMass(mass);
    // Kinematic, so that the piece stays exactly where it was placed and does not fall. Whatever
    // breaks must both show the piece and release its body.
    body->setKinematic(true);
    o->setActive(false);
    return o;
}

/// A static prop that is gone once broken or moved: out of the navigation mesh.
void optOut(engine::Object* o) { o->get<engine::Collider>()->setNavigationOptOut(true); }

// ---- the revolver's controls ----

struct Controls {
    // These four are set together or not at all: when a canvas is missing they all stay null, and
    // the builders that take them have to cope with that.
    engine::Button* shoot = nullptr;
    engine::Button* reload = nullptr;
    engine::Text* ammo = nullptr;
    engine::Text* killerMessage = nullptr;
};

Controls controlsOf(engine::Context& ctx) {
    Controls c;
    engine::Object* main = ctx.find(controls::kMainControlsCanvas);
    engine::Object* hud = ctx.find(controls::kHudCanvas);
    // Both canvases are required, although three of the four controls go on the main one. Without
    // the HUD there is no shoot button either.
    if (!main || !hud) return c;
    // Anchor {1, 0} is the bottom right corner, so the offsets are measured from there and the
    // buttons keep their distance from it on any screen size.
    c.shoot = ui::button(main, kShootButton, {1, 0}, kShootOffset, {170, 170}, {1, 0.55f, 0.45f, 0.6f});
    c.reload = ui::button(main, kReloadButton, {1, 0}, kReloadOffset, {160, 160}, {0.6f, 0.9f, 0.6f, 0.6f});
    c.ammo = ui::label(main, kAmmoCounter, {1, 0}, kAmmoOffset, {200, 60});
    c.killerMessage = ui::label(hud, kKillerMessage, {0.5f, 1}, {0, -160}, {1400, 70});
    return c;
}

// ---- the gun box and the revolver ----

/// The lid's keys about its hinge at the box's back edge (local -x, the wall side): shut, or lifted open.
std::shared_ptr<const engine::AnimatorController> lidMachine() {
    // The lid's origin is its centre, not its hinge, so each key needs a position as well as a
    // turn: the hinge plus the turned arm from hinge to centre. At t = 0 this gives {0,
    // kGunBoxSize.y + 0.02, 0}, the same place buildGunBox sets, so the lid does not jump when the
    // animator starts. At t = 1 it stands at 100 degrees, leaning 10 past upright towards the
    // wall.
    const Vec3 hinge{-kGunBoxSize.x / 2, kGunBoxSize.y, 0};
    auto pose = [&](float t) {
        const Quat turn = Quat::euler(0, 0, kLidOpenDegrees * t);
        return engine::PoseKey{t * kLidSeconds, hinge + turn * Vec3{kGunBoxSize.x / 2, 0.02f, 0}, turn};
    };
    auto c = std::make_shared<engine::AnimatorController>("GunBoxLid");
    c->addClip("GunBoxShut", kLidSeconds).addClip("GunBoxOpen", kLidSeconds);
    engine::AnimState shut{.name = "Shut", .clip = "GunBoxShut", .length = kLidSeconds, .loop = true};
    shut.tracks.push_back({"", {pose(0)}});
    engine::AnimState open{.name = "gun_box", .clip = "GunBoxOpen", .length = kLidSeconds};
    std::vector<engine::PoseKey> keys;
    // Seven keys about 16.7 degrees apart. Between keys the centre moves in a straight line and
    // not on the arc; with such short steps it strays about 1 percent of the arm's length, while
    // two keys alone would cut the corner by about 36 percent and pull the lid off its hinge.
    for (int i = 0; i <= 6; ++i) keys.push_back(pose(static_cast<float>(i) / 6));
    open.tracks.push_back({"", keys});
    c->addState(shut).addState(open);
    // The machine has no transitions, so the lid stays shut until code plays the "gun_box" state
    // by name.
    c->setDefaultState("Shut");
    return c;
}

// The states have no tracks, so they move nothing; they supply names and lengths. Two names come
// from SimpleRevolver's own constants, so the states match what the revolver asks for.
std::shared_ptr<const engine::AnimatorController> cylinderMachine() {
    auto c = std::make_shared<engine::AnimatorController>("RevolverCylinder");
    c->addClip("CylinderIdle", 1).addClip("CylinderEmpty", 0.3f).addClip("CylinderReload", 0.6f);
    c->addState({.name = "Idle", .clip = "CylinderIdle", .length = 1, .loop = true});
    c->addState({.name = game::SimpleRevolver::kNeedReloadState, .clip = "CylinderEmpty", .length = 0.3f});
    c->addState({.name = game::SimpleRevolver::kReloadedState, .clip = "CylinderReload", .length = 0.6f});
    c->setDefaultState("Idle");
    return c;
}

void buildGunBox(GameplayBuild& level, const Controls& c) {
    engine::Context& ctx = level.ctx;
    const Vec3 s = kGunBoxSize;
    // The box's local x runs from the wall into the hall.
    engine::Object* box = greybox::point(ctx, kGunBoxName, kGunBox);
    const float wall = 0.03f;
    // Centres are given from the middle of the box's underside. The sum with kGunBox is needed
    // because greybox::box takes a world position even when it is given a parent.
    auto side = [&](const char* name, Vec3 centre, Vec3 size) {
        optOut(greybox::box(ctx, name, kGunBox + centre, size, kGunMetal, engine::kLayerDefault, "Untagged", box));
    };
    side("GunBoxBottom", {0, wall / 2, 0}, {s.x, wall, s.z});
    // Moved in by half the wall's thickness, so that the outer faces lie exactly on the box's
    // stated size. The top is left open for the lid.
    side("GunBoxBack", {-s.x / 2 + wall / 2, s.y / 2, 0}, {wall, s.y, s.z});
    side("GunBoxFront", {s.x / 2 - wall / 2, s.y / 2, 0}, {wall, s.y, s.z});
    side("GunBoxLeft", {0, s.y / 2, -s.z / 2 + wall / 2}, {s.x, s.y, wall});
    side("GunBoxRight", {0, s.y / 2, s.z / 2 - wall / 2}, {s.x, s.y, wall});

    engine::Object* lid = ctx.create(kGunBoxLidName, box);
    lid->setTag(game::GunBoxInteraction::kTag);
    lid->setLayer(kInteractLayer);
    lid->transform().setLocalPosition({0, s.y + 0.02f, 0});
    // The lid is 0.04 thick and its centre is 0.02 above the rim, so it rests on the walls. It
    // swings away when opened and therefore stays out of the navigation mesh.
    lid->add<engine::BoxCollider>(Vec3::zero(), Vec3{s.x, 0.04f, s.z})->setNavigationOptOut(true);
    lid->add<engine::Renderer>(engine::RendererKind::Mesh, engine::Material{kGunMetal.material, kGunMetal.colour});
    auto* lidMachineComponent = lid->add<engine::Animator>(lidMachine());
    auto* creak = lid->add<engine::AudioSource>();
    creak->setClip(engine::AudioClip::make("GunBoxOpen", 1.2f));
    creak->setPlayOnCreate(false);
    auto* gunBox = lid->add<game::GunBoxInteraction>();
    gunBox->gunBoxAnimator = engine::Ref<engine::Animator>(lidMachineComponent);
    gunBox->gunBoxAudio = engine::Ref<engine::AudioSource>(creak);

    // The revolver lies in the box, a loose item like any other.
    engine::Object* gun = greybox::box(ctx, kRevolverName, kGunBox + Vec3{0, 0.08f, 0}, {0.06f, 0.1f, 0.28f}, kGunMetal,
                                       kInteractLayer, "Pickable");
    auto* gunBody = gun->add<engine::RigidBody>();
    gunBody->setMass(1.2f);
    // The gun is only 0.06 m thick; when it is dropped or thrown fast, a check at each step's end
    // alone could miss a thin floor or wall.
    gunBody->setContinuousCollision(true);
    auto* record = gun->add<game::InteractableItem>();
    record->displayName = kRevolverName;
    record->excludeFromHint = true;
    engine::Object* cylinder = ctx.create("Cylinder", gun);
    auto* cylinderAnimator = cylinder->add<engine::Animator>(cylinderMachine());
    engine::Object* muzzle = ctx.create("Muzzle", gun);
    // The gun is 0.28 long, so its front face is at 0.14; the muzzle lies 0.02 beyond it and the
    // flash is not buried in the metal.
    muzzle->transform().setLocalPosition({0, 0.03f, 0.16f});
    auto* flash = muzzle->add<engine::Light>(engine::LightType::Point);
    flash->setColour({1, 0.8f, 0.5f});
    flash->setRange(4);
    // Dark until a shot raises the intensity; the light itself stays in place all the time.
    flash->setIntensity(0);
    auto* smoke = muzzle->add<engine::ParticleSystem>();
    auto* sound = gun->add<engine::AudioSource>();
    sound->setPlayOnCreate(false);

    engine::Object* camera = ctx.find(controls::kCameraName);
    // A child of the camera, so the held gun follows the player's look. Without a camera there is
    // no hold, and handHolder gets an empty reference.
    engine::Object* hold = camera ? ctx.create("RevolverHold", camera) : nullptr;
    // To the right of the eye, below it and 0.45 m ahead.
    if (hold) hold->transform().setLocalPosition({0.22f, -0.22f, 0.45f});

    auto* revolver = gun->add<game::SimpleRevolver>();
    revolver->handHolder = hold ? hold->ref() : engine::Ref<engine::Object>();
    if (c.shoot) {
        revolver->shootButtonUI = c.shoot->object().ref();
        // The handler is bound by its name as a string, so renaming it in the revolver means
        // changing it here too; the compiler will not notice a mismatch.
        c.shoot->addBoundHandler(revolver->ref(), "Shoot");
    }
    revolver->cylinderAnimator = engine::Ref<engine::Animator>(cylinderAnimator);
    revolver->audioSource = engine::Ref<engine::AudioSource>(sound);
    revolver->shootClip = engine::AudioClip::make("RevolverShot", 0.9f);
    revolver->emptyClip = engine::AudioClip::make("RevolverDryClick", 0.2f);
    revolver->reloadClip = engine::AudioClip::make("RevolverReload", 0.8f);
    revolver->muzzleFlashLight = engine::Ref<engine::Light>(flash);
    revolver->shootParticle = engine::Ref<engine::ParticleSystem>(smoke);
    revolver->ammoText = engine::Ref<engine::Text>(c.ammo);
    // The raycast and the look control live on the player, so the player has to be built first.
    // Without one both references stay unset.
    if (level.player) {
        revolver->playerRaycast = engine::Ref<game::InteractionRaycast>(level.player->get<game::InteractionRaycast>());
        revolver->cameraLookMobile = engine::Ref<game::CameraLookMobile>(level.player->get<game::CameraLookMobile>());
    }
}

void buildAmmoBoxes(GameplayBuild& level, const Controls& c) {
    for (size_t i = 0; i < kAmmoBoxes.size(); ++i) {
        // The listed points are on the floor; half the box's height is added so that the box
        // stands on it.
        const Vec3 at = kAmmoBoxes[i] + Vec3{0, kAmmoBoxSize.y / 2, 0};
        engine::Object* box = greybox::box(level.ctx, kAmmoBoxName + std::to_string(i), at, kAmmoBoxSize, kAmmo,
                                           engine::kLayerDefault, game::ReloadPoint::kTag);
        auto* point = box->add<game::ReloadPoint>();
        // All the boxes share the one reload button; no box has a button of its own.
        point->reloadButtonUI = engine::Ref<engine::Button>(c.reload);
    }
}

// ---- the killer's takedown ----

void buildTakedown(GameplayBuild& level, const Controls& c) {
    engine::Context& ctx = level.ctx;
    engine::Object* killer = ctx.findWithTag(kKillerTag);
    // Without a killer there is nothing to equip, and the death effect is not registered either.
    if (!killer) return;
    // The builder makes a fresh dust cloud on each call, already playing. It captures nothing, so
    // it can outlive the level build that registered it.
    ctx.registerTemplate(kDeathEffect, [](engine::Context& context) {
        engine::Object* o = context.create(kDeathEffect);
        auto* dust = o->add<engine::ParticleSystem>();
        dust->setBoxSize({1, 0.2f, 1});
        dust->play();
        return o;
    });
    // Every drawn part of his figure becomes a bone of the ragdoll: a body held kinematic and a collider the
    // takedown switches on when he falls.
    for (engine::Renderer* part : killer->getAllInChildren<engine::Renderer>(true)) {
        engine::Object& bone = part->object();
        // The killer's own object is not a bone, since it carries the whole figure. A part that
        // already has a body is left as it is, so none gets a second one.
        if (&bone == killer || bone.get<engine::RigidBody>()) continue;
        // The collider follows what is drawn: the mesh's own size and centre where they were set,
        // else the natural size of the shape about the origin.
        const Vec3 size = part->meshSet() ? part->meshSize() : engine::naturalSize(part->shape());
        const Vec3 centre = part->meshSet() ? part->meshCentre() : Vec3::zero();
        // Each side is at least 0.05, so a flat part still gets a solid collider: a size of {0.2,
        // 1, 0.01} becomes {0.2, 1, 0.05}. It is switched off at first, so the bones do not get in
        // the way while he is on his feet.
        bone.add<engine::BoxCollider>(centre, Vec3{std::max(size.x, 0.05f), std::max(size.y, 0.05f), std::max(size.z, 0.05f)})
            ->setEnabled(false);
        auto* body = bone.add<engine::RigidBody>();
        body->setMass(2);
        body->setKinematic(true);
    }
    // Added after the loop, so that the bones are all there by the time the component first looks
    // for them.
    auto* health = killer->add<game::KillerHealth>();
    health->incapacitatedMessageText = engine::Ref<engine::Text>(c.killerMessage);
    health->deathSound = engine::AudioClip::make("KillerDeath", 1.5f);
    health->deathEffectTemplate = kDeathEffect;
}

// ---- breakables ----

void buildPantryCupboard(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* root = ctx.create("PantryCupboard");
    // The layout point is the middle of the door's lower edge; the cupboard reaches from there
    // towards +z to the wall.
    const Vec3 d = kPantryDoor;
    const float w = kCupboardWidth, depth = kCupboardDepth, h = kCupboardHeight;
    const float back = d.z + depth;  // the dining room's north wall face
    // The side is 0.1 thick and its centre is 0.05 outside the opening, so its inner face meets
    // the door's edge exactly. The top is w + 0.2 wide to cover both sides.
    greybox::solid(ctx, "PantryCupboardWest", {d.x - w / 2 - 0.05f, d.y + h / 2, (d.z + back) / 2}, {0.1f, h, depth}, greybox::kFurniture, root);
    greybox::solid(ctx, "PantryCupboardEast", {d.x + w / 2 + 0.05f, d.y + h / 2, (d.z + back) / 2}, {0.1f, h, depth}, greybox::kFurniture, root);
    greybox::solid(ctx, "PantryCupboardTop", {d.x, d.y + h + 0.05f, (d.z + back) / 2}, {w + 0.2f, 0.1f, depth}, greybox::kFurniture, root);

    engine::Object* door = greybox::box(ctx, kPantryDoorName, {d.x, d.y + h / 2, d.z}, {w, h, 0.06f}, kRotten, kInteractLayer,
                                        game::BreakableDoor::kTag, root);
    optOut(door);
    auto* splinter = door->add<engine::AudioSource>();
    splinter->setClip(engine::AudioClip::make("DoorSplinter", 1.1f));
    splinter->setPlayOnCreate(false);
    auto* breakable = door->add<game::BreakableDoor>();
    breakable->breakSound = engine::Ref<engine::AudioSource>(splinter);
    // Four boards stacked to fill the doorway, with centres at 1/8, 3/8, 5/8 and 7/8 of the
    // height. For a height of 2 that is 0.25, 0.75, 1.25 and 1.75, each board 0.48 tall: the gap
    // of 0.02 keeps neighbours from overlapping and bursting apart when their bodies are released.
    for (int i = 0; i < 4; ++i) {
        const float y = d.y + h / 8 + static_cast<float>(i) * h / 4;
        breakable->doorFragments.push_back(
            piece(ctx, "PantryDoorBoard" + std::to_string(i), {d.x, y, d.z}, {w, h / 4 - 0.02f, 0.05f}, kRotten, 2, root)->ref());
    }
}

void buildStudyCupboard(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* root = ctx.create("StudyCupboard");
    // Here the layout point is the hinge at the door's west end, not its middle, so the leaf's
    // centre is half a width to the east. The cupboard reaches towards -z.
    const Vec3 hinge = kBoardedHinge;
    const float w = kCupboardWidth, depth = kCupboardDepth, h = kCupboardHeight;
    const float midX = hinge.x + w / 2, back = hinge.z - depth;  // the study's south wall face
    greybox::solid(ctx, "StudyCupboardWest", {hinge.x - 0.05f, hinge.y + h / 2, (hinge.z + back) / 2}, {0.1f, h, depth}, greybox::kFurniture, root);
    greybox::solid(ctx, "StudyCupboardEast", {hinge.x + w + 0.05f, hinge.y + h / 2, (hinge.z + back) / 2}, {0.1f, h, depth}, greybox::kFurniture, root);
    greybox::solid(ctx, "StudyCupboardTop", {midX, hinge.y + h + 0.05f, (hinge.z + back) / 2}, {w + 0.2f, 0.1f, depth}, greybox::kFurniture, root);

    // The door turns about its hinge, its own origin; the leaf hangs off it.
    engine::Object* door = greybox::point(ctx, kBoardedDoorName, hinge, 0, root);
    // A child of the door object with its centre half a width from the hinge, so turning the door
    // swings the leaf about its edge and not its middle.
    engine::Object* leaf = greybox::box(ctx, "StudyCupboardLeaf", {midX, hinge.y + h / 2, hinge.z}, {w, h, 0.05f},
                                        greybox::kDoorLeaf, kObstacleLayer, "Untagged", door);
    optOut(leaf);
    auto* creak = door->add<engine::AudioSource>();
    creak->setClip(engine::AudioClip::make("CupboardCreak", 2.5f));
    creak->setPlayOnCreate(false);
    auto* boarded = door->add<game::DoorOpenTransform>();
    // Out into the study: the leaf's free edge turns from east to north.
    boarded->openAngle = -90;
    boarded->openSpeed = 20;
    // Taken from the array the loop below walks, so the number the door expects equals the number
    // of planks linked to it.
    boarded->totalPlanks = static_cast<int>(kPlankHeights.size());
    boarded->openSound = engine::Ref<engine::AudioSource>(creak);

    for (size_t i = 0; i < kPlankHeights.size(); ++i) {
        const std::string n = std::to_string(i);
        // The leaf's front face is 0.025 ahead of the hinge line and the plank begins at 0.04, so
        // the two do not touch.
        const Vec3 at{midX, hinge.y + kPlankHeights[i], hinge.z + 0.06f};
        engine::Object* plank = greybox::box(ctx, kPlankName + n, at, {w + 0.2f, 0.14f, 0.04f}, kPlank, kInteractLayer,
                                             game::BreakablePlank::kTag, root);
        optOut(plank);
        // Both halves hang under one object, so a single reference is enough for the plank to
        // bring them out together.
        engine::Object* pieces = ctx.create("StudyCupboardPlankPieces" + n, root);
        for (int k = 0; k < 2; ++k) {
            // The halves are centred a quarter of the plank's length to each side. For w = 1 the
            // plank is 1.2 long, the centres are at -0.3 and 0.3 and each half is 0.58 long, which
            // leaves 0.02 between them.
            const float x = midX + (k == 0 ? -1.0f : 1.0f) * (w + 0.2f) / 4;
            engine::Object* p = piece(ctx, "PlankPiece" + n + std::to_string(k), {x, at.y, at.z}, {(w + 0.2f) / 2 - 0.02f, 0.14f, 0.04f},
                                      kPlank, 1, pieces);
            p->setActive(true);  // the parent is what hides them
        }
        auto* breakable = plank->add<game::BreakablePlank>();
        breakable->fracturedPlankParent = pieces->ref();
        // Every plank points to the same door.
        breakable->linkedDoor = engine::Ref<game::DoorOpenTransform>(boarded);
        breakable->breakSound = engine::AudioClip::make("PlankCrack", 0.6f);
    }
}

void buildVases(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    for (size_t i = 0; i < kVases.size(); ++i) {
        const Vec3 at = kVases[i];
        engine::Object* root = greybox::point(ctx, kVaseName + std::to_string(i), at);
        // On the interact layer: the hub's target, so it shows the shoot hint while the vase is looked at (on any
        // other layer the floor or wall behind it, on the obstacle layer, would end the hub's look first).
        engine::Object* model = greybox::box(ctx, "VaseModel", at + Vec3{0, 0.3f, 0}, {0.3f, 0.6f, 0.3f}, kPorcelain,
                                             kInteractLayer, "Untagged", root);
        // Only the drawing becomes a cylinder; the collider made by greybox::box is still a box.
        model->get<engine::Renderer>()->setMesh(engine::MeshShape::Cylinder, {}, Vec3{0.3f, 0.6f, 0.3f});
        optOut(model);
        // On the root and not on the model, so that the component and the shards, which are
        // children of the root, remain when the model is hidden.
        auto* vase = root->add<game::Vase>();
        vase->vaseFull = model->ref();
        vase->breakSound = engine::AudioClip::make("VaseShatter", 0.7f);
        for (int k = 0; k < 4; ++k) {
            // The lowest bit of k picks the side in x; k / 2, in whole numbers, picks the height,
            // 0.15 or 0.45, and z changes with it. Shard 0 is at {-0.07, 0.15, -0.07} and shard 3
            // at {0.07, 0.45, 0.07}, so the four spread through the vase's volume.
            const Vec3 offset{(k % 2 == 0 ? -0.07f : 0.07f), 0.15f + 0.3f * static_cast<float>(k / 2), (k < 2 ? -0.07f : 0.07f)};
            vase->vaseDestroyed.push_back(piece(ctx, "VaseShard" + std::to_string(k), at + offset, {0.12f, 0.12f, 0.04f},
                                                kPorcelain, 0.2f, root)
                                              ->ref());
        }
    }
}

}  // namespace

// The controls come first, because the gun box, the ammunition and the takedown all take
// references from them. The breakables need only the level.
void buildArmoury(GameplayBuild& level) {
    const Controls c = controlsOf(level.ctx);
    buildGunBox(level, c);
    buildAmmoBoxes(level, c);
    // Handed over to run with the level's wiring and not here. The controls are captured by value,
    // since the local c is gone once this function returns; level is captured by reference and has
    // to outlive the wiring.
    level.wire([&level, c] { buildTakedown(level, c); });
    buildPantryCupboard(level);
    buildStudyCupboard(level);
    buildVases(level);
}

}  // namespace content
