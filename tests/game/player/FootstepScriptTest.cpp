// The keyboard footstep switch: W, A, S, D show and hide an object while a keyboard is present.
#include <gtest/gtest.h>

#include "engine/core/Context.h"
#include "engine/input/Input.h"
#include "game/player/FootstepScript.h"
#include "tests/support/Fixture.h"

namespace {

using engine::Input;
using engine::Key;
using engine::Object;
using game::FootstepScript;

class SwitchRig {
public:
    explicit SwitchRig(bool keyboard) {
        // Set before the scene is built, so the script already finds the keyboard present or
        // absent when it starts. This works because the fixture, as the first member, is complete
        // before the constructor body runs.
        input().setKeyboardPresent(keyboard);
        fixture.build([&](engine::Context& ctx) {
            shown = ctx.create("FootstepSound");
            Object* player = ctx.create("Player");
            script = player->add<FootstepScript>();
            script->footstep = shown->ref();
        });
    }
    Input& input() { return fixture.ctx().system<Input>(); }
    bool visible() const { return shown->activeSelf(); }

    testing_support::Fixture fixture;
    Object* shown = nullptr;
    FootstepScript* script = nullptr;
};

TEST(FootstepScript, WHeldOrSADPressedShowsAndAnyReleaseHides) {
    SwitchRig rig(true);
    EXPECT_TRUE(rig.visible());
    rig.fixture.step();
    EXPECT_TRUE(rig.script->hasKeyboard());
    EXPECT_FALSE(rig.visible());  // hidden before the first frame

    rig.input().keyDown(Key::W);
    rig.fixture.step();
    EXPECT_TRUE(rig.visible());
    // Hidden by hand while W stays down, so that the next frame has to show it again if holding
    // the key counts.
    rig.shown->setActive(false);
    rig.fixture.step();
    EXPECT_TRUE(rig.visible());  // held W shows it every frame
    rig.input().keyUp(Key::W);
    rig.fixture.step();
    EXPECT_FALSE(rig.visible());

    for (Key k : {Key::S, Key::A, Key::D}) {
        SCOPED_TRACE(engine::enumName(k));
        rig.input().keyDown(k);
        rig.fixture.step();
        EXPECT_TRUE(rig.visible());
        rig.shown->setActive(false);
        rig.fixture.step();
        EXPECT_FALSE(rig.visible());  // only the press shows it, holding does not
        // Shown again by hand, because the object is already hidden here and the release would
        // otherwise have no visible effect.
        rig.shown->setActive(true);
        rig.input().keyUp(k);
        rig.fixture.step();
        EXPECT_FALSE(rig.visible());
    }

    // Other keys do nothing.
    rig.input().keyDown(Key::Space);
    rig.fixture.step();
    EXPECT_FALSE(rig.visible());
}

// The press of A asks for the object to be shown and the release of W asks for it to be hidden,
// both in one frame. The hidden result fixes the order: showing first, hiding after it.
TEST(FootstepScript, AReleaseInTheSameFrameAsAPressHidesBecauseHidingRunsLast) {
    SwitchRig rig(true);
    rig.fixture.step();
    rig.input().keyDown(Key::W);
    rig.fixture.step();
    rig.input().keyDown(Key::A);
    rig.input().keyUp(Key::W);
    rig.fixture.step();
    EXPECT_FALSE(rig.visible());
}

TEST(FootstepScript, WithoutAKeyboardItOnlyHidesAtStart) {
    SwitchRig rig(false);
    rig.fixture.step();
    EXPECT_FALSE(rig.script->hasKeyboard());
    EXPECT_FALSE(rig.visible());
    // Shown by hand after the start has hidden it, so a release of W that was still handled would
    // be noticed as the object disappearing.
    rig.shown->setActive(true);
    rig.input().keyDown(Key::W);
    rig.fixture.steps(3);
    rig.input().keyUp(Key::W);
    rig.fixture.steps(3);
    EXPECT_TRUE(rig.visible());
}

TEST(FootstepScript, AMissingObjectIsHarmless) {
    SwitchRig rig(true);
    // Destroyed before the first frame, so the hiding at start, the press, the held key and the
    // release all meet an empty reference. The last check confirms that the reference reads as
    // empty once its object is gone.
    rig.fixture.ctx().destroy(rig.shown);
    rig.input().keyDown(Key::W);
    rig.fixture.steps(2);
    rig.input().keyUp(Key::W);
    rig.fixture.steps(2);
    EXPECT_FALSE(rig.script->footstep);
}

}  // namespace
