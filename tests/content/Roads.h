#pragma once
// The game's three roads, played from the logo as a player would (touches, the stick, keys and frames only),
// with the killer in the level: the door escape, the bike escape and the last day's death, each to its end
// screen and back to the main menu. Shared by the end-to-end checks and the roads' benchmark; each step
// returns false with the reason in `why` instead of asserting.
#include <algorithm>
#include <cmath>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "content/Scenes.h"
#include "content/gameplay/Gameplay.h"
#include "content/menu/MenuNames.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Scenes.h"
#include "engine/settings/Settings.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/flow/CutsceneBikeEscape.h"
#include "game/flow/CutsceneDeathEnding.h"
#include "game/flow/EscapeCutsceneManager.h"
#include "game/flow/DaySystem.h"
#include "game/flow/GameOverScreen.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/KillerAttackSystem.h"
#include "game/world/BarnDoors.h"
#include "game/world/BikeBolts.h"
#include "game/world/BridgeSystem.h"
#include "game/world/Block04.h"
#include "game/world/FuelCan.h"
#include "game/world/SpawnManager.h"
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
    bool startFromTheLogo(const char* difficultyButton, int layout = 0) {
        // The stored queue of layouts names the one the next game takes.
        g.ctx().system<engine::Settings>().setString(game::SpawnManager::kQueueKey, std::to_string(layout));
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
        // Written over the end picture, the text must stand out from it.
        auto luma = [](engine::Colour c) { return 0.3f * c.r + 0.6f * c.g + 0.1f * c.b; };
        const engine::Text* words = text->get<engine::Text>();
        const engine::Image* picture = screen->mainImage.get();
        if (words && picture && std::fabs(luma(words->colour()) - luma(picture->colour())) < 0.4f)
            return fail("the end text does not stand out from the end picture");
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
        // Its timeline plays under the fade from black: halfway through, the screen shows it.
        const engine::PlayableDirector* director = engine::findDirector(g.ctx(), ending->SelectedSet() == 1 ? "Cutscene_Death_EndingTimeline1"
                                                                                                              : "Cutscene_Death_EndingTimeline2");
        if (!director) return fail("the death ending has no director");
        if (!g.f.stepUntil([&] { return director->isPlaying() && director->time() >= director->duration() / 2; }, 1800, kFrame))
            return fail("the death ending's timeline never got halfway");
        if (const std::string cover = coveringImage(); !cover.empty()) return fail("the death ending plays behind " + cover);
        return endScreenAndBack(false);
    }

    /// The name of an opaque image shown over the whole screen, or "" when the scene can be seen.
    std::string coveringImage() {
        const engine::Input& in = g.ctx().system<engine::Input>();
        const float screen = in.screenWidth() * in.screenHeight();
        for (const engine::Image* image : g.ctx().findAll<engine::Image>()) {
            if (!image->enabled() || !image->object().activeInHierarchy() || image->colour().a < 0.5f) continue;
            const engine::Canvas* canvas = image->object().getInParent<engine::Canvas>();
            if (!canvas || !canvas->enabled()) continue;
            const engine::ScreenRect r = image->screenRect();
            if ((r.max.x - r.min.x) * (r.max.y - r.min.y) >= 0.9f * screen) return image->object().name();
        }
        return "";
    }

    /// Day titles that followed a death (the first day's is the opening's).
    int titles = 0;

    // ---- the escapes ----
    /// The layout whose five escape-door items lie outdoors, and the one whose five bike items do.
    static constexpr int kDoorRoadSlot = 3;
    static constexpr int kBikeRoadSlot = 2;

    /// Keeps the killer away by distance, as a player who stays out of his way: he stays in the level, switched
    /// on, but stands in the place of the grounds farthest from the road (its items and its end) and does not
    /// come to the puzzles' noises. False when no place lies 20 m or more from the road.
    bool killerKeptAway(Vec3 goal, int firstItem) {
        killer = g.ctx().findWithTag(content::kKillerTag);
        ai = killer ? killer->get<game::ChaseAI>() : nullptr;
        const auto* spawn = g.ctx().findFirst<game::SpawnManager>();
        if (!ai || !spawn) return fail("no killer or no item layout in the level");
        std::vector<Vec3> road{goal, level::kPlayerStart};
        for (int i = firstItem; i < firstItem + 5; ++i)
            if (engine::Object* item = spawn->items[static_cast<size_t>(i)].get()) road.push_back(item->transform().position());
        float farthest = 0;
        Vec3 post;
        for (const level::Room& room : level::kRooms) {
            float nearest = 1e9f;
            for (Vec3 p : road) nearest = std::min(nearest, Vec3::distance(room.centre(), p));
            if (nearest > farthest) farthest = nearest, post = room.centre();
        }
        if (farthest < 20) return fail("no place for the killer 20 m from the road");
        ai->patrolWhenIdle = false;
        ai->canInvestigateSounds = false;
        ai->StopAllActivities();
        killer->get<engine::NavMeshAgent>()->warp(post);
        return true;
    }

    bool killerAwayAndOn() {
        if (!killer || !killer->activeInHierarchy()) return fail("the killer is not in play");
        return !ai->IsChasing() || fail("the killer came after the player");
    }

    bool step(Vec3 point) {
        return g.walkTo(point, 0.3f, 3000) ||
               fail("no walk to " + std::to_string(point.x) + "," + std::to_string(point.z) + " from " +
                    std::to_string(g.feet().x) + "," + std::to_string(g.feet().z));
    }

    /// Into or out of the barn straight through its doorway, by way of the open ground off its south-west corner.
    bool walk(Vec3 point) {
        const bool inBarn = level::roomAt(g.feet()) == "Barn", toBarn = level::roomAt(point) == "Barn";
        if (inBarn != toBarn) {
            const Vec3 corner{level::kBarnDoorway.x - 1.5f, 0, 12.5f};
            const Vec3 outside = level::kBarnDoorway + Vec3{-1.5f, 0, 0}, inside = level::kBarnDoorway + Vec3{1.0f, 0, 0};
            for (Vec3 p : inBarn ? std::array{inside, outside, corner} : std::array{corner, outside, inside})
                if (!step(p)) return false;
        }
        return step(point);
    }

    /// Walks up to the named item and picks it up with the action button.
    bool fetch(const std::string& name) {
        engine::Object* item = g.ctx().find(name);
        if (!item) return fail("no item " + name);
        const Vec3 at = item->transform().position();
        if (!walk(content::FetchPoint(g.ctx(), at))) return fail("could not reach " + name);
        if (!g.lookAt(at, 0.4f) || g.target() != item) return fail("could not look at " + name);
        g.tap(controls::kActionButton);
        return g.hub().GetHeldObject() == item || fail("could not pick up " + name);
    }

    /// Fetches the barn key, walks up to the barn doors and opens them with it.
    bool openBarn() {
        if (!fetch("Barn Key") || !walk(level::kBarnDoorway + Vec3{-2.5f, 0, 0}) || !use("BarnDoors")) return false;
        auto* doors = g.ctx().findFirst<game::BarnDoors>();
        if (!doors || !doors->IsOpen()) return fail("the barn doors did not open");
        if (!g.f.stepUntil([&] { return !doors->IsAnimating(); }, 300, kFrame)) return fail("the barn doors never stopped");
        g.f.steps(10, kFrame);
        return true;
    }

    /// Fetches the bridge wheel, fits it at the lever and waits for the bridge to come down.
    bool lowerBridge() {
        if (!fetch("Bridge Wheel") || !walk(level::kBridgeLever + Vec3{-1.2f, 0, 0}) || !use("BridgeLever")) return false;
        const auto* bridge = g.ctx().findFirst<game::BridgeSystem>(true);
        if (!bridge || !bridge->HasActivated()) return fail("the bridge did not take its wheel");
        g.f.runFor(3.5, kFrame);
        return true;
    }

    /// Looks at the named object and taps the action button.
    bool use(const std::string& name) {
        engine::Object* o = g.ctx().find(name);
        if (!o) return fail("no " + name);
        if (!g.lookAt(o->transform().position(), 0.6f) || g.target() != o)
            return fail(name + " not in view; looked at " + (g.target() ? g.target()->name() : std::string("nothing")));
        if (!g.control(controls::kActionButton)->activeInHierarchy()) return fail("no action on " + name);
        g.tap(controls::kActionButton);
        return true;
    }

    /// The bridge lowered and the barn opened, every blocker of the escape door cleared with its tool, the escape key, the door ending, the win screen
    /// and back to the menu.
    bool doorEscape() {
        auto* ending = game::EscapeCutsceneManager::Instance(g.ctx());
        if (!ending) return fail("the level has no door ending");
        if (!killerKeptAway(level::kEscapeDoor, 0)) return false;
        // The bridge wheel and the barn key lie in the dining room; the bridge leads to the door, the barn holds
        // some of its tools.
        if (!g.openDoor("DiningRoomDoor", {1.0f, level::kGroundFloorY, 4.2f})) return fail("the dining room door did not open");
        if (!leaveByTheFrontDoor() || !lowerBridge() || !openBarn()) return false;
        const Vec3 beforeDoor{level::kEscapeDoor.x - 1.4f, 0, level::kEscapeDoor.z};
        for (auto [item, blocker] : {std::pair{"Axe", "WoodBlock"}, std::pair{"Acces Key", "YPadlock"}, std::pair{"Handle", "HandleBlock"}}) {
            if (!fetch(item) || !walk(beforeDoor) || !use(blocker)) return false;
            g.f.steps(90, kFrame);
        }
        if (!fetch("Wrench") || !walk(beforeDoor)) return false;
        for (int i = 0; i < game::Block04::kTotalBolts; ++i) {
            if (!use("PlateBolt" + std::to_string(i))) return false;
            g.f.steps(70, kFrame);
        }
        if (game::Block04::BoltsUnscrewedCount(g.ctx()) != game::Block04::kTotalBolts) return fail("the plate's bolts are not all out");
        engine::Object* door = g.ctx().find("EscapeDoor");
        if (!door) return fail("the level has no escape door");
        const engine::Quat shut = door->transform().rotation();
        if (!fetch("Escape Key") || !walk(beforeDoor) || !killerAwayAndOn() || !use("EscapeDoor")) return false;
        if (!ending->IsPlayingCutscene()) return fail("the door ending did not start");
        // The ending's figure walks out through the door: it has swung open by the time the screen clears.
        g.f.runFor(2.5, kFrame);
        if (engine::Quat::angle(shut, door->transform().rotation()) < 80) return fail("the escape door did not swing open");
        return endScreenAndBack(true);
    }

    /// Battery, air filter, a full tank, four bolts and the bike key, the bike ending, the win screen and back
    /// to the menu.
    bool bikeEscape() {
        auto* ending = game::CutsceneBikeEscape::Instance(g.ctx());
        if (!ending) return fail("the level has no bike ending");
        // The barn key lies in the bike shed; the moto wrench and the bike key in the barn.
        if (!killerKeptAway(level::kBike, 5) || !leaveByTheFrontDoor() || !openBarn()) return false;
        // The bike's right side faces the shed's open south; back out into the open before each walk away.
        const Vec3 beside = level::kBike + engine::Quat::euler(0, level::kBikeYaw, 0) * Vec3{1.3f, 0, 0};
        const Vec3 clear = level::kBike + engine::Quat::euler(0, level::kBikeYaw, 0) * Vec3{3.0f, 0, 0};
        for (auto [item, zone] : {std::pair{"Battery", "BatteryZone"}, std::pair{"Air Filter", "AirFilterZone"}})
            if (!fetch(item) || !walk(beside) || !use(zone) || !walk(clear)) return false;
        if (!fetch("Fuel Can") || !walk(beside)) return false;
        engine::Object* tank = g.ctx().find("FuelTank");
        if (!tank || !g.lookAt(tank->transform().position(), 1.0f)) return fail("the tank is not in view");
        engine::Object* fill = g.control("FuelFillButton");
        if (!fill || !fill->activeInHierarchy()) return fail("no fill button");
        auto& in = g.ctx().system<engine::Input>();
        in.beginTouch(7, engine::screenRectOf(*fill).centre());
        g.f.runFor(5.5, kFrame);
        in.endTouch(7);
        g.f.step(kFrame);
        if (!tank->get<game::FuelCan>()->isFilled) return fail("the tank is not full");
        if (!walk(clear) || !fetch("Moto Wrench") || !walk(beside)) return false;
        for (int i = 0; i < game::BikeBolts::kTotalBolts; ++i) {
            if (!use("BikeBolt" + std::to_string(i))) return false;
            g.f.steps(70, kFrame);
        }
        if (!game::BikeBolts::AllBoltsTightened(g.ctx())) return fail("the bike's bolts are not all in");
        if (!walk(clear) || !fetch("Bike Key") || !walk(beside) || !killerAwayAndOn() || !use("Ignition")) return false;
        if (!ending->IsPlayingCutscene()) return fail("the bike ending did not start");
        return endScreenAndBack(true);
    }

    engine::Object* killer = nullptr;
    game::ChaseAI* ai = nullptr;
};

}  // namespace roads
