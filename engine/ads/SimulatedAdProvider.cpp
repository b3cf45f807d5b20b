#include "engine/ads/SimulatedAdProvider.h"

#include "engine/core/Context.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace engine {

namespace {
// The same slack as the engine's real-second waits, so "after 1 s" agrees with them on a summed clock.
constexpr double kClockSlack = 1e-9;
}  // namespace

class SimulatedAdProvider::Advert : public RewardedAd {
public:
    Advert(std::shared_ptr<AdChannel> channel, std::string unitId, std::weak_ptr<ShowList> shows)
        : RewardedAd(std::move(channel), std::move(unitId)), shows_(std::move(shows)) {}

    /// Main thread: true once the show's 5 s of real time are over; the reward and closed notice are queued.
    bool finishIfDue(double now) {
        if (now < showEndsAt_ - kClockSlack) return false;
        if (Object* placeholder = placeholder_.get()) context()->destroy(placeholder);
        queueReward();
        queueClosed();
        return true;
    }

protected:
    void present() override {
        showEndsAt_ = context()->realTime() + kShowSeconds;
        placeholder_ = makePlaceholder(*context())->ref();
        if (auto shows = shows_.lock()) shows->push_back(std::static_pointer_cast<Advert>(shared_from_this()));
    }

private:
    static Object* makePlaceholder(Context& ctx) {
        Object* root = ctx.create("Advert placeholder");
        // Kept, so a scene load during the show does not take the advert off the screen.
        ctx.keepAcrossLoads(root);
        root->add<Canvas>()->setSortingOrder(kPlaceholderSortingOrder);
        Object* panel = ctx.create("Advert", root);
        panel->add<UIRect>()->stretchToParent();
        Image* image = panel->add<Image>();
        image->setColour(Colour::black());
        image->setTouchTarget(true);
        Object* label = ctx.create("Advert label", panel);
        label->add<UIRect>()->stretchToParent();
        Text* text = label->add<Text>();
        text->setText("Simulated advert");
        text->setTouchTarget(false);
        return root;
    }

    std::weak_ptr<ShowList> shows_;
    double showEndsAt_ = 0;
    Ref<Object> placeholder_;
};

SimulatedAdProvider::~SimulatedAdProvider() = default;

void SimulatedAdProvider::initialise(InitialiseDone done) { done(true); }

void SimulatedAdProvider::loadRewarded(const std::string& unitId, LoadDone done) {
    Context* ctx = context();
    if (!ctx) return;
    loads_.push_back({unitId, std::move(done), ctx->realTime() + kFillSeconds});
}

void SimulatedAdProvider::update() {
    Context* ctx = context();
    if (!ctx) return;
    const double now = ctx->realTime();
    // Every load waits the same time, so the earliest due is always at the front.
    while (!loads_.empty() && now >= loads_.front().fillsAt - kClockSlack) {
        PendingLoad load = std::move(loads_.front());
        loads_.erase(loads_.begin());
        load.done(std::make_shared<Advert>(channel(), load.unitId, shows_), {});
    }
    std::erase_if(*shows_, [now](const std::shared_ptr<Advert>& advert) { return advert->finishIfDue(now); });
}

bool SimulatedAdProvider::placeholderShown() const { return !shows_->empty(); }

}  // namespace engine
