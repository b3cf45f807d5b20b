#include "engine/ads/AdChannel.h"

namespace engine {

void AdCallbackQueue::post(std::function<void()> callback) {
    if (!callback) return;
    std::lock_guard lock(mutex_);
    if (!closed_) items_.push_back(std::move(callback));
}

void AdCallbackQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(items_);
    }
    // Run outside the lock: callbacks post more work (a reward handler loading the next advert).
    for (auto& callback : batch) callback();
}

void AdCallbackQueue::close() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(items_);
    }
}

size_t AdCallbackQueue::pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

}  // namespace engine
