#pragma once
// The killer's brain, on the killer object beside its navigation agent and its animation state machine.
// Every frame it senses the player (view cone, proximity and line-of-sight tests; hide spots and hiding
// zones), decides what the killer does (chase, last known position investigation, lost-player search,
// killer alert, patrol), opens the doors in its way, drives the animator's "Speed" and the chase music.
// Its mode is a set of flags and countdown timers; the per-frame decision picks which of them runs.
//
// The source is split by concern: ChaseAI.cpp (set-up, difficulty, the per-frame decision, the animation
// drive), ChaseAIPerception.cpp (what the killer sees; no decisions), ChaseAIChase.cpp (chase, memory,
// hide spots, searching), ChaseAIPatrol.cpp (patrol and killer alerts), ChaseAIDoors.cpp (doors) and
// ChaseAIPause.cpp (timeline pause, strike notices, resets, chase music).
//
// Units: metres, seconds, degrees. Every operation runs on the main thread; none logs or fails to a caller.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "game/common/DifficultyLevel.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
}  // namespace engine

namespace game {

class Door;
class HideSpot;
class TriggerVisibility;

class ChaseAI : public engine::Behaviour {
public:
    /// The float parameter of the killer's animation state machine.
    static constexpr const char* ANIM_SPEED = "Speed";

    /// Speeds of one difficulty: agent speeds in m/s, animation playback factors.
    struct DifficultySettings {
        float chaseSpeed = 30;
        float soundInvestigationSpeed = 30;
        float chaseAnimationSpeed = 1;
        float soundInvestigationAnimationSpeed = 1;
        float patrolAnimationSpeed = 0.8f;
    };

    /// What a timeline pause keeps and its resume puts back.
    struct AIStateSnapshot {
        bool wasChasing = false;
        bool wasInvestigatingSound = false;
        bool wasPatrolling = false;
        bool wasChasingHidingSpot = false;
        bool wasHandlingDoor = false;
        bool wasWaitingAtPatrol = false;
        bool hadLastKnownPosition = false;
        engine::Vec3 lastKnownPos;
        float memTimer = 0;
        engine::Vec3 soundTarget;
        float soundTimer = 0;
        bool hadArrivedAtSound = false;
        int patrolIndex = 0;
        float patrolWaitTimer = 0;
        float savedSpeed = 0;
        engine::Vec3 destination;
        bool hadPath = false;
    };

    ChaseAI();
    ~ChaseAI() override;
    const char* className() const override { return "ChaseAI"; }

