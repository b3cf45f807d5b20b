/*
 * Runs the options window: a staged opening and closing, three tabs that share one content area,
 * and the controls that write to rendering, audio and the menu music. onStart collects the opacity
 * groups, adds the handlers, hides the window and resets the settings. OpenOptionsMenu and
 * CloseOptionsMenu then each start a sequence, and isAnimating keeps either from starting while
 * one is under way. A tab click goes through SelectOptionButton, which hides the contents of the
 * tabs before showing its own. The quality toggles act as a radio group around
 * currentQualityLevel.
 */
#include "game/frontend/OptionsMenuController.h"

#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/render/Rendering.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/common/SceneObjects.h"
#include "game/frontend/MenuMusic.h"

namespace game {

OptionsMenuController::OptionsMenuController() : MainMenuWindow(FadeClock::Scaled) {
    registerOperation("OpenOptionsMenu", [this] { OpenOptionsMenu(); });
    registerOperation("CloseOptionsMenu", [this] { CloseOptionsMenu(); });
}

void OptionsMenuController::onStart() {
    // These six are what the window cannot work without. The toggles, the volume slider, the
    // options button and the music are optional and are tested where they are used.
    if (!RequireReferences({{"optionsWindow", bool(optionsWindow)},
                            {"closeButton", bool(closeButton)},
                            {"controlsButton", bool(controlsButton)},
                            {"graphicsButton", bool(graphicsButton)},
                            {"audioButton", bool(audioButton)},
                            {"backgroundOverlay", bool(backgroundOverlay)}})) {
        // The run's settings go back to their defaults at every menu start, whatever else is missing.
        ResetSettings();
        return;
    }
    // 1-2. The tabs' objects, switched off.
    optionsWindowButtons.clear();
    // The order set here is also the order in which the tabs later fade in.
    for (engine::Button* tab : {controlsButton.get(), graphicsButton.get(), audioButton.get()})
        optionsWindowButtons.push_back(tab->object().ref());
    SetTabsActive(false);
    // 3. Groups: the menu buttons' as they are, the window's own at opacity 0.
    SetupMainMenuButtonGroups();
    optionsButtonOpacityGroups.clear();
    for (const engine::Ref<engine::Object>& tab : optionsWindowButtons) optionsButtonOpacityGroups.push_back(FindOrAddGroup(tab.get(), true));
    optionsOpacityGroup = FindOrAddGroup(optionsWindow.get(), true);
    closeButtonOpacityGroup = FindOrAddGroup(closeButton.get(), true);
    // OwnGroups reads the groups collected just above, so the lock has to come after them. It
    // holds until the first opening has finished.
    SetGroupsInteractable(OwnGroups(), false);
    // 4. The overlay clear.
    SetOverlayAlpha(backgroundOverlay.get(), overlayColor, 0);
    // 5. The contents' handlers.
    SetupOptionButtons();
    SetupGraphicsToggles();
    SetupAudioControls();
    // 6. The window, the overlay and the close button off, and every content.
    SetActive(optionsWindow.get(), false);
    SetActive(backgroundOverlay.get(), false);
    SetActive(closeButton.get(), false);
    HideContents();
    // 7. Click handlers.
    if (engine::Button* b = optionsButton.get()) b->addListener(ref(), [this] { OpenOptionsMenu(); });
    // Needs no null test, as RequireReferences has already confirmed the close button.
    closeButton->addListener(ref(), [this] { CloseOptionsMenu(); });
    // 8. The run's settings back to their defaults.
    ResetSettings();
}

void OptionsMenuController::SetupOptionButtons() {
    if (engine::Button* b = controlsButton.get()) b->addListener(ref(), [this, b] { SelectOptionButton(b, "controls"); });
    if (engine::Button* b = graphicsButton.get()) b->addListener(ref(), [this, b] { SelectOptionButton(b, "graphics"); });
    if (engine::Button* b = audioButton.get()) b->addListener(ref(), [this, b] { SelectOptionButton(b, "audio"); });
}

// Levels count downward in quality, 0 being high and 2 low. The same number goes to the rendering
// system, so the order here must match its levels.
engine::Toggle* OptionsMenuController::QualityToggle(int level) const {
    switch (level) {
        case 0: return highQualityToggle.get();
        case 1: return mediumQualityToggle.get();
        case 2: return lowQualityToggle.get();
        default: return nullptr;
    }
}

void OptionsMenuController::SetupGraphicsToggles() {
    for (int level = 0; level < 3; ++level) {
        engine::Toggle* toggle = QualityToggle(level);
        if (!toggle) continue;
        // Hears both directions. Switching on selects the level; switching off is undone if the
        // toggle belongs to the current level, and otherwise stands.
        toggle->addListener(ref(), [this, level, toggle](bool on) {
            if (on)
                OnQualityToggleChanged(level);
            else if (currentQualityLevel == level)
                toggle->setIsOn(true);  // the one on stays on: a radio group
        });
        SetToggleColor(toggle, checkboxSelectedColor);
    }
}

void OptionsMenuController::SetupAudioControls() {
    if (engine::Toggle* toggle = musicToggle.get()) {
        // Shown before the handler is added, so showing it starts no music change.
        if (const MenuMusic* music = menuMusicController.get()) toggle->setIsOn(music->musicEnabled);
        toggle->addListener(ref(), [this](bool on) { OnMusicToggleChanged(on); });
        SetToggleColor(toggle, checkboxSelectedColor);
    }
    if (engine::Slider* slider = globalVolumeSlider.get()) {
        // The slider takes the present volume before its handler is added, so showing the value
        // does not write it back.
        slider->setValue(context().system<engine::Audio>().masterVolume());
        slider->addListener(ref(), [this](float value) { OnGlobalVolumeChanged(value); });
    }
}

// Colours and contents are cleared before the chosen ones are set, so the result does not depend
// on which tab was open before. An unknown contentType leaves the content area empty.
void OptionsMenuController::SelectOptionButton(engine::Button* selectedButton, const char* contentType) {
    for (engine::Button* tab : {controlsButton.get(), graphicsButton.get(), audioButton.get()})
        if (tab) SetButtonColor(tab, normalColor);
    SetButtonColor(selectedButton, selectedColor);
    HideContents();
    // As a string_view the comparisons below look at the text; on the bare pointers they would
    // compare addresses.
    const std::string_view kind = contentType;
    if (kind == "controls") {
        SetShown(sensitivitySlider, true);
        SetShown(sensitivityLabel, true);
    } else if (kind == "graphics") {
        ShowGraphicsContent();
    } else if (kind == "audio") {
        ShowAudioContent();
    }
}

// Colours the state block and also the button's own image and label, so the mark shows on each of
// them. The pressed colour is left as it was.
void OptionsMenuController::SetButtonColor(engine::Button* button, engine::Colour colour) {
    if (!button) return;
    engine::ColourBlock block = button->colours();
    block.normal = block.highlighted = block.selected = colour;
    button->setColours(block);
    if (engine::Image* image = button->object().get<engine::Image>()) image->setColour(colour);
    if (engine::Text* label = button->object().getInChildren<engine::Text>(true)) label->setColour(colour);
}

void OptionsMenuController::SetToggleColor(engine::Toggle* toggle, engine::Colour colour) {
    if (!toggle) return;
    // The mark is coloured only if it is an Image; another kind of graphic, or none, is left
    // alone.
    if (auto* mark = dynamic_cast<engine::Image*>(toggle->checkMark())) mark->setColour(colour);
    // The state colours are changed only when the toggle's own object carries an image.
    if (toggle->object().get<engine::Image>()) {
        engine::ColourBlock block = toggle->colours();
        block.normal = {1, 1, 1, 1};
        block.highlighted = block.pressed = block.selected = colour;
        toggle->setColours(block);
    }
}

void OptionsMenuController::OnQualityToggleChanged(int qualityLevel) {
    // Ends the echo when SetQualityLevel switches on the toggle of the level already current.
    if (qualityLevel == currentQualityLevel) return;
    // The new level must be stored before the others are switched off. Going from 0 to 2, toggle 0
    // reports off while the current level is already 2, so its handler lets it stay off; with 0
    // still stored it would switch itself on again.
    currentQualityLevel = qualityLevel;
    for (int level = 0; level < 3; ++level)
        if (engine::Toggle* toggle = QualityToggle(level); toggle && level != qualityLevel) toggle->setIsOn(false);
    SetQualityLevel(qualityLevel);
}

void OptionsMenuController::SetQualityLevel(int level) {
    // Stored first for the same reason: the handlers set off by the loop below compare against
    // this value, and find nothing left to do.
    currentQualityLevel = level;
    context().system<engine::Rendering>().setQualityLevel(level, true);
    for (int l = 0; l < 3; ++l)
        if (engine::Toggle* toggle = QualityToggle(l)) toggle->setIsOn(l == level);
}

// Without a MenuMusic reference the toggle still changes its look but has no effect on the music.
void OptionsMenuController::OnMusicToggleChanged(bool isEnabled) {
    MenuMusic* music = menuMusicController.get();
    if (!music) return;
    if (isEnabled)
        music->EnableMusic();
    else
        music->DisableMusic();
}

// Drives the audio system's master volume and leaves MenuMusic's own volume alone.
void OptionsMenuController::OnGlobalVolumeChanged(float value) { context().system<engine::Audio>().setMasterVolume(value); }

// Shows the same toggles and labels that HideGraphicsContent hides. An element added to one must
// be added to the other, or it would remain on screen under another tab.
void OptionsMenuController::ShowGraphicsContent() {
    for (engine::Toggle* t : {highQualityToggle.get(), mediumQualityToggle.get(), lowQualityToggle.get()}) SetActive(t, true);
    for (const auto* label : {&highQualityLabel, &mediumQualityLabel, &lowQualityLabel}) SetShown(*label, true);
}

void OptionsMenuController::HideGraphicsContent() {
    for (engine::Toggle* t : {highQualityToggle.get(), mediumQualityToggle.get(), lowQualityToggle.get()}) SetActive(t, false);
    for (const auto* label : {&highQualityLabel, &mediumQualityLabel, &lowQualityLabel}) SetShown(*label, false);
}

void OptionsMenuController::ShowAudioContent() {
    SetActive(musicToggle.get(), true);
    SetShown(musicToggleImage, true);
    SetActive(globalVolumeSlider.get(), true);
    SetShown(globalVolumeImage, true);
}

void OptionsMenuController::HideAudioContent() {
    SetActive(musicToggle.get(), false);
    SetShown(musicToggleImage, false);
    SetActive(globalVolumeSlider.get(), false);
    SetShown(globalVolumeImage, false);
}

// Has to cover everything the three tabs can show, because SelectOptionButton and the closing
// sequence rely on it for an empty content area.
void OptionsMenuController::HideContents() {
    SetShown(sensitivitySlider, false);
    SetShown(sensitivityLabel, false);
    HideGraphicsContent();
    HideAudioContent();
}

// Runs on both paths of onStart, so it cannot count on any toggle or slider being set. The music
// toggle is not part of the reset.
void OptionsMenuController::ResetSettings() {
    SetQualityLevel(0);
    // Set directly and not through the slider, which may be missing; the slider is then moved to
    // match.
    context().system<engine::Audio>().setMasterVolume(1);
    if (engine::Slider* slider = globalVolumeSlider.get()) slider->setValue(1);
}

void OptionsMenuController::OpenOptionsMenu() {
    // ClaimMenu comes last, so a call refused because the window is disabled or animating never
    // makes a claim.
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

// Returns a fresh list with the tabs first, then the window and the close button. Empty references
// may be among them, and SetGroupsInteractable skips those.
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
    // The objects are switched on while their opacity is still 0, left so by onStart or by the
    // last closing, so nothing flashes up before the fades.
    SetTabsActive(true);
    // Each opening begins at the controls tab, whichever was open last.
    SelectOptionButton(controlsButton.get(), "controls");
    SetActive(backgroundOverlay.get(), true);
    SetActive(optionsWindow.get(), true);
    SetActive(closeButton.get(), true);
    awaited = FadeWindow(backgroundOverlay, overlayColor, {closeButtonOpacityGroup}, optionsOpacityGroup, true, fadeInDuration);
    co_await awaited;
    awaited = startSequence(FadeInOptionsWindowButtons());
    co_await awaited;
    // The lock is lifted last, so a tab or the close button takes no click during the earlier
    // stages.
    SetGroupsInteractable(OwnGroups(), true);
    isAnimating = false;
}

engine::Task OptionsMenuController::FadeInOptionsWindowButtons() {
    for (const GroupRef& tab : optionsButtonOpacityGroups) {
        if (!tab) continue;
        // The fade is not awaited, so the next tab starts after the delay and not after the fade.
        // With a delay of 0.1 s the three tabs begin at about 0, 0.1 and 0.2 s, and longer fades
        // overlap.
        FadeGroups({tab}, true, fadeInDuration);
        co_await engine::seconds(delayBetweenOptionsButtons);
    }
}

engine::Task OptionsMenuController::CloseOptionsSequence() {
    engine::SequenceHandle awaited;
    isAnimating = true;
    // Locked before the first fade, so no tab can change the contents while the window is going
    // away.
    SetGroupsInteractable(OwnGroups(), false);
    awaited = FadeGroups(optionsButtonOpacityGroups, false, fadeOutDuration);
    co_await awaited;
    // The tabs are switched off after their fade has been awaited; doing it earlier would make
    // them vanish at once.
    SetTabsActive(false);
    awaited = FadeWindow(backgroundOverlay, overlayColor, {closeButtonOpacityGroup}, optionsOpacityGroup, false, fadeOutDuration);
    co_await awaited;
    SetActive(optionsWindow.get(), false);
    SetActive(backgroundOverlay.get(), false);
    SetActive(closeButton.get(), false);
    // The contents stay up through the window's fade and are cleared once it is off, so the window
    // does not empty before the player's eyes.
    HideContents();
    // The delay is the first argument here and the fade duration the second, the reverse of
    // LockOutMainMenu. isAnimating stays set until this has finished, so the window cannot reopen
    // during the return.
    awaited = startSequence(ReturnToMainMenu(delayBetweenAnimations, fadeInDuration));
    co_await awaited;
    isAnimating = false;
}

}  // namespace game
