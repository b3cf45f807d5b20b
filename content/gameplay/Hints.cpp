// The paid hints: the advert service (kept for the run when the level is the first scene to hold one), the
// hint button and its counter on the play screen, the panel that freezes the game, the marker overlay and the
// volume whose items hints skip.
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Hints.h"
#include "content/gameplay/Interface.h"
#include "content/gameplay/PlayerControls.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/flow/HintExcludeZone.h"
#include "game/flow/HintManager.h"
#include "game/flow/ItemIndicator.h"
#include "game/frontend/AdManager.h"
#include "game/player/InteractionRaycast.h"

namespace content {

using engine::Vec2;
using engine::Vec3;
using namespace hints;

namespace {

engine::Canvas* overlay(engine::Context& ctx, const char* name, int sortingOrder) {
    engine::Object* o = ctx.create(name);
    o->setLayer(engine::kLayerUI);
    auto* canvas = o->add<engine::Canvas>();
    canvas->setSortingOrder(sortingOrder);
    return canvas;
}

engine::Text* text(engine::Object* parent, const char* name, const std::string& shown, Vec2 anchor, Vec2 offset, Vec2 size) {
    engine::Text* t = ui::label(parent, name, anchor, offset, size);
    t->setText(shown);
    return t;
}

/// The panel: a dimmed screen that takes every touch, with the question and its two buttons.
engine::Object* panel(engine::Object* canvas, game::HintManager& manager) {
    engine::Context& ctx = canvas->context();
    engine::Object* root = ctx.create(kHintPanel, canvas);
    root->add<engine::UIRect>()->stretchToParent();
    root->add<engine::Image>()->setColour({0, 0, 0, 0.6f});
    engine::Object* box = ui::element(root, "HintPanelBox", {0.5f, 0.5f}, {0, 0}, {1000, 520});
    box->add<engine::Image>()->setColour({0.12f, 0.1f, 0.1f, 0.95f});
    text(box, "HintPanelTitle", "Need a hint?", {0.5f, 1}, {0, -90}, {900, 100});
    text(box, "HintPanelQuestion", "Watch an advert and a marker shows you an item you have not found yet.", {0.5f, 1}, {0, -200},
         {900, 80});
    engine::Button* watch = ui::button(box, kWatchAdButton, {0.5f, 0}, {-230, 110}, {380, 120}, {0.3f, 0.55f, 0.3f, 1});
    text(&watch->object(), "WatchAdLabel", "Watch advert", {0.5f, 0.5f}, {0, 0}, {360, 90});
    watch->addBoundHandler(manager.ref(), "OnWatchAdPressed");
    engine::Button* noThanks = ui::button(box, kNoThanksButton, {0.5f, 0}, {230, 110}, {380, 120}, {0.45f, 0.45f, 0.45f, 1});
    text(&noThanks->object(), "NoThanksLabel", "No thanks", {0.5f, 0.5f}, {0, 0}, {360, 90});
    noThanks->addBoundHandler(manager.ref(), "OnNoThanksPressed");
    manager.watchAdButton = engine::Ref<engine::Button>(watch);
    manager.noThanksButton = engine::Ref<engine::Button>(noThanks);
    return root;
}

/// The marker overlay: the marker itself, and the countdown with its label at the top of the screen.
game::ItemIndicator* marker(engine::Context& ctx) {
    engine::Canvas* canvas = overlay(ctx, kMarkerCanvas, kMarkerCanvasOrder);
    engine::Object* root = &canvas->object();
    auto* indicator = root->add<game::ItemIndicator>();
    engine::Object* mark = ui::element(root, kMarker, {0.5f, 0.5f}, {0, 0}, {70, 70});
    auto* image = mark->add<engine::Image>();
    image->setColour({1, 0.85f, 0.2f, 0.9f});
    image->setSpriteName(kMarker);
    image->setTouchTarget(false);
    indicator->indicatorImage = engine::Ref<engine::Image>(image);
    indicator->hintDurationLabel = engine::Ref<engine::Text>(text(root, kMarkerLabel, "Hint", {0.5f, 1}, {-60, -70}, {200, 70}));
    indicator->timerText = engine::Ref<engine::Text>(text(root, kMarkerTimer, "", {0.5f, 1}, {80, -70}, {120, 70}));
    return indicator;
}

}  // namespace

void buildHints(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    // The run's advert service: the first scene that holds one keeps it; this copy goes when one came before.
    ctx.create("AdManager")->add<game::AdManager>();

    engine::Object* hud = ctx.find(controls::kHudCanvas);
    engine::Object* mainControls = ctx.find(controls::kMainControlsCanvas);
    if (!hud || !mainControls) return;

    auto* manager = ctx.create(kManager)->add<game::HintManager>();
    engine::Button* button = ui::button(hud, kHintButton, {1, 1}, kHintButtonOffset, kHintButtonSize, {0.95f, 0.8f, 0.3f, 0.7f});
    button->addBoundHandler(manager->ref(), "OnHintButtonPressed");
    manager->hintButton = engine::Ref<engine::Button>(button);
    manager->hintButtonText = engine::Ref<engine::Text>(text(&button->object(), kHintButtonLabel, kHintButtonText, {0.5f, 0.5f}, {0, 0},
                                                             kHintButtonSize - Vec2{20, 20}));
    manager->hintCountText = engine::Ref<engine::Text>(text(hud, kHintCount, "", {1, 1}, kHintCountOffset, {200, 60}));

    engine::Canvas* canvas = overlay(ctx, kHintCanvas, kHintCanvasOrder);
    manager->hintPanel = panel(&canvas->object(), *manager)->ref();
    manager->noInternetText = engine::Ref<engine::Text>(text(&canvas->object(), kNoInternetText, "", {0.5f, 0.5f}, {0, 180}, {1200, 80}));
    for (engine::Object* o : {hud, mainControls}) manager->canvasesToHide.push_back(engine::Ref<engine::Canvas>(o->get<engine::Canvas>()));

    game::ItemIndicator* indicator = marker(ctx);
    manager->itemIndicator = indicator->refAs<game::ItemIndicator>();
    if (auto* hub = level.player ? level.player->get<game::InteractionRaycast>() : nullptr)
        hub->itemIndicator = indicator->refAs<game::ItemIndicator>();

    // Made once every area is built, so that it comes after the items' SpawnManager, whose first frame lays
    // the items out before the volume's own first frame looks for them.
    level.wire([&ctx] {
        const level::Room* barn = level::findRoom("Barn");
        if (!barn) return;
        engine::Object* zone = ctx.create(std::string(kBarnExclusion));
        zone->setLayer(engine::kLayerIgnoreRaycast);
        zone->transform().setPosition(barn->centre() + Vec3{0, (barn->ceilingY - barn->floorY) / 2, 0});
        zone->add<engine::BoxCollider>(Vec3::zero(), Vec3{barn->x1 - barn->x0, barn->ceilingY - barn->floorY, barn->z1 - barn->z0})
            ->setTrigger(true);
        zone->add<game::HintExcludeZone>();
    });
}

}  // namespace content
