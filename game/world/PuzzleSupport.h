#pragma once
// Small steps the gated puzzle objects share: reading the length of a state they are about to leave, finding
// the killer they alert, the player's hub and a live main camera.
#include <optional>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {
class Animator;
class Camera;
class Context;
}  // namespace engine

namespace game {

class ChaseAI;
class InteractionRaycast;

class PuzzleSupport {
public:
    /// Requests state on layer 0 from its start and returns the length in seconds of the state current in this
    /// same step: the machine switches at its next update, so that is still the state before the request.
    /// Nothing without a machine.
    static std::optional<float> PlayAndReadCurrentLength(engine::Animator* animator, std::string_view state);
    /// As above, but the length of the current state's first clip; none when the state has no clip.
    static std::optional<float> PlayAndReadCurrentClipLength(engine::Animator* animator, std::string_view state);

    /// The first killer's AI of the level (switched off or not) when none is set.
    static void FindKillerWhenMissing(engine::Context& ctx, engine::Ref<ChaseAI>& killerAI);
    /// The killer alert at position, when there is a killer.
    static void Alert(const engine::Ref<ChaseAI>& killerAI, engine::Vec3 position);
    /// The hub on the object tagged "Player", or none.
    static engine::Ref<InteractionRaycast> HubOfPlayer(engine::Context& ctx);
    /// The first hub of the level, or none.
    static engine::Ref<InteractionRaycast> FirstHub(engine::Context& ctx);
    /// The stored camera while it is live, else the main camera now (stored for next time); markers take a
    /// camera before the first frame, when an intro may have the gameplay camera switched off.
    static engine::Camera* LiveCamera(engine::Context& ctx, engine::Ref<engine::Camera>& stored);
    /// The component's own object's first collider made a trigger volume.
    static void MakeOwnColliderTrigger(engine::Object& object);
    /// A collider tagged "Player" on the other side of a trigger notice.
    static bool IsPlayer(const engine::Ref<engine::Object>& other);
};

}  // namespace game
