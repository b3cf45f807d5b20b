#pragma once
// An opacity group: fades, disables or lets touches through everything on its object and below.
#include "engine/core/Object.h"

namespace engine {

class CanvasGroup final : public Component {
public:
    /// One address for the name, so the interface tells its own components apart without a cast.
    static constexpr char kClassName[] = "CanvasGroup";
    const char* className() const override { return kClassName; }

    /// 0-1, multiplies the alpha of every element below; clamped; non-finite refused with a warning.
    float alpha() const { return alpha_; }
    void setAlpha(float a);
    /// Off: every control below is not interactable (no clicks, disabled colour), yet still blocks touches.
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    /// Off: elements below are passed over by hit testing, so touches reach what lies under them.
    bool blocksTouches() const { return blocksTouches_; }
    void setBlocksTouches(bool on) { blocksTouches_ = on; }

protected:
    void onEnable() override { refreshControls(); }
    void onDisable() override { refreshControls(); }

private:
    void refreshControls();

    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksTouches_ = true;
};

}  // namespace engine
