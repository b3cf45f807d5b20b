/*
 * Plays a barrier's animation and sound on the first call that finds a live animator, then
 * switches off the trigger's own object. The length looked up on the animator's controller decides
 * whether that happens after a wait in a sequence or within the same call. The sound is started
 * before either path, from a separate object when switching this one off would cut it short.
 */
#include "game/world/BarierTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"

namespace game {

void BarierTrigger::PlayBarrierAnimation() {
    engine::Animator* machine = targetAnimator.get();
    // A call without a live animator returns before hasPlayed is set, so it does not use up the
    // single play.
    if (hasPlayed || !machine) return;
    hasPlayed = true;
    machine->play(animationName, 0, 0);
    PlaySound();
    const float length = AnimationLength();
    // The length is 0 when there is no controller, no name or no match; the object then goes
    // inactive at once.
    if (length > 0) {
        startSequence(HideAfter(length));
        return;
    }
    object().setActive(false);
}

float BarierTrigger::AnimationLength() const {
    const engine::Animator* machine = targetAnimator.get();
    const engine::AnimatorController* controller = machine ? machine->controller().get() : nullptr;
    if (!controller || animationName.empty()) return 0;
    // The state that plays is named animationName; its clip may have another name.
    if (const int index = controller->stateIndex(animationName); index >= 0) {
        const engine::AnimState& state = controller->states()[static_cast<size_t>(index)];
        const engine::AnimClip* clip = state.clip.empty() ? nullptr : controller->findClip(state.clip);
        // A state whose clip is unset or not found still gives a length, its own.
        return clip ? clip->length : state.length;
    }
    const engine::AnimClip* clip = controller->findClip(animationName);
    return clip ? clip->length : 0;
}

void BarierTrigger::PlaySound() {
    engine::AudioSource* source = audioSource.get();
    if (!source || !barrierSound) return;
    if (!source->object().isSelfOrDescendantOf(&object())) {
        source->playOneShot(barrierSound);
        return;
    }
    // Hiding this object stops every source on it: the sound plays from a source of its own that outlives it.
    engine::Object* carrier = context().create("BarrierSound");
    carrier->transform().setPosition(source->transform().position());
    auto* own = carrier->add<engine::AudioSource>();
    own->setPlayOnCreate(false);
    own->setVolume(source->volume());
    own->setPitch(source->pitch());
    own->setSpatialBlend(source->spatialBlend());
    own->playOneShot(barrierSound);
    // The carrier outlasts the clip's length by a small margin: a 2 s clip keeps it for 2.1 s.
    context().destroy(carrier, barrierSound->length + 0.1);
}

engine::Task BarierTrigger::HideAfter(float seconds) {
    co_await engine::seconds(seconds);
    object().setActive(false);
}

}  // namespace game
