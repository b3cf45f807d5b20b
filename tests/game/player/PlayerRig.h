#pragma once
// The player's test scene: the body on the engine's own capsule controller over Bullet, in a yard of tagged
// static floors with a wall, a low step and a ledge; the stick reaches the body through the move action.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/player/PlayerMovement.h"
#include "tests/support/BoxWorld.h"
#include "tests/support/Fixture.h"

namespace player_test {

using engine::AudioClip;
using engine::AudioClipRef;
using engine::AudioSource;
using engine::CharacterController;
using engine::Input;
using engine::Object;
using engine::Vec2;
using engine::Vec3;
using game::PlayerMovement;
using game::SurfaceAudio;
using testing_support::BoxList;
using testing_support::FixtureBox;

inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr float kStandHeight = 2.0f;
inline const Vec3 kStandCenter{0, 1, 0};
inline const Vec3 kCameraStand{0, 1.6f, 0};

/// One tagged static box.
struct TaggedBox {
    FixtureBox box;
    std::string tag;
};

inline TaggedBox block(const std::string& name, const std::string& tag, Vec3 centre, Vec3 size) {
    TaggedBox b;
    b.box.name = name;
    b.box.centre = centre;
    b.box.size = size;
    b.tag = tag;
    return b;
}

/// A 1 m thick floor slab whose top is at y = top, spanning x0..x1 and z0..z1.
inline TaggedBox slab(const std::string& name, const std::string& tag, float x0, float x1, float z0, float z1, float top = 0) {
    return block(name, tag, {(x0 + x1) / 2, top - 0.5f, (z0 + z1) / 2}, {x1 - x0, 1, z1 - z0});
}

/// Wood floor for x < 0, grass for 0 <= x < 10, mud (no row) for 10 <= x < 20, tiles (an empty first row)
/// for 20 <= x < 30, all z in [-10, 10]; a wall along z = 6; a 0.2 m step at z in [-6, -4] over x in [-5, 0];
/// a 2 m ledge at x in [-30, -20].
inline std::vector<TaggedBox> yard() {
    return {
        slab("WoodFloor", "Wood", -20, 0, -10, 10),
        slab("GrassFloor", "Grass", 0, 10, -10, 10),
        slab("MudFloor", "Mud", 10, 20, -10, 10),
        slab("TileFloor", "Tiles", 20, 30, -10, 10),
        block("Wall", "Untagged", {0, 1.5f, 6.5f}, {60, 3, 1}),
        slab("Step", "Wood", -5, 0, -6, -4, 0.2f),
        slab("Ledge", "Stone", -30, -20, -10, 10, 2),
    };
}

class PlayerRig {
public:
    /// Builds the yard and the player with its feet at start; configure runs before the scene's notices.
    void build(Vec3 start, const std::function<void(PlayerMovement&)>& configure = {},
               std::vector<TaggedBox> boxes = yard()) {
        fixture.build([&](engine::Context& ctx) {
            BoxList list;
            for (const TaggedBox& b : boxes) list.push_back(b.box);
            auto objects = testing_support::buildBoxes(ctx, list);
            for (size_t i = 0; i < objects.size(); ++i) objects[i]->setTag(boxes[i].tag);

            crouchButton = ctx.create("CrouchButton");
            standButton = ctx.create("StandButton");
            player = ctx.create("Player");
            player->setTag("Player");
            player->transform().setPosition(start);
            capsule = player->add<CharacterController>();
            capsule->setHeight(kStandHeight);
            capsule->setRadius(0.4f);
            capsule->setCenter(kStandCenter);
            camera = ctx.create("PlayerCamera", player);
            camera->transform().setLocalPosition(kCameraStand);
            // The ground ray starts a little above the soles.
            foot = ctx.create("Foot", player);
            foot->transform().setLocalPosition({0, 0.3f, 0});
            body = player->add<PlayerMovement>();
            body->cameraTransform = camera->ref();
            body->crouch_Button = crouchButton->ref();
            body->stand_Button = standButton->ref();
            body->moveSpeed = 3;
            body->footstepSurfaces = table;
            body->footPosition = foot->ref();
            if (configure) configure(*body);
        });
    }

    engine::Context& ctx() { return fixture.ctx(); }
    Input& input() { return ctx().system<Input>(); }
    AudioSource& source() { return *body->footstepAudioSource.get(); }
    void stick(Vec2 v) { input().setMoveVector(v); }
    /// Lets the capsule land (20 frames), then holds the stick for the given frames.
    void settleThenWalk(Vec2 v, int frames) {
        step(20);
        stick(v);
        step(frames);
    }
    void step(int n = 1, double dt = kFrame) { fixture.steps(n, dt); }
    Vec3 feet() const { return player->transform().position(); }

    testing_support::Fixture fixture;
    std::vector<SurfaceAudio> table;
    Object* player = nullptr;
    Object* camera = nullptr;
    Object* foot = nullptr;
    Object* crouchButton = nullptr;
    Object* standButton = nullptr;
    CharacterController* capsule = nullptr;
    PlayerMovement* body = nullptr;
};

inline AudioClipRef clip(const char* name) { return AudioClip::make(name, 0.5f); }

}  // namespace player_test
