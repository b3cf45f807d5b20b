// The player: body, camera and hand, the interaction hub, touch look, footsteps by surface, and the full
// on-screen controls (stick, action button, Hide/Exit, crouch and stand, drop, crosshair and labels).
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Interface.h"
#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/PlayerControls.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchStick.h"
#include "engine/ui/UIRect.h"
#include "game/player/CameraLookMobile.h"
#include "game/player/FootstepScript.h"
#include "game/player/InteractionRaycast.h"
#include "game/player/PlayerMovement.h"

namespace content {

using engine::Vec2;
using engine::Vec3;
using namespace level;
using namespace ui;

namespace {

// Makes one row per entry of kSurfaces, each with three clips. Tag and clip names come from the
// same string: a surface called "Wood" would get Footstep_Wood1 to Footstep_Wood3, so renaming a
// surface renames its clips too.
std::vector<game::SurfaceAudio> footstepTable() {
    std::vector<game::SurfaceAudio> table;
    for (const char* surface : kSurfaces) {
        game::SurfaceAudio row;
        row.surfaceTag = surface;
        for (int i = 1; i <= 3; ++i) row.footstepSounds.push_back(engine::AudioClip::make("Footstep_" + std::string(surface) + std::to_string(i), 0.45f));
        table.push_back(std::move(row));
    }
    return table;
}

}  // namespace

// Creates the body and the interface first and adds the movement, look and hub components last,
// because their fields are refs to objects that must already exist. A new control has to be
// created above the component that refers to it.
void buildPlayer(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    using namespace controls;

    engine::Object* player = ctx.create(kPlayerName);
    player->setTag(game::InteractionRaycast::kPlayerTag);
    player->setLayer(kPlayerLayer);
    player->transform().setPositionAndRotation(kPlayerStart, engine::Quat::euler(0, kPlayerStartYaw, 0));
    auto* capsule = player->add<engine::CharacterController>();
    capsule->setHeight(kStandHeight);
    capsule->setRadius(kRadius);
    // Half the height up, so the player's origin lies at his soles: a 1.8 m capsule centred at 0.9
    // m spans 0 to 1.8. The eye and foot offsets below count from the same point.
    capsule->setCenter({0, kStandHeight / 2, 0});

    engine::Object* camera = ctx.create(kCameraName, player);
    camera->setTag("MainCamera");
    camera->transform().setLocalPosition({0, kEyeHeight, 0});
    camera->add<engine::Camera>();
    // Spatial sounds are heard from the eye, so hearing follows the camera when it turns or drops
    // into a crouch.
    camera->add<engine::AudioListener>();
    engine::Object* hand = ctx.create(kHandName, camera);
    // An offset in the camera's space, which keeps the hand at the same place in view wherever the
    // player looks.
    hand->transform().setLocalPosition({0.3f, -0.3f, 0.5f});
    // The ground ray starts a little above the soles, inside the capsule, which it therefore never reports.
    engine::Object* foot = ctx.create("Foot", player);
    foot->transform().setLocalPosition({0, 0.3f, 0});
    engine::Object* footstepMarker = ctx.create("KeyboardFootsteps", player);

    // The interface: the main controls (hidden while hiding) and the always-on layer with the crosshair,
    // the labels and the Hide/Exit button.
    engine::Canvas* hud = ctx.create(kHudCanvas)->add<engine::Canvas>();
    // Keep this well below the pause window's canvas, which uses 12000 to cover everything else.
    hud->setSortingOrder(1);
    engine::Canvas* main = ctx.create(kMainControlsCanvas)->add<engine::Canvas>();
    engine::Object* hudRoot = &hud->object();
    engine::Object* mainRoot = &main->object();

    // The stick: a ring the thumb goes down in, with a knob that follows the thumb.
    engine::Object* stickObject = element(mainRoot, kStick, {0, 0}, kStickCentre, {kStickRadius * 2, kStickRadius * 2});
    auto* ring = stickObject->add<engine::Image>();
    ring->setColour({1, 1, 1, 0.45f});
    ring->setSpriteName(engine::Image::kRing);
    auto* stick = stickObject->add<engine::TouchStick>();
    // The same radius the ring is drawn with: it is 300 units wide for a reach of 150, so at full
    // reach the knob's centre lies on the ring's edge.
    stick->setRadius(kStickRadius);
    engine::Object* knobObject = element(stickObject, kStickKnob, {0.5f, 0.5f}, {0, 0}, {kKnobSize, kKnobSize});
    auto* knob = knobObject->add<engine::Image>();
    knob->setColour({1, 1, 1, 0.55f});
    knob->setSpriteName(engine::Image::kDisc);
    // The knob lies over the ring, and touches have to reach the ring, which carries the stick.
    knob->setTouchTarget(false);
    stick->setKnob(engine::Ref<engine::UIRect>(knobObject->get<engine::UIRect>()));
    // The buttons: dark round panels that the night shows through, each with its word.
    engine::Button* action = button(mainRoot, kActionButton, {1, 0}, kActionOffset, {200, 200}, kButtonColour);
    // Crouch and Stand share one offset and size, so only one of them can be shown at a time.
    // PlayerMovement receives both for that reason.
    engine::Button* crouch = button(mainRoot, kCrouchButton, {1, 0}, kCrouchOffset, {150, 150}, kButtonColour);
    engine::Button* stand = button(mainRoot, kStandButton, {1, 0}, kCrouchOffset, {150, 150}, kButtonColour);
    engine::Button* drop = button(mainRoot, kDropButton, {1, 0}, kDropOffset, {150, 150}, kButtonColour);
    // A child of the HUD, not of the main controls: those are hidden while the player hides, and
    // he still needs this button to get out.
    engine::Button* hide = button(hudRoot, kHideButton, {1, 0}, kHideOffset, {180, 180}, kButtonColour);
    for (auto [b, word] : {std::pair{action, kActionWord}, std::pair{crouch, kCrouchWord}, std::pair{stand, kStandWord},
                           std::pair{drop, kDropWord}}) {
        b->targetImage()->setSpriteName(engine::Image::kDisc);
        label(&b->object(), b->object().name() + "Label", {0.5f, 0.5f}, {0, 0}, {140, 60})->setText(word);
    }
    hide->targetImage()->setSpriteName(engine::Image::kDisc);
    // Made apart from the loop above because the hub needs this label itself, to change its word.
    engine::Text* hideText = label(&hide->object(), "HideLabel", {0.5f, 0.5f}, {0, 0}, {160, 60});
    hideText->setText("Hide");
    // The crosshair: a disc in the hub's tint (grey at rest, white on a target) on a dark rim that keeps it
    // apart from a pale wall.
    engine::Object* rimObject = element(hudRoot, "CrosshairRim", {0.5f, 0.5f}, {0, 0}, {44, 44});
    // 44 units across under a 28-unit crosshair, so 8 units of dark show all round.
    auto* rim = rimObject->add<engine::Image>();
    rim->setColour({0, 0, 0, 0.55f});
    rim->setSpriteName(engine::Image::kDisc);
    rim->setTouchTarget(false);
    engine::Object* crosshairObject = element(hudRoot, kCrosshair, {0.5f, 0.5f}, {0, 0}, {28, 28});
    auto* crosshair = crosshairObject->add<engine::Image>();
    crosshair->setColour(game::InteractionRaycast::kCrosshairOff);
    crosshair->setSpriteName(engine::Image::kDisc);
    crosshair->setTouchTarget(false);
    // The three labels keep clear of each other and can show together: the name spans -85 to -35
    // below the crosshair, the vase hint 135 to 185 above it and the message 230 to 290.
    engine::Text* name = label(hudRoot, kNameLabel, {0.5f, 0.5f}, {0, -60}, {600, 50});
    engine::Text* message = label(hudRoot, kMessageLabel, {0.5f, 0.5f}, {0, 260}, {1200, 60});
    engine::Text* vase = label(hudRoot, kVaseHint, {0.5f, 0.5f}, {0, 160}, {600, 50});

    auto* body = player->add<game::PlayerMovement>();
    body->moveSpeed = kWalkSpeed;
    body->crouchSpeed = kCrouchSpeed;
    body->cameraCrouchOffset = kCrouchDrop;
    body->cameraTransform = camera->ref();
    body->crouch_Button = crouch->object().ref();
    body->stand_Button = stand->object().ref();
    body->footPosition = foot->ref();
    body->footstepSurfaces = footstepTable();
    // Both buttons call the same toggle, so the player's present stance decides the result, not
    // the button pressed. The handler holds a ref and tests it on each press, since a raw pointer
    // would dangle if the movement component were destroyed before the button.
    for (engine::Button* b : {crouch, stand}) b->addListener(body->ref(), [movement = body->refAs<game::PlayerMovement>()] {
        if (game::PlayerMovement* m = movement.get()) m->ToggleCrouch();
    });

    auto* look = player->add<game::CameraLookMobile>();
    look->playerBody = player->ref();
    look->cameraTransform = camera->ref();

    player->add<game::FootstepScript>()->footstep = footstepMarker->ref();

    auto* hub = player->add<game::InteractionRaycast>();
    // The masks hold one bit per layer, so the layer number is shifted: layer 8 gives 256, while a
    // bare 8 would select layer 3. Doors and hide spots are put on kInteractLayer to be found
    // here.
    hub->layerMaskInteract = 1u << kInteractLayer;
    hub->obstacleLayer = 1u << kObstacleLayer;
    hub->doorButton = engine::Ref<engine::Button>(action);
    hub->crosshair = engine::Ref<engine::Image>(crosshair);
    hub->objectNameText = engine::Ref<engine::Text>(name);
    hub->feedbackMessageText = engine::Ref<engine::Text>(message);
    hub->vaseHintText = engine::Ref<engine::Text>(vase);
    hub->handHolder = hand->ref();
    hub->dropButton = drop->object().ref();
    // Bound by name, so the compiler does not notice if the hub's handler is renamed; the string
    // has to change with it.
    drop->addBoundHandler(hub->ref(), "DropObject");
    hub->hideButton = engine::Ref<engine::Button>(hide);
    hub->hideButtonText = engine::Ref<engine::Text>(hideText);
    hub->mainUICanvas = engine::Ref<engine::Canvas>(main);
    hub->playerMovement = body->refAs<game::PlayerMovement>();
    hub->playerCollider = capsule->refAs<engine::Collider>();
    hub->playerObject = player->ref();

    // Handed on for the builders that run later. buildPushers skips the player's components if the
    // player is still null, and buildHideSpot copies the button into each spot as it is built, so
    // both need this function to have run first.
    level.player = player;
    level.hideButton = hide;
}

}  // namespace content
