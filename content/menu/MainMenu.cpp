// The main menu: the backdrop, the buttons revealed by the press-any-key prompt, and the windows over them.
#include "content/Scenes.h"
#include "content/menu/MainMenu.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "game/flow/DifficultyManager.h"
#include "game/frontend/AdManager.h"
#include "game/frontend/ButtonClickSound.h"

namespace content {

namespace menu {

void addClickSound(engine::Button* button, const engine::AudioClipRef& clip) {
    if (!button) return;
    button->object().add<game::ButtonClickSound>()->clickSound = clip;
}

}  // namespace menu

void buildMainMenuScene(engine::Context& ctx) {
    // The run's difficulty holder: the first scene that holds one keeps it for the whole run.
    ctx.create("DifficultyManager")->add<game::DifficultyManager>();
    // The run's advert service, kept the same way.
    ctx.create("AdManager")->add<game::AdManager>();
    menu::MenuBuild build{ctx};
    build.clickSound = engine::AudioClip::make("ButtonClick", 0.15f);
    menu::buildMenuBackdrop(build);
    menu::buildMenuButtons(build);
    menu::buildSkinRoom(build);
    menu::buildDifficultyWindow(build);
    menu::buildOptionsWindow(build);
}

}  // namespace content
