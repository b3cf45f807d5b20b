// The pause window of the level: its on-screen button on the always-on layer of the controls, and the window
// over everything else with the look-sensitivity slider, Resume, Main menu and Quit. Built after every area,
// so that it finds the controls it hides while the game is paused.
#include "content/gameplay/Gameplay.h"
#include "content/gameplay/PauseWindow.h"
#include "content/gameplay/PlayerControls.h"
#include "content/menu/MainMenu.h"
#include "content/menu/MenuInterface.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/PauseMenuController.h"
#include "game/frontend/QuitButton.h"

namespace content {

namespace {

constexpr engine::Colour kWindowColour{0.12f, 0.09f, 0.09f, 1};
constexpr engine::Colour kButtonColour{0.42f, 0.1f, 0.08f, 1};
constexpr engine::Vec2 kButtonSize{440, 110};

/// The click of a pause-window button is heard through the global pause the window itself sets.
void addPausedClick(engine::Button* button, const engine::AudioClipRef& clip) {
    auto* source = button->object().add<engine::AudioSource>();
    source->setPlayOnCreate(false);
    source->setIgnoreGlobalPause(true);
    menu::addClickSound(button, clip);
}

}  // namespace

void buildPauseWindow(GameplayBuild& level) {
    using namespace menu;
    engine::Context& ctx = level.ctx;
    const engine::AudioClipRef click = engine::AudioClip::make("ButtonClick", 0.15f);

    engine::Object* hud = ctx.find(controls::kHudCanvas);
    engine::Button* open = nullptr;
    if (hud) {
        open = labelledButton(hud, pause::kPauseButton, "Pause", {0, 1}, {120, -90}, {170, 110}, {1, 1, 1, 0.45f});
        addClickSound(open, click);
    }

    engine::Canvas* layer = canvas(ctx, pause::kPauseCanvas, 12000);
    engine::Object* root = &layer->object();
    engine::Image* overlay = fullImage(root, pause::kPauseOverlay, {0, 0, 0, 0}, true);
    engine::Image* window = panel(root, pause::kPauseWindow, {0.5f, 0.5f}, {0, 0}, {900, 760}, kWindowColour);
    engine::Object* windowObject = &window->object();
    text(windowObject, "PauseTitle", "Paused", {0.5f, 0.5f}, {0, 300}, {700, 90});
    engine::Button* quit = labelledButton(windowObject, pause::kQuitButton, "Quit game", {0.5f, 0.5f}, {0, -280}, kButtonSize, kButtonColour);
    quit->object().add<game::QuitButton>();
    addPausedClick(quit, click);
    // Resume and Main menu fade by their own groups beside the window's, so they sit beside it, not in it.
    engine::Button* resume = labelledButton(root, pause::kResumeButton, "Resume", {0.5f, 0.5f}, {0, 20}, kButtonSize, kButtonColour);
    addPausedClick(resume, click);
    engine::Button* toMenu = labelledButton(root, pause::kMainMenuButton, "Main menu", {0.5f, 0.5f}, {0, -130}, kButtonSize, kButtonColour);
    addPausedClick(toMenu, click);
    // So are the look-sensitivity slider and its caption.
    engine::Slider* look = sensitivitySlider(root, pause::kSensitivitySlider, {0.5f, 0.5f}, {-60, 160});
    engine::Text* lookLabel = text(root, pause::kSensitivityLabel, "Look sensitivity", {0.5f, 0.5f}, {0, 235}, {700, 70});

    auto* pause = ctx.create("PauseMenu")->add<game::PauseMenuController>();
    pause->pauseWindow = windowObject->ref();
    pause->pauseButton = engine::Ref<engine::Button>(open);
    pause->closeButton = engine::Ref<engine::Button>(resume);
    pause->mainMenuButton = engine::Ref<engine::Button>(toMenu);
    pause->backgroundOverlay = engine::Ref<engine::Image>(overlay);
    pause->sensitivitySlider = look->object().ref();
    pause->sensitivityLabel = lookLabel->object().ref();
    for (const char* name : {controls::kHudCanvas, controls::kMainControlsCanvas})
        if (engine::Object* controlsLayer = ctx.find(name)) pause->gameplayUIElements.push_back(controlsLayer->ref());
}

}  // namespace content
