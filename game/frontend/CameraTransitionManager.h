#pragma once
// Moves the menu camera between the main-menu point and the skin-room point behind a fade through black
// (fadeDuration each way, scaled time): the drift stops, the screen goes black, the camera takes the other
// point's pose with that side's drift preset (the skin room's is small and has no look target, so the view
// holds still there), the objects of the other side are shown and this side's hidden, and the screen clears.
// A move asked for while one runs, or toward the side already shown, is ignored. One per scene.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine

namespace game {

class MenuCamera;

class CameraTransitionManager : public engine::Behaviour {
public:
    CameraTransitionManager();
    const char* className() const override { return "CameraTransitionManager"; }

    /// The scene's manager, or nullptr.
    static CameraTransitionManager* Instance(engine::Context& ctx);

    // ---- settings ----
    /// The camera moved; the main camera when not set.
    engine::Ref<engine::Camera> mainCamera;
    /// Its drift; optional.
    engine::Ref<MenuCamera> menuCameraScript;
    engine::Ref<engine::Object> mainMenuCameraPos;
    engine::Ref<engine::Object> skinRoomCameraPos;
    /// The black cover of the move; without one the move runs unseen.
    engine::Ref<engine::Image> fadeImage;
    float fadeDuration = 0.8f;
    float mainMenuPositionRadius = 0.5f;
    float mainMenuPositionSpeed = 0.15f;
    float mainMenuRotationAmount = 8;
    float mainMenuRotationSpeed = 0.1f;
    float skinRoomPositionRadius = 0.08f;
    float skinRoomPositionSpeed = 0.05f;
    float skinRoomRotationAmount = 1.5f;
    float skinRoomRotationSpeed = 0.04f;
    /// Shown at the main-menu point, hidden in the skin room; empty entries are skipped.
    std::vector<engine::Ref<engine::Object>> mainMenuObjects;
    /// Shown in the skin room, hidden at the main-menu point.
    std::vector<engine::Ref<engine::Object>> skinRoomObjects;

    void GoToSkinRoom();
    void GoToMainMenu();

    bool IsInSkinRoom() const { return isInSkinRoom; }
    bool IsTransitioning() const { return isTransitioning; }

protected:
    void onCreate() override;

private:
    engine::Task Move(bool towardSkinRoom);
    engine::SequenceHandle Fade(float from, float to);

    bool isInSkinRoom = false;
    bool isTransitioning = false;
    engine::Ref<engine::Object> savedLookTarget;
};

}  // namespace game
