#pragma once
// The killer's test arena: a 40 x 30 m floor split by a wall along x = 8 with a 2 m doorway (z in [-1, 1])
// holding a shared door; in the west room a free-standing wall (x = -4, z in [-6, 6]) that blocks sight
// and forces a long way round, a low crate, a wardrobe hide spot and a hiding zone; in the east room a
// low fence (0.9 m, z = -6, x in [8.2, 18]) that the killer sees over but must walk round; an island out
// of reach east of the floor. The killer has its navigation agent, eyes at 1.6 m, a machine with "Speed", chase
// music and patrol points; the player is a tagged capsule moved by the test. Frames are 1/60 s.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/HideSpot.h"
#include "game/killer/TriggerVisibility.h"
#include "game/world/Door.h"
#include "tests/support/BoxWorld.h"
#include "tests/support/Fixture.h"

namespace killer_test {

using engine::Vec3;
using game::ChaseAI;

inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr int kDoorLayer = 10;
inline constexpr int kPlayerLayer = 11;
inline constexpr int kKillerLayer = 12;
inline constexpr float kDoorSwing = 0.6f;

// Places of the arena, on the floor (y = 0).
inline constexpr Vec3 kDoorway{8, 0, 0};
inline constexpr Vec3 kWestRoom{-2, 0, 0};
/// The east room's north part, more than 10 m from the door (out of the door search's reach).
inline constexpr Vec3 kEastRoom{18, 0, 10};
/// Either side of the low fence in the east room: in sight of each other over it, a long way round.
inline constexpr Vec3 kNorthOfFence{10, 0, -3};
inline constexpr Vec3 kSouthOfFence{10, 0, -9};
/// West of the free-standing wall: out of sight of a killer east of it.
inline constexpr Vec3 kBehindFreeWall{-8, 0, 0};
inline constexpr Vec3 kEastOfFreeWall{0, 0, 0};
/// Just west of the low crate (1 m high at (-12, 0.5, 10)).
inline constexpr Vec3 kBehindCrate{-12.8f, 0, 10};
inline constexpr Vec3 kIsland{27, 0, 0};
inline constexpr Vec3 kWardrobe{-14, 0, -10};
/// The centre of the hiding zone's floor (a 3 x 3 m trigger volume, 2 m high).
inline constexpr Vec3 kHidingZone{-16, 0, -3};

/// The arena's static boxes (the door's leaf is not among them: it moves).
inline testing_support::BoxList arenaBoxes() {
    return {
        {"Floor", {0, -0.5f, 0}, {40, 1, 30}},
        {"DividerSouth", {8, 1.5f, -8}, {0.4f, 3, 14}},
        {"DividerNorth", {8, 1.5f, 8}, {0.4f, 3, 14}},
        {"FreeWall", {-4, 1.5f, 0}, {0.4f, 3, 12}},
        {"Crate", {-12, 0.5f, 10}, {1, 1, 1}},
        {"LowFence", {13.1f, 0.45f, -6}, {9.8f, 0.9f, 0.3f}},
        {"Island", {27, -0.5f, 0}, {6, 1, 6}},
    };
}

/// "Closed" is the resting state (hinge at 0 degrees, the leaf across the doorway); "Open" swings the hinge
/// to 90 degrees and "Close" back.
inline std::shared_ptr<const engine::AnimatorController> doorMachine() {
    auto c = std::make_shared<engine::AnimatorController>("Door");
    auto swing = [](const char* name, const char* clip, float from, float to) {
        engine::AnimState s;
        s.name = name;
        s.clip = clip;
        s.length = kDoorSwing;
        s.tracks.push_back({"Hinge",
                            {{0, Vec3::zero(), engine::Quat::euler(0, from, 0)}, {kDoorSwing, Vec3::zero(), engine::Quat::euler(0, to, 0)}},
                            false,
                            true});
        return s;
    };
    c->addClip("DoorClosed", kDoorSwing).addClip("DoorClose", kDoorSwing).addClip("DoorOpen", kDoorSwing);
    c->addState(swing("Closed", "DoorClosed", 0, 0))
        .addState(swing("Close", "DoorClose", 90, 0))
        .addState(swing("Open", "DoorOpen", 0, 90));
    c->setDefaultState("Closed");
    return c;
}

/// The killer's machine: idle and run states and the float "Speed".
inline std::shared_ptr<const engine::AnimatorController> killerMachine() {
    auto c = std::make_shared<engine::AnimatorController>("Killer");
    c->addClip("Idle", 1).addClip("Run", 0.8f);
    engine::AnimState idle;
    idle.name = "Idle";
    idle.clip = "Idle";
    idle.length = 1;
    idle.loop = true;
    c->addState(idle);
    c->addFloat(ChaseAI::ANIM_SPEED, 0);
    return c;
}

struct ArenaOptions {
    Vec3 killerAt{-6, 0, -10};
    /// Killer yaw in degrees (0 faces +z, 90 faces +x).
    float killerYaw = -90;
    Vec3 playerAt{-2, 0, 12};
    std::vector<Vec3> patrol;
    bool withPlayer = true;
    bool withAgent = true;
    bool withMachine = true;
    bool withMusic = true;
    bool withDoor = true;
    /// The killer's AI switched off at creation, as the intro does.
    bool aiOff = false;
    /// Without the killer's AI: the agent is the test's (or another component's) to steer.
    bool withAI = true;
};

struct Arena {
    Arena() = default;
    /// A run whose generator starts from this seed.
    explicit Arena(uint64_t seed) : fixture(seeded(seed)) {}

