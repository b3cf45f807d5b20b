// The hanging strongbox in the barn. A rope hangs from the roof with the box on its end; the rope's "Cut"
// works through the rope, then drops the box to the floor, where it lies when the cut has run. Inside, the carry zone keeps what lies in the box (the cog)
// riding with it; round it, the repeller kicks loose items away. The lock is the box's front door, hinged at
// its west edge, and swings out once forced.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/Greybox.h"
#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/Parts.h"
#include "content/gameplay/Strongbox.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "game/world/LockOpen.h"
#include "game/world/PushObjectsFromSafe.h"
#include "game/world/RopeCut.h"
#include "game/world/SafeCarryZone.h"

namespace content {

using engine::Quat;
using engine::Vec3;
using namespace level;
using namespace parts;
using namespace strongbox;

namespace {

constexpr float kGravity = 9.81f;
/// Seconds the box lies on the floor before the cut has run: what it carried is let go once it is still.
constexpr float kLandedSeconds = 0.15f;
/// The rope's drawn thickness, and the thicker volume the look ray meets, so that a thumb finds it.
constexpr float kRopeThickness = 0.06f;
constexpr float kRopeReach = 0.2f;
/// The repeller's depth round the box; its slab under the box reaches down to a gap above the floor.
constexpr float kRepellerDepth = 0.3f;
constexpr float kRepellerGap = 0.02f;

/// The box's local poses under the rope while the cut runs: it hangs while the macheta works through the
/// rope, then falls from rest under gravity to the floor and lies there before the cut has run its length.
std::vector<engine::PoseKey> cutKeys(Vec3 hanging) {
    const float fall = std::sqrt(2 * kDrop / kGravity);
    const float from = kCutSeconds - kLandedSeconds - fall;
    constexpr int kKeys = 6;
    std::vector<engine::PoseKey> keys{{0, hanging, Quat::identity()}};
    for (int i = 0; i <= kKeys; ++i) {
        const float t = fall * static_cast<float>(i) / kKeys;
        keys.push_back({from + t, hanging - Vec3{0, std::min(kDrop, kGravity * t * t / 2), 0}, Quat::identity()});
    }
    return keys;
}

/// The box's five walls and its lock: the front door, hinged at the west edge, which swings out.
game::LockOpen* walls(engine::Context& ctx, engine::Object* box) {
    const Vec3 c = box->transform().position();
    const float w = kStrongboxSize.x, h = kStrongboxSize.y, d = kStrongboxSize.z, t = kStrongboxWall;
    for (auto [name, offset, size] : {std::tuple{"StrongboxFloor", Vec3{0, -h / 2 + t / 2, 0}, Vec3{w, t, d}},
                                      std::tuple{"StrongboxTop", Vec3{0, h / 2 - t / 2, 0}, Vec3{w, t, d}},
                                      std::tuple{"StrongboxBack", Vec3{0, 0, d / 2 - t / 2}, Vec3{w, h, t}},
                                      std::tuple{"StrongboxWest", Vec3{-w / 2 + t / 2, 0, 0}, Vec3{t, h, d}},
                                      std::tuple{"StrongboxEast", Vec3{w / 2 - t / 2, 0, 0}, Vec3{t, h, d}}}) {
        engine::Object* wall = part(ctx, name, box, c + offset, Quat::identity(), Vec3::zero(), size, greybox::kMetal, kObstacleLayer);
        // It moves with the box, so it stays out of the bake; the box's carve stands in for it.
        wall->get<engine::Collider>()->setNavigationOptOut(true);
    }
    // The lock's own transform is its pivot: its origin is the hinge.
    engine::Object* door = part(ctx, kLockName, box, c + Vec3{-w / 2, 0, -d / 2}, Quat::identity(), {w / 2, 0, -t / 2}, {w, h, t},
                                greybox::kRock, kInteractLayer, game::LockOpen::kTag);
    door->get<engine::Collider>()->setNavigationOptOut(true);
    sound(*door, "LockForced", 1);
    return door->add<game::LockOpen>();
}

/// The repeller round the box: slabs over, under and beside it, so that it kicks what comes at the box from
/// outside and never what lies inside; the one under it keeps dropped items from lying where it falls. The
/// slabs keep a gap from the box, the lock, the floor and one another: every volume that touches a collider is
/// a pair the physics carries on every step.
engine::Object* repeller(engine::Context& ctx, engine::Object* box) {
    const float w = kStrongboxSize.x, h = kStrongboxSize.y, d = kStrongboxSize.z, m = kRepellerDepth, g = kRepellerGap;
    const float under = kStrongboxHangBottom - kStrongbox.y - 2 * g;
    const float front = d / 2 + kStrongboxWall + g;  // clear of the lock's face
    engine::Object* o = ctx.create(kRepellerName, box);
    o->transform().setLocalPosition(Vec3::zero());
    o->setLayer(engine::kLayerDefault);
    for (auto [centre, size] : {std::pair{Vec3{0, h / 2 + g + m / 2, 0}, Vec3{w + 2 * m, m, d + 2 * m}},
                                std::pair{Vec3{0, -h / 2 - g - under / 2, 0}, Vec3{w + 2 * m, under, d + 2 * m}},
                                std::pair{Vec3{-w / 2 - g - m / 2, 0, 0}, Vec3{m, h, d + 2 * m}},
                                std::pair{Vec3{w / 2 + g + m / 2, 0, 0}, Vec3{m, h, d + 2 * m}},
                                std::pair{Vec3{0, 0, -front - m / 2}, Vec3{w, h, m}},
                                std::pair{Vec3{0, 0, d / 2 + g + m / 2}, Vec3{w, h, m}}})
        o->add<engine::BoxCollider>(centre, size)->setTrigger(true);
    o->add<game::PushObjectsFromSafe>();
    return o;
}

}  // namespace

void buildStrongbox(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    const Room* barn = findRoom("Barn");
    if (!barn) return;
    engine::Object* root = ctx.create("StrongboxRig");
    const float w = kStrongboxSize.x, h = kStrongboxSize.y, d = kStrongboxSize.z, t = kStrongboxWall;
    const float hangY = kStrongboxHangBottom + h / 2;
    const float ropeBottom = hangY + h / 2, ropeLength = barn->ceilingY - ropeBottom;

    // The rope, from the roof to the box's top; it stays hanging there once the box has dropped off its end.
    const Vec3 ropeAt{kStrongbox.x, ropeBottom + ropeLength / 2, kStrongbox.z};
    engine::Object* rope = part(ctx, kRopeName, root, ropeAt, Quat::identity(), Vec3::zero(), {kRopeReach, ropeLength, kRopeReach},
                                greybox::kFence, kInteractLayer, game::RopeCut::kTag);
    rope->get<engine::Collider>()->setNavigationOptOut(true);
    rope->get<engine::Renderer>()->setMesh(engine::MeshShape::Box, Vec3::zero(), Vec3{kRopeThickness, ropeLength, kRopeThickness});
    const Vec3 hanging{0, hangY - ropeAt.y, 0};
    auto machine = std::make_shared<engine::AnimatorController>("StrongboxRope");
    machine->addClip("Hang", 1).addClip(game::RopeCut::kCutState, kCutSeconds);
    machine->addState(poseState("Hang", 1, {move(kBoxName, hanging, Quat::identity(), hanging, Quat::identity(), 1)}));
    machine->addState(poseState(game::RopeCut::kCutState, kCutSeconds, {{kBoxName, cutKeys(hanging)}}));
    machine->setDefaultState("Hang");
    rope->add<engine::Animator>(machine);
    auto* cut = rope->add<game::RopeCut>();
    engine::AudioSource* creak = sound(*rope, "RopeCreak", 3);
    creak->setLoop(true);
    cut->loopAudioSource = engine::Ref<engine::AudioSource>(creak);
    engine::Object* snapAt = greybox::point(ctx, "StrongboxRopeSnap", {kStrongbox.x, ropeBottom, kStrongbox.z}, 0, rope);
    cut->cutAudioSource = engine::Ref<engine::AudioSource>(sound(*snapAt, "RopeSnap", 0.6f));

    engine::Object* box = ctx.create(kBoxName, rope);
    box->transform().setLocalPosition(hanging);
    game::LockOpen* lock = walls(ctx, box);
    lock->ropeCutReference = engine::Ref<game::RopeCut>(cut);
    // The killer keeps off the box's footprint whether it hangs (its bottom at his waist) or lies on the
    // floor: the carve reaches from the box's top down to the floor under it while it hangs.
    auto* carve = box->add<engine::NavMeshObstacle>();
    carve->setCenter({0, -kDrop / 2, 0});
    carve->setSize({w + 2 * kBodyClearance, h + kDrop, d + 2 * kBodyClearance});

    engine::Object* zone = ctx.create(kCarryZoneName, box);
    zone->transform().setLocalPosition(Vec3::zero());
    zone->setLayer(engine::kLayerDefault);
    zone->add<engine::BoxCollider>(Vec3::zero(), Vec3{w - 2 * t, h - 2 * t, d - 2 * t})->setTrigger(true);
    zone->add<game::SafeCarryZone>()->safeTransform = box->ref();

    cut->lockOpenScript = engine::Ref<game::LockOpen>(lock);
    cut->safeCarryZoneObject = zone->ref();
    cut->pickableRepellerObject = repeller(ctx, box)->ref();
}

}  // namespace content
