#include "game/flow/DifficultyManager.h"

#include "engine/core/Context.h"
#include "game/common/Singleton.h"

namespace game {

DifficultyManager* DifficultyManager::Instance(engine::Context& ctx) { return InstanceOf<DifficultyManager>(ctx); }

void DifficultyManager::onCreate() {
    if (!ClaimInstance(*this)) return;
    context().keepAcrossLoads(&object());
}

}  // namespace game
