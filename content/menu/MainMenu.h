#pragma once
// The "MainMenu" scene, built in code by area: the backdrop, the menu buttons with the press-any-key entry,
// and the difficulty and options windows over them. MenuNames.h names the elements.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Context.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Canvas;
}  // namespace engine

namespace content::menu {

/// What the area builders share while the menu is being built.
struct MenuBuild {
    engine::Context& ctx;
    /// The canvas of the backdrop and the menu buttons.
    engine::Canvas* menuCanvas = nullptr;
    /// The menu buttons in the order they appear (the prompt reveals them, the windows lock them).
    std::vector<engine::Ref<engine::Object>> menuButtons;
    engine::Button* playButton = nullptr;
    engine::Button* optionsButton = nullptr;
    /// The click every button of the menu and its windows plays.
    engine::AudioClipRef clickSound;
};

// The areas, in the order the scene builder runs them.
/// The camera and the backdrop behind the menu.
void buildMenuBackdrop(MenuBuild& menu);
/// The menu buttons, the press-any-key prompt that reveals them and the fade from black over everything.
void buildMenuButtons(MenuBuild& menu);
/// The difficulty window with its four levels and the start button; after the menu buttons it locks.
void buildDifficultyWindow(MenuBuild& menu);
/// The options window with its three tabs; after the menu buttons it locks.
void buildOptionsWindow(MenuBuild& menu);

/// The click sound on a button of the front end.
void addClickSound(engine::Button* button, const engine::AudioClipRef& clip);

}  // namespace content::menu
