#pragma once
// A fading modal window of the main menu (options, difficulty): while it opens, stands open and closes, the
// menu's own buttons are locked and faded out, and no other menu window may open. One window at a time holds
// the menu: the claim is taken with the open request and given back at the end of the close sequence. Opening
// a window also stops the menu's staged button reveal, whose later fade-ins would otherwise show and unlock
// the buttons under the window.
#include <vector>

#include "game/frontend/ModalWindow.h"

namespace game {

class MainMenuWindow : public ModalWindow {
public:
    // ---- settings ----
    /// The main-menu buttons locked and faded while the window is up; empty entries are skipped.
    std::vector<engine::Ref<engine::Object>> mainMenuButtons;

    /// The menu window that stands open or is opening or closing in this scene, or nullptr.
    static MainMenuWindow* OpenWindow(engine::Context& ctx);

protected:
    using ModalWindow::ModalWindow;

    /// Finds or adds the group of each main-menu button, opacity kept, at the same index (none where empty).
    void SetupMainMenuButtonGroups();
    /// The interactable and the input-blocking flag of every main-menu button's group.
    void SetMainMenuButtonsInteractable(bool interactable);
    engine::SequenceHandle FadeOutMainMenuButtons(float duration) { return FadeGroups(buttonOpacityGroups, false, duration); }
    engine::SequenceHandle FadeInMainMenuButtons(float duration) { return FadeGroups(buttonOpacityGroups, true, duration); }
    /// The head of an open sequence: the menu buttons locked, faded out, then the wait before the window.
    engine::Task LockOutMainMenu(float fadeOutDuration, float delayBetweenAnimations);
    /// The tail of a close sequence: the wait, the menu buttons faded back in and unlocked, the menu given back.
    engine::Task ReturnToMainMenu(float delayBetweenAnimations, float fadeInDuration);

    /// Takes the menu for this window; false (and nothing changes) while another window holds it. Stops the
    /// menu's button reveal.
    bool ClaimMenu();
    /// Gives the menu back (only when this window holds it).
    void ReleaseMenu();

    std::vector<GroupRef> buttonOpacityGroups;

private:
    struct MenuHolder {
        engine::Ref<MainMenuWindow> window;
    };
};

}  // namespace game
