// The held item: pick-up under the hand holder, drop and throw, swapping, items used up or destroyed in the hand.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/RigidBody.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "game/world/InteractableItem.h"
#include "tests/game/HubScene.h"
#include "tests/support/UiDriver.h"

using namespace hub_test;
using engine::Vec3;

namespace {

// Makes a 0.4 cube on the layer used for interaction. When it has a body, gravity is off, so it
// stays at the given place until it is picked up or moved. Without one it can still be held, but a
// drop has nothing to throw.
engine::Object* item(engine::Context& ctx, const std::string& name, const std::string& tag, Vec3 at, bool body) {
    engine::Object* o = box(ctx, name, tag, kInteractLayer, at, {0.4f, 0.4f, 0.4f});
    if (body) o->add<engine::RigidBody>()->setUseGravity(false);
    return o;
}

/// The player's capsule around the eye, found by the hub before the first frame.
engine::CapsuleCollider* capsule(HubScene& s) { return s.player->add<engine::CapsuleCollider>(Vec3{0, 1, 0}, 0.4f, 2.0f); }

// Compares by distance and not axis by axis, with the limit itself included.
bool near(Vec3 a, Vec3 b, float eps = 1e-4f) { return (a - b).length() <= eps; }

// Can be called right after a press, since the hub is expected to have parented the item, zeroed
// its local pose and shown the drop button without waiting for a frame. An item without a body
// just skips the kinematic check.
void expectHeldInHand(const HubScene& s, engine::Object* o) {
    EXPECT_EQ(s.hub->GetHeldObject(), o);
    EXPECT_EQ(o->parent(), s.hand);
    EXPECT_EQ(o->transform().localPosition(), Vec3::zero());
    EXPECT_EQ(o->transform().localRotation(), engine::Quat::identity());
    if (auto* body = o->get<engine::RigidBody>()) {
        EXPECT_TRUE(body->isKinematic());
    }
    EXPECT_TRUE(s.dropButton->activeSelf());
}

}  // namespace

TEST(HeldItem, SwappingThrowsTheOldItemClearOfThePlayerAndHoldsTheNewOne) {
    testing_support::Fixture f;
    engine::Object* lamp = nullptr;
    engine::Object* bottle = nullptr;
    engine::CapsuleCollider* body = nullptr;
    HubScene s = buildHub(f, [&](engine::Context& ctx, HubScene& scene) {
        body = capsule(scene);
        lamp = item(ctx, "Lamp", "Pickable", ahead(2), true);
        bottle = item(ctx, "Bottle", "Pickable", right(2), true);
        bottle->add<game::InteractableItem>()->displayName = "Bottle";
    });
    // The hub takes its target from the look ray on a frame. A press before this step would have
    // nothing to pick up.
    f.step();
    EXPECT_FALSE(s.dropButton->activeSelf());
    s.actionButton->fireClick();
    expectHeldInHand(s, lamp);

    s.look(90);
    // Turning the view does not change the target by itself. Without this frame the button would
    // still act on what was seen before the turn.
    f.step();
    ASSERT_EQ(s.hub->CurrentTarget(), bottle);
    EXPECT_EQ(s.nameText->text(), "Bottle");
    // A single press does both halves of the swap: the lamp is released and thrown, and the bottle
    // takes its place in the hand.
    s.actionButton->fireClick();

    expectHeldInHand(s, bottle);
    EXPECT_TRUE(bottle->get<game::InteractableItem>()->isCollected);
    EXPECT_EQ(s.nameText->text(), "") << "picking up empties the name label";
    EXPECT_EQ(lamp->parent(), nullptr);
    auto* thrown = lamp->get<engine::RigidBody>();
    EXPECT_FALSE(thrown->isKinematic());
    // The throw goes along the view with an upward part of 0.3, brought to a speed of 12. The
    // vector's length is about 1.044, so the velocity comes to about (11.49, 3.45, 0). It is read
    // before another frame can change it.
    const Vec3 expected = Vec3(1, 0.3f, 0).normalised() * 12.0f;  // the view looks along +x
    EXPECT_TRUE(near(thrown->velocity(), expected, 1e-3f)) << thrown->velocity().x << ' ' << thrown->velocity().y;
    EXPECT_GT(thrown->angularVelocity().length(), 0.0f);

    auto& physics = f.ctx().system<engine::Physics>();
    // The thrown lamp and the player's capsule ignore each other for half a second, so the lamp
    // does not collide with him as it leaves the hand. The checks at 0.45 s and 0.55 s close in on
    // that time from both sides.
    EXPECT_TRUE(physics.isIgnoring(lamp->get<engine::Collider>(), body));
    f.runFor(0.45);
    EXPECT_TRUE(physics.isIgnoring(lamp->get<engine::Collider>(), body));
    f.runFor(0.1);
    EXPECT_FALSE(physics.isIgnoring(lamp->get<engine::Collider>(), body));
}

