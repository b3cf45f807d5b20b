#pragma once
// A stand-in body for trigger tests: an object tagged "Player" with a box collider, carried from place to
// place; each move is followed by one frame of one physics step, so the enters and exits it causes have
// been delivered when move() returns.
#include <string>

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"
#include "tests/support/Fixture.h"

namespace zone_test {

/// Frames of exactly one physics step each.
constexpr double kStepFrame = 0.02;

/// A trigger volume of this size around centre on its own object.
inline engine::Object* volume(engine::Context& ctx, const std::string& name, engine::Vec3 centre, engine::Vec3 size) {
    engine::Object* o = ctx.create(name);
    o->transform().setPosition(centre);
    o->add<engine::BoxCollider>(engine::Vec3::zero(), size)->setTrigger(true);
    return o;
}

struct Walker {
    testing_support::Fixture* fixture = nullptr;
    engine::Object* body = nullptr;

    /// A "Player" body of 0.5 m at start, far from everything by default. Call it inside a scene builder.
    static Walker make(testing_support::Fixture& f, engine::Context& ctx, engine::Vec3 start = {100, 0, 100},
                       const std::string& tag = "Player") {
        Walker w;
        w.fixture = &f;
        w.body = ctx.create("Player");
        w.body->setTag(tag);
        w.body->transform().setPosition(start);
        w.body->add<engine::BoxCollider>(engine::Vec3::zero(), engine::Vec3{0.5f, 0.5f, 0.5f});
        return w;
    }
    void move(engine::Vec3 to) const {
        body->transform().setPosition(to);
        fixture->step(kStepFrame);
    }
    void away() const { move({100, 0, 100}); }
};

}  // namespace zone_test
