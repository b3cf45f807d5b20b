// Behind the menu: its camera and listener, a dark backdrop and the game's title.
#include "content/menu/MainMenu.h"
#include "content/menu/MenuInterface.h"
#include "content/menu/MenuNames.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace content::menu {

void buildMenuBackdrop(MenuBuild& menu) {
    engine::Context& ctx = menu.ctx;
    engine::Object* cameraObject = ctx.create("MenuCamera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->add<engine::Camera>();
    camera->setClearMode(engine::ClearMode::SolidColour);
    camera->setClearColour({0.05f, 0.03f, 0.03f, 1});
    cameraObject->add<engine::AudioListener>();

    menu.menuCanvas = canvas(ctx, kMenuCanvas, 0);
    engine::Object* root = &menu.menuCanvas->object();
    fullImage(root, "MenuBackdrop", {0.07f, 0.045f, 0.045f, 1}, false);
    text(root, "MenuTitle", "HOLLOWMAW", {0.5f, 0.8f}, {0, 0}, {1400, 200});
    text(root, "MenuSubtitle", "five days to get out", {0.5f, 0.8f}, {0, -110}, {1000, 70});
}

}  // namespace content::menu
