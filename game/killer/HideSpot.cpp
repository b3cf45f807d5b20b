#include "game/killer/HideSpot.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "game/killer/ChaseAI.h"
#include "game/player/PlayerMovement.h"
#include "game/world/AudioZoneTrigger.h"

namespace game {

void HideSpot::EnterHideSpot(engine::Object* player) {
    const engine::Object* target = hidePosition.get();
    if (!player || !target) return;
    if (!playerMovement) playerMovement = engine::Ref<PlayerMovement>(player->get<PlayerMovement>());
    if (PlayerMovement* movement = playerMovement.get()) movement->SetHiding(true);
    PlacePlayer(*player, *target);
    isPlayerHiding = true;
    ShowButton(true);
    // Asked with the player already inside: it is the player at the hide position that must be seen.
    if (ChaseAI* ai = killerAI.get()) ai->NotifyPlayerEnteredHideSpot(this, ai->CanSeePlayer());
}

void HideSpot::ExitHideSpot(engine::Object* player) {
    const engine::Object* target = exitPosition.get();
    if (!player || !target) return;
    if (PlayerMovement* movement = playerMovement.get()) movement->SetHiding(false);
    PlacePlayer(*player, *target);
    isPlayerHiding = false;
    ShowButton(false);
    if (ChaseAI* ai = killerAI.get()) ai->NotifyPlayerExitedHideSpot(this);
    // Moved by hand, the player gives no reliable trigger notices: silence every zone now and, once the
    // physics scene has him at the exit, fade in the zones that hold him there.
    AudioZoneTrigger::ResetAllZones(context());
    startSequence(RederiveAudioZones(player->ref()));
}

engine::Task HideSpot::RederiveAudioZones(engine::Ref<engine::Object> player) {
    co_await engine::nextFrame();
    if (const engine::Object* p = player.get()) AudioZoneTrigger::ForceTriggersAtPosition(context(), p->transform().position());
}

void HideSpot::ForceExitBeforeAttack(engine::Object* player) {
    if (!player || !exitPosition) return;
    if (engine::Button* button = hideButton.get()) {
        button->fireClick();
        return;
    }
    ExitHideSpot(player);
}

engine::Vec3 HideSpot::GetHidePosition() const {
    const engine::Vec3 own = transform().position();
    const engine::Object* inside = hidePosition.get();
    if (!inside) return own;
    const engine::Vec3 at = inside->transform().position();
    return {at.x, own.y + 1, at.z};
}

void HideSpot::HideButton() { ShowButton(false); }

void HideSpot::ResetForNewDay() {
    isPlayerHiding = false;
    ShowButton(false);
    if (PlayerMovement* movement = playerMovement.get()) movement->SetHiding(false);
}

void HideSpot::PlacePlayer(engine::Object& player, const engine::Object& target) {
    auto* controller = player.get<engine::CharacterController>();
    if (controller) controller->setEnabled(false);
    const engine::Vec3 own = player.transform().eulerAngles();
    const engine::Vec3 aim = target.transform().eulerAngles();
    player.transform().setPositionAndRotation(target.transform().position(), engine::Quat::euler(own.x, aim.y, own.z));
    if (controller) controller->setEnabled(true);
    // Ray and trigger tests later in this frame must see the player where he now stands.
    context().system<engine::Physics>().sync();
}

void HideSpot::ShowButton(bool on) {
    if (engine::Button* button = hideButton.get()) button->object().setActive(on);
}

}  // namespace game
