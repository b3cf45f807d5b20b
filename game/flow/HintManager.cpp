/*
 * A press on the hint button only checks that a hint is possible and opens the panel; the hint
 * itself is chosen and counted when the advert's reward arrives. Opening the panel records the
 * time scale and what was switched on, and closing it puts exactly that back, so the two must stay
 * paired through panelOpen. The per-frame update ends marker and panel on a strike and keeps the
 * button off while a marker runs.
 */
#include "game/flow/HintManager.h"

#include <string>

#include "engine/core/Context.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/flow/HintExcludeZone.h"
#include "game/flow/ItemIndicator.h"
#include "game/frontend/AdManager.h"
#include "game/killer/KillerAttackSystem.h"
#include "game/world/InteractableItem.h"

namespace game {

HintManager::HintManager() {
    registerOperation("OnHintButtonPressed", [this] { OnHintButtonPressed(); });
    registerOperation("OnWatchAdPressed", [this] { OnWatchAdPressed(); });
    registerOperation("OnNoThanksPressed", [this] { OnNoThanksPressed(); });
}

// The cast holds because GiveHint, the one place that sets this reference, stores an
// InteractableItem.
InteractableItem* HintManager::LastHintedItem() const { return static_cast<InteractableItem*>(lastHintedItem.get()); }

void HintManager::onStart() {
    hintsUsed = 0;
    // Must be read before UpdateHintCounter runs, since that writes hintButtonLabel back to the
    // button and would blank it.
    if (engine::Text* label = hintButtonText.get()) hintButtonLabel = label->text();
    if (engine::Object* panel = hintPanel.get()) panel->setActive(false);
    if (engine::Text* text = noInternetText.get()) text->object().setActive(false);
    UpdateHintCounter();
    if (!killerAttackSystem) killerAttackSystem = engine::Ref<KillerAttackSystem>(context().findFirst<KillerAttackSystem>());
}

void HintManager::onUpdate() {
    KillerAttackSystem* strike = killerAttackSystem.get();
    if (strike && strike->IsAttacking()) {
        if (ItemIndicator* marker = itemIndicator.get(); marker && marker->IsActive()) marker->StopIndicator();
        if (panelOpen) ClosePanel();
    }
    engine::Button* button = hintButton.get();
    // With no hints left the button stays as UpdateHintCounter set it, disabled; going on would
    // enable it again as soon as the marker ends.
    if (!button || hintsUsed >= maxHints) return;
    ItemIndicator* marker = itemIndicator.get();
    button->setInteractable(!(marker && marker->IsActive()));
}

void HintManager::UpdateHintCounter() {
    if (engine::Text* count = hintCountText.get()) count->setText(std::to_string(hintsUsed) + "/" + std::to_string(maxHints));
    engine::Text* label = hintButtonText.get();
    if (hintsUsed >= maxHints) {
        if (label) label->setText(kNoHintsLeft);
        if (engine::Button* button = hintButton.get()) button->setInteractable(false);
    } else if (label) {
        // A "No items to find!" from an earlier press must not outlive the items it was about.
        label->setText(hintButtonLabel);
    }
}

bool HintManager::IsEligible(engine::Context& ctx, const InteractableItem& item) {
    const engine::Object& o = item.object();
    return item.alive() && o.alive() && o.activeInHierarchy() && !item.isCollected && !item.excludeFromHint &&
           !HintExcludeZone::IsExcluded(ctx, o);
}

// Returns the first eligible item that differs from the last one hinted, and falls back to the
// last one when nothing else is left. With A and B eligible and A hinted last it gives B; with
// only A it gives A again.
InteractableItem* HintManager::ChooseItem() const {
    InteractableItem* first = nullptr;
    const InteractableItem* last = LastHintedItem();
    for (InteractableItem* item : context().findAll<InteractableItem>()) {
        if (!IsEligible(context(), *item)) continue;
        if (item != last) return item;
        if (!first) first = item;
    }
    return first;
}

void HintManager::OnHintButtonPressed() {
    if (hintsUsed >= maxHints) {
        if (engine::Text* label = hintButtonText.get()) label->setText(kNoHintsLeft);
        return;
    }
    // Only a test: the result is dropped and GiveHint chooses again when the reward comes. A press
    // that finds nothing neither freezes the game nor costs a hint.
    if (!ChooseItem()) {
        if (engine::Text* label = hintButtonText.get()) label->setText(kNoItemsToFind);
        return;
    }
    OpenPanel();
}

void HintManager::OpenPanel() {
    // A second opening would record time scale 0 and the already hidden controls as the state to
    // restore, leaving the game frozen after closing.
    if (panelOpen) return;
    UpdateHintCounter();
    panelOpen = true;
    timeScaleBeforePanel = context().timeScale();
    context().setTimeScale(0);
    if (engine::Object* panel = hintPanel.get()) panel->setActive(true);
    canvasesWereOn.clear();
    for (const auto& ref : canvasesToHide) {
        engine::Canvas* canvas = ref.get();
        // Missing canvases get an entry too (false), so that index i means the same canvas when
        // the panel closes.
        canvasesWereOn.push_back(canvas && canvas->enabled());
        if (canvas) canvas->setEnabled(false);
    }
    objectsWereOn.clear();
    for (const auto& ref : gameObjectsToHide) {
        engine::Object* o = ref.get();
        objectsWereOn.push_back(o && o->activeSelf());
        if (o) o->setActive(false);
    }
}

void HintManager::ClosePanel() {
    if (!panelOpen) return;
    panelOpen = false;
    // What was there when the panel opened comes back: a panel opened over hidden controls or a frozen
    // game leaves them hidden and frozen.
    context().setTimeScale(timeScaleBeforePanel);
    if (engine::Object* panel = hintPanel.get()) panel->setActive(false);
    // Bounded by both sizes, so a list that changed length while the panel was open is never read
    // past its end.
    for (size_t i = 0; i < canvasesToHide.size() && i < canvasesWereOn.size(); ++i)
        if (engine::Canvas* canvas = canvasesToHide[i].get()) canvas->setEnabled(canvasesWereOn[i]);
    for (size_t i = 0; i < gameObjectsToHide.size() && i < objectsWereOn.size(); ++i)
        if (engine::Object* o = gameObjectsToHide[i].get()) o->setActive(objectsWereOn[i]);
}

void HintManager::OnWatchAdPressed() {
    AdManager* ads = AdManager::Instance(context());
    // The advert is on the screen: its own end decides what follows.
    if (ads && ads->IsShowingRewarded()) return;
    if (ads && ads->IsRewardedReady()) {
        // Set before the call, so a reward reported from within ShowRewarded is accepted as well.
        // The panel stays open behind the advert until the reward, a refusal or a strike closes
        // it.
        waitingForReward = true;
        // Owned by this manager: a reward that comes after it is gone (a scene load) never reaches it.
        ads->ShowRewarded(ref(), [this] { OnRewarded(); });
        return;
    }
    ClosePanel();
    // Ends an earlier message's wait, which would otherwise hide the new text too soon: with
    // presses at 0 s and 2 s, the second message would vanish at 3 s, after 1 s.
    noInternetSequence.stop();
    if (noInternetText) noInternetSequence = startSequence(ShowNoInternet());
}

void HintManager::OnNoThanksPressed() { ClosePanel(); }

engine::Task HintManager::ShowNoInternet() {
    if (engine::Text* text = noInternetText.get()) {
        text->setText(kNoInternet);
        text->object().setActive(true);
    }
    co_await engine::seconds(kNoInternetSeconds);
    // Fetched again because the text may have been destroyed during the wait.
    if (engine::Text* text = noInternetText.get()) text->object().setActive(false);
}

void HintManager::OnRewarded() {
    // One hint per advert asked for, however often the reward is reported.
    if (!waitingForReward) return;
    waitingForReward = false;
    // Does nothing if a strike already closed the panel; the hint is still given.
    ClosePanel();
    GiveHint();
}

void HintManager::GiveHint() {
    InteractableItem* item = ChooseItem();
    // Leaves before the count goes up, so a reward that finds no item uses no hint.
    if (!item) return;
    lastHintedItem = item->ref();
    ++hintsUsed;
    UpdateHintCounter();
    if (ItemIndicator* marker = itemIndicator.get())
        marker->StartIndicator(&item->object());
    else
        context().log().warning("HintManager has no item marker; the hint for '" + item->object().name() + "' is not shown");
}

}  // namespace game
