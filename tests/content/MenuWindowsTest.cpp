// The main menu's windows on the menu scene itself, pressed as a finger would: the difficulty window's open and
// close sequences with the menu's lock-out, its marks and the game start; the options window's staggered tabs;
// one window at a time; a window opened during the buttons' reveal; and the small buttons of the menu.
#include <gtest/gtest.h>

#include <string>

#include "content/Scenes.h"
#include "content/menu/MenuNames.h"
#include "engine/app/WebLinks.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/scene/Scenes.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/flow/DifficultyManager.h"
#include "game/flow/SceneFlow.h"
#include "game/frontend/MenuDifficultyButton.h"
#include "game/frontend/OpenTrailer.h"
#include "game/frontend/OptionsMenuController.h"
#include "game/frontend/PlayButton.h"
#include "game/frontend/PressAnyKeyPrompt.h"
#include "game/frontend/PrivacyPolicyButton.h"
#include "tests/support/Fixture.h"
#include "tests/support/UiBuild.h"
#include "tests/support/UiDriver.h"

namespace {

namespace menu = content::menu;
// Every wait in these tests is counted in steps of this length, so a margin such as 3 * kDt means
// three frames, 0.05 s.
constexpr double kDt = 1.0 / 60.0;
// The colour that counts as the mark; a button that is not marked has to show kWhite as its normal
// colour.
const engine::Colour kRed{1, 0, 0, 1};
const engine::Colour kWhite{1, 1, 1, 1};

class MenuTest : public testing::Test {
protected:
    // Declared before ui, which is built from it: members are initialised in the order they are
    // declared.
    testing_support::Fixture f;
    testing_support::UiDriver ui{f};

    engine::Scenes& scenes() { return f.ctx().system<engine::Scenes>(); }

    /// The menu scene as the application enters it; until the buttons' reveal (answerPrompt) they are hidden.
    void loadMenu() {
        content::registerScenes(scenes());
        scenes().load(content::kMainMenuScene);
        f.step(kDt);
        f.ctx().system<engine::Input>().setKeyboardPresent(true);
    }
    // The key is down for exactly one step. Its release is only entered here, so it belongs to
    // whatever step the caller runs next.
    void pressKey() {
        auto& in = f.ctx().system<engine::Input>();
        in.keyDown(engine::Key::Enter);
        f.step(kDt);
        in.keyUp(engine::Key::Enter);
    }
    /// Answers the prompt once it takes an answer.
    void answerPrompt() {
        // Needs loadMenu first, since the prompt is looked up and dereferenced. The key is held
        // back until the prompt takes it, for at most 400 steps, about 6.7 s.
        f.stepUntil([&] { return f.ctx().findFirst<game::PressAnyKeyPrompt>()->CanInteract(); }, 400, kDt);
        pressKey();
    }
    /// The menu with every button shown and unlocked.
    void menuReady() {
        loadMenu();
        answerPrompt();
        // The sum is 2.9 s, about 174 steps. It has to outlast the whole reveal, because the tests
        // go on to press buttons and expect full alpha at once.
        f.runFor(0.5 + 0.3 + 5 * 0.2 + 1 + 0.1, kDt);
    }
    /// Any object of the scene by name, shown or not.
    engine::Object& named(const char* name) {
        // Walks all objects instead of the active ones, because the tests also ask about closed
        // windows and hidden pictures. Destroyed objects still in the list are passed over, and
        // the first match wins.
        for (engine::Object* o : f.ctx().objects())
            if (o->alive() && o->name() == name) return *o;
        // A missing name fails the test but does not stop it. The first object of the scene is
        // returned because a reference must refer to something, so later checks in the same test
        // may fail as a consequence.
        ADD_FAILURE() << "no " << name;
        return *f.ctx().objects().front();
    }
    engine::CanvasGroup& group(const char* name) { return *named(name).get<engine::CanvasGroup>(); }
    engine::Button& button(const char* name) { return *named(name).get<engine::Button>(); }
    game::PlayButton& chooser() { return *f.ctx().findFirst<game::PlayButton>(); }
    // Dereferences the instance, so it may only be called while a holder exists.
    game::DifficultyManager& holder() { return *game::DifficultyManager::Instance(f.ctx()); }
    /// The level a window shows marked: the one difficulty button in the selected colour, or "" for none.
    std::string marked() {
        // Names are appended, so two marked buttons give a joined string that equals no single
        // name and fails the comparison. A button with only its normal colour red is not counted
        // as marked and fails the white check instead.
        std::string found;
        for (const char* name : {menu::kEasyButton, menu::kNormalButton, menu::kHardButton, menu::kExpertButton}) {
            const engine::ColourBlock& c = button(name).colours();
            if (c.normal == kRed && c.highlighted == kRed && c.pressed == kRed && c.selected == kRed) found += name;
            else EXPECT_EQ(c.normal, kWhite) << name;
        }
        return found;
    }
    /// The info pictures switched on.
    std::string shownInfo() {
        // Asks for each picture's own switch, not whether its parents are shown, so an empty
        // result after closing means the pictures themselves were switched off.
        std::string found;
        for (const char* name : {"EasyInfo", "NormalInfo", "HardInfo", "ExpertInfo"})
            if (named(name).activeSelf()) found += name;
        return found;
    }
    void openDifficulty() {
        ui.click(named(menu::kPlayButton));
        // Opening takes 0.5 s for the menu's fade, 0.2 s of wait, 0.5 s for the window and 0.5 s
        // for its inner buttons: 1.7 s, with three frames to spare.
        f.runFor(1.75, kDt);
        // An ASSERT in a helper leaves only the helper; the calling test carries on with its next
        // line.
        ASSERT_FALSE(chooser().IsAnimating());
    }
    void closeDifficulty() {
        ui.click(named(menu::kCloseDifficultyButton));
        f.runFor(1.75, kDt);
        ASSERT_FALSE(chooser().IsAnimating());
    }
};

}  // namespace

