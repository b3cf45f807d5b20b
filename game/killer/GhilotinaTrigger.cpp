/*
 * Runs the guillotine's cycle from a player's step into the volume to the raised blade.
 * onTriggerEnter decides whether a drop may start, and the DropAndRaise sequence then times both
 * phases by the lengths PlayPhase returns. Contacts come back through OnBladeHitPlayer, usually by
 * way of GhilotinaBlade. Three flags tie this together: isAnimating refuses a second drop,
 * isBladeActive makes a touch lethal, and aFostActivata remembers the activation for a trap that
 * fires once.
 */
#include "game/killer/GhilotinaTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "game/killer/GhilotinaBlade.h"
#include "game/killer/KillerAttackSystem.h"

namespace game {

void GhilotinaTrigger::onStart() {
    engine::Log& log = context().log();
    if (!killerAttackSystem) {
        killerAttackSystem = engine::Ref<KillerAttackSystem>(context().findFirst<KillerAttackSystem>());
        // A missing attack system is only logged: the trap still animates, but a hit then causes
        // no death.
        if (killerAttackSystem)
            log.info("[Ghilotina] KillerAttackSystem găsit automat");
        else
            log.error("[Ghilotina] KillerAttackSystem nu a fost găsit!");
    }
    if (engine::BoxCollider* blade = ghilotinaBladeCollider.get()) blade->setTrigger(true);
}

void GhilotinaTrigger::onTriggerEnter(const engine::TriggerNotice& notice) {
    engine::Log& log = context().log();
    log.info(engine::format("[Ghilotina] Intrare în trigger: tag={0}, isAnimating={1}, aFostActivata={2}",
                            notice.otherInfo.tag, isAnimating, aFostActivata));
    const bool isPlayer = notice.otherInfo.tag == kPlayerTag;
    // An entry during a running cycle is dropped, not queued: a player who stays inside until the
    // end starts no new drop by standing there.
    if (!isPlayer || isAnimating) {
        if (!isPlayer) log.info("[Ghilotina] ✗ Nu e Player");
        if (isAnimating) log.info("[Ghilotina] ✗ Animație în desfășurare");
        return;
    }
    if (!canActivateMultipleTimes && aFostActivata) {
        log.info("[Ghilotina] ✗ Blocată - canActivateMultipleTimes e FALSE și a fost deja activată");
        return;
    }
    // Both are required: without them the blade cannot come down, and the trap stays armed.
    if (!ghilotinaAnimator || !audioSource) {
        log.error("[Ghilotina] ghilotinaAnimator sau audioSource nu este setat!");
        return;
    }
    log.info("[Ghilotina] ✓ Activare ghilotină!");
    // Set only after the reference check, so a refused activation does not use up a trap that
    // fires once.
    aFostActivata = true;
    startSequence(DropAndRaise());
}

engine::Task GhilotinaTrigger::DropAndRaise() {
    engine::Log& log = context().log();
    isAnimating = true;
    log.info("[Ghilotina] === ÎNCEPUT ANIMAȚIE ===");

    // Must come before the overlap test below, because OnBladeHitPlayer rejects a touch while the
    // blade is inactive.
    isBladeActive = true;
    log.info("[Ghilotina] ⬇️ COBORÂRE - Lama ACTIVĂ (poate ucide)");
    TouchWhatTheBladeHolds();
    // PlayPhase starts the state and sound first and then gives the wait, so a down clip of 0.8
    // seconds keeps the blade lethal for 0.8 seconds unless a hit ends that sooner.
    co_await engine::seconds(PlayPhase(kDownState, sunetDown, "[Ghilotina] Aștept {0} secunde pentru DOWN"));

    isBladeActive = false;
    log.info("[Ghilotina] ⬆️ URCARE - Lama INACTIVĂ (NU mai poate ucide)");
    co_await engine::seconds(PlayPhase(kUpState, sunetUp, "[Ghilotina] Aștept {0} secunde pentru UP"));

    isAnimating = false;
    log.info("[Ghilotina] === SFÂRȘIT ANIMAȚIE ===");
    if (canActivateMultipleTimes) {
        aFostActivata = false;
        log.info("[Ghilotina] ✓ Reset complet - gata pentru următoarea activare");
    }
}

void GhilotinaTrigger::TouchWhatTheBladeHolds() {
    engine::BoxCollider* box = ghilotinaBladeCollider.get();
    if (!box) return;
    // The blade script is optional; without it the touch goes straight to the trap and the
    // killer's AI is not reset here.
    GhilotinaBlade* blade = box->object().get<GhilotinaBlade>();
    for (const engine::Ref<engine::Collider>& c : context().system<engine::Physics>().overlapTrigger(*box)) {
        engine::Collider* other = c.get();
        if (!other || !other->object().compareTag(kPlayerTag)) continue;
        // One contact, as one entry would be: a kill makes the blade harmless for the rest of the drop.
        if (blade)
            blade->OnPlayerContact(other);
        else
            OnBladeHitPlayer(other);
        return;
    }
}

// The machine and the sound are each optional here, and the returned length does not depend on the
// sound's. waitLine is a format string whose {0} receives the length.
float GhilotinaTrigger::PlayPhase(const char* state, const engine::AudioClipRef& sound, const char* waitLine) {
    if (engine::Animator* animator = ghilotinaAnimator.get()) animator->play(state, 0, 0);
    if (engine::AudioSource* source = audioSource.get(); source && sound) source->playOneShot(sound);
    const float length = GetAnimationLength(state);
    context().log().info(engine::format(waitLine, length));
    return length;
}

float GhilotinaTrigger::GetAnimationLength(const std::string& animationName) const {
    const engine::Animator* animator = ghilotinaAnimator.get();
    if (!animator) return 1;
    // A missing clip still gives the phase one second, so the drop keeps a lethal window.
    return animator->clipLength(animationName).value_or(1.0f);
}

void GhilotinaTrigger::OnBladeHitPlayer(engine::Collider* playerCollider) {
    engine::Log& log = context().log();
    if (!isBladeActive) {
        log.warning("[Ghilotina] ⚠️ Lama e INACTIVĂ (probabil în timpul urcării) - NU ucide!");
        return;
    }
    if (!playerCollider || !playerCollider->object().compareTag(kPlayerTag)) {
        const std::string tag = playerCollider ? playerCollider->object().tag() : std::string();
        log.warning("[Ghilotina] ⚠️ Nu e Player (tag: " + tag + ")");
        return;
    }
    log.info("[Ghilotina] ☠️ LOVITURĂ FATALĂ! Lama a lovit playerul în timpul coborârii!");
    if (KillerAttackSystem* strike = killerAttackSystem.get())
        strike->TriggerGuillotineDeath();
    else
        log.error("[Ghilotina] ❌ KillerAttackSystem nu este setat!");
    // Cleared even when no attack system was there to take the hit, so later touches in the same
    // drop end at the first check.
    isBladeActive = false;
    log.info("[Ghilotina] Lama dezactivată după lovitură");
}

}  // namespace game
