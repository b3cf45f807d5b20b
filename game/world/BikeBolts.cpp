/*
 * Tightens one bolt in a sequence and adds it to a count that all bolts of the scene share. The
 * bolt's own flags change before its animation and the shared count after it, so the two disagree
 * while the bolt turns. Until tightening starts, the bolt's marker is turned towards the camera on
 * every update.
 */
#include "game/world/BikeBolts.h"

#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/player/InteractionRaycast.h"
#include "game/world/ItemMatch.h"
#include "game/world/PuzzleSupport.h"

namespace game {

int BikeBolts::BoltsTightenedCount(engine::Context& ctx) { return ctx.perScene<SharedCount>().boltsTightened; }

void BikeBolts::onStart() {
    if (!animator) animator = engine::Ref<engine::Animator>(object().get<engine::Animator>());
    if (!playerInteraction) playerInteraction = PuzzleSupport::FirstHub(context());
    PuzzleSupport::LiveCamera(context(), mainCamera);
    PuzzleSupport::FindKillerWhenMissing(context(), killerAI);
    if (engine::Object* marker = highline.get()) marker->setActive(true);
}

void BikeBolts::onUpdate() {
    engine::Object* marker = highline.get();
    if (!marker || !marker->activeSelf()) return;
    engine::Camera* camera = PuzzleSupport::LiveCamera(context(), mainCamera);
    if (!camera) return;
    const engine::Vec3 toCamera = camera->transform().position() - marker->transform().position();
    // A direction of almost no length gives no usable rotation. The limit is on the squared
    // length, so it means a distance of 0.00001.
    if (toCamera.sqrLength() > 1e-10f) marker->transform().setRotation(engine::Quat::lookRotation(toCamera));
}

void BikeBolts::TryTighten() {
    if (!isInteractable || isTightened) return;
    InteractionRaycast* hub = playerInteraction.get();
    if (!hub) return;
    if (ItemMatch::ByDisplayName(hub->GetHeldObject(), requiredItemName)) {
        startSequence(Tighten());
        return;
    }
    hub->ShowTemporaryMessage(needItemMessage);
}

engine::Task BikeBolts::Tighten() {
    // Both flags are set before the first wait, so another TryTighten during the animation cannot
    // start a second sequence and count this bolt twice.
    isTightened = true;
    isInteractable = false;
    if (engine::Object* marker = highline.get()) marker->setActive(false);
    const std::optional<float> length = PuzzleSupport::PlayAndReadCurrentLength(animator.get(), animationName);
    // A bolt without its machine still counts, or the bike could never start.
    if (!length) context().log().error("[BikeBolts] Animator is missing on bolt '" + object().name() + "'; it counts at once.");
    // A missing length waits 0 seconds. With three bolts done and the fourth still turning, the
    // count stays 3 and AllBoltsTightened is false until this wait ends.
    co_await engine::seconds(length.value_or(0));

    if (auto* collider = object().get<engine::Collider>()) collider->setEnabled(false);
    int& count = context().perScene<SharedCount>().boltsTightened;
    ++count;
    // Equality makes the message and the alert happen once, on the step from 3 to 4; a further
    // bolt would take the count to 5 and stop here.
    if (count != kTotalBolts) co_return;
    if (InteractionRaycast* hub = playerInteraction.get()) hub->ShowTemporaryMessage(kAllTightenedMessage);
    PuzzleSupport::Alert(killerAI, transform().position());
}

}  // namespace game
