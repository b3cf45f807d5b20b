/*
 * Offers a reload button while the player looks at an ammunition box, and refills the held
 * revolver when it is pressed. The frame update refreshes playerRevolver and the button's
 * listener; the press then acts on what that last look stored.
 */
#include "game/player/ReloadPoint.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/player/InteractionRaycast.h"
#include "game/player/SimpleRevolver.h"

namespace game {

void ReloadPoint::onStart() {
    if (!playerRaycast) playerRaycast = engine::Ref<InteractionRaycast>(context().findFirst<InteractionRaycast>());
}

void ReloadPoint::onUpdate() {
    const InteractionRaycast* hub = playerRaycast.get();
    engine::Camera* camera = engine::Camera::main(context());
    if (!hub || !camera) return;
    const engine::Object* held = hub->GetHeldObject();
    playerRevolver = engine::Ref<SimpleRevolver>(held ? held->get<SimpleRevolver>() : nullptr);

    const auto hit = context().system<engine::Physics>().raycast(camera->transform().position(),
                                                                 camera->transform().forward().normalised(), interactDistance);
    const engine::Object* first = hit ? hit->object.get() : nullptr;
    if (!first || !first->compareTag(kTag)) {
        ShowButton(false);
        return;
    }
    ShowButton(true);
    if (engine::Button* button = reloadButtonUI.get()) {
        // Bound anew each frame, so the old listener must go first; otherwise listeners would pile
        // up and one press would run the handler many times.
        button->removeAllListeners();
        button->addListener(ref(), [this] { OnReloadPressed(); });
    }
}

void ReloadPoint::OnReloadPressed() {
    // With 2 of 3 rounds the revolver reloads, with 3 of 3 this default message stands, and with
    // no revolver the no-weapon text replaces it.
    const char* message = kAmmoFullMessage;
    if (SimpleRevolver* revolver = playerRevolver.get(); !revolver) {
        message = kNoWeaponMessage;
    } else if (revolver->GetCurrentAmmo() < revolver->GetMaxAmmo()) {
        revolver->Reload();
        message = kReloadedMessage;
    }
    if (InteractionRaycast* hub = playerRaycast.get()) hub->ShowTemporaryMessage(message);
    // Hidden only until the next update that still finds the box in view.
    ShowButton(false);
}

void ReloadPoint::ShowButton(bool on) {
    if (engine::Button* button = reloadButtonUI.get()) button->object().setActive(on);
}

}  // namespace game
