#pragma once
// Small builders of the level's on-screen elements, anchored to the screen's edges or centre so that the
// controls keep their places whatever the screen's shape. Sizes and offsets in reference units.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace content::ui {

/// An element of this size whose centre sits at anchor (a fraction of the screen) plus offset.
engine::Object* element(engine::Object* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size);
/// A button with an image of this colour.
engine::Button* button(engine::Object* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size,
                       engine::Colour colour);
/// A label that shows text and never takes a touch, so it never hides a control or the look zone.
engine::Text* label(engine::Object* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size);

}  // namespace content::ui
