// The scenes' wiring: every reference the level sets on its components is set once the level is built, before
// any frame, whatever order the areas after the house and the grounds are built in; and every reference the
// logo, the main menu and the loading screen set on theirs is set once each is built. A missing reference fails
// by component, object and field.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/gameplay/Gameplay.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scenes.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/video/VideoPlayer.h"
#include "game/flow/CutsceneBikeEscape.h"
#include "game/flow/CutsceneDeathEnding.h"
#include "game/flow/CutsceneManager.h"
#include "game/flow/DaySystem.h"
#include "game/flow/EscapeCutsceneManager.h"
#include "game/flow/GameOverScreen.h"
#include "game/flow/HintManager.h"
#include "game/flow/ItemIndicator.h"
#include "game/flow/LoadingManager.h"
#include "game/frontend/ButtonClickSound.h"
#include "game/frontend/FadeInMenu.h"
#include "game/frontend/LogoToMenu.h"
#include "game/frontend/OptionsMenuController.h"
#include "game/frontend/PlayButton.h"
#include "game/frontend/PressAnyKeyPrompt.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/GhilotinaTrigger.h"
#include "game/killer/HideSpot.h"
#include "game/killer/KillerAttackSystem.h"
#include "game/killer/PitDeathTrigger.h"
#include "game/killer/PlayerCameraAttack.h"
#include "game/killer/TriggerVisibility.h"
#include "game/player/CameraLookMobile.h"
#include "game/player/FlashlightToggle.h"
#include "game/player/FlashlightZone.h"
#include "game/player/FootstepScript.h"
#include "game/player/InteractionRaycast.h"
#include "game/player/Ladder.h"
#include "game/player/MetalLadder.h"
#include "game/player/PlayerMovement.h"
#include "game/world/AirFilterZone.h"
#include "game/world/AudioZoneTrigger.h"
#include "game/world/BarnDoors.h"
#include "game/world/BatteryZone.h"
#include "game/world/BikeBolts.h"
#include "game/world/BikeKey.h"
#include "game/world/BridgeSystem.h"
#include "game/world/Block01.h"
#include "game/world/Block02.h"
#include "game/world/Block03.h"
#include "game/world/Block04.h"
#include "game/world/Door.h"
#include "game/world/DoorSound.h"
#include "game/world/EscapeDoor.h"
#include "game/world/FuelCan.h"
#include "game/world/GraveTimelineTrigger.h"
#include "game/world/KeyDoor.h"
#include "game/world/LockOpen.h"
#include "game/world/Locker.h"
#include "game/world/RainAreaManualSetup.h"
#include "game/world/RespawnPickable.h"
#include "game/world/RopeCut.h"
#include "game/world/SafeCarryZone.h"
#include "game/world/ShovelBox.h"
#include "game/world/SpawnManager.h"
#include "tests/support/Fixture.h"

