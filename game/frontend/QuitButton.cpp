#include "game/frontend/QuitButton.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace game {

void QuitButton::onStart() {
    engine::Button* button = object().get<engine::Button>();
    if (!button) return;
    button->addListener(ref(), [this] {
        context().log().info("[QuitButton] Quitting.");
        context().requestQuit();
    });
}

}  // namespace game
