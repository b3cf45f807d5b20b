/*
 * Shows the flashlight button and a timed message when the player enters, then hides the button
 * and turns the light off when he leaves. Zones may share one label, so a per-scene registry
 * records which zone showed its message last. ShowMessage claims the label and restarts the timer,
 * and the timer hides the label only if the claim still stands.
 */
#include "game/player/FlashlightZone.h"

#include <algorithm>

#include "engine/core/Context.h"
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
    toggle->ShowButton(false);
    // The message timer is left running, so the text may outlast the visit.
    toggle->ForceTurnOff();
}

void FlashlightZone::ShowMessage() {
    engine::Text* label = messageText.get();
    if (!label) return;
    label->setText(kMessage);
    ShowLabel(true);
    OwnsLabel(true);
    // A new entry restarts the message's full time.
    stopAllSequences();
    startSequence(HideMessageLater());
}

engine::Task FlashlightZone::HideMessageLater() {
    co_await engine::seconds(messageDuration);
    // A zone that showed the message on the same label since owns its hide.
    if (OwnsLabel(false)) ShowLabel(false);
}

// Claims the label when take is set, and in both cases tells whether this zone owns it. If A
// claims and then B does, A's timer gets false and leaves B's text up.
bool FlashlightZone::OwnsLabel(bool take) {
    engine::Text* label = messageText.get();
    if (!label) return false;
    auto& owners = context().perScene<Registry>().owners;
    // Swept before the search, since erasing afterwards would invalidate the iterator.
    std::erase_if(owners, [](const auto& entry) { return !entry.first; });
    auto at = std::find_if(owners.begin(), owners.end(), [label](const auto& entry) { return entry.first.get() == label; });
    if (take) {
        if (at == owners.end()) at = owners.insert(owners.end(), {engine::Ref<engine::Text>(label), {}});
        at->second = refAs<FlashlightZone>();
    }
    return at != owners.end() && at->second.get() == this;
}

void FlashlightZone::ShowLabel(bool on) {
    if (engine::Text* label = messageText.get()) label->object().setActive(on);
}

}  // namespace game
