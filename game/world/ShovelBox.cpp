/*
 * Opens a lid once, driven by a key check and a per-frame sequence. onStart fixes the two end
 * poses, TryOpen validates the key and speed, and OpenLid blends between the poses. isOpening
 * covers the turn and isOpen is set only at its end.
 */
#include "game/world/ShovelBox.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "game/world/ItemMatch.h"

namespace game {

void ShovelBox::onStart() {
    if (!audioSource) audioSource = engine::Ref<engine::AudioSource>(object().get<engine::AudioSource>());
    if (!audioSource) {
        auto* added = object().add<engine::AudioSource>();
        added->setPlayOnCreate(false);
        audioSource = engine::Ref<engine::AudioSource>(added);
    }
    engine::Object* lid = lidTransform.get();
    if (!lid) {
        context().log().error(kNoLidError + object().name());
        return;
    }
    // The closed pose is whatever the lid has at start; multiplying the turn on the right applies
    // it in the lid's own axes.
    closedRotation = lid->transform().localRotation();
    openRotation = closedRotation * engine::Quat::euler(openDirection);
}

void ShovelBox::TryOpen(engine::Object* heldObject, const ShowMessage& showMessage) {
    if (isOpen || isOpening) return;
    if (!ItemMatch::ByKeyName(heldObject, requiredKeyName)) {
        if (showMessage) showMessage(noKeyMessage);
        return;
    }
    if (!lidTransform) return;
    float speed = openSpeed;
    // Written as !(speed > 0) so that NaN is caught too. A speed of 2 gives a duration of 0.5 s,
    // while the fallback of 0.1 gives 10 s.
    if (!(speed > 0) || !std::isfinite(speed)) {
        context().log().warning(engine::format("[ShovelBox] openSpeed {0} on {1} would never open; using {2}", openSpeed,
                                               object().name(), kMinOpenSpeed));
        speed = kMinOpenSpeed;
    }
    isOpening = true;
    engine::AudioSource* sound = audioSource.get();
    if (sound && openSound) sound->playOneShot(openSound);
    startSequence(OpenLid(1.0 / speed));
}

engine::Task ShovelBox::OpenLid(double duration) {
    double elapsed = 0;
    while (elapsed < duration) {
        const float t = static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0));
        if (engine::Object* lid = lidTransform.get()) lid->transform().setLocalRotation(engine::Quat::slerp(closedRotation, openRotation, t));
        co_await engine::nextFrame();
        elapsed += context().deltaTime();
    }
    // The loop ends without drawing t = 1: with a duration of 0.5 and frames of 0.2 s it draws 0,
    // 0.4 and 0.8, then stops at 0.6 s. This write lands the lid exactly on the open pose.
    if (engine::Object* lid = lidTransform.get()) lid->transform().setLocalRotation(openRotation);
    isOpen = true;
    isOpening = false;
}

}  // namespace game
