#pragma once
// The thread-safe path from advert providers to the main thread.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Context;
class Component;

/// Callbacks posted from any thread, run on the main thread by drain() in the order posted.
class AdCallbackQueue {
public:
    /// Any thread. Ignored once the queue is closed (the context is gone).
    void post(std::function<void()> callback);
    /// Main thread: runs what was posted before this call, in order. Callbacks posted while it runs (also by the
    /// callbacks themselves) wait for the next drain.
    void drain();
    /// Drops what is queued and refuses further posts.
    void close();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> items_;
    bool closed_ = false;
};

/// Shared by the Ads system, its provider and every advert, so an advert may outlive both safely.
struct AdChannel {
    /// Main thread only; nullptr once the Ads system is gone.
    Context* context = nullptr;
    AdCallbackQueue queue;
};

/// The owner a callback is tied to: an owned callback runs only while its owner lives (an owner already dead, or
/// none, when the callback was handed over means it never runs); an unowned one always runs.
struct CallbackOwner {
    static CallbackOwner none() { return {}; }
    static CallbackOwner of(Ref<Component> owner) { return {true, std::move(owner)}; }
    /// Main thread.
    bool allows() const { return !tied || ref.alive(); }

    bool tied = false;
    Ref<Component> ref;
};

}  // namespace engine