    // ---- Difficulty Settings ----
    /// The difficulty in force; written by SetDifficulty.
    DifficultyLevel currentDifficulty = DifficultyLevel::Easy;
    // ---- Difficulty Configurations ----
    DifficultySettings easySettings{30, 30, 1.0f, 1.0f, 0.8f};
    DifficultySettings normalSettings{53, 53, 1.76f, 1.76f, 0.8f};
    DifficultySettings hardSettings{63, 63, 2.1f, 2.1f, 0.8f};
    DifficultySettings expertSettings{65, 65, 2.16f, 2.16f, 0.8f};
    // ---- References ----
    /// The player object; set in the scene, never searched for.
    engine::Ref<engine::Object> player;
    /// Origin and facing of every sight test; the killer's own transform when unset.
    engine::Ref<engine::Object> eyes;
    /// Required: without it the AI switches itself off at set-up.
    engine::Ref<engine::NavMeshAgent> agent;
    /// Replaced at set-up by every hiding zone of the scene.
    std::vector<engine::Ref<TriggerVisibility>> hideTriggers;
    /// Falls back to the first machine on the killer or its children.
    engine::Ref<engine::Animator> killerAnimator;
    // ---- Vision Settings ----
    float viewDistance = 20;
    /// Full opening angle of the view cone.
    float fieldOfView = 140;
    /// Layers that sight rays hit (none by default).
    uint32_t obstacleMask = 0;
    // ---- Chase Settings ----
    /// On patrol, on the last known position investigation and in the lost-player search.
    float patrolSpeed = 24;
    /// Standing, and after a chase ends.
    float idleSpeed = 0;
    float memoryDuration = 10;
    /// Within it the player is always seen.
    float guaranteedSeeDistance = 3.5f;
    /// Within it a clear ray suffices, whatever the facing.
    float closeSeeDistance = 5;
    float proximityDetectionRadius = 8;
    /// Radius of the aggressive test and of the chase speed boost.
    float aggressiveDistanceThreshold = 12;
    // ---- Detection Settings ----
    /// Interval of the full detection.
    float detectionCheckRate = 0.05f;
    // ---- Hiding Settings ----
    /// Time in a hiding zone after which a chase is dropped.
    float hidingDelayBeforePatrol = 4;
    // ---- Lost Player Settings ----
    float lostPlayerSearchTime = 4;
    float lostPlayerIdleTime = 4;
    // ---- Unreachable Player Settings ----
    /// How long a chasing killer may stand still.
    float unreachableTimeout = 5;
    // ---- Patrol Settings ----
    std::vector<engine::Ref<engine::Object>> patrolPoints;
    float patrolWaitTime = 5;
    /// Patrol whenever nothing else is to be done; false: stand still.
    bool patrolWhenIdle = true;
    bool randomPatrolOrder = false;
    // ---- Sound Investigation ----
    /// Wait at a killer alert's position.
    float soundInvestigationDuration = 8;
    float soundArrivalRadius = 1.5f;
    /// Killer alerts are ignored while false.
    bool canInvestigateSounds = true;
    // ---- Sound Investigation - Fail-Safe ----
    float soundUnreachableTimeout = 3;
    float soundProgressThreshold = 0.5f;
    float soundBlockedWaitDuration = 2;
    // ---- Door Interaction ----
    float doorCheckDistance = 10;
    float stopDistanceBeforeDoor = 1;
    float doorOpenDelay = 0.5f;
    float doorOpenCooldown = 1;
    /// How long a handled door is skipped by the door search.
    float doorMemoryTime = 5;
    /// Layers of door colliders (none by default: the killer then never opens a door).
    uint32_t doorMask = 0;
    // ---- Door Closing ----
    /// 0..1: chance to close a door behind the killer during a chase.
    float doorCloseChance = 0.7f;
    float closingDelay = 0.6f;
    float closingDistance = 3;
    float maxDoorCloseDistance = 5;
    // ---- Door Path Detection ----
    float doorPathScanDistance = 6;
    // ---- Chase Music ----
    engine::Ref<engine::AudioSource> chaseMusicSource;
    engine::AudioClipRef chaseMusicClip;
    float chaseMusicStartDistance = 15;
    /// 0..1.
    float chaseMusicVolume = 0.7f;
    float musicFadeSpeed = 2;
    /// Largest height difference between killer and player for the music.
    float chaseMusicVerticalTolerance = 1.5f;
    // ---- Path/Reach Failures ----
    /// Time on an incomplete chase path before the chase is dropped.
    float pathFailureThreshold = 4;
    // ---- Chase Path Recalculation ----
    float pathRecalcCooldown = 0.35f;
    float minDistanceToRecalcPath = 3;
    // ---- Animation Settings ----
    float idleAnimationSpeed = 1;
    // ---- Last Known Position Investigation ----
    float lastKnownPositionInvestigateDuration = 4;
    // ---- Debug ----
    /// Within it the quick cone check needs no ray.
    float alwaysSeeIfFacingDistance = 1.5f;
    // ---- public state ----
    /// A hiding spot chase runs; the killer's strike writes false at its start, on cancel and at respawn.
    bool chasingHidingSpot = false;
    /// After leaving a hide spot the player still counts as hidden this long.
    float hideExitGrace = 0.4f;

    // ---- difficulty ----
    /// Stores the difficulty and applies its preset; works while the component is switched off. A value
    /// outside 0..3 uses the easy preset.
    void SetDifficulty(DifficultyLevel difficulty);

    // ---- perception ----
    /// False while the player counts as hidden or is missing; else the view, proximity and aggressive tests.
    bool CanSeePlayer() const;
    /// In a hide spot the killer did not see him enter, within hideExitGrace after leaving one, or inside
    /// a hiding zone.
    bool IsPlayerEffectivelyHiddenForAI() const;
    /// The same test, for the killer's strike.
    bool IsPlayerEffectivelyHiddenToOtherSystems() const { return IsPlayerEffectivelyHiddenForAI(); }
    /// A hide spot holds the player.
    bool IsPlayerPhysicallyInHideSpot() const;

    // ---- behaviour flags ----
    bool IsChasing() const { return chasing; }
    bool IsPatrolling() const { return isPatrolling; }
    bool IsInvestigatingSound() const { return isInvestigatingSound; }
    bool IsHandlingDoor() const { return isHandlingDoor; }
    bool IsTimelinePaused() const { return isPausedByTimeline; }
    /// The timeline pause in force, 0 for none. Every pause that begins gets a new number, and a reset ends
    /// it, so a caller that paused the AI knows the pause in force is still its own while this number stays.
    uint64_t TimelinePauseId() const { return isPausedByTimeline ? timelinePauseId : 0; }

