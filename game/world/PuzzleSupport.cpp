/*
 * Stateless helpers that puzzle objects call for animation lengths, scene lookups and the killer
 * alert. Something absent comes back as nullopt, an empty reference or no action, so callers test
 * the result. FindKillerWhenMissing and LiveCamera also write what they find into the caller's
 * reference.
 */
#include "game/world/PuzzleSupport.h"

#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/killer/ChaseAI.h"
#include "game/player/InteractionRaycast.h"

namespace game {

std::optional<float> PuzzleSupport::PlayAndReadCurrentLength(engine::Animator* animator, std::string_view state) {
    if (!animator) return std::nullopt;
    animator->play(state, 0, 0);
    // With a 1.5 s idle state current and a 3 s opening requested, this returns 1.5.
    return animator->currentState().length;
}

std::optional<float> PuzzleSupport::PlayAndReadCurrentClipLength(engine::Animator* animator, std::string_view state) {
    if (!animator) return std::nullopt;
    animator->play(state, 0, 0);
    const std::vector<engine::AnimClip> clips = animator->currentClips();
    // Callers cannot tell a missing machine from a state without clips; PadlockBlock waits its
    // default second in this case.
    if (clips.empty()) return std::nullopt;
    return clips.front().length;
}

void PuzzleSupport::FindKillerWhenMissing(engine::Context& ctx, engine::Ref<ChaseAI>& killerAI) {
    if (!killerAI) killerAI = engine::Ref<ChaseAI>(ctx.findFirst<ChaseAI>());
}

void PuzzleSupport::Alert(const engine::Ref<ChaseAI>& killerAI, engine::Vec3 position) {
    if (ChaseAI* ai = killerAI.get()) ai->InvestigateSound(position);
}

engine::Ref<InteractionRaycast> PuzzleSupport::HubOfPlayer(engine::Context& ctx) {
    engine::Object* player = ctx.findWithTag(InteractionRaycast::kPlayerTag);
    // The result is empty both when no object has the tag and when the tagged object lacks the
    // component.
    return engine::Ref<InteractionRaycast>(player ? player->get<InteractionRaycast>() : nullptr);
}

engine::Ref<InteractionRaycast> PuzzleSupport::FirstHub(engine::Context& ctx) {
    return engine::Ref<InteractionRaycast>(ctx.findFirst<InteractionRaycast>());
}

engine::Camera* PuzzleSupport::LiveCamera(engine::Context& ctx, engine::Ref<engine::Camera>& stored) {
    // A stored camera that is gone or no longer live is replaced by the present main camera. The
    // result is null when there is none, so callers must check it.
    if (engine::Camera* camera = stored.get(); camera && camera->isLive()) return camera;
    stored = engine::Ref<engine::Camera>(engine::Camera::main(ctx));
    return stored.get();
}

void PuzzleSupport::MakeOwnColliderTrigger(engine::Object& object) {
    if (auto* collider = object.get<engine::Collider>()) collider->setTrigger(true);
}

bool PuzzleSupport::IsPlayer(const engine::Ref<engine::Object>& other) {
    const engine::Object* o = other.get();
    return o && o->compareTag(InteractionRaycast::kPlayerTag);
}

}  // namespace game
