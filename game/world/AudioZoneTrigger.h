#pragma once
// A trigger volume that fades one ambient audio source in while the player stands inside it. Several zones
// may name one source: it fades out only when the player has left every one of them. The source itself is
// expected to loop by itself; zones only change its volume.
//
// Class-wide state lives for the whole run: every live zone in creation order, and per source the zones that
// now hold the player. A source has at most one fade at a time: a new fade on a source stops whichever zone's
// fade was running on it. Sources are held weakly; one that is destroyed with its scene is dropped.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioSource;
class Collider;
struct TriggerNotice;
}  // namespace engine

namespace game {

class AudioZoneTrigger : public engine::Behaviour {
public:
    static constexpr const char* kPlayerTag = "Player";
    /// A fade ends, at its exact target, once the volume is within this of it.
    static constexpr float kFadeSettle = 0.01f;

    const char* className() const override { return "AudioZoneTrigger"; }

    // ---- settings ----
    /// The ambient source this zone controls (silenced when the zone is created).
    engine::Ref<engine::AudioSource> targetSource;
    /// The volume the source fades to while the player is inside, 0 to 1.
    float targetVolume = 1;
    /// Share of the remaining difference removed per second of scaled frame time (clamped to one per frame).
    float fadeSpeed = 1;
    /// The zone's own collider, taken (and made a trigger) when the zone is created.
    engine::Ref<engine::Collider> zoneCollider;

    bool IsPlayerInside() const { return playerIsInside; }

    /// Silences every zone at once: fades stopped, nobody inside, every source at volume 0. Call it after
    /// moving the player, before ForceTriggersAtPosition.
    static void ResetAllZones(engine::Context& ctx);
    /// Re-derives which live zones hold the player from a world position (inside a zone's world bounding box,
    /// not its exact shape) and fades in the sources of those that do; other zones are let go without touching
    /// their volume. Nothing when no object is tagged "Player".
    static void ForceTriggersAtPosition(engine::Context& ctx, engine::Vec3 position);
    /// The live zones that now hold the player for this source, in the order they took him.
    static std::vector<engine::Ref<AudioZoneTrigger>> ZonesHolding(engine::Context& ctx, const engine::AudioSource& source);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;
    void onTriggerExit(const engine::TriggerNotice& notice) override;

private:
    struct SourceZones {
        engine::Ref<engine::AudioSource> source;
        std::vector<engine::Ref<AudioZoneTrigger>> zones;
        /// The one fade running on the source, and the zone that runs it.
        engine::SequenceHandle fade;
        engine::Ref<AudioZoneTrigger> fader;
    };
    struct Registry {
        std::vector<engine::Ref<AudioZoneTrigger>> allZones;
        /// In the order the sources were first met; entries of destroyed sources are dropped on every look-up.
        std::vector<SourceZones> activeZones;
    };

    /// The source's entry (made when missing and make is set); nullptr otherwise. Valid until the next look-up.
    static SourceZones* Zones(engine::Context& ctx, const engine::AudioSource& source, bool make);
    static bool IsPlayer(const engine::TriggerNotice& notice);
    void Enter();
    void Leave();
    /// This zone takes the player out of its source's set; true when it was in it.
    bool DropFromSet(SourceZones& zones);
    /// Stops any fade on the source and starts this zone's fade to volume.
    void FadeTo(float volume);
    engine::Task Fade(engine::Ref<engine::AudioSource> source, float volume);
    /// Switched off or destroyed: the player no longer counts here, and the source is not left half-faded.
    void Release();

    bool playerIsInside = false;
};

}  // namespace game
