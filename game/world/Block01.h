#pragma once
// The wooden block on the escape door, broken with the axe: its fragments fly off, the killer hears it and the
// block is gone. The hub binds TryBreak on colliders tagged "Block01".
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/common/MessageCallback.h"

namespace engine {
class AudioSource;
}

namespace game {

class ChaseAI;

class Block01 : public engine::Behaviour {
public:
    static constexpr const char* kTag = "Block01";
    static constexpr float kExplosionForce = 150;
    static constexpr float kExplosionRadius = 2;
    static constexpr float kSpinImpulse = 5;

    const char* className() const override { return "Block01"; }

    // ---- settings ----
    /// The pieces that fly off; switched off and made kinematic before the first frame.
    std::vector<engine::Ref<engine::Object>> fragments;
    /// Object-name match.
    std::string requiredItemName = "Axe";
    std::string needItemMessage = "You need Axe to break this!";
    engine::Ref<engine::AudioSource> breakSound;
    /// The first killer of the level when not set.
    engine::Ref<ChaseAI> killerAI;

    bool isCleared = false;

    /// Breaks the block when heldItem's object name is requiredItemName; otherwise shows needItemMessage.
    void TryBreak(engine::Object* heldItem, const ShowMessage& showMessage);

protected:
    void onStart() override;

private:
    void Break();
};

}  // namespace game