    testing_support::Fixture fixture;
    engine::Object* killer = nullptr;
    engine::Object* eyes = nullptr;
    ChaseAI* ai = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* animator = nullptr;
    engine::AudioSource* music = nullptr;
    engine::Object* player = nullptr;
    game::Door* door = nullptr;
    game::HideSpot* wardrobe = nullptr;
    game::TriggerVisibility* hidingZone = nullptr;
    std::vector<engine::Object*> patrolPoints;

    engine::Context& ctx() { return fixture.ctx(); }
    void build(const ArenaOptions& o = {}, const std::function<void(engine::Context&, Arena&)>& configure = {}) {
        fixture.build([&](engine::Context& ctx) {
            auto& physics = ctx.system<engine::Physics>();
            physics.setLayerName(kDoorLayer, "Doors");
            physics.setLayerName(kPlayerLayer, "Player");
            physics.setLayerName(kKillerLayer, "Killer");
            testing_support::buildBoxes(ctx, arenaBoxes());
            if (o.withDoor) door = makeDoor(ctx);
            makeWardrobe(ctx);
            makeHidingZone(ctx);
            if (o.withPlayer) makePlayer(ctx, o.playerAt);
            for (size_t i = 0; i < o.patrol.size(); ++i) {
                engine::Object* p = ctx.create("PatrolPoint" + std::to_string(i));
                p->transform().setPosition(o.patrol[i]);
                patrolPoints.push_back(p);
            }
            makeKiller(ctx, o);
            if (configure) configure(ctx, *this);
        });
    }

