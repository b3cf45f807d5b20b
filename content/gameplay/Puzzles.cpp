// The two ways out: the escape door in the east boundary wall with its four kinds of blocker (the wooden
// block, the Y padlock, the handle block and the plate held by four bolts), and the motorbike in its shed with
// its repairs (battery, air filter, fuel tank, four bolts) and its ignition, with the tank's fill button and
// bar on the player's interface.
#include <algorithm>
#include <string>
#include <vector>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/Interface.h"
#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/PlayerControls.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/player/InteractionRaycast.h"
#include "game/player/PlayerMovement.h"
#include "game/world/AirFilterZone.h"
#include "game/world/BatteryZone.h"
#include "game/world/BikeBolts.h"
#include "game/world/BikeKey.h"
#include "game/world/Block01.h"
#include "game/world/Block02.h"
#include "game/world/Block03.h"
#include "game/world/Block04.h"
#include "game/world/EscapeDoor.h"
#include "game/world/FuelCan.h"

namespace content {

using engine::Vec2;
using engine::Vec3;
using namespace level;

namespace {

/// A machine that rests in "Idle" and plays each named state once, each of this length.
/// A machine that idles, then plays each of the states once, moving its own object through keys (local poses)
/// when there are any.
std::shared_ptr<const engine::AnimatorController> oneShotMachine(const std::string& name, std::initializer_list<const char*> states,
                                                                 float length, std::vector<engine::PoseKey> keys = {}) {
    auto c = std::make_shared<engine::AnimatorController>(name);
    c->addClip("Idle", 1);
    c->addState({.name = "Idle", .clip = "Idle", .length = 1, .loop = true});
    for (const char* state : states) {
        c->addClip(state, length);
        engine::AnimState s{.name = state, .clip = state, .length = length};
        if (!keys.empty()) s.tracks.push_back({"", keys});
        c->addState(s);
    }
    c->setDefaultState("Idle");
    return c;
}

/// Keys that turn an object from its pose by `turn` about the point `pivot` (in its parent's space) over
/// seconds, in steps short enough that the arc reads as one.
std::vector<engine::PoseKey> swingKeys(const engine::Object& o, Vec3 pivot, Vec3 turnEuler, float seconds, int steps = 8) {
    const Vec3 at = o.transform().localPosition();
    const engine::Quat rest = o.transform().localRotation();
    std::vector<engine::PoseKey> keys;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const engine::Quat turn = engine::Quat::euler(turnEuler.x * t, turnEuler.y * t, turnEuler.z * t);
        keys.push_back({seconds * t, pivot + turn * (at - pivot), turn * rest});
    }
    return keys;
}

/// Keys that spin an object about its own x axis while it moves by `move` over seconds (a bolt coming out).
std::vector<engine::PoseKey> spinKeys(const engine::Object& o, Vec3 move, float turns, float seconds) {
    const Vec3 at = o.transform().localPosition();
    const engine::Quat rest = o.transform().localRotation();
    const int steps = std::max(2, static_cast<int>(turns * 4));
    std::vector<engine::PoseKey> keys;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        keys.push_back({seconds * t, at + move * t, rest * engine::Quat::euler(360 * turns * t, 0, 0)});
    }
    return keys;
}

engine::AudioSource* sound(engine::Object& o, const std::string& clip, float length) {
    auto* source = o.add<engine::AudioSource>();
    source->setClip(engine::AudioClip::make(clip, length));
    source->setSpatialBlend(1);
    return source;
}

/// A small interactable on the interact layer.
engine::Object* part(engine::Context& ctx, const std::string& name, std::string_view tag, Vec3 centre, Vec3 size,
                     const greybox::Look& look, engine::Object* parent) {
    engine::Object* o = greybox::box(ctx, name, centre, size, look, kInteractLayer, tag, parent);
    // Parts come and go with the puzzle: they stay out of the navigation mesh.
    o->get<engine::Collider>()->setNavigationOptOut(true);
    return o;
}

/// A marker over a repair that turns to face the player: drawn only, it takes no ray and no touch.
engine::Object* marker(engine::Context& ctx, const std::string& name, Vec3 at, engine::Object* parent) {
    engine::Object* o = ctx.create(name, parent);
    o->transform().setPosition(at);
    o->add<engine::Renderer>(engine::RendererKind::Mesh, engine::Material{greybox::kMarker.material, greybox::kMarker.colour});
    o->transform().setLocalScale({0.12f, 0.12f, 0.02f});
    return o;
}

/// An interface image of this colour whose centre sits at anchor (a screen fraction) plus offset.
engine::Object* panel(engine::Object* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, engine::Colour colour) {
    engine::Object* o = ui::element(parent, name, anchor, offset, size);
    o->add<engine::Image>()->setColour(colour);
    return o;
}

