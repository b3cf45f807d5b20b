// The options window: its three tabs over their contents (the look sensitivity; the three graphics quality
// levels; the menu music and the master volume), and its close button.
#include "content/menu/MainMenu.h"
#include "content/menu/MenuInterface.h"
#include "content/menu/MenuNames.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/frontend/MenuMusic.h"
#include "game/frontend/OptionsMenuController.h"

namespace content::menu {

namespace {

constexpr engine::Colour kWindowColour{0.12f, 0.09f, 0.09f, 1};
constexpr engine::Colour kTabColour{0.3f, 0.27f, 0.26f, 1};

/// A tab: its own image is a frame around a dark plate, so the colour the window gives a tab's image and its
/// label (the chosen one yellow, the others white) shows as a coloured frame and coloured words.
engine::Button* tabButton(engine::Object* parent, const char* name, const char* words, engine::Vec2 offset) {
    const engine::Vec2 size{300, 90};
    engine::Image* frame = panel(parent, name, {0.5f, 0.5f}, offset, size, kTabColour);
    frame->setSpriteName(name);  // drawn as a rounded panel
    auto* button = frame->object().add<engine::Button>();
    engine::Image* plate = panel(&frame->object(), std::string(name) + "Plate", {0.5f, 0.5f}, {0, 0}, size - engine::Vec2{12, 12},
                                 kWindowColour);
    plate->setTouchTarget(false);
    text(&frame->object(), std::string(name) + "Label", words, {0.5f, 0.5f}, {0, 0}, size);
    return button;
}

}  // namespace

void buildOptionsWindow(MenuBuild& menu) {
    engine::Context& ctx = menu.ctx;
    engine::Canvas* layer = canvas(ctx, "OptionsCanvas", 11);
    engine::Object* root = &layer->object();
    engine::Image* overlay = fullImage(root, kOptionsOverlay, {0, 0, 0, 0}, true);
    engine::Image* window = panel(root, kOptionsWindow, {0.5f, 0.5f}, {0, 0}, {1100, 700}, kWindowColour);
    engine::Object* windowObject = &window->object();
    text(windowObject, "OptionsTitle", "Options", {0.5f, 0.5f}, {0, 280}, {900, 90});
    // The contents: each a set of the window's children that its tab shows.
    engine::Slider* look = sensitivitySlider(windowObject, kOptionsSensitivity, {0.5f, 0.5f}, {-60, -110});
    engine::Text* lookLabel = text(windowObject, kOptionsSensitivityLabel, "Look sensitivity", {0.5f, 0.5f}, {0, -10}, {800, 80});
    const char* qualityNames[3] = {kHighQualityToggle, kMediumQualityToggle, kLowQualityToggle};
    const char* qualityWords[3] = {"High", "Medium", "Low"};
    engine::Toggle* quality[3];
    engine::Text* qualityLabels[3];
    for (int i = 0; i < 3; ++i) {
        const float y = -10.0f - 100 * i;
        quality[i] = checkBox(windowObject, qualityNames[i], {0.5f, 0.5f}, {-160, y}, 70);
        qualityLabels[i] = text(windowObject, std::string(qualityNames[i]) + "Label", qualityWords[i], {0.5f, 0.5f}, {60, y}, {320, 70});
    }
    engine::Toggle* music = checkBox(windowObject, kMusicToggle, {0.5f, 0.5f}, {200, -20}, 70);
    engine::Text* musicCaption = text(windowObject, "MusicCaption", "Music", {0.5f, 0.5f}, {-120, -20}, {400, 70});
    engine::Slider* volume = slider(windowObject, kVolumeSlider, {0.5f, 0.5f}, {60, -160}, {560, 50});
    engine::Text* volumeCaption = text(windowObject, "VolumeCaption", "Volume", {0.5f, 0.5f}, {-330, -160}, {220, 70});

    auto* options = ctx.create("OptionsMenu")->add<game::OptionsMenuController>();
    options->optionsWindow = windowObject->ref();
    options->optionsButton = engine::Ref<engine::Button>(menu.optionsButton);
    options->backgroundOverlay = engine::Ref<engine::Image>(overlay);
    options->mainMenuButtons = menu.menuButtons;
    options->sensitivitySlider = look->object().ref();
    options->sensitivityLabel = lookLabel->object().ref();
    options->highQualityToggle = engine::Ref<engine::Toggle>(quality[0]);
    options->mediumQualityToggle = engine::Ref<engine::Toggle>(quality[1]);
    options->lowQualityToggle = engine::Ref<engine::Toggle>(quality[2]);
    options->highQualityLabel = qualityLabels[0]->object().ref();
    options->mediumQualityLabel = qualityLabels[1]->object().ref();
    options->lowQualityLabel = qualityLabels[2]->object().ref();
    options->musicToggle = engine::Ref<engine::Toggle>(music);
    options->musicToggleImage = musicCaption->object().ref();
    options->globalVolumeSlider = engine::Ref<engine::Slider>(volume);
    options->globalVolumeImage = volumeCaption->object().ref();
    options->menuMusicController = engine::Ref<game::MenuMusic>(menu.music);
    // The tabs sit on the window's canvas beside the window, so that each fades once, by its own group.
    engine::Button* tabs[3];
    const char* names[3] = {kControlsTab, kGraphicsTab, kAudioTab};
    const char* words[3] = {"Controls", "Graphics", "Audio"};
    for (int i = 0; i < 3; ++i) {
        tabs[i] = tabButton(root, names[i], words[i], {-340.0f + 340 * i, 170});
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
