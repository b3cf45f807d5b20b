// The level's zones and the flashlight: the flashlight on the player camera with its button and the dark
// room's zone, the ambient sound of the house, the yard and the barn, the rain over the grounds, the
// bathroom's safe zone, the hiding zones, and the killer every hide spot tells of entries and exits.
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/Interface.h"
#include "content/gameplay/PlayerControls.h"
#include "content/gameplay/Zones.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/HideSpot.h"
#include "game/killer/SafeZone.h"
#include "game/killer/TriggerVisibility.h"
#include "game/player/FlashlightToggle.h"
#include "game/player/FlashlightZone.h"
#include "game/world/AudioZoneTrigger.h"
#include "game/world/RainAreaManualSetup.h"

namespace content {

using engine::Vec3;
using namespace zones;

namespace {

constexpr greybox::Look kFoliage{"Foliage", {0.22f, 0.40f, 0.18f}};
constexpr greybox::Look kHay{"Hay", {0.78f, 0.66f, 0.30f}};

/// A trigger volume on the layer that ordinary rays pass through, so that no look or sight ray stops on it.
engine::Object* volume(engine::Context& ctx, const ZoneBox& box, engine::Object* parent) {
    engine::Object* o = greybox::point(ctx, std::string(box.name), box.centre, 0, parent);
    o->setLayer(engine::kLayerIgnoreRaycast);
    o->add<engine::BoxCollider>(Vec3::zero(), box.size)->setTrigger(true);
    return o;
}

void flashlight(GameplayBuild& level, engine::Object* root) {
    engine::Context& ctx = level.ctx;
    engine::Object* camera = level.player->findChild(controls::kCameraName);
    engine::Object* mainControls = ctx.find(controls::kMainControlsCanvas);
    engine::Object* hud = ctx.find(controls::kHudCanvas);
    if (!camera || !mainControls || !hud) return;

    engine::Object* torch = ctx.create(kFlashlight, camera);
    torch->transform().setLocalPosition({0.2f, -0.2f, 0.3f});
    auto* light = torch->add<engine::Light>(engine::LightType::Spot);
    light->setRange(15);
    light->setIntensity(2);
    auto* source = torch->add<engine::AudioSource>();
    source->setPlayOnCreate(false);
    auto* toggle = torch->add<game::FlashlightToggle>();
    toggle->flashlight = engine::Ref<engine::Light>(light);
    toggle->toggleButton = engine::Ref<engine::Button>(
        ui::button(mainControls, kFlashlightButton, {1, 0}, kFlashlightOffset, {150, 150}, {1, 1, 0.7f, 0.6f}));
    toggle->audioSource = engine::Ref<engine::AudioSource>(source);
    toggle->turnOnSound = engine::AudioClip::make("FlashlightOn", 0.2f);
    toggle->turnOffSound = engine::AudioClip::make("FlashlightOff", 0.2f);

    const level::Room* dark = level::findRoom(level::kDarkRoom);
    if (!dark) return;
    engine::Object* zone = volume(ctx, span(kDarkRoomZone, dark->x0, dark->x1, dark->floorY, dark->ceilingY, dark->z0, dark->z1), root);
    auto* darkZone = zone->add<game::FlashlightZone>();
    darkZone->flashlightToggle = toggle->refAs<game::FlashlightToggle>();
    darkZone->messageText = engine::Ref<engine::Text>(ui::label(hud, kFlashlightMessage, {0.5f, 0.5f}, {0, 340}, {1200, 60}));
}

/// A looping ambient source and the zones that fade it in.
template <size_t N>
void ambience(engine::Context& ctx, const char* name, float clipSeconds, float volumeInside, const std::array<ZoneBox, N>& boxes,
              engine::Object* root) {
    engine::Object* o = ctx.create(name, root);
    auto* source = o->add<engine::AudioSource>();
    source->setClip(engine::AudioClip::make(name, clipSeconds));
    source->setLoop(true);
    for (const ZoneBox& box : boxes) {
        auto* zone = volume(ctx, box, root)->add<game::AudioZoneTrigger>();
        zone->targetSource = engine::Ref<engine::AudioSource>(source);
        zone->targetVolume = volumeInside;
    }
}

void rain(engine::Context& ctx, engine::Object* root) {
    auto* particles = ctx.create(kRain, root)->add<engine::ParticleSystem>();
    engine::Object* area = greybox::point(ctx, kRainArea, kRainCentre, 0, root);
    area->setLayer(engine::kLayerIgnoreRaycast);
    auto* box = area->add<engine::BoxCollider>(Vec3::zero(), kRainSize);
    box->setTrigger(true);
    area->add<game::RainAreaManualSetup>()->rainParticleInScene = engine::Ref<engine::ParticleSystem>(particles);
}

void shelter(GameplayBuild& level, engine::Object* root) {
    engine::Context& ctx = level.ctx;
    volume(ctx, {kSafeZone, level::kSafeZoneCentre, level::kSafeZoneSize}, root)->add<game::SafeZone>();

    engine::Object* crouch = ctx.find(controls::kCrouchButton);
    engine::Object* stand = ctx.find(controls::kStandButton);
    for (const ZoneBox& box : kHidingZones) {
        // What the player hides in is seen but does not stop him: the renderer's box is the trigger itself.
        engine::Object* cover = greybox::box(ctx, std::string(box.name), box.centre, box.size, box.name == "HayPile" ? kHay : kFoliage,
                                             engine::kLayerIgnoreRaycast, "Untagged", root);
        cover->get<engine::BoxCollider>()->setTrigger(true);
        auto* zone = cover->add<game::TriggerVisibility>();
        zone->crouchButton = crouch ? crouch->ref() : engine::Ref<engine::Object>();
        zone->standButton = stand ? stand->ref() : engine::Ref<engine::Object>();
    }
}

}  // namespace

void buildZones(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* root = ctx.create("Zones");
    flashlight(level, root);
    ambience(ctx, kHouseAmbience, 12, kHouseVolume, kHouseZones, root);
    ambience(ctx, kWindAmbience, 10, kWindVolume, kWindZones, root);
    ambience(ctx, kBarnAmbience, 9, kBarnVolume,
             std::array<ZoneBox, 1>{span("BarnAmbienceZone", 14, 24, 0.05f, 4, 14, 22)}, root);
    rain(ctx, root);
    shelter(level, root);
    // The killer hears of every hide spot's entries and exits; no spot searches for him itself.
    level.wire([&ctx] {
        if (game::ChaseAI* killer = ctx.findFirst<game::ChaseAI>(true))
            for (game::HideSpot* spot : ctx.findAll<game::HideSpot>(true)) spot->killerAI = killer->refAs<game::ChaseAI>();
    });
}

}  // namespace content
