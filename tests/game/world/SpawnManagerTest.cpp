// Item layouts from the stored queue "SlotQueue": parsing, the shuffled cycle, the save, the placement.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Random.h"
#include "engine/settings/Settings.h"
#include "game/world/SpawnManager.h"
#include "tests/support/Fixture.h"

using engine::Vec3;
using game::SpawnManager;

namespace {

// Checks how a level picks its item layout from a stored list of slot numbers and moves the items
// there. load builds a level and runs a frame, in which the manager takes the first number, stores
// the rest and places the items. Settings belong to the fixture, so repeated loads on one fixture
// walk through one queue, while a new fixture starts apart unless it is given the same directory.
// The fixed seed makes the shuffled order repeatable.
constexpr uint64_t kSeed = 777;

/// Slot s puts item i at (10 s + i, 0, 0), turned by yaw 10 s + i degrees.
game::SlotData slotFor(int s, int items) {
    // Slot 2 puts item 1 at x 21 with yaw 21. Below ten items per slot no two pairs share a
    // number, so a position tells both which slot and which item was used.
    game::SlotData slot;
    slot.slotName = "Slot " + std::to_string(s);
    for (int i = 0; i < items; ++i) {
        slot.positions.push_back({10.0f * s + i, 0, 0});
        slot.rotations.push_back({0, 10.0f * s + i, 0});
    }
    return slot;
}

// Slot positions have x of 0 or more, so an item still at this pose was certainly not placed.
const Vec3 kScenePose{-50, 2, -50};

struct Level {
    SpawnManager* manager = nullptr;
    std::vector<engine::Object*> items;
};

/// One level load: items at the scene pose, a manager with these slots, one frame.
Level load(testing_support::Fixture& f, int slotCount, int itemCount,
           const std::function<void(Level&)>& tweak = {}) {
    // tweak runs after the slots and items are filled in but before the frame, so its changes are
    // what the manager sees when it places the items.
    Level level;
    f.build([&](engine::Context& ctx) {
        for (int i = 0; i < itemCount; ++i) {
            engine::Object* item = ctx.create("Item " + std::to_string(i));
            item->transform().setPositionAndRotation(kScenePose, engine::Quat::euler(0, 33, 0));
            level.items.push_back(item);
        }
        level.manager = ctx.create("SpawnManager")->add<SpawnManager>();
        level.manager->slots.clear();
        for (int s = 0; s < slotCount; ++s) level.manager->slots.push_back(slotFor(s, itemCount));
        for (engine::Object* item : level.items) level.manager->items.push_back(item->ref());
        if (tweak) tweak(level);
    });
    f.step();
    return level;
}

// The fallback text tells a key that was never written from one that holds an empty queue, which
// is a valid stored state.
std::string stored(testing_support::Fixture& f) { return f.ctx().system<engine::Settings>().getString("SlotQueue", "<absent>"); }
void store(testing_support::Fixture& f, const std::string& text) { f.ctx().system<engine::Settings>().setString("SlotQueue", text); }

void expectPlacedBy(const Level& level, int slot, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(level.items[i]->transform().position(), Vec3(10.0f * slot + i, 0, 0)) << "item " << i;
        EXPECT_NEAR(level.items[i]->transform().eulerAngles().y, 10.0f * slot + i, 1e-3) << "item " << i;
    }
}

}  // namespace

