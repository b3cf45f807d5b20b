/*
 * Turns the player's entry into a pit's collider into a single pit death. The chase AI is stopped
 * first, then the strike system takes over, or the death camera alone when there is none. The
 * hasTriggered latch blocks further entries until ResetTrigger clears it.
 */
#include "game/killer/PitDeathTrigger.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "game/killer/ChaseAI.h"
#include "engine/render/Camera.h"
#include "game/killer/KillerAttackSystem.h"
#include "game/killer/PlayerCameraAttack.h"

namespace game {

void PitDeathTrigger::onStart() {
    if (!playerCameraAttack)
        if (engine::Camera* camera = engine::Camera::main(context()))
            playerCameraAttack = engine::Ref<PlayerCameraAttack>(camera->object().get<PlayerCameraAttack>());
    if (!killerAttackSystem) killerAttackSystem = engine::Ref<KillerAttackSystem>(context().findFirst<KillerAttackSystem>());
    if (auto* volume = object().get<engine::Collider>()) volume->setTrigger(true);
}

void PitDeathTrigger::onTriggerEnter(const engine::TriggerNotice& notice) {
    if (hasTriggered) return;
    // One match is enough, so a collider without the player tag still counts when its root carries
    // it.
    if (notice.otherInfo.tag != kPlayerTag && notice.otherInfo.rootTag != kPlayerTag) return;
    hasTriggered = true;
    if (debugMode) context().log().info("[PitDeath] Player entered pit - triggering death sequence");
    KillerAttackSystem* strike = killerAttackSystem.get();
    // An existing strike system supplies its own chaseAI, even when that is empty; the scene is
    // searched only when there is no strike system.
    ChaseAI* ai = strike ? strike->chaseAI.get() : context().findFirst<ChaseAI>();
    if (ai) ai->ForceStopAllSequencesAndReset();
    if (strike)
        strike->TriggerPitDeath();
    else if (PlayerCameraAttack* camera = playerCameraAttack.get())
        camera->StartPitDeath();
}

void PitDeathTrigger::ResetTrigger() {
    hasTriggered = false;
    if (debugMode) context().log().info("[PitDeath] Trigger reset");
}

}  // namespace game
