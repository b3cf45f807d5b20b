#pragma once
// The game's three roads, played from the logo as a player would (touches, the stick, keys and frames only),
// with the killer in the level: the door escape, the bike escape and the last day's death, each to its end
// screen and back to the main menu. Shared by the end-to-end checks and the roads' benchmark; each step
// returns false with the reason in `why` instead of asserting.
#include <string>

#include "content/Scenes.h"
#include "content/gameplay/Gameplay.h"
#include "content/menu/MenuNames.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/flow/CutsceneDeathEnding.h"
#include "game/flow/DaySystem.h"
#include "game/flow/GameOverScreen.h"
#include "game/killer/KillerAttackSystem.h"
#include "game/world/Door.h"
#include "tests/content/GameplayFixture.h"

namespace roads {

using engine::Vec3;
using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;
namespace level = content::level;
namespace menu = content::menu;
namespace controls = content::controls;

/// A road's progress: false with why set at the first step that failed.
struct Road {
    explicit Road(GameplayFixture& fixture) : g(fixture) {}
    GameplayFixture& g;
    std::string why;

    bool fail(std::string reason) {
        if (why.empty()) why = std::move(reason);
        return false;
    }
    engine::Scenes& scenes() { return g.ctx().system<engine::Scenes>(); }
    bool in(const char* scene) const { return const_cast<Road*>(this)->scenes().activeScene() == scene; }
    bool waitFor(const char* scene, int frames) {
        return g.f.stepUntil([&] { return in(scene); }, frames, kFrame) || fail(std::string("never reached ") + scene);
    }

    /// From the application's first scene through the menu's prompt and difficulty window into the level,
    /// played through its opening: the player has control on day 1.
    bool startFromTheLogo(const char* difficultyButton) {
        content::registerScenes(scenes());
        scenes().load(content::kFirstScene);
        g.f.step(kFrame);
        if (!in(content::kLogoScene)) return fail("the run does not start at the logo");
        if (!waitFor(content::kMainMenuScene, 600)) return false;
        return startFromTheMenu(difficultyButton);
    }

    /// From the main menu (its prompt answered or not) into the level, through the opening.
    bool startFromTheMenu(const char* difficultyButton) {
        engine::Object* playObject = g.control(menu::kPlayButton);
        if (!playObject || !g.control(menu::kPrompt)) return fail("the menu lacks its Play button or its prompt");
        // The prompt (on the first visit of a run) is answered by a touch anywhere: on its own words.
        auto shown = [&] {
            const engine::CanvasGroup* play = playObject->get<engine::CanvasGroup>();
            return play && play->alpha() >= 1 && play->interactable();
        };
        for (int i = 0; i < 900 && !shown(); ++i) {
            if (i % 120 == 100 && g.control(menu::kPrompt)->activeInHierarchy()) g.tap(menu::kPrompt);
            g.f.step(kFrame);
        }
        if (!shown()) return fail("the menu's buttons never showed");
        g.tap(menu::kPlayButton);
        g.f.runFor(1.8, kFrame);
        engine::Object* window = g.control(menu::kDifficultyWindow);
        if (!window || !window->activeInHierarchy()) return fail("Play did not open the difficulty window");
        if (!g.control(difficultyButton) || !g.control(menu::kStartButton)) return fail("the difficulty window lacks its buttons");
        g.tap(difficultyButton);
        g.tap(menu::kStartButton);
        if (!in(content::kLoadingScene)) return fail("Start did not lead to the loading scene");
        if (!waitFor(content::kGameplayScene, 900)) return false;
        g.f.steps(30, kFrame);
        g.playThroughOpening();
        return content::openingOver(g.ctx()) || fail("the opening never handed over to day 1");
    }

