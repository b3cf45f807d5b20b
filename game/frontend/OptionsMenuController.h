#pragma once
// The options window of the main menu, opened by the menu's Options button: three tab buttons (controls,
// graphics, audio) over the window's content. Opening locks and fades the menu buttons out (0.5 s), waits
// 0.2 s, fades the overlay, the window and its close button in (0.5 s), then the tabs one after another
// 0.15 s apart; closing fades the tabs out together, then the window, then brings the menu buttons back.
// The window's own buttons take input only while it stands open, from the end of its fade-in to the start of
// its fade-out. Fades and waits run on scaled time.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/frontend/MainMenuWindow.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class OptionsMenuController : public MainMenuWindow {
public:
    OptionsMenuController();
    const char* className() const override { return "OptionsMenuController"; }

    // ---- settings ----
    /// Required: the window, its close button, the three tabs and the overlay (mainMenuButtons may be empty).
    engine::Ref<engine::Object> optionsWindow;
    /// The menu button that opens the window; optional.
    engine::Ref<engine::Button> optionsButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> controlsButton, graphicsButton, audioButton;
    engine::Ref<engine::Image> backgroundOverlay;
    engine::Colour overlayColor{0, 0, 0, 0.945f};
    float fadeOutDuration = 0.5f;
    float fadeInDuration = 0.5f;
    /// Seconds between the menu buttons' fade and the window's.
    float delayBetweenAnimations = 0.2f;
    /// Seconds between the starts of the tabs' fade-ins.
    float delayBetweenOptionsButtons = 0.15f;

    /// Starts the open sequence unless a sequence runs or another menu window holds the menu.
    void OpenOptionsMenu();
    /// Starts the close sequence unless a sequence runs.
    void CloseOptionsMenu();

    bool IsAnimating() const { return isAnimating; }

protected:
    void onStart() override;

private:
    std::vector<GroupRef> OwnGroups() const;
    void SetTabsActive(bool on);
    engine::Task OpenOptionsSequence();
    engine::Task CloseOptionsSequence();
    engine::Task FadeInOptionsWindowButtons();

    std::vector<GroupRef> optionsButtonOpacityGroups;
    std::vector<engine::Ref<engine::Object>> optionsWindowButtons;
    GroupRef optionsOpacityGroup;
    GroupRef closeButtonOpacityGroup;
    bool isAnimating = false;
};

}  // namespace game
