#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/Physics.h"
#include "tests/support/Fixture.h"
#include "tests/support/PhysicsBoxes.h"

using namespace engine;
using testing_support::Fixture;

namespace {

/// Overlap queries and trigger pairs at both sides of first touch: every shape pair is placed a hair inside and a
/// hair outside of touching, where the gap is known from the geometry; rotated boxes meet corner to face and
/// edge to edge, capsules side to face and cap to cap.
struct TouchCase {
    const char* name;
    std::function<void(Context&)> scene;  // builds the "Target" collider about the origin
    // Whether the probe placed `gap` metres from touching meets the target.
    std::function<bool(Physics&, float gap)> probe;
};

class EnterLog : public Behaviour {
public:
    explicit EnterLog(std::vector<std::string>* out) : out_(out) {}
    const char* className() const override { return "EnterLog"; }
    void onTriggerEnter(const TriggerNotice& n) override { out_->push_back(n.otherInfo.objectName); }

private:
    std::vector<std::string>* out_;
};

bool hitsTarget(const std::vector<Ref<Collider>>& found) {
    for (const Ref<Collider>& c : found)
        if (c && c->object().name() == "Target") return true;
    return false;
}

Object* target(Context& ctx) { return ctx.create("Target"); }

const float kRoot2 = std::sqrt(2.0f);

const TouchCase kTouchCases[] = {
    {"sphere on a box face", [](Context& ctx) { target(ctx)->add<BoxCollider>(Vec3(), Vec3(1, 1, 1)); },
     [](Physics& p, float gap) { return hitsTarget(p.overlapSphere({0, 0.5f + 0.3f + gap, 0}, 0.3f)); }},
    {"sphere on the corner of a turned box",
     [](Context& ctx) {
         Object* o = target(ctx);
         o->transform().setRotation(Quat::euler(0, 45, 0));
         o->add<BoxCollider>(Vec3(), Vec3(1, 1, 1));
     },
     // The corner edge stands at x = sqrt(2)/2.
     [](Physics& p, float gap) { return hitsTarget(p.overlapSphere({kRoot2 / 2 + 0.25f + gap, 0, 0}, 0.25f)); }},
    {"box on a box face", [](Context& ctx) { target(ctx)->add<BoxCollider>(Vec3(), Vec3(1, 1, 1)); },
     [](Physics& p, float gap) { return hitsTarget(p.overlapBox({0.3f, 0, 1.0f + gap}, {0.5f, 0.5f, 0.5f})); }},
    {"corner of a turned box on a face", [](Context& ctx) { target(ctx)->add<BoxCollider>(Vec3(), Vec3(1, 1, 1)); },
     [](Physics& p, float gap) {
         return hitsTarget(p.overlapBox({0.5f + kRoot2 / 2 * 0.6f + gap, 0, 0}, {0.3f, 0.3f, 0.3f}, Quat::euler(0, 45, 0)));
     }},
    {"crossed edges of two turned boxes",
     [](Context& ctx) {
         Object* o = target(ctx);
         o->transform().setRotation(Quat::euler(0, 0, 45));  // top edge along z at y = sqrt(2)/2
         o->add<BoxCollider>(Vec3(), Vec3(1, 1, 1));
     },
     // The probe's bottom edge runs along x; only the cross of the two edges separates them.
     [](Physics& p, float gap) {
         return hitsTarget(p.overlapBox({0, kRoot2 + gap, 0}, {0.5f, 0.5f, 0.5f}, Quat::euler(45, 0, 0)));
     }},
    {"capsule lying on a box", [](Context& ctx) { target(ctx)->add<CapsuleCollider>(Vec3(), 0.2f, 2.0f, 0); },
     [](Physics& p, float gap) { return hitsTarget(p.overlapBox({0.3f, -0.2f - 0.5f - gap, 0}, {0.5f, 0.5f, 0.5f})); }},
    {"capsule end on a box face", [](Context& ctx) { target(ctx)->add<CapsuleCollider>(Vec3(), 0.2f, 2.0f, 0); },
     [](Physics& p, float gap) { return hitsTarget(p.overlapBox({1.0f + 0.5f + gap, 0, 0}, {0.5f, 0.5f, 0.5f})); }},
    {"upright capsule at the corner of a turned box", [](Context& ctx) { target(ctx)->add<CapsuleCollider>(Vec3(), 0.2f, 2.0f); },
     [](Physics& p, float gap) {
         return hitsTarget(p.overlapBox({0.2f + kRoot2 / 2 + gap, 0.3f, 0}, {0.5f, 0.5f, 0.5f}, Quat::euler(0, 45, 0)));
     }},
    {"tilted capsule over a box edge",
     [](Context& ctx) {
         Object* o = target(ctx);
         // Axis along (-1, 1, 0) / sqrt(2), through the origin.
         Quat q = Quat::angleAxis(45, Vec3::forward());
         if ((q * Vec3::up()).x > 0) q = Quat::angleAxis(-45, Vec3::forward());
         o->transform().setRotation(q);
         o->add<CapsuleCollider>(Vec3(), 0.2f, 3.0f);
     },
     // A box whose lower left edge along z passes through (d, d, 0): the segment's nearest point to it is the
     // origin, so the gap is the edge's distance sqrt(2) * d less the radius.
     [](Physics& p, float gap) {
         const float d = (0.2f + gap) / kRoot2;
         return hitsTarget(p.overlapBox({d + 0.5f, d + 0.5f, 0}, {0.5f, 0.5f, 0.5f}));
     }},
    {"sphere on a capsule cap", [](Context& ctx) { target(ctx)->add<CapsuleCollider>(Vec3(), 0.2f, 2.0f); },
     // Cap centre at y = 0.8; the probe comes in at 45 degrees.
     [](Physics& p, float gap) {
         const float r = (0.2f + 0.3f + gap) / kRoot2;
         return hitsTarget(p.overlapSphere({r, 0.8f + r, 0}, 0.3f));
     }},
    {"sphere on a sphere", [](Context& ctx) { target(ctx)->add<SphereCollider>(Vec3(), 0.4f); },
     [](Physics& p, float gap) { return hitsTarget(p.overlapSphere({0, 0, 0.4f + 0.3f + gap}, 0.3f)); }},
};

TEST(ShapesTouch, AHairInsideTouchesAndAHairOutsideDoesNot) {
    for (const TouchCase& c : kTouchCases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.build(c.scene);
        Physics& p = f.ctx().system<Physics>();
        EXPECT_TRUE(c.probe(p, -0.002f));
        EXPECT_TRUE(c.probe(p, 0.0f)) << "touching counts";
        EXPECT_FALSE(c.probe(p, 0.002f));
        EXPECT_FALSE(c.probe(p, 0.05f));
    }
}

/// Trigger capsules and spheres against capsules of bodies and of the controller, the shapes the player and
/// the killer bring into zones, at both sides of touching.
TEST(ShapesTouch, CapsulesEnterTriggersAtFirstTouch) {
    struct Case {
        const char* name;
        float gap;
        bool touching;
    };
    for (const Case c : {Case{"parallel capsules apart", 0.002f, false}, Case{"parallel capsules touching", -0.002f, true},
                         Case{"parallel capsules far", 0.5f, false}}) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::vector<std::string> log;
        f.build([&](Context& ctx) {
            Object* zone = ctx.create("Zone");
            zone->add<CapsuleCollider>(Vec3(), 0.5f, 3.0f)->setTrigger(true);
            Object* pole = ctx.create("Pole");
            pole->transform().setPosition({0.5f + 0.25f + c.gap, 1.0f, 0});
            pole->add<CapsuleCollider>(Vec3(), 0.25f, 2.0f);
            pole->add<RigidBody>()->setKinematic(true);
            zone->add<EnterLog>(&log);
        });
        f.step(0.02);
        EXPECT_EQ(!log.empty(), c.touching) << testing::PrintToString(log);
    }
}

}  // namespace

