/*
 * Prepares the bike ending at creation and starts it on request, by direct call or through the
 * registered operation. The fade, timeline and finish are run by the base class, to which this
 * class hands its own settings.
 */
#include "game/flow/CutsceneBikeEscape.h"

#include "game/common/Singleton.h"

namespace game {

CutsceneBikeEscape::CutsceneBikeEscape() {
    registerOperation("PlayBikeCutscene", [this] { PlayBikeCutscene(); });
}

CutsceneBikeEscape* CutsceneBikeEscape::Instance(engine::Context& ctx) { return InstanceOf<CutsceneBikeEscape>(ctx); }

void CutsceneBikeEscape::onCreate() {
    // A duplicate's object is already being destroyed, so it must not build a second fade screen.
    if (!ClaimInstance(*this)) return;
    CreateSingleTimelineEnding(kFadeScreenName, bikeCutsceneDirector, bikeCutsceneTimelineName, bikeCutsceneCamera,
                               cutsceneAudioListener, cutsceneAudioSource, timelineObjects);
}

void CutsceneBikeEscape::PlayBikeCutscene() {
    if (IsPlayingCutscene() || IsCutsceneCompleted()) return;
    for (const auto& o : {playerObject, killerObject})
        if (engine::Object* target = o.get()) target->setActive(false);
    StartSingleTimelineEnding();
}

}  // namespace game
