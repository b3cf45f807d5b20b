// Per-frame notices (physics step, update, after-frame update) reach the components whose class overrides them,
// however the override is inherited, in creation order, with the frame's rules for components made, destroyed
// or switched off during a pass; and the facilities' phase hooks run once each per pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;

namespace {

using Journal = std::vector<std::string>;

// The journal and the label every notice of the test's components writes under.
class Noted : public Behaviour {
public:
    Noted(Journal& j, std::string id) : journal(j), id(std::move(id)) {}
    const char* className() const override { return "Noted"; }
    void note(const char* what) { journal.push_back(id + "." + what); }
    Journal& journal;
    std::string id;
};

// Overrides all three notices itself; each runs an optional action after noting.
class Direct : public Noted {
public:
    using Noted::Noted;
    void onPhysicsStep() override { run("step", onStep); }
    void onUpdate() override { run("update", onFrame); }
    void onLateUpdate() override { run("late", onLate); }
    std::function<void(Direct&)> onStep, onFrame, onLate;

private:
    void run(const char* what, const std::function<void(Direct&)>& action) {
        note(what);
        if (action) action(*this);
    }
};

// Overrides nothing itself: every notice comes from its base.
class Inherits : public Direct {
public:
    using Direct::Direct;
};

// Only the after-frame update.
class LateOnly : public Noted {
public:
    using Noted::Noted;
    void onLateUpdate() override { note("late"); }
};

// Overrides the update where the engine cannot name it.
class Hidden : public Noted {
public:
    using Noted::Noted;

private:
    void onUpdate() override { note("update"); }
};

// No per-frame notice at all, as a collider or a renderer.
class Quiet : public Noted {
public:
    using Noted::Noted;
};

struct HooksFixture : ::testing::Test {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    // Journal entries of one frame that has exactly one physics step.
    Journal frame() {
        j.clear();
        f.step(0.02);
        return j;
    }
};

}  // namespace

TEST_F(HooksFixture, EachNoticeReachesTheClassesThatOverrideItInCreationOrder) {
    f.build([&](Context& ctx) {
        ctx.create("q1")->add<Quiet>(j, "q1");
        ctx.create("d")->add<Direct>(j, "d");
        ctx.create("q2")->add<Quiet>(j, "q2");
        ctx.create("l")->add<LateOnly>(j, "l");
        ctx.create("i")->add<Inherits>(j, "i");
        ctx.create("h")->add<Hidden>(j, "h");
    });
    f.step();
    EXPECT_EQ(frame(), (Journal{"d.step", "i.step", "d.update", "i.update", "h.update", "d.late", "l.late", "i.late"}));
}

TEST_F(HooksFixture, ComponentsMadeDuringAPassWaitForTheirFirstFrameThenFollowCreationOrder) {
    Object* host = nullptr;
    Direct* maker = nullptr;
    f.build([&](Context& ctx) {
        host = ctx.create("host");  // an older object than the others: the order is the component's own
        maker = ctx.create("maker")->add<Direct>(j, "maker");
        ctx.create("old")->add<Direct>(j, "old");
    });
    f.step();
    bool made = false;
    maker->onFrame = [&](Direct&) {
        if (made) return;
        made = true;
        host->add<Quiet>(j, "quiet");
        host->add<Inherits>(j, "new");
    };
    EXPECT_EQ(frame(), (Journal{"maker.step", "old.step", "maker.update", "old.update", "maker.late", "old.late"}));
    // Its first-frame notice comes after the physics steps: it steps from the frame after.
    EXPECT_EQ(frame(), (Journal{"maker.step", "old.step", "maker.update", "old.update", "new.update", "maker.late",
                                "old.late", "new.late"}));
    EXPECT_EQ(frame(), (Journal{"maker.step", "old.step", "new.step", "maker.update", "old.update", "new.update",
                                "maker.late", "old.late", "new.late"}));
}

namespace {
enum class Pass { Step, Update, Late };

struct DestroyCase {
    const char* name;
    Pass pass;
    Journal frame;
};

// Objects in creation order: a, before (all notices, and an after-frame one), killer, after, z, zl (after-frame).
const DestroyCase kDestroyCases[] = {
    {"PhysicsStep", Pass::Step,
     {"a.step", "before.step", "killer.step", "z.step", "a.update", "killer.update", "z.update", "a.late",
      "killer.late", "z.late", "zl.late"}},
    {"Update", Pass::Update,
     {"a.step", "before.step", "killer.step", "after.step", "z.step", "a.update", "before.update", "killer.update",
      "z.update", "a.late", "killer.late", "z.late", "zl.late"}},
    {"LateUpdate", Pass::Late,
     {"a.step", "before.step", "killer.step", "after.step", "z.step", "a.update", "before.update", "killer.update",
      "after.update", "z.update", "a.late", "before.late", "beforeLate.late", "killer.late", "z.late", "zl.late"}},
};

class ImmediateDestroyInAPass : public HooksFixture, public ::testing::WithParamInterface<DestroyCase> {};
}  // namespace