engine::Object* playerObject(GameplayBuild& level) { return level.player; }
game::InteractionRaycast* hubOf(GameplayBuild& level) { return level.player->get<game::InteractionRaycast>(); }

// ---- the escape door ----

void escapeDoor(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* door = ctx.find("EscapeDoor");
    if (!door) return;
    // The blockers sit on the door's inner (west) face.
    const float face = kEscapeDoor.x - 0.1f;
    const float z = kEscapeDoor.z;

    engine::Object* blockers = ctx.create("EscapeDoorBlockers");

    engine::Object* wood = part(ctx, "WoodBlock", game::Block01::kTag, {face - 0.15f, 1.0f, z}, {0.3f, 0.3f, 1.4f},
                                greybox::kFurniture, blockers);
    auto* block01 = wood->add<game::Block01>();
    for (int i = 0; i < 3; ++i) {
        engine::Object* piece = greybox::box(ctx, "WoodFragment" + std::to_string(i), {face - 0.15f, 1.0f, z - 0.45f + 0.45f * i},
                                             {0.25f, 0.25f, 0.4f}, greybox::kFurniture, kInteractLayer, "Untagged", wood);
        piece->get<engine::Collider>()->setNavigationOptOut(true);
        piece->add<engine::RigidBody>()->setMass(2);
        block01->fragments.push_back(piece->ref());
    }
    // On its own object: the block switches itself off when it breaks.
    block01->breakSound = engine::Ref<engine::AudioSource>(sound(*greybox::point(ctx, "WoodBreakSound", {face, 1, z}, 0, blockers), "WoodBreak", 1.2f));

    auto padlockLike = [&](auto* blocker, const char* name, const char* tag, Vec3 at, engine::Object* parent, auto keys) {
        engine::Object* o = part(ctx, name, tag, at, {0.12f, 0.25f, 0.2f}, greybox::kMetal, parent);
        o->add<engine::Animator>(oneShotMachine(name, {tag}, 0.8f, keys(*o)));
        auto* b = o->template add<std::remove_pointer_t<decltype(blocker)>>();
        b->padlockAnimator = engine::Ref<engine::Animator>(o->get<engine::Animator>());
        b->padlockAudio = engine::Ref<engine::AudioSource>(sound(*o, std::string(name) + "Open", 0.8f));
        return b;
    };
    // The padlock springs open and drops off the door onto the ground; the handle, fixed to the door, turns a
    // quarter down and swings out with it.
    auto* padlock = padlockLike(static_cast<game::Block02*>(nullptr), "YPadlock", game::Block02::kTag, {face - 0.06f, 1.45f, z + 0.5f}, blockers,
                                [&](const engine::Object& o) {
                                    const Vec3 at = o.transform().localPosition();
                                    const engine::Quat rest = o.transform().localRotation();
                                    const Vec3 ground{at.x - 0.35f, kEscapeDoor.y + 0.06f, at.z + 0.1f};
                                    return std::vector<engine::PoseKey>{{0, at, rest},
                                                                        {0.25f, at + Vec3{-0.08f, 0.04f, 0}, rest},
                                                                        {0.8f, ground, engine::Quat::euler(0, 30, 90) * rest}};
                                });
    auto* handle = padlockLike(static_cast<game::Block03*>(nullptr), "HandleBlock", game::Block03::kTag, {face - 0.06f, 1.45f, z - 0.5f}, door,
                               [&](const engine::Object& o) { return swingKeys(o, o.transform().localPosition(), {90, 0, 0}, 0.8f, 2); });

    engine::Object* plate = greybox::box(ctx, "MetalPlate", {face - 0.03f, 2.0f, z}, {0.04f, 0.5f, 1.2f}, greybox::kMetal,
                                         kInteractLayer, "Untagged", blockers);
    plate->get<engine::Collider>()->setNavigationOptOut(true);
    plate->add<engine::RigidBody>()->setMass(5);
    std::vector<game::Block04*> bolts;
    for (int i = 0; i < game::Block04::kTotalBolts; ++i) {
        const Vec3 at{face - 0.08f, 2.0f + ((i & 1) ? 0.18f : -0.18f), z + ((i & 2) ? 0.5f : -0.5f)};
        engine::Object* o = part(ctx, "PlateBolt" + std::to_string(i), game::Block04::kTag, at, {0.08f, 0.1f, 0.1f}, greybox::kRock, blockers);
        // Unscrewed: it turns twice as it comes out of the plate, then drops to the ground.
        std::vector<engine::PoseKey> unscrew = spinKeys(*o, {-0.1f, 0, 0}, 2, 0.4f);
        const engine::PoseKey out = unscrew.back();
        unscrew.push_back({0.6f, Vec3{out.position.x - 0.15f, kEscapeDoor.y + 0.05f, out.position.z}, out.rotation});
        o->add<engine::Animator>(oneShotMachine("PlateBolt", {"Unscrew"}, 0.6f, unscrew));
        auto* bolt = o->add<game::Block04>();
        bolt->animationName = "Unscrew";
        bolt->metalPlate = plate->ref();
        bolts.push_back(bolt);
    }

    // The door swings out on its north hinge, away from the grounds.
    const Vec3 hinge = door->transform().localPosition() + Vec3{0, 0, kEscapeDoorWidth / 2};
    door->add<engine::Animator>(oneShotMachine("EscapeDoor", {"Escape_Door"}, 2, swingKeys(*door, hinge, {0, -100, 0}, 2)));
    auto* escape = door->add<game::EscapeDoor>();
    escape->doorAnimator = engine::Ref<engine::Animator>(door->get<engine::Animator>());
    escape->interactionRaycast = engine::Ref<game::InteractionRaycast>(hubOf(level));
    escape->doorSound = engine::Ref<engine::AudioSource>(sound(*door, "EscapeDoorOpen", 2));
    escape->block01List.push_back(engine::Ref<game::Block01>(block01));
    escape->block02List.push_back(engine::Ref<game::Block02>(padlock));
    escape->block03List.push_back(engine::Ref<game::Block03>(handle));
    for (game::Block04* bolt : bolts) escape->block04List.push_back(engine::Ref<game::Block04>(bolt));
    escape->playerObject = playerObject(level)->ref();
    level.wire([&ctx, escape] {
        if (engine::Object* killer = ctx.findWithTag(kKillerTag)) escape->killerObject = killer->ref();
    });
}