TEST_F(MenuTest, TheDifficultyWindowLocksTheMenuFadesInInItsOrderAndTakesPressesOnlyOnceItStandsOpen) {
    menuReady();
    engine::CanvasGroup& play = group(menu::kPlayButton);
    engine::CanvasGroup& trailer = group(menu::kTrailerButton);
    ASSERT_FLOAT_EQ(play.alpha(), 1);

    ui.click(named(menu::kPlayButton));
    // The click itself runs frames, so by the time it returns the lock is on and the fade has
    // already begun.
    EXPECT_FALSE(play.interactable()) << "locked before the fade-out";
    EXPECT_FALSE(trailer.blocksTouches());
    EXPECT_LT(play.alpha(), 1);
    EXPECT_FALSE(named(menu::kDifficultyWindow).activeSelf());
    // Stops at 0.65 s, just short of the 0.7 s at which the window appears; the four steps further
    // down carry it past that point, to about 0.72 s. The two checks pin the moment to a few
    // frames.
    f.runFor(0.5 + 0.2 - 3 * kDt, kDt);
    EXPECT_FLOAT_EQ(play.alpha(), 0);
    EXPECT_FALSE(named(menu::kDifficultyWindow).activeSelf()) << "the 0.2 s wait";
    f.runFor(4 * kDt, kDt);
    ASSERT_TRUE(named(menu::kDifficultyWindow).activeSelf());
    EXPECT_TRUE(named(menu::kStartButton).activeSelf());
    EXPECT_EQ(marked(), menu::kEasyButton) << "Easy unless chosen";
    EXPECT_EQ(shownInfo(), "EasyInfo");

    // A press on start while the window still fades in starts nothing.
    ui.click(named(menu::kStartButton));
    EXPECT_EQ(scenes().activeScene(), content::kMainMenuScene);
    f.runFor(0.5, kDt);
    EXPECT_FLOAT_EQ(group(menu::kDifficultyWindow).alpha(), 1);
    EXPECT_LT(group(menu::kStartButton).alpha(), 1) << "the inner buttons follow the window";
    ui.click(named(menu::kHardButton));
    EXPECT_EQ(marked(), menu::kEasyButton) << "nor a level while the inner buttons fade in";
    // The second half second is the inner buttons' own fade. Only after it does the sequence count
    // as finished and a level can be pressed.
    f.runFor(0.5, kDt);
    EXPECT_FALSE(chooser().IsAnimating());
    EXPECT_FLOAT_EQ(group(menu::kStartButton).alpha(), 1);

    // Hard, closed and opened again, is still marked, with its picture.
    ui.click(named(menu::kHardButton));
    EXPECT_EQ(marked(), menu::kHardButton);
    EXPECT_EQ(shownInfo(), "HardInfo");
    // The level is stored at the press, not at the start button, which is why closing without
    // starting still keeps it.
    EXPECT_EQ(holder().GetDifficulty(), game::DifficultyLevel::Hard);
    ui.click(named(menu::kHardButton));
    EXPECT_EQ(marked(), menu::kHardButton) << "clicked again: the same";
    closeDifficulty();
    EXPECT_FALSE(named(menu::kDifficultyWindow).activeSelf());
    EXPECT_EQ(shownInfo(), "");
    EXPECT_FLOAT_EQ(play.alpha(), 1);
    EXPECT_TRUE(play.interactable());
    EXPECT_TRUE(trailer.blocksTouches());
    openDifficulty();
    EXPECT_EQ(marked(), menu::kHardButton);
    EXPECT_EQ(shownInfo(), "HardInfo");

    // Start: the loading-scene hand-off to the level.
    ui.click(named(menu::kStartButton));
    EXPECT_EQ(scenes().activeScene(), content::kLoadingScene);
    // The loading scene is active at this point, and the level to go on to stands in the settings
    // under this key.
    EXPECT_EQ(f.ctx().system<engine::Settings>().getString(game::kTargetSceneKey), game::kGameplayScene);
    EXPECT_EQ(holder().GetDifficulty(), game::DifficultyLevel::Hard) << "the choice rides on into the level";
}

