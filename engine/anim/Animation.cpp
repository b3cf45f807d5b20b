/*
 * Steps the live animators by the frame's scaled delta and folds their state into a running hash
 * that depends on their order.
 */
#include "engine/anim/Animation.h"

#include <bit>
#include <cstring>

#include "engine/anim/Animator.h"

namespace engine {

void Animation::advance() {
    const float dt = context().deltaTime();
    live_.forEachLive([dt](Animator& a) { a.evaluate(dt); });
}

void Animation::hashState(uint64_t& hash) const {
    auto mix = [&hash](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    for (const Animator* a : live_.items()) {
        mix(a->creationIndex());
        // Sign extension turns -1, no current state, into all ones.
        mix(static_cast<uint64_t>(static_cast<int64_t>(a->currentStateIndex())));
        mix(std::bit_cast<uint64_t>(a->stateTime()));
    }
}

}  // namespace engine
