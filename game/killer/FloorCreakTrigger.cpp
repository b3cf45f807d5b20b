/*
 * Turns a player's step on a floor board into a creak and a killer alert. Start-up readies the
 * audio source and finds the killer; each entry then passes the cooldown, plays the clip and hands
 * ChaseAI a walkable point near the board. The creak is heard even when the killer ignores the
 * alert.
 */
#include "game/killer/FloorCreakTrigger.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "game/killer/ChaseAI.h"

namespace game {

void FloorCreakTrigger::onStart() {
    engine::AudioSource* source = object().get<engine::AudioSource>();
    if (!source) {
        source = object().add<engine::AudioSource>();
        source->setPlayOnCreate(false);
    }
    source->setClip(creakSound);
    source->setVolume(volume);
    audioSource = engine::Ref<engine::AudioSource>(source);
    // A killer assigned beforehand is kept; the search only fills an empty reference.
    if (!killerAI) killerAI = engine::Ref<ChaseAI>(context().findFirst<ChaseAI>());
}

void FloorCreakTrigger::onTriggerEnter(const engine::TriggerNotice& notice) {
    if (notice.otherInfo.tag != kPlayerTag) return;
    engine::Context& ctx = context();
    const double now = ctx.time();
    // Refused steps don't extend the cooldown: with 3 seconds, after a creak at 10 a step at 12 is
    // silent and one at 13.5 creaks.
    if (now - lastCreakTime < soundCooldown) return;
    lastCreakTime = now;

    if (engine::AudioSource* source = audioSource.get(); source && creakSound) source->playOneShot(creakSound);

    ChaseAI* ai = killerAI.get();
    if (!ai) {
        if (debugMode) ctx.log().warning("[FloorCreakTrigger] killerAI este null, killer-ul nu a fost alertat!");
        return;
    }
    const engine::Vec3 board = transform().position();
    engine::Vec3 alert = board;
    if (!ctx.system<engine::Navigation>().nearestPoint(board, navMeshSampleRadius, alert)) {
        // The alert still goes out, aimed at the board itself.
        alert = board;
        if (debugMode)
            ctx.log().warning(engine::format("[FloorCreakTrigger] No walkable point within {0} m of {1}: the killer goes to the board",
                                             navMeshSampleRadius, board));
    }
    ai->InvestigateSound(alert);
    if (debugMode) ctx.log().info(engine::format("[FloorCreakTrigger] Scârțâit la {0}, killer trimis la {1}", board, alert));
}

}  // namespace game
