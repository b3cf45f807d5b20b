#pragma once
// The logo scene: plays the logo video and loads "MainMenu" directly (not through the loading scene) when the
// clip ends. A logo without a way out would hold the game for ever, so the menu also loads at once when there
// is no video player, it has no clip or it reports an error, and at the latest the clip's length plus 1 s of
// real time after the start.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class VideoPlayer;
}

namespace game {

class LogoToMenu : public engine::Behaviour {
public:
    const char* className() const override { return "LogoToMenu"; }

    // ---- settings ----
    /// The player of the logo clip; this component starts it.
    engine::Ref<engine::VideoPlayer> video;

    /// Real seconds past the clip's length after which the menu loads even without the end notice.
    static constexpr double kLatestAfterClip = 1;

    bool HasLoadedMenu() const { return hasLoadedMenu; }

protected:
    void onStart() override;

private:
    void LoadMenu();
    engine::Task LoadMenuAtTheLatest(double seconds);

    bool hasLoadedMenu = false;
};

}  // namespace game
