// The main menu. Until the menu exists it hands over to the level at once.
#include "content/SceneHandOver.h"
#include "content/Scenes.h"

namespace content {

void buildMainMenuScene(engine::Context& ctx) { handOver(ctx, kMainMenuScene, kGameplayScene); }

}  // namespace content