namespace {

std::vector<std::string> names(const std::vector<Ref<Collider>>& found) {
    std::vector<std::string> out;
    for (const Ref<Collider>& c : found) out.push_back(c ? c->object().name() : "?");
    return out;
}

}  // namespace

TEST(OverlapTrigger, ATriggerFindsWhatItsPairsWouldFindAndNothingWhileOutOfTheWorld) {
    Fixture f;
    Collider* zone = nullptr;
    Collider* solid = nullptr;
    f.build([&](Context& ctx) {
        zone = testing_support::makeTriggerBox(ctx, "Zone", {0, 0, 0}, {4, 2, 4})->get<Collider>();
        testing_support::makeBox(ctx, "Inside", {1, 0, 1}, {0.5f, 0.5f, 0.5f});
        testing_support::makeTriggerBox(ctx, "OtherZone", {1.9f, 0, 0}, {0.5f, 0.5f, 0.5f});
        testing_support::makeBox(ctx, "Outside", {3, 0, 0}, {0.5f, 0.5f, 0.5f});
        Object* apart = testing_support::makeBox(ctx, "OnAnotherLayer", {-1, 0, -1}, {0.5f, 0.5f, 0.5f});
        apart->setLayer(5);
        solid = testing_support::makeBox(ctx, "Solid", {10, 0, 0}, {4, 2, 4})->get<Collider>();
    });
    auto& physics = f.ctx().system<Physics>();
    physics.setLayerCollision(0, 5, false);
    f.step(0.02);

    EXPECT_EQ(names(physics.overlapTrigger(*zone)), (std::vector<std::string>{"Inside", "OtherZone"}));
    EXPECT_TRUE(physics.overlapTrigger(*solid).empty()) << "a solid collider is not a trigger volume";

    // Moved since the step: the query sees where it stands now.
    zone->object().transform().setPosition({4, 0, 0});
    EXPECT_EQ(names(physics.overlapTrigger(*zone)), (std::vector<std::string>{"OtherZone", "Outside"}));

    zone->setEnabled(false);
    EXPECT_TRUE(physics.overlapTrigger(*zone).empty()) << "switched off";
    zone->setEnabled(true);
    zone->object().setActive(false);
    EXPECT_TRUE(physics.overlapTrigger(*zone).empty()) << "inactive";
}
