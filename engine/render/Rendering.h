#pragma once
// The context-wide rendering state: live cameras, graphics quality, frame pacing, displays and the screen.
// It lives with the context, so everything here is kept across scene loads. Headless it holds state only;
// the window build reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Context.h"

namespace engine {

class Camera;

class Rendering : public System {
public:
    explicit Rendering(Context& ctx);

    // ---- cameras ----
    /// The first live camera in creation order tagged "MainCamera"; nullptr when none.
    Camera* mainCamera() const;
    /// Live cameras in creation order.
    std::vector<Camera*> cameras() const;
    /// Live cameras in the window build's draw order: ascending depth, equal depths in creation order.
    std::vector<Camera*> camerasByDepth() const;

    // ---- graphics quality ----
    static constexpr int kQualityLevelCount = 3;
    /// 3 levels: 0 high, 1 medium, 2 low.
    int qualityLevelCount() const { return kQualityLevelCount; }
    /// "High", "Medium" or "Low"; empty for an index out of range.
    static const char* qualityLevelName(int level);
    /// Starts at 0 (high).
    int qualityLevel() const { return qualityLevel_; }
    /// applyExpensive: the window build redoes costly changes (anti-aliasing) now rather than later.
    /// An index out of range logs a warning and changes nothing.
    void setQualityLevel(int level, bool applyExpensive = true);
    /// The applyExpensive flag of the last accepted change.
    bool lastQualityChangeExpensive() const { return lastApplyExpensive_; }

    // ---- frame pacing ----
    /// Frames between presents, 0-4 (0 = no vertical sync); default 1. Others are refused with a warning.
    int vSyncCount() const { return vSyncCount_; }
    void setVSyncCount(int count);
    /// Frames per second the window build aims for; -1 (the default) or any value <= 0 means the platform's.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // ---- displays ----
    /// 1 headless.
    int displayCount() const { return 1; }
    /// Displays are numbered from 1, as a camera's target display is. Display 1 (the phone's screen) is always
    /// active; activating display 2 or more only logs. A number below 1 logs a warning.
    void activateDisplay(int display);

    // ---- screen ----
    /// Pixels; from the context options (1920 x 1080 by default). One screen size per run: the input facility
    /// holds it (touches are in its pixels), these read and write through to it.
    int screenWidth() const;
    int screenHeight() const;
    /// Both at least 1, else refused with a warning (tests and the window build set it).
    void setScreenSize(int width, int height);
    /// (floor(W/2), floor(H/2)).
    Vec2 centrePixel() const;

    void hashState(uint64_t& hash) const override;

private:
    friend class Camera;
    void cameraLive(Camera* camera);
    void cameraGone(Camera* camera);

    std::vector<Ref<Camera>> cameras_;  // creation order
    int qualityLevel_ = 0;
    bool lastApplyExpensive_ = true;
    int vSyncCount_ = 1;
    int targetFrameRate_ = -1;
};

}  // namespace engine
