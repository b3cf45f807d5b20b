/*
 * Compares the item now held with the one remembered and rescales only on a change; an empty hand
 * or Forget clears the memory, so the next item counts as new.
 */
#include "game/player/HeldObjectScaler.h"

#include "game/player/InteractionRaycast.h"

namespace game {

void HeldObjectScaler::onStart() { hub = engine::Ref<InteractionRaycast>(object().getInParent<InteractionRaycast>()); }

engine::Object* HeldObjectScaler::HeldChild() const {
    if (const InteractionRaycast* owner = hub.get()) {
        engine::Object* held = owner->GetHeldObject();
        return held && held->parent() == &object() ? held : nullptr;
    }
    return object().child(0);
}

void HeldObjectScaler::onUpdate() {
    engine::Object* item = HeldChild();
    if (!item) {
        currentHeldObject.reset();
        return;
    }
    // Going on for the same item would overwrite originalScale with scaledSize.
    if (currentHeldObject.get() == item) return;
    currentHeldObject = item->ref();
    originalScale = item->transform().localScale();
    item->transform().setLocalScale(scaledSize);
}

}  // namespace game
