// The player's hand: a pivot under the camera that sways against turns, the point on it that bobs with the
// walk, and the hand holder that carries the held item after that point, at one fixed scale and kept out of
// walls; and the marker over each key item that pulses once it has been let go.
#include "content/gameplay/Gameplay.h"
#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/PlayerControls.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/HandBob.h"
#include "game/player/HandSway.h"
#include "game/player/HeldObjectCollisionFix.h"
#include "game/player/HeldObjectScaler.h"
#include "game/player/HighlightController.h"
#include "game/world/SpawnManager.h"

namespace content {

using engine::Vec3;

namespace {

/// Metres: the sphere that keeps the held item (shown at 0.3 of its size) out of walls.
constexpr float kHeldRadius = 0.12f;
constexpr Vec3 kMarkerAbove{0, 0.3f, 0};
constexpr Vec3 kMarkerScale{0.12f, 0.12f, 1};
constexpr engine::Colour kMarkerColour{1.0f, 0.9f, 0.4f, 0.9f};

}  // namespace

void buildHandRig(GameplayBuild& level) {
    engine::Context& ctx = level.ctx;
    engine::Object* player = level.player;
    engine::Object* camera = player ? player->findChild(controls::kCameraName) : nullptr;
    engine::Object* hand = camera ? camera->findChild(controls::kHandName) : nullptr;
    if (hand) {
        // The sway and the bob move the point the hand follows; the hand holder itself keeps clear of walls.
        engine::Object* sway = ctx.create(controls::kHandSwayName, camera);
        sway->transform().setLocalPosition(hand->transform().localPosition());
        sway->add<game::HandSway>()->cameraTransform = camera->ref();
        engine::Object* target = ctx.create(controls::kHandTargetName, sway);
        target->add<game::HandBob>();
        auto* fix = hand->add<game::HeldObjectCollisionFix>();
        fix->handHolder = target->ref();
        fix->sphereRadius = kHeldRadius;
        fix->obstacleLayers = (1u << level::kObstacleLayer) | (1u << engine::kLayerDefault);
        hand->add<game::HeldObjectScaler>();
    }

    // The markers are fitted to the items once every area is built.
    level.wire([&ctx] {
        const auto* spawn = ctx.findFirst<game::SpawnManager>();
        if (!spawn) return;
        for (const engine::Ref<engine::Object>& ref : spawn->items) {
            engine::Object* item = ref.get();
            if (!item) continue;
            engine::Object* mark = ctx.create("Highlight", item);
            mark->transform().setLocalPosition(kMarkerAbove);
            mark->transform().setLocalScale(kMarkerScale);
            auto* sprite = mark->add<engine::SpriteRenderer>("ItemMarker");
            sprite->setColour(kMarkerColour);
            sprite->setSortingOrder(5);
            mark->add<game::HighlightController>()->spriteRenderer = engine::Ref<engine::SpriteRenderer>(sprite);
        }
    });
}

}  // namespace content
