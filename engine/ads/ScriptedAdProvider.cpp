/*
 * Answers advert loads and shows from a script instead of a network. Delayed answers become events
 * stamped with a frame number, and update() fires the ones that are due; a load with no scripted
 * result waits in pending_ until completeLoad() answers it. The mutex covers the load queues, the
 * unit list and the show record, but events_ is used without it, so scheduling and update() must
 * stay on one thread.
 */
#include "engine/ads/ScriptedAdProvider.h"

#include <algorithm>

#include "engine/core/Context.h"

namespace engine {

class ScriptedAdProvider::Advert : public RewardedAd {
public:
    Advert(std::shared_ptr<AdChannel> channel, std::string unitId, ScriptedAdProvider* provider,
           std::weak_ptr<int> providerAlive)
        : RewardedAd(std::move(channel), std::move(unitId)), provider_(provider), providerAlive_(std::move(providerAlive)) {}

    void reward() { queueReward(); }
    void close() { queueClosed(); }

protected:
    // The weak token expires together with the provider's alive_ member, so an advert that
    // outlives its provider never follows the raw pointer.
    void present() override {
        // The provider may have been replaced while the game held this advert.
        if (!providerAlive_.expired()) provider_->shown(std::static_pointer_cast<Advert>(shared_from_this()));
    }

private:
    ScriptedAdProvider* provider_;
    std::weak_ptr<int> providerAlive_;
};

void ScriptedAdProvider::setInitialise(bool success, int afterFrames) {
    initialiseResult_ = success;
    initialiseAfter_ = afterFrames;
}

void ScriptedAdProvider::scriptLoad(ScriptedLoad load) {
    std::lock_guard lock(mutex_);
    scripted_.push_back(std::move(load));
}

size_t ScriptedAdProvider::pendingLoads() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

std::vector<std::string> ScriptedAdProvider::loadedUnits() const {
    std::lock_guard lock(mutex_);
    return loadedUnits_;
}

int ScriptedAdProvider::showCalls() const {
    std::lock_guard lock(mutex_);
    return showCalls_;
}

void ScriptedAdProvider::schedule(int afterFrames, std::function<void()> fire) {
    Context* ctx = context();
    if (!ctx) return;
    // The floor of 1 keeps an event out of the frame that scheduled it: 0 asked for in frame 10 is
    // stamped 11.
    events_.push_back({ctx->frameCount() + static_cast<uint64_t>(std::max(1, afterFrames)), std::move(fire)});
}

void ScriptedAdProvider::initialise(InitialiseDone done) {
    ++initialiseCalls_;
    // The result is captured now, so a later setInitialise() does not change an answer already on
    // its way.
    schedule(initialiseAfter_, [done = std::move(done), ok = initialiseResult_] { done(ok); });
}

void ScriptedAdProvider::loadRewarded(const std::string& unitId, LoadDone done) {
    std::unique_lock lock(mutex_);
    loadedUnits_.push_back(unitId);
    if (scripted_.empty()) {
        pending_.emplace_back(unitId, std::move(done));
        return;
    }
    ScriptedLoad load = std::move(scripted_.front());
    scripted_.pop_front();
    lock.unlock();
    auto advert = load.fills ? std::make_shared<Advert>(channel(), unitId, this, alive_) : nullptr;
    schedule(load.afterFrames, [done = std::move(done), advert, error = load.error] {
        if (advert)
            done(advert, {});
        else
            done(nullptr, error);
    });
}

bool ScriptedAdProvider::completeLoad(bool fills, const std::string& error) {
    std::unique_lock lock(mutex_);
    if (pending_.empty()) return false;
    auto [unitId, done] = std::move(pending_.front());
    pending_.pop_front();
    // The callback runs unlocked: one that loads again would enter loadRewarded() and lock this
    // non-recursive mutex a second time.
    lock.unlock();
    if (fills)
        done(std::make_shared<Advert>(channel(), unitId, this, alive_), {});
    else
        done(nullptr, error);
    return true;
}

void ScriptedAdProvider::shown(const std::shared_ptr<Advert>& advert) {
    {
        std::lock_guard lock(mutex_);
        ++showCalls_;
        lastShown_ = advert;
    }
    if (show_.manual) return;
    if (show_.reward) {
        schedule(show_.rewardAfterFrames, [advert] { advert->reward(); });
        if (show_.duplicateReward) schedule(show_.rewardAfterFrames, [advert] { advert->reward(); });
    }
    // Scheduled after the reward, so with equal delays both fall due in one frame and the reward
    // still fires first.
    schedule(show_.closedAfterFrames, [advert] { advert->close(); });
}

bool ScriptedAdProvider::rewardShown() {
    std::shared_ptr<Advert> advert;
    {
        std::lock_guard lock(mutex_);
        // Copied out so that reward() runs unlocked. lastShown_ is not cleared, so another call
        // acts on the same advert.
        advert = lastShown_;
    }
    if (advert) advert->reward();
    return advert != nullptr;
}

bool ScriptedAdProvider::closeShown() {
    std::shared_ptr<Advert> advert;
    {
        std::lock_guard lock(mutex_);
        advert = lastShown_;
    }
    if (advert) advert->close();
    return advert != nullptr;
}

void ScriptedAdProvider::update() {
    Context* ctx = context();
    if (!ctx) return;
    const uint64_t frame = ctx->frameCount();
    // Fire in scheduling order; an event fired may schedule more, which wait for their own frame.
    std::vector<Event> due;
    std::vector<Event> later;
    for (Event& e : events_) (e.frame <= frame ? due : later).push_back(std::move(e));
    // Replaced before anything fires, because a callback may call schedule(), which appends to
    // events_.
    events_ = std::move(later);
    for (Event& e : due) e.fire();
}

}  // namespace engine
