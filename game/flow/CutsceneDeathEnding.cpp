/*
 * Prepares two alternative death endings at creation and plays one of them on request.
 * PlayDeathEndingCutscene stores the chosen set in shot, then DeathEndingSequence blacks the
 * screen, waits for the death camera, switches to the shot and starts its director. The choice has
 * to come before the sequence, whose later steps work on shot.
 */
#include "game/flow/CutsceneDeathEnding.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/common/Singleton.h"
#include "game/killer/PlayerCameraAttack.h"

namespace game {

CutsceneDeathEnding::CutsceneDeathEnding() {
    textDisplayTime = 3;
    registerOperation("PlayDeathEndingCutscene", [this] { PlayDeathEndingCutscene(); });
}

CutsceneDeathEnding* CutsceneDeathEnding::Instance(engine::Context& ctx) { return InstanceOf<CutsceneDeathEnding>(ctx); }

void CutsceneDeathEnding::onCreate() {
    if (!ClaimInstance(*this)) return;
    CreateFadeScreen({.name = kFadeScreenName, .sortingOrder = kDeathSortingOrder, .blocksTouches = true, .keptRoot = true}, 1);
    for (engine::Camera* camera : {deathCutsceneCamera1.get(), deathCutsceneCamera2.get()})
        if (camera) camera->setEnabled(false);
    SetupGameplayCamera();
    cutsceneAudioListener1 = SetupCutsceneCamera(deathCutsceneCamera1.get());
    cutsceneAudioListener2 = SetupCutsceneCamera(deathCutsceneCamera2.get());
    deathEndingDirector1 = DirectorOrSearch(deathEndingDirector1, deathEndingTimelineName1);
    deathEndingDirector2 = DirectorOrSearch(deathEndingDirector2, deathEndingTimelineName2);
    SetFadeAlpha(1);
    // The screen is left opaque but inactive, so activating it later gives black at once, with no
    // fade.
    if (engine::Object* screen = fadeScreenObject.get()) screen->setActive(false);
    SetupEndText();
    SetObjectsActive(&timelineObjects1, false);
    SetObjectsActive(&timelineObjects2, false);
    FindBackgroundAudioSources({cutsceneAudioSource1.get(), cutsceneAudioSource2.get()});
    BackupBackgroundAudioVolumes();
    // A camera set in the scene takes precedence; without a main camera the handle stays empty and
    // the ending skips its wait for the ground phase.
    if (!playerCameraAttack)
        if (engine::Camera* main = engine::Camera::main(context()))
            playerCameraAttack = engine::Ref<PlayerCameraAttack>(main->object().get<PlayerCameraAttack>());
}

void CutsceneDeathEnding::PlayDeathEndingCutscene() {
    if (IsPlayingCutscene() || IsCutsceneCompleted()) return;
    for (const auto& o : {playerObject, killerObject})
        if (engine::Object* target = o.get()) target->setActive(false);
    SelectRandomCutscene();
    startSequence(DeathEndingSequence());
}

void CutsceneDeathEnding::SelectRandomCutscene() {
    // A draw of 1 selects set 2; otherwise set 1 is used.
    const bool second = context().random().range(0, 2) == 1;
    selectedSet = second ? 2 : 1;
    // Shot takes the address of the object list, not a copy, so it refers to this component's own
    // vector.
    shot = second ? Shot{deathEndingDirector2, deathCutsceneCamera2, cutsceneAudioListener2, &timelineObjects2, deathEndingTimelineName2}
                  : Shot{deathEndingDirector1, deathCutsceneCamera1, cutsceneAudioListener1, &timelineObjects1, deathEndingTimelineName1};
}

engine::Task CutsceneDeathEnding::DeathEndingSequence() {
    // From here on the guard in PlayDeathEndingCutscene refuses another request.
    isPlayingCutscene = true;
    if (engine::Object* screen = fadeScreenObject.get()) screen->setActive(true);
    SetFadeAlpha(1);
    HideCanvasesAndObjects();
    // Not awaited: the background sound fades while the sequence goes on to wait for the death
    // camera.
    startSequence(FadeOutBackgroundAudio(backgroundAudioFadeOutDuration));
    if (playerCameraAttack) {
        engine::Wait lyingStill = engine::until([this] {
            // The handle is read again at each test, so a camera destroyed during the wait ends it
            // instead of leaving the screen black for good.
            const PlayerCameraAttack* camera = playerCameraAttack.get();
            return !camera || camera->IsGroundPhaseComplete();
        });
        co_await lyingStill;
    }
    co_await engine::seconds(kAfterGroundPhase);
    SwitchToShotCamera();
    co_await engine::seconds(kSwitchPause);
    StartDirector();
    // The director gets a head start under black: the picture begins to appear about 0.2 s into
    // the timeline, not on its first frame.
    co_await engine::seconds(kAfterPlay);
    engine::SequenceHandle awaited = Run(FadeFromBlack());
    co_await awaited;
    awaited = Run(EndTextThenWait());
    co_await awaited;
}

}  // namespace game
