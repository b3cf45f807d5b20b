#include "game/frontend/OptionsMenuController.h"

#include "engine/core/Context.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

OptionsMenuController::OptionsMenuController() : MainMenuWindow(FadeClock::Scaled) {
    registerOperation("OpenOptionsMenu", [this] { OpenOptionsMenu(); });
    registerOperation("CloseOptionsMenu", [this] { CloseOptionsMenu(); });
}

void OptionsMenuController::onStart() {
    if (!RequireReferences({{"optionsWindow", bool(optionsWindow)},
                            {"closeButton", bool(closeButton)},
                            {"controlsButton", bool(controlsButton)},
                            {"graphicsButton", bool(graphicsButton)},
                            {"audioButton", bool(audioButton)},
                            {"backgroundOverlay", bool(backgroundOverlay)}}))
        return;
    // 1-2. The tabs' objects, switched off.
    optionsWindowButtons.clear();
    for (engine::Button* tab : {controlsButton.get(), graphicsButton.get(), audioButton.get()})
        optionsWindowButtons.push_back(tab->object().ref());
    SetTabsActive(false);
    // 3. Groups: the menu buttons' as they are, the window's own at opacity 0.
    SetupMainMenuButtonGroups();
    optionsButtonOpacityGroups.clear();
    for (const engine::Ref<engine::Object>& tab : optionsWindowButtons) optionsButtonOpacityGroups.push_back(FindOrAddGroup(tab.get(), true));
    optionsOpacityGroup = FindOrAddGroup(optionsWindow.get(), true);
    closeButtonOpacityGroup = FindOrAddGroup(closeButton.get(), true);
    SetGroupsInteractable(OwnGroups(), false);
    // 4. The overlay clear.
    SetOverlayAlpha(backgroundOverlay.get(), overlayColor, 0);
    // 6. The window, the overlay and the close button off.
    SetActive(optionsWindow.get(), false);
    SetActive(backgroundOverlay.get(), false);
    SetActive(closeButton.get(), false);
    // 7. Click handlers.
    if (engine::Button* b = optionsButton.get()) b->addListener(ref(), [this] { OpenOptionsMenu(); });
    closeButton->addListener(ref(), [this] { CloseOptionsMenu(); });
}

void OptionsMenuController::OpenOptionsMenu() {
    if (!enabled() || isAnimating || !ClaimMenu()) return;
    startSequence(OpenOptionsSequence());
}

void OptionsMenuController::CloseOptionsMenu() {
    if (!enabled() || isAnimating) return;
    startSequence(CloseOptionsSequence());
}

void OptionsMenuController::SetTabsActive(bool on) {
    for (const engine::Ref<engine::Object>& tab : optionsWindowButtons) SetActive(tab.get(), on);
}

std::vector<ModalWindow::GroupRef> OptionsMenuController::OwnGroups() const {
    std::vector<GroupRef> groups = optionsButtonOpacityGroups;
    groups.push_back(optionsOpacityGroup);
    groups.push_back(closeButtonOpacityGroup);
    return groups;
}

engine::Task OptionsMenuController::OpenOptionsSequence() {
    engine::SequenceHandle awaited;
    isAnimating = true;
    awaited = startSequence(LockOutMainMenu(fadeOutDuration, delayBetweenAnimations));
    co_await awaited;
    SetTabsActive(true);
    SetActive(backgroundOverlay.get(), true);
    SetActive(optionsWindow.get(), true);
    SetActive(closeButton.get(), true);
    awaited = FadeWindow(backgroundOverlay, overlayColor, {closeButtonOpacityGroup}, optionsOpacityGroup, true, fadeInDuration);
    co_await awaited;
    awaited = startSequence(FadeInOptionsWindowButtons());
    co_await awaited;
    SetGroupsInteractable(OwnGroups(), true);
    isAnimating = false;
}

engine::Task OptionsMenuController::FadeInOptionsWindowButtons() {
    for (const GroupRef& tab : optionsButtonOpacityGroups) {
        if (!tab) continue;
        FadeGroups({tab}, true, fadeInDuration);
        co_await engine::seconds(delayBetweenOptionsButtons);
    }
}

engine::Task OptionsMenuController::CloseOptionsSequence() {
    engine::SequenceHandle awaited;
    isAnimating = true;
    SetGroupsInteractable(OwnGroups(), false);
    awaited = FadeGroups(optionsButtonOpacityGroups, false, fadeOutDuration);
    co_await awaited;
    SetTabsActive(false);
    awaited = FadeWindow(backgroundOverlay, overlayColor, {closeButtonOpacityGroup}, optionsOpacityGroup, false, fadeOutDuration);
    co_await awaited;
    SetActive(optionsWindow.get(), false);
    SetActive(backgroundOverlay.get(), false);
    SetActive(closeButton.get(), false);
    awaited = startSequence(ReturnToMainMenu(delayBetweenAnimations, fadeInDuration));
    co_await awaited;
    isAnimating = false;
}

}  // namespace game
