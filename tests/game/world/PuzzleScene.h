#pragma once
// The hub's player on a floor with a navigation mesh, a killer far behind him whose AI takes killer alerts,
// and helpers to put an item in the player's hand and to use the looked-at object through the action button.
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/RigidBody.h"
#include "game/killer/ChaseAI.h"
#include "game/world/InteractableItem.h"
#include "tests/game/HubScene.h"

namespace puzzle_test {

using engine::Vec3;

inline constexpr double kFrame = 1.0 / 60.0;
/// The killer waits here, behind the player and out of sight.
inline constexpr Vec3 kKillerStart{0, 0, -20};

struct PuzzleScene {
    hub_test::HubScene s;
    engine::Object* killer = nullptr;
    game::ChaseAI* ai = nullptr;
    testing_support::Fixture* fixture = nullptr;

    engine::Object* held() const { return s.hub->GetHeldObject(); }
    std::string message() const { return s.messageText->text(); }
    /// Turns to the target at this yaw, a frame for the hub to bind, a click of the action button, a frame.
    void use(float yawDegrees) const {
        s.look(yawDegrees);
        fixture->step(kFrame);
        s.actionButton->fireClick();
        fixture->step(kFrame);
    }
    /// The killer walks to a killer alert near this point.
    bool alertedNear(Vec3 p, float within = 2.5f) const {
        return ai->IsInvestigatingSound() && Vec3::distance(ai->LastDestinationSet().horizontal(), p.horizontal()) <= within;
    }
};

/// An error line that contains this text.
inline bool loggedError(const testing_support::Fixture& f, const std::string& text) {
    return f.logText().find("error: " + text) != std::string::npos;
}

/// A sound source with a clip, so that a play is heard.
inline engine::AudioSource* sound(engine::Object& o, const std::string& clip) {
    auto* source = o.add<engine::AudioSource>();
    source->setClip(engine::AudioClip::make(clip, 2));
    return source;
}

/// How many one-shots of this clip the source has played.
inline int oneShots(const engine::AudioSource* source, const std::string& clip) {
    int n = 0;
    if (source)
        for (const auto& shot : source->oneShotsPlayed())
            if (shot.clip && shot.clip->name == clip) ++n;
    return n;
}

/// A carryable item on the interactable layer, tagged "Pickable", with a body.
inline engine::Object* item(engine::Context& ctx, const std::string& objectName, const std::string& displayName, Vec3 at) {
    engine::Object* o = hub_test::box(ctx, objectName, "Pickable", hub_test::kInteractLayer, at, {0.3f, 0.3f, 0.3f});
    o->add<engine::RigidBody>()->setKinematic(true);
    if (!displayName.empty()) o->add<game::InteractableItem>()->displayName = displayName;
    return o;
}

/// Picks the item up: it is placed at 1.5 m along +x, looked at and taken with the action button.
inline void pickUp(PuzzleScene& p, engine::Object* o) {
    // An item thrown by an earlier drop would fall away before it is looked at.
    if (auto* body = o->get<engine::RigidBody>()) body->setKinematic(true);
    o->transform().setPosition(hub_test::right(1.5f));
    p.use(90);
}

/// A machine with an idle state and one state per name, each of this length.
inline std::shared_ptr<const engine::AnimatorController> machine(const std::string& name,
                                                                 std::initializer_list<std::string> states, float length) {
    auto c = std::make_shared<engine::AnimatorController>(name);
    c->addClip("Idle", 1);
    c->addState({.name = "Idle", .clip = "Idle", .length = 1, .loop = true});
    for (const std::string& state : states) {
        c->addClip(state, length);
        c->addState({.name = state, .clip = state, .length = length});
    }
    c->setDefaultState("Idle");
    return c;
}

inline PuzzleScene buildPuzzle(testing_support::Fixture& f, const std::function<void(engine::Context&, PuzzleScene&)>& extra = {}) {
    PuzzleScene p;
    p.fixture = &f;
    p.s = hub_test::buildHub(f, [&](engine::Context& ctx, hub_test::HubScene& s) {
        p.s = s;
        hub_test::box(ctx, "Floor", "Untagged", engine::kLayerDefault, {0, -0.5f, 0}, {80, 1, 80});
        p.killer = ctx.create("Killer");
        p.killer->setTag("Killer");
        // Facing away from the player, so only alerts move him.
        p.killer->transform().setPositionAndRotation(kKillerStart, engine::Quat::euler(0, 180, 0));
        auto* agent = p.killer->add<engine::NavMeshAgent>();
        p.ai = p.killer->add<game::ChaseAI>();
        p.ai->agent = engine::Ref<engine::NavMeshAgent>(agent);
        p.ai->player = s.player->ref();
        p.ai->patrolWhenIdle = false;
        // Slow, so that he is still on his way to an alert when a test looks.
        p.ai->easySettings = {1, 1, 1, 1, 0.8f};
        // Short-sighted, so that an alert does not turn into a chase of the player 20 m away.
        p.ai->viewDistance = 4;
        p.ai->proximityDetectionRadius = 2;
        // Looking at nothing to begin with.
        s.look(180);
        if (extra) extra(ctx, p);
    });
    f.steps(2, kFrame);
    return p;
}

}  // namespace puzzle_test
