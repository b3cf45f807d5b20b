// The logo scene. Until it plays the logo video it hands over at once.
#include "content/SceneHandOver.h"
#include "content/Scenes.h"
#include "game/flow/DifficultyManager.h"

namespace content {

void buildLogoScene(engine::Context& ctx) {
    // The run's difficulty holder: the first scene that holds one keeps it for the whole run.
    ctx.create("DifficultyManager")->add<game::DifficultyManager>();
    handOver(ctx, kLogoScene, kGameplayScene);
}

}  // namespace content
