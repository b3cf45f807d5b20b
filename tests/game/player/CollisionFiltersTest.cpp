// The collision filters and pushers on real colliders, bodies and the capsule controller: which pairs stop
// meeting, what a push, a repelling volume and a moving surface do to bodies.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Context.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "game/player/CarryRigidBody.h"
#include "game/player/IgnoreForPlayerAndPickable.h"
#include "game/player/IgnorePickableCollision.h"
#include "game/player/PickableRepeller.h"
#include "game/player/PlayerIgnoreCollisions.h"
#include "game/player/PlayerIgnorePickable.h"
#include "game/player/PlayerOnlyCollider.h"
#include "game/player/PlayerPush.h"
#include "game/player/PushRigidbodies.h"
#include "tests/support/Fixture.h"
#include "tests/support/PhysicsBoxes.h"

namespace {

using engine::Collider;
using engine::Object;
using engine::Vec3;
using testing_support::makeBox;
using testing_support::makeDynamicBox;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPlayerLayer = 10;
constexpr int kInteractLayer = 8;
constexpr int kObstacleLayer = 9;
// Unlike the three layers above, this one gets no name in build and holds none of the common
// objects, so switching its pairs off touches nothing but a barrier put on it.
constexpr int kBarrierLayer = 12;

/// A floor, a player capsule at the origin facing +z, a loose item tagged "Pickable" and an untagged prop.
struct FilterScene {
    testing_support::Fixture f;
    Object* player = nullptr;
    engine::CharacterController* capsule = nullptr;
    Object* item = nullptr;
    Object* prop = nullptr;
    // Null unless a placing function or a test fills it in, as with killer; apart looks up the
    // collider through the pointer, so it must not be called on either before that.
    Object* barrier = nullptr;
    Object* killer = nullptr;

    engine::Physics& physics() { return f.ctx().system<engine::Physics>(); }
    Collider* first(Object* o) { return o->get<Collider>(); }
    // Asks about the first collider of each object, which for the player is his capsule. The table
    // below uses it for filters that work by pair as well as by layer; isIgnoring is asked where
    // the capsule is filtered directly.
    bool apart(Object* a, Object* b) { return physics().suppressedPair(first(a), first(b)); }

