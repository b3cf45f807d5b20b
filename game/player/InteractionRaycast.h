#pragma once
// The player's look-and-use hub. Every frame it casts the look ray from the main camera, picks the nearest
// interactable collider and recognises it by its tag through the interaction target table, binds the single
// on-screen action button to that object's operation, tints the crosshair and shows the object's name. It is
// the message service of the world objects (3 s temporary messages and persistent prompts), owns the one held
// item (picked up, held under the hand holder, dropped with a throw) and the Hide/Exit button.
//
// The target table is one table of rows in InteractionRaycast.cpp, one row per tag. Its first pass tests the
// rows in order against the hit collider's tag (a row binds an operation or remembers its target); its second
// pass lets the row that remembered its target bind. Every binding replaces the button's handlers, so the last
// binding of a frame is the one in force. A world object joins the table by adding its one row.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "game/common/MessageCallback.h"

namespace engine {
class Button;
class Canvas;
class Collider;
class Image;
class PlayableDirector;
class Text;
struct RaycastHit;
}  // namespace engine

namespace game {

class Door;
class HideSpot;
class ItemIndicator;
class PlayerMovement;

class InteractionRaycast : public engine::Behaviour {
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr const char* kDoorTag = "Door";
    static constexpr const char* kFuelCanTag = "FuelCan";
    /// Seconds (scaled) a temporary message stays.
    static constexpr double kMessageSeconds = 3;
    /// Seconds (scaled) between standing a crouched player up and hiding him.
    static constexpr double kHideDelay = 0.25;
    /// Seconds (scaled) a dropped item ignores the player's collider.
    static constexpr double kDropIgnoreSeconds = 0.5;
    static constexpr engine::Colour kCrosshairOn{1, 1, 1, 1};
    static constexpr engine::Colour kCrosshairOff{0.5f, 0.5f, 0.5f, 1};
    static constexpr const char* kHideLabel = "Hide";
    static constexpr const char* kExitLabel = "Exit";
    static constexpr const char* kNoPlayerError = "PlayerObject nu este setat în InteractionRaycast!";
    /// The persistent prompts of a ladder looked at while crouched.
    static constexpr const char* kStandUpToClimb = "Stand up to climb";
    static constexpr const char* kStandUpToInteract = "Stand up to interact!";
    /// The grave's prompt to a crouched player.
    static constexpr const char* kStandUpAtGrave = "Stand up to interact";

    /// Registers "DropObject", the named operation a scene binds to the drop button.
    InteractionRaycast();
    const char* className() const override { return "InteractionRaycast"; }

    // ---- settings (scene-set) ----
    /// Metres: the look ray's length.
    int rayLength = 5;
    /// Metres: the reach for colliders tagged "Door".
    int doorRayLength = 3;
    /// Layer bits of interactable colliders, and of colliders that stop the look ray.
    uint32_t layerMaskInteract = 0;
    uint32_t obstacleLayer = 0;
    /// The action button (used for every target, not only doors).
    engine::Ref<engine::Button> doorButton;
    /// Tinted white while something is bound, grey otherwise.
    engine::Ref<engine::Image> crosshair;
    engine::Ref<engine::Text> objectNameText;
    engine::Ref<engine::Text> feedbackMessageText;
    /// The hand rig point that carries the held item.
    engine::Ref<engine::Object> handHolder;
    /// Shown while an item is held.
    engine::Ref<engine::Object> dropButton;
    engine::Ref<engine::Button> hideButton;
    /// The main on-screen controls, hidden while hiding.
    engine::Ref<engine::Canvas> mainUICanvas;
    engine::Ref<engine::Text> hideButtonText;
    /// Metres: the name label's reach.
    float nameDisplayDistance = 3;
    /// Throw impulse of a dropped item, its upward share and the largest spin impulse per axis.
    float throwForce = 12;
    float upwardForce = 0.3f;
    float spinForce = 2;
    engine::Ref<PlayerMovement> playerMovement;
    /// Found before the first frame when missing: the collider of / the object tagged "Player".
    engine::Ref<engine::Collider> playerCollider;
    engine::Ref<engine::Object> playerObject;
    /// The hint marker, stopped by every pick-up of an item with a record.
    engine::Ref<ItemIndicator> itemIndicator;
    engine::Ref<engine::Text> vaseHintText;
    std::string vaseHintMessage = "Shoot to break!";
    std::string vaseTag = "VaseDestroy";

