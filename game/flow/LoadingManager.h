#pragma once
// The loading screen: fades in from black, loads the stored target scene in the background behind a progress
// bar, and activates it once the load is ready, at least minimumLoadTime of loading has passed, the bar has
// been filled and the screen has faded back to black. Every wait is on scaled time.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioSource;
class Image;
class SceneLoad;
class Slider;
class Text;
}  // namespace engine

namespace game {

class LoadingManager : public engine::Behaviour {
public:
    const char* className() const override { return "LoadingManager"; }

    // ---- settings ----
    /// The loading bar, value 0 to 1.
    engine::Ref<engine::Slider> progressBar;
    /// "Loading... N%".
    engine::Ref<engine::Text> progressText;
    /// The full-screen black panel whose opacity makes the fades.
    engine::Ref<engine::Image> fadePanel;
    /// Started once the screen has faded in.
    engine::Ref<engine::AudioSource> ambientSound;
    /// Seconds of loading before the load may finish.
    float minimumLoadTime = 2.5f;
    /// Seconds of each of the two fades.
    float fadeDuration = 1;

    /// The raw background progress at which a held-back load is ready.
    static constexpr float kReadyProgress = 0.9f;
    /// Fastest climb of the displayed progress, bar lengths per second.
    static constexpr float kBarSpeed = 0.5f;
    /// Rate of the final fill (it lasts 1 / 1.5 s).
    static constexpr float kFillRate = 1.5f;
    /// Seconds between the full bar and the fade to black.
    static constexpr double kPauseBeforeFadeOut = 0.8;

    /// The scene being loaded (taken at start from "TargetScene").
    const std::string& sceneToLoad() const { return sceneToLoad_; }
    /// The text for a displayed progress of 0..1: "Loading... N%", N rounded half to even.
    static std::string ProgressLabel(float progress);

protected:
    void onStart() override;

private:
    void SetFadeAlpha(float alpha);
    void UpdateUI(float progress);
    engine::Task LoadingSequence();
    engine::Task LoadSceneAsync();
    engine::Task FillToComplete(float from);
    engine::Task Fade(float fromAlpha, float toAlpha);

    std::string sceneToLoad_;
    std::shared_ptr<engine::SceneLoad> load_;
};

}  // namespace game
