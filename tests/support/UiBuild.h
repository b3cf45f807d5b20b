#pragma once
// Small builders of interface layouts for tests: canvases, panels and controls placed in reference units.
#include <string>

#include "engine/core/Context.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace testing_support {

engine::Canvas* makeCanvas(engine::Context& ctx, const std::string& name, int sortingOrder = 0);
/// An image of this size whose bottom-left corner sits at (x, y) reference units of its parent's rectangle.
engine::Image* makeImage(engine::Object* parent, const std::string& name, float x, float y, float w, float h);
/// An image covering the whole parent rectangle.
engine::Image* makeFullImage(engine::Object* parent, const std::string& name);
/// An image with a button on the same object.
engine::Button* makeButton(engine::Object* parent, const std::string& name, float x, float y, float w, float h);

}  // namespace testing_support