    // Builds the common scene, lets extra add to it, then runs one frame so that the components
    // have started and their filters stand when build returns. extra runs last and may use player,
    // item and prop, which are set by then.
    void build(const std::function<void(engine::Context&, FilterScene&)>& extra = {}) {
        f.build([&](engine::Context& ctx) {
            auto& ph = ctx.system<engine::Physics>();
            // The layer filter finds its layers by name, so the names have to exist before the
            // components start.
            ph.setLayerName(kInteractLayer, "Interact");
            ph.setLayerName(kObstacleLayer, "Obstacles");
            ph.setLayerName(kPlayerLayer, "Player");
            // Sizes are full extents: a centre at -0.5 and a height of 1 put the floor's top at y
            // = 0, and the other heights here are half sizes above it.
            makeBox(ctx, "Floor", {0, -0.5f, 0}, {40, 1, 40})->setLayer(kObstacleLayer);
            player = ctx.create("Player");
            player->setTag("Player");
            player->setLayer(kPlayerLayer);
            capsule = player->add<engine::CharacterController>();
            capsule->setHeight(1.8f);
            capsule->setRadius(0.35f);
            capsule->setCenter({0, 0.9f, 0});
            item = makeDynamicBox(ctx, "Item", {3, 0.15f, 0}, {0.3f, 0.3f, 0.3f}, 0.5f);
            item->setTag("Pickable");
            item->setLayer(kInteractLayer);
            prop = makeDynamicBox(ctx, "Prop", {-3, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
            if (extra) extra(ctx, *this);
        });
        f.step(kFrame);
    }
};

void placePlayerFilter(engine::Context&, FilterScene& s) { s.player->add<game::PlayerIgnoreCollisions>(); }

void placeBarrier(engine::Context& ctx, FilterScene& s) {
    s.barrier = makeBox(ctx, "Barrier", {0, 1, 5}, {4, 2, 0.2f});
    s.barrier->add<game::PlayerOnlyCollider>();
}

void placeLayerBarrier(engine::Context& ctx, FilterScene& s) {
    s.barrier = makeBox(ctx, "Barrier", {0, 1, 5}, {4, 2, 0.2f});
    s.barrier->setLayer(kBarrierLayer);
    s.barrier->add<game::IgnoreForPlayerAndPickable>();
}

void placeKiller(engine::Context& ctx, FilterScene& s) {
    s.killer = ctx.create("Killer");
    s.killer->add<engine::CapsuleCollider>(Vec3{0, 1, 0}, 0.4f, 2.0f);
    s.killer->transform().setPosition({8, 0, 8});
    s.killer->add<game::IgnorePickableCollision>();
}

TEST(CollisionFilters, EachFilterSeparatesItsPairsAndNoOthers) {
    // place sets up one filter, pairApart asks about one pair and apart is the expected answer.
    // The false rows matter as much as the true ones: a filter that ignored everything would pass
    // the rest.
    struct Case {
        const char* name;
        std::function<void(engine::Context&, FilterScene&)> place;
        std::function<bool(FilterScene&)> pairApart;
        bool apart;
    };
    const Case cases[] = {
        {"player ignores a pickable", placePlayerFilter,
         [](FilterScene& s) { return s.physics().isIgnoring(s.capsule, s.first(s.item)); }, true},
        {"player still meets a prop", placePlayerFilter,
         [](FilterScene& s) { return s.physics().isIgnoring(s.capsule, s.first(s.prop)); }, false},
        {"player ignores a listed prop and its child",
         [](engine::Context& ctx, FilterScene& s) {
             // The child is parented before the filter is added, so it belongs to the prop when
             // the filter goes through its list.
             makeBox(ctx, "PropChild", {-3, 0.8f, 0}, {0.2f, 0.2f, 0.2f})->setParent(s.prop, true);
             s.player->add<game::PlayerIgnoreCollisions>()->objectsToIgnore.push_back(s.prop->ref());
         },
         [](FilterScene& s) {
             return s.physics().isIgnoring(s.capsule, s.first(s.prop)) &&
                    s.physics().isIgnoring(s.capsule, s.prop->child(0)->get<Collider>());
         },
         true},
        {"barrier lets a pickable through",
         placeBarrier,
         [](FilterScene& s) { return s.apart(s.barrier, s.item); }, true},
        {"barrier stops the player",
         placeBarrier,
         [](FilterScene& s) { return s.apart(s.barrier, s.player); }, false},
        {"barrier stops a prop",
         placeBarrier,
         [](FilterScene& s) { return s.apart(s.barrier, s.prop); }, false},
        {"killer ignores a pickable",
         placeKiller,
         [](FilterScene& s) { return s.apart(s.killer, s.item); }, true},
        {"killer meets the player",
         placeKiller,
         [](FilterScene& s) { return s.apart(s.killer, s.player); }, false},
        {"barrier layer off against player and items",
         placeLayerBarrier,
         [](FilterScene& s) { return s.apart(s.barrier, s.player) && s.apart(s.barrier, s.item); }, true},
        {"barrier layer still meets a prop",
         placeLayerBarrier,
         [](FilterScene& s) { return s.apart(s.barrier, s.prop); }, false},
    };
    for (const Case& c : cases) {
        FilterScene s;
        s.build(c.place);
        EXPECT_EQ(c.pairApart(s), c.apart) << c.name;
    }
}

TEST(CollisionFilters, PlayerIgnoresAPickableHeRunsIntoAfterTheStart) {
    FilterScene s;
    s.build([](engine::Context&, FilterScene& scene) { scene.player->add<game::PlayerIgnoreCollisions>(); });
    // Made after the start and still untagged, so the filter has had no reason to ignore it; the
    // tag comes later, and the contact itself has to trigger the ignoring.
    Object* late = makeDynamicBox(s.f.ctx(), "LateItem", {0, 0.15f, 1.2f}, {0.3f, 0.3f, 0.3f}, 0.5f);
    s.f.steps(5, kFrame);
    EXPECT_FALSE(s.physics().isIgnoring(s.capsule, late->get<Collider>()));
    late->setTag("Pickable");
    for (int i = 0; i < 30; ++i) {
        // The small downward part keeps the capsule on the floor. Forward, 30 moves of 0.05 add up
        // to 1.5, whereas a blocking item with its near face at 1.05 would stop the capsule of
        // radius 0.35 near 0.7.
        s.capsule->move({0, -0.01f, 0.05f});
        s.f.step(kFrame);
    }
    EXPECT_TRUE(s.physics().isIgnoring(s.capsule, late->get<Collider>()));
    EXPECT_GT(s.player->transform().position().z, 1.3f) << "the item no longer blocks him";
}

TEST(CollisionFilters, PlayerIgnoreCollisionsWithoutAControllerLogsAndDoesNothing) {
    testing_support::Fixture f;
    Object* item = nullptr;
    Object* lone = nullptr;
    f.build([&](engine::Context& ctx) {
        item = makeDynamicBox(ctx, "Item", {3, 0.15f, 0}, {0.3f, 0.3f, 0.3f}, 0.5f);
        item->setTag("Pickable");
        // It has a collider but no CharacterController, so a missing capsule is the thing
        // reported, and its box must not be filtered in the capsule's place.
        lone = makeBox(ctx, "NotAPlayer", {0, 1, 0}, {1, 1, 1});
        lone->add<game::PlayerIgnoreCollisions>();
    });
    f.step(kFrame);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Error, game::PlayerIgnoreCollisions::kNoControllerError));
    EXPECT_FALSE(f.ctx().system<engine::Physics>().isIgnoring(lone->get<Collider>(), item->get<Collider>()));
}

TEST(CollisionFilters, ABarrierLetsThroughAnItemMadeAfterTheStart) {
    FilterScene s;
    s.build([](engine::Context& ctx, FilterScene& scene) {
        scene.barrier = makeBox(ctx, "Barrier", {0, 1, 5}, {4, 2, 0.2f});
        scene.barrier->add<game::PlayerOnlyCollider>();
    });
    Object* late = makeDynamicBox(s.f.ctx(), "LateItem", {0, 0.6f, 3.5f}, {0.2f, 0.2f, 0.2f}, 0.5f);
    late->setTag("Pickable");
    // At 6 m/s for half a second the item covers up to 3 m from z = 3.5. If the barrier held it,
    // its centre would stop near 4.8, in front of the face at 4.9; the check at 5.5 lies beyond
    // the far face at 5.1.
    late->get<engine::RigidBody>()->setVelocity({0, 0, 6});
    s.f.steps(30, kFrame);
    EXPECT_GT(late->transform().position().z, 5.5f) << "the thrown item flew through the barrier";
    EXPECT_TRUE(s.apart(s.barrier, late));
}

TEST(CollisionFilters, ABarrierOnAStructureLayerIgnoresOnlyItsOwnColliders) {
    FilterScene s;
    s.build([](engine::Context& ctx, FilterScene& scene) {
        scene.barrier = makeBox(ctx, "Barrier", {0, 1, 5}, {4, 2, 0.2f});  // on "Default", like the floor could be
        scene.barrier->add<game::IgnoreForPlayerAndPickable>();
    });
    // Switching off Default against the player's layer would let him through floors on that layer,
    // so here the filter must suppress pairs of the barrier's own collider and leave the layer
    // table alone.
    EXPECT_TRUE(s.physics().layersCollide(engine::kLayerDefault, kPlayerLayer)) << "the floors still hold the player";
    EXPECT_TRUE(s.physics().layersCollide(engine::kLayerDefault, kInteractLayer));
    EXPECT_TRUE(s.apart(s.barrier, s.player));
    EXPECT_TRUE(s.apart(s.barrier, s.item));
    EXPECT_FALSE(s.apart(s.barrier, s.prop));
    EXPECT_NE(s.f.logText().find("carries the level's structure"), std::string::npos) << s.f.logText();
    // The player still stands on a floor of that layer.
    Object* floor = makeBox(s.f.ctx(), "DefaultFloor", {10, -0.5f, 0}, {4, 1, 4});
    // A floor made after the filter started must stay solid to him, which would fail if the
    // suppression went by layer.
    EXPECT_FALSE(s.apart(floor, s.player));
}

TEST(CollisionFilters, AMisspeltLayerChangesNoLayerPair) {
    FilterScene s;
    s.build([](engine::Context& ctx, FilterScene& scene) {
        scene.barrier = makeBox(ctx, "Barrier", {0, 1, 5}, {4, 2, 0.2f});
        scene.barrier->setLayer(kBarrierLayer);
        // Set before the component's first frame. The item layer's name is still right, yet its
        // pair must stay on too: one unknown name stops the whole change.
        scene.barrier->add<game::IgnoreForPlayerAndPickable>()->playerLayerName = "Playr";
    });
    EXPECT_TRUE(s.f.hasLog(engine::LogLevel::Error, game::IgnoreForPlayerAndPickable::kUnknownLayerError));
    EXPECT_TRUE(s.physics().layersCollide(kBarrierLayer, kPlayerLayer));
    EXPECT_TRUE(s.physics().layersCollide(kBarrierLayer, kInteractLayer));
}

TEST(CollisionFilters, KillerWithoutAColliderWarnsAndIgnoresNothing) {
    testing_support::Fixture f;
    Object* killer = nullptr;
    f.build([&](engine::Context& ctx) { killer = ctx.create("Killer"); killer->add<game::IgnorePickableCollision>(); });
    f.step(kFrame);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Warning, game::IgnorePickableCollision::kNoColliderWarning));
    killer->get<game::IgnorePickableCollision>()->IgnoreNewPickable(nullptr);  // nothing to do, no crash
}

