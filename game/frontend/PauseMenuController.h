#pragma once
// The pause window of the game, opened by its on-screen button or the Escape key (the phone's back key):
// opening stops game time, pauses the audio and hides the game's on-screen controls, then fades the overlay,
// the window and its buttons in (0.3 s); closing fades them out and puts back the time scale, the audio pause
// and the controls as they were when it opened, so a pause over a frozen moment (a day title, a hint) leaves
// it frozen. The main-menu button returns to the main menu through the loading scene. The window's own
// buttons take input only while it stands open, from the end of its fade-in to the start of its fade-out.
// Fades run on real time, so they advance while the game is stopped.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/frontend/ModalWindow.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class PauseMenuController : public ModalWindow {
public:
    PauseMenuController();
    const char* className() const override { return "PauseMenuController"; }

    // ---- settings ----
    /// Required: the window, its resume and main-menu buttons and the overlay.
    engine::Ref<engine::Object> pauseWindow;
    /// The on-screen button of the game that opens the window; optional.
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> mainMenuButton;
    /// The game's on-screen controls, hidden while paused; empty entries are skipped.
    std::vector<engine::Ref<engine::Object>> gameplayUIElements;
    /// The look-sensitivity slider and its caption, faded with the window; each optional.
    engine::Ref<engine::Object> sensitivitySlider, sensitivityLabel;
    engine::Ref<engine::Image> backgroundOverlay;
    engine::Colour overlayColor{0, 0, 0, 0.8f};
    float fadeInDuration = 0.3f;
    float fadeOutDuration = 0.3f;

    /// Starts the open sequence unless a sequence runs or the game is already paused.
    void OpenPauseMenu();
    /// Starts the close sequence unless a sequence runs or the game is not paused.
    void ClosePauseMenu();
    /// Time scale 1, audio unpaused, and the loading-scene hand-off to "MainMenu"; at any time.
    void GoToMainMenu();

    bool IsPaused() const { return isPaused; }
    bool IsAnimating() const { return isAnimating; }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    std::vector<GroupRef> FadedWithWindow() const;
    std::vector<GroupRef> OwnGroups() const;
    void SetWindowActive(bool on);
    void SetGameplayUIActive(bool active);
    engine::Task OpenPauseSequence();
    engine::Task ClosePauseSequence();

    GroupRef pauseOpacityGroup, closeButtonOpacityGroup, mainMenuButtonOpacityGroup;
    GroupRef sensitivitySliderOpacityGroup, sensitivityLabelOpacityGroup;
    bool isPaused = false;
    bool isAnimating = false;
    // What the opening found, put back by the closing.
    float timeScaleBeforePause = 1;
    bool audioPausedBeforePause = false;
    std::vector<bool> uiActiveBeforePause;
};

}  // namespace game