TEST_F(MenuTest, WithoutAHeldLevelOfTheFourOrWithoutAHolderTheWindowMarksEasy) {
    menuReady();
    openDifficulty();
    // Expert is chosen first so that a mark left over from this opening would differ from the Easy
    // expected after the next one.
    ui.click(named(menu::kExpertButton));
    EXPECT_EQ(marked(), menu::kExpertButton);
    closeDifficulty();

    // A value outside the four levels the window offers, forced in by the cast.
    holder().SetDifficulty(static_cast<game::DifficultyLevel>(7));
    openDifficulty();
    EXPECT_EQ(marked(), menu::kEasyButton) << "not the last opening's marks";
    EXPECT_EQ(shownInfo(), "EasyInfo");
    // Moves the mark off Easy again, so that Easy at the next opening can only come from a fresh
    // marking.
    ui.click(named(menu::kNormalButton));
    closeDifficulty();

    // From here on holder() must not be called, as there is no instance left to dereference.
    f.ctx().destroy(&holder().object());
    f.step(kDt);
    openDifficulty();
    EXPECT_EQ(marked(), menu::kEasyButton);
    ui.click(named(menu::kHardButton));
    EXPECT_EQ(marked(), menu::kHardButton) << "a choice still marks, with nothing to hold it";
    closeDifficulty();
    openDifficulty();
    EXPECT_EQ(marked(), menu::kEasyButton);
}

TEST_F(MenuTest, TheOptionsWindowStaggersItsTabsAndOnlyOneWindowHoldsTheMenu) {
    menuReady();
    auto* options = f.ctx().findFirst<game::OptionsMenuController>();
    // Both windows asked in the same frame: the first takes the menu, the second is refused.
    options->OpenOptionsMenu();
    chooser().OpenDifficultyWindow();
    EXPECT_TRUE(options->IsAnimating());
    EXPECT_FALSE(chooser().IsAnimating());

    // 0.5 s of menu fade and 0.2 s of wait, plus one step. The tabs are already switched on with
    // the window but still fully transparent.
    f.runFor(0.7 + kDt, kDt);
    ASSERT_TRUE(named(menu::kOptionsWindow).activeSelf());
    for (const char* tab : {menu::kControlsTab, menu::kGraphicsTab, menu::kAudioTab}) {
        EXPECT_TRUE(named(tab).activeSelf());
        EXPECT_FLOAT_EQ(group(tab).alpha(), 0) << tab;
    }
    // The window's fade takes the first 0.5 s, which leaves the tabs 0.05 s: the first has begun,
    // while the third is not due until 0.3 s.
    f.runFor(0.5 + 0.05, kDt);
    EXPECT_GT(group(menu::kControlsTab).alpha(), 0);
    EXPECT_FLOAT_EQ(group(menu::kAudioTab).alpha(), 0) << "the third starts 0.3 s after the first";
    EXPECT_FALSE(group(menu::kControlsTab).interactable()) << "no press until the window stands open";
    // Now 1.0 s after the window appeared. The sequence ends at 0.5 + 0.3 + 0.15 = 0.95 s, so it
    // is just over.
    f.runFor(0.45, kDt);
    EXPECT_FALSE(options->IsAnimating()) << "done 0.15 s after the third tab began";
    EXPECT_TRUE(group(menu::kControlsTab).interactable());
    // The hold on the menu lasts as long as the window is open, not just while it animates.
    chooser().OpenDifficultyWindow();
    EXPECT_FALSE(chooser().IsAnimating()) << "still held by the options window";

    ui.click(named(menu::kCloseOptionsButton));
    f.runFor(0.5 + kDt, kDt);
    EXPECT_FALSE(named(menu::kControlsTab).activeSelf()) << "the tabs fade out first and are switched off";
    EXPECT_TRUE(named(menu::kOptionsWindow).activeSelf());
    f.runFor(0.5 + 0.2 + 0.5 + kDt, kDt);
    EXPECT_FALSE(named(menu::kOptionsWindow).activeSelf());
    EXPECT_FALSE(options->IsAnimating());
    EXPECT_TRUE(group(menu::kPlayButton).interactable());
    chooser().OpenDifficultyWindow();
    EXPECT_TRUE(chooser().IsAnimating()) << "the menu is free again";
}

