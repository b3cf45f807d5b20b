/*
 * Offers the flashlight button while the player is in the trigger and shows a timed message on
 * entry. Leaving hides the button and forces the light off; without a flashlightToggle, entry and
 * exit do nothing.
 */
#include "game/player/FlashlightZone.h"

#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"
#include "game/player/FlashlightToggle.h"

namespace game {

void FlashlightZone::onStart() { ShowLabel(false); }

void FlashlightZone::onTriggerEnter(const engine::TriggerNotice& notice) {
    FlashlightToggle* toggle = flashlightToggle.get();
    if (notice.otherInfo.tag != kPlayerTag || !toggle) return;
    toggle->ShowButton(true);
    ShowMessage();
}

void FlashlightZone::onTriggerExit(const engine::TriggerNotice& notice) {
    FlashlightToggle* toggle = flashlightToggle.get();
    if (notice.otherInfo.tag != kPlayerTag || !toggle) return;
    // The message is left alone here and runs out on its own timer.
    toggle->ShowButton(false);
    toggle->ForceTurnOff();
}

void FlashlightZone::ShowMessage() {
    engine::Text* label = messageText.get();
    if (!label) return;
    label->setText(kMessage);
    ShowLabel(true);
    // A new entry restarts the message's full time.
    stopAllSequences();
    // Must follow the stop above, which would otherwise end this new timer as well.
    startSequence(HideMessageLater());
}

engine::Task FlashlightZone::HideMessageLater() {
    co_await engine::seconds(messageDuration);
    ShowLabel(false);
}

void FlashlightZone::ShowLabel(bool on) {
    if (engine::Text* label = messageText.get()) label->object().setActive(on);
}

}  // namespace game
