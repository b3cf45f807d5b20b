#include "engine/anim/Animation.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/anim/Animator.h"

namespace engine {

namespace {
bool earlier(const Component* a, const Component* b) { return a->creationIndex() < b->creationIndex(); }
}  // namespace

void Animation::join(Animator* a) {
    if (std::find(live_.begin(), live_.end(), a) != live_.end()) return;
    live_.insert(std::upper_bound(live_.begin(), live_.end(), a, earlier), a);
}

void Animation::leave(Animator* a) { live_.erase(std::remove(live_.begin(), live_.end(), a), live_.end()); }

void Animation::advance() {
    std::vector<Ref<Animator>> snapshot;
    snapshot.reserve(live_.size());
    for (Animator* a : live_) snapshot.push_back(a->refAs<Animator>());
    const float dt = context().deltaTime();
    for (const Ref<Animator>& r : snapshot) {
        Animator* a = r.get();
        if (a && a->isLive()) a->evaluate(dt);
    }
}

void Animation::hashState(uint64_t& hash) const {
    auto mix = [&hash](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    for (const Animator* a : live_) {
        mix(a->creationIndex());
        mix(static_cast<uint64_t>(static_cast<int64_t>(a->currentStateIndex())));
        mix(std::bit_cast<uint64_t>(a->stateTime()));
    }
}

}  // namespace engine
