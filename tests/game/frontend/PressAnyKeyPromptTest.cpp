// The main menu's entry: the prompt's fade-in, the answer it waits for, the staged reveal of the buttons after
// it, the buttons at once on a later visit of the same run, and the prompt again in a new run.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/frontend/PressAnyKeyPrompt.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

struct PromptRig {
    game::PressAnyKeyPrompt* prompt = nullptr;
    engine::Text* text = nullptr;
    std::vector<engine::Object*> buttons;
};

/// A menu of four buttons; with a gap, an empty entry between the second and the third.
PromptRig buildMenu(testing_support::Fixture& f, bool gap = false) {
    PromptRig r;
    f.build([&](engine::Context& ctx) {
        engine::Canvas* canvas = testing_support::makeCanvas(ctx, "Menu");
        r.text = ctx.create("Prompt", &canvas->object())->add<engine::Text>();
        r.text->setText("PRESS ANY KEY");
        r.prompt = ctx.create("Entry")->add<game::PressAnyKeyPrompt>();
        r.prompt->promptImage = engine::Ref<engine::Graphic>(r.text);
        for (int i = 0; i < 4; ++i) {
            engine::Object* b = &testing_support::makeButton(&canvas->object(), "Button" + std::to_string(i), 100, 100 + 150.0f * i, 300, 100)->object();
            r.buttons.push_back(b);
            if (gap && i == 2) r.prompt->menuButtons.push_back({});
            r.prompt->menuButtons.push_back(b->ref());
        }
    });
    return r;
}

engine::CanvasGroup* group(engine::Object* button) { return button->get<engine::CanvasGroup>(); }

void pressKey(testing_support::Fixture& f) {
    auto& in = f.ctx().system<engine::Input>();
    in.keyDown(engine::Key::Space);
    f.step(kDt);
    in.keyUp(engine::Key::Space);
}

}  // namespace

TEST(PressAnyKeyPrompt, ThePromptFadesInTakesNoAnswerBeforeThenFadesOutAndTheButtonsFollowInTurn) {
    testing_support::Fixture f;
    f.ctx().system<engine::Input>().setKeyboardPresent(true);
    PromptRig r = buildMenu(f, true);
    f.step(kDt);
    EXPECT_FLOAT_EQ(r.text->colour().a, 0);
    for (engine::Object* b : r.buttons) {
        ASSERT_NE(group(b), nullptr) << "a group is added where there is none";
        EXPECT_FLOAT_EQ(group(b)->alpha(), 0);
        EXPECT_FALSE(group(b)->interactable());
        EXPECT_FALSE(group(b)->blocksTouches());
        EXPECT_TRUE(b->activeSelf());
    }

    // A key during the fade-in (0.5 s wait + 2 s) is no answer.
    f.runFor(1.5, kDt);
    EXPECT_GT(r.text->colour().a, 0.2f);
    EXPECT_FALSE(r.prompt->CanInteract());
    pressKey(f);
    f.runFor(1.2, kDt);
    EXPECT_TRUE(r.prompt->CanInteract());
    EXPECT_FALSE(r.prompt->IsInteracted());
    EXPECT_FALSE(game::PressAnyKeyPrompt::HasSeenPrompt(f.ctx()));

    pressKey(f);
    EXPECT_TRUE(r.prompt->IsInteracted());
    EXPECT_TRUE(game::PressAnyKeyPrompt::HasSeenPrompt(f.ctx()));
    const double answered = f.ctx().time();
    // The blink stops at the answer; the fade-out brings the prompt to 0 in 0.5 s and switches it off.
    f.runFor(0.5, kDt);
    f.step(kDt);
    EXPECT_FALSE(r.text->object().activeSelf());
    EXPECT_FLOAT_EQ(r.text->colour().a, 0);

    // The buttons start 0.3 s after the prompt has gone, 0.2 s apart; the empty entry takes no turn.
    std::array<double, 4> started{-1, -1, -1, -1};
    f.stepUntil([&] {
        for (size_t i = 0; i < 4; ++i)
            if (started[i] < 0 && group(r.buttons[i])->interactable()) started[i] = f.ctx().time();
        return started[3] >= 0;
    }, 200, kDt);
    const double first = started[0] - answered;
    EXPECT_NEAR(first, 0.5 + 0.3, 2.5 * kDt);
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(started[i] - started[0], 0.2 * i, 1.5 * kDt) << i;
    EXPECT_TRUE(group(r.buttons[0])->blocksTouches()) << "a button can be pressed from the first frame of its fade-in";
    EXPECT_LT(group(r.buttons[3])->alpha(), 0.1f);
    f.runFor(1.05, kDt);
    for (engine::Object* b : r.buttons) EXPECT_FLOAT_EQ(group(b)->alpha(), 1);
}

TEST(PressAnyKeyPrompt, ALaterVisitInTheSameRunShowsTheButtonsAtTheThirdFramesEndAndANewRunShowsThePromptAgain) {
    testing_support::Fixture f;
    auto& in = f.ctx().system<engine::Input>();
    in.setMousePresent(true);
    buildMenu(f);
    f.runFor(2.6, kDt);
    in.mouseDown();
    f.step(kDt);
    in.mouseUp();
    ASSERT_TRUE(game::PressAnyKeyPrompt::HasSeenPrompt(f.ctx())) << "a click answers";

    PromptRig again = buildMenu(f);
    f.step(kDt);
    EXPECT_FALSE(again.text->object().activeSelf()) << "no prompt on the second visit";
    f.step(kDt);
    EXPECT_EQ(group(again.buttons[0]), nullptr) << "not yet";
    f.step(kDt);
    for (engine::Object* b : again.buttons) {
        ASSERT_NE(group(b), nullptr);
        EXPECT_FLOAT_EQ(group(b)->alpha(), 1);
        EXPECT_TRUE(group(b)->interactable());
    }

    // Another run in the same process: the prompt belongs to the run.
    testing_support::Fixture next;
    PromptRig fresh = buildMenu(next);
    next.step(kDt);
    EXPECT_FALSE(game::PressAnyKeyPrompt::HasSeenPrompt(next.ctx()));
    EXPECT_TRUE(fresh.text->object().activeSelf());
    next.ctx().system<engine::Input>().beginTouch(0, {960, 540});
    next.runFor(2.6, kDt);
    EXPECT_FALSE(fresh.prompt->IsInteracted()) << "a touch held since before the fade-in ended is no answer";
    next.ctx().system<engine::Input>().endTouch(0);
    next.step(kDt);
    next.ctx().system<engine::Input>().beginTouch(1, {960, 540});
    next.step(kDt);
    EXPECT_TRUE(fresh.prompt->IsInteracted()) << "a new touch answers";
}

TEST(PressAnyKeyPrompt, TheBlinkIsATriangleWaveOfPeriodTwo) {
    struct Case {
        float x, wave;
    };
    for (Case c : {Case{0, 0}, Case{0.5f, 0.5f}, Case{1, 1}, Case{1.5f, 0.5f}, Case{2, 0}, Case{3, 1}, Case{-0.5f, 0.5f}})
        EXPECT_FLOAT_EQ(game::PressAnyKeyPrompt::PingPong(c.x), c.wave) << c.x;
}
