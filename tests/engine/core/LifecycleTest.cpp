/*
 * Pins down which notices a component gets, in what order and at what moment, while objects are
 * built, switched, re-parented, instantiated and destroyed. Most tests attach Recorders that
 * append "id.notice" to a shared journal, then build a scene, clear the journal, make one change
 * or step one frame, and compare the entries. Hooks on a Recorder and small local behaviours make
 * changes from inside a notice, where order matters most. Further tests cover transforms, clocks,
 * templates, facilities and limits on physics steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "tests/support/Fixture.h"

using namespace engine;
using testing_support::Fixture;

namespace {

using Journal = std::vector<std::string>;

// Writes every notice it gets into a journal shared by the test.
class Recorder : public Behaviour {
public:
    // The journal is kept by reference and must outlive the recorder. A lower priority is notified
    // earlier, as with -10 ahead of the default 0.
    Recorder(Journal& j, std::string id, int priority = 0) : journal_(j), id_(std::move(id)), priority_(priority) {}
    const char* className() const override { return "Recorder"; }
    int executionPriority() const override { return priority_; }
    // The notice is written before the hook runs, so whatever the hook causes appears after its
    // cause in the journal.
    void onCreate() override { note("create"); if (onCreateHook) onCreateHook(*this); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); if (onUpdateHook) onUpdateHook(*this); }
    // Off by default, which keeps this notice out of the expected lists of tests that are not
    // about it.
    void onLateUpdate() override { if (lateToo) note("late"); }
    void onDestroy() override { note("destroy"); }
    std::function<void(Recorder&)> onCreateHook;
    std::function<void(Recorder&)> onUpdateHook;
    bool lateToo = false;

private:
    void note(const char* what) { journal_.push_back(id_ + "." + what); }
    Journal& journal_;
    std::string id_;
    int priority_;
};

}  // namespace

TEST(Lifecycle, SceneBuildNotifiesByPriorityThenCreationAndStartsBeforeUpdates) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    f.build([&](Context& ctx) {
        ctx.create("a")->add<Recorder>(j, "a");
        ctx.create("b")->add<Recorder>(j, "b", -10);
        Object* off = ctx.create("off");
        off->add<Recorder>(j, "off");
        off->setActive(false);
    });
    // Each component is created and enabled before the next one's turn, with "b" first by its
    // priority. The component on the inactive object gets nothing, not even its creation notice.
    EXPECT_EQ(j, (Journal{"b.create", "b.enable", "a.create", "a.enable"}));
    j.clear();
    f.step();
    // Priority orders the first-frame notices but not the updates, which follow creation: "b"
    // starts first and updates second.
    EXPECT_EQ(j, (Journal{"b.start", "a.start", "a.update", "b.update"}));
}

TEST(Lifecycle, InactiveObjectIsCreatedWhenFirstActivated) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Object* off = nullptr;
    f.build([&](Context& ctx) {
        off = ctx.create("off");
        off->add<Recorder>(j, "r");
        off->setActive(false);
    });
    f.step();
    EXPECT_TRUE(j.empty());
    off->setActive(true);
    // Both notices arrive inside setActive itself; the first-frame notice waits for the next step.
    EXPECT_EQ(j, (Journal{"r.create", "r.enable"}));
    f.step();
    EXPECT_EQ(j, (Journal{"r.create", "r.enable", "r.start", "r.update"}));
}

TEST(Lifecycle, ComponentSwitchedOffBeforeItsFirstFrameStartsWhenSwitchedOn) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Recorder* r = nullptr;
    f.build([&](Context& ctx) { r = ctx.create("o")->add<Recorder>(j, "r"); });
    r->setEnabled(false);
    f.steps(3);
    // Three frames pass without a start or an update, because a switched-off component is not
    // given its first frame.
    EXPECT_EQ(j, (Journal{"r.create", "r.enable", "r.disable"}));
    j.clear();
    r->setEnabled(true);
    f.step();
    // Switching on brings no second creation notice, and the delayed start still comes ahead of
    // the first update.
    EXPECT_EQ(j, (Journal{"r.enable", "r.start", "r.update"}));
}

TEST(Lifecycle, ComponentAddedAtRunTimeIsCreatedInsideTheCallAndStartsNextFrame) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Object* o = nullptr;
    f.build([&](Context& ctx) { o = ctx.create("o"); });
    f.step();
    o->add<Recorder>(j, "r");
    // Both entries are there as soon as add returns, with no step in between.
    EXPECT_EQ(j, (Journal{"r.create", "r.enable"}));
    f.step();
    EXPECT_EQ(j, (Journal{"r.create", "r.enable", "r.start", "r.update"}));
}

TEST(Lifecycle, ComponentBecomingLiveDuringUpdatesStartsNextFrame) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Recorder* late = nullptr;
    f.build([&](Context& ctx) {
        auto* first = ctx.create("first")->add<Recorder>(j, "first");
        late = ctx.create("late")->add<Recorder>(j, "late");
        // A component switched off on an active object is still created, only not enabled. That
        // differs from a component on an inactive object, which is not created yet.
        late->setEnabled(false);
        first->onUpdateHook = [&](Recorder&) { late->setEnabled(true); };
    });
    f.step();
    // "late" comes after "first" in the update order, yet gets no update in the frame that enabled
    // it, since it has not started.
    EXPECT_EQ(j, (Journal{"first.create", "first.enable", "late.create", "first.start", "first.update", "late.enable"}));
    j.clear();
    f.step();
    // The hook enables "late" again in this frame too. It is already on, so no second enable
    // notice appears.
    EXPECT_EQ(j, (Journal{"late.start", "first.update", "late.update"}));
}

TEST(Lifecycle, UpdatesRunAtTimeScaleZeroWithZeroDelta) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    // Starts at an impossible value, so that a zero read later proves the update did run.
    float seenDelta = -1;
    f.build([&](Context& ctx) {
        auto* r = ctx.create("o")->add<Recorder>(j, "r");
        r->onUpdateHook = [&](Recorder& self) { seenDelta = self.context().deltaTime(); };
        r->lateToo = true;
    });
    f.ctx().setTimeScale(0);
    f.step(0.05);
    EXPECT_EQ(seenDelta, 0.0f);
    EXPECT_FLOAT_EQ(f.ctx().realDeltaTime(), 0.05f);
    EXPECT_EQ(j.back(), "r.late");
}

TEST(Lifecycle, DestroyedObjectReadsNoneAtOnceAndIsFreedAtFrameEnd) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Object* parent = nullptr;
    f.build([&](Context& ctx) {
        parent = ctx.create("parent");
        parent->add<Recorder>(j, "p");
        ctx.create("child", parent)->add<Recorder>(j, "c");
    });
    f.step();
    Ref<Object> ref = parent->ref();
    Ref<Recorder> childRec(parent->child(0)->get<Recorder>());
    j.clear();
    f.ctx().destroy(parent);
    // The whole subtree is switched off before any of it is destroyed, the parent ahead of the
    // child in both rounds.
    EXPECT_EQ(j, (Journal{"p.disable", "c.disable", "p.destroy", "c.destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRec);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(f.ctx().find("parent"), nullptr);
    EXPECT_EQ(f.ctx().findFirst<Recorder>(), nullptr);
    // Reading the raw pointer is allowed only because the memory lasts until the end of the frame;
    // after the step below it would dangle.
    f.ctx().destroy(parent);  // destroying a dead thing does nothing
    f.step();
    EXPECT_TRUE(f.ctx().objects().empty());
}

TEST(Lifecycle, ComponentDestroyingItsObjectInCreationLeavesSiblingsUnnotified) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    f.build([&](Context& ctx) {
        Object* o = ctx.create("o");
        auto* first = o->add<Recorder>(j, "first");
        o->add<Recorder>(j, "second");
        // The hook is set while the scene is being built, before any creation notice goes out.
        first->onCreateHook = [](Recorder& self) { self.context().destroy(&self.object()); };
    });
    f.step();
    // The first component was never enabled, so it gets no disable notice on its way out. The
    // second was never created, so it gets no notice at all, not even for its destruction.
    EXPECT_EQ(j, (Journal{"first.create", "first.destroy"}));
}

TEST(Lifecycle, DeactivationWalksSubtreeInPreOrderAndFindsSkipInactiveUnlessAsked) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Object* root = nullptr;
    f.build([&](Context& ctx) {
        root = ctx.create("root");
        root->add<Recorder>(j, "root");
        Object* a = ctx.create("a", root);
        a->add<Recorder>(j, "a");
        ctx.create("a1", a)->add<Recorder>(j, "a1");
        ctx.create("b", root)->add<Recorder>(j, "b");
    });
    j.clear();
    root->setActive(false);
    // Pre-order means that "a1" is reached before its parent's sibling "b".
    EXPECT_EQ(j, (Journal{"root.disable", "a.disable", "a1.disable", "b.disable"}));
    // Finds over the scene and over a subtree follow the same rule: with everything inactive they
    // give nothing by default, and all four recorders when asked for inactive ones.
    EXPECT_EQ(f.ctx().findFirst<Recorder>(), nullptr);
    EXPECT_EQ(f.ctx().findAll<Recorder>(true).size(), 4u);
    EXPECT_EQ(root->getAllInChildren<Recorder>().size(), 0u);
    EXPECT_EQ(root->getAllInChildren<Recorder>(true).size(), 4u);
}

TEST(Lifecycle, ReparentingKeepsOrRecomputesTheWorldPose) {
    Fixture f;
    Object* a = nullptr;
    Object* b = nullptr;
    f.build([&](Context& ctx) {
        a = ctx.create("a");
        a->transform().setLocalPosition({10, 0, 0});
        a->transform().setLocalRotation(Quat::euler(0, 90, 0));
        a->transform().setLocalScale({2, 2, 2});
        b = ctx.create("b");
        b->transform().setLocalPosition({0, 0, 5});
    });
    // With true the world pose stays and the local values are worked out again: under a parent
    // scaled by 2, a world scale of 1 becomes a local scale of 0.5.
    b->setParent(a, true);
    Vec3 p = b->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    EXPECT_NEAR(b->transform().localScale().x, 0.5f, 1e-6);
    Object* c = f.ctx().create("c");
    c->transform().setLocalPosition({1, 0, 0});
    // With false the local values stay and the world pose follows from the new parent.
    c->setParent(a, false);
    // (1, 0, 0) scaled by 2 and turned 90 degrees about y lands on -z.
    p = c->transform().position();
    // Adding the parent's position (10, 0, 0) to the turned offset (0, 0, -2) gives (10, 0, -2).
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, -2, 1e-4);

    // "c" already hangs under "a", so this would close a loop in the hierarchy. The refusal leaves
    // "a" a root.
    a->setParent(c);  // a descendant: refused
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(f.hasLog(LogLevel::Error, "Cannot parent a to itself or to one of its descendants"));
}

TEST(Lifecycle, NonFiniteTransformWritesAreRefused) {
    Fixture f;
    Object* o = f.ctx().create("o");
    o->transform().setPosition({1, 2, 3});
    o->transform().setPosition({std::nanf(""), 0, 0});
    // The whole write is dropped, not just the bad component: y and z keep 2 and 3.
    EXPECT_EQ(o->transform().position(), Vec3(1, 2, 3));
    o->transform().setRotation(Quat::euler(0, 30, 0));
    const Quat turned = o->transform().rotation();
    o->transform().lookAt({std::nanf(""), 0, 0});
    EXPECT_EQ(o->transform().rotation(), turned);
    // One warning for the refused position and one for the refused lookAt; the valid writes add
    // none.
    EXPECT_EQ(f.log().count(LogLevel::Warning), 2);
}

TEST(Lifecycle, KeepAcrossLoadsOnlyForRoots) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Object* kept = nullptr;
    Object* child = nullptr;
    f.build([&](Context& ctx) {
        kept = ctx.create("kept");
        child = ctx.create("child", kept);
        ctx.create("scene object");
    });
    f.ctx().keepAcrossLoads(kept);
    // The refusal costs the child nothing: it survives the next load as part of its kept parent's
    // subtree.
    f.ctx().keepAcrossLoads(child);
    EXPECT_TRUE(f.hasLog(LogLevel::Warning, "Only root objects can be kept across scene loads: child has a parent"));
    Ref<Object> keptRef = kept->ref();
    f.build([](Context& ctx) { ctx.create("new"); });
    f.step();
    EXPECT_TRUE(keptRef);
    EXPECT_NE(f.ctx().find("child"), nullptr);
    EXPECT_EQ(f.ctx().find("scene object"), nullptr);
    EXPECT_NE(f.ctx().find("new"), nullptr);

    // A builder that frees a kept object at once still notifies exactly its own new components.
    kept->add<Recorder>(j, "old");
    // Adding to a live object wrote entries at once; clearing them leaves only what the load
    // causes.
    j.clear();
    f.build([&](Context& ctx) {
        ctx.destroyImmediate(kept);
        ctx.create("a")->add<Recorder>(j, "a");
        ctx.create("b")->add<Recorder>(j, "b");
    });
    // The kept object's farewell is written while the builder runs, and the new components are
    // notified after it has finished.
    EXPECT_EQ(j, (Journal{"old.disable", "old.destroy", "a.create", "a.enable", "b.create", "b.enable"}));
}

TEST(Lifecycle, TemplatesRunNoticesInPreOrderAfterPlacement) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Vec3 seenAtCreate;
    // The template captures locals by reference, so it may only be instantiated while they are in
    // scope.
    f.ctx().registerTemplate("crate", [&](Context& ctx) {
        Object* root = ctx.create("crate");
        auto* r = root->add<Recorder>(j, "root");
        r->onCreateHook = [&](Recorder& self) { seenAtCreate = self.transform().position(); };
        ctx.create("lid", root)->add<Recorder>(j, "lid");
        return root;
    });
    Object* o = f.ctx().instantiate("crate", {1, 2, 3}, Quat::identity());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(j, (Journal{"root.create", "root.enable", "lid.create", "lid.enable"}));
    // The hook sees the requested position and not the origin, so placement came before the
    // creation notice. Code in a creation notice can rely on where its object stands.
    EXPECT_EQ(seenAtCreate, Vec3(1, 2, 3));
    // An unknown name gives null and an error in the log, so callers have to check the result.
    EXPECT_EQ(f.ctx().instantiate("nothing", {}, {}), nullptr);
    EXPECT_TRUE(f.hasLog(LogLevel::Error, "No template named \"nothing\""));

    // A template that makes another without attaching it: both get their notices.
    f.ctx().registerTemplate("pair", [&](Context& ctx) {
        ctx.instantiate("crate", {5, 0, 0}, Quat::identity());
        Object* root = ctx.create("pair");
        root->add<Recorder>(j, "pair");
        return root;
    });
    j.clear();
    ASSERT_NE(f.ctx().instantiate("pair", {}, Quat::identity()), nullptr);
    // The crate was instantiated first, but its notices wait until the outer template is done and
    // follow those of the outer root.
    EXPECT_EQ(j, (Journal{"pair.create", "pair.enable", "root.create", "root.enable", "lid.create", "lid.enable"}));
}

TEST(Lifecycle, DelayedDestroyWaitsScaledTimeAndSurvivesDeactivation) {
    Fixture f;
    Object* o = nullptr;
    f.build([&](Context& ctx) { o = ctx.create("o"); });
    Ref<Object> ref = o->ref();
    // A refused delay schedules nothing, so the object stays until the valid call below.
    f.ctx().destroy(o, std::nan(""));
    EXPECT_TRUE(f.hasLog(LogLevel::Warning, "Refused a non-finite destroy delay for o"));
    f.ctx().destroy(o, 0.5);
    o->setActive(false);
    // 29 frames make about 0.483 seconds, short of the 0.5 asked for; two more make about 0.517.
    // Checking on either side of frame 30 keeps rounding out of the result.
    f.steps(29, 1.0 / 60);
    EXPECT_TRUE(ref);
    f.steps(2, 1.0 / 60);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, BehaviourListingIsASnapshotOfLiveBehaviours) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Object* root = nullptr;
    f.build([&](Context& ctx) {
        root = ctx.create("root");
        root->add<Recorder>(j, "a");
        Object* hidden = ctx.create("hidden", root);
        hidden->add<Recorder>(j, "hidden");
        hidden->setActive(false);
        ctx.create("shown", root)->add<Recorder>(j, "shown");
    });
    auto list = f.ctx().behavioursIn(root);
    // The recorder on the inactive child is left out, leaving "a" and "shown".
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0]->className(), "Recorder");
}

TEST(Lifecycle, RealDeltaIsCappedAndClocksAdvance) {
    Fixture f;
    f.step(2.0);
    // A two-second hitch counts as a third of a second, so a long stall cannot throw the clocks
    // far ahead.
    EXPECT_FLOAT_EQ(f.ctx().realDeltaTime(), 1.0f / 3.0f);
    EXPECT_EQ(f.ctx().frameCount(), 1u);
    f.ctx().setTimeScale(-1);
    // A negative scale is ignored and the old value stays.
    EXPECT_EQ(f.ctx().timeScale(), 1.0f);
    f.ctx().setTimeScale(0.5f);
    f.step(0.1);
    // The first frame adds the capped 1/3 to both clocks. The second adds 0.1 to real time but, at
    // half scale, only 0.05 to game time.
    EXPECT_NEAR(f.ctx().time(), 1.0 / 3.0 + 0.05, 1e-9);
    EXPECT_NEAR(f.ctx().realTime(), 1.0 / 3.0 + 0.1, 1e-9);
    f.runFor(1.0, 0.0);  // a delta that never gets there runs nothing
    EXPECT_EQ(f.ctx().frameCount(), 2u);
}

namespace {
struct LateFacility : System {
    explicit LateFacility(Context& c) : System(c) {}
    // A higher order than its maker's puts it at a place the running pass has yet to reach.
    int order() const override { return 200; }
    void advance() override { ++advances; }
    int advances = 0;
};
struct MakerFacility : System {
    explicit MakerFacility(Context& c) : System(c) {}
    int order() const override { return 100; }
    // Makes the other facility from inside the pass that is walking the facilities.
    void advance() override { context().system<LateFacility>(); }
};
}  // namespace

TEST(Lifecycle, FacilityMadeDuringAPhaseStillGetsThatPhase) {
    Fixture f;
    f.ctx().system<MakerFacility>();
    f.step();
    ASSERT_NE(f.ctx().findSystem<LateFacility>(), nullptr);
    // The count is one: the newcomer is neither missed by the pass it was made in nor called
    // twice.
    EXPECT_EQ(f.ctx().findSystem<LateFacility>()->advances, 1);
}

TEST(Lifecycle, DestroyingTheParentFromADyingChildsNoticeDestroysIt) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Object* parent = nullptr;
    Object* child = nullptr;
    f.build([&](Context& ctx) {
        parent = ctx.create("parent");
        parent->add<Recorder>(j, "p");
        child = ctx.create("child", parent);
        child->add<Recorder>(j, "c");
    });
    struct DestroysParent : Behaviour {
        const char* className() const override { return "DestroysParent"; }
        // Runs while the child is already being destroyed, so the parent's destruction meets a
        // child that is half gone.
        void onDestroy() override { context().destroy(target.get()); }
        Ref<Object> target;
    };
    child->add<DestroysParent>()->target = parent->ref();
    Ref<Object> parentRef = parent->ref();
    j.clear();
    f.ctx().destroy(child);
    EXPECT_FALSE(parentRef);
    // The child's recorder was added first and notes its destruction before the parent is pulled
    // in. The parent's walk then gives the child nothing a second time.
    EXPECT_EQ(j, (Journal{"c.disable", "c.destroy", "p.disable", "p.destroy"}));
    f.step();
    EXPECT_TRUE(f.ctx().objects().empty());
}

TEST(Lifecycle, DestroyImmediateFreesOnlyItsSubtreeAndSkipsNoUpdate) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Object* victim = nullptr;
    Object* self = nullptr;
    f.build([&](Context& ctx) {
        victim = ctx.create("victim");
        victim->add<Recorder>(j, "victim");
        self = ctx.create("self");
        self->add<Recorder>(j, "self");
        ctx.create("after")->add<Recorder>(j, "after");
    });
    f.step();
    // "self" destroys itself, then frees another object at once, and still reads its own state.
    Recorder* selfRec = self->get<Recorder>();
    // The hook mixes both kinds of destruction: its own object is only marked and lives to the end
    // of the frame, while the victim, earlier in the update order, is freed during the pass.
    selfRec->onUpdateHook = [&](Recorder& me) {
        me.context().destroy(&me.object());
        me.context().destroyImmediate(victim);
        j.push_back(me.object().name() + ".still-readable");
    };
    j.clear();
    f.step();
    // "after" still gets its update although an entry ahead of it vanished from the list during
    // the pass.
    EXPECT_EQ(j, (Journal{"victim.update", "self.update", "self.disable", "self.destroy", "victim.disable",
                          "victim.destroy", "self.still-readable", "after.update"}));
    // Only "after" remains: the victim was freed on the spot and "self" at the end of the frame.
    EXPECT_EQ(f.ctx().objects().size(), 1u);
}

TEST(Lifecycle, FirstFrameQueueFollowsLivenessAndDrainsWhatJoinsDuringIt) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Recorder* b = nullptr;
    Recorder* d = nullptr;
    f.build([&](Context& ctx) {
        ctx.create("a")->add<Recorder>(j, "a");
        b = ctx.create("b")->add<Recorder>(j, "b");
        ctx.create("c")->add<Recorder>(j, "c");
        d = ctx.create("d")->add<Recorder>(j, "d");
        d->setEnabled(false);
    });
    struct Enabler : Behaviour {
        const char* className() const override { return "Enabler"; }
        // Enables its target while the first-frame queue is being drained, so the target joins the
        // queue behind those still waiting.
        void onStart() override { target->setEnabled(true); }
        Recorder* target = nullptr;
    };
    // The target is set after add returns. That is early enough, since the start notice that reads
    // it comes with the next step.
    f.ctx().find("a")->add<Enabler>()->target = d;
    b->setEnabled(false);  // leaves the queue...
    b->setEnabled(true);   // ...and joins again at its end
    j.clear();
    f.step();
    // After the switching above the queue is a, c, the enabler, b; the enabler then appends d.
    // Hence b starts after c, and d still starts in this frame. The updates go back to creation
    // order, where b has its old place, and d gets one because it started before the updates
    // began.
    EXPECT_EQ(j, (Journal{"a.start", "c.start", "d.enable", "b.start", "d.start", "a.update", "b.update", "c.update",
                          "d.update"}));
}

namespace {
// How an object with two recorders first becomes active at run time.
enum class FirstActivation { Instantiate, SwitchOn };
}  // namespace

// Runs the same expectations for both ways an object can become active at run time.
class SelfDeactivationAtCreation : public ::testing::TestWithParam<FirstActivation> {};

TEST_P(SelfDeactivationAtCreation, LaterComponentsWaitForTheNextActivation) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    auto fill = [&](Object* o) {
        auto* first = o->add<Recorder>(j, "first");
        // The hook runs on creation only, so the second activation is not undone again.
        first->onCreateHook = [](Recorder& self) { self.object().setActive(false); };
        o->add<Recorder>(j, "second");
    };
    Object* o = nullptr;
    if (GetParam() == FirstActivation::Instantiate) {
        f.ctx().registerTemplate("shy", [&](Context& ctx) {
            Object* root = ctx.create("shy");
            fill(root);
            return root;
        });
        // Instantiate returns the root whether or not it stayed active.
        o = f.ctx().instantiate("shy", {}, Quat::identity());
    } else {
        f.build([&](Context& ctx) {
            o = ctx.create("shy");
            // Deactivated before it is filled, so that adding the components does not create them
            // yet.
            o->setActive(false);
            fill(o);
        });
        o->setActive(true);
    }
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->activeInHierarchy());
    // Deactivation from inside the first creation notice cuts the walk short: the first component
    // is not enabled and the second not even created.
    EXPECT_EQ(j, (Journal{"first.create"}));
    f.step();
    EXPECT_EQ(j, (Journal{"first.create"}));

    o->setActive(true);
    // The walk picks up where it broke off. The first component is only enabled, as it was created
    // before, while the second gets both notices.
    EXPECT_EQ(j, (Journal{"first.create", "first.enable", "second.create", "second.enable"}));
    f.step();
    EXPECT_EQ(j, (Journal{"first.create", "first.enable", "second.create", "second.enable", "first.start",
                          "second.start", "first.update", "second.update"}));
}

INSTANTIATE_TEST_SUITE_P(Paths, SelfDeactivationAtCreation,
                         ::testing::Values(FirstActivation::Instantiate, FirstActivation::SwitchOn),
                         [](const auto& info) { return info.param == FirstActivation::Instantiate ? "Instantiate" : "SwitchOn"; });

TEST(Lifecycle, SwitchedOffNoticeThatSwitchesTheObjectBackOnLeavesTheRestRunning) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    struct Relighter : Behaviour {
        const char* className() const override { return "Relighter"; }
        // Undoes the deactivation from inside the walk that is carrying it out.
        void onDisable() override { object().setActive(true); }
    };
    Recorder* second = nullptr;
    Object* o = nullptr;
    f.build([&](Context& ctx) {
        o = ctx.create("o");
        // Added before the recorder, so the object is active again by the time the walk would
        // reach the recorder.
        o->add<Relighter>();
        second = o->add<Recorder>(j, "second");
    });
    f.step();
    struct Waiter : Behaviour {
        const char* className() const override { return "Waiter"; }
        // Two waits keep the sequence pending over the deactivation and for more than one frame
        // after it.
        Task wait() {
            co_await nextFrame();
            co_await nextFrame();
            resumed = true;
        }
        bool resumed = false;
    };
    auto* waiter = o->add<Waiter>();
    waiter->startSequence(waiter->wait());
    j.clear();
    o->setActive(false);
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_TRUE(second->isLive());
    // The recorder saw neither a disable nor an enable. The front entry is read only when the
    // check fails, and then the journal is not empty.
    EXPECT_TRUE(j.empty()) << j.front();
    f.steps(3);
    EXPECT_TRUE(waiter->resumed);  // its sequence was not stopped by the walk that was undone
}

namespace {
// Starts a sequence and a delayed call from its own switched-off and destroyed notices.
class Farewell : public Behaviour {
public:
    explicit Farewell(Journal& j) : journal_(j) {}
    const char* className() const override { return "Farewell"; }
    // The operation has to be registered before the notices below can invoke it by name.
    void onCreate() override { registerOperation("late", [this] { journal_.push_back("late call"); }); }
    void onDisable() override { farewell("disable"); }
    void onDestroy() override { farewell("destroy"); }

private:
    void farewell(const std::string& notice) {
        // Records whether a reference taken inside the notice still counts the component as alive.
        journal_.push_back(notice + (refAs<Farewell>() ? " alive" : " dead"));
        startSequence(say(notice));
        invoke("late", 0);
    }
    Task say(std::string notice) {
        // The part before the first wait runs inside startSequence, so this entry appears even
        // though the component is on its way out.
        journal_.push_back(notice + " sequence");
        co_await nextFrame();
        journal_.push_back(notice + " sequence resumed");
    }
    Journal& journal_;
};
}  // namespace

class DestroyingOneComponent : public ::testing::TestWithParam<bool> {};

TEST_P(DestroyingOneComponent, StaysAliveThroughItsOwnNoticesOnBothPaths) {
    // False destroys the component alone and true its whole object; both must leave the same
    // journal.
    const bool wholeObject = GetParam();
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Farewell* fw = nullptr;
    Object* o = nullptr;
    f.build([&](Context& ctx) {
        o = ctx.create("o");
        fw = o->add<Farewell>(j);
    });
    f.step();
    Ref<Farewell> ref(fw);
    if (wholeObject)
        f.ctx().destroy(o);
    else
        f.ctx().destroy(fw);
    EXPECT_EQ(j, (Journal{"disable alive", "disable sequence", "destroy alive", "destroy sequence"}));
    // The component counted as alive inside its own notices but reads as gone once the call
    // returns.
    EXPECT_FALSE(ref);
    f.steps(3);  // what the notices started ended with the component
    // Neither the resumed part of a sequence nor the delayed call was written, so the count stays
    // at four.
    EXPECT_EQ(j.size(), 4u);
    // Starting work from these notices is accepted quietly and not reported as misuse.
    EXPECT_EQ(f.log().count(LogLevel::Warning), 0) << f.logText();
}

INSTANTIATE_TEST_SUITE_P(Paths, DestroyingOneComponent, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WholeObject" : "ComponentAlone"; });

TEST(Lifecycle, ComponentDestroyedAloneWhoseNoticeDestroysItsObjectGetsEachNoticeOnce) {
    Journal j;  // outlives the fixture, whose shutdown still writes to it
    Fixture f;
    Recorder* doomed = nullptr;
    Object* o = nullptr;
    f.build([&](Context& ctx) {
        o = ctx.create("o");
        doomed = o->add<Recorder>(j, "doomed");
        o->add<Recorder>(j, "sibling");
    });
    struct DestroysOwner : Behaviour {
        const char* className() const override { return "DestroysOwner"; }
        // Turns the destruction of one component into that of its object while the first is still
        // under way.
        void onDisable() override {
            context().destroy(&object());
            context().destroy(this);  // already under way: nothing
        }
    };
    auto* trigger = o->add<DestroysOwner>();
    f.step();
    j.clear();
    f.ctx().destroy(trigger);
    // The objects can still be asked whether they are alive because their memory stays until the
    // step below.
    EXPECT_FALSE(o->alive());
    EXPECT_FALSE(doomed->alive());
    // The trigger writes no entries. Its siblings are switched off and destroyed once each, even
    // though two destructions overlap.
    EXPECT_EQ(j, (Journal{"doomed.disable", "sibling.disable", "doomed.destroy", "sibling.destroy"}));
    f.step();
    EXPECT_TRUE(f.ctx().objects().empty());
}

TEST(Lifecycle, AbsurdTimeScaleStillEndsTheFrameWithBoundedPhysicsSteps) {
    Fixture f;
    struct StepCounter : Behaviour {
        const char* className() const override { return "StepCounter"; }
        void onPhysicsStep() override { ++steps; }
        int steps = 0;
    };
    StepCounter* counter = nullptr;
    f.build([&](Context& ctx) { counter = ctx.create("o")->add<StepCounter>(); });
    f.step();
    // The most physics steps one frame may hold: the cap on scaled time divided by the fixed step,
    // rounded because the quotient of two floating-point values may fall just short of a whole
    // number.
    const int maxSteps = static_cast<int>(std::lround(Context::maxScaledDelta() / Context::fixedDeltaTime()));
    // The smallest of these scales turns a third of a second into over three million seconds; the
    // largest is close to the limit of a float. Without the cap, the loop over physics steps would
    // not end in reasonable time.
    for (float scale : {1e7f, 1e16f, 3e38f}) {
        f.ctx().setTimeScale(scale);
        const double before = f.ctx().time();
        counter->steps = 0;
        f.step(1.0 / 3.0);
        // One step of tolerance allows for the remainder carried over from earlier frames.
        EXPECT_NEAR(counter->steps, maxSteps, 1) << scale;
        // Game time advances by the cap and not by the scaled delta, so the clock agrees with the
        // number of steps run.
        EXPECT_DOUBLE_EQ(f.ctx().time() - before, Context::maxScaledDelta()) << scale;
        EXPECT_FLOAT_EQ(f.ctx().deltaTime(), static_cast<float>(Context::maxScaledDelta())) << scale;
    }
    // An ordinary scale loses nothing.
    f.ctx().setTimeScale(3);
    counter->steps = 0;
    f.step(0.2);
    // 0.2 seconds at scale 3 is 0.6 seconds, or 30 steps of 0.02.
    EXPECT_NEAR(counter->steps, 30, 1);
}
