/*
 * Lets the killer's strike ask about every switched-on zone at once. Enabling a zone lists it in
 * the per-run registry and disabling takes it out, while trigger entries and exits keep its own
 * flag and collider record. The static functions walk that registry, so they need no scene search.
 */
#include "game/killer/SafeZone.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace game {

void SafeZone::onEnable() {
    auto& zones = context().perRun<Registry>().activeSafeZones;
    // Listed before the early return below, so zones switched on during scene building are
    // registered too.
    if (std::find(zones.begin(), zones.end(), this) == zones.end()) zones.push_back(refAs<SafeZone>());
    // Switched back on around the player, the zone hears no entry: it asks who already stands in it. While the
    // scene is built nobody does, and the first step brings the entries.
    if (context().building()) return;
    if (engine::Collider* volume = object().get<engine::Collider>(); volume && inside.Learn(*volume)) playerInside = true;
}

void SafeZone::onDisable() {
    const SafeZone* self = this;
    // The registry outlives a scene, so handles to destroyed zones are swept out along with this
    // one.
    std::erase_if(context().perRun<Registry>().activeSafeZones,
                  [self](const engine::Ref<SafeZone>& z) { return !z || z.get() == self; });
    playerInside = false;
    inside.Clear();
}

void SafeZone::onTriggerEnter(const engine::TriggerNotice& notice) {
    if (inside.Enter(notice)) playerInside = true;
}

void SafeZone::onTriggerExit(const engine::TriggerNotice& notice) {
    if (inside.Exit(notice)) playerInside = false;
}

bool SafeZone::IsPlayerInAnySafeZone(engine::Context& ctx) {
    for (const engine::Ref<SafeZone>& zone : ctx.perRun<Registry>().activeSafeZones)
        if (const SafeZone* z = zone.get(); z && z->playerInside) return true;
    return false;
}

void SafeZone::ResetAllZones(engine::Context& ctx) {
    // ActiveSafeZones hands back live handles only, hence no null check before the dereference.
    for (const engine::Ref<SafeZone>& zone : ActiveSafeZones(ctx)) {
        zone->playerInside = false;
        zone->inside.Clear();
    }
}

std::vector<engine::Ref<SafeZone>> SafeZone::ActiveSafeZones(engine::Context& ctx) {
    std::vector<engine::Ref<SafeZone>> live;
    for (const engine::Ref<SafeZone>& z : ctx.perRun<Registry>().activeSafeZones)
        if (z) live.push_back(z);
    return live;
}

}  // namespace game