TEST(HeldItem, TheSpinIsDrawnPerAxisWithinTheSpinForce) {
    testing_support::Fixture f;
    engine::Object* lamp = nullptr;
    HubScene s = buildHub(f, [&](engine::Context& ctx, HubScene&) {
        lamp = item(ctx, "Lamp", "Pickable", ahead(2), true);
        // A body's angular speed is capped. The limit is raised far out of reach so that the spin
        // read below is the full result of the torque.
        lamp->get<engine::RigidBody>()->setMaxAngularSpeed(1000);
    });
    f.step();
    s.actionButton->fireClick();
    // A copy of the generator, taken just before the drop, so it will give the same numbers as the
    // drop draws. Copied any later, it would already be past them.
    engine::Random replay = f.ctx().random();
    s.hub->DropObject();
    // Separate declarators are evaluated from left to right, so the draws come in the order x, y,
    // z. Written as arguments of one call, their order would not be fixed.
    const float x = replay.range(-2.0f, 2.0f), y = replay.range(-2.0f, 2.0f), z = replay.range(-2.0f, 2.0f);
    // The probe has the lamp's collider size and no gravity, and takes the replayed torque as an
    // impulse. Comparing the two spins avoids working out the inertia by hand, but it holds only
    // while the probe is built like the lamp.
    auto* probe = f.ctx().create("Probe")->add<engine::RigidBody>();
    probe->object().add<engine::BoxCollider>(Vec3::zero(), Vec3{0.4f, 0.4f, 0.4f});
    probe->setUseGravity(false);
    probe->addTorque({x, y, z}, engine::ForceMode::Impulse);
    EXPECT_TRUE(near(lamp->get<engine::RigidBody>()->angularVelocity(), probe->angularVelocity(), 1e-4f));
}

TEST(HeldItem, AnItemWithoutABodyStaysWhereTheHandWasAtItsOldScale) {
    testing_support::Fixture f;
    engine::Object* cup = nullptr;
    HubScene s = buildHub(f, [&](engine::Context& ctx, HubScene& scene) {
        cup = item(ctx, "Cup", "Pickable", ahead(2), false);
        cup->transform().setLocalScale({2, 2, 2});
        // The hand's scale of 0.5 differs from the cup's 2, so a scale changed by parenting, or
        // not restored on the drop, would show in the checks below.
        scene.hand->transform().setLocalScale({0.5f, 0.5f, 0.5f});
    });
    f.step();
    s.actionButton->fireClick();
    expectHeldInHand(s, cup);
    EXPECT_EQ(s.hub->HeldObjectOriginalScale(), Vec3(2, 2, 2));
    // Read before the drop, as the place where the cup has to stay once it leaves the hand.
    const Vec3 hand = s.hand->transform().position();
    s.hub->DropObject();
    EXPECT_EQ(s.hub->GetHeldObject(), nullptr);
    EXPECT_EQ(cup->parent(), nullptr);
    EXPECT_TRUE(near(cup->transform().position(), hand));
    EXPECT_EQ(cup->transform().localScale(), Vec3(2, 2, 2));
    EXPECT_FALSE(s.dropButton->activeSelf());
    f.runFor(0.5);
    EXPECT_TRUE(near(cup->transform().position(), hand)) << "nothing throws it";
    // A second drop with an empty hand has to return quietly, as callers may drop without asking
    // first whether something is held.
    s.hub->DropObject();  // nothing held: nothing happens
}

TEST(HeldItem, TheDropButtonThrowsTheHeldItemThroughItsSceneBinding) {
    testing_support::Fixture f;
    engine::Object* lamp = nullptr;
    HubScene s = buildHub(f, [&](engine::Context& ctx, HubScene&) { lamp = item(ctx, "Lamp", "Pickable", ahead(2), true); });
    f.step();
    s.actionButton->fireClick();
    ASSERT_EQ(s.hub->GetHeldObject(), lamp);
    s.look(90);  // nothing in view, so no frame renews the drop button
    // The click goes through the UI to the button and not straight to the hub, so the test fails
    // if the scene does not connect the drop button to the hub.
    testing_support::UiDriver(f).click(*s.dropButton);
    EXPECT_EQ(s.hub->GetHeldObject(), nullptr);
    EXPECT_EQ(lamp->parent(), nullptr);
    EXPECT_FALSE(s.dropButton->activeSelf());
    EXPECT_GT(lamp->get<engine::RigidBody>()->velocity().length(), 1.0f) << "with its throw";
}

