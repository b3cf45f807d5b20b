#pragma once
// A scripted walk of the player through the level, for runs without a player at the controls: it steers by
// the move stick along navigation paths, opens the doors in its way and hides in a wardrobe for a moment
// through the on-screen buttons, and logs where the player is and what the interaction hub targets. It logs
// each death (what killed him, the day that follows) and walks on from where he wakes; its last line says
// why it stopped.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
struct NavPath;
}
namespace game {
class InteractionRaycast;
}

namespace content {

class ScriptedWalk : public engine::Behaviour {
public:
    const char* className() const override { return "ScriptedWalk"; }
    /// One leg of the walk: walk to `to`; with a hide spot named, hide in it for a moment there.
    struct Stop {
        std::string_view label;
        engine::Vec3 to;
        std::string_view hideIn = {};
    };
    /// The tour of the level: the ground floor, a wardrobe, the upper floor, then out to the barn's doors.
    static std::vector<Stop> Tour();
    /// Ends the run when the tour is over, and when the game ends (the last day's death, an escape).
    bool quitWhenDone = true;
    /// Seconds between two position lines.
    double reportInterval = 1.0;
    /// Seconds a leg may make no headway before it is given up.
    double stuckSeconds = 4.0;

    /// The closing line for a stop for this reason: "[ScriptedWalk] stopped: <reason>; N of M stops reached
    /// in S s", with the deaths and the stop he was walking to when there are any.
    std::string StoppedLine(std::string_view reason) const;
    /// Logs StoppedLine(reason) once, the walk's last line; later calls do nothing.
    void Finish(std::string_view reason);
    bool Stopped() const { return stopped; }
    int StopsReached() const { return reachedCount; }
    int Deaths() const { return deaths; }

    /// The scene's walk, or nullptr.
    static ScriptedWalk* Find(engine::Context& ctx);

protected:
    void onStart() override;

private:
    /// Watches the game each frame: a death, the day that follows, an ending.
    engine::Task Watch();
    /// He can walk: the opening is over and no death is under way.
    bool Playing() const;
    engine::Task Walk();
    /// Skips the intro by its button as a player would, then waits until the player has control.
    engine::Task PlayThroughOpening();
    engine::Task Report();
    /// Walks to the point; false when it gave up.
    engine::Task WalkTo(const Stop& stop, bool& reached);
    engine::Task HideIn(std::string_view spot);
    engine::Task Tap(std::string_view buttonName);
    /// Turns the body to face a flat direction and holds the stick forward (zero stops).
    void Steer(engine::Vec3 direction, float stick);
    std::string Where() const;
    game::InteractionRaycast* Hub() const;
    engine::Ref<engine::Object> player;
    int nextTouchId = 100;
    int reachedCount = 0;
    int deaths = 0;
    bool stopped = false;
    /// The stop walked to now; empty between legs.
    std::string_view walkingTo;
};

/// Where a walk from `at` along a path just planned from there heads this frame: the first corner the feet
/// are not yet on, or `goal` when the path has none. Planned afresh every frame, a walk so turns on each
/// corner instead of cutting across the wall or jamb it rounds.
engine::Vec3 nextCorner(const engine::NavPath& path, engine::Vec3 at, engine::Vec3 goal);

/// Where a player stands to pick up an item lying at `item`: 1.2 m south of it, or off the first other
/// side with walkable floor there.
engine::Vec3 FetchPoint(engine::Context& ctx, engine::Vec3 item);

/// Adds the walk to a level being built (after the player exists).
void addScriptedWalk(engine::Context& ctx);

/// The name of the intro's skip button.
inline constexpr const char* kSkipButton = "SkipButton";
/// The opening of a game is over and the player has control: no intro plays, and the day system has started
/// and finished the first day's title and spawn.
bool openingOver(engine::Context& ctx);

}  // namespace content