namespace {

// The three overloads let one call in ref() test fields of different kinds: the field's own type
// picks the overload. A single reference counts as set when get() yields a live pointer, so one
// that was assigned but whose target no longer resolves is reported like one left unassigned.
template <class T>
bool isSet(const engine::Ref<T>& ref) {
    return ref.get() != nullptr;
}
// A list is set only if it has entries and none of them is null. Three respawn points with the
// middle one null make the whole field missing, and the report names the owning object, not the
// index of the null entry.
template <class T>
bool isSet(const std::vector<engine::Ref<T>>& refs) {
    // The emptiness test has to stand on its own, because std::all_of returns true for an empty
    // range; without it a list that nobody filled would pass.
    return !refs.empty() && std::all_of(refs.begin(), refs.end(), [](const engine::Ref<T>& r) { return r.get() != nullptr; });
}
// Clips have a handle type of their own that matches neither template above, so fields such as
// openSound or jumpScareClip need this plain overload, which compares the handle itself with null.
bool isSet(const engine::AudioClipRef& clip) { return clip != nullptr; }

/// One reference of one component: a line for each object whose component lacks it, or one saying the level
/// holds no such component at all.
struct Reference {
    // Printed in front of each line that missing returns, so a failure reads like
    // "HideSpot.killerAI: not set on" followed by the object's name.
    std::string name;  ///< "Component.field"
    // Runs the check against the context it is given and returns one line per problem; an empty
    // result means the reference is set everywhere. Because the context comes in with the call,
    // one Reference can be used on any number of freshly built levels.
    std::function<std::vector<std::string>(engine::Context&)> missing;
};

// C has to be named by the caller, since no argument mentions it, while Get is deduced from the
// accessor. That accessor is the only part that knows the field; the rest works the same way for
// every component.
template <class C, class Get>
Reference ref(const char* component, const char* field, Get get) {
    // The closure keeps the component's name as a bare pointer, so the name must outlive the
    // Reference. The string literals that REF makes do, as they last for the whole program; a
    // pointer into a temporary std::string would dangle. The field's name is already copied into
    // the Reference's own string and need not be captured.
    return {std::string(component) + "." + field, [component, get](engine::Context& ctx) {
                std::vector<std::string> out;
                const std::vector<C*> all = ctx.findAll<C>(true);
                // Without this line a component that the scene lacks altogether would pass, since
                // the loop below would have nothing to go through and the result would stay empty.
                if (all.empty()) out.push_back(std::string("no ") + component + " in the scene");
                // Each object is judged by itself: of four hide spots with the killer unset on
                // two, two lines come back, one per object name, and the two good ones leave no
                // trace.
                for (C* c : all)
                    if (!isSet(get(*c))) out.push_back("not set on " + c->object().name());
                return out;
            }};
}

// Stringizes the same tokens that it uses in the code, so the printed name can't drift from the
// field, and renaming a field breaks the build instead of leaving a check that tests nothing. The
// accessor returns const auto& so that list fields are looked at in place and not copied. It fits
// only types in the game namespace and fields readable from here.
#define REF(Component, field) ref<game::Component>(#Component, #field, [](const game::Component& c) -> const auto& { return c.field; })

/// Every reference the level sets in the scene, by component.
const std::vector<Reference>& levelReferences() {
    // Built once, on the first call, and then shared by both level tests. That works because the
    // entries hold names and accessors but no objects of a level. A component that gains a
    // reference set by the level needs a line here, as nothing else in this test would notice it.
    static const std::vector<Reference> table{
        // the player
        REF(PlayerMovement, cameraTransform), REF(PlayerMovement, crouch_Button), REF(PlayerMovement, stand_Button),
        REF(PlayerMovement, footPosition), REF(CameraLookMobile, playerBody), REF(CameraLookMobile, cameraTransform),
        REF(FootstepScript, footstep), REF(InteractionRaycast, doorButton), REF(InteractionRaycast, crosshair),
        REF(InteractionRaycast, objectNameText), REF(InteractionRaycast, feedbackMessageText), REF(InteractionRaycast, vaseHintText),
        REF(InteractionRaycast, handHolder), REF(InteractionRaycast, dropButton), REF(InteractionRaycast, hideButton),
        REF(InteractionRaycast, hideButtonText), REF(InteractionRaycast, mainUICanvas), REF(InteractionRaycast, playerMovement),
        REF(InteractionRaycast, playerCollider), REF(InteractionRaycast, playerObject), REF(InteractionRaycast, itemIndicator),
        REF(Ladder, playerAnimator),
        REF(MetalLadder, playerAnimator),
        // the house and the grounds
        REF(Door, navObstacle), REF(DoorSound, openSound), REF(DoorSound, closeSound), REF(HideSpot, hidePosition),
        REF(HideSpot, exitPosition), REF(HideSpot, hideButton), REF(HideSpot, killerAI), REF(RespawnPickable, respawnPoints),
        REF(SpawnManager, items),
        // the escape door
        REF(Block01, fragments), REF(Block01, breakSound), REF(Block02, padlockAnimator), REF(Block02, padlockAudio),
        REF(Block03, padlockAnimator), REF(Block03, padlockAudio), REF(Block04, metalPlate), REF(EscapeDoor, doorAnimator),
        REF(EscapeDoor, interactionRaycast), REF(EscapeDoor, doorSound), REF(EscapeDoor, block01List), REF(EscapeDoor, block02List),
        REF(EscapeDoor, block03List), REF(EscapeDoor, block04List), REF(EscapeDoor, playerObject), REF(EscapeDoor, killerObject),
        // the motorbike
        REF(BatteryZone, interactionRaycast), REF(BatteryZone, highlightObject), REF(BatteryZone, batteryInstalled),
        REF(AirFilterZone, interactionRaycast), REF(AirFilterZone, highlightObject), REF(AirFilterZone, airFilterInstalled),
        REF(FuelCan, fuelBarFill), REF(FuelCan, fuelBarBackground), REF(FuelCan, fillButton), REF(FuelCan, interactionRaycast),
        REF(FuelCan, highlightObject), REF(FuelCan, capObject), REF(FuelCan, fillSound), REF(FuelCan, uiToHide),
        REF(FuelCan, crouchButton), REF(FuelCan, standButton), REF(FuelCan, playerMovement), REF(BikeBolts, highline),
        REF(BikeKey, bikeKeyInstalled), REF(BikeKey, interactionRaycast), REF(BikeKey, highlineObject), REF(BikeKey, batteryZone),
        REF(BikeKey, airFilterZone), REF(BikeKey, fuelCanZone), REF(BikeKey, bikeBoltsArray),
        // the keyed containers and gates
        REF(BarnDoors, animator), REF(BarnDoors, loopAudioSource), REF(BarnDoors, openAudioSource), REF(BridgeSystem, animator),
        REF(BridgeSystem, audioSource), REF(BridgeSystem, bridgeSound), REF(KeyDoor, pivot), REF(Locker, itemInside),
        REF(ShovelBox, lidTransform), REF(ShovelBox, openSound),
        // the hanging strongbox
        REF(RopeCut, loopAudioSource), REF(RopeCut, cutAudioSource), REF(RopeCut, lockOpenScript), REF(RopeCut, safeCarryZoneObject),
        REF(RopeCut, pickableRepellerObject), REF(LockOpen, ropeCutReference), REF(SafeCarryZone, safeTransform),
        // the grave
        REF(GraveTimelineTrigger, digTimeline), REF(GraveTimelineTrigger, feedbackMessageText),
        REF(GraveTimelineTrigger, shovelTimelinePosition), REF(GraveTimelineTrigger, playerAnimator),
        REF(GraveTimelineTrigger, playerTransform), REF(GraveTimelineTrigger, cameraTransform), REF(GraveTimelineTrigger, uiCanvas),
        REF(GraveTimelineTrigger, cameraLookScript), REF(GraveTimelineTrigger, audioSource), REF(GraveTimelineTrigger, digSound),
        // the killer
        REF(ChaseAI, player), REF(ChaseAI, eyes), REF(ChaseAI, agent), REF(ChaseAI, killerAnimator), REF(ChaseAI, chaseMusicSource),
        REF(ChaseAI, chaseMusicClip), REF(ChaseAI, patrolPoints),
        // the zones
        REF(FlashlightToggle, flashlight), REF(FlashlightToggle, toggleButton), REF(FlashlightToggle, audioSource),
        REF(FlashlightToggle, turnOnSound), REF(FlashlightToggle, turnOffSound), REF(FlashlightZone, flashlightToggle),
        REF(FlashlightZone, messageText), REF(AudioZoneTrigger, targetSource), REF(RainAreaManualSetup, rainParticleInScene),
        REF(TriggerVisibility, crouchButton), REF(TriggerVisibility, standButton),
        // the threats
        REF(PlayerCameraAttack, bloodScreenImage), REF(PlayerCameraAttack, pitBloodSplashImage),
        REF(PlayerCameraAttack, guillotineBloodSplashImage), REF(PlayerCameraAttack, hitAudioSource),
        REF(PlayerCameraAttack, canvasesToHide), REF(KillerAttackSystem, player), REF(KillerAttackSystem, playerCamera),
        REF(KillerAttackSystem, uiCanvas), REF(KillerAttackSystem, killerAnimator), REF(KillerAttackSystem, attackRaycastOrigin),
        REF(KillerAttackSystem, jumpScareAudioSource), REF(KillerAttackSystem, jumpScareClip), REF(GhilotinaTrigger, ghilotinaAnimator),
        REF(GhilotinaTrigger, audioSource), REF(GhilotinaTrigger, ghilotinaBladeCollider), REF(PitDeathTrigger, playerCameraAttack),
        // the run
        REF(GameOverScreen, endScreenCanvas), REF(GameOverScreen, blackImage), REF(GameOverScreen, mainImage),
        REF(GameOverScreen, theEndWinText), REF(GameOverScreen, theEndDeadText), REF(GameOverScreen, playerObject),
        REF(GameOverScreen, killerObject), REF(GameOverScreen, canvasesToHide), REF(EscapeCutsceneManager, escapeCutsceneDirector),
        REF(EscapeCutsceneManager, escapeCutsceneCamera1), REF(EscapeCutsceneManager, cutsceneAudioSource),
        REF(EscapeCutsceneManager, canvasesToHide), REF(EscapeCutsceneManager, endText), REF(CutsceneBikeEscape, bikeCutsceneDirector),
        REF(CutsceneBikeEscape, bikeCutsceneCamera), REF(CutsceneBikeEscape, cutsceneAudioSource), REF(CutsceneBikeEscape, playerObject),
        REF(CutsceneBikeEscape, killerObject), REF(CutsceneBikeEscape, endText), REF(CutsceneDeathEnding, deathEndingDirector1),
        REF(CutsceneDeathEnding, deathCutsceneCamera1), REF(CutsceneDeathEnding, cutsceneAudioSource1),
        REF(CutsceneDeathEnding, deathEndingDirector2), REF(CutsceneDeathEnding, deathCutsceneCamera2),
        REF(CutsceneDeathEnding, cutsceneAudioSource2), REF(CutsceneDeathEnding, playerObject), REF(CutsceneDeathEnding, killerObject),
        REF(CutsceneDeathEnding, endText), REF(CutsceneManager, cutsceneDirector), REF(CutsceneManager, cutsceneAudioSource),
        REF(CutsceneManager, skipButtonCanvas), REF(CutsceneManager, skipButton), REF(CutsceneManager, canvasesToHide),
        REF(CutsceneManager, extraScriptsToDisable), REF(DaySystem, blackScreen), REF(DaySystem, background), REF(DaySystem, dayTexts),
        REF(DaySystem, escapeMessageText), REF(DaySystem, canvasesToHide), REF(DaySystem, playerAnimator), REF(DaySystem, player),
        REF(DaySystem, dayTransitionSound),
        // the hints
        REF(HintManager, hintPanel), REF(HintManager, hintCountText), REF(HintManager, hintButton), REF(HintManager, watchAdButton),
        REF(HintManager, noThanksButton), REF(HintManager, hintButtonText), REF(HintManager, noInternetText),
        REF(HintManager, canvasesToHide), REF(HintManager, itemIndicator), REF(ItemIndicator, indicatorImage),
        REF(ItemIndicator, timerText), REF(ItemIndicator, hintDurationLabel),
    };
    return table;
}

/// Every reference the front end's scenes set, by scene.
const std::vector<std::pair<const char*, std::vector<Reference>>>& frontEndReferences() {
    // Grouped by scene, unlike the level's table, because each front end scene is loaded alone: a
    // check for a main menu component made while the logo is up would fail with "no ... in the
    // scene".
    static const std::vector<std::pair<const char*, std::vector<Reference>>> table{
        {content::kLogoScene, {REF(LogoToMenu, video)}},
        {content::kMainMenuScene,
         {REF(FadeInMenu, fadeImage), REF(PressAnyKeyPrompt, promptImage), REF(PressAnyKeyPrompt, menuButtons),
          REF(ButtonClickSound, clickSound), REF(PlayButton, playButton), REF(PlayButton, difficultyWindow),
          REF(PlayButton, closeDifficultyButton), REF(PlayButton, backgroundOverlay), REF(PlayButton, easyButton),
          REF(PlayButton, normalButton), REF(PlayButton, hardButton), REF(PlayButton, expertButton), REF(PlayButton, startButton),
          REF(PlayButton, easyInfoImage), REF(PlayButton, normalInfoImage), REF(PlayButton, hardInfoImage),
          REF(PlayButton, expertInfoImage), REF(PlayButton, mainMenuButtons), REF(OptionsMenuController, optionsWindow),
          REF(OptionsMenuController, optionsButton), REF(OptionsMenuController, closeButton), REF(OptionsMenuController, controlsButton),
          REF(OptionsMenuController, graphicsButton), REF(OptionsMenuController, audioButton),
          REF(OptionsMenuController, backgroundOverlay), REF(OptionsMenuController, mainMenuButtons)}},
        {content::kLoadingScene,
         {REF(LoadingManager, progressBar), REF(LoadingManager, progressText), REF(LoadingManager, fadePanel),
          REF(LoadingManager, ambientSound)}},
    };
    return table;
}

#undef REF

/// The level built in this order of areas; nothing has run a frame yet.
void expectEveryReferenceSet(const std::vector<content::AreaBuilder>& areas) {
    // A fresh fixture for each call, so that an object left over from one build order can't
    // satisfy a reference that the next order failed to set.
    testing_support::Fixture f;
    // The areas are built inside the load callback, in the order of the list. No step follows
    // before the check, so a reference that a component would only find for itself during a frame
    // is not credited to the level.
    f.ctx().loadSceneNow([&](engine::Context& ctx) { content::buildGameplayAreas(ctx, areas); });
    // ADD_FAILURE records the problem and carries on, so one run lists every missing reference of
    // the level and not just the first.
    for (const Reference& r : levelReferences())
        for (const std::string& object : r.missing(f.ctx())) ADD_FAILURE() << r.name << ": " << object;
}

}  // namespace