TEST(HeldItem, AnItemUsedUpOrDestroyedInTheHandCountsAsNone) {
    for (const bool consumed : {true, false}) {
        testing_support::Fixture f;
        engine::Object* wheel = nullptr;
        HubScene s = buildHub(f, [&](engine::Context& ctx, HubScene&) {
            wheel = item(ctx, "Bridge Wheel", "Pickable", ahead(2), true);
            // Something must be in view for a frame to renew the drop button. The crank gives the
            // last look to the right a target, where an empty view would leave the button as it
            // was.
            box(ctx, "Crank", "Untagged", kInteractLayer, right(2));
        });
        f.step();
        s.actionButton->fireClick();
        ASSERT_EQ(s.hub->GetHeldObject(), wheel);
        if (consumed) s.hub->DropObject();  // a consumed item is released first, then destroyed
        // In the second case the item vanishes without the hub being told. The hub must then
        // report an empty hand and not hand out a pointer to a destroyed object.
        f.ctx().destroy(wheel);
        EXPECT_EQ(s.hub->GetHeldObject(), nullptr);
        // With nothing held this changes nothing, not even the button. That is why the button is
        // still on after a plain destroy, but off after the earlier, real drop.
        s.hub->DropObject();
        EXPECT_EQ(s.dropButton->activeSelf(), !consumed) << "a destroyed item leaves the button to the next renewal";
        s.look(90);
        f.step();
        EXPECT_FALSE(s.dropButton->activeSelf());
    }
}

// The scene has nothing to pick up, and the label is filled by hand to show that PickUpObject()
// clears it even when there is no target.
TEST(HeldItem, PickingUpWithNothingRememberedOnlyEmptiesTheNameLabel) {
    testing_support::Fixture f;
    HubScene s = buildHub(f);
    f.step();
    s.nameText->setText("Lamp");
    s.hub->PickUpObject();
    EXPECT_EQ(s.nameText->text(), "");
    EXPECT_EQ(s.hub->GetHeldObject(), nullptr);
}

TEST(HeldItem, TheLookRayOnTheHeldItemOffersNothingForPickableAndTheSameItemAgainForKeyItem) {
    for (const char* tag : {"Pickable", "KeyItem"}) {
        testing_support::Fixture f;
        engine::Object* key = nullptr;
        HubScene s = buildHub(f, [&](engine::Context& ctx, HubScene& scene) {
            key = item(ctx, "Key", tag, ahead(2), true);
            key->add<game::InteractableItem>()->displayName = "Old Key";
            scene.hand->transform().setLocalPosition({0, 0, 1});  // the held item sits in the look ray
        });
        f.step();
        s.actionButton->fireClick();
        ASSERT_EQ(s.hub->GetHeldObject(), key);
        // Clears what the pick-up left behind, so the target and labels checked next come from the
        // new frame, in which the ray meets the held key itself.
        s.hub->ClearUIAndReset();
        f.step();
        // The held key becomes the target under both tags, with its name kept off the label. The
        // tags differ only in whether the action button is offered.
        ASSERT_EQ(s.hub->CurrentTarget(), key) << tag;
        EXPECT_EQ(s.nameText->text(), "") << tag;
        const bool keyItem = std::string(tag) == "KeyItem";
        EXPECT_EQ(s.actionShown(), keyItem) << tag;
        if (!keyItem) continue;
        // The press lets the key go and takes the same one again, so it must end up fully in the
        // hand and not thrown.
        s.actionButton->fireClick();
        expectHeldInHand(s, key);
    }
}

