// The killer's set-up, its difficulty, the per-frame decision that picks which mode runs, and the
// animation drive.
#include "game/killer/ChaseAI.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "game/killer/HideSpot.h"
#include "game/killer/TriggerVisibility.h"
#include "game/world/Door.h"

namespace game {

namespace {
constexpr float kAgentTurningSpeed = 300;
// Walks count as arrived within this plus kArrivalSlack, that is 0.5 + 0.5 = 1 m, so changing it
// also moves the arrival radius.
constexpr float kAgentStoppingDistance = 0.5f;
/// Every target the AI gives the agent, except patrol points and door approach points, is moved onto the
/// mesh within this radius.
constexpr float kMeshSnapRadius = 2;
}  // namespace

ChaseAI::ChaseAI() {
    registerOperation("OnPlayerHidden", [this] { OnPlayerHidden(); });
    registerOperation("PauseAIForTimeline", [this] { PauseAIForTimeline(); });
    registerOperation("ResumeAIFromTimeline", [this] { ResumeAIFromTimeline(); });
}

ChaseAI::~ChaseAI() = default;

// ---- set-up and difficulty ----

void ChaseAI::onStart() { SetUp(); }

void ChaseAI::SetUp() {
    if (hasSetUp) return;
    // Set before the agent check, so a killer without an agent is reported once and the set-up is
    // not tried again.
    hasSetUp = true;
    engine::NavMeshAgent* navAgent = agent.get();
    if (!navAgent) {
        context().log().error("ChaseAI: the navigation agent is missing; the killer's AI switches itself off");
        setEnabled(false);
        return;
    }
    if (!killerAnimator) {
        killerAnimator = engine::Ref<engine::Animator>(object().getInChildren<engine::Animator>());
        if (!killerAnimator) context().log().warning("ChaseAI: no animation state machine found on the killer or its children");
    }
    // Zones assigned in the scene are discarded here in favour of the ones found.
    hideTriggers.clear();
    for (TriggerVisibility* zone : context().findAll<TriggerVisibility>()) hideTriggers.emplace_back(zone);
    hideSpotsCache.clear();
    for (HideSpot* spot : context().findAll<HideSpot>()) hideSpotsCache.emplace_back(spot);

    navAgent->setAcceleration(kAgentAcceleration);
    navAgent->setAngularSpeed(kAgentTurningSpeed);
    navAgent->setStoppingDistance(kAgentStoppingDistance);

    if (engine::AudioSource* music = chaseMusicSource.get(); music && chaseMusicClip) {
        music->setClip(chaseMusicClip);
        music->setLoop(true);
        // The music starts from silence; its volume is raised later, by the chase music update in
        // the frame's tail.
        music->setVolume(0);
        music->setPlayOnCreate(false);
    }
    // Must come before the first frame's animation drive, which reads the playback factors copied
    // here; until then they are 0.
    ApplyDifficultySettings();
    if (patrolWhenIdle && !patrolPoints.empty()) {
        StartPatrolling(false);
    } else {
        navAgent->setSpeed(idleSpeed);
        SetAgentStopped(true);
    }
}

void ChaseAI::SetDifficulty(DifficultyLevel difficulty) {
    currentDifficulty = difficulty;
    ApplyDifficultySettings();
}

// Copies the chosen preset into the current values, so later edits to a preset take effect only
// when this runs again. Easy and out-of-range values both keep the easy preset set at the top.
void ChaseAI::ApplyDifficultySettings() {
    const DifficultySettings* preset = &easySettings;
    switch (currentDifficulty) {
        case DifficultyLevel::Normal: preset = &normalSettings; break;
        case DifficultyLevel::Hard: preset = &hardSettings; break;
        case DifficultyLevel::Expert: preset = &expertSettings; break;
        default: break;
    }
    currentChaseSpeed = preset->chaseSpeed;
    currentSoundInvestigationSpeed = preset->soundInvestigationSpeed;
    currentChaseAnimSpeed = preset->chaseAnimationSpeed;
    currentSoundInvestigationAnimSpeed = preset->soundInvestigationAnimationSpeed;
    currentPatrolAnimSpeed = preset->patrolAnimationSpeed;

    engine::NavMeshAgent* navAgent = agent.get();
    if (!navAgent) return;
    navAgent->setAcceleration(kAgentAcceleration);
    // A running chase or alert changes speed at once, the chase taking precedence. In other modes
    // the agent keeps its speed, since the presets hold no patrol speed.
    if (chasing)
        navAgent->setSpeed(currentChaseSpeed);
    else if (isInvestigatingSound)
        navAgent->setSpeed(currentSoundInvestigationSpeed);
}

// ---- the killer down ----

void ChaseAI::SetKillerDown(bool incapacitated, bool waitingRespawn) {
    const bool wasDown = IsKillerDown();
    killerIncapacitated = incapacitated;
    killerWaitingRespawn = waitingRespawn;
    if (IsKillerDown()) {
        HoldAgentStill();
        return;
    }
    // Up again: the agent takes the state the AI last asked for while he was down (a reset that started a
    // patrol asked for its release), whatever order the caller reset and raised him in. A timeline pause
    // keeps holding it.
    engine::NavMeshAgent* navAgent = agent.get();
    if (wasDown && !isPausedByTimeline && navAgent && navAgent->isLive()) navAgent->setStopped(agentStopAsked);
}

// ---- the per-frame decision ----

void ChaseAI::onUpdate() {
    // The pause outranks everything else, and returning here also freezes the countdowns below.
    // The stop is applied again whenever something has released the agent meanwhile.
    if (isPausedByTimeline) {
        if (engine::NavMeshAgent* navAgent = Agent(); navAgent && !navAgent->isStopped()) {
            navAgent->setStopped(true);
            navAgent->setVelocity(engine::Vec3::zero());
        }
        return;
    }
    if (IsKillerDown()) {
        // A downed killer holds still whatever a reset, a cancelled strike or a timed sequence asked since.
        HoldAgentStill();
        return;
    }
    if (!player || !agent) return;
    const float dt = context().deltaTime();

    // A strike suspends sensing, doors and movement, but the animator still runs so that the walk
    // speed eases down to 0.
    if (attackInProgress) {
        SetAgentStopped(true);
        UpdateAnimator();
        StopChaseMusic();
        return;
    }
    if (hideSpotEntryProtected && isInvestigatingLastKnownPosition) hideSpotEntryProtected = false;

    UpdateHideSpotState();
    const bool inSpot = IsPlayerPhysicallyInHideSpot();
    const bool inZone = IsPlayerHidden();

    // When true, all sensing, memory and chase work is skipped and the frame goes straight to the
    // alert or patrol step at the end.
    bool toActivity = false;
    if (inSpot) {
        if (killerKnowsHideSpotLocation && currentHideSpot) {
            // Repeated each frame while the killer knows the spot. toActivity stays false, so the
            // chase is then advanced by the shared code below.
            StartChase(HideSpotTarget(*currentHideSpot));
        } else if (isInvestigatingLastKnownPosition) {
            UpdateLastKnownPositionInvestigation();
            RunTail();
            return;
        } else if (isSearchingAfterHide) {
            RunTail();
            return;
        } else {
            toActivity = true;
        }
    } else {
        // An investigation owns the frame: neither the quick check nor the timed detection below
        // runs beside it.
        if (isInvestigatingLastKnownPosition) {
            UpdateLastKnownPositionInvestigation();
            RunTail();
            return;
        }
        // With a grace of 0.4 s, a player who left a spot at 10.0 is still ignored at 10.3 and
        // sensed again at 10.5. The initial exit time of -999 keeps the grace from applying at the
        // start.
        if (context().time() - lastHideExitTime <= hideExitGrace) toActivity = true;
    }

    if (!toActivity) {
        if (inZone) {
            if (!playerWasHidden) {
                playerWasHidden = true;
                hidingTimer = 0;
            }
            hidingTimer += dt;
            // The timer counts one unbroken stay in a zone and restarts on the next entry. Until
            // it reaches the delay a chase keeps its flag, but its path is no longer updated.
            if (hidingTimer >= hidingDelayBeforePatrol && chasing) {
                StopChase();
                ForgetSighting();
                if (!isInvestigatingSound && patrolWhenIdle) StartPatrolling(false);
            }
        } else {
            if (playerWasHidden) {
                playerWasHidden = false;
                hidingTimer = 0;
            }
            // The cheap cone test runs every frame to catch a player straight ahead between the
            // timed detections.
            if (!chasing && !isHandlingDoor && !isSearchingAfterHide) QuickForwardCheck();
            detectionTimer += dt;
            if (detectionTimer >= detectionCheckRate) {
                // Resetting to 0 drops the remainder, so the real interval is a whole number of
                // frames: at 0.02 s a frame, a rate of 0.05 fires every third frame, after 0.06 s.
                detectionTimer = 0;
                HandleDetectionAndChase();
            }
            // Memory runs down only outside a chase. Its expiry hands over to a pending alert or
            // to patrol.
            if (hasLastKnownPosition && !chasing) {
                memoryTimer -= dt;
                if (memoryTimer <= 0) {
                    hasLastKnownPosition = false;
                    ResumeAlertOrPatrol();
                }
            }
            if (chasing) {
                UpdateChaseStep();
                // The chase step can itself end the chase, for instance on a path failure, so the
                // flag is read again.
                if (chasing) HandleClosingDoor();
                RunTail();
                return;
            }
            // The search is driven by its own timed sequence; starting the alert or patrol step
            // here would compete with it for the agent.
            if (isSearchingAfterHide) {
                RunTail();
                return;
            }
        }
    }

    if (isInvestigatingSound)
        UpdateSoundInvestigation();
    else if (isPatrolling)
        UpdatePatrol();
    RunTail();
}

// The common end of a frame for all modes except a pause, a downed killer, a missing player or
// agent, and a strike.
void ChaseAI::RunTail() {
    HandleDoorCheck();
    UpdateAnimator();
    UpdateChaseMusic();
}

void ChaseAI::onLateUpdate() {
    // Drops references to doors that no longer exist. The remaining ones keep their order, which
    // RecentDoors promises as oldest first.
    std::erase_if(recentDoors, [](const engine::Ref<Door>& d) { return !d; });
    std::erase_if(doorsBeingClosed, [](const engine::Ref<Door>& d) { return !d; });
}

// ---- the animation drive ----

void ChaseAI::UpdateAnimator() {
    engine::Animator* animator = killerAnimator.get();
    engine::NavMeshAgent* navAgent = agent.get();
    if (!animator || !navAgent) return;
    float target = 0;
    // Uses the speed the agent wants, not the one it reaches; a stopped agent or one without a
    // path aims for 0.
    if (navAgent->isLive() && !navAgent->isStopped() && navAgent->hasPath()) target = navAgent->desiredVelocity().length();
    // Eases by ten times the frame time: at 0.02 s a frame, a fifth of the gap closes, so 0
    // heading for 10 gives 2, then 3.6. The clamp stops a frame longer than 0.1 s from
    // overshooting.
    const float fraction = std::clamp(context().deltaTime() * 10.0f, 0.0f, 1.0f);
    currentAnimatorSpeed += (target - currentAnimatorSpeed) * fraction;

    // The first matching mode wins, in order of urgency. Standing and the lost-player search match
    // none and keep the idle factor.
    float playback = idleAnimationSpeed;
    if (attackInProgress || isPausedByTimeline)
        playback = idleAnimationSpeed;
    else if (chasing || chasingHidingSpot)
        playback = currentChaseAnimSpeed;
    else if (isInvestigatingSound)
        playback = currentSoundInvestigationAnimSpeed;
    else if (isInvestigatingLastKnownPosition || isPatrolling)
        playback = currentPatrolAnimSpeed;
    animator->setSpeed(playback);
    // Easing never quite reaches 0, so values up to 0.1 are written as exactly 0 and anything
    // above as at least 0.11: 0.09 becomes 0 and 0.105 becomes 0.11.
    animator->setFloat(ANIM_SPEED, currentAnimatorSpeed > 0.1f ? std::max(currentAnimatorSpeed, 0.11f) : 0.0f);
}

// ---- shared helpers ----

engine::Vec3 ChaseAI::MeshPointNear(engine::Vec3 p) const {
    engine::Vec3 onMesh;
    if (context().system<engine::Navigation>().nearestPoint(p, kMeshSnapRadius, onMesh)) return onMesh;
    // With no mesh in range the point comes back unchanged, so a caller cannot take the result to
    // be on the mesh.
    return p;
}

engine::NavMeshAgent* ChaseAI::Agent() const { return agent.get(); }

void ChaseAI::SetAgentStopped(bool stopped) {
    engine::NavMeshAgent* navAgent = agent.get();
    if (!navAgent) return;
    agentStopAsked = stopped;
    if (!stopped && IsKillerDown()) {
        HoldAgentStill();
        return;
    }
    navAgent->setStopped(stopped);
}

void ChaseAI::HoldAgentStill() {
    engine::NavMeshAgent* navAgent = agent.get();
    if (!navAgent || !navAgent->isLive()) return;
    navAgent->setStopped(true);
    // SetAgentStopped leaves the velocity alone; clearing it here removes the remaining motion
    // too.
    navAgent->setVelocity(engine::Vec3::zero());
}

engine::Vec3 ChaseAI::KillerPosition() const { return transform().position(); }

engine::Vec3 ChaseAI::PlayerPosition() const {
    const engine::Object* p = player.get();
    // A missing player yields the world origin, which looks like a real position; onUpdate returns
    // early in that case.
    return p ? p->transform().position() : engine::Vec3::zero();
}

void ChaseAI::NoteSighting() {
    lastKnownPosition = PlayerPosition();
    hasLastKnownPosition = true;
    // Each sighting restarts the full countdown instead of adding to it.
    memoryTimer = memoryDuration;
}

void ChaseAI::ForgetSighting() {
    // lastKnownPosition keeps its old value, so it means something only together with this flag.
    hasLastKnownPosition = false;
    memoryTimer = 0;
}

void ChaseAI::ResumeAlertOrPatrol() {
    // The alert comes first because it may have been interrupted midway. With neither an alert nor
    // patrolWhenIdle, nothing changes and the agent stays as the ended mode left it.
    if (isInvestigatingSound)
        ContinueSoundInvestigation();
    else if (patrolWhenIdle)
        StartPatrolling(false);
}

}  // namespace game
