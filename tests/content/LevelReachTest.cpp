// Both escapes can be won on every item layout: from the player's start every item can be fetched on the
// navigation mesh, each once the gates and boxes its earlier items open are open, as a player would open them
// one by one; and the killer reaches every room from his start.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/gameplay/LevelLayout.h"
#include "engine/nav/Navigation.h"
#include "game/world/BarnDoors.h"
#include "game/world/BridgeSystem.h"
#include "game/world/GraveTimelineTrigger.h"
#include "game/world/KeyDoor.h"
#include "game/world/KeyedChest.h"
#include "game/world/LockOpen.h"
#include "game/world/Locker.h"
#include "game/world/RopeCut.h"
#include "game/world/ShovelBox.h"
#include "tests/content/GameplayFixture.h"

namespace {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;

/// A gate of the grounds that shuts part of the mesh off: the item that opens it, where the player stands to
/// use it, and its use.
struct Gate {
    std::string what;
    std::string item;
    Vec3 stand;
    std::function<void(engine::Object* item)> open;
};

/// Every gate of the level; one the check does not know where to stand at is named in unknown.
std::vector<Gate> levelGates(engine::Context& ctx, std::string& unknown) {
    std::vector<Gate> gates;
    for (auto* doors : ctx.findAll<game::BarnDoors>(true))
        gates.push_back({"the barn doors", doors->requiredKeyName, level::kBarnDoorway + Vec3{-1.5f, 0, 0},
                         [doors](engine::Object* item) { doors->TryOpen(item, nullptr); }});
    for (auto* bridge : ctx.findAll<game::BridgeSystem>(true))
        gates.push_back({"the bridge", bridge->requiredItemName, level::kBridgeLever + Vec3{-1, 0, 0},
                         [bridge](engine::Object* item) { bridge->TryActivate(item, nullptr); }});
    for (auto* door : ctx.findAll<game::KeyDoor>(true)) {
        if (door->object().name() != "ToolShedDoor") {
            unknown += "a key door the check does not know: " + door->object().name() + "\n";
            continue;
        }
        gates.push_back({"the tool shed's door", door->requiredKeyName, level::kShedDoorway + Vec3{0, 0, -1.2f},
                         [door](engine::Object* item) { door->TryOpen(item, nullptr); }});
    }
    return gates;
}

/// What must be held to open the container an item place lies in, by the container's object name (nothing
/// when it lies in none); a container without a lock the check knows is named in unknown.
std::vector<std::string> containerNeeds(engine::Context& ctx, std::string_view container, std::string& unknown) {
    if (container.empty()) return {};
    const engine::Object* o = ctx.find(container);
    if (!o) {
        unknown += "no container " + std::string(container) + "\n";
        return {};
    }
    if (const auto* chest = o->getInChildren<game::KeyedChest>(true)) return {chest->requiredKeyName};
    if (const auto* locker = o->getInChildren<game::Locker>(true)) return {locker->requiredKeyName};
    if (const auto* grave = o->getInChildren<game::GraveTimelineTrigger>(true)) return {grave->requiredItemName};
    if (const auto* lock = o->getInChildren<game::LockOpen>(true)) {
        std::vector<std::string> needs{lock->requiredItemName};
        if (lock->ropeCutReference) needs.push_back(game::RopeCut::kRequiredItem);
        return needs;
    }
    unknown += "no lock the check knows on " + std::string(container) + "\n";
    return {};
}

/// A thing to fetch or reach: its name, where the player stands to take it, what opens what holds it.
struct Goal {
    std::string name;
    Vec3 from;
    std::vector<std::string> needs;
};

class Reach {
public:
    explicit Reach(GameplayFixture& g) : g_(g), nav_(g.ctx().system<engine::Navigation>()) {}

    /// A complete path from from to the mesh point nearest at, on at's own floor.
    bool path(Vec3 from, Vec3 at) const {
        Vec3 onMesh;
        if (!nav_.nearestPoint(at, 0.6f, onMesh) || std::fabs(onMesh.y - at.y) > 0.35f) return false;
        return nav_.calculatePath(from, onMesh).status == engine::NavPathStatus::Complete;
    }

