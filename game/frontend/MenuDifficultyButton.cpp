/*
 * Keeps the marked button, the shown picture and the DifficultyManager's level in step. A click or
 * a named operation ends in Select, which repaints the buttons, swaps the picture and then writes
 * the level to the manager if there is one. onStart goes the other way, reading the held level and
 * showing it without writing anything back.
 */
#include "game/frontend/MenuDifficultyButton.h"

#include "engine/core/Context.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"
#include "game/flow/DifficultyManager.h"
#include "game/flow/SceneFlow.h"

namespace game {

MenuDifficultyButton::MenuDifficultyButton() {
    registerOperation("SelectEasy", [this] { SelectEasy(); });
    registerOperation("SelectNormal", [this] { SelectNormal(); });
    registerOperation("SelectHard", [this] { SelectHard(); });
    registerOperation("StartGame", [this] { StartGame(); });
}

// The held level is shown through the two display methods and not through Select, so opening the
// menu never sets a difficulty. Without a manager Easy is marked, yet nothing is stored.
void MenuDifficultyButton::onStart() {
    if (DifficultyManager* holder = DifficultyManager::Instance(context())) {
        // Expert is not offered here: nothing is marked for it.
        const DifficultyLevel held = holder->GetDifficulty();
        if (held == DifficultyLevel::Easy || held == DifficultyLevel::Normal || held == DifficultyLevel::Hard) {
            SetSelectedButton(ButtonOf(held));
            ShowInfoImage(InfoImageOf(held));
        }
    } else {
        SetSelectedButton(easyButton.get());
        ShowInfoImage(easyInfoImage.get());
    }
    if (engine::Button* b = easyButton.get()) b->addListener(ref(), [this] { SelectEasy(); });
    if (engine::Button* b = normalButton.get()) b->addListener(ref(), [this] { SelectNormal(); });
    if (engine::Button* b = hardButton.get()) b->addListener(ref(), [this] { SelectHard(); });
    if (engine::Button* b = startButton.get()) b->addListener(ref(), [this] { StartGame(); });
}

void MenuDifficultyButton::StartGame() { context().system<engine::Scenes>().load(kGameplayScene); }

// The display follows the choice even when no manager exists; in that case the level is simply not
// kept.
void MenuDifficultyButton::Select(DifficultyLevel level) {
    SetSelectedButton(ButtonOf(level));
    ShowInfoImage(InfoImageOf(level));
    if (DifficultyManager* holder = DifficultyManager::Instance(context())) holder->SetDifficulty(level);
}

// A level without a button here, such as Expert, gives null. SetSelectedButton then leaves the
// three buttons in the normal colour, and ShowInfoImage leaves the pictures hidden.
engine::Button* MenuDifficultyButton::ButtonOf(DifficultyLevel level) const {
    switch (level) {
        case DifficultyLevel::Easy: return easyButton.get();
        case DifficultyLevel::Normal: return normalButton.get();
        case DifficultyLevel::Hard: return hardButton.get();
        default: return nullptr;
    }
}

engine::Object* MenuDifficultyButton::InfoImageOf(DifficultyLevel level) const {
    switch (level) {
        case DifficultyLevel::Easy: return easyInfoImage.get();
        case DifficultyLevel::Normal: return normalInfoImage.get();
        case DifficultyLevel::Hard: return hardInfoImage.get();
        default: return nullptr;
    }
}

void MenuDifficultyButton::SetSelectedButton(engine::Button* selectedButton) {
    auto paint = [](engine::Button* b, engine::Colour c) {
        if (!b) return;
        // Works on a copy of the whole block and changes one entry, so the button's other state
        // colours survive.
        engine::ColourBlock colours = b->colours();
        colours.normal = c;
        b->setColours(colours);
    };
    // Resets the three buttons first and paints the chosen one last; the other way round the reset
    // would wipe out the mark.
    for (engine::Button* b : {easyButton.get(), normalButton.get(), hardButton.get()}) paint(b, normalColor);
    paint(selectedButton, selectedColor);
}

void MenuDifficultyButton::ShowInfoImage(engine::Object* imageToShow) {
    // Hiding comes before showing because the picture to show is normally one of these three.
    for (engine::Object* o : {easyInfoImage.get(), normalInfoImage.get(), hardInfoImage.get()})
        if (o) o->setActive(false);
    if (imageToShow) imageToShow->setActive(true);
}

}  // namespace game
