/*
 * Builds interface elements in layers: element creates and places the rectangle, and button and
 * label add their components to it. New objects come from the parent's context, so the parent must
 * not be null.
 */
#include "content/gameplay/Interface.h"

#include "engine/core/Context.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace content::ui {

using engine::Vec2;

engine::Object* element(engine::Object* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
    engine::Object* o = parent->context().create(name, parent);
    auto* rect = o->add<engine::UIRect>();
    // Equal anchors pin the element to one point, so its size stays fixed when the parent's
    // changes.
    rect->setAnchors(anchor, anchor);
    rect->setPivot({0.5f, 0.5f});
    rect->setAnchoredPosition(offset);
    rect->setSizeDelta(size);
    return o;
}

engine::Button* button(engine::Object* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, engine::Colour colour) {
    engine::Object* o = element(parent, name, anchor, offset, size);
    o->add<engine::Image>()->setColour(colour);
    return o->add<engine::Button>();
}

engine::Text* label(engine::Object* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
    auto* text = element(parent, name, anchor, offset, size)->add<engine::Text>();
    // Lets touches reach whatever lies beneath the text.
    text->setTouchTarget(false);
    return text;
}

}  // namespace content::ui
