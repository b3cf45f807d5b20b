#pragma once
// A drawn picture or plain colour panel.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Image final : public Graphic {
public:
    /// One address for the name, so the interface tells its own components apart without a cast.
    static constexpr char kClassName[] = "Image";
    static constexpr const char* kDisc = "Disc";
    static constexpr const char* kRing = "Ring";
    static constexpr float kRingThickness = 0.12f;
    const char* className() const override { return kClassName; }

    /// 0-1, the drawn fraction of the picture; clamped; non-finite refused with a warning.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f);
    /// The name of the picture drawn; empty draws a plain panel of the colour. The window build has no
    /// pictures: it draws kDisc as a filled circle and kRing as a circle's outline (kRingThickness of its
    /// width thick), each as wide as the rectangle's narrower side, and any other name as a rounded panel.
    const std::string& spriteName() const { return spriteName_; }
    void setSpriteName(std::string name) { spriteName_ = std::move(name); }

private:
    float fillAmount_ = 1;
    std::string spriteName_;
};

}  // namespace engine
