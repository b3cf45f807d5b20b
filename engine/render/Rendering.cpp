/*
 * Keeps the list of live cameras and the context's quality, frame pacing and screen settings.
 * Cameras enter and leave the list through cameraLive and cameraGone, and the list's creation
 * order is what mainCamera and the depth sort's tie-break depend on. The screen size is not stored
 * here but read from and written to Input.
 */
#include "engine/render/Rendering.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace engine {

Rendering::Rendering(Context& ctx) : System(ctx) {}

Camera* Rendering::mainCamera() const {
    // Tags are compared on each call, so retagging a camera takes effect at once. A ref may have
    // gone null, hence the test before use.
    for (const Ref<Camera>& ref : cameras_) {
        Camera* camera = ref.get();
        if (camera && camera->isLive() && camera->object().compareTag("MainCamera")) return camera;
    }
    return nullptr;
}

std::vector<Camera*> Rendering::cameras() const {
    std::vector<Camera*> out;
    for (const Ref<Camera>& ref : cameras_)
        if (Camera* camera = ref.get(); camera && camera->isLive()) out.push_back(camera);
    return out;
}

std::vector<Camera*> Rendering::camerasByDepth() const {
    std::vector<Camera*> out = cameras();
    // The sort must be stable: cameras() yields creation order, and equal depths have to keep it.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return out;
}

void Rendering::cameraLive(Camera* camera) {
    // A repeated call must not list the camera twice, or it would appear twice in the draw order.
    for (const Ref<Camera>& ref : cameras_)
        if (ref.get() == camera) return;
    // Kept sorted by creation index so the main-camera rule reads creation order, not the order of switching on.
    auto at = std::find_if(cameras_.begin(), cameras_.end(), [camera](const Ref<Camera>& ref) {
        // Finds the first camera created later: with indexes 3 and 7 listed, 5 goes in before 7.
        // Null refs are passed over, and with no later camera the insert is at the end.
        const Camera* other = ref.get();
        return other && other->creationIndex() > camera->creationIndex();
    });
    cameras_.insert(at, Ref<Camera>(camera));
}

void Rendering::cameraGone(Camera* camera) {
    // Also sweeps out refs that have gone null, and does nothing if the camera is already gone.
    std::erase_if(cameras_, [camera](const Ref<Camera>& ref) { return !ref || ref.get() == camera; });
}

const char* Rendering::qualityLevelName(int level) {
    static constexpr const char* kNames[kQualityLevelCount] = {"High", "Medium", "Low"};
    return level >= 0 && level < kQualityLevelCount ? kNames[level] : "";
}

void Rendering::setQualityLevel(int level, bool applyExpensive) {
    // Returning here keeps the level and its applyExpensive flag paired from the same accepted
    // call.
    if (level < 0 || level >= kQualityLevelCount) {
        context().log().warning(format("Quality level {0} is out of range 0-{1}; level stays {2}", level,
                                       kQualityLevelCount - 1, qualityLevel_));
        return;
    }
    qualityLevel_ = level;
    lastApplyExpensive_ = applyExpensive;
}

void Rendering::setVSyncCount(int count) {
    if (count < 0 || count > 4) {
        context().log().warning(format("Vertical sync count {0} is out of range 0-4", count));
        return;
    }
    vSyncCount_ = count;
}

void Rendering::activateDisplay(int display) {
    if (display < 1) {
        context().log().warning(format("Display {0} does not exist; displays are numbered from 1", display));
        return;
    }
    if (display == 1) return;
    context().log().info(format("Display {0} activation requested; only one display is present", display));
}

int Rendering::screenWidth() const { return context().system<Input>().screenWidth(); }
int Rendering::screenHeight() const { return context().system<Input>().screenHeight(); }
void Rendering::setScreenSize(int width, int height) { context().system<Input>().setScreenSize(width, height); }

Vec2 Rendering::centrePixel() const {
    // Halved as integers before the cast, so a width of 1921 gives 960, not 960.5.
    return {static_cast<float>(screenWidth() / 2), static_cast<float>(screenHeight() / 2)};
}

void Rendering::hashState(uint64_t& hash) const {
    // The multiply after each xor makes the result depend on order, so reordering the calls below
    // changes the hash.
    auto mix = [&hash](uint64_t v) { hash = (hash ^ v) * 0x100000001b3ull; };
    mix(static_cast<uint64_t>(qualityLevel_));
    mix(static_cast<uint64_t>(vSyncCount_));
    // Widened through int64_t so the sign extension of -1 is explicit.
    mix(static_cast<uint64_t>(static_cast<int64_t>(targetFrameRate_)));
}

}  // namespace engine
