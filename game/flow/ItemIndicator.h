#pragma once
// The hint marker: an image on the screen overlay over the hinted item, or pinned to the screen's margin in its
// direction when the item is off screen or behind the camera, with a countdown in whole seconds. It ends when
// the countdown runs out, when the hub picks any item up, when HintManager sees a strike, or when the item is
// destroyed without being picked up. Units: pixels from the bottom-left corner, seconds of scaled time.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Image;
class Text;
}  // namespace engine

namespace game {

class ItemIndicator : public engine::Behaviour {
public:
    const char* className() const override { return "ItemIndicator"; }

    // ---- settings ----
    engine::Ref<engine::Image> indicatorImage;
    float indicatorDuration = 30;
    /// Margin kept from the screen's edges.
    float edgePadding = 50;
    /// The countdown, and a label shown with it.
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Text> hintDurationLabel;
    /// Found before the first frame when empty, else when the marker is first placed: the main camera.
    engine::Ref<engine::Camera> mainCamera;

    // ---- operations ----
    /// Shows the marker for this item object and starts the countdown.
    void StartIndicator(engine::Object* item);
    /// Hides the marker and forgets its target.
    void StopIndicator();
    bool IsActive() const { return isActive; }

    /// Where the marker stands for a projected point (x, y pixels, z the signed depth) on a screen of this size:
    /// at the pixel when the point is in front and strictly inside the margin, else on the margin in its
    /// direction from the centre (from the point to the centre when it is behind, depth 0 included). A point
    /// straight ahead or behind through the centre gives the bottom-centre of the margin.
    static engine::Vec2 MarkerPosition(engine::Vec3 projected, float width, float height, float edgePadding);

    // ---- read-only state ----
    engine::Object* TargetItem() const { return targetItem.get(); }
    float Timer() const { return timer; }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void ShowParts(bool on);
    void PlaceMarker(engine::Object& item);

    engine::Ref<engine::Object> targetItem;
    float timer = 0;
    bool isActive = false;
};

}  // namespace game
