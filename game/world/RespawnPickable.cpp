/*
 * Switches off an entering item and hands it to a sequence of its own, so several items can be
 * away at once, each on its own wait.
 */
#include "game/world/RespawnPickable.h"

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"

namespace game {

void RespawnPickable::onTriggerEnter(const engine::TriggerNotice& notice) {
    engine::Object* item = notice.otherObject.get();
    if (!item || !item->compareTag(kPickableTag)) return;
    item->setActive(false);
    startSequence(ReturnItem(item->ref()));
}

engine::Task RespawnPickable::ReturnItem(engine::Ref<engine::Object> item) {
    co_await engine::seconds(respawnDelay);
    engine::Object* point = respawnPoints.empty() ? nullptr : respawnPoints.front().get();
    // Checked only after the wait; without a point the item stays switched off.
    if (!point) {
        context().log().warning(kNoPointWarning);
        co_return;
    }
    // The item may have been destroyed while it was away.
    if (engine::Object* o = item.get()) {
        o->transform().setPositionAndRotation(point->transform().position(), point->transform().rotation());
        o->setActive(true);
    }
}

}  // namespace game
