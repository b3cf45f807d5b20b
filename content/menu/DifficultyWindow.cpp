// The difficulty window: the four levels, a picture that tells what each means, and the start button.
#include <string>

#include "content/menu/MainMenu.h"
#include "content/menu/MenuInterface.h"
#include "content/menu/MenuNames.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/frontend/PlayButton.h"
#include "game/frontend/PulseButton.h"

namespace content::menu {

namespace {

constexpr engine::Colour kWindowColour{0.12f, 0.09f, 0.09f, 1};
constexpr engine::Colour kLevelColour{0.3f, 0.27f, 0.26f, 1};
constexpr engine::Colour kStartColour{0.42f, 0.1f, 0.08f, 1};

/// A level's picture: a panel in the window with what the level means.
engine::Object* infoPicture(engine::Object* window, const std::string& level, const std::string& words) {
    // The level word is the prefix of both object names: "Easy" gives "EasyInfo" and, inside it,
    // "EasyInfoText". All four pictures are built at the same place, so the chooser needs a
    // reference to each. The text box of 900 by 110 leaves a 20-unit margin inside the 940 by 150
    // panel.
    engine::Image* picture = panel(window, level + "Info", {0.5f, 0.5f}, {0, -40}, {940, 150}, {0.2f, 0.15f, 0.14f, 1});
    picture->setTouchTarget(false);
    text(&picture->object(), level + "InfoText", words, {0.5f, 0.5f}, {0, 0}, {900, 110});
    return &picture->object();
}

}  // namespace

// Runs after buildMenuButtons, because the chooser takes the play button and the list of menu
// buttons from the shared build state; run earlier, it would get a null button and an empty list.
void buildDifficultyWindow(MenuBuild& menu) {
    engine::Context& ctx = menu.ctx;
    // Order 10 puts the window above the menu canvas (0) and below the fade cover (100).
    engine::Canvas* layer = canvas(ctx, "DifficultyCanvas", 10);
    engine::Object* root = &layer->object();
    // The overlay takes the touches that miss the window, so nothing under it answers.
    engine::Image* overlay = fullImage(root, kDifficultyOverlay, {0, 0, 0, 0}, true);
    engine::Image* window = panel(root, kDifficultyWindow, {0.5f, 0.5f}, {0, 0}, {1100, 700}, kWindowColour);
    engine::Object* windowObject = &window->object();
    text(windowObject, "DifficultyTitle", "Choose your difficulty", {0.5f, 0.5f}, {0, 280}, {900, 90});

    // The chooser sits on a parentless object of its own, so hiding the window or the overlay does
    // not deactivate it.
    auto* chooser = ctx.create("DifficultyMenu")->add<game::PlayButton>();
    chooser->playButton = engine::Ref<engine::Button>(menu.playButton);
    chooser->difficultyWindow = windowObject->ref();
    chooser->backgroundOverlay = engine::Ref<engine::Image>(overlay);
    chooser->mainMenuButtons = menu.menuButtons;

    // Centre of the first button. With a step of 255 the centres are -382.5, -127.5, 127.5 and
    // 382.5; buttons 235 wide then have gaps of 20, and the row runs from -500 to 500, leaving 50
    // at each side of the window.
    const float x0 = -382.5f;
    const struct {
        const char* name;
        const char* words;
        const char* info;
    } levels[] = {{kEasyButton, "Easy", "He walks slowly and a shot keeps him down for 90 seconds."},
                  {kNormalButton, "Normal", "He walks faster; a shot keeps him down for 60 seconds."},
                  {kHardButton, "Hard", "He runs you down; a shot keeps him down for 30 seconds."},
                  {kExpertButton, "Expert", "He is relentless; a shot keeps him down for 15 seconds."}};
    // Both arrays follow the order of the levels table, and the assignments after the loop pick by
    // fixed index, so reordering the table would attach a level's button and picture to the wrong
    // chooser field.
    engine::Button* buttons[4];
    engine::Object* pictures[4];
    for (int i = 0; i < 4; ++i) {
        buttons[i] = labelledButton(windowObject, levels[i].name, levels[i].words, {0.5f, 0.5f}, {x0 + 255 * i, 130}, {235, 100}, kLevelColour);
        addClickSound(buttons[i], menu.clickSound);
        pictures[i] = infoPicture(windowObject, levels[i].words, levels[i].info);
    }
    chooser->easyButton = engine::Ref<engine::Button>(buttons[0]);
    chooser->normalButton = engine::Ref<engine::Button>(buttons[1]);
    chooser->hardButton = engine::Ref<engine::Button>(buttons[2]);
    chooser->expertButton = engine::Ref<engine::Button>(buttons[3]);
    chooser->easyInfoImage = pictures[0]->ref();
    chooser->normalInfoImage = pictures[1]->ref();
    chooser->hardInfoImage = pictures[2]->ref();
    chooser->expertInfoImage = pictures[3]->ref();

    engine::Button* start = labelledButton(windowObject, kStartButton, "Start", {0.5f, 0.5f}, {0, -230}, {420, 120}, kStartColour);
    start->object().add<game::PulseButton>();
    addClickSound(start, menu.clickSound);
    chooser->startButton = engine::Ref<engine::Button>(start);

    // Beside the window rather than in it, so that it fades once, with the window, not under it as well.
    engine::Button* close = labelledButton(root, kCloseDifficultyButton, "X", {0.5f, 0.5f}, {500, 300}, {90, 90}, {0.35f, 0.3f, 0.3f, 1});
    // At (500, 300) and 90 wide, the close button starts at x = 455, just clear of the title box,
    // which ends at 450.
    addClickSound(close, menu.clickSound);
    chooser->closeDifficultyButton = engine::Ref<engine::Button>(close);
}

}  // namespace content::menu
