/*
 * Supplies the shared steps of a menu window's open and close sequences. A per-scene holder names
 * the window that has the menu, and claiming and releasing go through it. The button groups must
 * be set up first, since locking and fading work on that list.
 */
#include "game/frontend/MainMenuWindow.h"

#include "engine/core/Context.h"
#include "engine/ui/CanvasGroup.h"
#include "game/frontend/PressAnyKeyPrompt.h"

namespace game {

MainMenuWindow* MainMenuWindow::OpenWindow(engine::Context& ctx) { return ctx.perScene<MenuHolder>().window.get(); }

void MainMenuWindow::SetupMainMenuButtonGroups() {
    // Cleared first, so a repeated setup does not list the groups twice.
    buttonOpacityGroups.clear();
    for (const engine::Ref<engine::Object>& button : mainMenuButtons) buttonOpacityGroups.push_back(FindOrAddGroup(button.get(), false));
}

void MainMenuWindow::SetMainMenuButtonsInteractable(bool interactable) {
    for (const GroupRef& g : buttonOpacityGroups) {
        engine::CanvasGroup* group = g.get();
        if (!group) continue;
        group->setInteractable(interactable);
        group->setBlocksTouches(interactable);
    }
}

engine::Task MainMenuWindow::LockOutMainMenu(float fadeOutDuration, float delayBetweenAnimations) {
    // Locked before the fade starts, so a button that is still fading takes no press.
    SetMainMenuButtonsInteractable(false);
    engine::SequenceHandle awaited = FadeOutMainMenuButtons(fadeOutDuration);
    co_await awaited;
    co_await engine::seconds(delayBetweenAnimations);
}

engine::Task MainMenuWindow::ReturnToMainMenu(float delayBetweenAnimations, float fadeInDuration) {
    co_await engine::seconds(delayBetweenAnimations);
    engine::SequenceHandle awaited = FadeInMainMenuButtons(fadeInDuration);
    co_await awaited;
    // Unlocked after the fade has finished; the menu is released last, so another window cannot
    // claim it while the buttons return.
    SetMainMenuButtonsInteractable(true);
    ReleaseMenu();
}

bool MainMenuWindow::ClaimMenu() {
    MenuHolder& holder = context().perScene<MenuHolder>();
    // A window that already holds the menu may claim it again; only a different live holder
    // refuses.
    if (MainMenuWindow* other = holder.window.get(); other && other != this) return false;
    holder.window = refAs<MainMenuWindow>();
    if (PressAnyKeyPrompt* prompt = context().findFirst<PressAnyKeyPrompt>()) prompt->StopButtonReveal();
    return true;
}

void MainMenuWindow::ReleaseMenu() {
    MenuHolder& holder = context().perScene<MenuHolder>();
    if (holder.window.get() == this) holder.window = {};
}

}  // namespace game