TEST_F(MenuTest, AWindowOpenedDuringTheButtonsRevealStopsIt) {
    loadMenu();
    answerPrompt();
    // Waits only until Play can be pressed, not for the end of the reveal, so the click lands
    // while the reveal may still have buttons to bring up.
    ASSERT_TRUE(f.stepUntil([&] { return group(menu::kPlayButton).interactable(); }, 200, kDt));
    ui.click(named(menu::kPlayButton));
    ASSERT_TRUE(chooser().IsAnimating());
    // Long enough for a reveal still running to raise some button's alpha above 0 again.
    f.runFor(1.5, kDt);
    for (const char* name : {menu::kPlayButton, menu::kOptionsButton, menu::kQuitButton, menu::kPrivacyButton, menu::kTrailerButton}) {
        EXPECT_FLOAT_EQ(group(name).alpha(), 0) << name << " stays under the window";
        EXPECT_FALSE(group(name).interactable()) << name;
    }
    // Brings the wait to 2.0 s, past the 1.7 s of the opening, so the close button takes the
    // press.
    f.runFor(0.5, kDt);
    closeDifficulty();
    // Closing brings the buttons back to full, however far the interrupted reveal had got with
    // each of them.
    for (const char* name : {menu::kPlayButton, menu::kTrailerButton}) {
        EXPECT_FLOAT_EQ(group(name).alpha(), 1) << name;
        EXPECT_TRUE(group(name).interactable()) << name;
    }
}

TEST_F(MenuTest, TheSmallButtonsOpenTheirPagesQuitAndClick) {
    menuReady();
    ui.click(named(menu::kPrivacyButton));
    ui.click(named(menu::kTrailerButton));
    // The pages are compared in the order they were opened, so the order of the two clicks above
    // matters.
    EXPECT_EQ(f.ctx().system<engine::WebLinks>().opened(),
              (std::vector<std::string>{game::PrivacyPolicyButton::kDefaultURL, game::OpenTrailer::kDefaultURL}));
    auto* click = named(menu::kPlayButton).get<engine::AudioSource>();
    ASSERT_NE(click, nullptr);
    EXPECT_FALSE(click->playOnCreate());
    EXPECT_FALSE(f.ctx().quitRequested());
    ui.click(named(menu::kQuitButton));
    // Quitting is only requested: the context keeps its objects and goes on stepping, which the
    // rest of the test relies on.
    EXPECT_TRUE(f.ctx().quitRequested());
    EXPECT_FALSE(named(menu::kQuitButton).get<engine::AudioSource>()->oneShotsPlayed().empty()) << "each button clicks";

    // The Play button pulses on real time, also with the game frozen: x and y swing by 0.1 about 1.
    f.ctx().setTimeScale(0);
    // Both start outside the expected range of 0.9 to 1.1, so the first sample replaces them.
    float lowest = 2, highest = 0;
    // 260 steps are about 4.3 s, which must take in both the lowest and the highest point of the
    // swing.
    for (int i = 0; i < 260; ++i) {
        f.step(kDt);
        const float x = named(menu::kPlayButton).transform().localScale().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        EXPECT_FLOAT_EQ(named(menu::kPlayButton).transform().localScale().y, x);
    }
    // The scale is sampled once a frame and may miss the exact turning point, hence the tolerance.
    EXPECT_NEAR(lowest, 0.9f, 0.002f);
    EXPECT_NEAR(highest, 1.1f, 0.002f);
}