TEST(SlotQueueText, ParsesSignedDecimalsAndSkipsTheRest) {
    struct Case {
        const char* text;
        std::vector<int> queue;
    };
    // A piece counts only if all of it is a number: "1.5" is dropped, not cut to 1, and "3 4" is
    // dropped although blanks around a number are allowed. Values outside the int range are
    // dropped too, not clamped, and leading zeros do not mean octal.
    const Case cases[] = {
        {"", {}},
        {"0,3,1", {0, 3, 1}},
        {"2,x,,1", {2, 1}},
        {" 4 ,\t-1,+2", {4, -1, 2}},
        {",,,", {}},
        {"2147483647,2147483648,-2147483648,-2147483649", {2147483647, -2147483647 - 1}},
        {"1.5,1e2,0x3,3 4,+,-,+-1", {}},
        {"007", {7}},
    };
    for (const Case& c : cases) EXPECT_EQ(SpawnManager::ParseQueue(c.text), c.queue) << '"' << c.text << '"';
    EXPECT_EQ(SpawnManager::FormatQueue({0, 3, 1}), "0,3,1");
    EXPECT_EQ(SpawnManager::FormatQueue({}), "");
    EXPECT_EQ(SpawnManager::FormatQueue({-2}), "-2");
}

TEST(SpawnManagerLayouts, AnEmptyQueueUsesOneShuffledPermutationOverFourLoadsThenReshuffles) {
    testing_support::FixtureOptions options;
    options.seed = kSeed;
    testing_support::Fixture f(options);
    // The cycle the manager must draw: Fisher-Yates on the context's generator, inclusive tops.
    engine::Random random(kSeed);
    std::vector<int> expected{0, 1, 2, 3};
    // Draws from 0 to 3, then 0 to 2, then 0 to 1. The manager must make the same three draws in
    // the same order from a generator with the same seed; any extra draw before them would change
    // the expected cycle.
    for (int i = 3; i >= 1; --i) std::swap(expected[i], expected[random.range(0, i + 1)]);

    std::vector<int> used;
    const char* sizes[] = {"three", "two", "one", "none"};
    for (int n = 0; n < 4; ++n) {
        Level level = load(f, 4, 3);
        used.push_back(level.manager->currentSlot());
        expectPlacedBy(level, level.manager->currentSlot(), 3);
        // Load n uses entry n of the cycle, so what follows it must be in the store: three numbers
        // after the first load and none after the fourth.
        const std::vector<int> rest(expected.begin() + n + 1, expected.end());
        EXPECT_EQ(stored(f), SpawnManager::FormatQueue(rest)) << sizes[n] << " left";
    }
    EXPECT_EQ(used, expected);
    EXPECT_EQ(stored(f), "");

    // The stored queue is empty now, so this load must shuffle again, use one slot and store
    // three. Putting the used slot back and sorting must give every slot once; the new order
    // itself is not checked.
    Level fifth = load(f, 4, 3);
    EXPECT_EQ(SpawnManager::ParseQueue(stored(f)).size(), 3u) << "a new cycle began";
    std::vector<int> cycle = SpawnManager::ParseQueue(stored(f));
    cycle.insert(cycle.begin(), fifth.manager->currentSlot());
    std::sort(cycle.begin(), cycle.end());
    EXPECT_EQ(cycle, (std::vector<int>{0, 1, 2, 3}));
}

TEST(SpawnManagerLayouts, StoredQueuesGiveTheirPlacementsAndStoredTexts) {
    struct Case {
        const char* story;
        const char* before;
        int slots;
        int expectedSlot;
        bool placed;
        const char* after;
    };
    // An index without a slot is still taken from the queue and reported as the current slot, so
    // one bad number costs one load and does not block those after it. With no slots at all
    // nothing is taken, and the current slot is -1.
    const Case cases[] = {
        {"garbled pieces are skipped", "2,x,,1", 4, 2, true, "1"},
        {"a stale index places nothing but is used up", "7,1", 4, 7, false, "1"},
        {"a negative index likewise", "-1", 4, -1, false, ""},
        {"the last index empties the queue", "3", 4, 3, true, ""},
        {"no slots leave the queue as it was", "2,1", 0, -1, false, "2,1"},
    };
    for (const Case& c : cases) {
        testing_support::Fixture f;
        store(f, c.before);
        Level level = load(f, c.slots, 2);
        EXPECT_EQ(level.manager->currentSlot(), c.expectedSlot) << c.story;
        EXPECT_EQ(stored(f), c.after) << c.story;
        if (c.placed) {
            expectPlacedBy(level, c.expectedSlot, 2);
        } else {
            for (engine::Object* item : level.items) EXPECT_EQ(item->transform().position(), kScenePose) << c.story;
        }
    }
}