    // ---- messages ----
    /// Shows message for 3 s (scaled); a newer message replaces it at once with its own full 3 s. Clears the
    /// persistent flag (the label is overwritten, not cleared).
    void ShowTemporaryMessage(const std::string& message);
    /// Stops the temporary message and shows message until ClearPersistentMessage.
    void ShowPersistentMessage(const std::string& message);
    /// Only while a persistent prompt shows: the label is emptied.
    void ClearPersistentMessage();
    /// The message callback handed to target operations: ShowTemporaryMessage on this hub (nothing once it is gone).
    ShowMessage MessageCallback();
    bool IsShowingPersistentMessage() const { return isShowingPersistentMessage; }

    /// Name label and persistent prompt cleared, interaction reset, the current target forgotten: the next
    /// frame treats whatever is looked at as new. One-shot objects call it after use.
    void ClearUIAndReset();
    /// One ray from the main camera, rayLength long, against layerMaskInteract only: its first collider is
    /// tagged "FuelCan". False without a main camera.
    bool IsLookingAtFuelZone();

    // ---- held item ----
    /// The held item, or nullptr (also once it was destroyed in the hand).
    engine::Object* GetHeldObject() const { return heldObject.get(); }
    /// Takes the remembered item to pick up (dropping a held one first), marks it collected and holds it
    /// under the hand holder at local zero, its body kinematic. Nothing without a remembered item.
    void PickUpObject();
    /// Unparents the held item at its old scale and, with a body, throws it (impulse throwForce along the view
    /// with the upward share, a random spin) with the player's collider ignored for 0.5 s. Nothing when none.
    void DropObject();
    /// The dig of the grave took item: when the director next stops, the hub drops the item (with its throw)
    /// if it still holds it, and nothing else. One subscription per director, however often it is asked.
    void SubscribeTimelineStopped(engine::PlayableDirector& director, engine::Object* item);

    // ---- hiding ----
    bool IsPlayerHidden() const { return isPlayerHidden; }
    /// Offers the Hide/Exit button for entering or leaving the spot (nothing without the button).
    void SetupHideInteraction(HideSpot* hideSpot, bool isExiting);
    /// Hides at once when standing; a crouched player stands up first and is hidden 0.25 s later, if he is
    /// then still not hidden and not under attack. One pending hide at a time.
    void EnterHideSpot(HideSpot* hideSpot);
    /// Lets the player out: movement and main controls back, the interaction reset, the button hidden.
    void ExitHideSpot(HideSpot* hideSpot);
    /// The spot the player sits in (or looks at); kept while hidden until he leaves it.
    HideSpot* RaycastedHideSpot() const;
    bool IsHidePending() const { return hideSequence.running(); }
    /// After a death: the hidden flag, a pending hide, the spot and the Hide/Exit offer are forgotten and the
    /// movement and main controls a hide took are given back, without moving the player.
    void ResetHidingState();

    // ---- read-only state ----
    engine::Object* CurrentTarget() const { return currentTarget.get(); }
    bool IsCrosshairActive() const { return isCrosshairActive; }
    engine::Vec3 HeldObjectOriginalScale() const { return heldObjectOriginalScale; }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    struct TargetRow;
    /// What a first-pass row sees.
    struct TargetHit {
        engine::Object& target;  ///< the hit collider's object
        const engine::RaycastHit& hit;
    };
    /// A row's first pass on a hit with its tag; false ends the hit's handling (later rows and the second pass).
    using RowAct = bool (*)(InteractionRaycast&, const TargetRow&, const TargetHit&);
    /// A row's first pass when the hit has another tag or nothing is targeted.
    using RowOtherwise = void (*)(InteractionRaycast&);
    /// A row's second pass, run when that row remembered its target this frame.
    using RowSecond = void (*)(InteractionRaycast&, const TargetRow&);
    struct TargetRow {
        std::string_view tag;
        RowAct act;
        RowOtherwise otherwise = nullptr;
        RowSecond second = nullptr;
    };
    /// The target a first-pass row remembered for the second pass; valid within one frame.
    struct RememberedTarget {
        const TargetRow* row = nullptr;
        engine::Ref<engine::Object> object;
    };

