#include "game/world/Door.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/nav/NavMeshObstacle.h"

namespace game {

const char* enumName(Door::DoorOpener opener) {
    switch (opener) {
        case Door::DoorOpener::None: return "None";
        case Door::DoorOpener::Player: return "Player";
        case Door::DoorOpener::AI: return "AI";
    }
    return "?";
}

void Door::onCreate() {
    if (!doorAnim) doorAnim = engine::Ref<engine::Animator>(object().get<engine::Animator>());
    if (!navObstacle) navObstacle = engine::Ref<engine::NavMeshObstacle>(object().getInChildren<engine::NavMeshObstacle>());
    auto& doors = context().perRun<Registry>().doors;
    const engine::Ref<Door> self = refAs<Door>();
    if (std::find(doors.begin(), doors.end(), self) == doors.end()) doors.push_back(self);
    SetObstacle(false);
}

void Door::onDestroy() {
    const Door* self = this;
    std::erase_if(context().perRun<Registry>().doors,
                  [self](const engine::Ref<Door>& d) { return !d || d.get() == self; });
}

void Door::PlayAnimationDoor(DoorOpener /*opener*/) {
    if (isAnimating) return;
    isAnimating = true;
    Play(doorOpen ? kCloseState : kOpenState);
    doorOpen = !doorOpen;
    SetObstacle(true);
    startSequence(ResetAnimationState());
}

void Door::PlayCloseAnimation() {
    if (isAnimating || !doorOpen) return;
    isAnimating = true;
    SetObstacle(true);
    Play(kCloseState);
    doorOpen = false;
    startSequence(ResetAnimationState());
}

void Door::ResetDoor() {
    stopAllSequences();
    isAnimating = false;
    if (doorOpen) {
        Play(kCloseState, 1);
        doorOpen = false;
    }
    SetObstacle(false);
}

void Door::ResetAllDoors(engine::Context& ctx) {
    // A snapshot: a reset may not add or remove doors, but the registry must not be walked while it could.
    for (const engine::Ref<Door>& door : AllDoors(ctx)) door->ResetDoor();
}

std::vector<engine::Ref<Door>> Door::AllDoors(engine::Context& ctx) {
    std::vector<engine::Ref<Door>> live;
    for (const engine::Ref<Door>& d : ctx.perRun<Registry>().doors)
        if (d) live.push_back(d);
    return live;
}

void Door::Play(const char* state, float normalisedTime) {
    // A door without a machine keeps its state and obstacle logic; only the plays are skipped.
    if (engine::Animator* anim = doorAnim.get()) anim->play(state, 0, normalisedTime);
}

void Door::SetObstacle(bool on) {
    if (engine::NavMeshObstacle* obstacle = navObstacle.get()) obstacle->setEnabled(on);
}

engine::Task Door::ResetAnimationState() {
    co_await engine::nextFrame();
    float length = 0;
    if (engine::Animator* anim = doorAnim.get()) length = anim->currentState().length;
    co_await engine::seconds(length < 0.01f ? kFallbackSwing : length);
    isAnimating = false;
    if (doorOpen) co_return;
    co_await engine::seconds(kObstacleTail);
    // A new movement may have begun during the tail; the obstacle then stays on for it.
    if (!doorOpen && !isAnimating) SetObstacle(false);
}

}  // namespace game
