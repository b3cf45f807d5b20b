#pragma once
// Paid hints, up to maxHints per level load. The hint button opens a panel that freezes the game; its watch
// button shows a rewarded advert through AdManager, and the reward closes the panel and starts the marker
// (ItemIndicator) over the first item of the level not yet collected nor excluded, preferring another one than
// last time. Without the advert service or a ready advert the panel closes with "No internet connection!"
// for 3 s. A strike stops the marker and closes the panel.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Button;
class Canvas;
class Text;
}  // namespace engine

namespace game {

class InteractableItem;
class ItemIndicator;
class KillerAttackSystem;

class HintManager : public engine::Behaviour {
public:
    static constexpr const char* kNoHintsLeft = "No hints left!";
    static constexpr const char* kNoItemsToFind = "No items to find!";
    static constexpr const char* kNoInternet = "No internet connection!";
    static constexpr double kNoInternetSeconds = 3;

    HintManager();
    const char* className() const override { return "HintManager"; }

    // ---- settings ----
    int maxHints = 3;
    /// The panel with the watch and no-thanks buttons; hidden before the first frame.
    engine::Ref<engine::Object> hintPanel;
    /// Shows hintsUsed/maxHints, for example "1/3".
    engine::Ref<engine::Text> hintCountText;
    engine::Ref<engine::Button> hintButton;
    engine::Ref<engine::Button> watchAdButton;
    engine::Ref<engine::Button> noThanksButton;
    /// The hint button's label: its scene text while hints are left, else "No hints left!", and "No items to
    /// find!" after a press that found none.
    engine::Ref<engine::Text> hintButtonText;
    /// Shows "No internet connection!" for 3 s; hidden before the first frame.
    engine::Ref<engine::Text> noInternetText;
    /// Switched off while the panel is open, and given back as they were when it opened.
    std::vector<engine::Ref<engine::Canvas>> canvasesToHide;
    std::vector<engine::Ref<engine::Object>> gameObjectsToHide;
    engine::Ref<ItemIndicator> itemIndicator;
    /// Found before the first frame when empty: the first of the level.
    engine::Ref<KillerAttackSystem> killerAttackSystem;

    // ---- operations (the buttons' click handlers, also bound by name) ----
    void OnHintButtonPressed();
    void OnWatchAdPressed();
    void OnNoThanksPressed();

    // ---- read-only state ----
    int HintsUsed() const { return hintsUsed; }
    InteractableItem* LastHintedItem() const;
    bool IsPanelOpen() const { return panelOpen; }
    /// A rewarded advert was asked for and its reward has not come yet.
    bool IsWaitingForReward() const { return waitingForReward; }
    /// Not collected, not excluded one by one or by a zone, and its object active in the level.
    static bool IsEligible(engine::Context& ctx, const InteractableItem& item);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void UpdateHintCounter();
    void OpenPanel();
    void ClosePanel();
    void OnRewarded();
    void GiveHint();
    InteractableItem* ChooseItem() const;
    engine::Task ShowNoInternet();

    int hintsUsed = 0;
    engine::Ref<engine::Component> lastHintedItem;
    bool panelOpen = false;
    bool waitingForReward = false;
    /// The hint button's own label, put back while hints are left.
    std::string hintButtonLabel;
    /// What the panel found when it opened, given back when it closes.
    float timeScaleBeforePanel = 1;
    std::vector<bool> canvasesWereOn;
    std::vector<bool> objectsWereOn;
    engine::SequenceHandle noInternetSequence;
};

}  // namespace game
