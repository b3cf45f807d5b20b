#pragma once
// The game's four scenes by name. The logo scene comes first; moves between the menu and the game pass
// through the loading scene.
#include "engine/core/Context.h"

namespace engine {
class Scenes;
}

namespace content {

inline constexpr const char* kLogoScene = "Logo";
inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kLoadingScene = "LoadingScene";
inline constexpr const char* kGameplayScene = "Gameplay";
/// The scene the application starts in.
inline constexpr const char* kFirstScene = kLogoScene;
/// The logo scene's video player and the length of its clip, in seconds.
inline constexpr const char* kLogoVideoName = "LogoVideo";
inline constexpr double kLogoClipLength = 3;

/// Registers the four scenes' builders; gameplayExtra, when given, adds to every build of "Gameplay".
void registerScenes(engine::Scenes& scenes, engine::Context::SceneBuilder gameplayExtra = {});

// The builders: one file each, the main menu's by area in content/menu/.
void buildLogoScene(engine::Context& ctx);
void buildMainMenuScene(engine::Context& ctx);
void buildLoadingScene(engine::Context& ctx);

}  // namespace content
