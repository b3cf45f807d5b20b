#pragma once
// The "Gameplay" level loaded through the scene registry in a headless fixture, with the player driven as a
// finger would: the on-screen stick, drags in the look zone and taps on the on-screen buttons. For end-to-end
// checks in the level: every helper acts only through touches, the stick and frames.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/Scenes.h"
#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/PlayerControls.h"
#include "content/gameplay/ScriptedWalk.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/Scenes.h"
#include "engine/settings/Settings.h"
#include "engine/ui/UIRect.h"
#include "game/flow/CutsceneManager.h"
#include "game/flow/DaySystem.h"
#include "game/flow/DifficultyManager.h"
#include "game/player/InteractionRaycast.h"
#include "game/player/PlayerMovement.h"
#include "game/world/Door.h"
#include "game/world/SpawnManager.h"
#include "tests/support/Fixture.h"

namespace gameplay_test {

namespace controls = content::controls;
using engine::Vec2;
using engine::Vec3;

inline constexpr double kFrame = 1.0 / 60.0;

class GameplayFixture {
public:
    /// slot: the item layout this game uses (stored as the next entry of "SlotQueue" before the load).
    explicit GameplayFixture(int slot = 0, testing_support::FixtureOptions options = {}) : f(std::move(options)), slot_(slot) {}

    /// Registers the scenes and loads "Gameplay" as the application does, then plays through the opening: the
    /// intro is skipped by its button and day 1's title and spawn run out, so the player has control.
    void load() {
        loadLevel();
        playThroughOpening();
    }

    /// Registers the scenes and loads "Gameplay", then lets the player land; the intro is still playing.
    void loadLevel() {
        ctx().system<engine::Settings>().setString(game::SpawnManager::kQueueKey, std::to_string(slot_));
        // The holder of the difficulty the menu chose, kept from the menu as in a run of the application.
        if (!game::DifficultyManager::Instance(ctx())) ctx().create("DifficultyManager")->add<game::DifficultyManager>();
        auto& scenes = ctx().system<engine::Scenes>();
        content::registerScenes(scenes);
        scenes.load(content::kGameplayScene);
        f.step(kFrame);  // the load happens at the end of this frame
        f.steps(30, kFrame);
    }

    /// Taps the intro's skip button as soon as it shows, then waits for the day title and the spawn to end.
    void playThroughOpening() {
        engine::Object* skip = control(kSkipButton);
        if (skip && f.stepUntil([&] { return skip->activeInHierarchy(); }, 600, kFrame)) {
            f.steps(20, kFrame);  // the button has faded in
            tap(kSkipButton);
        }
        f.stepUntil([&] { return content::openingOver(ctx()); }, 3000, kFrame);
    }

    static constexpr const char* kSkipButton = content::kSkipButton;

    engine::Context& ctx() { return f.ctx(); }
    engine::Object& player() { return *ctx().findWithTag(game::InteractionRaycast::kPlayerTag); }
    game::InteractionRaycast& hub() { return *player().get<game::InteractionRaycast>(); }
    game::PlayerMovement& body() { return *player().get<game::PlayerMovement>(); }
    /// The player's camera, found by name: a death drops it away from the player for a while.
    engine::Object& camera() { return *ctx().find(content::controls::kCameraName); }
    /// An on-screen control by name, shown or hidden.
    engine::Object* control(const char* name) {
        for (engine::Object* o : ctx().objects())
            if (o->alive() && o->name() == name) return o;
        return nullptr;
    }
    Vec3 feet() { return player().transform().position(); }
    Vec3 eye() { return camera().transform().position(); }
    /// The object the hub targets, or nullptr.
    engine::Object* target() { return hub().CurrentTarget(); }

    // ---- touches ----
    /// A tap on an on-screen control: down at its centre, a frame, up, a frame.
    void tap(const char* name) {
        auto& in = ctx().system<engine::Input>();
        const Vec2 at = engine::screenRectOf(*control(name)).centre();
        in.beginTouch(kTapTouch, at);
        f.step(kFrame);
        in.endTouch(kTapTouch);
        f.step(kFrame);
    }

    /// Holds the stick at v (x sideways, y forward; length up to 1) for this frame on; {0, 0} lets go.
    void stick(Vec2 v) {
        auto& in = ctx().system<engine::Input>();
        const float length = v.length();
        if (length < 1e-4f) {
            if (stickHeld_) in.endTouch(kStickTouch);
            stickHeld_ = false;
            return;
        }
        const engine::ScreenRect rect = engine::screenRectOf(*control(content::controls::kStick));
        const float radiusPixels = rect.width() / 2;
        const Vec2 at = rect.centre() + v * (radiusPixels * std::min(1.0f, length) / length);
        if (!stickHeld_) in.beginTouch(kStickTouch, rect.centre());
        stickHeld_ = true;
        in.moveTouch(kStickTouch, at);
    }

    /// Turns the view by drags in the look zone until the eye looks at the point (within toleranceDegrees of
    /// yaw and pitch once the view has settled after the finger lifts); false when several drags did not get
    /// it there.
    bool lookAt(Vec3 point, float toleranceDegrees = 1.5f, int attempts = 6) {
        for (int a = 0; a < attempts; ++a) {
            drag(point, toleranceDegrees / 2);
            f.steps(30, kFrame);  // the smoothed drag and the blends run out
            const Vec2 error = viewError(point);
            if (std::fabs(error.x) < toleranceDegrees && std::fabs(error.y) < toleranceDegrees) return true;
        }
        return false;
    }

