/*
 * Shows a prompt until the first key, click or touch, then brings in the menu buttons. On a first
 * visit FadeInPrompt leads to Blink, the input caught in onUpdate starts FadeOutPrompt, and that
 * starts RevealButtons. canInteract opens the input after the fade-in; isInteracted closes it
 * again and ends the blinking. Once the run has seen the prompt, or if there is none,
 * ShowButtonsOnReturn shows the buttons without fades.
 */
#include "game/frontend/PressAnyKeyPrompt.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/common/LinearFade.h"

namespace game {

namespace {

engine::CanvasGroup* GroupOf(engine::Object& button) {
    engine::CanvasGroup* group = button.get<engine::CanvasGroup>();
    return group ? group : button.add<engine::CanvasGroup>();
}

// A hidden button stays active with opacity 0 and its input off, so a later reveal only has to
// change its group.
void ShowButton(engine::Object& button, float alpha, bool interactable) {
    engine::CanvasGroup* group = GroupOf(button);
    group->setAlpha(alpha);
    group->setInteractable(interactable);
    group->setBlocksTouches(interactable);
    button.setActive(true);
}

}  // namespace

bool PressAnyKeyPrompt::HasSeenPrompt(engine::Context& ctx) { return ctx.perRun<RunState>().hasSeenPrompt; }

// A triangle wave between 0 and 1 with period 2: r is x wrapped into 0 to 2, and the result peaks
// at r = 1. So 0.5 gives 0.5, 1 gives 1, 1.5 gives 0.5 and 2 gives 0; floor keeps this true for
// negative x.
float PressAnyKeyPrompt::PingPong(float x) {
    const float r = x - 2 * std::floor(x / 2);
    return 1 - std::fabs(r - 1);
}

void PressAnyKeyPrompt::onStart() {
    engine::Graphic* prompt = promptImage.get();
    if (!prompt) {
        // Without the prompt nothing could answer it: the menu shows its buttons as on a later visit.
        context().log().error("[PressAnyKeyPrompt] promptImage is not set; the buttons show without the prompt.");
        reveal = startSequence(ShowButtonsOnReturn());
        return;
    }
    rectTransform = engine::Ref<engine::UIRect>(prompt->object().get<engine::UIRect>());
    // Blink multiplies this stored scale each frame; using the current one would compound the
    // factors.
    originalScale = prompt->object().transform().localScale();
    if (HasSeenPrompt(context())) {
        prompt->object().setActive(false);
        reveal = startSequence(ShowButtonsOnReturn());
        return;
    }
    SetAlpha(prompt, 0);
    for (const engine::Ref<engine::Object>& button : menuButtons)
        if (engine::Object* b = button.get()) ShowButton(*b, 0, false);
    startSequence(FadeInPrompt());
}

void PressAnyKeyPrompt::onUpdate() {
    if (!canInteract || isInteracted) return;
    const auto& input = context().system<engine::Input>();
    if (!input.anyKeyWentDown() && !input.mouseLeftWentDown() && !input.primaryTouchWentDown()) return;
    // Blocks a second press and makes Blink leave its loop, so that it stops writing the opacity
    // the fade-out now drives.
    isInteracted = true;
    // Recorded at the press, not at the showing: a prompt left unanswered appears again on the
    // next visit.
    context().perRun<RunState>().hasSeenPrompt = true;
    startSequence(FadeOutPrompt());
}

void PressAnyKeyPrompt::StopButtonReveal() {
    // The reveal stops first so that it starts no further fades; those already started are
    // sequences of their own and are stopped one by one.
    reveal.stop();
    for (engine::SequenceHandle& fade : buttonFades) fade.stop();
    buttonFades.clear();
}

engine::Task PressAnyKeyPrompt::ShowButtonsOnReturn() {
    // Waiting three frames lets these values replace what start-up code wrote to the same groups
    // in the meantime.
    for (int i = 0; i < 3; ++i) co_await engine::endOfFrame();
    for (const engine::Ref<engine::Object>& button : menuButtons)
        if (engine::Object* b = button.get()) ShowButton(*b, 1, true);
}

engine::Task PressAnyKeyPrompt::FadeInPrompt() {
    co_await engine::seconds(delayBeforeFadeIn);
    engine::SequenceHandle fade = startSequence(LinearFade(context(), FadeClock::Scaled, fadeInDuration, [this](float t) {
        SetAlpha(promptImage.get(), maxAlpha * t);
    }));
    co_await fade;
    SetAlpha(promptImage.get(), maxAlpha);
    // Set only after the fade-in, so presses during it are ignored.
    canInteract = true;
    startSequence(Blink());
}

engine::Task PressAnyKeyPrompt::Blink() {
    while (!isInteracted) {
        const float t = static_cast<float>(context().time());
        engine::Graphic* prompt = promptImage.get();
        if (!prompt) co_return;
        // At a blinkSpeed of 1 a full cycle from minAlpha to maxAlpha and back takes 2 s of game
        // time. The scale below has its own speed, so the two can drift apart.
        SetAlpha(prompt, minAlpha + (maxAlpha - minAlpha) * PingPong(t * blinkSpeed));
        const float factor = minScale + (maxScale - minScale) * PingPong(t * scaleSpeed);
        prompt->object().transform().setLocalScale(originalScale * factor);
        co_await engine::nextFrame();
    }
}

engine::Task PressAnyKeyPrompt::FadeOutPrompt() {
    engine::Graphic* prompt = promptImage.get();
    // Starts from the opacity the blink had reached, to avoid a jump: from 0.6, the prompt is at
    // 0.3 halfway through.
    const float a0 = prompt ? prompt->colour().a : 0;
    engine::SequenceHandle fade = startSequence(LinearFade(context(), FadeClock::Scaled, fadeOutDuration, [this, a0](float t) {
        SetAlpha(promptImage.get(), a0 * (1 - t));
    }));
    co_await fade;
    if (engine::Graphic* p = promptImage.get()) {
        SetAlpha(p, 0);
        p->object().setActive(false);
    }
    reveal = startSequence(RevealButtons());
}

engine::Task PressAnyKeyPrompt::RevealButtons() {
    co_await engine::seconds(delayBeforeButtonsAppear);
    for (size_t i = 0; i < menuButtons.size(); ++i) {
        engine::Object* button = menuButtons[i].get();
        if (!button) continue;
        buttonFades.push_back(FadeInButton(*button));
        // Counts from the start of a fade, not its end, so fades overlap when this delay is
        // shorter than buttonFadeInDuration. Empty entries are skipped without a wait.
        co_await engine::seconds(delayBetweenButtons);
    }
}

engine::SequenceHandle PressAnyKeyPrompt::FadeInButton(engine::Object& button) {
    engine::CanvasGroup* group = GroupOf(button);
    group->setInteractable(true);
    group->setBlocksTouches(true);
    // The fade outlives this call, so it holds a Ref and checks it at each step in case the group
    // is gone by then.
    engine::Ref<engine::CanvasGroup> groupRef(group);
    return startSequence(LinearFade(context(), FadeClock::Scaled, buttonFadeInDuration, [groupRef](float t) {
        if (engine::CanvasGroup* g = groupRef.get()) g->setAlpha(t);
    }));
}

}  // namespace game
