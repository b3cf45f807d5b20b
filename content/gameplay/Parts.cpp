/*
 * Builds the audio sources, box objects and animation states that moving level objects are
 * assembled from. Components and objects are added straight to the caller's object or context and
 * returned for further setup; tracks and states are plain values, so tracks made by move go into
 * poseState before the state is given to a controller.
 */
#include "content/gameplay/Parts.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

namespace content::parts {

using engine::Quat;
using engine::Vec3;

engine::AudioSource* sound(engine::Object& o, const char* clip, float seconds) {
    auto* source = o.add<engine::AudioSource>();
    source->setPlayOnCreate(false);
    source->setClip(engine::AudioClip::make(clip, seconds));
    return source;
}

engine::Object* part(engine::Context& ctx, const std::string& name, engine::Object* parent, Vec3 at, Quat rotation, Vec3 boxCentre,
                     Vec3 boxSize, const greybox::Look& look, int layer, std::string_view tag) {
    engine::Object* o = ctx.create(name, parent);
    o->transform().setPositionAndRotation(at, rotation);
    o->setLayer(layer);
    o->setTag(std::string(tag));
    o->add<engine::BoxCollider>(boxCentre, boxSize);
    o->add<engine::Renderer>(engine::RendererKind::Mesh, engine::Material{look.material, look.colour});
    return o;
}

// One name serves for state and clip. The length is not checked against the tracks, so give move
// the same seconds.
engine::AnimState poseState(const char* name, float seconds, std::vector<engine::TransformTrack> tracks) {
    engine::AnimState s;
    s.name = name;
    s.clip = name;
    s.length = seconds;
    s.tracks = std::move(tracks);
    return s;
}

// Equal poses at both ends hold the child still.
engine::TransformTrack move(std::string path, Vec3 fromAt, Quat fromTurn, Vec3 toAt, Quat toTurn, float seconds) {
    return {std::move(path), {{0, fromAt, fromTurn}, {seconds, toAt, toTurn}}};
}

}  // namespace content::parts
