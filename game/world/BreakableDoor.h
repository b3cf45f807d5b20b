#pragma once
// A door that bursts into physics fragments when the player uses it holding the hammer. The intact door and
// its fragments are both in the scene: the fragments are hidden until it breaks, and then the door is gone
// for good. The hub binds TryBreak on colliders tagged "BreakableDoor". No killer alert.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/common/MessageCallback.h"

namespace engine {
class AudioSource;
}

namespace game {

class BreakableDoor : public engine::Behaviour {
public:
    static constexpr const char* kTag = "BreakableDoor";
    /// The burst: an explosion force of this strength about the door's position, out to this radius (metres),
    /// and a spin impulse of up to this size per fragment.
    static constexpr float kExplosionForce = 150;
    static constexpr float kExplosionRadius = 2;
    static constexpr float kSpinImpulse = 5;

    const char* className() const override { return "BreakableDoor"; }

    // ---- settings ----
    /// Hidden and made kinematic before the first frame; empty entries are skipped.
    std::vector<engine::Ref<engine::Object>> doorFragments;
    /// Object-name match on the held item.
    std::string requiredItemName = "Hammer";
    std::string needItemMessage = "You need Hammer to break!";
    engine::Ref<engine::AudioSource> breakSound;

    /// Breaks the door when heldItem's object name is requiredItemName; otherwise shows needItemMessage (when
    /// there is a callback). A broken door never breaks again.
    void TryBreak(engine::Object* heldItem, const ShowMessage& showMessage);
    bool IsBroken() const { return isBroken; }

protected:
    void onStart() override;

private:
    void Break();
    bool isBroken = false;
};

}  // namespace game
