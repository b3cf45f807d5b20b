// The menu buttons (Play, Options, Skins, Quit, the privacy policy and the trailer), the press-any-key prompt that
// reveals them on the first visit of a run, and the fade from black over the whole menu.
#include "content/menu/MainMenu.h"
#include "content/menu/MenuInterface.h"
#include "content/menu/MenuNames.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/FadeInMenu.h"
#include "game/frontend/OpenTrailer.h"
#include "game/frontend/PressAnyKeyPrompt.h"
#include "game/frontend/PrivacyPolicyButton.h"
#include "game/frontend/PulseButton.h"
#include "game/frontend/QuitButton.h"

namespace content::menu {

namespace {

// The same red as the start button of the difficulty window, which keeps its own constant; a
// change of look has to be made in both.
constexpr engine::Colour kButtonColour{0.42f, 0.1f, 0.08f, 1};
constexpr engine::Colour kSmallButtonColour{0.22f, 0.16f, 0.15f, 1};
constexpr engine::Vec2 kMenuButtonSize{480, 110};
constexpr engine::Vec2 kLinkButtonSize{340, 80};

}  // namespace

// Needs the canvas from buildMenuBackdrop, and fills the button pointers and the list that the
// later builders read.
void buildMenuButtons(MenuBuild& menu) {
    engine::Context& ctx = menu.ctx;
    engine::Object* root = &menu.menuCanvas->object();

    // The four main buttons are 140 apart and 110 high, which leaves gaps of 30: centres at 40,
    // -100, -240 and -380.
    menu.playButton = labelledButton(root, kPlayButton, "Play", {0.5f, 0.5f}, {0, 40}, kMenuButtonSize, kButtonColour);
    menu.playButton->object().add<game::PulseButton>();
    menu.optionsButton = labelledButton(root, kOptionsButton, "Options", {0.5f, 0.5f}, {0, -100}, kMenuButtonSize, kButtonColour);
    menu.skinsButton = labelledButton(root, kSkinsButton, "Skins", {0.5f, 0.5f}, {0, -240}, kMenuButtonSize, kButtonColour);
    engine::Button* quit = labelledButton(root, kQuitButton, "Quit", {0.5f, 0.5f}, {0, -380}, kMenuButtonSize, kButtonColour);
    quit->object().add<game::QuitButton>();
    engine::Button* privacy = labelledButton(root, kPrivacyButton, "Privacy policy", {0, 0}, {230, 80}, kLinkButtonSize, kSmallButtonColour);
    // The handler is given by name as a string, which the compiler does not check against the
    // component, so a rename there must be repeated here. The trailer button works the same way.
    privacy->addBoundHandler(privacy->object().add<game::PrivacyPolicyButton>()->ref(), "OpenPrivacyPolicy");
    engine::Button* trailer = labelledButton(root, kTrailerButton, "Trailer", {1, 0}, {-230, 80}, kLinkButtonSize, kSmallButtonColour);
    trailer->addBoundHandler(trailer->object().add<game::OpenTrailer>()->ref(), "OpenTrailerVideo");
    // A new menu button belongs in this list too. Left out, it would have no click sound, and
    // neither the prompt nor the difficulty window would be given it.
    for (engine::Button* b : {menu.playButton, menu.optionsButton, menu.skinsButton, quit, privacy, trailer}) {
        addClickSound(b, menu.clickSound);
        menu.menuButtons.push_back(b->object().ref());
    }

    engine::Text* prompt = text(root, kPrompt, "PRESS ANY KEY", {0.5f, 0.3f}, {0, 0}, {900, 110});
    auto* entry = ctx.create("MenuEntry")->add<game::PressAnyKeyPrompt>();
    entry->promptImage = engine::Ref<engine::Graphic>(prompt);
    // Comes after the loop, since before it the list is still empty.
    entry->menuButtons = menu.menuButtons;

    // The cover over everything, also over the windows, until it has faded.
    engine::Canvas* cover = canvas(ctx, "MenuFadeCanvas", 100);
    auto* fade = ctx.create("MenuFadeIn")->add<game::FadeInMenu>();
    // The cover starts fully black but is not a touch target, so it does not take the touches
    // meant for what lies under it.
    fade->fadeImage = engine::Ref<engine::Image>(fullImage(&cover->object(), kFadeCover, engine::Colour::black(), false));
}

}  // namespace content::menu
