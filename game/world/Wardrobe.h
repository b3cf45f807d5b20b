#pragma once
// A wardrobe's door: swings like an outside door when the player uses it (the hub binds PlayAnimationWardrobe
// for a collider tagged "Wardrobe"). With a hide spot set, the door also swings open and shut again each time
// the player hides in that spot or leaves it.
#include "engine/core/Sequence.h"
#include "game/world/SwingingLeaf.h"

namespace game {

class HideSpot;

class Wardrobe : public SwingingLeaf {
public:
    static constexpr const char* kTag = "Wardrobe";
    /// Seconds (scaled) the door stands open as the player passes it before it swings shut.
    static constexpr double kPassOpenSeconds = 0.3;

    const char* className() const override { return "Wardrobe"; }

    /// The hide spot behind this door; none: the door moves only when used.
    engine::Ref<HideSpot> hideSpot;

    void PlayAnimationWardrobe() { Toggle(); }

protected:
    void onUpdate() override;

private:
    /// Open (when shut), a moment open, shut again.
    engine::Task LetThrough();

    bool playerInside = false;
    engine::SequenceHandle passage;
};

}  // namespace game