    void step(int n = 1) { fixture.steps(n, kFrame); }
    void runFor(double seconds) { fixture.runFor(seconds, kFrame); }
    bool stepUntil(const std::function<bool()>& done, double maxSeconds) {
        return fixture.stepUntil(done, static_cast<int>(maxSeconds * 60) + 1, kFrame);
    }
    /// Teleports the player; the physics scene sees him there at once.
    void placePlayer(Vec3 at) {
        player->transform().setPosition(at);
        ctx().system<engine::Physics>().sync();
    }
    /// Teleports the killer (the agent adopts the pose at its next step) and turns it to this yaw.
    void placeKiller(Vec3 at, float yaw) {
        killer->transform().setPositionAndRotation(at, engine::Quat::euler(0, yaw, 0));
        agent->warp(at);
    }
    Vec3 killerAt() const { return killer->transform().position(); }
    float killerToPlayer() const { return Vec3::distance(killerAt(), player->transform().position()); }
    /// The player walks through the hide spot's entry as the hub does it, asking the killer at once.
    void hideInWardrobe() {
        wardrobe->EnterHideSpot(player);
        ai->NotifyPlayerEnteredHideSpot(wardrobe, ai->CanSeePlayer());
    }
    void leaveWardrobe() {
        wardrobe->ExitHideSpot(player);
        ai->NotifyPlayerExitedHideSpot(wardrobe);
    }

private:
    static testing_support::FixtureOptions seeded(uint64_t seed) {
        testing_support::FixtureOptions o;
        o.seed = seed;
        return o;
    }
    game::Door* makeDoor(engine::Context& ctx) {
        engine::Object* o = ctx.create("Door");
        o->setTag("Door");
        o->transform().setPosition(kDoorway);
        // The hinge stands at the doorway's south edge; closed, the leaf spans the doorway.
        engine::Object* hinge = ctx.create("Hinge", o);
        hinge->transform().setLocalPosition({0, 0, -1});
        engine::Object* leaf = ctx.create("Leaf", hinge);
        leaf->setLayer(kDoorLayer);
        leaf->add<engine::BoxCollider>(Vec3{0, 1, 1}, Vec3{0.1f, 2, 2})->setNavigationOptOut(true);
        // Open, the leaf lies along the divider in the east room: that is where it carves.
        engine::Object* carve = ctx.create("Carve", o);
        carve->transform().setLocalPosition({1, 1, -1.6f});
        carve->add<engine::NavMeshObstacle>()->setSize({2, 2, 0.2f});
        o->add<engine::Animator>(doorMachine());
        return o->add<game::Door>();
    }
    void makeWardrobe(engine::Context& ctx) {
        engine::Object* o = ctx.create("Wardrobe");
        o->setTag(game::HideSpot::kTag);
        o->transform().setPosition(kWardrobe);
        o->add<engine::BoxCollider>(Vec3{0, 1, 0}, Vec3{1.2f, 2, 0.8f})->setTrigger(true);
        engine::Object* inside = ctx.create("HidePosition", o);
        inside->transform().setLocalPosition({0, 0, 0});
        engine::Object* out = ctx.create("ExitPosition", o);
        out->transform().setLocalPosition({0, 0, 1.5f});
        wardrobe = o->add<game::HideSpot>();
        wardrobe->hidePosition = inside->ref();
        wardrobe->exitPosition = out->ref();
    }
    void makeHidingZone(engine::Context& ctx) {
        engine::Object* o = ctx.create("HidingZone");
        o->transform().setPosition(kHidingZone + Vec3{0, 1, 0});
        o->add<engine::BoxCollider>(Vec3::zero(), Vec3{3, 2, 3})->setTrigger(true);
        hidingZone = o->add<game::TriggerVisibility>();
    }
    void makePlayer(engine::Context& ctx, Vec3 at) {
        player = ctx.create("Player");
        player->setTag("Player");
        player->setLayer(kPlayerLayer);
        player->transform().setPosition(at);
        auto* capsule = player->add<engine::CharacterController>();
        capsule->setHeight(2);
        capsule->setRadius(0.4f);
        capsule->setCenter({0, 1, 0});
    }
    void makeKiller(engine::Context& ctx, const ArenaOptions& o) {
        killer = ctx.create("Killer");
        killer->setTag("Killer");
        killer->setLayer(kKillerLayer);
        killer->transform().setPositionAndRotation(o.killerAt, engine::Quat::euler(0, o.killerYaw, 0));
        // The killer's body collider moves with him: it stays out of the navigation mesh.
        killer->add<engine::CapsuleCollider>(Vec3{0, 1, 0}, 0.4f, 2.0f)->setNavigationOptOut(true);
        if (o.withAgent) agent = killer->add<engine::NavMeshAgent>();
        eyes = ctx.create("Eyes", killer);
        eyes->transform().setLocalPosition({0, 1.6f, 0});
        if (o.withMachine) {
            engine::Object* model = ctx.create("Model", killer);
            animator = model->add<engine::Animator>(killerMachine());
        }
        if (o.withMusic) music = killer->add<engine::AudioSource>();
        if (!o.withAI) return;
        ai = killer->add<ChaseAI>();
        ai->player = player ? player->ref() : engine::Ref<engine::Object>();
        ai->eyes = eyes->ref();
        ai->agent = engine::Ref<engine::NavMeshAgent>(agent);
        auto& physics = ctx.system<engine::Physics>();
        ai->obstacleMask = physics.mask({"Default", "Doors", "Player"});
        ai->doorMask = physics.mask({"Doors"});
        for (engine::Object* p : patrolPoints) ai->patrolPoints.push_back(p->ref());
        if (music) {
            ai->chaseMusicSource = engine::Ref<engine::AudioSource>(music);
            ai->chaseMusicClip = engine::AudioClip::make("ChaseMusic", 30);
        }
        if (o.aiOff) ai->setEnabled(false);
    }
};

}  // namespace killer_test