    // ---- the killer down ----
    /// The takedown's state: down (incapacitated, or hidden and waiting to respawn) from the takedown until
    /// the respawn. While down the AI holds the agent still, decides nothing and ignores killer alerts; up
    /// again, the agent is stopped or released as the AI last asked meanwhile (unless a timeline pause holds).
    void SetKillerDown(bool incapacitated, bool waitingRespawn);
    bool IsKillerDown() const { return killerIncapacitated || killerWaitingRespawn; }

    // ---- killer alerts and patrol ----
    /// A killer alert at a world position: the killer walks there at the difficulty's alert speed and waits.
    /// The newest replaces the current one. Ignored while canInvestigateSounds is false, while the killer
    /// is down, and during a chase in which the killer sees the player; during a chase in which it does not,
    /// it ends the chase and forgets the player.
    void InvestigateSound(engine::Vec3 soundPosition);

    // ---- hide spots ----
    /// From a hide spot right after the player was placed inside; killerCanSeePlayer is CanSeePlayer() then.
    /// A seen entry starts a rush at the spot; an unseen one ends a chase. Acts in every mode.
    void NotifyPlayerEnteredHideSpot(HideSpot* spot, bool killerCanSeePlayer);
    /// From a hide spot when the player leaves it: forgets the spot and starts the exit grace. Nothing for
    /// another spot than the current one.
    void NotifyPlayerExitedHideSpot(HideSpot* spot);
    /// Scene-bindable: the player counts as having hidden; the sighting is forgotten.
    void OnPlayerHidden();

    // ---- timeline pause, strike notices, resets, music ----
    /// Freezes the AI and keeps a snapshot of its state. Ignored while paused or while the killer object is
    /// inactive. Runs the set-up first when it has not run yet. The AI's timed sequences go on.
    void PauseAIForTimeline();
    /// Puts the snapshot back (the door flag keeps its live value) and releases the agent. Ignored unless
    /// paused, and while the killer object is inactive.
    void ResumeAIFromTimeline();
    /// After a reset that ended a pause whose owner still holds it (the respawn after a takedown): the pause
    /// again, over the reset state, as the same pause for its owner (pause: TimelinePauseId() before the
    /// reset). Nothing for 0, while paused, or while the killer object is inactive.
    void RestoreTimelinePause(uint64_t pause);
    /// A strike begins: every activity stops, the agent and the chase music stop; the AI holds still.
    void NotifyAttackStarted();
    /// A strike ended or was cancelled: the agent is released and patrol starts (patrolWhenIdle).
    void NotifyAttackEnded();
    /// Ends the search, the investigations, the chase, the alert and patrol (the takedown). Keeps the memory,
    /// the door sequence and memory, the hide spot state, a strike and a timeline pause; leaves the chase
    /// music to ForceFadeOutChaseMusic.
    void StopAllActivities();
    /// After a trap death: every timed sequence and door state cleared, every activity and the music stopped.
    void ForceStopAllSequencesAndReset();
    /// The full reset of a new day (respawn, cancelled strike): sequences, modes, memory, doors, hide spots,
    /// the difficulty preset, then patrol from the first point. The killer is not moved.
    void ResetForNewDay();
    /// Fades the chase music out within 2 s at twice the normal rate (the takedown).
    void ForceFadeOutChaseMusic();
    /// Stops the chase music at once (the takedown's respawn).
    void ResetMusicState();

    // ---- read-only views (tools and tests) ----
    bool IsInvestigatingLastKnownPosition() const { return isInvestigatingLastKnownPosition; }
    bool IsSearchingAfterHide() const { return isSearchingAfterHide; }
    bool IsWaitingAtPatrol() const { return isWaitingAtPatrol; }
    bool IsAttackInProgress() const { return attackInProgress; }
    bool HasLastKnownPosition() const { return hasLastKnownPosition; }
    engine::Vec3 LastKnownPosition() const { return lastKnownPosition; }
    int CurrentPatrolIndex() const { return currentPatrolIndex; }
    /// Where the newest killer alert sent him (as handed to InvestigateSound).
    engine::Vec3 SoundInvestigationTarget() const { return soundInvestigationTarget; }
    bool KillerKnowsHideSpotLocation() const { return killerKnowsHideSpotLocation; }
    bool IsChaseMusicPlaying() const { return isChaseMusicPlaying; }
    float CurrentMusicVolume() const { return currentMusicVolume; }
    /// The preset in force: chase, alert speed, and the three playback factors.
    DifficultySettings CurrentPreset() const {
        return {currentChaseSpeed, currentSoundInvestigationSpeed, currentChaseAnimSpeed,
                currentSoundInvestigationAnimSpeed, currentPatrolAnimSpeed};
    }
    /// A complex chase path was calculated lately and is not recalculated before it ages.
    bool HasComplexPathCached() const { return hasComplexPathCached; }
    /// The last chase or walk destination given to the agent.
    engine::Vec3 LastDestinationSet() const { return lastDestinationSet; }
    /// Doors the door search skips for now, oldest first.
    std::vector<engine::Ref<Door>> RecentDoors() const { return recentDoors; }

protected:
    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;

private:
    /// The agent's acceleration in every mode, m/s^2.
    static constexpr float kAgentAcceleration = 100;
    /// Arrival at a walk's end: within the agent's stopping distance plus this.
    static constexpr float kArrivalSlack = 0.5f;

