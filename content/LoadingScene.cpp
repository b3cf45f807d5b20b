// The loading screen: a black panel that fades the screen in and out, a bar with its percentage and a low
// ambient sound, run by the loading manager, which loads the stored target scene in the background.
#include "content/Scenes.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/flow/LoadingManager.h"

namespace content {

namespace {

// Equal anchors pin the element to one point of the parent, and size is then its full size.
// Anchors {0, 0} to {1, 1} stretch it over the parent and size is added to that, so a size of {0,
// 0} fills the parent exactly.
engine::Object* element(engine::Object* parent, const char* name, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                        engine::Vec2 offset, engine::Vec2 size) {
    engine::Object* o = parent->context().create(name, parent);
    o->setLayer(engine::kLayerUI);
    auto* rect = o->add<engine::UIRect>();
    rect->setAnchors(anchorMin, anchorMax);
    rect->setAnchoredPosition(offset);
    rect->setSizeDelta(size);
    return o;
}

}  // namespace

void buildLoadingScene(engine::Context& ctx) {
    engine::Object* cameraObject = ctx.create("LoadingCamera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->add<engine::Camera>();
    camera->setClearMode(engine::ClearMode::SolidColour);
    camera->setClearColour(engine::Colour::black());
    cameraObject->add<engine::AudioListener>();

    engine::Object* root = ctx.create("LoadingCanvas");
    root->setLayer(engine::kLayerUI);
    root->add<engine::Canvas>();
    // The canvas children are made from back to front: the backdrop first, the fade panel last, so
    // that the panel can cover everything else.
    element(root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0})->add<engine::Image>()->setColour({0.06f, 0.05f, 0.05f, 1});
    element(root, "Title", {0.5f, 0.6f}, {0.5f, 0.6f}, {0, 0}, {1200, 200})->add<engine::Text>()->setText("HOLLOWMAW");
    engine::Object* barObject = element(root, "ProgressBar", {0.5f, 0.2f}, {0.5f, 0.2f}, {0, 0}, {1100, 36});
    barObject->add<engine::Image>()->setColour({0.25f, 0.22f, 0.2f, 1});
    auto* bar = barObject->add<engine::Slider>();
    // The bar only shows progress; the player must not be able to drag it.
    bar->setInteractable(false);
    // The filled share of the bar, pale on its dark track, grows with the value.
    auto* fill = element(barObject, "ProgressFill", {0, 0}, {1, 1}, {0, 0}, {0, 0})->add<engine::Image>();
    fill->setColour({0.78f, 0.72f, 0.62f, 1});
    fill->setTouchTarget(false);
    bar->setFillImage(engine::Ref<engine::Image>(fill));
    // Pinned to the same point as the bar and moved up 60: the text covers 30 to 90 above that
    // point, clear of the bar's top edge at 18.
    auto* percent = element(root, "ProgressText", {0.5f, 0.2f}, {0.5f, 0.2f}, {0, 60}, {600, 60})->add<engine::Text>();
    percent->setText("Loading... 0%");
    auto* fade = element(root, "FadePanel", {0, 0}, {1, 1}, {0, 0}, {0, 0})->add<engine::Image>();
    // Starts black, so the screen is covered before any fade has run.
    fade->setColour(engine::Colour::black());

    auto* ambient = ctx.create("LoadingAmbience")->add<engine::AudioSource>();
    ambient->setClip(engine::AudioClip::make("LoadingWind", 30));
    ambient->setLoop(true);
    ambient->setVolume(0.5f);
    // Kept silent at creation, since the source is handed to the loading manager below.
    ambient->setPlayOnCreate(false);

    // Made last, because it needs references to the bar, the text, the panel and the sound built
    // above.
    auto* loading = ctx.create("LoadingManager")->add<game::LoadingManager>();
    loading->progressBar = engine::Ref<engine::Slider>(bar);
    loading->progressText = engine::Ref<engine::Text>(percent);
    loading->fadePanel = engine::Ref<engine::Image>(fade);
    loading->ambientSound = engine::Ref<engine::AudioSource>(ambient);
}

}  // namespace content
