#pragma once
// Scenes are code: builders registered by name, loaded at the end of the frame of the request.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Context.h"

namespace engine {

/// A background load: progress rises to 0.9 over the load time (real seconds) and holds there until
/// activation is allowed; the switch then happens in phase 12 and progress reads 1.
class SceneLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class Scenes;
    std::string name_;
    double startRealTime_ = 0;
    float progress_ = 0;
    bool done_ = false;
    bool cancelled_ = false;
};

class Scenes : public System {
public:
    explicit Scenes(Context& ctx) : System(ctx) {}

    void add(const std::string& name, Context::SceneBuilder builder);
    bool has(const std::string& name) const { return builders_.count(name) != 0; }

    /// Loads in phase 12 of this frame (before frame 1 when called before the first step). The last request of a
    /// frame wins; an unknown name logs an error and changes nothing. Cancels a pending background load.
    void load(const std::string& name);
    /// nullptr (with an error or warning) for an unknown name or while another background load is pending.
    std::shared_ptr<SceneLoad> loadInBackground(const std::string& name);
    /// The name of the scene built last; empty before the first load.
    const std::string& activeScene() const { return active_; }
    /// Scene loads done so far in this run: the window's frame loop measures the next delta from a load's end.
    uint64_t loadsDone() const { return loadsDone_; }
    /// Real seconds a background load takes to reach 0.9 (default 0.5; 0 reaches it at the first phase 12).
    void setLoadTime(double seconds) { loadTime_ = seconds > 0 ? seconds : 0; }

    void deferred() override;

private:
    void switchTo(const std::string& name);
    std::map<std::string, Context::SceneBuilder> builders_;
    std::string active_;
    std::string pending_;
    std::shared_ptr<SceneLoad> background_;
    double loadTime_ = 0.5;
    uint64_t loadsDone_ = 0;
};

}  // namespace engine
