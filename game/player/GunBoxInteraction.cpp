#include "game/player/GunBoxInteraction.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "game/player/InteractionRaycast.h"
#include "game/world/ItemMatch.h"
#include "game/world/PuzzleSupport.h"

namespace game {

void GunBoxInteraction::onStart() {
    engine::Context& ctx = context();
    if (!gunBoxAnimator) ctx.log().error("[GunBoxInteraction] gunBoxAnimator is not set on " + object().name());
    if (!gunBoxAudio) ctx.log().error("[GunBoxInteraction] gunBoxAudio is not set on " + object().name());
    playerInteraction = engine::Ref<InteractionRaycast>(ctx.findFirst<InteractionRaycast>());
    if (!playerInteraction) ctx.log().error(kNoHubError);
}

void GunBoxInteraction::TryUseGunBox() {
    InteractionRaycast* hub = playerInteraction.get();
    if (!hub || hasBeenUsed) return;
    engine::Object* held = hub->GetHeldObject();
    if (!ItemMatch::ByDisplayName(held, kRequiredItem)) {
        hub->ShowTemporaryMessage(kNeedItemMessage);
        return;
    }
    hub->DropObject();
    context().destroy(held);
    hasBeenUsed = true;
    // The state current in this step is still the one before the opening: its clip times the wait. Without a
    // machine the box still clears the prompt after the fallback wait.
    const auto length = PuzzleSupport::PlayAndReadCurrentClipLength(gunBoxAnimator.get(), animationName);
    if (engine::AudioSource* audio = gunBoxAudio.get()) audio->play();
    startSequence(ClosingWait(length.value_or(kFallbackCloseSeconds)));
}

engine::Task GunBoxInteraction::ClosingWait(double seconds) {
    co_await engine::seconds(seconds);
    if (InteractionRaycast* hub = playerInteraction.get()) hub->ClearUIAndReset();
}

}  // namespace game
