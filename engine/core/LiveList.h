#pragma once
// The live components of one kind that a facility advances, kept in creation order. Components join in
// their switched-on notice and leave in their switched-off notice and at release, so every entry is live.
#include <algorithm>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class LiveList {
public:
    void join(T* c) {
        if (std::find(items_.begin(), items_.end(), c) != items_.end()) return;
        auto at = std::upper_bound(items_.begin(), items_.end(), c,
                                   [](const T* a, const T* b) { return a->creationIndex() < b->creationIndex(); });
        items_.insert(at, c);
    }
    void leave(T* c) { std::erase(items_, c); }
    const std::vector<T*>& items() const { return items_; }
    /// Weak handles to the current entries, for a pass whose calls may switch components off or destroy them.
    std::vector<Ref<T>> snapshot() const {
        std::vector<Ref<T>> out;
        out.reserve(items_.size());
        for (T* c : items_) out.push_back(Ref<T>(c));
        return out;
    }

    /// Calls f on each entry still alive and live when its turn comes; entries that join meanwhile wait.
    template <class F>
    void forEachLive(F&& f) const {
        for (const Ref<T>& r : snapshot())
            if (T* c = r.get(); c && c->isLive()) f(*c);
    }

private:
    std::vector<T*> items_;
};

}  // namespace engine
