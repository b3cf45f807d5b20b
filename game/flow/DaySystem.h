#pragma once
// The days of one game, which are the player's lives: day 1 starts once the intro has handed over, every death
// but one on the last day starts the next. Each day opens with its title: the screen black with time frozen,
// a backdrop and the day's title text fading in and out on real time, then time runs again while the player's
// spawn animation plays and the black screen fades away; movement, look and the on-screen controls come back
// when the animation is over. The killer's AI is paused from the title's start until then. On day 1 only, an
// escape hint fades in and out once.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class AudioSource;
class Canvas;
class Graphic;
class Image;
class Text;
}  // namespace engine

namespace game {

class CameraLookMobile;
class ChaseAI;
class PlayerMovement;

class DaySystem : public engine::Behaviour {
public:
    const char* className() const override { return "DaySystem"; }

    // ---- settings ----
    /// The black cover; on and opaque while a day title plays.
    engine::Ref<engine::Image> blackScreen;
    /// The day title's backdrop.
    engine::Ref<engine::Image> background;
    /// Element currentDay - 1 is the title of that day.
    std::vector<engine::Ref<engine::Text>> dayTexts;
    /// The day-1 escape hint.
    engine::Ref<engine::Text> escapeMessageText;
    float escapeMessageFadeInDuration = 1;
    float escapeMessageVisibleTime = 3;
    float escapeMessageFadeOutDuration = 1;
    /// Hide lists: canvas components and objects switched off for the whole day title.
    std::vector<engine::Ref<engine::Canvas>> canvasesToHide;
    std::vector<engine::Ref<engine::Object>> gameObjectsToHide;
    /// The player's animation state machine; on only for the spawn animation.
    engine::Ref<engine::Animator> playerAnimator;
    /// The state played, and the clip whose length is used.
    std::string spawnAnimationName = "Player_Spawn";
    /// Whose controller, rigid body and colliders come back after the spawn.
    engine::Ref<engine::Object> player;
    /// Kept off from the spawn step until the spawn animation is over.
    std::vector<engine::Ref<engine::Canvas>> canvasesToHideDuringAnimation;
    std::vector<engine::Ref<engine::Object>> gameObjectsToHideDuringAnimation;
    /// Above 0: the spawn animation's length in seconds; else the clip's length.
    float manualAnimationDuration = 0;
    float pauseBeforeBackgroundFade = 0.5f;
    float backgroundFadeInDuration = 2;
    float pauseBeforeTextFade = 0.5f;
    float textFadeInDuration = 1.5f;
    float textVisibleTime = 2;
    float textFadeOutDuration = 1.5f;
    float backgroundFadeOutDuration = 2;
    float blackPauseDuration = 0.5f;
    float blackScreenFadeOutDuration = 2;
    /// Number of days of a game.
    int maxDays = 5;
    /// Plays the day sound (through the global audio pause); one is added when missing.
    engine::Ref<engine::AudioSource> audioSource;
    /// Played once when the day's title starts to fade in.
    engine::AudioClipRef dayTransitionSound;
    /// Paused for the title, resumed after the spawn; the first killer AI of the scene when not set.
    engine::Ref<ChaseAI> chaseAI;

    // ---- public state ----
    /// The day in play, counted from 1.
    int currentDay = 1;

    /// Seconds of the spawn step when the clip cannot be found.
    static constexpr float kFallbackSpawnLength = 3;
    /// Scaled seconds between the end of the day-1 spawn and the escape hint.
    static constexpr double kEscapeMessageDelay = 1;

    /// Starts the next day's title; ignored while a title plays. The death outcome calls it only while
    /// currentDay < maxDays; a call past the last day freezes the game (time scale 0) and logs an error.
    void NextDay();
    /// A day title (or its spawn step) is under way.
    bool IsTransitioning() const { return isTransitioning; }
    bool HasShownEscapeMessage() const { return hasShownEscapeMessage; }
    /// The title label of the current day, or nullptr when that day has none.
    engine::Text* GetCurrentDayText() const;
    /// The length of the player machine's clip of this name; 0 without a machine or such a clip.
    float GetAnimationClipLength(const std::string& clipName) const;

protected:
    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onUpdate() override;

private:
    void SetHideLists(bool shown);
    void ForceHideAnimationUI();
    engine::Task WaitForCutsceneThenStart();
    engine::Task PlayDaySequence();
    engine::Task WaitForSpawnAnimation(float duration);
    engine::Task ShowEscapeMessage();
    /// Real-time opacity fade of an image or a text (nothing without a target).
    engine::Task FadeGraphic(engine::Ref<engine::Graphic> graphic, float startAlpha, float endAlpha, float duration);
    void CoverScreen();

    engine::Ref<PlayerMovement> playerMovement;
    engine::Ref<CameraLookMobile> cameraLook;
    engine::Ref<engine::Object> playerObject;
    bool isTransitioning = false;
    bool isAnimationUIHidden = false;
    bool hasShownEscapeMessage = false;
    bool spawnAnimationFinished = false;
};

}  // namespace game
