#pragma once
// Small pieces the builders of moving level objects share: a box part on a layer, a sound that waits to be
// played, the poses a state machine moves named children between, and the gap a moving part's carve keeps.
#include <string>
#include <string_view>
#include <vector>

#include "content/gameplay/Greybox.h"
#include "content/gameplay/PlayerControls.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Context.h"

namespace engine {
class AudioSource;
}

namespace content::parts {

/// The gap a carve keeps round a moving part: the player's radius and his controller's skin.
inline constexpr float kBodyClearance = controls::kRadius + 0.08f;

/// An audio source on o with a clip of this length that does not play when created.
engine::AudioSource* sound(engine::Object& o, const char* clip, float seconds);

/// An object at a world pose under parent, on layer and tagged, with a box collider (centre offset in its own
/// space) drawn in the look.
engine::Object* part(engine::Context& ctx, const std::string& name, engine::Object* parent, engine::Vec3 at, engine::Quat rotation,
                     engine::Vec3 boxCentre, engine::Vec3 boxSize, const greybox::Look& look, int layer,
                     std::string_view tag = "Untagged");

/// A state that holds or moves the named children between local poses over seconds.
engine::AnimState poseState(const char* name, float seconds, std::vector<engine::TransformTrack> tracks);
/// A track of the child at path from one local pose to another over seconds ("" for the machine's own object).
engine::TransformTrack move(std::string path, engine::Vec3 fromAt, engine::Quat fromTurn, engine::Vec3 toAt, engine::Quat toTurn,
                            float seconds);

}  // namespace content::parts
