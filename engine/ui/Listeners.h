#pragma once
// Run-time handlers of the interface controls: each names its owner by a Ref and is skipped once the owner is dead.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

template <class... Args>
class Listeners {
public:
    using Fn = std::function<void(Args...)>;

    /// False (nothing added) for a none owner or an empty function.
    bool add(Ref<Component> owner, Fn fn) {
        if (!owner || !fn) return false;
        list_.push_back({std::move(owner), std::move(fn)});
        return true;
    }
    /// Every handler of this owner.
    void remove(const Ref<Component>& owner) {
        std::erase_if(list_, [&](const Entry& e) { return e.owner == owner; });
    }
    void clear() { list_.clear(); }
    size_t size() const { return list_.size(); }

    struct Entry {
        Ref<Component> owner;
        Fn fn;
    };
    /// The handlers as they are now, for a notice that must run the list of an earlier moment.
    std::vector<Entry> snapshot() const { return list_; }

    /// Calls every handler in the order added, over a snapshot taken now; dead owners are skipped. Handlers
    /// may notify again; past 32 nested notices nothing runs and this returns false (a handler loop).
    bool notify(Args... args) { return notifyOver(list_, args...); }
    /// The same over a snapshot taken earlier; owners that died since are skipped.
    bool notifyOver(std::vector<Entry> snapshot, Args... args) {
        if (depth_ >= kMaxDepth) return false;
        ++depth_;
        for (const Entry& e : snapshot)
            if (e.owner) e.fn(args...);
        --depth_;
        return true;
    }

private:
    static constexpr int kMaxDepth = 32;
    std::vector<Entry> list_;
    int depth_ = 0;
};

}  // namespace engine
