/*
 * Registers scene builders by name and switches between them. load and loadInBackground only
 * record a request; deferred carries it out, serving a direct load before a background one.
 */
#include "engine/scene/Scenes.h"

#include <algorithm>

namespace engine {

// Registering a name again replaces its builder.
void Scenes::add(const std::string& name, Context::SceneBuilder builder) { builders_[name] = std::move(builder); }

void Scenes::load(const std::string& name) {
    if (!has(name)) {
        context().log().error(format("Scene \"{0}\" is not registered", name));
        return;
    }
    pending_ = name;
    // A direct load cancels the background one; callers still holding the handle see it cancelled.
    if (background_) {
        background_->cancelled_ = true;
        background_.reset();
    }
}

std::shared_ptr<SceneLoad> Scenes::loadInBackground(const std::string& name) {
    if (!has(name)) {
        context().log().error(format("Scene \"{0}\" is not registered", name));
        return nullptr;
    }
    if (background_) {
        context().log().warning(format("Scene \"{0}\" is already loading in the background", background_->name_));
        return nullptr;
    }
    background_ = std::make_shared<SceneLoad>();
    background_->name_ = name;
    background_->startRealTime_ = context().realTime();
    return background_;
}

void Scenes::deferred() {
    if (!pending_.empty()) {
        std::string name = std::move(pending_);
        // Cleared before the switch, so a load requested while the scene builds is kept for the
        // next call.
        pending_.clear();
        switchTo(name);
        return;
    }
    if (!background_) return;
    const double elapsed = context().realTime() - background_->startRealTime_;
    // With loadTime_ 2 and 0.5 elapsed, share is 0.25 and progress 0.225. A loadTime_ of 0
    // completes at once.
    const double share = loadTime_ <= 0 ? 1.0 : std::min(1.0, elapsed / loadTime_);
    background_->progress_ = static_cast<float>(0.9 * share);
    if (share >= 1.0) background_->progress_ = 0.9f;
    if (background_->allowActivation && background_->progress_ >= 0.9f) {
        // Keeps the operation alive past the reset, which lets the builder start another
        // background load.
        auto op = background_;
        background_.reset();
        switchTo(op->name_);
        op->progress_ = 1.0f;
        op->done_ = true;
    }
}

void Scenes::switchTo(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) return;
    // Copied so that re-registering this name during the build cannot destroy the running builder.
    Context::SceneBuilder builder = it->second;
    active_ = name;
    context().loadSceneNow(builder);
    ++loadsDone_;
}

}  // namespace engine
