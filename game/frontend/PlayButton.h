#pragma once
// The difficulty window of the main menu, opened by the menu's Play button: four difficulty buttons (Easy,
// Normal, Hard, Expert), a picture per level and a start button that starts the game through the loading
// scene. Opening locks and fades the menu buttons out (0.5 s), waits 0.2 s, fades the overlay, the window
// and its close button in (0.5 s) and then the five inner buttons (0.5 s); closing runs the other way. Every
// opening marks the level the run's difficulty holder has (Easy without one or for a level outside the four).
// The window's own buttons take input only while it stands open, from the end of its fade-in to the start of
// its fade-out. Fades and waits run on scaled time.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/common/DifficultyLevel.h"
#include "game/frontend/MainMenuWindow.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class PlayButton : public MainMenuWindow {
public:
    PlayButton();
    const char* className() const override { return "PlayButton"; }

    // ---- settings ----
    /// The menu button that opens the window; optional.
    engine::Ref<engine::Button> playButton;
    /// Required: the window, its close button and the overlay (mainMenuButtons may be empty).
    engine::Ref<engine::Object> difficultyWindow;
    engine::Ref<engine::Button> closeDifficultyButton;
    engine::Ref<engine::Image> backgroundOverlay;
    engine::Colour overlayColor{0, 0, 0, 0.945f};
    /// The inner buttons, each optional.
    engine::Ref<engine::Button> easyButton, normalButton, hardButton, expertButton, startButton;
    /// State colours of the chosen difficulty button and of the others.
    engine::Colour selectedColor{1, 0, 0, 1};
    engine::Colour normalButtonColor{1, 1, 1, 1};
    /// A picture per level; at most one is on, the chosen level's.
    engine::Ref<engine::Object> easyInfoImage, normalInfoImage, hardInfoImage, expertInfoImage;
    float fadeOutDuration = 0.5f;
    float fadeInDuration = 0.5f;
    /// Seconds between the menu buttons' fade and the window's.
    float delayBetweenAnimations = 0.2f;

    /// Starts the open sequence unless a sequence runs or another menu window holds the menu.
    void OpenDifficultyWindow();
    /// Starts the close sequence unless a sequence runs.
    void CloseDifficultyWindow();
    void SelectEasy() { Select(DifficultyLevel::Easy); }
    void SelectNormal() { Select(DifficultyLevel::Normal); }
    void SelectHard() { Select(DifficultyLevel::Hard); }
    void SelectExpert() { Select(DifficultyLevel::Expert); }
    /// The loading-scene hand-off to "Gameplay", at once.
    void StartGame();

    bool IsAnimating() const { return isAnimating; }

protected:
    void onStart() override;

private:
    void Select(DifficultyLevel level);
    void SetupDifficultyButtons();
    void SetDefaultDifficulty();
    void SetSelectedDifficultyButton(engine::Button* selectedButton);
    void ShowInfoImage(engine::Object* imageToShow);
    engine::Button* ButtonOf(DifficultyLevel level) const;
    engine::Object* InfoImageOf(DifficultyLevel level) const;
    /// The window's own groups, whose interactable flag opens and closes its input.
    std::vector<GroupRef> OwnGroups() const;
    std::vector<GroupRef> InnerButtonGroups() const;
    engine::Task OpenDifficultySequence();
    engine::Task CloseDifficultySequence();

    GroupRef difficultyOpacityGroup, closeButtonOpacityGroup;
    GroupRef easyButtonOpacityGroup, normalButtonOpacityGroup, hardButtonOpacityGroup, expertButtonOpacityGroup, startButtonOpacityGroup;
    bool isAnimating = false;
};

}  // namespace game