TEST(HeldItem, OneSubscriptionPerDirectorAndTheStopDropsOnlyTheItemHandedOverIfStillHeld) {
    struct Case {
        const char* name;
        bool takeAnother;  ///< the player takes up another item before the stop
    };
    for (const Case& c : {Case{"the shovel still held", false}, Case{"another item taken up meanwhile", true}}) {
        SCOPED_TRACE(c.name);
        testing_support::Fixture f;
        engine::Object* shovel = nullptr;
        engine::Object* lamp = nullptr;
        engine::PlayableDirector* dig = nullptr;
        HubScene s = buildHub(f, [&](engine::Context& ctx, HubScene&) {
            shovel = item(ctx, "Shovel", "Pickable", ahead(2), true);
            // The lamp waits far from the look ray, so the first press can take only the shovel.
            // It is moved into view later, in the case that needs it.
            lamp = item(ctx, "Lamp", "Pickable", {20, kEye, 20}, true);
            dig = ctx.create("Grave")->add<engine::PlayableDirector>(std::make_shared<engine::TimelineAsset>("Grave_Dig", 1.0));
        });
        f.step();
        s.actionButton->fireClick();
        ASSERT_EQ(s.hub->GetHeldObject(), shovel);
        // The shovel is named in the subscription, so the stop can compare it with what is in the
        // hand at that moment. Asking twice must not add a second handler to the director.
        s.hub->SubscribeTimelineStopped(*dig, shovel);
        s.hub->SubscribeTimelineStopped(*dig, shovel);  // asked again: still one
        EXPECT_EQ(dig->stopped().count(), 1u);
        dig->play();
        f.runFor(0.5);
        EXPECT_EQ(s.hub->GetHeldObject(), shovel);
        if (c.takeAnother) {
            lamp->transform().setPosition(ahead(2));
            // The moved lamp becomes the target only on a frame. The press that follows swaps it
            // for the shovel halfway through the timeline.
            f.step();
            s.actionButton->fireClick();
            ASSERT_EQ(s.hub->GetHeldObject(), lamp);
        }
        // Playing time comes to 1.1 s, past the timeline's 1.0 s, so the director has stopped by
        // itself.
        f.runFor(0.6);
        // The handler takes itself off the director even when it finds another item in the hand
        // and drops nothing.
        EXPECT_EQ(dig->stopped().count(), 0u) << "the subscription removed itself at the stop";
        if (c.takeAnother) {
            EXPECT_EQ(s.hub->GetHeldObject(), lamp) << "what he took up since is his to keep";
            continue;
        }
        EXPECT_EQ(s.hub->GetHeldObject(), nullptr) << "dropped when the dig stopped";
        EXPECT_EQ(shovel->parent(), nullptr);
        EXPECT_GT(shovel->get<engine::RigidBody>()->velocity().length(), 1.0f) << "with its throw";
    }
}

TEST(HeldItem, DroppingAgainWithinTheWindowGivesTheItemItsWholeHalfSecondAgain) {
    testing_support::Fixture f;
    engine::Object* lamp = nullptr;
    engine::CapsuleCollider* body = nullptr;
    HubScene s = buildHub(f, [&](engine::Context& ctx, HubScene& scene) {
        body = capsule(scene);
        lamp = item(ctx, "Lamp", "Pickable", ahead(2), true);
    });
    auto& physics = f.ctx().system<engine::Physics>();
    f.step();
    s.actionButton->fireClick();
    ASSERT_EQ(s.hub->GetHeldObject(), lamp);
    s.hub->DropObject();
    f.runFor(0.3);

    // Caught again in flight: back in front of the eye at rest, picked up and dropped once more.
    auto* rigid = lamp->get<engine::RigidBody>();
    // The throw's speed and spin are cleared before the lamp is put back, or the next frame would
    // carry it out of the look ray and there would be nothing to pick up.
    rigid->setVelocity(Vec3::zero());
    rigid->setAngularVelocity(Vec3::zero());
    lamp->transform().setPositionAndRotation(ahead(2), engine::Quat::identity());
    f.step();
    ASSERT_EQ(s.hub->CurrentTarget(), lamp);
    s.actionButton->fireClick();
    ASSERT_EQ(s.hub->GetHeldObject(), lamp);
    s.hub->DropObject();

    // About 0.6 s after the first drop but only 0.3 s after the second. If the first drop's timer
    // still ran, it would have made the pair collide again by now. The next 0.25 s bring the
    // second drop to 0.55 s, past its own half second.
    f.runFor(0.3);  // past the first drop's half second
    EXPECT_TRUE(physics.isIgnoring(lamp->get<engine::Collider>(), body)) << "the first drop's restore is gone";
    f.runFor(0.25);  // past the second drop's
    EXPECT_FALSE(physics.isIgnoring(lamp->get<engine::Collider>(), body));
}
