#pragma once
// Small builders for physics tests: boxes, spheres and bodies placed in world space.
#include <string>

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"

namespace testing_support {

/// A root object at center with a box collider of this size (and yaw in degrees about y).
engine::Object* makeBox(engine::Context& ctx, const std::string& name, engine::Vec3 center, engine::Vec3 size,
                        float yawDeg = 0);
/// The same with a trigger box.
engine::Object* makeTriggerBox(engine::Context& ctx, const std::string& name, engine::Vec3 center, engine::Vec3 size);
engine::Object* makeSphere(engine::Context& ctx, const std::string& name, engine::Vec3 center, float radius);
/// A box with a dynamic rigid body of this mass.
engine::Object* makeDynamicBox(engine::Context& ctx, const std::string& name, engine::Vec3 center, engine::Vec3 size,
                               float mass = 1);
/// A 20 x 1 x 20 m floor whose top is at y = 0.
engine::Object* makeFloor(engine::Context& ctx);

}  // namespace testing_support