    /// The end screen shows, then the game returns through the loading scene to the main menu.
    bool endScreenAndBack(bool win) {
        game::GameOverScreen* screen = game::GameOverScreen::Instance(g.ctx());
        if (!screen) return fail("the level has no end screen");
        if (!g.f.stepUntil([&] { return screen->IsShowing(); }, 60 * 60, kFrame)) return fail("the end screen never showed");
        engine::Object* text = win ? screen->theEndWinText.get() ? &screen->theEndWinText->object() : nullptr
                                   : screen->theEndDeadText.get() ? &screen->theEndDeadText->object() : nullptr;
        if (!g.f.stepUntil([&] { return text && text->activeInHierarchy(); }, 10 * 60, kFrame))
            return fail(win ? "the win text never showed" : "the dead text never showed");
        return waitFor(content::kMainMenuScene, 60 * 60);
    }

    // ---- deaths ----
    game::KillerAttackSystem* strike() { return g.ctx().findFirst<game::KillerAttackSystem>(); }
    game::DaySystem* days() { return g.ctx().findFirst<game::DaySystem>(); }

    /// Out of the hall by the front door, opened with the action button (or already open).
    bool leaveByTheFrontDoor() {
        const float floor = level::kGroundFloorY;
        engine::Object* doorObject = g.ctx().find("FrontDoor");
        if (!doorObject) return fail("no front door");
        game::Door* door = doorObject->get<game::Door>();
        if (!g.walkTo({0, floor, -5.1f})) return fail("could not walk to the front door");
        if (!door->IsOpen()) {
            if (!g.lookAt({0, floor + 1.2f, -6}) || g.target() != doorObject) return fail("could not look at the front door");
            g.tap(controls::kActionButton);
            if (!g.f.stepUntil([&] { return !door->IsAnimating(); }, 300, kFrame) || !door->IsOpen())
                return fail("the front door did not open");
        }
        return g.walkTo({0, 0, -8}) || fail("could not step out of the house");
    }

    /// One death: out of the house and into the pit in the yard (the killer may catch him first: a death all
    /// the same); true once a death sequence has begun.
    bool dieOnce() {
        game::KillerAttackSystem* s = strike();
        if (!s) return fail("the level has no strike");
        auto dying = [&] { return s->IsAttacking(); };
        if (!leaveByTheFrontDoor() && !dying()) return false;
        if (dying()) return true;
        const Vec3 approach = level::kPit + Vec3{-3, 0, 0};
        g.walkTo(approach, 0.4f);
        if (dying()) return true;
        g.lookAt(level::kPit + Vec3{0, 1, 0}, 3);
        g.stick({0, 1});
        const bool died = g.f.stepUntil(dying, 600, kFrame);
        g.stick({0, 0});
        return died || fail("no death in the pit");
    }

    /// The death's sequence runs out and the next day's title with it.
    bool outliveDeath() {
        game::KillerAttackSystem* s = strike();
        if (!g.f.stepUntil([&] { return !s->IsAttacking(); }, 1800, kFrame)) return fail("the death never ended");
        game::DaySystem* d = days();
        return !d || g.f.stepUntil([&] { return !d->IsTransitioning(); }, 3000, kFrame) || fail("the day title never ended");
    }

    /// Five deaths, five day titles, the death ending and the dead screen, back to the main menu.
    bool lastDaysDeath() {
        game::DaySystem* d = days();
        if (!d) return fail("the level has no day system");
        for (int day = 1; day < d->maxDays; ++day) {
            if (d->currentDay != day) return fail("day " + std::to_string(day) + " expected, " + std::to_string(d->currentDay) + " shown");
            if (!dieOnce() || !outliveDeath()) return fail("day " + std::to_string(day));
            titles += 1;
        }
        if (d->currentDay != d->maxDays) return fail("the last day never came");
        game::CutsceneDeathEnding* ending = game::CutsceneDeathEnding::Instance(g.ctx());
        if (!ending) return fail("the level has no death ending");
        if (!dieOnce()) return false;
        if (!g.f.stepUntil([&] { return ending->SelectedSet() != 0; }, 1800, kFrame)) return fail("the death ending never played");
        return endScreenAndBack(false);
    }

    /// Day titles that followed a death (the first day's is the opening's).
    int titles = 0;
};

}  // namespace roads
