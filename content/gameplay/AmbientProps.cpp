// What makes the house feel lived in: the dining room's ceiling fan with its wall switch, the living room's
// rocking chair, the hall clock's second hand, the bathroom tap's drip, the storage room's rustling box and the
// kitchen radio.
#include <memory>
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/PlayerControls.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/world/BoxRustle.h"
#include "game/world/CeilingFanController.h"
#include "game/world/ChairRocking.h"
#include "game/world/ClockSecondHand.h"
#include "game/world/Radio.h"
#include "game/world/WaterDrip.h"

namespace content {

using engine::AudioClip;
using engine::Quat;
using engine::Vec3;
using namespace level;

namespace {

// A source placed in the room. It starts by itself only when it has both a clip and the loop flag,
// as the fan's hum does; one-shot sounds and sources without a clip wait until a prop's own script
// plays them.
engine::AudioSource* source(engine::Object* o, engine::AudioClipRef clip = nullptr, bool loop = false, float volume = 1) {
    auto* s = o->add<engine::AudioSource>();
    // Must come before setClip: the std::move there empties clip, and this test would then always
    // give false.
    s->setPlayOnCreate(clip != nullptr && loop);
    s->setClip(std::move(clip));
    s->setLoop(loop);
    s->setVolume(volume);
    s->setSpatialBlend(1);
    return s;
}

/// A part drawn as a box of this size around a local point, with no collider.
engine::Object* drawn(engine::Context& ctx, const std::string& name, engine::Object* parent, Vec3 at, Vec3 size, const greybox::Look& look) {
    engine::Object* o = ctx.create(name, parent);
    o->transform().setLocalPosition(at);
    o->add<engine::Renderer>(engine::RendererKind::Mesh, engine::Material{look.material, look.colour})->setMesh(engine::MeshShape::Box, {}, size);
    return o;
}

/// The blades turning once a second about their vertical axis.
std::shared_ptr<const engine::AnimatorController> bladesMachine() {
    auto machine = std::make_shared<engine::AnimatorController>("FanBlades");
    engine::AnimState spin;
    spin.name = "Spin";
    spin.length = 1;
    spin.loop = true;
    std::vector<engine::PoseKey> keys;
    // Five keys a quarter turn apart: 0 degrees at 0 s, 90 at 0.25 s, up to 360 at 1 s. With only
    // the first and last key both rotations would be the same and the blades would stand still.
    // The last pose equals the first, so the loop has no jump.
    for (int i = 0; i <= 4; ++i) keys.push_back({0.25f * static_cast<float>(i), {}, Quat::euler(0, 90.0f * static_cast<float>(i), 0)});
    spin.tracks.push_back({"", keys, false, true});
    machine->addState(spin);
    return machine;
}

void ceilingFan(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* blades = greybox::point(ctx, "CeilingFan", kCeilingFan);
    // Two bars 1.1 m long, crossed at the middle, look like four blades.
    drawn(ctx, "BladeA", blades, {}, {1.1f, 0.03f, 0.14f}, greybox::kFurniture);
    drawn(ctx, "BladeB", blades, {}, {0.14f, 0.03f, 1.1f}, greybox::kFurniture);
    auto* machine = blades->add<engine::Animator>(bladesMachine());
    engine::AudioSource* hum = source(blades, AudioClip::make("FanHum", 4), true, 0.6f);

    engine::Object* wallSwitch = greybox::box(ctx, kFanSwitchName, kFanSwitch, {0.06f, 0.14f, 0.1f}, greybox::kTrim, kInteractLayer,
                                              game::CeilingFanController::kTag);
    // The controller sits on the switch, the thing the player aims at, and reaches over to the
    // blades' animator and hum by reference.
    auto* fan = wallSwitch->add<game::CeilingFanController>();
    fan->fanAnimator = engine::Ref<engine::Animator>(machine);
    fan->fanAudio = engine::Ref<engine::AudioSource>(hum);
    // The switch has its own source, so its click is heard at the wall and not at the ceiling. It
    // holds no clip, because the controller carries one for on and one for off.
    fan->switchAudio = engine::Ref<engine::AudioSource>(source(wallSwitch));
    fan->turnOnClip = AudioClip::make("SwitchOn", 0.15f);
    fan->turnOffClip = AudioClip::make("SwitchOff", 0.15f);
}

void rockingChair(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* chair = greybox::point(ctx, "RockingChair", kRockingChair, 30);
    engine::Object* model = ctx.create("ChairModel", chair);
    drawn(ctx, "Seat", model, {0, 0.45f, 0}, {0.5f, 0.08f, 0.5f}, greybox::kFurniture);
    drawn(ctx, "Back", model, {0, 0.85f, -0.22f}, {0.5f, 0.7f, 0.06f}, greybox::kFurniture);
    drawn(ctx, "Rockers", model, {0, 0.05f, 0}, {0.45f, 0.06f, 0.8f}, greybox::kTrim);
    auto* rocking = chair->add<game::ChairRocking>();
    // The script gets the child model to move, so the parent keeps the chair's place and its 30
    // degree turn.
    rocking->chairModel = model->ref();
    rocking->audioSource = engine::Ref<engine::AudioSource>(source(chair, AudioClip::make("ChairCreak", 2.5f), false, 0.5f));
}

void hallClock(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    // On the hall's west wall, facing east: the hand's own z is the face's normal.
    engine::Object* face = greybox::point(ctx, "HallClock", kHallClock, 90);
    drawn(ctx, "ClockFace", face, {0, 0, 0}, {0.4f, 0.4f, 0.03f}, greybox::kTrim);
    engine::Object* hand = ctx.create("SecondHand", face);
    // The needle runs from 0.005 below the hand's origin to 0.165 above it, so turning the hand
    // sweeps it round the centre of the face. Its back lies at z 0.02 and the face's front at
    // 0.015, which keeps the two from touching.
    drawn(ctx, "HandNeedle", hand, {0, 0.08f, 0.025f}, {0.01f, 0.17f, 0.01f}, greybox::kMarker);
    auto* clock = hand->add<game::ClockSecondHand>();
    clock->audioSource = engine::Ref<engine::AudioSource>(source(face, nullptr, false, 0.5f));
    clock->tickClip = AudioClip::make("ClockTick", 0.1f);
    clock->tackClip = AudioClip::make("ClockTack", 0.1f);
}

void bathroomDrip(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* tap = greybox::point(ctx, "BathTap", kBathTap);
    drawn(ctx, "Spout", tap, {0, 0.05f, 0}, {0.05f, 0.05f, 0.15f}, greybox::kMetal);
    auto* drip = tap->add<game::WaterDrip>();
    drip->waterDropSprite = "WaterDrop";
    drip->dropColor = {0.6f, 0.75f, 0.95f, 0.9f};
    drip->dropScale = {0.04f, 0.06f, 1};
    drip->spawnPoint = tap->ref();
    drip->waterDropSound = AudioClip::make("WaterDrop", 0.3f);
    drip->soundVolume = 0.6f;
    drip->audioSource = engine::Ref<engine::AudioSource>(source(tap));
    // The camera is looked up by name, so it has to exist before this runs; otherwise mainCamera
    // stays unset.
    if (engine::Object* camera = ctx.find(controls::kCameraName))
        drip->mainCamera = engine::Ref<engine::Camera>(camera->get<engine::Camera>());
}

void rustlingBox(GameplayBuild& level) {
    // The layout point is on the floor; half the box's height of 0.5 is added so that it rests
    // there.
    engine::Object* box = greybox::box(level.ctx, kRustlingBoxName, kRustlingBox + Vec3{0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, greybox::kFurniture,
                                       engine::kLayerDefault, "Pushable");
    // The box can be pushed away, so it must not leave a permanent hole in the navigation mesh.
    box->get<engine::Collider>()->setNavigationOptOut(true);
    box->add<engine::RigidBody>()->setMass(3);
    source(box, AudioClip::make("BoxRustle", 1.5f), false, 0.7f)->setPlayOnCreate(false);
    // Looping is set afterwards and not through source(), where a clip together with loop would
    // also switch on playing at creation. The rustle has to stay silent until BoxRustle wants it.
    box->get<engine::AudioSource>()->setLoop(true);
    box->add<game::BoxRustle>();
}

void kitchenRadio(GameplayBuild& level) {
    engine::Object* set = greybox::box(level.ctx, kRadioName, kRadio, {0.35f, 0.22f, 0.15f}, greybox::kMetal, kInteractLayer,
                                       game::Radio::kTag, nullptr, 90);
    auto* radio = set->add<game::Radio>();
    // No clip here: the radio holds its list of tracks and this source only plays what it is
    // given.
    radio->audioSource = engine::Ref<engine::AudioSource>(source(set, nullptr, false, 0.7f));
    radio->tracks = {AudioClip::make("RadioNews", 40), AudioClip::make("RadioSong", 150), AudioClip::make("RadioStatic", 30)};
}

}  // namespace

// The six props do not depend on each other, so their order is free. Only the drip needs something
// from outside, the player's camera, which must already be in the context.
void buildAmbientProps(GameplayBuild& level) {
    ceilingFan(level);
    rockingChair(level);
    hallClock(level);
    bathroomDrip(level);
    rustlingBox(level);
    kitchenRadio(level);
}

}  // namespace content