TEST(CollisionFilters, AnItemTouchingAPickableFilterIsIgnoredFromThen) {
    FilterScene s;
    s.build([](engine::Context& ctx, FilterScene& scene) {
        scene.barrier = makeBox(ctx, "Shelf", {3, 1, 0}, {1, 0.1f, 1});
        scene.barrier->add<game::PlayerIgnorePickable>();
    });
    // The shelf's top is at 1.05, so the item first touches it with its centre at 1.15 and would
    // rest there; a final height below 0.9 means it passed the shelf, whose underside is at 0.95.
    Object* falling = makeDynamicBox(s.f.ctx(), "Falling", {3, 1.4f, 0}, {0.2f, 0.2f, 0.2f}, 0.5f);
    falling->setTag("Pickable");
    s.f.steps(60, kFrame);
    EXPECT_TRUE(s.apart(s.barrier, falling));
    EXPECT_LT(falling->transform().position().y, 0.9f) << "it fell through the shelf after the first touch";
}

// ---- pushers ----

TEST(PlayerPush, WalkingIntoACrateSlidesItAlongTheFacingAndGivesItsDampingBack) {
    FilterScene s;
    Object* crate = nullptr;
    s.build([&](engine::Context& ctx, FilterScene& scene) {
        scene.player->add<game::PlayerPush>();
        // A light box: the push is a few newtons against its friction.
        crate = makeDynamicBox(ctx, "Crate", {0, 0.3f, 1.1f}, {0.6f, 0.6f, 0.6f}, 0.4f);
        crate->get<engine::RigidBody>()->setLinearDamping(0.2f);
    });
    auto* body = crate->get<engine::RigidBody>();
    const float startZ = crate->transform().position().z;
    auto* push = s.player->get<game::PlayerPush>();
    // 3 m/s for 90 frames is 4.5 m of walking. The crate's near face is at 0.8 and the capsule's
    // front at 0.35, so the first 0.45 m close the gap before any push.
    for (int i = 0; i < 90; ++i) {
        s.capsule->move({0, -0.01f, 3.0f * static_cast<float>(kFrame)});
        s.f.step(kFrame);
        // The damping is replaced just while the crate counts as pushed, so it is checked in those
        // frames alone; the distance check after the loop shows that pushing took place.
        if (push->PushedCount() > 0) {
            EXPECT_FLOAT_EQ(body->linearDamping(), 1);
            EXPECT_FLOAT_EQ(body->angularDamping(), 5);
        }
    }
    EXPECT_GT(crate->transform().position().z - startZ, 0.5f);
    EXPECT_LT(std::fabs(crate->transform().position().x), 0.1f);
    s.f.steps(3, kFrame);  // he stops: the push ends
    EXPECT_EQ(push->PushedCount(), 0u);
    EXPECT_FLOAT_EQ(body->linearDamping(), 0.2f);
    // 0.05 is the angular damping the body had without being set here, so both original values
    // must be remembered before the push overrides them.
    EXPECT_FLOAT_EQ(body->angularDamping(), 0.05f);
}

