#pragma once
// Cameras: the view a frame is drawn from. Headless a camera holds state and answers projections.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

enum class ClearMode { SolidColour, Sky };

/// A ray in world space; direction has unit length.
struct CameraRay {
    Vec3 origin;
    Vec3 direction;
};

/// A camera component. The window build draws live cameras in ascending depth, each clearing by its mode and
/// drawing the layers of its culling mask. Setters refuse non-finite or out-of-range values with a warning.
class Camera : public Component {
public:
    const char* className() const override { return "Camera"; }

    /// The first live camera in creation order whose object is tagged "MainCamera"; nullptr when none.
    static Camera* main(Context& ctx);

    ClearMode clearMode() const { return clearMode_; }
    void setClearMode(ClearMode mode) { clearMode_ = mode; }
    Colour clearColour() const { return clearColour_; }
    void setClearColour(Colour c);
    /// One bit per layer (bit n = layer n); all layers by default.
    uint32_t cullingMask() const { return cullingMask_; }
    void setCullingMask(uint32_t mask) { cullingMask_ = mask; }
    bool drawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask_ >> layer) & 1u; }
    /// Draw order: lower depth first.
    float depth() const { return depth_; }
    void setDepth(float depth);
    /// Vertical field of view in degrees, in (0, 180); default 60.
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees);
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool on) { orthographic_ = on; }
    /// Half the view's height in metres when orthographic; > 0, default 5.
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size);
    /// Clip planes in metres: 0 < near < far; defaults 0.3 and 1000.
    float nearClip() const { return nearClip_; }
    float farClip() const { return farClip_; }
    void setClipPlanes(float nearClip, float farClip);
    /// 1 (the phone's screen) or 2 (a second display); anything else is refused.
    int targetDisplay() const { return targetDisplay_; }
    void setTargetDisplay(int display);

    /// Screen position of a world point: x, y in pixels from the bottom-left of the screen, z the signed distance
    /// in metres along the camera's forward (negative behind). A point with zc = 0 (perspective) maps to the
    /// centre pixel (floor(W/2), floor(H/2)) with z = 0, which callers treat as behind. Non-finite: the same.
    Vec3 worldToScreen(Vec3 worldPoint) const;
    /// The world ray through a screen pixel (bottom-left origin), starting on the near plane. Non-finite
    /// coordinates read as the centre pixel, with a warning.
    CameraRay screenPointToRay(float x, float y) const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onRelease() override;

private:
    ClearMode clearMode_ = ClearMode::Sky;
    Colour clearColour_ = Colour::black();
    uint32_t cullingMask_ = 0xFFFFFFFFu;
    float depth_ = 0;
    float fieldOfView_ = 60;
    bool orthographic_ = false;
    float orthographicSize_ = 5;
    float nearClip_ = 0.3f;
    float farClip_ = 1000;
    int targetDisplay_ = 1;
};

}  // namespace engine
