/*
 * Builds the widgets of the menu's canvases from engine components, so that the area builders give
 * only names, places, sizes and colours. A canvas is a root object, and everything else is created
 * under a parent through that parent's context, so the parent must not be null. Most widgets start
 * from one helper that makes a fixed-size rectangle at an anchor, then add their images and
 * controls. Decorative parts such as labels, slider fills and check marks are taken out of touch
 * handling, which leaves the touch to the control beneath them.
 */
#include "content/menu/MenuInterface.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIRect.h"
#include "game/frontend/SensitivitySlider.h"

namespace content::menu {

namespace {

// Both anchors are the same point, so the rectangle does not stretch with its parent and the size
// delta is its full size.
engine::Object* element(engine::Object* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size) {
    engine::Object* o = parent->context().create(name, parent);
    o->setLayer(engine::kLayerUI);
    auto* rect = o->add<engine::UIRect>();
    rect->setAnchors(anchor, anchor);
    rect->setAnchoredPosition(offset);
    rect->setSizeDelta(size);
    return o;
}

}  // namespace

// A higher sorting order lies in front: the menu uses 0, the difficulty window 10 and the fade
// cover 100.
engine::Canvas* canvas(engine::Context& ctx, const std::string& name, int sortingOrder) {
    engine::Object* o = ctx.create(name);
    o->setLayer(engine::kLayerUI);
    auto* c = o->add<engine::Canvas>();
    c->setSortingOrder(sortingOrder);
    return c;
}

// Visibility and touch are independent here: the difficulty overlay is fully transparent yet takes
// touches, while the black fade cover lets them pass.
engine::Image* fullImage(engine::Object* parent, const std::string& name, engine::Colour colour, bool touchTarget) {
    engine::Object* o = parent->context().create(name, parent);
    o->setLayer(engine::kLayerUI);
    o->add<engine::UIRect>()->stretchToParent();
    auto* image = o->add<engine::Image>();
    image->setColour(colour);
    image->setTouchTarget(touchTarget);
    return image;
}

// The touch setting stays at the image's default; a caller that wants touches to pass turns it off
// itself, as the difficulty pictures do.
engine::Image* panel(engine::Object* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size,
                     engine::Colour colour) {
    auto* image = element(parent, name, anchor, offset, size)->add<engine::Image>();
    image->setColour(colour);
    return image;
}

engine::Text* text(engine::Object* parent, const std::string& name, const std::string& words, engine::Vec2 anchor, engine::Vec2 offset,
                   engine::Vec2 size) {
    auto* label = element(parent, name, anchor, offset, size)->add<engine::Text>();
    label->setText(words);
    label->setTouchTarget(false);
    return label;
}

// The object's name also serves as the sprite name and as the prefix of the label, so "X" yields a
// child called "XLabel". The label's box is as large as the button, whose own image stays the
// touch target.
engine::Button* labelledButton(engine::Object* parent, const std::string& name, const std::string& words, engine::Vec2 anchor,
                               engine::Vec2 offset, engine::Vec2 size, engine::Colour colour) {
    engine::Object* o = element(parent, name, anchor, offset, size);
    auto* image = o->add<engine::Image>();
    image->setColour(colour);
    image->setSpriteName(name);  // drawn as a rounded panel
    auto* button = o->add<engine::Button>();
    text(o, name + "Label", words, {0.5f, 0.5f}, {0, 0}, size);
    return button;
}

// The fill has the full size of the track and is handed to the slider to show the value. No range
// or value is set here, so the caller gets the slider's defaults.
engine::Slider* slider(engine::Object* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size) {
    engine::Object* o = element(parent, name, anchor, offset, size);
    o->add<engine::Image>()->setColour({0.08f, 0.06f, 0.06f, 1});
    auto* fill = element(o, name + "Fill", {0.5f, 0.5f}, {0, 0}, size)->add<engine::Image>();
    fill->setColour({0.85f, 0.78f, 0.7f, 1});
    fill->setTouchTarget(false);
    auto* bar = o->add<engine::Slider>();
    bar->setFillImage(engine::Ref<engine::Image>(fill));
    return bar;
}

engine::Toggle* checkBox(engine::Object* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 offset, float side) {
    engine::Object* o = element(parent, name, anchor, offset, {side, side});
    o->add<engine::Image>()->setColour({0.3f, 0.27f, 0.26f, 1});
    auto* mark = element(o, name + "Check", {0.5f, 0.5f}, {0, 0}, {side * 0.6f, side * 0.6f})->add<engine::Image>();
    mark->setTouchTarget(false);
    auto* toggle = o->add<engine::Toggle>();
    toggle->setCheckMark(mark);
    return toggle;
}

// The value text hangs on the bar's right edge: centred 100 beyond it and 160 wide, it covers 20
// to 180 units past the end. It starts empty and is handed to the sensitivity component along with
// the bar.
engine::Slider* sensitivitySlider(engine::Object* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 offset) {
    engine::Slider* bar = slider(parent, name, anchor, offset, {620, 50});
    auto* look = bar->object().add<game::SensitivitySlider>();
    look->sensitivitySlider = engine::Ref<engine::Slider>(bar);
    look->valueText = engine::Ref<engine::Text>(text(&bar->object(), name + "Value", "", {1, 0.5f}, {100, 0}, {160, 70}));
    return bar;
}

}  // namespace content::menu