TEST(PlayerPush, KinematicBodiesAndOtherTagsStayPut) {
    FilterScene s;
    Object* held = nullptr;
    Object* tagged = nullptr;
    s.build([&](engine::Context& ctx, FilterScene& scene) {
        scene.player->add<game::PlayerPush>();
        // The boxes leave a gap of 0.4 between x = -0.2 and 0.2, narrower than the 0.7 capsule, so
        // walking straight ahead meets both.
        held = makeDynamicBox(ctx, "Held", {-0.6f, 0.4f, 1.2f}, {0.8f, 0.8f, 0.8f});
        held->get<engine::RigidBody>()->setKinematic(true);
        tagged = makeDynamicBox(ctx, "Door", {0.6f, 0.4f, 1.2f}, {0.8f, 0.8f, 0.8f});
        tagged->setTag("Door");
    });
    for (int i = 0; i < 30; ++i) {
        s.capsule->move({0, -0.01f, 0.05f});
        s.f.step(kFrame);
    }
    EXPECT_FLOAT_EQ(held->transform().position().z, 1.2f);
    EXPECT_NEAR(tagged->transform().position().z, 1.2f, 0.02f);
    EXPECT_EQ(s.player->get<game::PlayerPush>()->PushedCount(), 0u);
}

TEST(PushRigidbodies, APushableAboveThePusherGetsTheWholeHorizontalPush) {
    // The same impulse whatever the height of the box's centre: the direction is flattened, then normalised.
    for (float height : {0.4f, 1.6f}) {
        FilterScene s;
        Object* box = nullptr;
        s.build([&](engine::Context& ctx, FilterScene& scene) {
            scene.player->add<game::PushRigidbodies>();
            box = makeDynamicBox(ctx, "Box", {0, height, 0.9f}, {0.8f, 0.8f, 0.8f}, 1);
            box->setTag("Pushable");
            // Keeps the box at 1.6 in the air during the frame that build runs.
            box->get<engine::RigidBody>()->setUseGravity(false);
        });
        auto* body = box->get<engine::RigidBody>();
        body->setVelocity({});
        // The box's near face is at 0.5, 0.15 ahead of the capsule, so a move of 0.2 reaches it.
        // The push lands within move, and the velocity is read before any step could change it.
        // With mass 1, a speed of 3 is an impulse of 3.
        s.capsule->move({0, 0, 0.2f});
        const Vec3 v = body->velocity();
        EXPECT_NEAR(std::hypot(v.x, v.z), 3.0f, 0.05f) << "box centre at " << height;
        EXPECT_NEAR(v.y, 0, 1e-4f);
    }
}

