// The options window: its three tabs over the window's content, and its close button.
#include "content/menu/MainMenu.h"
#include "content/menu/MenuInterface.h"
#include "content/menu/MenuNames.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/frontend/OptionsMenuController.h"

namespace content::menu {

namespace {

constexpr engine::Colour kWindowColour{0.12f, 0.09f, 0.09f, 1};
constexpr engine::Colour kTabColour{0.3f, 0.27f, 0.26f, 1};

}  // namespace

void buildOptionsWindow(MenuBuild& menu) {
    engine::Context& ctx = menu.ctx;
    engine::Canvas* layer = canvas(ctx, "OptionsCanvas", 11);
    engine::Object* root = &layer->object();
    engine::Image* overlay = fullImage(root, kOptionsOverlay, {0, 0, 0, 0}, true);
    engine::Image* window = panel(root, kOptionsWindow, {0.5f, 0.5f}, {0, 0}, {1100, 700}, kWindowColour);
    engine::Object* windowObject = &window->object();
    text(windowObject, "OptionsTitle", "Options", {0.5f, 0.5f}, {0, 280}, {900, 90});
    // Where the tabs' settings go: look sensitivity, graphics quality, music and volume.
    engine::Image* content = panel(windowObject, "OptionsContent", {0.5f, 0.5f}, {0, -90}, {980, 380}, {0.18f, 0.14f, 0.13f, 1});
    content->setTouchTarget(false);
    text(&content->object(), "OptionsContentLabel", "Look sensitivity  -  Graphics quality  -  Music and volume", {0.5f, 0.5f},
         {0, 0}, {940, 90});

    auto* options = ctx.create("OptionsMenu")->add<game::OptionsMenuController>();
    options->optionsWindow = windowObject->ref();
    options->optionsButton = engine::Ref<engine::Button>(menu.optionsButton);
    options->backgroundOverlay = engine::Ref<engine::Image>(overlay);
    options->mainMenuButtons = menu.menuButtons;
    // The tabs sit on the window's canvas beside the window, so that each fades once, by its own group.
    engine::Button* tabs[3];
    const char* names[3] = {kControlsTab, kGraphicsTab, kAudioTab};
    const char* words[3] = {"Controls", "Graphics", "Audio"};
    for (int i = 0; i < 3; ++i) {
        tabs[i] = labelledButton(root, names[i], words[i], {0.5f, 0.5f}, {-340.0f + 340 * i, 170}, {300, 90}, kTabColour);
        addClickSound(tabs[i], menu.clickSound);
    }
    options->controlsButton = engine::Ref<engine::Button>(tabs[0]);
    options->graphicsButton = engine::Ref<engine::Button>(tabs[1]);
    options->audioButton = engine::Ref<engine::Button>(tabs[2]);

    engine::Button* close = labelledButton(root, kCloseOptionsButton, "X", {0.5f, 0.5f}, {500, 300}, {90, 90}, {0.35f, 0.3f, 0.3f, 1});
    addClickSound(close, menu.clickSound);
    options->closeButton = engine::Ref<engine::Button>(close);
}

}  // namespace content::menu