// ---- the motorbike ----

/// The tank's fill button and its bar on the player's interface.
struct FuelInterface {
    engine::Object* button;
    engine::Object* bar;
    engine::UIRect* fill;
};

FuelInterface fuelInterface(engine::Context& ctx) {
    engine::Object* hud = ctx.find(controls::kHudCanvas);
    engine::Object* button = panel(hud, "FuelFillButton", {1, 0}, {-260, 300}, {200, 200}, {1.0f, 0.55f, 0.1f, 0.7f});
    engine::Text* text = ctx.create("FuelFillLabel", button)->add<engine::Text>();
    text->setText("Hold to fill");
    text->setTouchTarget(false);
    engine::Object* bar = panel(hud, "FuelBar", {1, 0.5f}, {-120, 0}, {40, 400}, {0, 0, 0, 0.5f});
    bar->get<engine::Image>()->setTouchTarget(false);
    // Pivoted at its foot, so that the level's vertical scale fills it from the bottom.
    engine::Object* fill = panel(bar, "FuelBarFill", {0.5f, 0}, {0, 0}, {36, 400}, {0.9f, 0.7f, 0.1f, 1});
    fill->get<engine::UIRect>()->setPivot({0.5f, 0});
    fill->get<engine::Image>()->setTouchTarget(false);
    return {button, bar, fill->get<engine::UIRect>()};
}

