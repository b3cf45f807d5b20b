/*
 * Runs the closing sequence of a game as a chain of awaited child sequences, with the camera,
 * listener and sound source prepared at creation and kept silent until needed. A show request
 * first moves picture and sound to the end camera, then starts the main sequence, which clears the
 * level, fades the layers in one after another and leaves for the menu. The isShowing flag spans
 * that sequence and turns away further requests. The text scale recorded at setup is the base for
 * every entrance, so setup has to come before the first show.
 */
#include "game/flow/GameOverScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/LinearFade.h"
#include "game/common/Singleton.h"
#include "game/flow/SceneFlow.h"

namespace game {

namespace {

// Switches the whole object that carries the component, not just the component, and skips unset
// references.
void SetObjectActive(engine::Component* c, bool on) {
    if (c) c->object().setActive(on);
}

}  // namespace

GameOverScreen* GameOverScreen::Instance(engine::Context& ctx) { return InstanceOf<GameOverScreen>(ctx); }

engine::AudioSource* GameOverScreen::AudioSourceForText() const { return audioSource.get(); }

void GameOverScreen::onCreate() {
    // An instance that fails the claim stops here, before it creates a camera or touches the
    // screen.
    if (!ClaimInstance(*this)) return;
    engine::Camera* camera = gameOverCamera.get();
    if (!camera) {
        engine::Object* cameraObject = context().create(kCameraName, &object());
        camera = cameraObject->add<engine::Camera>();
        camera->setClearMode(engine::ClearMode::SolidColour);
        camera->setClearColour(engine::Colour(0, 0, 0, 1));
        // The mask holds the single bit of the UI layer, so level geometry is not drawn by this
        // camera.
        camera->setCullingMask(1u << engine::kLayerUI);
        camera->setOrthographic(true);
        camera->setDepth(100);
        camera->setEnabled(false);
        gameOverCamera = engine::Ref<engine::Camera>(camera);
    } else {
        camera->setEnabled(false);
    }
    // Camera, listener and sound source share one object; SwitchToEndCamera relies on this to
    // recognise its own listener.
    engine::AudioListener* listener = camera->object().get<engine::AudioListener>();
    if (!listener) listener = camera->object().add<engine::AudioListener>();
    listener->setEnabled(false);
    gameOverAudioListener = engine::Ref<engine::AudioListener>(listener);

    engine::AudioSource* source = camera->object().get<engine::AudioSource>();
    if (!source) {
        source = camera->object().add<engine::AudioSource>();
        source->setPlayOnCreate(false);
    }
    source->setVolume(1);
    audioSource = engine::Ref<engine::AudioSource>(source);
    SetupScreen();
}

void GameOverScreen::SetupScreen() {
    SetObjectActive(endScreenCanvas.get(), false);
    SetAlpha(blackImage.get(), 0);
    if (engine::Image* image = mainImage.get()) {
        SetAlpha(image, 0);
        image->object().setActive(true);
    }
    for (engine::Text* text : {theEndWinText.get(), theEndDeadText.get()}) {
        SetAlpha(text, 0);
        SetObjectActive(text, false);
    }
    // Recorded once, while still zero, because ResetScreen comes back here after AnimateText may
    // have enlarged a label. Reading the scale again would compound the growth: 1.5 times 1.5
    // gives 2.25. The win text's scale, when that text is set, serves both variants.
    if (originalTextScale == engine::Vec3::zero()) {
        if (engine::Text* text = theEndWinText.get())
            originalTextScale = text->transform().localScale();
        else if (engine::Text* dead = theEndDeadText.get())
            originalTextScale = dead->transform().localScale();
    }
}

void GameOverScreen::ResetScreen() {
    // Running fades must stop before the setup below, or their next step could overwrite the
    // zeroed opacities. Objects already destroyed or hidden by the end sequence are not brought
    // back.
    stopAllSequences();
    isShowing = false;
    SetupScreen();
    if (engine::Camera* camera = gameOverCamera.get()) camera->setEnabled(false);
    if (engine::AudioListener* listener = gameOverAudioListener.get()) listener->setEnabled(false);
}

void GameOverScreen::Show(bool win) {
    if (isShowing) return;
    SwitchToEndCamera();
    startSequence(EndSequence(win));
}

void GameOverScreen::SwitchToEndCamera() {
    engine::Camera* endCamera = gameOverCamera.get();
    const engine::Object* endObject = endCamera ? &endCamera->object() : nullptr;
    // The others go off before the end pair goes on, so two listeners are not left enabled
    // together.
    for (engine::Camera* camera : context().findAll<engine::Camera>())
        if (camera != endCamera) camera->setEnabled(false);
    for (engine::AudioListener* listener : context().findAll<engine::AudioListener>())
        if (&listener->object() != endObject) listener->setEnabled(false);
    if (endCamera) endCamera->setEnabled(true);
    if (engine::AudioListener* listener = gameOverAudioListener.get()) listener->setEnabled(true);
}

engine::Task GameOverScreen::EndSequence(bool win) {
    engine::SequenceHandle awaited;
    isShowing = true;
    // Show has already switched to the end camera, so a view attached to the player can go with
    // it.
    if (engine::Object* player = playerObject.get()) context().destroy(player);
    if (engine::Object* killer = killerObject.get()) context().destroy(killer);
    for (const auto& canvas : canvasesToHide) SetObjectActive(canvas.get(), false);
    for (const auto& o : gameObjectsToHide)
        if (engine::Object* hidden = o.get()) hidden->setActive(false);
    SetObjectActive(endScreenCanvas.get(), true);
    for (engine::Image* image : {mainImage.get(), blackImage.get()}) {
        SetObjectActive(image, true);
        SetAlpha(image, 0);
    }
    engine::Ref<engine::Text> shown = win ? theEndWinText : theEndDeadText;
    engine::Ref<engine::Text> other = win ? theEndDeadText : theEndWinText;
    if (engine::Text* text = shown.get()) {
        text->object().setActive(true);
        // An earlier entrance leaves the label enlarged, so it starts again from the recorded
        // scale.
        text->transform().setLocalScale(originalTextScale);
    }
    SetObjectActive(other.get(), false);

    // With the default fadeDuration the waits add up to about 3.7 s: 0.6 + 0.1 + 0.8 + 0.1 + 1.2 +
    // 0.4 + 0.5.
    awaited = startSequence(FadeInImage(blackImage, kBlackFade));
    co_await awaited;
    co_await engine::realSeconds(kStepPause);
    awaited = startSequence(FadeInImage(mainImage, kImageFade));
    co_await awaited;
    co_await engine::realSeconds(kStepPause);
    awaited = startSequence(AnimateText(shown));
    co_await awaited;
    co_await engine::realSeconds(kFinalPause);

    SetObjectActive(endScreenCanvas.get(), false);
    isShowing = false;
    LoadThroughLoadingScene(context(), kMainMenuScene);
}

engine::Task GameOverScreen::FadeInImage(engine::Ref<engine::Image> image, float duration) {
    engine::SequenceHandle awaited;
    if (!image) co_return;
    // The lambda holds the reference and resolves it at each step instead of keeping a raw pointer
    // across frames.
    awaited = startSequence(LinearFade(context(), FadeClock::Real, duration, [image](float t) { SetAlpha(image.get(), t); }));
    co_await awaited;
}

engine::Task GameOverScreen::AnimateText(engine::Ref<engine::Text> text) {
    engine::SequenceHandle awaited;
    if (!text) co_return;
    if (engine::AudioSource* source = audioSource.get(); source && textAppearSound) source->playOneShot(textAppearSound, 1);
    const engine::Vec3 base = originalTextScale;
    float elapsed = 0;
    // Opacity rises twice as fast as time, while growth follows a square root, quick at first and
    // then slowing. With maxScale 1.5, p = 0.25 gives opacity 0.5 and scale 1.25; from p = 1 on,
    // the clamps hold 1 and 1.5. A duration of zero or less skips the loop, and with it the
    // division.
    while (elapsed < fadeDuration) {
        elapsed += context().realDeltaTime();
        const float p = elapsed / fadeDuration;
        // Looked up again each frame, since the text may vanish during the wait; the sequence then
        // ends without the fade-out.
        engine::Text* label = text.get();
        if (!label) co_return;
        SetAlpha(label, std::min(1.0f, 2 * p));
        label->transform().setLocalScale(base * (1 + (maxScale - 1) * std::min(1.0f, std::sqrt(p))));
        co_await engine::nextFrame();
    }
    // Only the text fades out here; the backdrop and picture stay until EndSequence switches the
    // canvas off.
    awaited = startSequence(LinearFade(context(), FadeClock::Real, kTextFadeOut, [text](float t) { SetAlpha(text.get(), 1 - t); }));
    co_await awaited;
}

}  // namespace game
