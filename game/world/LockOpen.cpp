#include "game/world/LockOpen.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/world/ItemMatch.h"
#include "game/world/RopeCut.h"

namespace game {

void LockOpen::onCreate() {
    SetUp();
    if (!interactCollider) interactCollider = engine::Ref<engine::Collider>(object().get<engine::Collider>());
}

void LockOpen::TryOpen(engine::Object* heldObject, const ShowMessageDelegate& showMessage) {
    if (isOpen) return;
    // The cut tap already counts the rope as cut; the strongbox is free only once the cut has run.
    if (ropeCutReference && !ropeCutReference->IsCutFinished()) {
        if (showMessage) showMessage(kRopeFirstMessage);
        return;
    }
    if (ItemMatch::ByObjectName(heldObject, requiredItemName)) {
        Open();
        return;
    }
    if (showMessage) {
        showMessage(noItemMessage);
    } else {
        context().log().info(noItemMessage);
    }
}

void LockOpen::OnSwingEnded() {
    if (engine::Collider* collider = interactCollider.get()) collider->setEnabled(false);
}

}  // namespace game
