#pragma once
// A small lit scene for the window backend's tests and benchmark: a floor, rows of boxes in front of the main
// camera (the first one red, one metre across, 5 m ahead at eye height), lamps, and an interface with a title
// label and a green panel; optionally the full set of on-screen controls of a play screen.
#include <string>

#include "engine/core/Context.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchStick.h"
#include "engine/ui/UIRect.h"

namespace testing_support {

struct LitRoomOptions {
    int boxes = 1;
    int lights = 2;
    bool fullInterface = false;
};

namespace lit_room {
// An element of w x h reference units whose bottom-left corner sits at (x, y) from the anchor corner.
inline engine::Object* element(engine::Object* parent, const std::string& name, engine::Vec2 anchor, float x, float y,
                               float w, float h) {
    engine::Object* o = parent->context().create(name, parent);
    auto* r = o->add<engine::UIRect>();
    r->setAnchors(anchor, anchor);
    r->setPivot({0, 0});
    r->setAnchoredPosition({x, y});
    r->setSizeDelta({w, h});
    return o;
}
}  // namespace lit_room

inline void buildLitRoom(engine::Context& ctx, const LitRoomOptions& o = {}) {
    using namespace engine;
    Object* cam = ctx.create("Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 1.5f, 0});
    auto* camera = cam->add<Camera>();
    camera->setClearMode(ClearMode::SolidColour);
    camera->setClearColour(Colour(0.1f, 0.1f, 0.12f));

    Object* floor = ctx.create("Floor");
    floor->add<Renderer>(RendererKind::Mesh, Material{"Floor", Colour(0.45f, 0.45f, 0.42f)})->setMesh(MeshShape::Plane, {}, Vec3{40, 0, 60});

    for (int i = 0; i < o.boxes; ++i) {
        // Rows of ten, each row 2 m further on; the first box sits alone 5 m ahead at eye height.
        const int row = i / 10;
        const int col = i % 10;
        const Vec3 at = i == 0 ? Vec3{0, 1.5f, 5} : Vec3{(static_cast<float>(col) - 4.5f) * 1.6f, 0.5f, 8.0f + 2.0f * static_cast<float>(row)};
        Object* box = ctx.create(i == 0 ? "RedBox" : "Box" + std::to_string(i));
        box->transform().setPosition(at);
        const Colour c = i == 0 ? Colour(0.9f, 0.1f, 0.1f) : Colour(0.3f + 0.05f * static_cast<float>(col), 0.35f, 0.5f);
        box->add<Renderer>(RendererKind::Mesh, Material{"Crate", c});
    }

    Object* moon = ctx.create("Moon");
    moon->transform().setRotation(Quat::euler(50, 20, 0));
    moon->add<Light>(LightType::Directional)->setIntensity(0.6f);
    for (int i = 1; i < o.lights; ++i) {
        Object* lamp = ctx.create("Lamp" + std::to_string(i));
        lamp->transform().setPosition({(i % 2 ? -2.0f : 2.0f) * static_cast<float>(i), 3, 4.0f + 3.0f * static_cast<float>(i)});
        auto* l = lamp->add<Light>(i % 2 ? LightType::Point : LightType::Spot);
        l->setRange(12);
        l->setIntensity(2);
        l->setColour(Colour(1, 0.85f, 0.6f));
        lamp->transform().setRotation(Quat::euler(60, 0, 0));
    }

    Object* canvas = ctx.create("Hud");
    canvas->add<Canvas>();
    Object* title = lit_room::element(canvas, "Title", {0.5f, 1}, -400, -160, 800, 120);
    auto* text = title->add<Text>();
    text->setText("HOLLOWMAW");
    text->setColour(Colour::white());
    lit_room::element(canvas, "Panel", {0, 0}, 40, 40, 200, 200)->add<Image>()->setColour(Colour(0, 1, 0, 1));

    if (!o.fullInterface) return;
    Object* stick = lit_room::element(canvas, "Stick", {0, 0}, 300, 60, 320, 320);
    stick->add<Image>()->setColour(Colour(1, 1, 1, 0.25f));
    stick->get<Image>()->setSpriteName("StickBase");
    stick->add<TouchStick>()->setRadius(160);
    lit_room::element(stick, "Knob", {0.5f, 0.5f}, -60, -60, 120, 120)->add<Image>()->setSpriteName("StickKnob");
    const char* buttons[] = {"Action", "Hide", "Crouch", "Flashlight"};
    for (int i = 0; i < 4; ++i) {
        Object* b = lit_room::element(canvas, buttons[i], {1, 0}, -260.0f - 220.0f * static_cast<float>(i % 2), 60.0f + 220.0f * static_cast<float>(i / 2), 200, 200);
        b->add<Image>()->setSpriteName("Round");
        b->get<Image>()->setColour(Colour(0.8f, 0.8f, 0.8f, 0.6f));
        b->add<Button>();
        Object* label = lit_room::element(b, "Label", {0, 0}, 0, 0, 200, 200);
        label->add<Text>()->setText(buttons[i]);
    }
    lit_room::element(canvas, "Crosshair", {0.5f, 0.5f}, -8, -8, 16, 16)->add<Image>();
    Object* name = lit_room::element(canvas, "ItemName", {0.5f, 0.5f}, -300, -120, 600, 60);
    name->add<Text>()->setText("Rusty key");
    Object* bar = lit_room::element(canvas, "DayBar", {0, 1}, 40, -80, 500, 40);
    bar->add<Image>()->setColour(Colour(0.6f, 0.1f, 0.1f, 0.8f));
    bar->get<Image>()->setFillAmount(0.6f);
    lit_room::element(canvas, "DayLabel", {0, 1}, 40, -140, 500, 50)->add<Text>()->setText("Day 1 \xe2\x80\x94 night falls");
}

}  // namespace testing_support
