// The item match rules on real objects: exact, case-sensitive, and no held item never matches.
#include <gtest/gtest.h>

#include "game/world/InteractableItem.h"
#include "game/world/ItemMatch.h"
#include "game/world/KeyItem.h"
#include "tests/support/Fixture.h"

using game::ItemMatch;
using game::ItemMatchRule;

// Runs the match rules over real engine objects, partly from a table and partly in separate tests.
// A table row creates one object, adds a component only where its name pointer is set, and
// compares the answer of Matches with the expected flag. The separate tests cover what a row has
// no field for: a null or destroyed held object, a rename after creation and a match by reference.
// Each test makes its own Fixture, so no object carries over.
struct MatchCase {
    const char* story;
    ItemMatchRule rule;
    const char* objectName;
    const char* displayName;  // nullptr: no InteractableItem
    const char* keyName;      // nullptr: no KeyItem
    const char* required;
    bool matches;
};

class ItemMatchRules : public testing::TestWithParam<MatchCase> {};

TEST_P(ItemMatchRules, CompareWholeStringsExactly) {
    const MatchCase& c = GetParam();
    testing_support::Fixture f;
    engine::Object* held = f.ctx().create(c.objectName);
    // A null name adds no component at all, which is not the same as a component with an empty
    // name; the "needs the record" rows rest on this.
    if (c.displayName) held->add<game::InteractableItem>()->displayName = c.displayName;
    if (c.keyName) held->add<game::KeyItem>()->keyName = c.keyName;
    EXPECT_EQ(ItemMatch::Matches(c.rule, held, c.required), c.matches) << c.story;
}

// Several failing rows put the required text in a field the rule must not read. In "key name needs
// the record" both the object and the display name are "Axe Key", so falling back to either would
// return true and fail the row.
INSTANTIATE_TEST_SUITE_P(
    Table, ItemMatchRules,
    testing::Values(
        MatchCase{"object name", ItemMatchRule::ObjectName, "Axe Key", nullptr, nullptr, "Axe Key", true},
        MatchCase{"object name is case-sensitive", ItemMatchRule::ObjectName, "axe key", nullptr, nullptr, "Axe Key", false},
        MatchCase{"object name is a whole-string match", ItemMatchRule::ObjectName, "Axe Key (1)", nullptr, nullptr, "Axe Key", false},
        MatchCase{"object name ignores the records", ItemMatchRule::ObjectName, "Key", "Axe Key", "Axe Key", "Axe Key", false},
        MatchCase{"display name", ItemMatchRule::DisplayName, "Car Battery 02", "Battery", nullptr, "Battery", true},
        MatchCase{"display name needs the record", ItemMatchRule::DisplayName, "Battery", nullptr, nullptr, "Battery", false},
        MatchCase{"display name exact", ItemMatchRule::DisplayName, "x", "Battery ", nullptr, "Battery", false},
        MatchCase{"key name", ItemMatchRule::KeyName, "Renamed", nullptr, "Axe Key", "Axe Key", true},
        MatchCase{"key name needs the record", ItemMatchRule::KeyName, "Axe Key", "Axe Key", nullptr, "Axe Key", false},
        MatchCase{"key name is case-sensitive", ItemMatchRule::KeyName, "k", nullptr, "Shovel key", "Shovel Key", false}));

TEST(ItemMatchRules, NoHeldItemNeverMatches) {
    testing_support::Fixture f;
    for (ItemMatchRule rule : {ItemMatchRule::ObjectName, ItemMatchRule::DisplayName, ItemMatchRule::KeyName, ItemMatchRule::Reference}) {
        // The empty required text matters here: a null object read as having an empty name would
        // match it.
        EXPECT_FALSE(ItemMatch::Matches(rule, static_cast<engine::Object*>(nullptr), "")) << enumName(rule);
        EXPECT_FALSE(ItemMatch::Matches(rule, engine::Ref<engine::Object>(), "Axe")) << enumName(rule);
    }
    // A held item destroyed in the hand reads as none through its handle.
    engine::Object* axe = f.ctx().create("Axe");
    // The handle has to be taken before destroy, as the raw pointer can't be used afterwards.
    const engine::Ref<engine::Object> held = axe->ref();
    f.ctx().destroy(axe);
    EXPECT_FALSE(ItemMatch::Matches(ItemMatchRule::ObjectName, held, "Axe"));
}

TEST(ItemMatchRules, OneKeyOpensByKeyNameAndByObjectNameUntilTheObjectIsRenamed) {
    testing_support::Fixture f;
    engine::Object* key = f.ctx().create("Axe Key");
    key->add<game::KeyItem>();  // keyName defaults to "Axe Key"
    EXPECT_TRUE(ItemMatch::ByKeyName(key, "Axe Key"));
    EXPECT_TRUE(ItemMatch::ByObjectName(key, "Axe Key"));
    // The rename touches the object's name alone; the KeyItem keeps its own "Axe Key".
    key->setName("Old Key");
    EXPECT_TRUE(ItemMatch::ByKeyName(key, "Axe Key"));
    EXPECT_FALSE(ItemMatch::ByObjectName(key, "Axe Key"));
}

TEST(ItemMatchRules, ReferenceMatchNeedsTheConfiguredActiveObject) {
    testing_support::Fixture f;
    engine::Object* key = f.ctx().create("Key");
    engine::Object* other = f.ctx().create("Key");
    EXPECT_TRUE(ItemMatch::Matches(ItemMatchRule::Reference, key, "", key));
    EXPECT_FALSE(ItemMatch::ByReference(other, key)) << "same name, another object";
    EXPECT_FALSE(ItemMatch::ByReference(key, nullptr));
    // The object is compared with itself, so only its inactive state can make this fail.
    key->setActive(false);
    EXPECT_FALSE(ItemMatch::ByReference(key, key));
}