TEST_F(MenuTest, ARequiredReferenceLeftUnsetIsNamedAndTheWindowIsSwitchedOff) {
    f.build([](engine::Context& ctx) {
        engine::Canvas* canvas = testing_support::makeCanvas(ctx, "Menu");
        auto* chooser = ctx.create("Chooser")->add<game::PlayButton>();
        // Only this button and the window are set. Each missing reference gets its own error line,
        // so one run names several of them.
        chooser->playButton = engine::Ref<engine::Button>(testing_support::makeButton(&canvas->object(), "Play", 0, 0, 200, 100));
        chooser->difficultyWindow = ctx.create("Window", &canvas->object())->ref();
    });
    f.step(kDt);
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Error, "[PlayButton] closeDifficultyButton is not set; the window is switched off."));
    EXPECT_TRUE(f.hasLog(engine::LogLevel::Error, "[PlayButton] backgroundOverlay is not set; the window is switched off."));
    EXPECT_FALSE(chooser().enabled());
    // A disabled component can still be called directly, so the call itself has to do nothing.
    chooser().OpenDifficultyWindow();
    EXPECT_FALSE(chooser().IsAnimating());
}

// This chooser knows three levels, marks by the normal colour alone and enters the level without
// the loading scene, unlike the window tested above.
TEST(MenuDifficultyButton, MarksTheHeldLevelOnceLeavesExpertUnmarkedAndStartsTheLevelDirectly) {
    struct Case {
        bool holder;
        game::DifficultyLevel held;
        int markedIndex;  // -1: none
    };
    // Normal marks index 1; Expert has no button here and marks none; without a holder Easy, index
    // 0, is marked. In that last case the held value is only printed in the trace.
    for (Case c : {Case{true, game::DifficultyLevel::Normal, 1}, Case{true, game::DifficultyLevel::Expert, -1}, Case{false, {}, 0}}) {
        SCOPED_TRACE(testing::Message() << "holder " << c.holder << " held " << game::enumName(c.held));
        testing_support::Fixture f;
        f.ctx().system<engine::Scenes>().add(game::kGameplayScene, [](engine::Context& ctx) { ctx.create("LevelMarker"); });
        engine::Button* buttons[3];
        engine::Object* pictures[3];
        engine::Button* start = nullptr;
        game::MenuDifficultyButton* chooser = nullptr;
        f.build([&](engine::Context& ctx) {
            if (c.holder) ctx.create("Holder")->add<game::DifficultyManager>()->SetDifficulty(c.held);
            engine::Canvas* canvas = testing_support::makeCanvas(ctx, "Menu");
            for (int i = 0; i < 3; ++i) {
                // The buttons are 300 apart and 250 wide, so they leave a gap of 50 and a click
                // can hit only one.
                buttons[i] = testing_support::makeButton(&canvas->object(), "Level" + std::to_string(i), 100 + 300.0f * i, 500, 250, 100);
                engine::ColourBlock colours = buttons[i]->colours();
                // A blue highlight differs from both the mark and the unmarked colour, so a
                // marking that overwrote more than the normal colour would show up.
                colours.highlighted = {0, 0, 1, 1};
                buttons[i]->setColours(colours);
                pictures[i] = ctx.create("Picture" + std::to_string(i), &canvas->object());
            }
            start = testing_support::makeButton(&canvas->object(), "Start", 100, 200, 250, 100);
            chooser = ctx.create("Chooser")->add<game::MenuDifficultyButton>();
            chooser->easyButton = engine::Ref<engine::Button>(buttons[0]);
            chooser->normalButton = engine::Ref<engine::Button>(buttons[1]);
            chooser->hardButton = engine::Ref<engine::Button>(buttons[2]);
            chooser->easyInfoImage = pictures[0]->ref();
            chooser->normalInfoImage = pictures[1]->ref();
            chooser->hardInfoImage = pictures[2]->ref();
            chooser->startButton = engine::Ref<engine::Button>(start);
        });
        f.step(kDt);
        for (int i = 0; i < 3; ++i) {
            const engine::ColourBlock& colours = buttons[i]->colours();
            EXPECT_EQ(colours.normal, i == c.markedIndex ? kRed : kWhite) << i;
            EXPECT_EQ(colours.highlighted, (engine::Colour{0, 0, 1, 1})) << "only the normal colour changes";
            // With no level marked, all three pictures stay on as they were created; otherwise
            // only the marked level's picture does.
            EXPECT_EQ(pictures[i]->activeSelf(), c.markedIndex < 0 || i == c.markedIndex) << i;
        }
        testing_support::UiDriver(f).click(start->object());
        EXPECT_EQ(f.ctx().system<engine::Scenes>().activeScene(), game::kGameplayScene) << "straight into the level";
        EXPECT_FALSE(f.ctx().system<engine::Settings>().has(game::kTargetSceneKey)) << "nothing written";
        if (c.holder) {
            EXPECT_EQ(game::DifficultyManager::Instance(f.ctx())->GetDifficulty(), c.held);
        }
    }
}
