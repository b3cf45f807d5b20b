#pragma once
// Lights. Headless a light holds state only; the window build shades with it.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

/// Setters refuse non-finite or negative values with a warning.
class Light : public Component {
public:
    explicit Light(LightType type = LightType::Point) : type_(type) {}
    const char* className() const override { return "Light"; }

    LightType type() const { return type_; }
    void setType(LightType type) { type_ = type; }
    /// Brightness multiplier, >= 0; default 1.
    float intensity() const { return intensity_; }
    void setIntensity(float intensity);
    Colour colour() const { return colour_; }
    void setColour(Colour colour);
    /// Reach in metres of point and spot lights, >= 0; default 10.
    float range() const { return range_; }
    void setRange(float metres);
    /// Full cone angle in degrees of a spot light, shining along the object's forward; in (0, 179], default 30.
    float spotAngle() const { return spotAngle_; }
    void setSpotAngle(float degrees);

private:
    LightType type_;
    float intensity_ = 1;
    Colour colour_ = Colour::white();
    float range_ = 10;
    float spotAngle_ = 30;
};

}  // namespace engine
