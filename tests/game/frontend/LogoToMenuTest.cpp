// The logo scene: the menu follows the clip's end, and follows at once or at the latest when the clip cannot
// bring it: no player, no clip, a clip the platform cannot play, or an end notice that never comes.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/Scenes.h"
#include "engine/video/VideoPlayer.h"
#include "game/flow/SceneFlow.h"
#include "game/frontend/LogoToMenu.h"
#include "tests/support/Fixture.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

struct Case {
    const char* what;
    bool player;
    bool clip;
    bool playable;
    /// Switches the player off after its start, so that the clip never reports its end.
    bool silenced;
    /// Real seconds after which the menu is there (within a frame or two), and not before.
    double menuAfter;
};

}  // namespace

TEST(LogoToMenu, TheMenuLoadsAtTheClipsEndOrAtOnceOrAtTheLatestWhenTheClipCannotEnd) {
    for (const Case& c : {Case{"a playable clip", true, true, true, false, 3.0}, Case{"no video player", false, false, false, false, 0},
                          Case{"no clip", true, false, false, false, 0}, Case{"an unplayable clip", true, true, false, false, 1 * kDt},
                          Case{"an end that never comes", true, true, true, true, 4.0}}) {
        SCOPED_TRACE(c.what);
        testing_support::Fixture f;
        auto& scenes = f.ctx().system<engine::Scenes>();
        scenes.add(game::kMainMenuScene, [](engine::Context& ctx) { ctx.create("MenuMarker"); });
        engine::VideoPlayer* video = nullptr;
        f.build([&](engine::Context& ctx) {
            engine::Object* o = ctx.create("Logo");
            if (c.player) video = o->add<engine::VideoPlayer>(c.clip ? engine::VideoClip::make("Logo", 3, c.playable) : nullptr);
            o->add<game::LogoToMenu>()->video = engine::Ref<engine::VideoPlayer>(video);
        });
        f.step(kDt);  // the start: the logo plays its own clip
        if (c.player && c.clip && c.playable) {
            EXPECT_TRUE(video->isPlaying()) << "the logo starts its clip";
        }
        if (c.silenced) video->setEnabled(false);
        if (c.menuAfter > 0.05) {
            f.runFor(c.menuAfter - 0.1, kDt);
            EXPECT_EQ(f.ctx().find("MenuMarker"), nullptr) << "not before";
        }
        f.runFor(c.menuAfter + 0.05 - f.ctx().realTime(), kDt);
        f.step(kDt);
        EXPECT_EQ(scenes.activeScene(), game::kMainMenuScene) << f.logText();
        EXPECT_NE(f.ctx().find("MenuMarker"), nullptr);
    }
}
