// 2D drops on Box2D: one body per object that has a circle or a 2D body; when the set changes only the bodies
// of the objects that changed are made again.
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

#include "engine/core/Context.h"
#include "engine/physics/Physics.h"

namespace engine {

// Keeps one Box2D body for each object that has a live circle or 2D body, and carries motion
// between that world and the components. Components report changes by setting a dirty flag; the
// next `sync2D` compares the registries with the built entries and remakes only those that differ.
// `step2D` runs that sync, advances the world and writes x and y back to the objects. While a body
// is built its velocity lives in Box2D, and it is copied into the component when the body or the
// world goes away, so a rebuild resumes the motion.
struct Physics::World2D {
    struct Entry {
        Object* object = nullptr;
        RigidBody2D* body = nullptr;
        // In creation order and parallel to `radii`; a released circle leaves a null slot until
        // the next sync.
        std::vector<CircleCollider2D*> circles;
        std::vector<float> radii;  // as built, so a scale change rebuilds the circle
        b2Body* b = nullptr;
        Vec2 written;  // the position last read from or pushed to the world
    };
    explicit World2D(Vec2 g) : world(b2Vec2(g.x, g.y)) {}
    b2World world;
    std::map<uint64_t, Entry> entries;  // by object creation index
    bool dirty = true;
};


// ---- components ----

void RigidBody2D::setGravityScale(float s) {
    if (!std::isfinite(s)) {
        context().log().warning(format("Gravity scale refused for {0}: it is not finite", object().name()));
        return;
    }
    // The stored value is what a later rebuild gives the new body; the live body, if there is one,
    // is updated directly.
    gravityScale_ = s;
    if (b2Body* b = static_cast<b2Body*>(body_)) b->SetGravityScale(s);
}

Vec2 RigidBody2D::velocity() const {
    if (b2Body* b = static_cast<b2Body*>(body_)) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    return velocity_;
}

void RigidBody2D::setVelocity(Vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
        context().log().warning(format("2D velocity refused for {0}: it is not finite", object().name()));
        return;
    }
    velocity_ = v;
    if (b2Body* b = static_cast<b2Body*>(body_)) b->SetLinearVelocity(b2Vec2(v.x, v.y));
}

void RigidBody2D::setKinematic(bool on) {
    kinematic_ = on;
    if (b2Body* b = static_cast<b2Body*>(body_)) b->SetType(on ? b2_kinematicBody : b2_dynamicBody);
}

void RigidBody2D::onEnable() { context().system<Physics>().register2D(this, nullptr); }
// The component stays registered while disabled; the next sync finds it not live and drops or
// rebuilds its object's entry.
void RigidBody2D::onDisable() { context().system<Physics>().changed2D(); }
void RigidBody2D::onRelease() {
    if (Physics* p = context().findSystem<Physics>()) p->release2D(this, nullptr);
}

float CircleCollider2D::radius() const {
    const Vec3 s = transform().lossyScale();
    // The z scale plays no part: a world scale of (2, -3, 9) gives 0.5 * 3 = 1.5.
    return 0.5f * std::max(std::fabs(s.x), std::fabs(s.y));
}

void CircleCollider2D::onEnable() { context().system<Physics>().register2D(nullptr, this); }
void CircleCollider2D::onDisable() { context().system<Physics>().changed2D(); }
void CircleCollider2D::onRelease() {
    if (Physics* p = context().findSystem<Physics>()) p->release2D(nullptr, this);
}

// ---- the 2D world ----

void Physics::World2DDeleter::operator()(World2D* w) const { delete w; }

// A new world starts dirty and without entries, so the first sync builds everything from the
// registries, which outlive it.
void Physics::makeWorld2D() { world2D_.reset(new World2D(gravity2D_)); }

void Physics::destroyWorld2D() {
    if (!world2D_) return;
    for (auto& [key, e] : world2D_->entries)
        if (e.body) {
            // Must run before the reset, which frees every b2Body; the component then answers from
            // its own `velocity_`.
            e.body->velocity_ = {e.b->GetLinearVelocity().x, e.b->GetLinearVelocity().y};
            e.body->body_ = nullptr;
        }
    world2D_.reset();
}

void Physics::setGravity2D(Vec2 g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y)) {
        context().log().warning("2D gravity refused: it is not finite");
        return;
    }
    gravity2D_ = g;
    world2D_->world.SetGravity(b2Vec2(g.x, g.y));
}

void Physics::register2D(RigidBody2D* body, CircleCollider2D* circle) {
    auto byIndex = [](const Component* x, const Component* y) { return x->creationIndex() < y->creationIndex(); };
    if (body && !body->registered_) {
        body->registered_ = true;
        // Insertion by creation index keeps the registry order independent of the order in which
        // components were enabled.
        bodies2D_.insert(std::upper_bound(bodies2D_.begin(), bodies2D_.end(), body, byIndex), body);
    }
    if (circle && !circle->registered_) {
        circle->registered_ = true;
        circles2D_.insert(std::upper_bound(circles2D_.begin(), circles2D_.end(), circle, byIndex), circle);
    }
    changed2D();
}

void Physics::release2D(RigidBody2D* body, CircleCollider2D* circle) {
    if (body) {
        bodies2D_.erase(std::remove(bodies2D_.begin(), bodies2D_.end(), body), bodies2D_.end());
        // The entry outlives the component until the next sync, which would otherwise write a
        // velocity into a released one.
        for (auto& [key, e] : world2D_->entries)
            if (e.body == body) e.body = nullptr;
    }
    if (circle) {
        circles2D_.erase(std::remove(circles2D_.begin(), circles2D_.end(), circle), circles2D_.end());
        // Nulled rather than erased, so the remaining circles keep their index into `radii`; the
        // null also makes the entry differ from what is wanted.
        for (auto& [key, e] : world2D_->entries) std::replace(e.circles.begin(), e.circles.end(), circle, static_cast<CircleCollider2D*>(nullptr));
    }
    changed2D();
}

