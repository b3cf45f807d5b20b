#pragma once
// The options window of the main menu, opened by the menu's Options button: three tab buttons (controls,
// graphics, audio) over the window's content. Opening locks and fades the menu buttons out (0.5 s), waits
// 0.2 s, fades the overlay, the window and its close button in (0.5 s), then the tabs one after another
// 0.15 s apart; closing fades the tabs out together, then the window, then brings the menu buttons back.
// The window's own buttons take input only while it stands open, from the end of its fade-in to the start of
// its fade-out. Fades and waits run on scaled time.
//
// Its tabs: "controls" holds the look-sensitivity slider, "graphics" the three quality toggles (high,
// medium, low = levels 0, 1, 2) that act as a radio group, "audio" the menu-music toggle and the master-
// volume slider. Every opening starts on "controls". Quality and master volume are the run's global
// settings; each start of the component puts them back to level 0 and full volume.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/frontend/MainMenuWindow.h"

namespace engine {
class Button;
class Image;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class MenuMusic;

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
    /// "controls": the slider carrying a SensitivitySlider, and its caption; each optional.
    engine::Ref<engine::Object> sensitivitySlider, sensitivityLabel;
    /// "graphics": quality levels 0, 1 and 2 and their captions; each optional.
    engine::Ref<engine::Toggle> highQualityToggle, mediumQualityToggle, lowQualityToggle;
    engine::Ref<engine::Object> highQualityLabel, mediumQualityLabel, lowQualityLabel;
    /// "audio": the menu-music toggle, the master-volume slider (0 to 1) and their pictures; each optional.
    engine::Ref<engine::Toggle> musicToggle;
    engine::Ref<engine::Object> musicToggleImage;
    engine::Ref<engine::Slider> globalVolumeSlider;
    engine::Ref<engine::Object> globalVolumeImage;
    /// The menu's music, switched by the music toggle; optional.
    engine::Ref<MenuMusic> menuMusicController;
    /// The chosen tab's colour and the others'.
    engine::Colour selectedColor{1, 235.0f / 255, 4.0f / 255, 1};
    engine::Colour normalColor{1, 1, 1, 1};
    /// The toggles' check marks and active states.
    engine::Colour checkboxSelectedColor{1, 235.0f / 255, 4.0f / 255, 1};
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
    int CurrentQualityLevel() const { return currentQualityLevel; }

protected:
    void onStart() override;

private:
    void SetupOptionButtons();
    void SetupGraphicsToggles();
    void SetupAudioControls();
    void SelectOptionButton(engine::Button* selectedButton, const char* contentType);
    static void SetButtonColor(engine::Button* button, engine::Colour colour);
    static void SetToggleColor(engine::Toggle* toggle, engine::Colour colour);
    void SetQualityLevel(int level);
    void OnQualityToggleChanged(int qualityLevel);
    void OnMusicToggleChanged(bool isEnabled);
    void OnGlobalVolumeChanged(float value);
    void ShowGraphicsContent();
    void HideGraphicsContent();
    void ShowAudioContent();
    void HideAudioContent();
    /// Off: the sensitivity slider and its label, the graphics and the audio content.
    void HideContents();
    /// Quality level 0, master volume 1 and the volume slider at 1.
    void ResetSettings();
    engine::Toggle* QualityToggle(int level) const;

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
    int currentQualityLevel = 0;
};

}  // namespace game