    /// Takes every goal the player can reach with what opens its box held, opens every gate he can reach with
    /// its item held, and again until nothing more changes; returns what stays out of reach or shut, a line each.
    std::string fetchAll(const std::vector<Goal>& goals) {
        std::string out;
        std::vector<Gate> gates = levelGates(g_.ctx(), out);
        std::set<std::string> held;
        std::vector<bool> opened(gates.size(), false);
        auto canOpen = [&](const Goal& goal) {
            for (const std::string& item : goal.needs)
                if (!held.count(item)) return false;
            return true;
        };
        for (bool more = true; more;) {
            more = false;
            for (const Goal& goal : goals)
                if (!held.count(goal.name) && canOpen(goal) && path(level::kPlayerStart, goal.from)) held.insert(goal.name), more = true;
            for (size_t i = 0; i < gates.size(); ++i)
                if (!opened[i] && held.count(gates[i].item) && path(level::kPlayerStart, gates[i].stand)) {
                    gates[i].open(g_.ctx().find(gates[i].item));
                    opened[i] = more = true;
                    g_.f.runFor(4, kFrame);  // the gate's motion and the carves it moves
                }
        }
        for (const Goal& goal : goals) {
            if (held.count(goal.name)) continue;
            out += goal.name;
            for (size_t i = 0; i < goal.needs.size(); ++i) out += (i ? ", " : " (opened by ") + goal.needs[i];
            out += goal.needs.empty() ? "\n" : ")\n";
        }
        for (size_t i = 0; i < gates.size(); ++i)
            if (!opened[i]) out += gates[i].what + " stays shut\n";
        return out;
    }

private:
    GameplayFixture& g_;
    engine::Navigation& nav_;
};

/// Every item of the layout, the shovel in its box and the two ends of the escapes.
std::vector<Goal> layoutGoals(engine::Context& ctx, int slot, std::string& unknown) {
    std::vector<Goal> goals;
    for (int i = 0; i < static_cast<int>(level::kItems.size()); ++i) {
        const level::ItemSpot place = level::itemPlace(slot, i);
        goals.push_back({std::string(level::kItems[static_cast<size_t>(i)].name), place.floor + place.front,
                         containerNeeds(ctx, place.inside, unknown)});
    }
    for (const auto* box : ctx.findAll<game::ShovelBox>(true))
        goals.push_back({"Shovel", level::kShovelBox + Vec3{0, 0, -1.2f}, {box->requiredKeyName}});
    goals.push_back({"the escape door", level::kEscapeDoor + Vec3{-1, 0, 0}, {}});
    goals.push_back({"the motorbike", level::kBike + Vec3{1.2f, 0, 0}, {}});
    return goals;
}

}  // namespace

TEST(LevelReach, EveryLayoutLetsThePlayerFetchEveryItemThroughTheGatesAndBoxesThatItsEarlierItemsOpen) {
    for (int slot = 0; slot < level::kSlotCount; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        GameplayFixture g(slot);
        g.load();
        Reach reach(g);
        std::string unknown;
        const std::vector<Goal> goals = layoutGoals(g.ctx(), slot, unknown);
        EXPECT_EQ(unknown + reach.fetchAll(goals), "");
    }
}

TEST(LevelReach, AKeyShutBehindTheGateOrInTheBoxItOpensIsNamedOutOfReach) {
    GameplayFixture g;
    g.load();
    Reach reach(g);
    // The barn key left in the barn, the treasure key in the chest it opens: neither can be had, and nothing
    // they would open opens.
    const level::Room& barn = *level::findRoom("Barn");
    EXPECT_EQ(reach.fetchAll({{"Barn Key", barn.centre(), {}}, {"Treasure Key", level::kPlayerStart, {"Treasure Key"}}}),
              "Barn Key\nTreasure Key (opened by Treasure Key)\nthe barn doors stays shut\nthe bridge stays shut\n"
              "the tool shed's door stays shut\n");
}

TEST(LevelReach, TheKillerReachesEveryRoomFromHisStartTheGatedOnesOnceTheyAreOpen) {
    GameplayFixture g;
    g.load();
    Reach reach(g);
    for (const level::Room& r : level::kRooms) {
        if (!level::inHouse(r)) continue;
        EXPECT_TRUE(reach.path(level::kKillerStart, r.centre())) << r.name << " with the gates shut";
    }
    std::string unknown;
    const std::vector<Goal> goals = layoutGoals(g.ctx(), 0, unknown);
    ASSERT_EQ(unknown + reach.fetchAll(goals), "");
    for (const level::Room& r : level::kRooms) EXPECT_TRUE(reach.path(level::kKillerStart, r.centre())) << r.name;
}
