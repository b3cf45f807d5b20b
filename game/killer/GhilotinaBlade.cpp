/*
 * Passes the blade's contact with the player on to the trap, after resetting the killer's AI. A
 * trigger entry and the trap's own overlap test at the start of a drop both end in
 * OnPlayerContact, so either touch is handled alike. The blade holds no lethal state of its own;
 * whether a touch kills is settled in the trap's OnBladeHitPlayer.
 */
#include "game/killer/GhilotinaBlade.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/GhilotinaTrigger.h"

namespace game {

void GhilotinaBlade::onStart() {
    if (!ghilotinaTrigger) {
        // A trap above the blade wins over the scene search, so with several guillotines a blade
        // parented to its trap reports to that one.
        GhilotinaTrigger* trap = object().getInParent<GhilotinaTrigger>();
        if (!trap) trap = context().findFirst<GhilotinaTrigger>();
        ghilotinaTrigger = engine::Ref<GhilotinaTrigger>(trap);
        if (trap && debugMode) context().log().info("[GhilotinaBlade] GhilotinaTrigger gasit automat!");
    }
    if (auto* box = object().get<engine::BoxCollider>()) box->setTrigger(true);
}

void GhilotinaBlade::onTriggerEnter(const engine::TriggerNotice& notice) {
    if (notice.otherInfo.tag != GhilotinaTrigger::kPlayerTag) return;
    OnPlayerContact(notice.other.get());
}

void GhilotinaBlade::OnPlayerContact(engine::Collider* playerCollider) {
    if (debugMode) context().log().info("[GhilotinaBlade] Lama a atins playerul!");
    // Every contact, lethal or not: no chase or timed behaviour of the killer runs on into a death.
    if (ChaseAI* ai = context().findFirst<ChaseAI>()) ai->ForceStopAllSequencesAndReset();
    GhilotinaTrigger* trap = ghilotinaTrigger.get();
    if (!trap) {
        context().log().error("[GhilotinaBlade] GhilotinaTrigger nu este setat!");
        return;
    }
    trap->OnBladeHitPlayer(playerCollider);
}

}  // namespace game
