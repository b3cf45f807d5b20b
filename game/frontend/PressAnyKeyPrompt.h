#pragma once
// The main menu's entry: on the first visit of a run a press-any-key prompt waits, fades in and blinks until
// any key, the left mouse button or a touch answers it, fades out, and the menu buttons fade in one after
// another; on every later visit of the same run the prompt stays hidden and the buttons show at once. All on
// scaled time.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class Graphic;
class UIRect;
}  // namespace engine

namespace game {

class PressAnyKeyPrompt : public engine::Behaviour {
public:
    const char* className() const override { return "PressAnyKeyPrompt"; }

    // ---- settings ----
    /// The prompt (a picture or a text); required.
    engine::Ref<engine::Graphic> promptImage;
    /// The menu's buttons in the order they appear; empty entries are skipped.
    std::vector<engine::Ref<engine::Object>> menuButtons;
    float fadeInDuration = 2;
    float delayBeforeFadeIn = 0.5f;
    /// Speed of the opacity blink: one full blink every 2 / blinkSpeed seconds.
    float blinkSpeed = 1.5f;
    float minAlpha = 0;
    /// The blink's highest opacity, and the one the fade-in reaches.
    float maxAlpha = 1;
    /// Speed of the size pulse: one full pulse every 2 / scaleSpeed seconds.
    float scaleSpeed = 1;
    float minScale = 0.95f;
    float maxScale = 1.05f;
    float fadeOutDuration = 0.5f;
    float buttonFadeInDuration = 1;
    /// Seconds between the starts of two buttons' fade-ins.
    float delayBetweenButtons = 0.2f;
    /// Seconds between the prompt's end and the first button.
    float delayBeforeButtonsAppear = 0.3f;

    /// The prompt has been answered in this run of the application (the context's run, never stored).
    static bool HasSeenPrompt(engine::Context& ctx);
    bool CanInteract() const { return canInteract; }
    bool IsInteracted() const { return isInteracted; }
    /// Stops the buttons' reveal (and any button fade-in it started) where it stands: a menu window opening
    /// over the buttons takes them over.
    void StopButtonReveal();

    /// ping-pong(x) = 1 - |r - 1|, r = x - 2 floor(x / 2): a triangle wave between 0 and 1 of period 2.
    static float PingPong(float x);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    struct RunState {
        bool hasSeenPrompt = false;
    };

    engine::Task ShowButtonsOnReturn();
    engine::Task FadeInPrompt();
    engine::Task Blink();
    engine::Task FadeOutPrompt();
    engine::Task RevealButtons();
    /// The button interactable and blocking at once, then its opacity 0 to 1.
    engine::SequenceHandle FadeInButton(engine::Object& button);

    bool canInteract = false;
    bool isInteracted = false;
    engine::Ref<engine::UIRect> rectTransform;
    engine::Vec3 originalScale = engine::Vec3::one();
    engine::SequenceHandle reveal;
    std::vector<engine::SequenceHandle> buttonFades;
};

}  // namespace game
