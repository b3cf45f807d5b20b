#pragma once
// On the hand holder: shows the held item at one fixed scale. Each frame the item it hangs (the hub's held
// item when the holder belongs to a player with the hub; else the holder's first child) is given scaledSize
// when it is new, from the frame after the pick-up; a holder that holds nothing forgets its item. Other
// children of the holder (a hand mesh) are never scaled. The hub's drop calls Forget, so that an item dropped
// and taken again, even within one press, is scaled again.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class InteractionRaycast;

class HeldObjectScaler : public engine::Behaviour {
public:
    const char* className() const override { return "HeldObjectScaler"; }

    engine::Vec3 scaledSize{0.3f, 0.3f, 0.3f};

    /// The item's local scale before it was scaled.
    engine::Vec3 GetOriginalScale() const { return originalScale; }
    /// The item it let go is no longer its item.
    void Forget() { currentHeldObject.reset(); }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    engine::Object* HeldChild() const;

    engine::Ref<InteractionRaycast> hub;
    engine::Ref<engine::Object> currentHeldObject;
    engine::Vec3 originalScale{1, 1, 1};
};

}  // namespace game