TEST(SpawnManagerLayouts, ShortSlotsAndMissingItemsNeverReadPastAList) {
    testing_support::Fixture f;
    store(f, "1");
    // Slot 1 is cut short so that each item meets a different gap: item 0 has both entries, item 1
    // only a position, item 2 no reference and item 3 nothing.
    Level level = load(f, 2, 4, [](Level& l) {
        game::SlotData& slot = l.manager->slots[1];
        slot.positions.resize(3);  // item 3 has no entry
        slot.rotations.resize(1);  // items 1 and 2 have a position only
        l.manager->items[2] = engine::Ref<engine::Object>();  // a missing item
    });
    // Goes through the test's own pointers, so item 2 can still be inspected after its reference
    // was removed from the manager.
    auto tf = [&](int i) -> engine::Transform& { return level.items[static_cast<size_t>(i)]->transform(); };
    EXPECT_EQ(tf(0).position(), Vec3(10, 0, 0));
    EXPECT_NEAR(tf(0).eulerAngles().y, 10, 1e-3);
    EXPECT_EQ(tf(1).position(), Vec3(11, 0, 0));
    EXPECT_NEAR(tf(1).eulerAngles().y, 33, 1e-3) << "no rotation entry: the scene rotation stays";
    EXPECT_EQ(tf(2).position(), kScenePose) << "not in the manager's list any more";
    EXPECT_EQ(tf(3).position(), kScenePose) << "beyond the slot's positions";
    EXPECT_EQ(f.log().count(engine::LogLevel::Warning, "[SpawnManager] Item 2 is missing; slot 1 skips it."), 1);
}

TEST(SpawnManagerLayouts, EulerAnglesTurnAboutZThenXThenY) {
    testing_support::Fixture f;
    store(f, "0");
    Level level = load(f, 1, 1, [](Level& l) { l.manager->slots[0].rotations[0] = {30, 40, 50}; });
    // The rightmost factor acts first on a vector: 50 about Z, then 30 about X, then 40 about Y.
    const engine::Quat expected = engine::Quat::euler(0, 40, 0) * engine::Quat::euler(30, 0, 0) * engine::Quat::euler(0, 0, 50);
    // Rotated vectors are compared because a quaternion and its negative are the same turn but
    // differ in every component. The probe lies on no axis, so an error about any one of them
    // moves it.
    const engine::Vec3 probe{0.3f, -0.5f, 0.8f};
    const engine::Vec3 got = level.items[0]->transform().rotation() * probe;
    const engine::Vec3 want = expected * probe;
    EXPECT_NEAR(got.x, want.x, 1e-5);
    EXPECT_NEAR(got.y, want.y, 1e-5);
    EXPECT_NEAR(got.z, want.z, 1e-5);
}

TEST(SpawnManagerLayouts, TheQueueIsSavedAtOnce) {
    // The process id keeps test runs at the same time out of each other's directory, and the
    // removal clears what an earlier run with the same id may have left.
    const std::string dir = testing::TempDir() + "/spawn-save-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    testing_support::FixtureOptions options;
    options.settingsDirectory = dir;
    {
        testing_support::Fixture f(options);
        store(f, "3,0");
        // Puts "3,0" on disk first, so that the old queue would be found later if the manager's
        // change were not saved.
        f.ctx().system<engine::Settings>().save();
        load(f, 4, 1);
    }
    // A second fixture on the same directory sees only what reached the disk. The load used slot
    // 3, so "0" must be left.
    testing_support::Fixture again(options);
    EXPECT_EQ(stored(again), "0");
    std::filesystem::remove_all(dir);
}
