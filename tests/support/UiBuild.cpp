/*
 * Assembles interface elements by creating an object under a parent, giving it a rectangle and
 * then adding the visible or clickable component. Each builder returns the component, and callers
 * reach the object through it, as makeButton does.
 */
#include "tests/support/UiBuild.h"

#include "engine/ui/UIRect.h"

namespace testing_support {

engine::Canvas* makeCanvas(engine::Context& ctx, const std::string& name, int sortingOrder) {
    engine::Canvas* c = ctx.create(name)->add<engine::Canvas>();
    c->setSortingOrder(sortingOrder);
    return c;
}

engine::Image* makeImage(engine::Object* parent, const std::string& name, float x, float y, float w, float h) {
    engine::Object* o = parent->context().create(name, parent);
    auto* r = o->add<engine::UIRect>();
    // With both anchors on the parent's bottom-left corner the size delta is the full size, and
    // the zero pivot makes the position that of the element's own corner.
    r->setAnchors({0, 0}, {0, 0});
    r->setPivot({0, 0});
    r->setAnchoredPosition({x, y});
    r->setSizeDelta({w, h});
    return o->add<engine::Image>();
}

engine::Image* makeFullImage(engine::Object* parent, const std::string& name) {
    engine::Object* o = parent->context().create(name, parent);
    o->add<engine::UIRect>()->stretchToParent();
    return o->add<engine::Image>();
}

engine::Button* makeButton(engine::Object* parent, const std::string& name, float x, float y, float w, float h) {
    return makeImage(parent, name, x, y, w, h)->object().add<engine::Button>();
}

}  // namespace testing_support
