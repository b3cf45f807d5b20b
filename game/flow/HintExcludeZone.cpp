/*
 * Zones write to one list kept per scene, and hint code reads it through static queries, so a
 * reader needs no zone at hand. The start pass goes by item positions, the trigger notices by
 * colliders and their tag, and both add through one helper. Entries are references that turn empty
 * when their object is destroyed, so readers pass over empty ones and writers clear them out.
 */
#include "game/flow/HintExcludeZone.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/world/InteractableItem.h"

namespace game {

HintExcludeZone::Excluded& HintExcludeZone::List(engine::Context& ctx) { return ctx.perScene<Excluded>(); }

std::vector<engine::Object*> HintExcludeZone::ExcludedItems(engine::Context& ctx) {
    std::vector<engine::Object*> out;
    for (const auto& item : List(ctx).excludedItems)
        if (engine::Object* o = item.get()) out.push_back(o);
    return out;
}

bool HintExcludeZone::IsExcluded(engine::Context& ctx, const engine::Object& item) {
    const auto& list = List(ctx).excludedItems;
    // The walk starts at the item itself, so listing one parent also excludes everything under it.
    for (const engine::Object* o = &item; o; o = o->parent())
        if (std::any_of(list.begin(), list.end(), [o](const engine::Ref<engine::Object>& r) { return r.get() == o; })) return true;
    return false;
}

namespace {

void Add(std::vector<engine::Ref<engine::Object>>& list, engine::Object& item) {
    std::erase_if(list, [](const engine::Ref<engine::Object>& r) { return !r; });
    if (std::none_of(list.begin(), list.end(), [&](const engine::Ref<engine::Object>& r) { return r.get() == &item; }))
        list.push_back(item.ref());
}

}  // namespace

void HintExcludeZone::onStart() {
    engine::Collider* volume = object().get<engine::Collider>();
    if (!volume) {
        context().log().warning("HintExcludeZone on '" + object().name() + "' has no collider; it excludes nothing");
        return;
    }
    const engine::Bounds box = volume->worldBounds();
    auto& list = List(context()).excludedItems;
    // Tests the item's position as a point and ignores the tag: an item whose origin lies just
    // outside the box is skipped even if its shape reaches in.
    for (InteractableItem* item : context().findAll<InteractableItem>())
        if (box.contains(item->transform().position())) Add(list, item->object());
}

engine::Object* HintExcludeZone::ItemOf(engine::Object& colliderObject) {
    auto* record = colliderObject.getInParent<InteractableItem>();
    engine::Object* item = record ? &record->object() : &colliderObject;
    // The tag may sit on either object, but where there is a record the result is its object, the
    // same key the start pass adds.
    if (colliderObject.compareTag(kPickableTag) || item->compareTag(kPickableTag)) return item;
    return nullptr;
}

void HintExcludeZone::onTriggerEnter(const engine::TriggerNotice& notice) {
    engine::Object* other = notice.otherObject.get();
    if (engine::Object* item = other ? ItemOf(*other) : nullptr) Add(List(context()).excludedItems, *item);
}

void HintExcludeZone::onTriggerExit(const engine::TriggerNotice& notice) {
    engine::Object* other = notice.otherObject.get();
    engine::Object* item = other ? ItemOf(*other) : nullptr;
    if (!item) return;
    std::erase_if(List(context()).excludedItems, [item](const engine::Ref<engine::Object>& r) { return !r || r.get() == item; });
}

}  // namespace game