// In the pass under test, "killer" frees an earlier object and a later one at once; the pass goes on from its
// own place in every list, so nobody is skipped or called twice, and the freed ones get nothing more.
TEST_P(ImmediateDestroyInAPass, FreesEarlierAndLaterObjectsAndTheRestRunOnce) {
    Object* before = nullptr;
    Object* after = nullptr;
    Direct* killer = nullptr;
    f.build([&](Context& ctx) {
        ctx.create("a")->add<Direct>(j, "a");
        before = ctx.create("before");
        before->add<Direct>(j, "before");
        before->add<LateOnly>(j, "beforeLate");
        killer = ctx.create("killer")->add<Direct>(j, "killer");
        after = ctx.create("after");
        after->add<Inherits>(j, "after");
        ctx.create("z")->add<Direct>(j, "z");
        ctx.create("zl")->add<LateOnly>(j, "zl");
    });
    f.step();
    auto kill = [&](Direct& self) {
        if (!before) return;
        self.context().destroyImmediate(before);
        self.context().destroyImmediate(after);
        before = after = nullptr;
    };
    const Pass pass = GetParam().pass;
    (pass == Pass::Step ? killer->onStep : pass == Pass::Update ? killer->onFrame : killer->onLate) = kill;
    EXPECT_EQ(frame(), GetParam().frame);
    EXPECT_EQ(frame(), (Journal{"a.step", "killer.step", "z.step", "a.update", "killer.update", "z.update", "a.late",
                                "killer.late", "z.late", "zl.late"}));
}

INSTANTIATE_TEST_SUITE_P(Passes, ImmediateDestroyInAPass, ::testing::ValuesIn(kDestroyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HooksFixture, ComponentSwitchedOffDuringAPassIsSkippedUntilSwitchedOnAgain) {
    Direct* first = nullptr;
    Inherits* second = nullptr;
    f.build([&](Context& ctx) {
        first = ctx.create("first")->add<Direct>(j, "first");
        second = ctx.create("second")->add<Inherits>(j, "second");
    });
    f.step();
    first->onFrame = [&](Direct&) { second->setEnabled(false); };
    first->onLate = [&](Direct&) { second->setEnabled(true); };
    EXPECT_EQ(frame(), (Journal{"first.step", "second.step", "first.update", "first.late", "second.late"}));
}

namespace {
// Counts its hooks; the facilities below make it or load a scene from inside a pass.
struct Counted : System {
    explicit Counted(Context& c) : System(c) {}
    void deferred() override { ++deferreds; }
    void sceneBuilt() override { ++built; }
    int deferreds = 0;
    int built = 0;
};
// Sorts before every other facility, so making it mid-pass re-sorts the order ahead of the pass.
struct Early : Counted {
    using Counted::Counted;
    int order() const override { return -100; }
};
struct Late : Counted {
    using Counted::Counted;
    int order() const override { return 100; }
};
// Phase 12 loads a scene whose builder makes a new facility, as a scene switch does: passes inside a pass.
struct Loader : Counted {
    using Counted::Counted;
    void deferred() override {
        Counted::deferred();
        if (!armed) return;
        armed = false;
        context().loadSceneNow([](Context& ctx) { ctx.system<Early>(); });
    }
    bool armed = false;
};
}  // namespace

TEST(FacilityPasses, ANestedPassMakingAFacilityLeavesTheOuterPassGivingEachItsHookOnce) {
    Fixture f;
    Context& ctx = f.ctx();
    Loader& loader = ctx.system<Loader>();
    Late& late = ctx.system<Late>();
    f.step();
    const int loaderBefore = loader.deferreds, lateBefore = late.deferreds;
    loader.armed = true;
    f.step();
    Early* early = ctx.findSystem<Early>();
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(loader.deferreds - loaderBefore, 1);
    EXPECT_EQ(late.deferreds - lateBefore, 1);
    EXPECT_EQ(early->deferreds, 1) << "made inside the frame's phase 12, it still gets that phase";
    EXPECT_EQ(early->built, 1);
    EXPECT_EQ(late.built, loader.built);
    f.step();
    EXPECT_EQ(early->deferreds, 2);
    EXPECT_EQ(late.deferreds - lateBefore, 2);
}
