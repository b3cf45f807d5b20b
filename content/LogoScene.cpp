// The logo scene. Until it plays the logo video it hands over at once.
#include "content/SceneHandOver.h"
#include "content/Scenes.h"

namespace content {

void buildLogoScene(engine::Context& ctx) { handOver(ctx, kLogoScene, kGameplayScene); }

}  // namespace content
