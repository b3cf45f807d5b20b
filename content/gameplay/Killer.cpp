// The killer: Hollowmaw's body tagged "Killer" with its collider, navigation agent, eyes, animation state
// machine, chase music and AI, the figure he is drawn as, and the points of his patrol route.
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

/// The look his default skin carries: a pale, ashen figure, which the night's fog and moonlight leave
/// standing out against the dark grass and walls where a dark one would vanish.
constexpr greybox::Look kKillerLook{"HollowmawDefault", {0.86f, 0.82f, 0.74f}};
/// By the barn, facing the house.
constexpr float kKillerStartYaw = 270;
/// The level is built in metres at a human scale, where the player walks at 3 m/s: the killer's speeds
/// are a tenth of the AI's defaults, keeping their proportions between the difficulties.
constexpr float kSpeedScale = 0.1f;
constexpr float kStrikeSeconds = 1.2f;
/// The takedown's death state, after which his figure collapses as a ragdoll.
constexpr float kDeathSeconds = 1.27f;
/// Degrees he has tipped over backwards, about his feet, when the ragdoll takes him.
constexpr float kDeathTilt = -80;

void addDeathState(engine::AnimatorController& c);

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
    addDeathState(*c);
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

/// One part of his figure: a shape of this size (metres) centred on a point of his body (metres from his
/// feet), leaning out sideways by roll degrees.
struct FigurePart {
    const char* name;
    engine::MeshShape shape;
    Vec3 centre;
    Vec3 size;
    float roll = 0;
};

/// A tall, long-armed figure, 2.15 m from his feet to the top of his head, within his 2 m collider's reach
/// except for the head, which stands above it as a tall man's would.
constexpr FigurePart kFigure[] = {
    {"LegL", engine::MeshShape::Capsule, {-0.12f, 0.5f, 0}, {0.2f, 1.0f, 0.2f}},
    {"LegR", engine::MeshShape::Capsule, {0.12f, 0.5f, 0}, {0.2f, 1.0f, 0.2f}},
    {"Body", engine::MeshShape::Capsule, {0, 1.42f, 0}, {0.52f, 0.9f, 0.3f}},
    {"Head", engine::MeshShape::Sphere, {0, 2.0f, 0.02f}, {0.3f, 0.32f, 0.3f}},
    {"ArmL", engine::MeshShape::Capsule, {-0.37f, 1.36f, 0}, {0.15f, 0.9f, 0.15f}, -6},
    {"ArmR", engine::MeshShape::Capsule, {0.37f, 1.36f, 0}, {0.15f, 0.9f, 0.15f}, 6},
};

/// Each part is a child of the killer of its plain name, placed at its centre, so it can later move as a
/// body of its own; every part wears the default skin's material.
void buildFigure(engine::Context& ctx, engine::Object* killer) {
    for (const FigurePart& p : kFigure) {
        engine::Object* part = ctx.create(p.name, killer);
        part->transform().setLocalPosition(p.centre);
        part->transform().setLocalRotation(engine::Quat::euler(0, 0, p.roll));
        auto* look = part->add<engine::Renderer>(engine::RendererKind::Skinned, engine::Material{kKillerLook.material, kKillerLook.colour});
        look->setMesh(p.shape, Vec3::zero(), p.size);
    }
}

/// "killer_death": every part of the figure tips over backwards about his feet, so that his ragdoll takes
/// him from nearly lying; the parts' rest poses are the tracks' first keys. The machine rides on him, so the
/// tracks move his parts and never himself.
void addDeathState(engine::AnimatorController& c) {
    engine::AnimState death;
    death.name = "killer_death";
    death.clip = "killer_death";
    death.length = kDeathSeconds;
    constexpr int kKeys = 6;
    for (const FigurePart& p : kFigure) {
        std::vector<engine::PoseKey> keys;
        for (int i = 0; i <= kKeys; ++i) {
            const float t = static_cast<float>(i) / kKeys;
            const engine::Quat tip = engine::Quat::euler(kDeathTilt * t * t, 0, 0);
            keys.push_back({t * kDeathSeconds, tip * p.centre, tip * engine::Quat::euler(0, 0, p.roll)});
        }
        death.tracks.push_back({p.name, std::move(keys)});
    }
    c.addState(std::move(death));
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

    // His animation state machine rides on him; the figure's parts are his children.
    auto* machine = killer->add<engine::Animator>(killerMachine());
    buildFigure(ctx, killer);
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
