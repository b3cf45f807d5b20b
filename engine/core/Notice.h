#pragma once
// A notice with owner-tied subscriptions: each handler runs only while its owner lives.
//
//   uint64_t id = director.stopped().subscribe(ref(), [this](PlayableDirector& d) { onCutsceneEnd(d); });
//   director.stopped().unsubscribe(id);
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

template <class... Args>
class Notice {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a subscription owned by a component or an object; the same handler may be added several times.
    /// Returns its id (never 0); a dead owner or an empty handler subscribes nothing and returns 0.
    uint64_t subscribe(Ref<Component> owner, Handler handler) { return add(std::move(owner), {}, std::move(handler)); }
    uint64_t subscribe(Ref<Object> owner, Handler handler) { return add({}, std::move(owner), std::move(handler)); }
    /// Removes that one subscription; it does not run later in a dispatch under way. False for an unknown id.
    bool unsubscribe(uint64_t id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id != id) continue;
            (*it)->removed = true;
            entries_.erase(it);
            return true;
        }
        return false;
    }
    void clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    /// Subscriptions whose owner still lives.
    size_t count() const {
        size_t n = 0;
        for (const auto& e : entries_) n += e->ownerAlive() ? 1 : 0;
        return n;
    }

    /// Runs the handlers subscribed before the dispatch began, in subscription order, skipping any removed
    /// meanwhile; subscriptions of dead owners are dropped.
    void dispatch(Args... args) {
        prune();
        const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const auto& e : snapshot)
            if (!e->removed && e->ownerAlive()) e->handler(args...);
    }

private:
    struct Entry {
        uint64_t id = 0;
        Ref<Component> component;
        Ref<Object> object;
        Handler handler;
        bool removed = false;
        bool ownerAlive() const { return component.alive() || object.alive(); }
    };

    uint64_t add(Ref<Component> c, Ref<Object> o, Handler h) {
        prune();
        if (!h || !(c.alive() || o.alive())) return 0;
        auto e = std::make_shared<Entry>();
        e->id = ++nextId_;
        e->component = std::move(c);
        e->object = std::move(o);
        e->handler = std::move(h);
        entries_.push_back(std::move(e));
        return nextId_;
    }
    void prune() {
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) {
            if (e->ownerAlive()) return false;
            e->removed = true;
            return true;
        });
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    uint64_t nextId_ = 0;
};

}  // namespace engine
