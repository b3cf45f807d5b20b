#pragma once
// Flat sprites drawn in the world, ordered among themselves by sorting order. Headless they hold state.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    explicit SpriteRenderer(std::string sprite = {}) : sprite_(std::move(sprite)) {}
    const char* className() const override { return "SpriteRenderer"; }

    /// The sprite's name; empty draws nothing.
    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string sprite) { sprite_ = std::move(sprite); }
    Colour colour() const { return colour_; }
    /// A non-finite colour logs a warning and changes nothing.
    void setColour(Colour colour);
    /// Higher draws on top.
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

private:
    std::string sprite_;
    Colour colour_ = Colour::white();
    int sortingOrder_ = 0;
};

}  // namespace engine
