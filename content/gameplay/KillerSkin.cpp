// The killer wears the equipped skin: each part of his figure carries its own applier.
#include "content/KillerSkins.h"
#include "content/gameplay/Gameplay.h"

namespace content {

void buildKillerSkin(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    level.wire([&ctx] { dressKiller(ctx.find(kKillerName)); });
}

}  // namespace content
