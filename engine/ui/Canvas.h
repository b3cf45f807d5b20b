#pragma once
// A full-screen interface layer. Its elements lay out in reference units of a 1920 x 1080 screen.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Canvas final : public Component {
public:
    static constexpr float kReferenceWidth = 1920;
    static constexpr float kReferenceHeight = 1080;

    /// One address for the name, so the interface tells its own components apart without a cast.
    static constexpr char kClassName[] = "Canvas";
    const char* className() const override { return kClassName; }

    /// Higher orders draw, and take touches, above lower ones; equal orders: the later-made canvas on top.
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    /// Default on. Off: touches pass through this canvas to the ones below; it is still drawn.
    bool takesTouches() const { return takesTouches_; }
    void setTakesTouches(bool on) { takesTouches_ = on; }

    /// s = sqrt((W / 1920) * (H / 1080)) for the current screen of W x H pixels.
    float scaleFactor() const;
    /// The canvas rectangle in reference units: (W / s, H / s).
    Vec2 size() const;
    /// Switched on, its object active, and every canvas above it switched on.
    bool shown() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onRelease() override;

private:
    int sortingOrder_ = 0;
    bool takesTouches_ = true;
};

/// The scale factor of a W x H pixel screen; 1 for a degenerate size.
float canvasScaleFactor(int screenWidth, int screenHeight);

}  // namespace engine
