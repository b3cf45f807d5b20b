#include "game/flow/SceneFlow.h"

#include "engine/audio/Audio.h"
#include "engine/scene/Scenes.h"
#include "engine/settings/Settings.h"

namespace game {

void LoadThroughLoadingScene(engine::Context& ctx, std::string_view target) {
    ctx.setTimeScale(1);
    ctx.system<engine::Audio>().setPaused(false);
    auto& settings = ctx.system<engine::Settings>();
    settings.setString(kTargetSceneKey, target);
    settings.save();
    ctx.system<engine::Scenes>().load(kLoadingScene);
}

std::string StoredTargetScene(engine::Context& ctx) {
    auto& settings = ctx.system<engine::Settings>();
    if (!settings.has(kTargetSceneKey)) return kGameplayScene;
    // A value of another type reads as empty and is refused like any other unknown name.
    std::string stored = settings.getString(kTargetSceneKey, "");
    if (stored == kGameplayScene || stored == kMainMenuScene) return stored;
    // Any other name would leave the loading screen waiting for a scene that never comes.
    ctx.log().warning(engine::format("[LoadingManager] TargetScene \"{0}\" is not a scene to load; loading {1}.",
                                     stored, kGameplayScene));
    return kGameplayScene;
}

}  // namespace game
