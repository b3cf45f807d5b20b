#pragma once
// The game's advert service: one component for the whole run of the application that keeps one rewarded
// advert loaded, so that the hint panel can offer a hint for watching it. The first copy keeps itself across
// scene loads and every later copy destroys its own object when created. It initialises the advertising
// service before its first frame, loads an advert, loads again after every shown advert, retries every 10 s
// of scaled time while none is ready, and hands the reward to its caller at the end of the frame after the
// reward notice, on real time (so also while the game is frozen). Failures go to the log only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/ads/AdChannel.h"
#include "engine/ads/RewardedAd.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace game {

class AdManager : public engine::Behaviour {
public:
    /// Seconds of scaled time between two checks for a missing advert.
    static constexpr float RETRY_INTERVAL = 10;
    /// The rewarded unit at the advertising service unless the scene sets another.
    static constexpr const char* kDefaultRewardedUnitId = "hollowmaw-rewarded-hint";
    static constexpr const char* kLoadFailedPrefix = "Rewarded failed: ";
    static constexpr const char* kNotReadyLog = "Rewarded ad not ready to show.";

    const char* className() const override { return "AdManager"; }

    /// The live service, or nullptr; callers check it before every call.
    static AdManager* Instance(engine::Context& ctx);

    // ---- settings ----
    /// The rewarded advert unit identifier (configuration; never empty in a shipped scene).
    std::string rewardedUnitId = kDefaultRewardedUnitId;

    // ---- operations ----
    /// A rewarded advert is loaded and the service reports that it can be shown now.
    bool IsRewardedReady() const;
    /// An advert this service showed is on the screen (from the show until its closed notice).
    bool IsShowingRewarded() const;
    /// Shows the loaded advert. onRewarded (may be empty) runs at the end of the frame after the reward notice,
    /// at most once for this show, and only while owner lives (a none or dead owner: never). Without a
    /// showable advert: the log line "Rewarded ad not ready to show." and nothing else.
    void ShowRewarded(engine::Ref<engine::Component> owner, std::function<void()> onRewarded);
    /// The same without an owner: onRewarded runs whatever has happened since.
    void ShowRewarded(std::function<void()> onRewarded);
    /// Requests a new rewarded advert for rewardedUnitId. Of several loads under way, a fill never replaces a
    /// showable advert of a later request.
    void LoadRewarded();

    // ---- read-only state ----
    float RetryTimer() const { return retryTimer; }
    /// Loads requested whose answer has not arrived yet.
    int PendingLoads() const { return pendingLoads; }
    /// The advert the next show would use (shown or not), or nullptr.
    const engine::RewardedAd* LoadedAdvert() const { return rewardedAd.get(); }

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    void Show(engine::CallbackOwner owner, std::function<void()> onRewarded);
    void OnLoaded(uint64_t request, std::shared_ptr<engine::RewardedAd> advert, const std::string& error);
    void OnClosed(const std::shared_ptr<engine::RewardedAd>& advert);
    engine::Task HandOverReward(engine::CallbackOwner owner, std::function<void()> onRewarded);

    std::shared_ptr<engine::RewardedAd> rewardedAd;
    /// The load request that produced rewardedAd (requests are numbered from 1).
    uint64_t rewardedAdRequest = 0;
    uint64_t lastRequest = 0;
    int pendingLoads = 0;
    float retryTimer = 0;
    /// The advert of the last show, until its closed notice.
    std::shared_ptr<engine::RewardedAd> shownAd;
    uint64_t closedSubscription = 0;
};

}  // namespace game
