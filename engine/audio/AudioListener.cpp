/*
 * Keeps the facility's listener list in step with the component's liveness.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"
#include "engine/core/Context.h"

namespace engine {

void AudioListener::onEnable() { context().system<Audio>().listeners_.join(this); }
void AudioListener::onDisable() { context().system<Audio>().listeners_.leave(this); }

void AudioListener::onRelease() {
    // A listener that was live already left in onDisable.
    if (auto* a = context().findSystem<Audio>()) a->listeners_.leave(this);
}

}  // namespace engine
