// The killer: Hollowmaw's body tagged "Killer" with its collider, navigation agent, eyes, animation state
// machine, chase music and AI, and the points of his patrol route.
#include <memory>
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/LevelLayout.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "game/killer/ChaseAI.h"

namespace content {

using engine::Vec3;
using namespace level;

namespace {

constexpr greybox::Look kKillerLook{"Killer", {0.12f, 0.10f, 0.10f}};
/// At the barn, facing the house.
constexpr float kKillerStartYaw = 270;
/// The level is built in metres at a human scale, where the player walks at 3 m/s: the killer's speeds
/// are a tenth of the AI's defaults, keeping their proportions between the difficulties.
constexpr float kSpeedScale = 0.1f;
constexpr float kStrikeSeconds = 1.2f;
/// The takedown's fall: the figure tips over backwards before the ragdoll takes it.
constexpr float kDeathSeconds = 1.27f;

/// Idle at rest, a run while "Speed" is above 0.1, and the strike that the killer's attack plays by name.
std::shared_ptr<const engine::AnimatorController> killerMachine() {
    auto c = std::make_shared<engine::AnimatorController>("Hollowmaw");
    c->addClip("Idle", 2).addClip("Run", 0.8f).addClip("Slash", kStrikeSeconds).addClip("killer_death", kDeathSeconds);
    auto state = [](const char* name, const char* clip, float length, bool loop) {
        engine::AnimState s;
        s.name = name;
        s.clip = clip;
        s.length = length;
        s.loop = loop;
        return s;
    };
    c->addState(state("Idle", "Idle", 2, true))
        .addState(state("Run", "Run", 0.8f, true))
        .addState(state("Stable Sword Outward Slash", "Slash", kStrikeSeconds, false));
    engine::AnimState death = state("killer_death", "killer_death", kDeathSeconds, false);
    death.tracks.push_back({"", {{0, {0, 1, 0}, engine::Quat::identity()},
                                 {kDeathSeconds, {0, 0.35f, -0.6f}, engine::Quat::euler(-80, 0, 0)}}});
    c->addState(death);
    c->setDefaultState("Idle");
    c->addFloat(game::ChaseAI::ANIM_SPEED, 0);
    engine::Transition run;
    run.from = "Idle";
    run.to = "Run";
    run.conditions.push_back(engine::Condition::greater(game::ChaseAI::ANIM_SPEED, 0.1f));
    engine::Transition stop;
    stop.from = "Run";
    stop.to = "Idle";
    stop.conditions.push_back(engine::Condition::less(game::ChaseAI::ANIM_SPEED, 0.1f));
    c->addTransition(run).addTransition(stop);
    return c;
}

void scale(game::ChaseAI::DifficultySettings& s) {
    s.chaseSpeed *= kSpeedScale;
    s.soundInvestigationSpeed *= kSpeedScale;
}

}  // namespace

void buildKiller(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    auto& physics = ctx.system<engine::Physics>();

    engine::Object* killer = ctx.create(kKillerName);
    killer->setTag(kKillerTag);
    killer->transform().setPositionAndRotation(kKillerStart, engine::Quat::euler(0, kKillerStartYaw, 0));
    // He moves: his body stays out of the navigation mesh.
    killer->add<engine::CapsuleCollider>(Vec3{0, 1, 0}, 0.4f, 2.0f)->setNavigationOptOut(true);
    auto* agent = killer->add<engine::NavMeshAgent>();
    agent->setRadius(0.4f);
    agent->setHeight(2);

    engine::Object* model = ctx.create("Model", killer);
    model->transform().setLocalPosition({0, 1, 0});
    model->add<engine::Renderer>(engine::RendererKind::Skinned, engine::Material{kKillerLook.material, kKillerLook.colour});
    auto* machine = model->add<engine::Animator>(killerMachine());
    engine::Object* eyes = greybox::point(ctx, "Eyes", kKillerStart + Vec3{0, 1.6f, 0}, kKillerStartYaw, killer);

    engine::Object* musicObject = ctx.create("ChaseMusic", killer);
    auto* music = musicObject->add<engine::AudioSource>();
    music->setPlayOnCreate(false);
    music->setSpatialBlend(0);

    auto* ai = killer->add<game::ChaseAI>();
    ai->player = level.player ? level.player->ref() : engine::Ref<engine::Object>();
    ai->eyes = eyes->ref();
    ai->agent = engine::Ref<engine::NavMeshAgent>(agent);
    ai->killerAnimator = engine::Ref<engine::Animator>(machine);
    ai->obstacleMask = physics.mask({"Default", kObstacleLayerName, kInteractLayerName, kPlayerLayerName});
    // The shared doors' leaves are on the interact layer.
    ai->doorMask = physics.mask({kInteractLayerName});
    ai->patrolSpeed *= kSpeedScale;
    for (auto* preset : {&ai->easySettings, &ai->normalSettings, &ai->hardSettings, &ai->expertSettings}) scale(*preset);
    ai->chaseMusicSource = engine::Ref<engine::AudioSource>(music);
    ai->chaseMusicClip = engine::AudioClip::make("ChaseMusic", 64);

    engine::Object* route = ctx.create("KillerPatrolRoute");
    for (size_t i = 0; i < kPatrolRoute.size(); ++i)
        ai->patrolPoints.push_back(greybox::point(ctx, "PatrolPoint" + std::to_string(i), kPatrolRoute[i], 0, route)->ref());
}

}  // namespace content
