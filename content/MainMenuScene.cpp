// The main menu. Until the menu exists it hands over to the level at once.
#include "content/SceneHandOver.h"
#include "content/Scenes.h"
#include "game/flow/DifficultyManager.h"

namespace content {

void buildMainMenuScene(engine::Context& ctx) {
    // The run's difficulty holder: the first scene that holds one keeps it for the whole run.
    ctx.create("DifficultyManager")->add<game::DifficultyManager>();
    handOver(ctx, kMainMenuScene, kGameplayScene);
}

}  // namespace content
