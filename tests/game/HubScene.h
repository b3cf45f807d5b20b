/*
 * Assembles a scene in which the interaction hub can be tested without a real level. buildHub
 * creates the player, camera, hand and controls in one builder, wires them into the hub and
 * returns a HubScene of pointers to them. A test then places targets with box at points from ahead
 * or right, turns the camera with look and reads the outcome from the controls. The layer numbers
 * and the eye height are shared by both sides, so targets land on the layers the hub is given and
 * level with the camera.
 */
#pragma once
// A player with the interaction hub, a main camera looking along +z from (0, 1, 0), the hub's on-screen
// controls and helpers to place tagged colliders on the interactable and obstacle layers.
#include <functional>
#include <string>

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/InteractionRaycast.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"

namespace hub_test {

// Layer numbers, not masks: box takes them as they are, while the hub's fields take the shifted
// bit, 1u << 8 = 256 and 1u << 9 = 512.
constexpr int kInteractLayer = 8;
constexpr int kObstacleLayer = 9;
// Sets the camera's height as well as that of ahead and right, so a box placed there is centred on
// the view line once the camera is turned its way.
constexpr float kEye = 1.0f;

// Borrowed pointers into the fixture's context, null until buildHub fills them. A copy refers to
// the same objects, and none may be used after the fixture is gone.
struct HubScene {
    engine::Object* player = nullptr;
    engine::Object* camera = nullptr;
    engine::Object* hand = nullptr;
    game::InteractionRaycast* hub = nullptr;
    engine::Button* actionButton = nullptr;
    engine::Image* crosshair = nullptr;
    engine::Text* nameText = nullptr;
    engine::Text* messageText = nullptr;
    // Held as an object, not a Button, because the hub's own field takes an object reference.
    engine::Object* dropButton = nullptr;
    engine::Button* hideButton = nullptr;
    engine::Text* hideText = nullptr;
    engine::Canvas* mainCanvas = nullptr;
    engine::Text* vaseText = nullptr;

    bool actionShown() const { return actionButton->object().activeSelf(); }
    size_t actionHandlers() const { return actionButton->listenerCount(); }
    bool hideShown() const { return hideButton->object().activeSelf(); }
    /// Turns the camera to this yaw in degrees (0 looks along +z, 90 along +x).
    void look(float yawDegrees) const { camera->transform().setRotation(engine::Quat::euler(0, yawDegrees, 0)); }
};

/// A static box collider on its own object.
inline engine::Object* box(engine::Context& ctx, const std::string& name, const std::string& tag, int layer,
                           engine::Vec3 centre, engine::Vec3 size = {0.5f, 0.5f, 0.5f}) {
    engine::Object* o = ctx.create(name);
    o->setTag(tag);
    o->setLayer(layer);
    o->transform().setPosition(centre);
    // The collider has no offset, so centre is the middle of the box, not its near face: with the
    // default size, a box at ahead(2) begins 1.75 from the eye.
    o->add<engine::BoxCollider>(engine::Vec3::zero(), size);
    return o;
}

/// A point at this distance in front of the eye along +z.
inline engine::Vec3 ahead(float distance) { return {0, kEye, distance}; }
/// A point at this distance along +x at eye height.
inline engine::Vec3 right(float distance) { return {distance, kEye, 0}; }

/// Builds the hub's scene; extra adds the level's objects inside the same builder.
inline HubScene buildHub(testing_support::Fixture& f, const std::function<void(engine::Context&, HubScene&)>& extra = {}) {
    HubScene s;
    // The builder fills the local s by reference, so s is complete once build returns.
    f.build([&](engine::Context& ctx) {
        auto& physics = ctx.system<engine::Physics>();
        physics.setLayerName(kInteractLayer, "Interact");
        physics.setLayerName(kObstacleLayer, "Obstacles");

        s.player = ctx.create("Player");
        s.player->setTag("Player");
        s.camera = ctx.create("PlayerCamera", s.player);
        s.camera->setTag("MainCamera");
        s.camera->transform().setLocalPosition({0, kEye, 0});
        s.camera->add<engine::Camera>();
        // A child of the camera, so it swings with look: at yaw 0 it is at (0.3, 0.7, 0.5), at yaw
        // 90 at (0.5, 0.7, -0.3).
        s.hand = ctx.create("HandHolder", s.camera);
        s.hand->transform().setLocalPosition({0.3f, -0.3f, 0.5f});

        engine::Canvas* canvas = testing_support::makeCanvas(ctx, "HUD");
        // A canvas apart from the HUD. None of the controls made here hang under it, so what the
        // hub does to its main canvas leaves them alone.
        s.mainCanvas = testing_support::makeCanvas(ctx, "MainControls");
        s.actionButton = testing_support::makeButton(&canvas->object(), "ActionButton", 1500, 300, 200, 200);
        s.crosshair = testing_support::makeImage(&canvas->object(), "Crosshair", 950, 530, 20, 20);
        s.crosshair->setColour(game::InteractionRaycast::kCrosshairOff);  // authored grey
        s.nameText = ctx.create("NameLabel", &canvas->object())->add<engine::Text>();
        s.messageText = ctx.create("MessageLabel", &canvas->object())->add<engine::Text>();
        s.vaseText = ctx.create("VaseHint", &canvas->object())->add<engine::Text>();
        s.dropButton = &testing_support::makeButton(&canvas->object(), "DropButton", 1500, 600, 150, 150)->object();
        s.hideButton = testing_support::makeButton(&canvas->object(), "HideButton", 1700, 300, 200, 200);
        // Parented to the hide button, unlike the other labels, which sit directly on the canvas.
        s.hideText = ctx.create("HideLabel", &s.hideButton->object())->add<engine::Text>();

        // Added after the controls, since the references below need them to exist already.
        s.hub = s.player->add<game::InteractionRaycast>();
        s.hub->layerMaskInteract = 1u << kInteractLayer;
        s.hub->obstacleLayer = 1u << kObstacleLayer;
        // The hub's door button is the one that this scene calls actionButton.
        s.hub->doorButton = engine::Ref<engine::Button>(s.actionButton);
        s.hub->crosshair = engine::Ref<engine::Image>(s.crosshair);
        s.hub->objectNameText = engine::Ref<engine::Text>(s.nameText);
        s.hub->feedbackMessageText = engine::Ref<engine::Text>(s.messageText);
        s.hub->vaseHintText = engine::Ref<engine::Text>(s.vaseText);
        s.hub->dropButton = s.dropButton->ref();
        // The handler is found by its name, so the compiler will not notice if the string and the
        // hub's handler stop matching.
        s.dropButton->get<engine::Button>()->addBoundHandler(s.hub->ref(), "DropObject");
        s.hub->hideButton = engine::Ref<engine::Button>(s.hideButton);
        s.hub->hideButtonText = engine::Ref<engine::Text>(s.hideText);
        s.hub->mainUICanvas = engine::Ref<engine::Canvas>(s.mainCanvas);
        s.hub->handHolder = s.hand->ref();
        // Runs last, so the level's code gets a fully wired scene and can still override the hub's
        // fields. The check matters because calling an empty std::function throws.
        if (extra) extra(ctx, s);
    });
    return s;
}

}  // namespace hub_test
