/*
 * Creates root objects with colliders for physics tests, all placed in world space. The box
 * variants go through makeBox and then adjust or extend the object it returns, so a change there
 * reaches triggers, dynamic boxes and the floor alike.
 */
#include "tests/support/PhysicsBoxes.h"

namespace testing_support {

using namespace engine;

Object* makeBox(Context& ctx, const std::string& name, Vec3 center, Vec3 size, float yawDeg) {
    Object* o = ctx.create(name);
    o->transform().setPositionAndRotation(center, Quat::euler(0, yawDeg, 0));
    // The collider has no offset of its own, so the object's position is also the box's centre and
    // any turn is about that centre.
    o->add<BoxCollider>(Vec3(), size);
    return o;
}

Object* makeTriggerBox(Context& ctx, const std::string& name, Vec3 center, Vec3 size) {
    Object* o = makeBox(ctx, name, center, size);
    o->get<BoxCollider>()->setTrigger(true);
    return o;
}

Object* makeSphere(Context& ctx, const std::string& name, Vec3 center, float radius) {
    Object* o = ctx.create(name);
    o->transform().setPosition(center);
    o->add<SphereCollider>(Vec3(), radius);
    return o;
}

Object* makeDynamicBox(Context& ctx, const std::string& name, Vec3 center, Vec3 size, float mass) {
    Object* o = makeBox(ctx, name, center, size);
    o->add<RigidBody>()->setMass(mass);
    return o;
}

Object* makeFloor(Context& ctx) { return makeBox(ctx, "Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20)); }

}  // namespace testing_support