TEST(PushRigidbodies, OnlyPushablesThatAreNotThePushersOwn) {
    FilterScene s;
    Object* own = nullptr;
    Object* plain = nullptr;
    s.build([&](engine::Context& ctx, FilterScene& scene) {
        scene.player->add<game::PushRigidbodies>();
        own = makeDynamicBox(ctx, "Carried", {0, 1.0f, 0.9f}, {0.3f, 0.3f, 0.3f});
        own->setTag("Pushable");
        own->get<engine::RigidBody>()->setUseGravity(false);
        own->setParent(scene.player, true);
        // Untagged, in reach of the move with its near face at 0.5, and free of gravity, so a
        // velocity of exactly zero afterwards means no impulse was given.
        plain = makeDynamicBox(ctx, "Plain", {0.2f, 0.4f, 0.9f}, {0.8f, 0.8f, 0.8f});
        plain->get<engine::RigidBody>()->setUseGravity(false);
    });
    s.physics().ignoreCollision(s.capsule, own->get<Collider>(), false);
    own->get<engine::RigidBody>()->setVelocity({});
    plain->get<engine::RigidBody>()->setVelocity({});
    s.capsule->move({0, 0, 0.2f});
    EXPECT_EQ(own->get<engine::RigidBody>()->velocity().length(), 0);
    EXPECT_EQ(plain->get<engine::RigidBody>()->velocity().length(), 0);
}

