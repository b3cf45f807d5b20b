/*
 * Two public requests check the state flags and start one shared sequence, Move, whose argument
 * picks the pose, the drift values and which objects show. Move waits for a fade to full cover,
 * swaps everything, then waits for the fade back. isTransitioning spans the whole sequence, while
 * isInSkinRoom changes at the swap.
 */
#include "game/frontend/CameraTransitionManager.h"

#include "engine/core/Context.h"
#include "engine/render/Camera.h"
#include "engine/render/Rendering.h"
#include "engine/ui/Image.h"
#include "game/common/LinearFade.h"
#include "game/common/SceneObjects.h"
#include "game/common/Singleton.h"
#include "game/frontend/MenuCamera.h"

namespace game {

CameraTransitionManager::CameraTransitionManager() {
    registerOperation("GoToSkinRoom", [this] { GoToSkinRoom(); });
    registerOperation("GoToMainMenu", [this] { GoToMainMenu(); });
}

CameraTransitionManager* CameraTransitionManager::Instance(engine::Context& ctx) { return InstanceOf<CameraTransitionManager>(ctx); }

void CameraTransitionManager::onCreate() { ClaimInstance(*this); }

void CameraTransitionManager::GoToSkinRoom() {
    if (isTransitioning || isInSkinRoom) return;
    startSequence(Move(true));
}

void CameraTransitionManager::GoToMainMenu() {
    if (isTransitioning || !isInSkinRoom) return;
    startSequence(Move(false));
}

engine::SequenceHandle CameraTransitionManager::Fade(float from, float to) {
    // Blends linearly: from 1 to 0, t = 0.25 gives opacity 0.75.
    return startSequence(LinearFade(context(), FadeClock::Scaled, fadeDuration,
                                    [image = fadeImage, from, to](float t) { SetAlpha(image.get(), from + (to - from) * t); }));
}

engine::Task CameraTransitionManager::Move(bool towardSkinRoom) {
    engine::SequenceHandle awaited;
    // Set before the first wait, so a request made during either fade is turned away.
    isTransitioning = true;
    engine::Image* cover = fadeImage.get();
    if (cover) {
        cover->object().setActive(true);
        SetAlpha(cover, 0);
    }
    MenuCamera* drift = menuCameraScript.get();
    if (drift) drift->setEnabled(false);
    awaited = Fade(0, 1);
    co_await awaited;

    engine::Camera* camera = mainCamera.get();
    if (!camera) camera = context().system<engine::Rendering>().mainCamera();
    if (const engine::Object* point = (towardSkinRoom ? skinRoomCameraPos : mainMenuCameraPos).get(); point && camera)
        camera->transform().setPositionAndRotation(point->transform().position(), point->transform().rotation());
    // Fetched again, because the script may have been destroyed while the fade was awaited.
    drift = menuCameraScript.get();
    if (drift) {
        // Called once the camera has its new pose and before the drift is enabled; any earlier and
        // it would run with the camera still at the old point.
        drift->ResetStartTransform();
        if (towardSkinRoom) {
            // Saved before it is cleared, so that the return move can put it back.
            savedLookTarget = drift->lookTarget;
            drift->lookTarget = {};
            drift->positionRadius = skinRoomPositionRadius;
            drift->positionSpeed = skinRoomPositionSpeed;
            drift->rotationAmount = skinRoomRotationAmount;
            drift->rotationSpeed = skinRoomRotationSpeed;
        } else {
            drift->lookTarget = savedLookTarget;
            drift->positionRadius = mainMenuPositionRadius;
            drift->positionSpeed = mainMenuPositionSpeed;
            drift->rotationAmount = mainMenuRotationAmount;
            drift->rotationSpeed = mainMenuRotationSpeed;
        }
    }
    for (const engine::Ref<engine::Object>& o : mainMenuObjects) SetShown(o, !towardSkinRoom);
    for (const engine::Ref<engine::Object>& o : skinRoomObjects) SetShown(o, towardSkinRoom);
    if (drift) drift->setEnabled(true);
    // From here IsInSkinRoom reports the new side, although the cover is still opaque and
    // isTransitioning still refuses requests.
    isInSkinRoom = towardSkinRoom;

    awaited = Fade(1, 0);
    co_await awaited;
    // The cover's object goes off only after it has cleared; the next move switches it on again at
    // opacity 0.
    if (engine::Image* image = fadeImage.get()) image->object().setActive(false);
    isTransitioning = false;
}

}  // namespace game
