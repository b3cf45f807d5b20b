#pragma once
// One of the four bolts that hold the metal plate on the escape door, unscrewed with the wrench. Every bolt
// alerts the killer; the fourth, whichever it is, drops the plate and clears all of them. The count is the
// level's own: it starts at 0 whenever the level loads. The hub binds TryUnscrew on colliders tagged
// "BlockBolt" while CanInteract.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class Context;
}  // namespace engine

namespace game {

class ChaseAI;
class InteractionRaycast;

class Block04 : public engine::Behaviour {
public:
    static constexpr const char* kTag = "BlockBolt";
    static constexpr int kTotalBolts = 4;

    const char* className() const override { return "Block04"; }

    // ---- settings ----
    /// The bolt's unscrewing state, set per bolt.
    std::string animationName;
    /// Its rigid body is made kinematic before the first frame and released by the last bolt.
    engine::Ref<engine::Object> metalPlate;
    /// Object-name match.
    std::string requiredItemName = "Wrench";
    std::string needItemMessage = "You need Wrench for this!";
    /// The bolt's own machine when not set.
    engine::Ref<engine::Animator> animator;
    /// The first killer of the level when not set.
    engine::Ref<ChaseAI> killerAI;
    /// The first hub of the level when not set.
    engine::Ref<InteractionRaycast> playerInteraction;

    bool isCleared = false;
    bool isUnscrewed = false;

    bool CanInteract() const { return isInteractable; }
    /// With the wrench held, starts unscrewing; otherwise needItemMessage through the hub. Nothing once this
    /// bolt is done or under way, or without a hub.
    void TryUnscrew();

    /// Bolts unscrewed so far in the loaded level.
    static int BoltsUnscrewedCount(engine::Context& ctx);

protected:
    void onStart() override;

private:
    struct SharedCount {
        int boltsUnscrewed = 0;
    };
    engine::Task Unscrew();
    void ReleasePlate();

    bool isInteractable = true;
};

}  // namespace game
