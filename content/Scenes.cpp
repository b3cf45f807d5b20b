/*
 * Ties each scene name to the builder that fills it.
 */
#include "content/Scenes.h"

#include "content/gameplay/Gameplay.h"
#include "engine/scene/Scenes.h"

#include <utility>

namespace content {

void registerScenes(engine::Scenes& scenes, engine::Context::SceneBuilder gameplayExtra) {
    scenes.add(kLogoScene, buildLogoScene);
    scenes.add(kMainMenuScene, buildMainMenuScene);
    scenes.add(kLoadingScene, buildLoadingScene);
    if (!gameplayExtra) {
        scenes.add(kGameplayScene, buildGameplay);
        return;
    }
    // The lambda owns the extra builder, which must outlive this call, and runs it second so that
    // it finds the level built.
    scenes.add(kGameplayScene, [extra = std::move(gameplayExtra)](engine::Context& ctx) {
        buildGameplay(ctx);
        extra(ctx);
    });
}

}  // namespace content