    static std::span<const TargetRow> TargetRows();
    /// Remembers the hit's object for the row when it carries a T (a row whose component is missing does nothing).
    template <class T>
    static bool Remember(InteractionRaycast& hub, const TargetRow& row, const TargetHit& hit);
    /// Remembers the hit's object itself as the item to pick up.
    static bool RememberPickable(InteractionRaycast& hub, const TargetRow& row, const TargetHit& hit);
    static void BindPickUp(InteractionRaycast& hub, const TargetRow& row);
    /// A ladder's second pass: crouched, the prompt and no binding; standing, the prompt cleared and climb bound.
    void BindLadder(const char* crouchedPrompt, std::function<void()> climb);
    /// Binds op on the hit object's T when it has one and guard (if any) holds; the bound operation holds its
    /// target itself and reads the held item when pressed.
    template <class T>
    static bool BindOn(InteractionRaycast& hub, const TargetHit& hit, void (*op)(InteractionRaycast&, T&),
                       bool (*guard)(const T&) = nullptr);
    /// A second pass: binds Op on the T this row remembered, read when pressed; nothing while the player hides.
    template <class T, void (T::*Op)()>
    static void BindRemembered(InteractionRaycast& hub, const TargetRow& row);
    /// The T of the target this row remembered, read when a second-pass operation runs; nullptr otherwise.
    template <class T>
    T* RememberedBy(const TargetRow& row) const;

    /// The look ray's target, or nullptr; blocked is set when an obstacle ended the scan.
    const engine::RaycastHit* Scan(const std::vector<engine::RaycastHit>& hits, bool& blocked) const;
    bool VaseFlag(engine::Object* target, engine::Vec3 origin, engine::Vec3 forward);
    void ShowVaseHint(bool on);
    void HandleHit(const engine::RaycastHit& hit, engine::Object& target);
    void SetupInteractions();
    void SetupSimpleInteraction(std::function<void()> operation);
    void ResetInteraction();
    void ResetRaycastedReferences();
    void SetCrosshair(bool on);
    void SetNameLabel(const std::string& text);
    void ShowDropButton(bool on);
    void ShowHideButton(bool on);
    void ShowMainControls(bool on);
    engine::Task TemporaryMessage(std::string message);

    void EnterHideDirectly(HideSpot* hideSpot, engine::Object* player);
    engine::Task StandThenHide(engine::Ref<HideSpot> hideSpot);
    void OnTimelineStopped(engine::PlayableDirector& director);
    engine::Task RestorePlayerCollision(engine::Ref<engine::Collider> item, engine::Ref<engine::Collider> player);
    /// Starts the item's collision restore, replacing one still waiting from an earlier drop of the same item.
    void RestartCollisionRestore(engine::Collider* item);

    // ---- run-time state ----
    RememberedTarget remembered;
    /// Tags "Pickable" and "KeyItem": the item PickUpObject takes.
    engine::Ref<engine::Object> raycastedPickable;
    engine::Ref<engine::Object> heldObject;
    engine::Vec3 heldObjectOriginalScale;
    bool isCrosshairActive = false;
    engine::SequenceHandle messageSequence;
    engine::Ref<engine::Object> currentTarget;
    engine::Ref<HideSpot> raycastedHideSpot;
    bool isPlayerHidden = false;
    bool isShowingPersistentMessage = false;
    engine::SequenceHandle hideSequence;
    /// The waiting collision restores of dropped items, at most one per item.
    struct DropRestore {
        engine::Ref<engine::Collider> item;
        engine::SequenceHandle sequence;
    };
    std::vector<DropRestore> dropRestores;
    /// The directors whose stop lets go of the item each took for a dig.
    struct TimelineDrop {
        engine::Ref<engine::PlayableDirector> director;
        uint64_t subscription = 0;
        engine::Ref<engine::Object> item;
    };
    std::vector<TimelineDrop> timelineDrops;
};

}  // namespace game