    // ---- ChaseAI.cpp ----
    /// First-frame set-up; also run by an early timeline pause. Once.
    void SetUp();
    void ApplyDifficultySettings();
    /// Runs the door search, the animation drive and the chase music.
    void RunTail();
    void UpdateAnimator();
    /// The nearest mesh point within 2 of p over all areas, or p itself.
    engine::Vec3 MeshPointNear(engine::Vec3 p) const;
    /// The live agent or nullptr.
    engine::NavMeshAgent* Agent() const;
    /// Stops or releases the agent and remembers which was asked; a downed killer is never released (the
    /// release asked for follows when he is up again).
    void SetAgentStopped(bool stopped);
    /// Stopped with zero velocity (a downed killer, a paused AI).
    void HoldAgentStill();
    engine::Vec3 KillerPosition() const;
    engine::Vec3 PlayerPosition() const;
    /// The player was seen now: remember where, for memoryDuration.
    void NoteSighting();
    /// The sighting is forgotten (the last known position stays as it was).
    void ForgetSighting();
    /// After a mode ends: the pending killer alert if any, else patrol when patrolWhenIdle.
    void ResumeAlertOrPatrol();

    // ---- ChaseAIPerception.cpp ----
    const engine::Object& Eye() const;
    /// One all-hits ray on obstacleMask, hits walked in the returned order: the player decides visible, a
    /// solid collider blocked, triggers are passed over; no deciding hit is visible.
    bool PerformRaycastCheck(engine::Vec3 origin, engine::Vec3 direction, float distance) const;
    bool ImprovedLineOfSight() const;
    bool ProximityCheck() const;
    bool AggressiveDetection() const;
    /// The cheap forward cone test of the quick cone check (at most one ray).
    bool QuickConeSees() const;
    /// A hiding zone holds the player.
    bool IsPlayerHidden() const;
    void UpdateHideSpotState();
    /// Unit vector from the eye to p (zero within 0.00001) and the angle from the eye's forward to it.
    engine::Vec3 DirectionFromEye(engine::Vec3 p) const;
    /// The eye, the player's position and their distance.
    struct SightLine {
        engine::Vec3 eye;
        engine::Vec3 target;
        float distance;
    };
    SightLine LineToPlayer() const;
    float AngleFromEyeForward(engine::Vec3 direction) const;

    // ---- ChaseAIChase.cpp ----
    void StartChase(engine::Vec3 target);
    void StopChase();
    void QuickForwardCheck();
    void HandleDetectionAndChase();
    /// The chase step: path door scan, path update, path failure, stationary check.
    void UpdateChaseStep();
    void SmartUpdateChasePath();
    /// The throttled re-aim of a chase on a simple path at a point (the player, or where he was last seen).
    void AimChaseAt(engine::Vec3 aim);
    void CheckIfPlayerUnreachable();
    bool IsPathComplex() const;
    void ClearComplexPathCache();
    void StartInvestigatingLastKnownPosition(engine::Vec3 target);
    void UpdateLastKnownPositionInvestigation();
    void EndLastKnownPositionInvestigation();
    void ReacquirePlayer();
    void SetHidingSpotChase(engine::Vec3 hidePos);
    engine::Vec3 HideSpotTarget(const HideSpot& spot) const;
    engine::Task SearchThenIdleThenPatrol(engine::Vec3 lastKnownPos);
    void StopLostPlayerSearch();
    void ClearSoundInvestigation();