TEST(PickableRepeller, PushesItemsOutHorizontallyAndNothingAtItsCentre) {
    FilterScene s;
    Object* volume = nullptr;
    Object* centred = nullptr;
    s.build([&](engine::Context& ctx, FilterScene& scene) {
        volume = testing_support::makeTriggerBox(ctx, "Repeller", {3, 0.5f, 0}, {3, 1, 3});
        volume->add<game::PickableRepeller>();
        scene.item->transform().setPosition({3.5f, 0.15f, 0});
        // Level with the volume's centre in x and z, it has no horizontal direction to be pushed
        // in; normalising that zero vector must not produce a stray or NaN push.
        centred = makeDynamicBox(ctx, "Centred", {3, 0.15f, 0}, {0.3f, 0.3f, 0.3f}, 4);
        centred->setTag("Pickable");
        scene.prop->transform().setPosition({3, 0.25f, 1});
    });
    s.f.steps(30, kFrame);
    EXPECT_GT(s.item->transform().position().x, 3.7f);
    EXPECT_NEAR(s.item->transform().position().z, 0, 0.05f);
    EXPECT_NEAR(centred->transform().position().x, 3, 1e-3f);
    EXPECT_NEAR(centred->transform().position().z, 0, 1e-3f);
    EXPECT_NEAR(s.prop->transform().position().z, 1, 1e-3f) << "untagged props are not repelled";
}

TEST(CarryRigidBody, ASurfaceCarriesWhatRestsOnItFromItsOwnStartAndForgetsWhatIsGone) {
    testing_support::Fixture f;
    Object* platform = nullptr;
    Object* crate = nullptr;
    Object* crate2 = nullptr;
    f.build([&](engine::Context& ctx) {
        // A surface moved by code without a body of its own: only the carry moves what rests on it.
        platform = makeBox(ctx, "Platform", {5, 0.5f, 5}, {4, 0.2f, 4});
        platform->add<game::CarryRigidBody>();
        crate = makeDynamicBox(ctx, "Crate", {5, 0.85f, 5}, {0.5f, 0.5f, 0.5f});
        crate2 = makeDynamicBox(ctx, "Crate2", {6, 0.85f, 6}, {0.5f, 0.5f, 0.5f});
    });
    f.steps(30, kFrame);
    auto* carry = platform->get<game::CarryRigidBody>();
    ASSERT_EQ(carry->CarriedCount(), 2u);
    // The carry works on the change in the platform's position. Measured from the origin, the
    // first change would be 5 in x and would throw the crates.
    EXPECT_NEAR(crate->transform().position().x, 5, 0.01f) << "no jump by the platform's whole position";
    // Destroyed while it is still carried, so the following frames run after one of the counted
    // bodies is gone; the count must fall to 1.
    f.ctx().destroy(crate2);
    const float startX = crate->transform().position().x;
    for (int i = 0; i < 50; ++i) {
        platform->transform().setPosition(platform->transform().position() + Vec3{0.02f, 0, 0});
        f.step(kFrame);
    }
    const float travelled = platform->transform().position().x - 5;
    EXPECT_NEAR(crate->transform().position().x - startX, travelled, 0.1f);
    EXPECT_EQ(carry->CarriedCount(), 1u);
}

}  // namespace
