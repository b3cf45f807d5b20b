#include "game/flow/DaySystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/LinearFade.h"
#include "game/flow/CutsceneManager.h"
#include "game/killer/ChaseAI.h"
#include "game/player/CameraLookMobile.h"
#include "game/player/PlayerMovement.h"

namespace game {

namespace {

void SetActive(engine::Component* c, bool on) {
    if (c) c->object().setActive(on);
}

}  // namespace

void DaySystem::onCreate() {
    // Without an intro the black image starts opaque and the hide lists go off at once, so the
    // bare level does not show before the first title.
    const bool hasIntro = CutsceneManager::Instance(context()) != nullptr;
    if (engine::Image* black = blackScreen.get()) {
        SetAlpha(black, hasIntro ? 0 : 1);
        black->object().setActive(!hasIntro);  // with an intro, the intro covers the screen itself
    }
    // The backdrop stays active at zero opacity because PlayDaySequence only fades it and does not
    // activate it.
    if (engine::Image* backdrop = background.get()) {
        SetAlpha(backdrop, 0);
        backdrop->object().setActive(true);
    }
    for (const auto& text : dayTexts) {
        SetAlpha(text.get(), 0);
        SetActive(text.get(), false);
    }
    SetAlpha(escapeMessageText.get(), 0);
    SetActive(escapeMessageText.get(), false);
    if (!hasIntro) SetHideLists(false);

    if (!chaseAI) chaseAI = engine::Ref<ChaseAI>(context().findFirst<ChaseAI>());
    // With no animator set, the player is searched by tag, then by name, and the animator on that
    // object is preferred to one on a child. With an animator set, its own object becomes
    // playerObject, so PlayerMovement is expected on that same object, while the look component
    // may sit on a child.
    if (!playerAnimator) {
        engine::Object* found = context().findWithTag("Player");
        if (!found) found = context().find("Player");
        if (found) {
            playerObject = found->ref();
            player = found->ref();
            engine::Animator* animator = found->get<engine::Animator>();
            if (!animator) animator = found->getInChildren<engine::Animator>();
            playerAnimator = engine::Ref<engine::Animator>(animator);
        }
    } else {
        playerObject = playerAnimator->object().ref();
        if (!player) player = playerObject;
    }
    if (engine::Object* p = playerObject.get()) {
        playerMovement = engine::Ref<PlayerMovement>(p->get<PlayerMovement>());
        cameraLook = engine::Ref<CameraLookMobile>(p->getInChildren<CameraLookMobile>());
    }
    // Off until the spawn step, which switches it on; WaitForSpawnAnimation switches it off again.
    if (engine::Animator* animator = playerAnimator.get()) animator->setEnabled(false);

    if (!audioSource) {
        engine::AudioSource* source = object().get<engine::AudioSource>();
        if (!source) source = object().add<engine::AudioSource>();
        audioSource = engine::Ref<engine::AudioSource>(source);
    }
    audioSource->setPlayOnCreate(false);
    audioSource->setIgnoreGlobalPause(true);
}

void DaySystem::onStart() { startSequence(WaitForCutsceneThenStart()); }

void DaySystem::onEnable() {
    // Switched on by the intro as it hands the level over, still under its black: the cover goes up in that
    // same step, since the first frame that starts day 1 comes a frame later and the intro's black is gone by then.
    const CutsceneManager* intro = CutsceneManager::Instance(context());
    if (started() || !intro || !intro->IsCutscenePlaying()) return;
    if (engine::Image* black = blackScreen.get()) {
        black->object().setActive(true);
        SetAlpha(black, 1);
    }
}

void DaySystem::onUpdate() {
    // Nothing else may bring the spawn-time controls back while the animation plays.
    if (isAnimationUIHidden) ForceHideAnimationUI();
}

// Day 1 reads element 0. With three titles, day 4 gives index 3, which is out of range, and
// PlayDaySequence then runs without a title.
engine::Text* DaySystem::GetCurrentDayText() const {
    const int index = currentDay - 1;
    if (index < 0 || index >= static_cast<int>(dayTexts.size())) return nullptr;
    return dayTexts[static_cast<size_t>(index)].get();
}

// A result of 0 makes the spawn step fall back to kFallbackSpawnLength.
float DaySystem::GetAnimationClipLength(const std::string& clipName) const {
    const engine::Animator* animator = playerAnimator.get();
    if (!animator) return 0;
    return animator->clipLength(clipName).value_or(0.0f);
}

// Showing switches every entry on, whatever its state was before it was hidden.
void DaySystem::SetHideLists(bool shown) {
    for (const auto& canvas : canvasesToHide)
        if (engine::Canvas* c = canvas.get()) c->setEnabled(shown);
    for (const auto& o : gameObjectsToHide)
        if (engine::Object* target = o.get()) target->setActive(shown);
}

// An entry whose state equals isAnimationUIHidden is in the wrong state: while hiding (true), an
// enabled canvas (true) is switched off. Entries already right are not touched, so the call can be
// repeated every frame.
void DaySystem::ForceHideAnimationUI() {
    // Hidden: every entry is forced off; released: every entry is forced on, also one that was off before.
    for (const auto& canvas : canvasesToHideDuringAnimation)
        if (engine::Canvas* c = canvas.get(); c && c->enabled() == isAnimationUIHidden) c->setEnabled(!isAnimationUIHidden);
    for (const auto& o : gameObjectsToHideDuringAnimation)
        if (engine::Object* target = o.get(); target && target->activeSelf() == isAnimationUIHidden)
            target->setActive(!isAnimationUIHidden);
}

// Shared start of every title. PlayDaySequence undoes each step at its own moment: time at the
// spawn step, the black image after its fade, the hide lists and the AI at the very end.
void DaySystem::CoverScreen() {
    if (ChaseAI* ai = chaseAI.get()) ai->PauseAIForTimeline();
    context().setTimeScale(0);
    SetHideLists(false);
    if (engine::Image* black = blackScreen.get()) {
        black->object().setActive(true);
        SetAlpha(black, 1);
    }
}

engine::Task DaySystem::WaitForCutsceneThenStart() {
    while (true) {
        // Looked up anew each frame, so an intro that has disappeared counts as finished instead
        // of holding day 1 back.
        const CutsceneManager* intro = CutsceneManager::Instance(context());
        if (!intro || !intro->IsCutscenePlaying()) break;
        co_await engine::nextFrame();
    }
    CoverScreen();
    startSequence(PlayDaySequence());
}

void DaySystem::NextDay() {
    // Tested before the count goes up, so an ignored call does not use up a day.
    if (isTransitioning) return;
    currentDay += 1;
    if (currentDay > maxDays) {
        context().setTimeScale(0);
        context().log().error(engine::format("[DaySystem] Day {0} is past the last day ({1}); the game stays frozen.",
                                             currentDay, maxDays));
        return;
    }
    CoverScreen();
    SetAlpha(background.get(), 0);
    for (const auto& text : dayTexts) {
        SetAlpha(text.get(), 0);
        SetActive(text.get(), false);
    }
    startSequence(PlayDaySequence());
}

// With the default settings and a title, the frozen part lasts 0.5 + 2 + 0.5 + 1.5 + 2 + 1.5 + 2 +
// 0.5 = 10.5 real seconds. Scaled waits must not be used before the time scale is back at 1, as
// they would not advance.
engine::Task DaySystem::PlayDaySequence() {
    engine::SequenceHandle awaited;
    isTransitioning = true;
    spawnAnimationFinished = false;
    // Time is frozen until the spawn step: every wait and fade up to it is on real time.
    co_await engine::realSeconds(pauseBeforeBackgroundFade);
    awaited = startSequence(FadeGraphic(background, 0, 1, backgroundFadeInDuration));
    co_await awaited;
    co_await engine::realSeconds(pauseBeforeTextFade);

    if (engine::Text* title = GetCurrentDayText()) {
        const engine::Ref<engine::Graphic> text(title);
        title->object().setActive(true);
        SetAlpha(title, 0);
        if (engine::AudioSource* source = audioSource.get(); source && dayTransitionSound) source->playOneShot(dayTransitionSound);
        awaited = startSequence(FadeGraphic(text, 0, 1, textFadeInDuration));
        co_await awaited;
        co_await engine::realSeconds(textVisibleTime);
        awaited = startSequence(FadeGraphic(text, 1, 0, textFadeOutDuration));
        co_await awaited;
        if (engine::Graphic* shown = text.get()) shown->object().setActive(false);
    } else {
        // A day without a title keeps the visible time but skips the sound and both text fades.
        co_await engine::realSeconds(textVisibleTime);
    }

    awaited = startSequence(FadeGraphic(background, 1, 0, backgroundFadeOutDuration));
    co_await awaited;
    co_await engine::realSeconds(blackPauseDuration);

    // Hidden while the screen is still black and applied at once, so the controls are not seen
    // before the next onUpdate enforces the flag.
    isAnimationUIHidden = true;
    ForceHideAnimationUI();
    context().setTimeScale(1);

    engine::Animator* animator = playerAnimator.get();
    if (!animator || spawnAnimationName.empty()) {
        // Nothing will play, so the flag is raised here; otherwise the wait at the end of this
        // sequence would not finish.
        spawnAnimationFinished = true;
    } else {
        if (CameraLookMobile* look = cameraLook.get()) look->lockCameraInput = true;
        animator->setEnabled(true);
        animator->play(spawnAnimationName, 0, 0);
        // A manual 4 gives 4 s; a manual 0 with a 2.5 s clip gives 2.5 s; a manual 0 with no such
        // clip gives 0 and then the 3 s fallback.
        float length = manualAnimationDuration > 0 ? manualAnimationDuration : GetAnimationClipLength(spawnAnimationName);
        if (!(length > 0)) length = kFallbackSpawnLength;
        // Not awaited, so the animation plays while the black image fades. With a 3 s animation
        // and the 2 s fade, the wait below lasts about one second more.
        startSequence(WaitForSpawnAnimation(length));
    }

    awaited = startSequence(FadeGraphic(blackScreen, 1, 0, blackScreenFadeOutDuration));
    co_await awaited;
    SetActive(blackScreen.get(), false);

    engine::Wait spawned = engine::until([this] { return spawnAnimationFinished; });
    co_await spawned;
    // The flag is cleared first, because the same call then releases the entries, and onUpdate no
    // longer hides them.
    isAnimationUIHidden = false;
    ForceHideAnimationUI();
    SetHideLists(true);
    if (ChaseAI* ai = chaseAI.get()) ai->ResumeAIFromTimeline();
    isTransitioning = false;
}

// Counts scaled time, so a time scale of 0 during the spawn also holds the countdown. Control
// returns to the player only after the loop.
engine::Task DaySystem::WaitForSpawnAnimation(float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += context().deltaTime();
        co_await engine::nextFrame();
    }
    if (engine::Animator* animator = playerAnimator.get()) animator->setEnabled(false);
    if (PlayerMovement* movement = playerMovement.get()) {
        movement->SetUnderAttack(false);
        movement->ResetAfterRespawn();
        movement->setEnabled(true);
    }
    if (CameraLookMobile* look = cameraLook.get()) {
        look->lockCameraInput = false;
        look->ResetCameraRotation();
        look->setEnabled(true);
    }
    if (engine::Object* body = player.get()) {
        if (auto* controller = body->get<engine::CharacterController>()) controller->setEnabled(true);
        if (auto* rigidBody = body->get<engine::RigidBody>()) rigidBody->setKinematic(false);
        for (engine::Collider* collider : body->getAllInChildren<engine::Collider>()) collider->setEnabled(true);
    }
    // Raised before the hint, so PlayDaySequence can finish and resume the killer's AI without
    // waiting for it.
    spawnAnimationFinished = true;
    if (currentDay == 1 && !hasShownEscapeMessage) {
        co_await engine::seconds(kEscapeMessageDelay);
        engine::SequenceHandle hint = startSequence(ShowEscapeMessage());
        co_await hint;
        // Set once the hint has faded out, which by default is about 6 s after the spawn: 1 s
        // delay, then 1 + 3 + 1.
        hasShownEscapeMessage = true;
    }
}

engine::Task DaySystem::ShowEscapeMessage() {
    engine::Text* text = escapeMessageText.get();
    if (!text) co_return;
    const engine::Ref<engine::Graphic> hint(text);
    text->object().setActive(true);
    SetAlpha(text, 0);
    engine::SequenceHandle awaited = startSequence(FadeGraphic(hint, 0, 1, escapeMessageFadeInDuration));
    co_await awaited;
    co_await engine::seconds(escapeMessageVisibleTime);
    awaited = startSequence(FadeGraphic(hint, 1, 0, escapeMessageFadeOutDuration));
    co_await awaited;
    if (engine::Graphic* shown = hint.get()) shown->object().setActive(false);
}

engine::Task DaySystem::FadeGraphic(engine::Ref<engine::Graphic> graphic, float startAlpha, float endAlpha, float duration) {
    if (!graphic) co_return;
    engine::SequenceHandle awaited = startSequence(LinearFade(context(), FadeClock::Real, duration, [graphic, startAlpha, endAlpha](float t) {
        SetAlpha(graphic.get(), startAlpha + (endAlpha - startAlpha) * t);
    }));
    co_await awaited;
}

}  // namespace game