void Physics::changed2D() {
    if (world2D_) world2D_->dirty = true;
}

void Physics::sync2D() {
    World2D& w = *world2D_;
    // A scale change sets no flag here, so radii are compared on each sync; scaling x from 1 to 2
    // turns 0.5 into 1 and forces a rebuild.
    for (auto& [key, e] : w.entries)
        for (size_t i = 0; i < e.circles.size() && !w.dirty; ++i)
            if (e.circles[i] && e.circles[i]->radius() != e.radii[i]) w.dirty = true;
    if (w.dirty) {
        w.dirty = false;
        // What the world should hold now, by object; entries that still match keep their Box2D body (and its
        // motion and contacts), so that a drop made or gone rebuilds only its own body.
        std::map<uint64_t, World2D::Entry> wanted;
        for (RigidBody2D* b : bodies2D_)
            if (b->isLive()) {
                auto& e = wanted[b->object().creationIndex()];
                e.object = &b->object();
                e.body = b;
            }
        for (CircleCollider2D* c : circles2D_)
            if (c->isLive()) {
                auto& e = wanted[c->object().creationIndex()];
                e.object = &c->object();
                e.circles.push_back(c);
                e.radii.push_back(c->radius());
            }
        for (auto it = w.entries.begin(); it != w.entries.end();) {
            World2D::Entry& e = it->second;
            auto match = wanted.find(it->first);
            if (match != wanted.end() && match->second.object == e.object && match->second.body == e.body &&
                match->second.circles == e.circles && match->second.radii == e.radii) {
                // Handing over the body marks the wanted entry as built, so the creation loop
                // below skips it.
                match->second.b = e.b;
                match->second.written = e.written;
                ++it;
                continue;
            }
            if (e.body) {
                // Saved before the body is destroyed, because the replacement takes its starting
                // velocity from `velocity_`.
                e.body->velocity_ = {e.b->GetLinearVelocity().x, e.b->GetLinearVelocity().y};
                e.body->body_ = nullptr;
            }
            w.world.DestroyBody(e.b);
            it = w.entries.erase(it);
        }
        for (auto& [key, e] : wanted) {
            if (e.b) continue;
            b2BodyDef def;
            const Vec3 p = e.object->transform().position();
            def.position.Set(p.x, p.y);
            def.type = !e.body ? b2_staticBody : e.body->kinematic_ ? b2_kinematicBody : b2_dynamicBody;
            if (e.body) {
                def.gravityScale = e.body->gravityScale_;
                def.linearVelocity.Set(e.body->velocity_.x, e.body->velocity_.y);
            }
            // Only x and y are written back to the object, so a spin would never show.
            def.fixedRotation = true;
            e.b = w.world.CreateBody(&def);
            e.written = {p.x, p.y};
            for (float radius : e.radii) {
                b2CircleShape circle;
                // A zero scale still gets a tiny valid circle. `radii` keeps the unclamped value,
                // so the comparison at the next sync does not see a change.
                circle.m_radius = std::max(radius, 0.001f);
                b2FixtureDef fd;
                fd.shape = &circle;
                fd.density = 1;
                e.b->CreateFixture(&fd);
            }
            if (e.body) e.body->body_ = e.b;
            w.entries[key] = e;
        }
    }
    // Code moved an object: the world follows.
    for (auto& [key, e] : w.entries) {
        const Vec3 p = e.object->transform().position();
        // The comparison is exact, so a position that the step itself wrote does not count as a
        // move.
        if (p.x == e.written.x && p.y == e.written.y) continue;
        e.b->SetTransform(b2Vec2(p.x, p.y), 0);
        // SetTransform does not wake a sleeping body, which would otherwise hang where it was put.
        e.b->SetAwake(true);
        e.written = {p.x, p.y};
    }
}

void Physics::step2D() {
    sync2D();
    World2D& w = *world2D_;
    if (w.entries.empty()) return;
    // With default gravity and scale 1, a free body at rest gains -9.81 * 0.02 = -0.1962 m/s and
    // drops 0.003924 m in the first step.
    w.world.Step(0.02f, 8, 3);
    for (auto& [key, e] : w.entries) {
        if (!e.body || !e.object->alive()) continue;
        const b2Vec2 p = e.b->GetPosition();
        Transform& t = e.object->transform();
        const Vec3 old = t.position();
        t.setPosition(Vec3(p.x, p.y, old.z));
        // Read back because conversion through a parent transform can round; storing `p` instead
        // could make the next sync take the difference for a move and wake the body.
        const Vec3 now = t.position();
        e.written = {now.x, now.y};
    }
}

void Physics::hash2D(uint64_t& hash) const {
    for (const auto& [key, e] : world2D_->entries) {
        const b2Vec2 v = e.b->GetLinearVelocity();
        // The mix depends on order, which the map fixes by creation index. Raw float bits are
        // used, so even 0 and -0 hash differently.
        hash ^= (static_cast<uint64_t>(std::bit_cast<uint32_t>(v.x)) << 32 | std::bit_cast<uint32_t>(v.y)) + 0x9e3779b97f4a7c15ull +
                (hash << 6) + (hash >> 2);
    }
}

}  // namespace engine
