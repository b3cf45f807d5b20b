/*
 * Plays the level by itself: it leads the player along a fixed list of stops through simulated
 * input and logs what happens. On start three sequences run side by side: one walks the tour, one
 * watches for deaths and endings, and one logs his whereabouts at intervals. They share the
 * stopped flag, the counters and the name of the current stop; whichever of the first two finishes
 * first sets the flag, and the other ends when it next checks. Walking sets his rotation and the
 * move stick, while doors, hiding and the intro's skip go through touches on the interface's
 * buttons. The tour starts only after the opening is over.
 */
#include "content/gameplay/ScriptedWalk.h"

#include <cmath>

#include "content/gameplay/LevelLayout.h"
#include "content/gameplay/PlayerControls.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/ui/UIRect.h"
#include "game/flow/CutsceneManager.h"
#include "game/flow/CutsceneDeathEnding.h"
#include "game/flow/DaySystem.h"
#include "game/flow/EndingCutscenePlayer.h"
#include "game/killer/HideSpot.h"
#include "game/killer/KillerAttackSystem.h"
#include "game/player/InteractionRaycast.h"
#include "game/world/Door.h"

namespace content {

using engine::Vec3;

namespace {

constexpr float kArrive = 0.5f;      // metres from a stop that count as there
constexpr float kCornerReached = 0.05f;  // flat metres: a path corner this close is under the feet
// Between two corners the way ahead stays the same: the path is planned again near the corner aimed at
// (flat metres), after a door and now and then (seconds) in case the body was pushed aside.
constexpr float kReplanNear = 0.3f;
constexpr double kReplanSeconds = 0.5;

// Drops the height, so that headings and corner distances are measured on the ground plane even
// where feet and path corners differ in height.
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

const char* causeOf(game::KillerAttackSystem::Death death) {
    switch (death) {
        case game::KillerAttackSystem::Death::Strike: return "the killer struck him";
        case game::KillerAttackSystem::Death::Pit: return "he fell into the pit";
        case game::KillerAttackSystem::Death::Guillotine: return "the guillotine fell on him";
        // A death without a known kind leaves the switch for the general wording below. With no
        // default case, compilers can warn when a new kind is added.
        case game::KillerAttackSystem::Death::None: break;
    }
    return "he died";
}

game::KillerAttackSystem* attackSystem(engine::Context& ctx) { return ctx.findFirst<game::KillerAttackSystem>(); }

}  // namespace

std::vector<ScriptedWalk::Stop> ScriptedWalk::Tour() {
    using namespace level;
    // The height of a stop matters: WalkTo adds the height gap to the flat distance, so a stop
    // placed 0.5 m or more off the floor he stands on is never counted as reached.
    const float g = kGroundFloorY, u = kUpperFloorY;
    return {
        {"the living room", {-5, g, -2}},
        {"the living-room wardrobe", {-6.5f, g, -1.5f}, "LivingRoomWardrobe"},
        {"the kitchen", {-5, g, 1.5f}},
        {"the hall", {-0.5f, g, 3}},
        {"the foot of the stair", {1.2f, g, kStairZ0 - 0.8f}},
        {"the upper hall", {-0.5f, u, 4}},
        {"the bedroom", {-4, u, 2.5f}},
        {"the child's room", {4.5f, u, 2}},
        {"the top of the stair", {1.2f, u, kStairZ1 + 0.8f}},
        {"the front door", {-0.5f, g, -4.5f}},
        {"the yard", {0, 0, -10}},
        // The barn stays shut until the barn key opens it.
        {"the barn doors", kBarnDoorway + Vec3{-2.5f, 0, 0}},
    };
}

void ScriptedWalk::onStart() {
    player = engine::Ref<engine::Object>(context().findWithTag(game::InteractionRaycast::kPlayerTag));
    if (!player) {
        context().log().warning("[ScriptedWalk] no player in the scene; nothing to walk");
        return;
    }
    // Watch and Walk end through the stopped flag. Report runs as long as the player exists, so
    // its lines go on after the tour has ended.
    startSequence(Report());
    startSequence(Watch());
    startSequence(Walk());
}

ScriptedWalk* ScriptedWalk::Find(engine::Context& ctx) { return ctx.findFirst<ScriptedWalk>(); }

// True when he can be steered: the opening or day change is over and no attack is under way.
// WalkTo holds still while this is false.
bool ScriptedWalk::Playing() const {
    const game::KillerAttackSystem* attack = attackSystem(context());
    return openingOver(context()) && !(attack && attack->IsAttacking());
}

// Builds the closing line without changing anything. An example is "stopped: the tour is over; 11
// of 12 stops reached in 95.0 s, 1 death". Deaths are left out at zero, and the last part appears
// only when a leg was under way.
std::string ScriptedWalk::StoppedLine(std::string_view reason) const {
    std::string line = engine::format("[ScriptedWalk] stopped: {0}; {1} of {2} stops reached in {3:F1} s", reason, reachedCount,
                                      static_cast<int>(Tour().size()), context().realTime());
    if (deaths > 0) line += engine::format(", {0} {1}", deaths, deaths == 1 ? "death" : "deaths");
    if (!walkingTo.empty()) line += engine::format(", on the way to {0}", walkingTo);
    return line;
}

void ScriptedWalk::Finish(std::string_view reason) {
    // The first reason wins. Walk and Watch can both get here, and a later call neither logs again
    // nor replaces the reason.
    if (stopped) return;
    stopped = true;
    context().log().info(StoppedLine(reason));
}

engine::Task ScriptedWalk::Watch() {
    // An attack lasts many frames. This latch makes it count as one death, and it opens again only
    // when he can play on.
    bool dying = false;
    while (!stopped) {
        const game::KillerAttackSystem* attack = attackSystem(context());
        const game::DaySystem* days = context().findFirst<game::DaySystem>();
        const int day = days ? days->currentDay : 1;
        if (attack && attack->IsAttacking() && !dying) {
            dying = true;
            ++deaths;
            // On day 2 of 5 this gives "day 3 follows", and on day 5 "it was the last day".
            // Without a day system the day counts as 1.
            const std::string next = days && day >= days->maxDays ? std::string("it was the last day")
                                                                  : engine::format("day {0} follows", day + 1);
            context().log().info(engine::format("[ScriptedWalk] dies on day {0}: {1}, {2}; {3}", day, causeOf(attack->CurrentDeath()),
                                                Where(), next));
        }
        // Both conditions are needed: the attack can be over while the next day is still fading
        // in, and the line should report where he wakes.
        if (dying && !(attack && attack->IsAttacking()) && openingOver(context())) {
            dying = false;
            context().log().info(engine::format("[ScriptedWalk] day {0} begins: {1}", day, Where()));
        }
        for (const game::EndingCutscenePlayer* ending : context().findAll<game::EndingCutscenePlayer>()) {
            if (!ending->IsPlayingCutscene()) continue;
            // The death ending is told apart by its type; any other ending that plays is logged as
            // an escape, with its class name.
            Finish(dynamic_cast<const game::CutsceneDeathEnding*>(ending) ? std::string("he died on the last day")
                                                                           : engine::format("the game ended: he escaped ({0})", ending->className()));
            if (quitWhenDone) context().requestQuit();
        }
        co_await engine::nextFrame();
    }
}

// Looks the component up afresh on each call, because the player may be gone after a wait. Callers
// have to test for null.
game::InteractionRaycast* ScriptedWalk::Hub() const {
    engine::Object* p = player.get();
    return p ? p->get<game::InteractionRaycast>() : nullptr;
}

std::string ScriptedWalk::Where() const {
    engine::Object* p = player.get();
    if (!p) return "nowhere";
    const Vec3 at = p->transform().position();
    const std::string_view room = level::roomAt(at);
    engine::Object* target = Hub() ? Hub()->CurrentTarget() : nullptr;
    return engine::format("at {0} in {1}, looking at {2}", at, room.empty() ? std::string("the open") : std::string(room),
                          target ? target->name() : std::string("nothing"));
}

engine::Task ScriptedWalk::Report() {
    while (player) {
        context().log().info(engine::format("[ScriptedWalk] {0:F1} s: {1}", context().time(), Where()));
        co_await engine::seconds(reportInterval);
    }
}

void ScriptedWalk::Steer(Vec3 direction, float stick) {
    auto& input = context().system<engine::Input>();
    engine::Object* p = player.get();
    const Vec3 d = flat(direction);
    // A direction with almost no flat length has no usable yaw: atan2 of two zeros gives 0 and
    // would snap him round to face +z. He stops instead.
    if (!p || stick <= 0 || d.length() < 1e-4f) {
        input.setMoveVector({0, 0});
        return;
    }
    // Face where he walks, so the look ray meets the doors on the way.
    const float yaw = std::atan2(d.x, d.z) * 57.2957795f;
    // Yaw is measured from +z towards +x, so a direction of (1, 0, 0) gives 90 degrees.
    p->transform().setRotation(engine::Quat::euler(0, yaw, 0));
    // His body already faces the way he goes, so the stick only ever pushes forward.
    input.setMoveVector({0, stick});
}

// Presses and releases a button as a finger would. A missing or hidden button is passed over in
// silence, so a caller that needs the result has to check it afterwards.
engine::Task ScriptedWalk::Tap(std::string_view buttonName) {
    engine::Object* button = context().find(buttonName);
    if (!button || !button->activeInHierarchy()) co_return;
    auto& input = context().system<engine::Input>();
    // Each tap takes a new id, so two taps are not taken for one touch.
    const int id = nextTouchId++;
    input.beginTouch(id, engine::screenRectOf(*button).centre());
    // The press and the release fall in different frames so that the interface sees both. The
    // frame after the release lets the button's effect happen before the caller goes on.
    co_await engine::nextFrame();
    input.endTouch(id);
    co_await engine::nextFrame();
}

// Walks one leg, a step per frame: wait while he cannot play, test for arrival, test for being
// stuck, open a door in the way, plan again if due, then steer. Both parameters are references
// kept across waits, so the caller must keep the stop and the flag alive until the leg ends, as
// Walk does by awaiting it.
engine::Task ScriptedWalk::WalkTo(const Stop& stop, bool& reached) {
    reached = false;
    auto& nav = context().system<engine::Navigation>();
    engine::NavPath path;
    double lastHeadway = context().time();
    // The huge start value makes the first distance count as headway, and the far past in
    // plannedAt below forces a plan before the first step.
    float best = 1e30f;
    Vec3 heading{};
    double plannedAt = -1e30;
    while (engine::Object* p = player.get()) {
        if (stopped) break;
        if (!Playing()) {
            // Dying, or waking to the next day elsewhere: the leg goes on from where he wakes.
            Steer({}, 0);
            // He may wake farther from the stop than he had come. With the old best kept, no step
            // would count as headway and the leg would be given up.
            best = 1e30f;
            lastHeadway = context().time();
            plannedAt = -1e30;
            co_await engine::nextFrame();
            continue;
        }
        const Vec3 at = p->transform().position();
        // Adding the height gap keeps a point right below or above the stop from counting as
        // arrival. With 0.3 m flat and 0.3 m of height the sum is 0.6, which is still short of
        // there.
        const float left = flat(stop.to - at).length() + std::fabs(stop.to.y - at.y);
        if (left < kArrive) {
            reached = true;
            break;
        }
        // Only a gain of more than 0.1 m over the best so far counts, so jitter against a wall
        // does not reset the clock. The distance is a straight line, not the path's length, so a
        // detour leading away from the stop has to pay off within stuckSeconds.
        if (left < best - 0.1f) {
            best = left;
            lastHeadway = context().time();
        } else if (context().time() - lastHeadway > stuckSeconds) {
            context().log().warning(engine::format("[ScriptedWalk] gave up on {0}: {1}", stop.label, Where()));
            // The caller's flag stays false, and Walk goes on to the next stop from here.
            break;
        }
        // A closed door in view and in reach: open it and wait for the swing.
        if (game::InteractionRaycast* hub = Hub()) {
            engine::Object* target = hub->CurrentTarget();
            game::Door* door = target ? target->get<game::Door>() : nullptr;
            // A door that is already swinging is left alone, so he does not tap it a second time.
            if (door && !door->IsOpen() && !door->IsAnimating()) {
                Steer({}, 0);
                context().log().info(engine::format("[ScriptedWalk] opens {0}", target->name()));
                co_await startSequence(Tap(controls::kActionButton));
                const engine::Ref<game::Door> opening = door->refAs<game::Door>();
                // A plain loop: GCC 12 destroys a capturing lambda inside a co_await expression twice when the
                // sequence is stopped while it waits there.
                while (opening && opening->IsAnimating()) co_await engine::nextFrame();
                // Time spent at the door does not count as being stuck.
                lastHeadway = context().time();
                plannedAt = -1e30;
                continue;
            }
        }
        // Within 0.3 m of the corner he plans on every frame, so he turns to the next one in time
        // instead of walking past it.
        if (context().time() - plannedAt >= kReplanSeconds || flat(heading - at).length() < kReplanNear) {
            nav.calculatePath(at, stop.to, path);
            heading = nextCorner(path, at, stop.to);
            plannedAt = context().time();
        }
        // At half stick over the last 1.5 m he is less likely to overshoot the 0.5 m circle that
        // counts as arrival.
        Steer(heading - at, left < 1.5f ? 0.5f : 1.0f);
        co_await engine::nextFrame();
    }
    // Every way out of the loop, whether arrived, given up, stopped or without a player, passes
    // here, so the stick is not left pushed.
    Steer({}, 0);
}

// Hides in the named spot for two seconds and comes out again, using the same button for both. It
// returns without a word if the spot or the player is missing.
engine::Task ScriptedWalk::HideIn(std::string_view spotName) {
    engine::Object* spot = context().find(spotName);
    engine::Object* p = player.get();
    if (!spot || !p) co_return;
    // Face the spot, then press Hide; after a moment press Exit.
    const Vec3 towards = spot->transform().position() - p->transform().position();
    p->transform().setRotation(engine::Quat::euler(0, std::atan2(towards.x, towards.z) * 57.2957795f, 0));
    // The look ray has to be cast again after the turn, so two frames pass before its result is
    // read.
    co_await engine::nextFrame();
    co_await engine::nextFrame();
    game::InteractionRaycast* hub = Hub();
    // This asks whether the look ray has met a hide spot at all, and does not check that it is the
    // named one.
    if (!hub || hub->RaycastedHideSpot() == nullptr) {
        context().log().warning(engine::format("[ScriptedWalk] cannot hide in {0}: {1}", spotName, Where()));
        co_return;
    }
    co_await startSequence(Tap(controls::kHideButton));
    context().log().info(engine::format("[ScriptedWalk] hides in {0}: hidden {1}", spotName, Hub() && Hub()->IsPlayerHidden()));
    co_await engine::seconds(2);
    co_await startSequence(Tap(controls::kHideButton));
    context().log().info(engine::format("[ScriptedWalk] comes out of {0}: hidden {1}", spotName, Hub() && Hub()->IsPlayerHidden()));
}

Vec3 FetchPoint(engine::Context& ctx, Vec3 item) {
    auto& nav = ctx.system<engine::Navigation>();
    for (Vec3 side : {Vec3{0, 0, -1.2f}, Vec3{0, 0, 1.2f}, Vec3{-1.2f, 0, 0}, Vec3{1.2f, 0, 0}}) {
        Vec3 onMesh;
        if (nav.nearestPoint(item + side, 0.6f, onMesh) && flat(onMesh - (item + side)).length() < 0.05f) return onMesh;
    }
    return item + Vec3{0, 0, -1.2f};
}

namespace {
/// The scene's day system, found once: the opening is watched every frame.
struct OpeningWatch {
    engine::Ref<game::DaySystem> days;
};
}  // namespace

// Gives the next point to steer at. Corner 0 is the path's start and is skipped, as are corners
// within 0.05 m, which would give no clear heading; the last corner is returned however near. From
// (0, 0, 0) with corners at x = 0, 0.03 and 2, the result is the one at 2. A path of fewer than
// two corners gives the goal itself, so he heads straight for it.
Vec3 nextCorner(const engine::NavPath& path, Vec3 at, Vec3 goal) {
    for (size_t i = 1; i < path.corners.size(); ++i)
        if (flat(path.corners[i] - at).length() > kCornerReached || i + 1 == path.corners.size()) return path.corners[i];
    return goal;
}

// True once no intro is playing and an enabled, started day system is not between days. A scene
// without an intro passes that part, but one without a day system never counts as over, and the
// walk keeps waiting.
bool openingOver(engine::Context& ctx) {
    const game::CutsceneManager* intro = game::CutsceneManager::Instance(ctx);
    engine::Ref<game::DaySystem>& found = ctx.perScene<OpeningWatch>().days;
    // The remembered system is looked up again when it is gone or its object is inactive, so the
    // full search is not made on every frame.
    if (!found || !found->object().activeInHierarchy()) found = engine::Ref<game::DaySystem>(ctx.findFirst<game::DaySystem>());
    const game::DaySystem* days = found.get();
    return (!intro || !intro->IsCutscenePlaying()) && days && days->enabled() && days->started() && !days->IsTransitioning();
}

engine::Task ScriptedWalk::PlayThroughOpening() {
    engine::Object* skip = context().find(kSkipButton);
    if (!skip) {
        // Searched while hidden too: the button shows only once the intro has faded in.
        for (engine::Object* o : context().objects())
            if (o->alive() && o->name() == kSkipButton) skip = o;
    }
    // Held as a ref because the button can be destroyed during the waits below.
    const engine::Ref<engine::Object> button = skip ? skip->ref() : engine::Ref<engine::Object>();
    if (button) {
        while (button && !button->activeInHierarchy() && !openingOver(context())) co_await engine::nextFrame();
        // The wait also ends when the button is gone or the opening ends by itself, and then there
        // is nothing to tap.
        if (button && button->activeInHierarchy()) {
            co_await engine::seconds(0.4);  // the button has faded in
            context().log().info("[ScriptedWalk] skips the intro");
            co_await startSequence(Tap(kSkipButton));
        }
    }
    while (!openingOver(context())) co_await engine::nextFrame();
}

// Runs the whole tour in order. A stop he gives up is neither counted nor retried.
engine::Task ScriptedWalk::Walk() {
    co_await startSequence(PlayThroughOpening());
    co_await engine::seconds(0.5);  // let him land
    // This copy lives as long as the sequence, which keeps the stops handed to WalkTo by reference
    // valid across its waits.
    const std::vector<Stop> tour = Tour();
    for (const Stop& stop : tour) {
        if (stopped) co_return;
        context().log().info(engine::format("[ScriptedWalk] walks to {0}", stop.label));
        // Set only while a leg is under way, so that an ending which comes mid-walk is logged with
        // the stop he was heading for.
        walkingTo = stop.label;
        bool reached = false;
        co_await startSequence(WalkTo(stop, reached));
        walkingTo = {};
        if (stopped) co_return;
        if (!reached) continue;
        ++reachedCount;
        context().log().info(engine::format("[ScriptedWalk] reached {0}: {1}", stop.label, Where()));
        if (!stop.hideIn.empty()) co_await startSequence(HideIn(stop.hideIn));
    }
    Finish(reachedCount == static_cast<int>(tour.size()) ? "all stops reached" : "the tour is over");
    if (quitWhenDone) context().requestQuit();
}

void addScriptedWalk(engine::Context& ctx) { ctx.create("ScriptedWalk")->add<ScriptedWalk>(); }

}  // namespace content
