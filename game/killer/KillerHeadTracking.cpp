#include "game/killer/KillerHeadTracking.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"
#include "game/killer/ChaseAI.h"

namespace game {

namespace {
constexpr float kToDegrees = 57.29577951308232f;
/// Within this many degrees of straight behind, the head keeps the side it turned to last frame.
constexpr float kBehindBand = 30;
}  // namespace

void KillerHeadTracking::onStart() {
    if (const engine::Object* head = headBone.get()) {
        defaultHeadRotation = head->transform().localRotation();
        poseBase = defaultHeadRotation;
    }
}

void KillerHeadTracking::onLateUpdate() {
    engine::Object* head = headBone.get();
    const ChaseAI* ai = chaseAI.get();
    if (!head || !playerTarget || !ai) return;
    if (ai->IsKillerDown()) {
        // The fallen body's bones are the physics' to move; the head starts again from wherever it lies.
        hasWritten = false;
        return;
    }
    const engine::Quat current = head->transform().localRotation();
    // A rotation other than the one written last frame was put there by the animation this frame.
    if (!hasWritten || !(current == lastWritten)) poseBase = current;
    const engine::Quat from = hasWritten ? lastWritten : current;
    const float dt = context().deltaTime();
    engine::Quat next;
    if (ai->IsChasing()) {
        next = engine::Quat::slerp(from, TurnTowardPlayer(*head), std::clamp(dt * kFollowRate, 0.0f, 1.0f));
    } else {
        lastYawSide = 0;
        next = engine::Quat::slerp(from, poseBase, std::clamp(dt * returnSpeed, 0.0f, 1.0f));
    }
    head->transform().setLocalRotation(next);
    lastWritten = head->transform().localRotation();
    hasWritten = true;
}

engine::Quat KillerHeadTracking::TurnTowardPlayer(const engine::Object& head) {
    const engine::Vec3 toPlayer = playerTarget->transform().position() - head.transform().position();
    if (toPlayer.length() < 1e-5f) return poseBase;
    const engine::Quat parentRotation = head.parent() ? head.parent()->transform().rotation() : engine::Quat::identity();
    const engine::Vec3 d = (parentRotation * poseBase).inverse() * toPlayer;
    float yaw = std::atan2(d.x, d.z) * kToDegrees;
    float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kToDegrees;
    if (std::fabs(yaw) > 180 - kBehindBand && lastYawSide != 0 && (yaw > 0 ? 1 : -1) != lastYawSide)
        yaw = static_cast<float>(lastYawSide) * std::fabs(yaw);
    yaw = std::clamp(yaw, -maxYawAngle, maxYawAngle);
    pitch = std::clamp(pitch, -maxPitchAngle, maxPitchAngle);
    lastYawSide = yaw > 0 ? 1 : (yaw < 0 ? -1 : 0);
    return poseBase * engine::Quat::euler(pitch, yaw, 0);
}

}  // namespace game
