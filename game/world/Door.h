#pragma once
// The interior door shared by the player and the killer. It toggles through its animation state machine's
// "Open" and "Close" states, switches its navigation obstacle on while it is open or moving, and sits in a
// class-wide registry (for the whole run; a door leaves it when destroyed) so that every door can be snapped
// shut at once after a death.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class NavMeshObstacle;
}  // namespace engine

namespace game {

class Door : public engine::Behaviour {
public:
    enum class DoorOpener { None = 0, Player = 1, AI = 2 };

    static constexpr const char* kOpenState = "Open";
    static constexpr const char* kCloseState = "Close";
    /// Seconds a movement lasts when the current state reports a length below 0.01 s (or there is no machine).
    static constexpr double kFallbackSwing = 0.5;
    /// Seconds the obstacle stays on after a close has ended.
    static constexpr double kObstacleTail = 0.1;

    const char* className() const override { return "Door"; }

    /// Toggles: plays "Close" when open, else "Open", from the state's start; ignored while animating.
    void PlayAnimationDoor(DoorOpener opener);
    /// Closes an open, idle door; ignored while animating or closed.
    void PlayCloseAnimation();
    /// Open or opening.
    bool IsOpen() const { return doorOpen; }
    /// A toggle or close is under way.
    bool IsAnimating() const { return isAnimating; }
    /// Stops the door's sequences and brings it to closed and idle: an open door plays "Close" at its end
    /// (shut in this frame's animation update); the obstacle goes off.
    void ResetDoor();

    /// ResetDoor on every registered door that still exists, in registration order.
    static void ResetAllDoors(engine::Context& ctx);
    /// The registered doors that still exist, in registration order.
    static std::vector<engine::Ref<Door>> AllDoors(engine::Context& ctx);

    /// Found when created: the door's own machine, and the first obstacle on the door or its children.
    engine::Ref<engine::Animator> doorAnim;
    engine::Ref<engine::NavMeshObstacle> navObstacle;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    struct Registry {
        std::vector<engine::Ref<Door>> doors;
    };

    void Play(const char* state, float normalisedTime = 0);
    void SetObstacle(bool on);
    engine::Task ResetAnimationState();

    bool doorOpen = false;
    bool isAnimating = false;
};

const char* enumName(Door::DoorOpener opener);

}  // namespace game
