/*
 * Runs the pause window as two coroutines that share isPaused and isAnimating. The on-screen
 * buttons, Escape and the registered operations go through OpenPauseMenu and ClosePauseMenu, whose
 * checks start a sequence only from the matching settled state. The opening saves the time scale,
 * the audio pause and the controls' active states before it changes them; the closing writes them
 * back once its fade is over. Leaving for the main menu bypasses that restore and sets plain
 * running values.
 */
#include "game/frontend/PauseMenuController.h"

#include "engine/audio/Audio.h"
#include "engine/core/Context.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/flow/CutsceneManager.h"
#include "game/flow/SceneFlow.h"

namespace game {

PauseMenuController::PauseMenuController() : ModalWindow(FadeClock::Real) {
    registerOperation("OpenPauseMenu", [this] { OpenPauseMenu(); });
    registerOperation("ClosePauseMenu", [this] { ClosePauseMenu(); });
}

void PauseMenuController::onStart() {
    if (!RequireReferences({{"pauseWindow", bool(pauseWindow)},
                            {"closeButton", bool(closeButton)},
                            {"mainMenuButton", bool(mainMenuButton)},
                            {"backgroundOverlay", bool(backgroundOverlay)}}))
        return;
    // 1. Groups at opacity 0, closed to input until the window stands open.
    pauseOpacityGroup = FindOrAddGroup(pauseWindow.get(), true);
    closeButtonOpacityGroup = FindOrAddGroup(closeButton.get(), true);
    mainMenuButtonOpacityGroup = FindOrAddGroup(mainMenuButton.get(), true);
    sensitivitySliderOpacityGroup = FindOrAddGroup(sensitivitySlider.get(), true);
    sensitivityLabelOpacityGroup = FindOrAddGroup(sensitivityLabel.get(), true);
    // OwnGroups reads the five group members, so this has to follow their assignment.
    SetGroupsInteractable(OwnGroups(), false);
    // 2. Click handlers.
    if (engine::Button* b = pauseButton.get()) b->addListener(ref(), [this] { OpenPauseMenu(); });
    closeButton->addListener(ref(), [this] { ClosePauseMenu(); });
    mainMenuButton->addListener(ref(), [this] { GoToMainMenu(); });
    // 3-4. The overlay clear and the whole window off.
    SetOverlayAlpha(backgroundOverlay.get(), overlayColor, 0);
    SetWindowActive(false);
    // 5. The controls on, unless the intro has them hidden (it plays on every load and shows them at its end).
    const CutsceneManager* intro = CutsceneManager::Instance(context());
    // An intro that exists but has not started yet counts as playing: this onStart may run before
    // the intro's own, when IsCutscenePlaying alone would not tell.
    const bool introPlays = intro && (intro->IsCutscenePlaying() || !intro->started());
    if (!introPlays) SetGameplayUIActive(true);
}

void PauseMenuController::onUpdate() {
    if (!context().system<engine::Input>().keyWentDown(engine::Key::Escape)) return;
    // isPaused is already true while the opening fades, so Escape then asks for a close, which
    // isAnimating refuses. A press during either fade is dropped, not queued.
    if (isPaused)
        ClosePauseMenu();
    else
        OpenPauseMenu();
}

void PauseMenuController::OpenPauseMenu() {
    if (!enabled() || isAnimating || isPaused) return;
    startSequence(OpenPauseSequence());
}

void PauseMenuController::ClosePauseMenu() {
    if (!enabled() || isAnimating || !isPaused) return;
    startSequence(ClosePauseSequence());
}

void PauseMenuController::GoToMainMenu() {
    // The values saved at opening are ignored here. The main menu's windows fade on scaled time,
    // which a scale of 0 carried over would hold still.
    context().setTimeScale(1);
    context().system<engine::Audio>().setPaused(false);
    isPaused = false;
    LoadThroughLoadingScene(context(), kMainMenuScene);
}

// Leaves out the window's own group, which FadeWindow takes as a separate argument; OwnGroups adds
// it for switching input.
std::vector<ModalWindow::GroupRef> PauseMenuController::FadedWithWindow() const {
    return {closeButtonOpacityGroup, mainMenuButtonOpacityGroup, sensitivitySliderOpacityGroup, sensitivityLabelOpacityGroup};
}

std::vector<ModalWindow::GroupRef> PauseMenuController::OwnGroups() const {
    std::vector<GroupRef> groups = FadedWithWindow();
    groups.push_back(pauseOpacityGroup);
    return groups;
}

void PauseMenuController::SetWindowActive(bool on) {
    SetActive(pauseWindow.get(), on);
    SetActive(backgroundOverlay.get(), on);
    SetActive(closeButton.get(), on);
    SetActive(mainMenuButton.get(), on);
    SetActive(sensitivitySlider.get(), on);
    SetActive(sensitivityLabel.get(), on);
}

void PauseMenuController::SetGameplayUIActive(bool active) {
    for (const engine::Ref<engine::Object>& element : gameplayUIElements) SetActive(element.get(), active);
}

engine::Task PauseMenuController::OpenPauseSequence() {
    engine::SequenceHandle awaited;
    isPaused = true;
    isAnimating = true;
    auto& audio = context().system<engine::Audio>();
    // Both values must be read before the two writes below, or closing would put back a stopped
    // game. Opened over a moment already at scale 0 with the audio running, closing writes back 0
    // and false.
    timeScaleBeforePause = context().timeScale();
    audioPausedBeforePause = audio.paused();
    context().setTimeScale(0);
    audio.setPaused(true);
    uiActiveBeforePause.clear();
    // One entry per element, false for an empty reference, so that indices match
    // gameplayUIElements at closing. Taken before the controls go off, as every entry would be
    // false afterwards.
    for (const engine::Ref<engine::Object>& element : gameplayUIElements) uiActiveBeforePause.push_back(element && element->activeSelf());
    SetGameplayUIActive(false);
    SetWindowActive(true);
    awaited = FadeWindow(backgroundOverlay, overlayColor, FadedWithWindow(), pauseOpacityGroup, true, fadeInDuration);
    co_await awaited;
    SetGroupsInteractable(OwnGroups(), true);
    isAnimating = false;
}

engine::Task PauseMenuController::ClosePauseSequence() {
    engine::SequenceHandle awaited;
    isAnimating = true;
    SetGroupsInteractable(OwnGroups(), false);
    awaited = FadeWindow(backgroundOverlay, overlayColor, FadedWithWindow(), pauseOpacityGroup, false, fadeOutDuration);
    co_await awaited;
    SetWindowActive(false);
    // Stops at the shorter list if the elements changed in number meanwhile. Controls that were
    // off before stay off: with true, false, true saved, the second is not touched.
    for (size_t i = 0; i < gameplayUIElements.size() && i < uiActiveBeforePause.size(); ++i)
        if (uiActiveBeforePause[i]) SetActive(gameplayUIElements[i].get(), true);
    context().setTimeScale(timeScaleBeforePause);
    context().system<engine::Audio>().setPaused(audioPausedBeforePause);
    isPaused = false;
    isAnimating = false;
}

}  // namespace game
