#include "game/flow/ItemIndicator.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Context.h"
#include "engine/render/Camera.h"
#include "engine/render/Rendering.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace game {

void ItemIndicator::onStart() {
    if (!mainCamera) mainCamera = engine::Ref<engine::Camera>(engine::Camera::main(context()));
    ShowParts(false);
}

void ItemIndicator::StartIndicator(engine::Object* item) {
    targetItem = item ? item->ref() : engine::Ref<engine::Object>();
    isActive = true;
    timer = indicatorDuration;
    if (engine::Text* text = timerText.get()) text->setText(std::to_string(engine::math::ceilToInt(timer)));
    ShowParts(true);
}

void ItemIndicator::StopIndicator() {
    targetItem.reset();
    isActive = false;
    ShowParts(false);
}

void ItemIndicator::ShowParts(bool on) {
    if (engine::Image* image = indicatorImage.get()) image->object().setActive(on);
    if (engine::Text* text = timerText.get()) text->object().setActive(on);
    if (engine::Text* label = hintDurationLabel.get()) label->object().setActive(on);
}

void ItemIndicator::onUpdate() {
    if (!isActive) return;
    engine::Object* item = targetItem.get();
    // An item destroyed without a pick-up (used up, broken) ends the hint as a pick-up would.
    if (!item) {
        StopIndicator();
        return;
    }
    timer -= context().deltaTime();
    if (engine::Text* text = timerText.get()) text->setText(std::to_string(engine::math::ceilToInt(timer)));
    if (timer <= 0) {
        StopIndicator();
        return;
    }
    PlaceMarker(*item);
}

void ItemIndicator::PlaceMarker(engine::Object& item) {
    // The intro has the gameplay camera switched off when the level starts, so there may have been no main
    // camera to take before the first frame.
    if (!mainCamera) mainCamera = engine::Ref<engine::Camera>(engine::Camera::main(context()));
    engine::Camera* camera = mainCamera.get();
    engine::Image* image = indicatorImage.get();
    if (!camera || !image) return;
    auto& rendering = context().system<engine::Rendering>();
    const engine::Vec3 projected = camera->worldToScreen(item.transform().position());
    const engine::Vec2 at = MarkerPosition(projected, static_cast<float>(rendering.screenWidth()),
                                           static_cast<float>(rendering.screenHeight()), edgePadding);
    if (auto* rect = image->object().get<engine::UIRect>()) rect->placeAtScreenPixel(at);
}

engine::Vec2 ItemIndicator::MarkerPosition(engine::Vec3 projected, float width, float height, float edgePadding) {
    const bool finite = std::isfinite(projected.x) && std::isfinite(projected.y) && std::isfinite(projected.z);
    if (finite && projected.z > 0 && projected.x > edgePadding && projected.x < width - edgePadding &&
        projected.y > edgePadding && projected.y < height - edgePadding)
        return {projected.x, projected.y};
    const engine::Vec2 centre{width / 2, height / 2};
    engine::Vec2 direction;
    if (finite) {
        direction = engine::Vec2{projected.x, projected.y} - centre;
        // Depth 0 (in the camera's plane) counts as behind: its projection says nothing about its side.
        if (projected.z <= 0) direction = direction * -1.0f;
        direction = direction.normalised();
    }
    // Straight ahead or behind through the centre, there is no side to point to: the bottom of the screen,
    // where a turn round starts.
    if (direction.x == 0 && direction.y == 0) return {centre.x, edgePadding};
    constexpr float kNoLimit = std::numeric_limits<float>::infinity();
    const float alongX = direction.x != 0 ? (centre.x - edgePadding) / std::fabs(direction.x) : kNoLimit;
    const float alongY = direction.y != 0 ? (centre.y - edgePadding) / std::fabs(direction.y) : kNoLimit;
    return centre + direction * std::min(alongX, alongY);
}

}  // namespace game
