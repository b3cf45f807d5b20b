/*
 * Runs the difficulty window of the main menu as an opening and a closing coroutine, with
 * isAnimating refusing a new one while either runs. The opening claims the menu, waits for the
 * menu buttons to go, then fades in the window and after it the inner buttons; the closing
 * reverses this and hands the menu back. The chosen level is not kept here: Select writes it to
 * the DifficultyManager, and each opening reads it from there to set the button colours and the
 * picture.
 */
#include "game/frontend/PlayButton.h"

#include "engine/core/Context.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/flow/DifficultyManager.h"
#include "game/flow/SceneFlow.h"

namespace game {

PlayButton::PlayButton() : MainMenuWindow(FadeClock::Scaled) {
    registerOperation("OpenDifficultyWindow", [this] { OpenDifficultyWindow(); });
    registerOperation("CloseDifficultyWindow", [this] { CloseDifficultyWindow(); });
    registerOperation("StartGame", [this] { StartGame(); });
}

void PlayButton::onStart() {
    if (!RequireReferences({{"difficultyWindow", bool(difficultyWindow)},
                            {"closeDifficultyButton", bool(closeDifficultyButton)},
                            {"backgroundOverlay", bool(backgroundOverlay)}}))
        return;
    // 1. Groups: the menu buttons' as they are, the window's own at opacity 0.
    SetupMainMenuButtonGroups();
    difficultyOpacityGroup = FindOrAddGroup(difficultyWindow.get(), true);
    closeButtonOpacityGroup = FindOrAddGroup(closeDifficultyButton.get(), true);
    easyButtonOpacityGroup = FindOrAddGroup(easyButton.get(), true);
    normalButtonOpacityGroup = FindOrAddGroup(normalButton.get(), true);
    hardButtonOpacityGroup = FindOrAddGroup(hardButton.get(), true);
    expertButtonOpacityGroup = FindOrAddGroup(expertButton.get(), true);
    startButtonOpacityGroup = FindOrAddGroup(startButton.get(), true);
    // Needs the seven groups assigned above, since OwnGroups collects them from the members.
    SetGroupsInteractable(OwnGroups(), false);
    // 2. The overlay clear.
    SetOverlayAlpha(backgroundOverlay.get(), overlayColor, 0);
    // 3. Everything of the window off.
    SetActive(backgroundOverlay.get(), false);
    SetActive(difficultyWindow.get(), false);
    SetActive(closeDifficultyButton.get(), false);
    for (engine::Button* b : {easyButton.get(), normalButton.get(), hardButton.get(), expertButton.get(), startButton.get()}) SetActive(b, false);
    for (engine::Object* o : {easyInfoImage.get(), normalInfoImage.get(), hardInfoImage.get(), expertInfoImage.get()}) SetActive(o, false);
    // 4. Click handlers.
    if (engine::Button* b = playButton.get()) b->addListener(ref(), [this] { OpenDifficultyWindow(); });
    if (engine::Button* b = closeDifficultyButton.get()) b->addListener(ref(), [this] { CloseDifficultyWindow(); });
    SetupDifficultyButtons();
}

// Each button is checked on its own, so a missing one takes away only its own action.
void PlayButton::SetupDifficultyButtons() {
    if (engine::Button* b = easyButton.get()) b->addListener(ref(), [this] { SelectEasy(); });
    if (engine::Button* b = normalButton.get()) b->addListener(ref(), [this] { SelectNormal(); });
    if (engine::Button* b = hardButton.get()) b->addListener(ref(), [this] { SelectHard(); });
    if (engine::Button* b = expertButton.get()) b->addListener(ref(), [this] { SelectExpert(); });
    if (engine::Button* b = startButton.get()) b->addListener(ref(), [this] { StartGame(); });
}

void PlayButton::OpenDifficultyWindow() {
    // ClaimMenu stands last so that a call refused for being disabled or in mid-sequence never
    // makes a claim.
    if (!enabled() || isAnimating || !ClaimMenu()) return;
    startSequence(OpenDifficultySequence());
}

void PlayButton::CloseDifficultyWindow() {
    if (!enabled() || isAnimating) return;
    startSequence(CloseDifficultySequence());
}

// Passes no level along: the choice already sits in the DifficultyManager, and starting without a
// click leaves the holder's level as it was.
void PlayButton::StartGame() { LoadThroughLoadingScene(context(), kGameplayScene); }

// Without a holder the click still moves the marks, but nothing remembers it: the next opening
// marks Easy again.
void PlayButton::Select(DifficultyLevel level) {
    SetSelectedDifficultyButton(ButtonOf(level));
    ShowInfoImage(InfoImageOf(level));
    if (DifficultyManager* holder = DifficultyManager::Instance(context())) holder->SetDifficulty(level);
}

engine::Button* PlayButton::ButtonOf(DifficultyLevel level) const {
    switch (level) {
        case DifficultyLevel::Easy: return easyButton.get();
        case DifficultyLevel::Normal: return normalButton.get();
        case DifficultyLevel::Hard: return hardButton.get();
        case DifficultyLevel::Expert: return expertButton.get();
    }
    // Reached only by a value outside the four levels, since the switch has no default. The caller
    // then gets no button, and paint skips a null one.
    return nullptr;
}

engine::Object* PlayButton::InfoImageOf(DifficultyLevel level) const {
    switch (level) {
        case DifficultyLevel::Easy: return easyInfoImage.get();
        case DifficultyLevel::Normal: return normalInfoImage.get();
        case DifficultyLevel::Hard: return hardInfoImage.get();
        case DifficultyLevel::Expert: return expertInfoImage.get();
    }
    return nullptr;
}

// Changes the marks only; the holder is read and never written, even when Easy stands in for its
// level.
void PlayButton::SetDefaultDifficulty() {
    DifficultyLevel level = DifficultyLevel::Easy;
    if (DifficultyManager* holder = DifficultyManager::Instance(context())) {
        const DifficultyLevel held = holder->GetDifficulty();
        // A level outside the four would leave the last opening's marks standing: Easy is marked instead.
        if (held == DifficultyLevel::Normal || held == DifficultyLevel::Hard || held == DifficultyLevel::Expert) level = held;
    }
    SetSelectedDifficultyButton(ButtonOf(level));
    ShowInfoImage(InfoImageOf(level));
}

void PlayButton::SetSelectedDifficultyButton(engine::Button* selectedButton) {
    auto paint = [](engine::Button* b, engine::Colour c) {
        if (!b) return;
        // The block is read, changed and set back whole, so whatever else it holds keeps its
        // value.
        engine::ColourBlock colours = b->colours();
        // The four states share one colour, so that hovering, pressing or focusing a button does
        // not hide which level is chosen.
        colours.normal = colours.highlighted = colours.pressed = colours.selected = c;
        b->setColours(colours);
    };
    // Painting all four first clears the previous choice without having to know it. The chosen
    // button comes last because it is one of the four and would otherwise be painted back to
    // normal.
    for (engine::Button* b : {easyButton.get(), normalButton.get(), hardButton.get(), expertButton.get()}) paint(b, normalButtonColor);
    paint(selectedButton, selectedColor);
}

void PlayButton::ShowInfoImage(engine::Object* imageToShow) {
    // Turning all four off before the chosen one goes on keeps at most one picture showing,
    // whichever was on before.
    for (engine::Object* o : {easyInfoImage.get(), normalInfoImage.get(), hardInfoImage.get(), expertInfoImage.get()}) SetActive(o, false);
    SetActive(imageToShow, true);
}

// The groups of the second fade step. The start button fades with the level buttons, though it
// takes no part in their colouring.
std::vector<ModalWindow::GroupRef> PlayButton::InnerButtonGroups() const {
    return {easyButtonOpacityGroup, normalButtonOpacityGroup, hardButtonOpacityGroup, expertButtonOpacityGroup, startButtonOpacityGroup};
}

std::vector<ModalWindow::GroupRef> PlayButton::OwnGroups() const {
    std::vector<GroupRef> groups = InnerButtonGroups();
    groups.push_back(difficultyOpacityGroup);
    groups.push_back(closeButtonOpacityGroup);
    return groups;
}

engine::Task PlayButton::OpenDifficultySequence() {
    engine::SequenceHandle awaited;
    isAnimating = true;
    // Awaited to its end, so the window is switched on only after the menu buttons' fade and the
    // pause. With the default settings that is 0.5 + 0.2 = 0.7 s; the two fades below add 0.5 s
    // each, so input opens about 1.7 s after the click.
    awaited = startSequence(LockOutMainMenu(fadeOutDuration, delayBetweenAnimations));
    co_await awaited;
    SetActive(backgroundOverlay.get(), true);
    SetActive(difficultyWindow.get(), true);
    SetActive(closeDifficultyButton.get(), true);
    for (engine::Button* b : {easyButton.get(), normalButton.get(), hardButton.get(), expertButton.get(), startButton.get()}) SetActive(b, true);
    // Set before the fade starts, so the window comes into view with the right button already
    // coloured instead of changing in sight.
    SetDefaultDifficulty();
    awaited = FadeWindow(backgroundOverlay, overlayColor, {closeButtonOpacityGroup}, difficultyOpacityGroup, true, fadeInDuration);
    co_await awaited;
    awaited = FadeGroups(InnerButtonGroups(), true, fadeInDuration);
    co_await awaited;
    // No wait lies between this and clearing isAnimating, so the close button is not clickable
    // while CloseDifficultyWindow would still refuse the click.
    SetGroupsInteractable(OwnGroups(), true);
    isAnimating = false;
}

engine::Task PlayButton::CloseDifficultySequence() {
    engine::SequenceHandle awaited;
    isAnimating = true;
    // Has to precede the first wait: isAnimating holds back only opening and closing, while Select
    // and StartGame do not test it. Closing the groups keeps clicks from reaching those two during
    // the fade.
    SetGroupsInteractable(OwnGroups(), false);
    awaited = FadeGroups(InnerButtonGroups(), false, fadeOutDuration);
    co_await awaited;
    awaited = FadeWindow(backgroundOverlay, overlayColor, {closeButtonOpacityGroup}, difficultyOpacityGroup, false, fadeOutDuration);
    co_await awaited;
    // Objects go off only after both fades have ended; earlier, they would vanish at once instead
    // of fading.
    SetActive(backgroundOverlay.get(), false);
    SetActive(difficultyWindow.get(), false);
    SetActive(closeDifficultyButton.get(), false);
    for (engine::Button* b : {easyButton.get(), normalButton.get(), hardButton.get(), expertButton.get(), startButton.get()}) SetActive(b, false);
    // Which picture is on is not stored, so all four are switched off.
    for (engine::Object* o : {easyInfoImage.get(), normalInfoImage.get(), hardInfoImage.get(), expertInfoImage.get()}) SetActive(o, false);
    // Takes the delay first and the fade second, the reverse of LockOutMainMenu. isAnimating stays
    // set until the menu buttons are back, so the window cannot be reopened halfway through their
    // return.
    awaited = startSequence(ReturnToMainMenu(delayBetweenAnimations, fadeInDuration));
    co_await awaited;
    isAnimating = false;
}

}  // namespace game
