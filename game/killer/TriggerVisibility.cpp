/*
 * Hides the crouch and stand buttons while at least one zone holds the player, and restores them
 * when the last one lets go. The zones share a per-run registry listing the holders and the
 * buttons' earlier state. Entries lead to Take; exits, deactivation and destruction lead to Let.
 */
#include "game/killer/TriggerVisibility.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"

namespace game {

namespace {

bool Shown(const engine::Ref<engine::Object>& button) {
    const engine::Object* o = button.get();
    // Reads the object's own switch, the one Show sets, so a hidden parent does not distort the
    // saved state.
    return o && o->activeSelf();
}

void Show(const engine::Ref<engine::Object>& button, bool on) {
    if (engine::Object* o = button.get()) o->setActive(on);
}

}  // namespace

bool TriggerVisibility::IsPlayerInAnyZone(engine::Context& ctx) {
    const auto& holding = ctx.perRun<Registry>().holding;
    // Destroyed zones can linger in the list until the next Take or Let, so only live ones count.
    return std::any_of(holding.begin(), holding.end(), [](const engine::Ref<TriggerVisibility>& z) { return z.alive(); });
}

void TriggerVisibility::onTriggerEnter(const engine::TriggerNotice& notice) {
    if (inside.Enter(notice)) Take();
}

void TriggerVisibility::onTriggerExit(const engine::TriggerNotice& notice) {
    if (inside.Exit(notice)) Let();
}

void TriggerVisibility::onDisable() {
    // A zone whose object goes inactive (or is destroyed) hears no more exits: it lets the player go now.
    // A zone merely switched off still hears them and keeps counting.
    if (object().activeInHierarchy() && object().alive()) return;
    inside.Clear();
    Let();
}

void TriggerVisibility::onDestroy() {
    inside.Clear();
    Let();
}

void TriggerVisibility::Take() {
    auto& shared = context().perRun<Registry>();
    // Swept first, since a dead holder would make the list look occupied and the buttons' state
    // would not be recorded.
    std::erase_if(shared.holding, [](const engine::Ref<TriggerVisibility>& z) { return !z; });
    if (std::find(shared.holding.begin(), shared.holding.end(), this) != shared.holding.end()) return;
    // Only the first holder records. A second, overlapping zone would find the buttons already
    // hidden and save that as their normal state.
    if (shared.holding.empty()) {
        wasCrouchButtonActive = Shown(crouchButton);
        wasStandButtonActive = Shown(standButton);
        shared.crouchButton = crouchButton;
        shared.standButton = standButton;
        shared.crouchWasShown = wasCrouchButtonActive;
        shared.standWasShown = wasStandButtonActive;
    }
    shared.holding.push_back(refAs<TriggerVisibility>());
    HideButtons();
    playerHidden = true;
}

void TriggerVisibility::Let() {
    auto& shared = context().perRun<Registry>();
    const TriggerVisibility* self = this;
    const size_t removed = std::erase_if(
        shared.holding, [self](const engine::Ref<TriggerVisibility>& z) { return !z || z.get() == self; });
    playerHidden = false;
    // Nothing is restored if this zone held nothing, as when onDestroy follows onDisable, or while
    // another zone still holds the player.
    if (removed == 0 || !shared.holding.empty()) return;
    Show(shared.crouchButton, shared.crouchWasShown);
    Show(shared.standButton, shared.standWasShown);
    shared.crouchButton.reset();
    shared.standButton.reset();
}

void TriggerVisibility::HideButtons() {
    Show(crouchButton, false);
    Show(standButton, false);
}

}  // namespace game