void motorbike(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* bike = ctx.find("Motorbike");
    if (!bike) return;
    const engine::Quat facing = engine::Quat::euler(0, kBikeYaw, 0);
    // Places on the bike, in its own frame: x to its right, z along it, y up from the ground. Every repair
    // sits on the bike's right side (toward the shed's open south), so the player reaches them all from there.
    auto at = [&](Vec3 local) { return kBike + facing * local; };
    engine::Object* repairs = ctx.create("BikeRepairs");
    game::InteractionRaycast* hub = hubOf(level);

    auto installZone = [&](auto* zone, const char* name, const char* tag, Vec3 local) {
        engine::Object* o = part(ctx, name, tag, at(local), {0.35f, 0.3f, 0.35f}, greybox::kMarker, repairs);
        auto* z = o->template add<std::remove_pointer_t<decltype(zone)>>();
        z->interactionRaycast = engine::Ref<game::InteractionRaycast>(hub);
        z->highlightObject = marker(ctx, std::string(name) + "Marker", at(local) + Vec3{0, 0.5f, 0}, repairs)->ref();
        engine::Object* fitted = greybox::box(ctx, std::string(name) + "Fitted", at(local), {0.3f, 0.25f, 0.3f}, greybox::kMetal,
                                              kObstacleLayer, "Untagged", repairs);
        // Drawn only: fitted, it must not hide the bolts behind it from the look ray.
        fitted->get<engine::Collider>()->setEnabled(false);
        return std::pair{z, fitted};
    };
    auto [battery, batteryPart] = installZone(static_cast<game::BatteryZone*>(nullptr), "BatteryZone", game::BatteryZone::kTag, {0.45f, 0.7f, -0.35f});
    battery->batteryInstalled = batteryPart->ref();
    auto [filter, filterPart] = installZone(static_cast<game::AirFilterZone*>(nullptr), "AirFilterZone", game::AirFilterZone::kTag, {0.45f, 0.7f, 0.3f});
    filter->airFilterInstalled = filterPart->ref();

    // The tank on top, with its cap and highlight.
    engine::Object* tankObject = part(ctx, "FuelTank", game::FuelCan::kTag, at({0, 1.0f, 0.2f}), {0.4f, 0.25f, 0.5f}, greybox::kMarker, repairs);
    engine::Object* cap = greybox::box(ctx, "FuelCap", at({0, 1.15f, 0.2f}), {0.1f, 0.05f, 0.1f}, greybox::kMetal, kObstacleLayer,
                                       "Untagged", tankObject);
    cap->get<engine::Collider>()->setEnabled(false);
    const FuelInterface ui = fuelInterface(ctx);
    auto* tank = tankObject->add<game::FuelCan>();
    tank->fuelBarFill = engine::Ref<engine::UIRect>(ui.fill);
    tank->fuelBarBackground = ui.bar->ref();
    tank->fillButton = ui.button->ref();
    tank->interactionRaycast = engine::Ref<game::InteractionRaycast>(hub);
    tank->highlightObject = marker(ctx, "FuelTankMarker", at({0, 1.6f, 0.2f}), repairs)->ref();
    tank->capObject = cap->ref();
    tank->fillSound = engine::Ref<engine::AudioSource>(sound(*tankObject, "FuelPouring", 3));
    if (engine::Object* stick = ctx.find(controls::kStick)) tank->uiToHide.push_back(stick->ref());
    if (engine::Object* drop = ctx.find(controls::kDropButton)) tank->uiToHide.push_back(drop->ref());
    if (engine::Object* crouch = ctx.find(controls::kCrouchButton)) tank->crouchButton = crouch->ref();
    if (engine::Object* stand = ctx.find(controls::kStandButton)) tank->standButton = stand->ref();
    tank->playerMovement = engine::Ref<game::PlayerMovement>(level.player->get<game::PlayerMovement>());

    std::vector<game::BikeBolts*> bolts;
    for (int i = 0; i < game::BikeBolts::kTotalBolts; ++i) {
        // On the frame's right flank, fore and aft of the install zones.
        const Vec3 local{0.3f, (i & 1) ? 0.75f : 0.45f, (i & 2) ? 0.58f : -0.62f};
        engine::Object* o = part(ctx, "BikeBolt" + std::to_string(i), game::BikeBolts::kTag, at(local), {0.1f, 0.1f, 0.1f},
                                 greybox::kRock, repairs);
        // Tightened: it turns twice and sinks home into the frame.
        o->add<engine::Animator>(oneShotMachine("BikeBolt", {"Tighten"}, 0.6f, spinKeys(*o, engine::Quat::euler(0, kBikeYaw, 0) * Vec3{-0.04f, 0, 0}, 2, 0.6f)));
        auto* bolt = o->add<game::BikeBolts>();
        bolt->animationName = "Tighten";
        bolt->highline = marker(ctx, "BikeBolt" + std::to_string(i) + "Marker", at(local) + Vec3{0, 0.3f, 0}, repairs)->ref();
        bolts.push_back(bolt);
    }

    engine::Object* ignition = part(ctx, "Ignition", game::BikeKey::kTag, at({0, 1.05f, 0.65f}), {0.15f, 0.15f, 0.15f}, greybox::kMarker, repairs);
    engine::Object* keyModel = greybox::box(ctx, "IgnitionKey", at({0, 1.15f, 0.65f}), {0.03f, 0.08f, 0.03f}, greybox::kItem,
                                            kObstacleLayer, "Untagged", repairs);
    keyModel->get<engine::Collider>()->setEnabled(false);
    auto* key = ignition->add<game::BikeKey>();
    key->bikeKeyInstalled = keyModel->ref();
    key->interactionRaycast = engine::Ref<game::InteractionRaycast>(hub);
    key->highlineObject = marker(ctx, "IgnitionMarker", at({0, 1.5f, 0.65f}), repairs)->ref();
    key->batteryZone = engine::Ref<game::BatteryZone>(battery);
    key->airFilterZone = engine::Ref<game::AirFilterZone>(filter);
    key->fuelCanZone = engine::Ref<game::FuelCan>(tank);
    for (game::BikeBolts* bolt : bolts) key->bikeBoltsArray.push_back(engine::Ref<game::BikeBolts>(bolt));
}

}  // namespace

void buildPuzzles(GameplayBuild& level) {
    escapeDoor(level);
    motorbike(level);
}

}  // namespace content
