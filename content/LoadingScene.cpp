// The loading scene. Until the loading screen exists it hands over to the level at once.
#include "content/SceneHandOver.h"
#include "content/Scenes.h"

namespace content {

void buildLoadingScene(engine::Context& ctx) { handOver(ctx, kLoadingScene, kGameplayScene); }

}  // namespace content
