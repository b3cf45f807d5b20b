/*
 * Tracks the player's colliders inside a trigger volume and reports only the changes between none
 * and some. Enter and Learn add to one list without duplicates, Exit removes from it.
 */
#include "game/common/PlayerColliders.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace game {

bool PlayerColliders::Enter(const engine::TriggerNotice& notice) {
    const engine::Collider* other = notice.other.get();
    if (notice.otherInfo.tag != kPlayerTag || !other) return false;
    // Dead entries go first; one left behind would make the size 2 and hide a real first entry.
    std::erase_if(colliders, [](const engine::Ref<engine::Collider>& c) { return !c; });
    if (std::find(colliders.begin(), colliders.end(), other) != colliders.end()) return false;
    colliders.push_back(notice.other);
    return colliders.size() == 1;
}

bool PlayerColliders::Exit(const engine::TriggerNotice& notice) {
    if (notice.otherInfo.tag != kPlayerTag) return false;
    // An exit while nothing is held, such as after Clear(), must not report that the zone has just
    // emptied.
    const size_t before = colliders.size();
    // A destroyed collider's exit names nobody: its entry is the dead one.
    const engine::Collider* other = notice.other.get();
    std::erase_if(colliders, [other](const engine::Ref<engine::Collider>& c) { return !c || c.get() == other; });
    return before > 0 && colliders.empty();
}

bool PlayerColliders::Learn(engine::Collider& volume) {
    std::erase_if(colliders, [](const engine::Ref<engine::Collider>& c) { return !c; });
    // Taken after the purge, so a list of only destroyed colliders counts as empty.
    const bool wasEmpty = colliders.empty();
    for (const engine::Ref<engine::Collider>& c : volume.context().system<engine::Physics>().overlapTrigger(volume))
        if (c && c->object().tag() == kPlayerTag && std::find(colliders.begin(), colliders.end(), c.get()) == colliders.end())
            colliders.push_back(c);
    return wasEmpty && !colliders.empty();
}

}  // namespace game
