#pragma once
// The end screen that closes a game: after an ending cutscene it takes the picture and the sound over with its
// own camera, removes the player and the killer, hides the level's controls, fades in a black backdrop, the end
// picture and the win or dead text on real time (whatever the time scale), then returns to the main menu
// through the loading screen. One per scene.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioListener;
class AudioSource;
class Camera;
class Canvas;
class Image;
class Text;
}  // namespace engine

namespace game {

class GameOverScreen : public engine::Behaviour {
public:
    const char* className() const override { return "GameOverScreen"; }

    /// The scene's end screen, or nullptr; the cutscene players skip their call when there is none.
    static GameOverScreen* Instance(engine::Context& ctx);

    // ---- settings ----
    /// Holds the end screen; its object is off until the end sequence.
    engine::Ref<engine::Canvas> endScreenCanvas;
    /// The black backdrop, faded in first.
    engine::Ref<engine::Image> blackImage;
    /// The end picture, faded in second.
    engine::Ref<engine::Image> mainImage;
    engine::Ref<engine::Text> theEndWinText;
    engine::Ref<engine::Text> theEndDeadText;
    /// Seconds of the end text's entrance (fade and growth).
    float fadeDuration = 1.2f;
    /// Factor the end text grows to during its entrance.
    float maxScale = 1.5f;
    /// Played once as the end text's entrance begins.
    engine::AudioClipRef textAppearSound;
    /// Destroyed when the end sequence starts.
    engine::Ref<engine::Object> playerObject;
    engine::Ref<engine::Object> killerObject;
    /// Hide list: each canvas's object, and each object, switched off when the end sequence starts.
    std::vector<engine::Ref<engine::Canvas>> canvasesToHide;
    std::vector<engine::Ref<engine::Object>> gameObjectsToHide;
    /// Shows the end screen; when none is set one is made at creation ("GameOverCamera", a child of this
    /// object, so it goes with the level instead of darkening later scenes).
    engine::Ref<engine::Camera> gameOverCamera;

    static constexpr const char* kCameraName = "GameOverCamera";
    static constexpr float kBlackFade = 0.6f;
    static constexpr float kImageFade = 0.8f;
    static constexpr float kTextFadeOut = 0.4f;
    static constexpr double kStepPause = 0.1;
    static constexpr double kFinalPause = 0.5;

    /// The win variant (end text theEndWinText); ignored while the end sequence runs.
    void ShowWinScreen() { Show(true); }
    /// The dead variant (end text theEndDeadText); ignored while the end sequence runs.
    void ShowDeadScreen() { Show(false); }
    /// Stops the end sequence and sets the screen up again, hidden, with the end camera and its listener off.
    void ResetScreen();

    bool IsShowing() const { return isShowing; }
    engine::Vec3 OriginalTextScale() const { return originalTextScale; }
    engine::AudioSource* AudioSourceForText() const;

protected:
    void onCreate() override;

private:
    void Show(bool win);
    void SetupScreen();
    void SwitchToEndCamera();
    engine::Task EndSequence(bool win);
    engine::Task FadeInImage(engine::Ref<engine::Image> image, float duration);
    engine::Task AnimateText(engine::Ref<engine::Text> text);

    bool isShowing = false;
    engine::Vec3 originalTextScale;
    engine::Ref<engine::AudioListener> gameOverAudioListener;
    engine::Ref<engine::AudioSource> audioSource;
};

}  // namespace game
