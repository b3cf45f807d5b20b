/*
 * Feeds the door-escape director, camera and objects into the shared one-timeline ending, whose
 * base class runs the sequence.
 */
#include "game/flow/EscapeCutsceneManager.h"

#include "game/common/Singleton.h"

namespace game {

EscapeCutsceneManager::EscapeCutsceneManager() {
    registerOperation("PlayEscapeCutscene", [this] { PlayEscapeCutscene(); });
}

EscapeCutsceneManager* EscapeCutsceneManager::Instance(engine::Context& ctx) { return InstanceOf<EscapeCutsceneManager>(ctx); }

void EscapeCutsceneManager::onCreate() {
    if (!ClaimInstance(*this)) return;
    // The director and listener are passed by non-const reference, so creation can fill in these
    // fields.
    CreateSingleTimelineEnding(kFadeScreenName, escapeCutsceneDirector, escapeCutsceneTimelineName, escapeCutsceneCamera1,
                               cutsceneAudioListener1, cutsceneAudioSource, timelineObjects);
}

}  // namespace game
