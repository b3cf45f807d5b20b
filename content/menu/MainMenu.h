#pragma once
// The "MainMenu" scene, built in code by area: the backdrop, the menu buttons with the press-any-key entry,
// and the difficulty and options windows over them. MenuNames.h names the elements.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Context.h"
#include "engine/core/Ref.h"

#include "engine/core/Math.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace engine {
class Button;
class Camera;
class Canvas;
}  // namespace engine

namespace game {
class MenuCamera;
class MenuMusic;
}  // namespace game

namespace content::menu {

/// What the area builders share while the menu is being built.
struct MenuBuild {
    explicit MenuBuild(engine::Context& c) : ctx(c) {}
    engine::Context& ctx;
    /// The canvas of the backdrop and the menu buttons.
    engine::Canvas* menuCanvas = nullptr;
    /// The menu buttons in the order they appear (the prompt reveals them, the windows lock them).
    std::vector<engine::Ref<engine::Object>> menuButtons;
    engine::Button* playButton = nullptr;
    engine::Button* optionsButton = nullptr;
    engine::Button* skinsButton = nullptr;
    /// The click every button of the menu and its windows plays.
    engine::AudioClipRef clickSound;
    /// The drifting camera, the point it starts from and the menu's music.
    engine::Camera* camera = nullptr;
    game::MenuCamera* drift = nullptr;
    engine::Object* mainMenuPoint = nullptr;
    game::MenuMusic* music = nullptr;
};

// The areas, in the order the scene builder runs them.
/// The camera and the backdrop behind the menu.
void buildMenuBackdrop(MenuBuild& menu);
/// The menu buttons, the press-any-key prompt that reveals them and the fade from black over everything.
void buildMenuButtons(MenuBuild& menu);
/// The skin room beside the menu room, its buttons, and the camera's move there and back; after the buttons.
void buildSkinRoom(MenuBuild& menu);
/// The difficulty window with its four levels and the start button; after the menu buttons it locks.
void buildDifficultyWindow(MenuBuild& menu);
/// The options window with its three tabs; after the menu buttons it locks.
void buildOptionsWindow(MenuBuild& menu);

/// A shape drawn in its own material colour, at a local position under parent (the world without one).
engine::Object* prop(engine::Context& ctx, const std::string& name, engine::MeshShape shape, engine::Vec3 centre, engine::Vec3 size,
                     engine::Colour colour, engine::Object* parent);
/// A light at a position, turned by Euler degrees.
engine::Object* light(engine::Context& ctx, const std::string& name, engine::LightType type, engine::Vec3 position, engine::Vec3 euler,
                      float range, float intensity, engine::Colour colour);
/// An empty object at a pose: a point that components refer to.
engine::Object* greyPoint(engine::Context& ctx, const std::string& name, engine::Vec3 position, engine::Quat rotation = engine::Quat::identity());

/// The click sound on a button of the front end.
void addClickSound(engine::Button* button, const engine::AudioClipRef& clip);

}  // namespace content::menu
