#include "content/menu/MenuInterface.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace content::menu {

namespace {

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

engine::Canvas* canvas(engine::Context& ctx, const std::string& name, int sortingOrder) {
    engine::Object* o = ctx.create(name);
    o->setLayer(engine::kLayerUI);
    auto* c = o->add<engine::Canvas>();
    c->setSortingOrder(sortingOrder);
    return c;
}

engine::Image* fullImage(engine::Object* parent, const std::string& name, engine::Colour colour, bool touchTarget) {
    engine::Object* o = parent->context().create(name, parent);
    o->setLayer(engine::kLayerUI);
    o->add<engine::UIRect>()->stretchToParent();
    auto* image = o->add<engine::Image>();
    image->setColour(colour);
    image->setTouchTarget(touchTarget);
    return image;
}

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

}  // namespace content::menu
