/*
 * Keeps one difficulty holder alive across scene loads and hands its value to the killers on
 * request.
 */
#include "game/flow/DifficultyManager.h"

#include "engine/core/Context.h"
#include "game/common/Singleton.h"
#include "game/killer/ChaseAI.h"

namespace game {

DifficultyManager* DifficultyManager::Instance(engine::Context& ctx) { return InstanceOf<DifficultyManager>(ctx); }

void DifficultyManager::onCreate() {
    if (!ClaimInstance(*this)) return;
    context().keepAcrossLoads(&object());
}

// Reaches only killers present at the call; later ones need another call.
void DifficultyManager::ApplyDifficultyToAllKillers() {
    for (ChaseAI* ai : context().findAll<ChaseAI>()) ai->SetDifficulty(selectedDifficulty);
}

}  // namespace game
