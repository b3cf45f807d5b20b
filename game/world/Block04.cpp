/*
 * Unscrews one bolt in a sequence and adds it to a count shared by the scene's bolts; the bolt
 * that completes the count lets the metal plate fall. The plate is held kinematic from onStart
 * until then. Each bolt alerts the killer as it finishes, not only the last.
 */
#include "game/world/Block04.h"

#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/physics/RigidBody.h"
#include "game/player/InteractionRaycast.h"
#include "game/world/ItemMatch.h"
#include "game/world/PuzzleSupport.h"

namespace game {

int Block04::BoltsUnscrewedCount(engine::Context& ctx) { return ctx.perScene<SharedCount>().boltsUnscrewed; }

void Block04::onStart() {
    if (!animator) animator = engine::Ref<engine::Animator>(object().get<engine::Animator>());
    if (engine::Object* plate = metalPlate.get())
        if (auto* body = plate->get<engine::RigidBody>()) body->setKinematic(true);
    PuzzleSupport::FindKillerWhenMissing(context(), killerAI);
    if (!playerInteraction) playerInteraction = PuzzleSupport::FirstHub(context());
}

void Block04::TryUnscrew() {
    if (!isInteractable || isUnscrewed) return;
    InteractionRaycast* hub = playerInteraction.get();
    if (!hub) return;
    if (ItemMatch::ByObjectName(hub->GetHeldObject(), requiredItemName)) {
        startSequence(Unscrew());
        return;
    }
    hub->ShowTemporaryMessage(needItemMessage);
}

engine::Task Block04::Unscrew() {
    // Set before the wait, so a repeated TryUnscrew during the animation is ignored and the bolt
    // adds only one to the count.
    isUnscrewed = true;
    isInteractable = false;
    const std::optional<float> length = PuzzleSupport::PlayAndReadCurrentLength(animator.get(), animationName);
    // A bolt without its machine still counts, or the plate could never fall.
    if (!length) context().log().error("[Block04] Animator is missing on bolt '" + object().name() + "'; it counts at once.");
    // The count goes up only after this wait, so the plate stays up while the last bolt is still
    // turning.
    co_await engine::seconds(length.value_or(0));

    int& count = context().perScene<SharedCount>().boltsUnscrewed;
    ++count;
    PuzzleSupport::Alert(killerAI, transform().position());
    if (count >= kTotalBolts) ReleasePlate();
}

// Frees the plate named by the bolt that finished last, then marks every bolt found in the scene
// as cleared, this one included. The bolts are marked even when no plate is set or it has no body.
void Block04::ReleasePlate() {
    if (engine::Object* plate = metalPlate.get())
        if (auto* body = plate->get<engine::RigidBody>()) body->setKinematic(false);
    for (Block04* bolt : context().findAll<Block04>()) bolt->isCleared = true;
}

}  // namespace game
