#pragma once
// One of the motorbike's four bolts, tightened with the moto wrench. The fourth, whichever it is, tells the
// player and alerts the killer; the count is the level's own and starts at 0 whenever the level loads. The hub
// binds TryTighten on colliders tagged "BikeBolts" while CanInteract.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class Camera;
class Context;
}  // namespace engine

namespace game {

class ChaseAI;
class InteractionRaycast;

class BikeBolts : public engine::Behaviour {
public:
    static constexpr const char* kTag = "BikeBolts";
    static constexpr int kTotalBolts = 4;
    static constexpr const char* kAllTightenedMessage = "All bolts have been tightened!";

    const char* className() const override { return "BikeBolts"; }

    // ---- settings ----
    /// The bolt's tightening state, set per bolt.
    std::string animationName;
    /// Display-name match.
    std::string requiredItemName = "Moto Wrench";
    std::string needItemMessage = "You need Moto Wrench!";
    /// The bolt's own machine when not set.
    engine::Ref<engine::Animator> animator;
    /// The bolt's marker; its forward points at the camera.
    engine::Ref<engine::Object> highline;
    /// The first killer of the level when not set.
    engine::Ref<ChaseAI> killerAI;
    /// The first hub of the level when not set.
    engine::Ref<InteractionRaycast> playerInteraction;
    /// The main camera when not set or no longer live.
    engine::Ref<engine::Camera> mainCamera;

    bool isTightened = false;

    bool CanInteract() const { return isInteractable; }
    /// With the moto wrench held, starts tightening; otherwise needItemMessage through the hub. Nothing once
    /// this bolt is done or under way, or without a hub.
    void TryTighten();

    /// Bolts tightened so far in the loaded level, and whether that makes all of them.
    static int BoltsTightenedCount(engine::Context& ctx);
    static bool AllBoltsTightened(engine::Context& ctx) { return BoltsTightenedCount(ctx) >= kTotalBolts; }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    struct SharedCount {
        int boltsTightened = 0;
    };
    engine::Task Tighten();

    bool isInteractable = true;
};

}  // namespace game