    // ---- ChaseAIPatrol.cpp ----
    void ContinueSoundInvestigation();
    void UpdateSoundInvestigation();
    void StartPatrolling(bool resetIndexIfNeeded);
    void UpdatePatrol();
    void GoToNextPatrolPoint();
    /// The patrol point at index i when it is valid and exists.
    const engine::Object* PatrolPoint(int i) const;

    // ---- ChaseAIDoors.cpp ----
    void HandleDoorCheck();
    void CheckForDoorOnPath();
    engine::Task HandleDoor(engine::Ref<Door> door);
    void HandleClosingDoor();
    engine::Task TryCloseDoor(engine::Ref<Door> door);
    bool IsEligibleDoor(const Door* door) const;
    bool InRecentDoors(const Door* door) const;
    /// The door sequence ended before opening: the door stays skipped until a reset.
    void EndDoorEarly();
    /// The door opened: on with the mode that was interrupted.
    void GoOnAfterDoor(Door& door);
    void ClearDoorMemory();

    // ---- ChaseAIPause.cpp ----
    /// The stop of every activity without touching the chase music.
    void StopActivities();
    void UpdateChaseMusic();
    void StopChaseMusic();
    engine::Task ForcedMusicFadeOut();

    // ---- private state ----
    bool isPausedByTimeline = false;
    /// The number of the pause in force, and the last number given out.
    uint64_t timelinePauseId = 0;
    uint64_t timelinePausesBegun = 0;
    AIStateSnapshot savedState;
    bool chasing = false;
    bool isInvestigatingSound = false;
    bool isPatrolling = false;
    bool isHandlingDoor = false;
    float doorTimer = 0;
    bool hasLastKnownPosition = false;
    engine::Vec3 lastKnownPosition;
    float memoryTimer = 0;
    float detectionTimer = 0;
    engine::Vec3 soundInvestigationTarget;
    float soundInvestigationTimer = 0;
    bool hasArrivedAtSound = false;
    float soundProgressTimer = 0;
    engine::Vec3 lastSoundInvestigationPosition;
    bool soundPathChecked = false;
    float hidingTimer = 0;
    bool playerWasHidden = false;
    engine::Vec3 lastChasePosition;
    bool wasChasing = false;
    float stationaryTimer = 0;
    float stuckSpeedThreshold = 0.5f;
    int currentPatrolIndex = -1;
    float patrolWaitTimer = 0;
    bool isWaitingAtPatrol = false;
    bool patrolInterruptedByDoor = false;
    engine::Vec3 patrolInterruptedDestination;
    bool patrolInterruptedWasInvestigating = false;
    std::vector<engine::Ref<Door>> recentDoors;
    engine::Ref<Door> lastDoorUsed;
    /// Doors with a pending close decision, each once, in the order added.
    std::vector<engine::Ref<Door>> doorsBeingClosed;
    float chasePathFailureTimer = 0;
    bool attackInProgress = false;
    std::vector<engine::Ref<HideSpot>> hideSpotsCache;
    engine::Ref<HideSpot> currentHideSpot;
    double lastHideExitTime = -999;
    bool killerIncapacitated = false;
    bool killerWaitingRespawn = false;
    /// What the AI last asked of the agent through SetAgentStopped: stopped (true) or released.
    bool agentStopAsked = false;
    float currentAnimatorSpeed = 0;
    bool killerKnowsHideSpotLocation = false;
    bool isChaseMusicPlaying = false;
    float currentMusicVolume = 0;
    engine::SequenceHandle musicFadeSequence;
    float currentChaseSpeed = 0;
    float currentSoundInvestigationSpeed = 0;
    float currentChaseAnimSpeed = 0;
    float currentSoundInvestigationAnimSpeed = 0;
    float currentPatrolAnimSpeed = 0;
    bool isSearchingAfterHide = false;
    engine::SequenceHandle searchIdleSequence;
    engine::Ref<Door> pendingDoorOnPath;
    float doorPathCheckTimer = 0;
    float doorPathCheckRate = 0.1f;
    engine::Vec3 lastDestinationSet;
    engine::Vec3 lastPlayerPositionWhenPathSet;
    float pathRecalcTimer = 0;
    bool hasComplexPathCached = false;
    float complexPathAge = 0;
    static constexpr float complexPathMaxAge = 1.5f;
    bool isInvestigatingLastKnownPosition = false;
    float lastKnownPositionInvestigateTimer = 0;
    float lastKnownPositionInvestigateMinTime = 0;
    bool hideSpotEntryProtected = false;
    /// The first-frame set-up has run (at the first frame, or earlier through a timeline pause).
    bool hasSetUp = false;
};

}  // namespace game
