// Scene-wide finds by type: every component that is the type or derives from it, in creation order across
// classes, as the scene changes between two finds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;

namespace {

class Named : public Behaviour {
public:
    explicit Named(std::string id) : id(std::move(id)) {}
    const char* className() const override { return "Named"; }
    std::string id;
};
class Zone : public Named {
public:
    using Named::Named;
    const char* className() const override { return "Zone"; }
};
class SafeZone : public Zone {
public:
    using Zone::Zone;
    const char* className() const override { return "SafeZone"; }
};
class Other : public Named {
public:
    using Named::Named;
    const char* className() const override { return "Other"; }
};

template <class T>
std::vector<std::string> ids(const std::vector<T*>& found) {
    std::vector<std::string> out;
    for (const T* t : found) out.push_back(t->id);
    return out;
}

using Ids = std::vector<std::string>;

}  // namespace

TEST(FindByType, BaseTypesGatherEveryDerivedClassInCreationOrder) {
    Fixture f;
    Object* hidden = nullptr;
    f.build([&](Context& ctx) {
        ctx.create("a")->add<SafeZone>("safe1");
        ctx.create("b")->add<Other>("other1");
        Object* both = ctx.create("c");
        both->add<Zone>("zone1");
        both->add<SafeZone>("safe2");
        hidden = ctx.create("hidden");
        hidden->add<Zone>("zone2");
        hidden->setActive(false);
        ctx.create("d")->add<Named>("named1");
    });
    Context& ctx = f.ctx();
    EXPECT_EQ(ids(ctx.findAll<Zone>()), (Ids{"safe1", "zone1", "safe2"}));
    EXPECT_EQ(ids(ctx.findAll<Zone>(true)), (Ids{"safe1", "zone1", "safe2", "zone2"}));
    EXPECT_EQ(ids(ctx.findAll<SafeZone>()), (Ids{"safe1", "safe2"}));
    EXPECT_EQ(ids(ctx.findAll<Named>()), (Ids{"safe1", "other1", "zone1", "safe2", "named1"}));
    ASSERT_NE(ctx.findFirst<Zone>(), nullptr);
    EXPECT_EQ(ctx.findFirst<Zone>()->id, "safe1");
    EXPECT_EQ(ctx.findFirst<Other>()->id, "other1");
    EXPECT_EQ(ctx.findFirst<Zone>(true)->id, "safe1");
    hidden->setActive(true);
    EXPECT_EQ(ids(ctx.findAll<Zone>()), (Ids{"safe1", "zone1", "safe2", "zone2"}));
}

TEST(FindByType, FindsFollowDestroysAndClassesMadeAfterAnEarlierFind) {
    Fixture f;
    Object* first = nullptr;
    f.build([&](Context& ctx) {
        first = ctx.create("first");
        first->add<Zone>("zone1");
        ctx.create("other")->add<Other>("other1");
    });
    Context& ctx = f.ctx();
    EXPECT_EQ(ids(ctx.findAll<Zone>()), (Ids{"zone1"}));
    EXPECT_EQ(ctx.findFirst<SafeZone>(), nullptr);
    // Destroyed: skipped at once, before its memory goes at the frame's end.
    ctx.destroy(first);
    EXPECT_TRUE(ctx.findAll<Zone>().empty());
    f.step();
    EXPECT_EQ(ctx.findFirst<Zone>(), nullptr);
    // A class never seen by the earlier finds, and the emptied class made again.
    ctx.create("safe")->add<SafeZone>("safe1");
    ctx.create("zone")->add<Zone>("zone2");
    EXPECT_EQ(ids(ctx.findAll<Zone>()), (Ids{"safe1", "zone2"}));
    EXPECT_EQ(ctx.findFirst<Zone>()->id, "safe1");
    EXPECT_EQ(ids(ctx.findAll<Named>()), (Ids{"other1", "safe1", "zone2"}));
    // A destroy that frees at once, between two finds.
    ctx.destroyImmediate(ctx.find("safe"));
    EXPECT_EQ(ids(ctx.findAll<Zone>()), (Ids{"zone2"}));
}
