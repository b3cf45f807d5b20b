/*
 * Several paths lead to one guarded load: the two checks at start, the ended notice, the failed
 * notice and a timed sequence. Whichever comes first loads the menu, and later ones find the flag
 * set.
 */
#include "game/frontend/LogoToMenu.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/video/VideoPlayer.h"
#include "game/flow/SceneFlow.h"

namespace game {

void LogoToMenu::onStart() {
    engine::VideoPlayer* player = video.get();
    if (!player) {
        context().log().warning("[LogoToMenu] video is not set; loading the main menu.");
        LoadMenu();
        return;
    }
    if (!player->clip()) {
        context().log().warning("[LogoToMenu] The video has no clip; loading the main menu.");
        LoadMenu();
        return;
    }
    // Both notices are subscribed before play(), so one raised during that call is not missed.
    player->ended().subscribe(ref(), [this](engine::VideoPlayer&) { LoadMenu(); });
    player->failed().subscribe(ref(), [this](engine::VideoPlayer&, const std::string& why) {
        context().log().warning("[LogoToMenu] The logo video cannot play (" + why + "); loading the main menu.");
        LoadMenu();
    });
    const double length = player->clip()->length;
    player->play();
    // A 5 s clip gives a limit of 6 s.
    startSequence(LoadMenuAtTheLatest(length + kLatestAfterClip));
}

void LogoToMenu::LoadMenu() {
    if (hasLoadedMenu) return;
    hasLoadedMenu = true;
    context().system<engine::Scenes>().load(kMainMenuScene);
}

engine::Task LogoToMenu::LoadMenuAtTheLatest(double seconds) {
    co_await engine::realSeconds(seconds);
    LoadMenu();
}

}  // namespace game
