/*
 * Fades an audio source up when the player enters a trigger volume, and down to silence once no
 * zone sharing that source holds him. A registry reached through the context keeps, for each
 * source, the zones he is in and the one current fade, so zones on the same source don't compete.
 * Entries lead to Enter and exits to Leave, and both change the volume through FadeTo. Switching
 * off or destroying a zone goes through Release instead, because its own fade can't carry on.
 */
#include "game/world/AudioZoneTrigger.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "game/common/PlayerColliders.h"

namespace game {

namespace {

/// A target volume the source can reach; a non-finite setting reads as silence.
float Reachable(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

}  // namespace

// ---- the class-wide registry ----

AudioZoneTrigger::SourceZones* AudioZoneTrigger::Zones(engine::Context& ctx, const engine::AudioSource& source, bool make) {
    // Entries of vanished sources are purged on each call, and zones that are gone are purged from
    // the entry found. Use the returned pointer before the next call, which may erase or add
    // entries.
    auto& entries = ctx.perRun<Registry>().activeZones;
    std::erase_if(entries, [](const SourceZones& e) { return !e.source; });
    for (SourceZones& e : entries) {
        if (e.source.get() != &source) continue;
        std::erase_if(e.zones, [](const engine::Ref<AudioZoneTrigger>& z) { return !z; });
        return &e;
    }
    if (!make) return nullptr;
    SourceZones& e = entries.emplace_back();
    e.source = engine::Ref<engine::AudioSource>(const_cast<engine::AudioSource*>(&source));
    return &e;
}

std::vector<engine::Ref<AudioZoneTrigger>> AudioZoneTrigger::ZonesHolding(engine::Context& ctx,
                                                                          const engine::AudioSource& source) {
    const SourceZones* zones = Zones(ctx, source, false);
    return zones ? zones->zones : std::vector<engine::Ref<AudioZoneTrigger>>{};
}

// Silences the sources at once, without a fade. The running fade is stopped first, since its next
// step would otherwise lift the volume again.
void AudioZoneTrigger::ResetAllZones(engine::Context& ctx) {
    const std::vector<engine::Ref<AudioZoneTrigger>> all = ctx.perRun<Registry>().allZones;
    for (const engine::Ref<AudioZoneTrigger>& ref : all) {
        AudioZoneTrigger* zone = ref.get();
        engine::AudioSource* source = zone ? zone->targetSource.get() : nullptr;
        if (!source) continue;
        zone->playerIsInside = false;
        if (SourceZones* zones = Zones(ctx, *source, false)) {
            zones->fade.stop();
            zones->zones.clear();
        }
        source->setVolume(0);
    }
}

// Recomputes who holds the player from a given position instead of waiting for trigger notices.
// The test uses the collider's world bounds, so for a shape that doesn't fill its box a point near
// a corner counts as inside.
void AudioZoneTrigger::ForceTriggersAtPosition(engine::Context& ctx, engine::Vec3 position) {
    if (!ctx.findWithTag(kPlayerTag)) return;
    const std::vector<engine::Ref<AudioZoneTrigger>> all = ctx.perRun<Registry>().allZones;
    for (const engine::Ref<AudioZoneTrigger>& ref : all) {
        AudioZoneTrigger* zone = ref.get();
        // A switched-off zone ignores the player's exits, so it must not be made to hold him here.
        if (!zone || !zone->isLive()) continue;
        const engine::Collider* collider = zone->zoneCollider.get();
        if (!collider || !zone->targetSource) continue;
        if (collider->worldBounds().contains(position)) {
            zone->Enter();
        } else {
            zone->playerIsInside = false;
            // Unlike Leave, this starts no fade: the source keeps its volume and whatever fade is
            // running.
            if (SourceZones* zones = Zones(ctx, *zone->targetSource.get(), false)) zone->DropFromSet(*zones);
        }
    }
}

// ---- one zone ----

void AudioZoneTrigger::onCreate() {
    zoneCollider = engine::Ref<engine::Collider>(object().get<engine::Collider>());
    if (engine::Collider* collider = zoneCollider.get()) collider->setTrigger(true);
    auto& all = context().perRun<Registry>().allZones;
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(refAs<AudioZoneTrigger>());
    if (engine::AudioSource* source = targetSource.get()) {
        source->setVolume(0);
        // Makes the source's entry now, with no zone in it; Enter fills it later.
        Zones(context(), *source, true);
    }
}

void AudioZoneTrigger::onEnable() {
    // Switched back on around the player, the zone hears no entry: it asks whether he already stands in it. While
    // the scene is built nobody does, and the first step brings the entries.
    if (context().building() || playerIsInside || !targetSource) return;
    PlayerColliders standing;
    if (engine::Collider* volume = zoneCollider.get(); volume && standing.Learn(*volume)) Enter();
}

void AudioZoneTrigger::onDisable() { Release(); }

void AudioZoneTrigger::onDestroy() {
    Release();
    const AudioZoneTrigger* self = this;
    std::erase_if(context().perRun<Registry>().allZones,
                  [self](const engine::Ref<AudioZoneTrigger>& z) { return !z || z.get() == self; });
}

bool AudioZoneTrigger::IsPlayer(const engine::TriggerNotice& notice) { return notice.otherInfo.tag == kPlayerTag; }

void AudioZoneTrigger::onTriggerEnter(const engine::TriggerNotice& notice) {
    if (!enabled() || !IsPlayer(notice) || !targetSource) return;
    Enter();
}

void AudioZoneTrigger::onTriggerExit(const engine::TriggerNotice& notice) {
    if (!enabled() || !IsPlayer(notice) || !targetSource) return;
    Leave();
}

// Entering twice adds the zone to the set once but restarts the fade, so the zone entered last
// decides the volume.
void AudioZoneTrigger::Enter() {
    playerIsInside = true;
    SourceZones* zones = Zones(context(), *targetSource.get(), true);
    if (std::find(zones->zones.begin(), zones->zones.end(), this) == zones->zones.end())
        zones->zones.push_back(refAs<AudioZoneTrigger>());
    FadeTo(targetVolume);
}

void AudioZoneTrigger::Leave() {
    playerIsInside = false;
    SourceZones* zones = Zones(context(), *targetSource.get(), true);
    // The set is trimmed before the test for empty. With zones at 0.3 and 0.8 on one source,
    // entered in that order, leaving the second keeps the source heading for 0.8; only leaving the
    // first as well fades it to 0.
    DropFromSet(*zones);
    // While another zone of the source still holds the player, nothing changes.
    if (zones->zones.empty()) FadeTo(0);
}

bool AudioZoneTrigger::DropFromSet(SourceZones& zones) {
    const AudioZoneTrigger* self = this;
    return std::erase_if(zones.zones, [self](const engine::Ref<AudioZoneTrigger>& z) { return z.get() == self; }) > 0;
}

void AudioZoneTrigger::FadeTo(float volume) {
    engine::AudioSource* source = targetSource.get();
    if (!source) return;
    SourceZones* zones = Zones(context(), *source, true);
    // One fade per source: two zones fading it at once would hold it between their targets.
    zones->fade.stop();
    // Remembered so that Release can tell whether the running fade is this zone's own or belongs
    // to another zone of the source.
    zones->fader = refAs<AudioZoneTrigger>();
    zones->fade = startSequence(Fade(targetSource, Reachable(volume)));
}

// Starts from the source's current volume, so replacing a fade midway causes no jump. Each frame
// closes a share of the remaining gap: with k at 0.1, going from 0 to 1 gives 0.1, then 0.19, then
// 0.271.
engine::Task AudioZoneTrigger::Fade(engine::Ref<engine::AudioSource> source, float volume) {
    for (;;) {
        engine::AudioSource* s = source.get();
        if (!s) co_return;
        const float current = s->volume();
        // Shrinking steps would only creep toward the target, so a gap within kFadeSettle is
        // closed exactly and the sequence ends.
        if (std::fabs(current - volume) <= kFadeSettle) {
            s->setVolume(volume);
            co_return;
        }
        float k = context().deltaTime() * fadeSpeed;
        // The upper limit keeps a long frame from overshooting. NaN needs its own test because
        // std::clamp passes it through; it counts as no movement this frame.
        k = std::isnan(k) ? 0.0f : std::clamp(k, 0.0f, 1.0f);
        s->setVolume(current + (volume - current) * k);
        co_await engine::nextFrame();
    }
}

// Lets go of the source when the zone is switched off or destroyed. It looks the entry up without
// making one, so a source that has none is left alone.
void AudioZoneTrigger::Release() {
    engine::AudioSource* source = targetSource.get();
    SourceZones* zones = source ? Zones(context(), *source, false) : nullptr;
    playerIsInside = false;
    if (!zones) return;
    const bool wasInside = DropFromSet(*zones);
    const bool ownsFade = zones->fader == this && zones->fade.running();
    if (zones->zones.empty()) {
        // A zone that neither held the player nor runs the fade has no claim on the source and
        // leaves its volume alone. One that was still fading out after an exit has left the set
        // but owns the fade, so it goes on to silence the source.
        if (!wasInside && !ownsFade) return;
        zones->fade.stop();
        source->setVolume(0);
        return;
    }
    // This zone's fade ends with it; a zone that still holds the player carries the source to its volume.
    if (!ownsFade) return;
    zones->fade.stop();
    // The first live zone in order of entry takes over, fading from the present volume to its own
    // target.
    for (const engine::Ref<AudioZoneTrigger>& other : zones->zones) {
        if (AudioZoneTrigger* zone = other.get(); zone && zone->isLive() && zone->object().alive()) {
            zone->FadeTo(zone->targetVolume);
            return;
        }
    }
}

}  // namespace game
