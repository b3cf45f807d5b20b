#pragma once
// The scenes by name and the loading-scene hand-off: every move between the menu and the level writes its
// destination into the stored "TargetScene", saves and loads the loading screen, which loads the destination.
#include <string>
#include <string_view>

#include "engine/core/Context.h"

namespace game {

inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kLoadingScene = "LoadingScene";
inline constexpr const char* kGameplayScene = "Gameplay";
/// Stored setting (string): the scene the loading screen loads next.
inline constexpr const char* kTargetSceneKey = "TargetScene";

/// The loading-scene hand-off. Time scale 1 and the global audio pause off first (the loading screen counts
/// scaled time, and a pause window or hint panel may have frozen it); then "TargetScene" = target, a save, and
/// "LoadingScene" loads at the end of this frame, replacing the current scene.
void LoadThroughLoadingScene(engine::Context& ctx, std::string_view target);

/// What the loading screen loads: the stored "TargetScene" when it is "Gameplay" or "MainMenu"; "Gameplay"
/// when absent, and also for any other value (edited, damaged, or the loading scene itself), with a warning.
std::string StoredTargetScene(engine::Context& ctx);

}  // namespace game
