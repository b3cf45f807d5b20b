/*
 * Turns each use into one animation state, one sound and two timed sequences. PlayAnimationDrawer
 * first cancels the sequences of the use before, then picks state and clip from drawerOpen, flips
 * the flag and schedules the end of the motion. RefreshCollider toggles the collider while Settle
 * waits to write back the pose that onCreate stored, so onCreate must have run before the first
 * use.
 */
#include "game/world/Drawer.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/Collider.h"

namespace game {

void Drawer::onCreate() {
    animator = engine::Ref<engine::Animator>(object().get<engine::Animator>());
    if (!audioSource) audioSource = engine::Ref<engine::AudioSource>(object().get<engine::AudioSource>());
    if (!drawerCollider) drawerCollider = engine::Ref<engine::Collider>(object().get<engine::Collider>());
    restPosition = transform().position();
    restRotation = transform().rotation();
}

void Drawer::PlayAnimationDrawer() {
    // A Settle left from an interrupted use would otherwise snap the drawer to its rest pose in
    // the middle of the reversed motion.
    stopAllSequences();
    const float before = CurrentLength();
    startSequence(RefreshCollider(before));
    // State and sound both depend on the value from before this use, so drawerOpen is flipped
    // after they are picked: true here means the drawer now closes.
    const char* state = drawerOpen ? kCloseState : kOpenState;
    const engine::AudioClipRef& sound = drawerOpen ? closeSound : openSound;
    if (engine::Animator* machine = animator.get()) machine->play(state, 0, 0);
    if (engine::AudioSource* source = audioSource.get(); source && sound) source->playOneShot(sound);
    drawerOpen = !drawerOpen;
    // The machine takes the new state at its next update, so the length read now is the previous state's,
    // which may be a resting state of no length: the settle waits at least the clip that plays.
    startSequence(Settle(std::max(before, StateLength(state))));
}

float Drawer::CurrentLength() const {
    const engine::Animator* machine = animator.get();
    return machine ? machine->currentState().length : 0;
}

float Drawer::StateLength(const char* state) const {
    const engine::Animator* machine = animator.get();
    const engine::AnimatorController* controller = machine ? machine->controller().get() : nullptr;
    if (!controller) return 0;
    const int index = controller->stateIndex(state);
    if (index < 0) return 0;
    const engine::AnimState& s = controller->states()[static_cast<size_t>(index)];
    const engine::AnimClip* clip = s.clip.empty() ? nullptr : controller->findClip(s.clip);
    return clip ? clip->length : s.length;
}

engine::Task Drawer::RefreshCollider(float length) {
    const double start = context().time();
    // A length of 0 skips the loop; a length of 0.25 gives at most three toggles, near 0, 0.1 and
    // 0.2 s.
    while (context().time() - start < length) {
        if (engine::Collider* collider = drawerCollider.get()) {
            collider->setEnabled(false);
            collider->setEnabled(true);
        }
        co_await engine::seconds(kColliderRefresh);
    }
}

engine::Task Drawer::Settle(float length) {
    co_await engine::seconds(length);
    transform().setPositionAndRotation(restPosition, restRotation);
}

}  // namespace game
