#pragma once
// Builders of the front end's interface elements (menu, windows), placed by anchor and offset in reference
// units of a 1920 x 1080 screen.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Canvas;
class Image;
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace content::menu {

/// A canvas on its own root object.
engine::Canvas* canvas(engine::Context& ctx, const std::string& name, int sortingOrder);
/// A full-screen image; a touch target only when asked.
engine::Image* fullImage(engine::Object* parent, const std::string& name, engine::Colour colour, bool touchTarget);
/// A plain panel whose centre sits at anchor + offset.
engine::Image* panel(engine::Object* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size,
                     engine::Colour colour);
/// A label that never takes a touch.
engine::Text* text(engine::Object* parent, const std::string& name, const std::string& words, engine::Vec2 anchor, engine::Vec2 offset,
                   engine::Vec2 size);
/// A button with a rounded image of this colour and its words on a label over it.
engine::Button* labelledButton(engine::Object* parent, const std::string& name, const std::string& words, engine::Vec2 anchor,
                               engine::Vec2 offset, engine::Vec2 size, engine::Colour colour);

/// A slider over a dark track, its value shown by a pale fill from the left; from 0 to 1 unless set.
engine::Slider* slider(engine::Object* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size);
/// A square check box whose check mark shows while it is on.
engine::Toggle* checkBox(engine::Object* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 offset, float side);
/// The look-sensitivity slider with its SensitivitySlider and the value shown beside it (a child, so it
/// shows and hides with the slider).
engine::Slider* sensitivitySlider(engine::Object* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 offset);

}  // namespace content::menu