// Covers the order the game itself lists its areas in; the next test covers a different one.
TEST(LevelReferences, EveryReferenceIsSetWhenTheLevelIsBuilt) {
    // The brace with two iterators copies the whole range of builders into the vector that the
    // helper takes.
    expectEveryReferenceSet({content::kGameplayAreas.begin(), content::kGameplayAreas.end()});
}

// Guards against an area that looks up something another area has not built yet. Such a lookup can
// succeed in the usual order by luck of position, and would then break as soon as someone moved an
// entry of the list.
TEST(LevelReferences, EveryReferenceIsSetWhateverOrderTheAreasOnTheHouseAndGroundsAreBuiltIn) {
    // The gravity, the player, the house and the grounds come first: the others fit their parts to them.
    std::vector<content::AreaBuilder> areas{content::kGameplayAreas.begin(), content::kGameplayAreas.end()};
    // Builders are compared by identity, so the fixed part of the list is found by the function
    // itself and not by a position that would shift when an area is added ahead of it.
    const auto grounds = std::find(areas.begin(), areas.end(), content::buildGrounds);
    // Has to stop the test here: with no match the iterator equals end(), and stepping one past it
    // in the next statement would be undefined.
    ASSERT_NE(grounds, areas.end());
    // Starts one past the grounds, so these and all before them keep their place: A, grounds, X,
    // Y, Z becomes A, grounds, Z, Y, X. Reversing flips the order of every pair behind the
    // grounds, so together with the test above each such pair is built both ways round, though not
    // every permutation is tried.
    std::reverse(grounds + 1, areas.end());
    expectEveryReferenceSet(areas);
}

TEST(SceneReferences, EveryReferenceOfTheLogoTheMenuAndTheLoadingScreenIsSetWhenItIsBuilt) {
    // One fixture per scene, so the scenes don't follow on from one another and a component of the
    // menu can't stand in for one of the loading screen.
    for (const auto& [scene, references] : frontEndReferences()) {
        testing_support::Fixture f;
        // Registering comes before the load, because load() is given nothing but the scene's name.
        content::registerScenes(f.ctx().system<engine::Scenes>());
        f.ctx().system<engine::Scenes>().load(scene);
        f.step(1.0 / 60);  // the load happens at the end of this frame
        // The scene's name leads the message here, since the same kind of field, such as
        // backgroundOverlay, turns up on more than one component of the front end.
        for (const Reference& r : references)
            for (const std::string& object : r.missing(f.ctx())) ADD_FAILURE() << scene << ": " << r.name << ": " << object;
    }
}
