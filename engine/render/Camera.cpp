/*
 * Converts between world points and screen pixels and keeps a camera's settings in range. Enable,
 * disable and release enter the component in Rendering's camera list or take it out, and main()
 * picks from that list. The checked setters test first and return before writing, so a refused
 * value leaves the old one. The projections rely on this: they divide by the orthographic size and
 * the tangent without a zero test. Both directions use the same factor f, so screenPointToRay
 * undoes worldToScreen.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Context.h"
#include "engine/render/Material.h"
#include "engine/render/Rendering.h"

namespace engine {

Camera* Camera::main(Context& ctx) { return ctx.system<Rendering>().mainCamera(); }

void Camera::onEnable() { context().system<Rendering>().cameraLive(this); }
void Camera::onDisable() { context().system<Rendering>().cameraGone(this); }
void Camera::onRelease() {
    // Looked up with a null test, so a release with no Rendering system present is skipped.
    // Following onDisable this is a second removal, which cameraGone tolerates.
    if (Rendering* rendering = context().findSystem<Rendering>()) rendering->cameraGone(this);
}

void Camera::setClearColour(Colour c) {
    if (!finiteColour(c)) {
        context().log().warning("Camera clear colour must be finite");
        return;
    }
    clearColour_ = c;
}

void Camera::setDepth(float depth) {
    if (!std::isfinite(depth)) {
        context().log().warning("Camera depth must be finite");
        return;
    }
    depth_ = depth;
}

void Camera::setFieldOfView(float degrees) {
    // Both ends are excluded because f divides by tan(degrees / 2): 0 would make f infinite, and
    // near 180 f shrinks towards 0, which screenPointToRay divides by.
    if (!std::isfinite(degrees) || degrees <= 0 || degrees >= 180) {
        context().log().warning(format("Camera field of view {0} is outside (0, 180)", degrees));
        return;
    }
    fieldOfView_ = degrees;
}

void Camera::setOrthographicSize(float size) {
    if (!std::isfinite(size) || size <= 0) {
        context().log().warning(format("Camera orthographic size {0} must be positive", size));
        return;
    }
    orthographicSize_ = size;
}

void Camera::setClipPlanes(float nearClip, float farClip) {
    if (!std::isfinite(nearClip) || !std::isfinite(farClip) || nearClip <= 0 || farClip <= nearClip) {
        context().log().warning(format("Camera clip planes {0}, {1} refused: need 0 < near < far", nearClip, farClip));
        return;
    }
    nearClip_ = nearClip;
    farClip_ = farClip;
}

void Camera::setTargetDisplay(int display) {
    if (display != 1 && display != 2) {
        context().log().warning(format("Camera target display {0} refused: 1 or 2", display));
        return;
    }
    targetDisplay_ = display;
}

Vec3 Camera::worldToScreen(Vec3 worldPoint) const {
    Rendering& rendering = context().system<Rendering>();
    const Vec2 centre = rendering.centrePixel();
    if (!worldPoint.isFinite()) {
        context().log().warning("Camera worldToScreen given a non-finite point");
        return {centre.x, centre.y, 0};
    }
    const float w = static_cast<float>(rendering.screenWidth());
    const float h = static_cast<float>(rendering.screenHeight());
    // Into camera space: x right, y up, z forward. Only position and rotation take part, not the
    // object's scale.
    const Vec3 pc = transform().rotation().inverse() * (worldPoint - transform().position());
    if (orthographic_) {
        // Pixels per metre: a 1080-high screen with size 5 gives 540 / 5 = 108, so a point 2 m to
        // the right lands 216 pixels right of centre at any depth.
        const float f = (h / 2) / orthographicSize_;
        return {w / 2 + f * pc.x, h / 2 + f * pc.y, pc.z};
    }
    // Guards the divisions below. Points behind the camera still go through and come out mirrored
    // with a negative z, so check z before using x and y.
    if (pc.z == 0) return {centre.x, centre.y, 0};
    // At 1080 high and 60 degrees, f = 540 / tan(30) = about 935; a point 1 m right and 10 m ahead
    // lands about 93.5 pixels right of centre.
    const float f = (h / 2) / std::tan(fieldOfView_ * kDeg2Rad / 2);
    return {w / 2 + f * pc.x / pc.z, h / 2 + f * pc.y / pc.z, pc.z};
}

CameraRay Camera::screenPointToRay(float x, float y) const {
    Rendering& rendering = context().system<Rendering>();
    if (!std::isfinite(x) || !std::isfinite(y)) {
        context().log().warning("Camera screenPointToRay given a non-finite point");
        const Vec2 centre = rendering.centrePixel();
        x = centre.x;
        y = centre.y;
    }
    const float w = static_cast<float>(rendering.screenWidth());
    const float h = static_cast<float>(rendering.screenHeight());
    const Quat rotation = transform().rotation();
    const Vec3 position = transform().position();
    if (orthographic_) {
        const float f = (h / 2) / orthographicSize_;
        const Vec3 local{(x - w / 2) / f, (y - h / 2) / f, nearClip_};
        return {position + rotation * local, rotation * Vec3::forward()};
    }
    const float f = (h / 2) / std::tan(fieldOfView_ * kDeg2Rad / 2);
    // The camera-space point on the plane zc = 1 that projects to (x, y); scaled to the near plane for the origin.
    const Vec3 onUnitPlane{(x - w / 2) / f, (y - h / 2) / f, 1};
    // Scaling by nearClip_ sets the origin's depth along forward, so away from the screen centre
    // the origin is farther than nearClip_ from the camera.
    return {position + rotation * (onUnitPlane * nearClip_), (rotation * onUnitPlane).normalised()};
}

}  // namespace engine