    /// Walks by the stick along the navigation path to a point on the floor until the feet are within reach
    /// metres of it (doors on the way must be open); false when it did not get there in maxFrames. The path is
    /// planned afresh every frame and each corner is walked onto before the next is taken, so a walk rounds
    /// the corners of walls and jambs instead of cutting across them.
    bool walkTo(Vec3 point, float reach = 0.3f, int maxFrames = 1800) {
        auto& nav = ctx().system<engine::Navigation>();
        auto* body = player().get<engine::CharacterController>();
        bool there = false;
        sideTouches_ = 0;
        for (int i = 0; i < maxFrames; ++i) {
            const Vec3 at = feet();
            const Vec3 flatLeft{point.x - at.x, 0, point.z - at.z};
            if (flatLeft.length() < reach && std::fabs(point.y - at.y) < 0.6f) {
                there = true;
                break;
            }
            const Vec3 next = content::nextCorner(nav.calculatePath(at, point), at, point);
            Vec3 d{next.x - at.x, 0, next.z - at.z};
            const float length = d.length();
            if (length > 1e-4f) d = d / length;
            const Vec3 forward = flatten(camera().transform().forward());
            const Vec3 right = flatten(camera().transform().right());
            const float speed = flatLeft.length() < 1.0f ? 0.4f : 1.0f;
            stick(Vec2{Vec3::dot(d, right), Vec3::dot(d, forward)} * speed);
            f.step(kFrame);
            if (body && (body->collisionFlags() & engine::kCollidedSides) != 0) ++sideTouches_;
        }
        stick({0, 0});
        f.steps(10, kFrame);
        return there;
    }

    /// Frames of the last walkTo in which the body touched something with its side: a wall, a jamb, a prop.
    int sideTouches() const { return sideTouches_; }

    /// Opens a shared door as a player does: walks to `from` (on the door's near side, within the hub's
    /// 3 m door reach), looks at the leaf and taps the action button, then waits for the swing to end.
    /// False when a step failed (the door not reached, not targeted, or it did not open).
    bool openDoor(const char* doorName, Vec3 from) {
        engine::Object* door = ctx().find(doorName);
        if (!door || !door->get<game::Door>() || !walkTo(from)) return false;
        const Vec3 leaf = door->transform().transformPoint({0, controls::kEyeHeight - 0.2f, 0});
        if (!lookAt(leaf) || target() != door) return false;
        tap(controls::kActionButton);
        game::Door* shared = door->get<game::Door>();
        return f.stepUntil([shared] { return !shared->IsAnimating(); }, 300, kFrame) && shared->IsOpen();
    }

    /// Hides in a hide spot as a player does: walks to its exit point, looks at it and taps Hide. False when
    /// the player is not hidden afterwards.
    bool hideIn(const char* spotName) {
        engine::Object* spot = ctx().find(spotName);
        engine::Object* exit = spot ? spot->findChild("ExitPosition") : nullptr;
        if (!exit || !walkTo(exit->transform().position()) || !lookAt(spot->transform().position())) return false;
        tap(controls::kHideButton);
        return hub().IsPlayerHidden();
    }

    testing_support::Fixture f;

private:
    static constexpr int kStickTouch = 1;
    static constexpr int kLookTouch = 2;
    static constexpr int kTapTouch = 3;
    static constexpr Vec2 kLookStart{1450, 800};

    /// One drag in the look zone toward the point, lifted once the view is within tolerance (or after 400 frames).
    void drag(Vec3 point, float tolerance) {
        auto& in = ctx().system<engine::Input>();
        Vec2 finger = kLookStart;
        in.beginTouch(kLookTouch, finger);
        f.step(kFrame);
        for (int i = 0; i < 400; ++i) {
            const Vec2 error = viewError(point);
            if (std::fabs(error.x) < tolerance && std::fabs(error.y) < tolerance) break;
            // Rightward turns right; with the default inverted look an upward drag turns the view down.
            const Vec2 delta{std::clamp(error.x * 0.5f, -30.0f, 30.0f), std::clamp(error.y * 0.5f, -30.0f, 30.0f)};
            const Vec2 next = finger + delta;
            if (next.x < 1000 || next.x > 1900 || next.y < 20 || next.y > 1060) break;  // the next drag goes on
            finger = next;
            in.moveTouch(kLookTouch, finger);
            f.step(kFrame);
        }
        in.endTouch(kLookTouch);
        f.step(kFrame);
    }
    static Vec3 flatten(Vec3 v) {
        const Vec3 flat{v.x, 0, v.z};
        const float length = flat.length();
        return length > 1e-5f ? flat / length : Vec3{};
    }
    static float wrap(float degrees) {
        while (degrees > 180) degrees -= 360;
        while (degrees < -180) degrees += 360;
        return degrees;
    }
    /// (yaw error, downward pitch error) in degrees from the current view to the point.
    Vec2 viewError(Vec3 point) {
        const Vec3 to = point - eye();
        const Vec3 forward = camera().transform().forward();
        const float wantYaw = std::atan2(to.x, to.z) * 57.2957795f;
        const float haveYaw = std::atan2(forward.x, forward.z) * 57.2957795f;
        const float wantDown = -std::atan2(to.y, Vec3{to.x, 0, to.z}.length()) * 57.2957795f;
        const float haveDown = -std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * 57.2957795f;
        return {wrap(wantYaw - haveYaw), wantDown - haveDown};
    }

    int slot_;
    bool stickHeld_ = false;
    int sideTouches_ = 0;
};

}  // namespace gameplay_test
