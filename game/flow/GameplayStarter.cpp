#include "game/flow/GameplayStarter.h"

#include "engine/core/Context.h"
#include "game/flow/DifficultyManager.h"

namespace game {

void GameplayStarter::onStart() {
    DifficultyManager* holder = DifficultyManager::Instance(context());
    if (!holder) {
        // The level was started without the menu: the killers keep the difficulty the scene gave them.
        context().log().warning("DifficultyManager not found! Using default difficulty.");
        return;
    }
    holder->ApplyDifficultyToAllKillers();
    context().log().info(engine::format("Difficulty applied: {0}", holder->GetDifficulty()));
}

}  // namespace game
