#pragma once
// A three-level difficulty chooser (Easy, Normal, Hard) without a window of its own: the chosen button takes
// the selected colour as its normal state colour, its level's picture shows, and the start button loads
// "Gameplay" directly, not through the loading scene. It marks the held level once, before its first frame.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/common/DifficultyLevel.h"

namespace engine {
class Button;
}

namespace game {

class MenuDifficultyButton : public engine::Behaviour {
public:
    MenuDifficultyButton();
    const char* className() const override { return "MenuDifficultyButton"; }

    // ---- settings ----
    engine::Ref<engine::Button> easyButton, normalButton, hardButton;
    /// Normal state colour of the chosen button and of the others.
    engine::Colour selectedColor{1, 0, 0, 1};
    engine::Colour normalColor{1, 1, 1, 1};
    engine::Ref<engine::Object> easyInfoImage, normalInfoImage, hardInfoImage;
    engine::Ref<engine::Button> startButton;

    void SelectEasy() { Select(DifficultyLevel::Easy); }
    void SelectNormal() { Select(DifficultyLevel::Normal); }
    void SelectHard() { Select(DifficultyLevel::Hard); }
    /// Loads "Gameplay" at once; nothing is written or saved.
    void StartGame();

protected:
    void onStart() override;

private:
    void Select(DifficultyLevel level);
    void SetSelectedButton(engine::Button* selectedButton);
    void ShowInfoImage(engine::Object* imageToShow);
    engine::Button* ButtonOf(DifficultyLevel level) const;
    engine::Object* InfoImageOf(DifficultyLevel level) const;
};

}  // namespace game
