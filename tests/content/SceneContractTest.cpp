// The names the game's components look up in their scenes, table by table: every tag, layer, object, animation
// state with its clip, timeline and label that a reader takes from the scene is there, spelled exactly, in the
// scene that holds the reader. A miss fails with the name and the reader that wants it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenes.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "game/flow/CutsceneBikeEscape.h"
#include "game/flow/CutsceneDeathEnding.h"
#include "game/flow/CutsceneManager.h"
#include "game/flow/DaySystem.h"
#include "game/flow/EscapeCutsceneManager.h"
#include "game/flow/GameOverScreen.h"
#include "game/flow/LoadingManager.h"
#include "game/killer/ChaseAI.h"
#include "game/killer/GhilotinaTrigger.h"
#include "game/killer/HideSpot.h"
#include "game/killer/KillerAttackSystem.h"
#include "game/killer/KillerHealth.h"
#include "game/player/GunBoxInteraction.h"
#include "game/player/Ladder.h"
#include "game/player/MetalLadder.h"
#include "game/player/PlayerMovement.h"
#include "game/player/ReloadPoint.h"
#include "game/player/SimpleRevolver.h"
#include "game/world/AirFilterZone.h"
#include "game/world/BarierTrigger.h"
#include "game/world/BarnDoors.h"
#include "game/world/BatteryZone.h"
#include "game/world/BikeBolts.h"
#include "game/world/BikeKey.h"
#include "game/world/Block01.h"
#include "game/world/Block02.h"
#include "game/world/Block03.h"
#include "game/world/Block04.h"
#include "game/world/BreakableDoor.h"
#include "game/world/BreakablePlank.h"
#include "game/world/BridgeSystem.h"
#include "game/world/CeilingFanController.h"
#include "game/world/CustomGravity.h"
#include "game/world/Door.h"
#include "game/world/Drawer.h"
#include "game/world/Drawer02.h"
#include "game/world/EscapeDoor.h"
#include "game/world/FuelCan.h"
#include "game/world/GraveTimelineTrigger.h"
#include "game/world/InteractableItem.h"
#include "game/world/KeyDoor.h"
#include "game/world/KeyItem.h"
#include "game/world/KeyedChest.h"
#include "game/world/LockOpen.h"
#include "game/world/Locker.h"
#include "game/world/OutsideDoor.h"
#include "game/world/PickKey.h"
#include "game/world/Radio.h"
#include "game/world/RopeCut.h"
#include "game/world/ShovelBox.h"
#include "game/world/Treasure.h"
#include "game/world/Vase.h"
#include "game/world/Wardrobe.h"
#include "game/world/WoodenCrate.h"
#include "tests/content/GameplayFixture.h"

namespace {

using gameplay_test::GameplayFixture;
using gameplay_test::kFrame;

// The tag and machine checks below report by text, so this stays a plain yes or no. It asks the
// object itself through get<T>; a component that may sit higher up the tree needs getInParent, as
// in inVase.
template <class T>
bool carries(const engine::Object& o) {
    return o.get<T>() != nullptr;
}

/// A tag and what its reader needs on every object that carries it.
struct TagRow {
    // Looked up by exact spelling through findAllWithTag. Two rows may share a reader, as the two
    // metal-ladder tags do, since each tag must be found on its own.
    const char* tag;
    // Words for the failure message; they take no part in the check.
    const char* reader;
    // Run on each object found under the tag. A plain function pointer holds both the template
    // instances and the free functions below, so a new kind of check needs no change to the row
    // type.
    bool (*fits)(const engine::Object&);
};

// Accepts a collider of whatever shape, since it asks for the base type.
bool hasCollider(const engine::Object& o) { return o.get<engine::Collider>() != nullptr; }
// The pair most hub rows need: the collider for the look ray to hit and, on that same object, the
// component to act on. Either one on a parent or child would not count here.
template <class T>
bool carriesWithCollider(const engine::Object& o) {
    return carries<T>(o) && hasCollider(o);
}
// The base for isKeyItem as well, so a requirement added here also binds the key items.
bool isItem(const engine::Object& o) { return carriesWithCollider<game::InteractableItem>(o); }
// Asks for three things on one object: the collider, the InteractableItem and the KeyItem.
bool isKeyItem(const engine::Object& o) { return isItem(o) && carries<game::KeyItem>(o); }
bool isCamera(const engine::Object& o) { return carries<engine::Camera>(o); }
bool isKiller(const engine::Object& o) { return carries<game::ChaseAI>(o) && hasCollider(o); }
bool isPlayer(const engine::Object& o) { return carries<game::PlayerMovement>(o) && hasCollider(o); }
// The collider must be on the tagged object, but the Vase may sit on an ancestor, so a vase can be
// built of tagged pieces under one component.
bool inVase(const engine::Object& o) { return hasCollider(o) && o.getInParent<game::Vase>(); }
// For a tag where presence is enough. The row still fails when no object carries the tag, because
// levelTagProblems tests for that before it calls the row's check.
bool anything(const engine::Object&) { return true; }

/// The level's tags: the hub's target table (each row reads the component on the hit collider's own object),
/// and the tags the body, the weapon, the killer and the triggers look for.
const TagRow kLevelTags[] = {
    {"FuelCan", "the hub's fill row", &carriesWithCollider<game::FuelCan>},
    {"HideSpot", "the hub's hide row", &carriesWithCollider<game::HideSpot>},
    {"Door", "the hub's door row and its door reach", &carriesWithCollider<game::Door>},
    {"BikeKey", "the hub's ignition row", &carriesWithCollider<game::BikeKey>},
    {"BlockBolt", "the hub's plate-bolt row", &carriesWithCollider<game::Block04>},
    // The wardrobes' leaves are drawn only, so that the look ray finds the hide spot behind them.
    {"Wardrobe", "the hub's wardrobe row", &carries<game::Wardrobe>},
    {"AirFilter", "the hub's air-filter row", &carriesWithCollider<game::AirFilterZone>},
    {"Battery", "the hub's battery row", &carriesWithCollider<game::BatteryZone>},
    {"Drawer", "the hub's drawer row", &carriesWithCollider<game::Drawer>},
    {"BarierTrigger", "the hub's barrier row", &carriesWithCollider<game::BarierTrigger>},
    {"BikeBolts", "the hub's bike-bolt row", &carriesWithCollider<game::BikeBolts>},
    {"Drawer02", "the hub's sliding-drawer row", &carriesWithCollider<game::Drawer02>},
    {"OutsideDoor", "the hub's outside-door row", &carriesWithCollider<game::OutsideDoor>},
    {"Radio", "the hub's radio row", &carriesWithCollider<game::Radio>},
    {"MetalLadderUp", "the hub's metal-ladder rows", &carriesWithCollider<game::MetalLadder>},
    {"MetalLadderDown", "the hub's metal-ladder rows", &carriesWithCollider<game::MetalLadder>},
    {"Pickable", "the hub's pick-up row and the collision filters", &isItem},
    {"EscapeDoor", "the hub's escape-door row", &carriesWithCollider<game::EscapeDoor>},
    {"Ypadlock", "the hub's padlock row", &carriesWithCollider<game::Block02>},
    {"Plank", "the hub's plank row", &carriesWithCollider<game::BreakablePlank>},
    {"Block01", "the hub's board row", &carriesWithCollider<game::Block01>},
    {"Grave", "the hub's grave row", &carriesWithCollider<game::GraveTimelineTrigger>},
    {"BridgeInteract", "the hub's bridge row", &carriesWithCollider<game::BridgeSystem>},
    {"Treasure", "the hub's treasure-chest row", &carriesWithCollider<game::Treasure>},
    {"KeyDoor", "the hub's key-door row", &carriesWithCollider<game::KeyDoor>},
    {"WoodenCrate", "the hub's crate row", &carriesWithCollider<game::WoodenCrate>},
    {"KeyLocker", "the hub's locker row", &carriesWithCollider<game::Locker>},
    {"BarnDoors", "the hub's barn-doors row", &carriesWithCollider<game::BarnDoors>},
    {"ShovelBox", "the hub's shovel-box row", &carriesWithCollider<game::ShovelBox>},
    {"Ladder", "the hub's ladder row", &carriesWithCollider<game::Ladder>},
    {"BreakableDoor", "the hub's breakable-door row", &carriesWithCollider<game::BreakableDoor>},
    {"CuttableRope", "the hub's rope row", &carriesWithCollider<game::RopeCut>},
    {"LockOpen", "the hub's strongbox-lock row", &carriesWithCollider<game::LockOpen>},
    {"GunBox", "the hub's gun-box row", &carriesWithCollider<game::GunBoxInteraction>},
    {"FanSwitch", "the hub's fan-switch row", &carriesWithCollider<game::CeilingFanController>},
    {"Handleblock", "the hub's handle row", &carriesWithCollider<game::Block03>},
    {"KeyItem", "the hub's key-item row", &isKeyItem},
    {"VaseDestroy", "the hub's vase hint and the revolver", &inVase},
    {"ReloadPoint", "the reload point's look test", &carriesWithCollider<game::ReloadPoint>},
    {"Killer", "the revolver's hit test", &isKiller},
    {"Player", "every trigger that waits for the player, the hub, the days", &isPlayer},
    {"MainCamera", "the main camera of the hub, the look and the cutscenes", &isCamera},
    {"Reach", "the reach-trigger keys", &hasCollider},
    {"Pushable", "the player's push", &anything},
};

// Gathers the problems of all rows, one per line, instead of stopping at the first. An empty
// string means success, so a test compares with "" and a failure prints the whole list.
std::string levelTagProblems(engine::Context& ctx) {
    std::string out;
    for (const TagRow& row : kLevelTags) {
        const std::vector<engine::Object*> tagged = ctx.findAllWithTag(row.tag);
        // Without this line a tag missing from the level would pass, as the loop below would have
        // no object to reject.
        if (tagged.empty()) out += std::string("no object tagged \"") + row.tag + "\" for " + row.reader + "\n";
        // One bad object is enough for a message even if others with the tag are right: a tag
        // shared by ten doors needs a Door and a collider on all ten.
        for (const engine::Object* o : tagged)
            if (!row.fits(*o)) out += o->name() + " tagged \"" + row.tag + "\" lacks what " + row.reader + " reads\n";
    }
    return out;
}

/// The length of a machine's state: its clip's, or its own where it names no declared clip; negative when the
/// machine has no state of that name.
float stateLength(const engine::Animator& machine, std::string_view state) {
    // A machine without a controller is treated like one without the state: the index becomes -1
    // and so does the result.
    const engine::AnimatorController* c = machine.controller().get();
    const int index = c ? c->stateIndex(state) : -1;
    // The negative result is kept apart from zero so that machineProblems can tell a missing state
    // from one that has no length.
    if (index < 0) return -1;
    const engine::AnimState& s = c->states()[static_cast<size_t>(index)];
    // A declared clip wins even when its length is 0. In the probe test below, "Open" names the
    // clip "Empty" of length 0 and gives 0, while "Idle" names no clip and gives its own length,
    // 1.
    if (const engine::AnimClip* clip = c->findClip(s.clip)) return clip->length;
    return s.length;
}

/// A reader's machine and the states it plays on it by name.
struct MachineUse {
    // Opens each message about this row, so it names the object where several of a kind are
    // expected.
    std::string reader;
    // Not owned, and null when the reader has no machine; machineProblems reports the null and
    // does not follow it.
    const engine::Animator* machine;
    // Held as copies, since some names are class constants and others are fields read from a
    // component in the level.
    std::vector<std::string> states;
};

// Builds one row per component found, so each door or bolt is checked on its own machine. Names
// come from the reader itself, either its constants or its animationName field: a value changed
// there is what gets checked, with no second list to keep in step. A new reader that plays states
// by name needs a loop here.
std::vector<MachineUse> levelMachineUses(engine::Context& ctx) {
    std::vector<MachineUse> uses;
    // For readers whose machine is on their own object. The other rows take the machine from the
    // reader's reference field, which may point at another object.
    auto own = [](const engine::Component& c) { return c.object().get<engine::Animator>(); };
    for (const auto* d : ctx.findAll<game::Door>(true))
        uses.push_back({d->object().name() + "'s Door", own(*d), {game::Door::kOpenState, game::Door::kCloseState}});
    for (const auto* d : ctx.findAll<game::Drawer>(true))
        uses.push_back({d->object().name() + "'s Drawer", own(*d), {game::Drawer::kOpenState, game::Drawer::kCloseState}});
    // The state name is a field of the instance, so two padlocks set to different names are each
    // checked against their own.
    for (const auto* b : ctx.findAll<game::Block02>(true))
        uses.push_back({b->object().name() + "'s padlock", b->padlockAnimator.get(), {b->animationName}});
    for (const auto* b : ctx.findAll<game::Block03>(true))
        uses.push_back({b->object().name() + "'s handle", b->padlockAnimator.get(), {b->animationName}});
    // Each bolt has a machine of its own, unlike the padlock and the handle, which refer to
    // theirs.
    for (const auto* b : ctx.findAll<game::Block04>(true)) uses.push_back({b->object().name() + "'s plate bolt", own(*b), {b->animationName}});
    for (const auto* b : ctx.findAll<game::BikeBolts>(true)) uses.push_back({b->object().name() + "'s bike bolt", own(*b), {b->animationName}});
    for (const auto* e : ctx.findAll<game::EscapeDoor>(true))
        uses.push_back({"the escape door", e->doorAnimator.get(), {e->animationName}});
    for (const auto* b : ctx.findAll<game::BarierTrigger>(true))
        uses.push_back({"the drive's barrier", b->targetAnimator.get(), {b->animationName}});
    for (const auto* g : ctx.findAll<game::GunBoxInteraction>(true))
        uses.push_back({"the gun box", g->gunBoxAnimator.get(), {g->animationName}});
    // Both states are needed on the one cylinder machine, so losing either gives a message of its
    // own.
    for (const auto* r : ctx.findAll<game::SimpleRevolver>(true))
        uses.push_back({"the revolver's cylinder", r->cylinderAnimator.get(),
                        {game::SimpleRevolver::kNeedReloadState, game::SimpleRevolver::kReloadedState}});
    for (const auto* t : ctx.findAll<game::GhilotinaTrigger>(true))
        uses.push_back({"the guillotine", t->ghilotinaAnimator.get(), {game::GhilotinaTrigger::kDownState, game::GhilotinaTrigger::kUpState}});
    // The climb plays on the machine in playerAnimator, not on one of the ladder's own, so that
    // machine must hold the states of both ladder types as well as the spawn and dig states of the
    // rows further down, wherever the references lead to the same one.
    for (const auto* l : ctx.findAll<game::Ladder>(true))
        uses.push_back({l->object().name() + "'s climb", l->playerAnimator.get(), {game::Ladder::kClimbUpState, game::Ladder::kClimbDownState}});
    for (const auto* l : ctx.findAll<game::MetalLadder>(true))
        uses.push_back({l->object().name() + "'s climb", l->playerAnimator.get(),
                        {game::MetalLadder::kClimbUpState, game::MetalLadder::kClimbDownState}});
    for (const auto* a : ctx.findAll<game::KillerAttackSystem>(true))
        uses.push_back({"the killer's strike", a->killerAnimator.get(), {game::KillerAttackSystem::kStrikeState, game::KillerAttackSystem::kIdleState}});
    // KillerHealth supplies the state name but no machine reference here, so the machine is looked
    // for down from its object.
    for (const auto* h : ctx.findAll<game::KillerHealth>(true))
        uses.push_back({"the killer's takedown", h->object().getInChildren<engine::Animator>(), {h->deathAnimationName}});
    for (const auto* r : ctx.findAll<game::RopeCut>(true)) uses.push_back({"the strongbox's rope", own(*r), {game::RopeCut::kCutState}});
    for (const auto* b : ctx.findAll<game::BarnDoors>(true)) uses.push_back({"the barn doors", b->animator.get(), {game::BarnDoors::kOpenState}});
    for (const auto* b : ctx.findAll<game::BridgeSystem>(true)) uses.push_back({"the bridge", b->animator.get(), {b->animationName}});
    // The days and the grave take both the machine and the state name from fields, so a reference
    // left empty shows up as a row with no machine.
    for (const auto* d : ctx.findAll<game::DaySystem>(true))
        uses.push_back({"the days' spawn", d->playerAnimator.get(), {d->spawnAnimationName}});
    for (const auto* g : ctx.findAll<game::GraveTimelineTrigger>(true))
        uses.push_back({"the grave's dig", g->playerAnimator.get(), {g->playerAnimationName}});
    return uses;
}

// Returns all problems in row order, then in the order of each row's states; the probe test below
// relies on that order when it compares the full text.
std::string machineProblems(const std::vector<MachineUse>& uses) {
    std::string out;
    for (const MachineUse& use : uses) {
        // Reported once for the row, then skipped: its states cannot be looked up without a
        // machine.
        if (!use.machine) {
            out += use.reader + " has no machine\n";
            continue;
        }
        for (const std::string& state : use.states) {
            // Three outcomes: negative means no such state, zero (or a value that is not a number)
            // means no length, and a positive length adds nothing.
            const float length = stateLength(*use.machine, state);
            if (length < 0) out += use.reader + ": no state \"" + state + "\"\n";
            else if (!(length > 0)) out += use.reader + ": state \"" + state + "\" has no length\n";
        }
    }
    return out;
}

/// What a player sees of a timeline: a camera switched on for its whole length and moved by a track from its
/// start to its end (unless it is watched through the player's own eyes), and at least one other object moved
/// over its whole length and shown while it moves.
std::string timelineMotionProblems(const engine::TimelineAsset& asset, bool ownCamera = true) {
    // The yardstick for both kinds of track: "whole length" below means from 0 or earlier up to
    // this time or later.
    const double d = asset.duration();
    const std::string name = asset.name();
    std::string out;
    // Looks at the first and last keys alone, so keys must be in time order. With a length of 4,
    // keys at 0 and 4 placed 3 apart pass; keys at 0 and 2 fail on time, and two keys at the same
    // place fail on distance. A path that ends within 0.5 of where it began counts as still, as
    // does a turn on the spot.
    auto spans = [&](const std::vector<engine::PoseKey>& keys) {
        return !keys.empty() && keys.front().time <= 0 && keys.back().time >= d &&
               (keys.back().position - keys.front().position).length() > 0.5f;
    };
    // Stays null unless a camera track covers the whole length. If several do, the last one is the
    // camera whose movement is checked.
    const engine::Object* cameraObject = nullptr;
    for (const engine::TimelineCameraTrack& t : asset.cameraTracks())
        if (t.camera && t.start <= 0 && t.end >= d) cameraObject = &t.camera->object();
    // Not asked of a timeline seen through the player's eyes, which passes ownCamera as false.
    if (ownCamera && !cameraObject) out += name + ": no camera is on for the whole timeline\n";
    bool cameraMoves = false, somethingElseMoves = false;
    for (const engine::TimelineTransformTrack& t : asset.transformTracks()) {
        const engine::Object* target = t.target.get();
        // A track with no target, or one that covers too little time or distance, is passed over
        // without a message; it just does not count as movement.
        if (!target || !spans(t.keys)) continue;
        // The camera is recognised by its object, so its movement must be keyed on the object that
        // holds the camera component. It is set aside here so that a shot where nothing else moves
        // still fails.
        if (target == cameraObject) {
            cameraMoves = true;
            continue;
        }
        // Either the object is already shown when the check runs, or one of the timeline's
        // activation tracks shows it. The track may end up to half a second early: for a length of
        // 4, one from 0 to 3.5 is enough and one to 3.4 is not.
        bool shown = target->activeInHierarchy();
        for (const engine::TimelineActivationTrack& a : asset.activationTracks())
            shown |= a.target.get() == target && a.start <= 0 && a.end >= d - 0.5;
        // An unseen mover gets its own message and leaves the flag alone, so a timeline whose
        // movers are all hidden gets the message below too.
        if (shown) somethingElseMoves = true;
        else out += name + ": " + target->name() + " moves unseen\n";
    }
    // Skipped when no camera spans the timeline, so a missing camera is not also reported as one
    // that stands still.
    if (cameraObject && !cameraMoves) out += name + ": its camera stands still\n";
    if (!somethingElseMoves) out += name + (ownCamera ? ": nothing but the camera moves\n" : ": nothing moves\n");
    return out;
}

/// The level's timelines by asset name: each on a director that stops at its end, with a length; the
/// cutscenes have a camera of their own, the grave's dig is watched through the player's eyes.
struct LevelTimeline {
    // The key given to findDirector, and the start of this timeline's messages.
    const char* name;
    // Passed on to timelineMotionProblems, where false drops the demand for a camera.
    bool ownCamera;
};
// Written by hand, not read from the scene: a timeline added to the level is checked once it has a
// row here.
const LevelTimeline kLevelTimelines[] = {
    {"Cutscene_Intro", true},
    {"Cutscene_Door_Escape", true},
    {"Cutscene_Bike_EscapeTimeline", true},
    {"Cutscene_Death_EndingTimeline1", true},
    {"Cutscene_Death_EndingTimeline2", true},
    {"Grave_Dig", false},
};

// Goes on after a failed row, so a single run names all the timelines with a problem.
std::string timelineProblems(engine::Context& ctx) {
    std::string out;
    for (const auto [name, ownCamera] : kLevelTimelines) {
        const engine::PlayableDirector* director = engine::findDirector(ctx, name);
        // The checks below read the director, so a missing one ends this row here.
        if (!director) {
            out += std::string("no director of the timeline \"") + name + "\"\n";
            continue;
        }
        // A director that held or repeated would not be at rest once its length had run. This is
        // reported apart from the length and motion, so one timeline can give several messages.
        if (director->wrap() != engine::DirectorWrap::None) out += std::string(name) + " does not stop at its end\n";
        // Motion is judged when there is a positive length. At length 0 the time test in
        // timelineMotionProblems would say nothing, as a lone key at 0 would already cover it.
        if (!(director->duration() > 0)) out += std::string(name) + " has no length\n";
        else out += timelineMotionProblems(*director->asset(), ownCamera);
    }
    return out;
}

/// The layers read by name: the revolver's and the hub's "Obstacles", the collision filters' "Player" and
/// "Interact", the ignition's "Ignore Raycast", the end camera's "UI".
const char* const kLevelLayers[] = {"Obstacles", "Interact", "Player", "Ignore Raycast", "UI"};

// A layer index below zero is taken to mean that no layer has that name.
std::string layerProblems(engine::Context& ctx) {
    std::string out;
    auto& physics = ctx.system<engine::Physics>();
    for (const char* layer : kLevelLayers)
        if (physics.layerIndex(layer) < 0) out += std::string("no layer \"") + layer + "\"\n";
    return out;
}

/// Loads one of the front end's scenes into a fresh fixture.
struct SceneFixture {
    // Scenes are registered before the load, which asks for one by name, and one frame runs before
    // a test looks anything up.
    explicit SceneFixture(const char* scene) {
        content::registerScenes(f.ctx().system<engine::Scenes>());
        f.ctx().system<engine::Scenes>().load(scene);
        f.step(kFrame);
    }
    engine::Context& ctx() { return f.ctx(); }
    // Declared below the constructor but built before its body runs, so the body can use it at
    // once.
    testing_support::Fixture f;
};

// Returns one problem at most. The tag is tried first, so the second message can say for certain
// that a tagged camera exists and that the engine still finds no main camera.
std::string mainCameraProblem(engine::Context& ctx, const char* scene) {
    const engine::Object* tagged = ctx.findWithTag("MainCamera");
    if (!tagged || !tagged->get<engine::Camera>()) return std::string(scene) + ": no camera tagged \"MainCamera\"\n";
    return engine::Camera::main(ctx) ? "" : std::string(scene) + ": the camera tagged \"MainCamera\" is off\n";
}

}  // namespace

TEST(SceneContract, EveryTagTheLevelReadsIsOnAnObjectThatCarriesItsReader) {
    GameplayFixture g;
    g.load();
    EXPECT_EQ(levelTagProblems(g.ctx()), "");
}

TEST(SceneContract, EveryStateTheLevelsReadersPlayByNameIsOnTheirMachineWithItsClipLength) {
    GameplayFixture g;
    g.loadLevel();
    // Kept in a variable because the test needs it twice: for its problems and for its size.
    const std::vector<MachineUse> uses = levelMachineUses(g.ctx());
    EXPECT_EQ(machineProblems(uses), "");
    // A kind of reader with no instance adds no rows, and an empty list has no problems, so the
    // count keeps the check above from passing on an almost empty level.
    EXPECT_GT(uses.size(), 20u) << "every door, drawer, bolt and climb has its row";
    // The chest and the crate open by their machines' bool "Open".
    const std::vector<game::KeyedChest*> chests = g.ctx().findAll<game::KeyedChest>(true);
    // Guards the loop below, which would pass without a single check if no chest were found.
    EXPECT_FALSE(chests.empty());
    for (const auto* chest : chests) {
        // The chests are checked apart from the state table because they are driven by a
        // parameter, not by a state's name.
        const engine::Animator* machine = chest->object().get<engine::Animator>();
        // Stops the test on failure, since the next line goes through both pointers.
        ASSERT_TRUE(machine && machine->controller()) << chest->object().name() << " has no machine";
        EXPECT_GE(machine->controller()->parameterIndex(game::KeyedChest::kOpenParameter), 0) << chest->object().name();
    }
    // The killer's AI sets the machine's "Speed" every frame.
    for (const auto* ai : g.ctx().findAll<game::ChaseAI>(true)) {
        // Must stop the test and not just note the failure: the next line goes through this
        // reference.
        ASSERT_TRUE(ai->killerAnimator);
        EXPECT_GE(ai->killerAnimator->controller()->parameterIndex(game::ChaseAI::ANIM_SPEED), 0);
    }
}

TEST(SceneContract, EveryTimelineAndLayerTheLevelReadsByNameIsThere) {
    GameplayFixture g;
    g.loadLevel();
    EXPECT_EQ(timelineProblems(g.ctx()), "");
    EXPECT_EQ(layerProblems(g.ctx()), "");
}

TEST(SceneContract, TheMachineCheckNamesAMissingStateAndAStateWithoutLength) {
    // Built by hand without the level, to show that machineProblems does report faults; a check
    // that returned "" for everything would pass the level tests above.
    testing_support::Fixture f;
    auto c = std::make_shared<engine::AnimatorController>("Probe");
    // "Open" takes its length from a clip of length 0, while "Idle" names no clip and has a length
    // of 1, so the two ways through stateLength are both used.
    c->addClip("Empty", 0).addState({.name = "Open", .clip = "Empty"}).addState({.name = "Idle", .length = 1});
    auto* machine = f.ctx().create("Probe")->add<engine::Animator>(c);
    // "Idle" adds nothing, "Open" is found with length 0, and "open" is not found at all. The
    // second row has no machine, so its state is not mentioned.
    EXPECT_EQ(machineProblems({{"the probe", machine, {"Idle", "Open", "open"}}, {"the lost", nullptr, {"Open"}}}),
              "the probe: state \"Open\" has no length\nthe probe: no state \"open\"\nthe lost has no machine\n")
        << "names compare exactly";
}

TEST(SceneContract, TheMotionCheckNamesACutsceneWhoseCameraStandsStillOrThatMovesNothingElse) {
    testing_support::Fixture f;
    engine::Object* cameraObject = f.ctx().create("ShotCamera");
    auto* camera = cameraObject->add<engine::Camera>();
    engine::Object* prop = f.ctx().create("Prop");
    // Both sets cover the full 4 seconds and differ in distance alone: 0 for the first, 3 for the
    // second, against the 0.5 that counts as movement.
    const std::vector<engine::PoseKey> still{{0, {}, {}}, {4, {}, {}}}, moving{{0, {}, {}}, {4, {3, 0, 0}, {}}};
    engine::TimelineAsset bare("Bare", 4);
    // The camera is on throughout, so the first check passes and the still keys alone cause both
    // messages.
    bare.addCameraTrack(camera->ref(), 0, 4).addTransformTrack(cameraObject->ref(), still);
    EXPECT_EQ(timelineMotionProblems(bare), "Bare: its camera stands still\nBare: nothing but the camera moves\n");
    engine::TimelineAsset short_("Short", 4);
    // Each track falls short in time: the camera goes off at 3 of 4, and the prop's keys end at 2,
    // so its movement of 3 does not count. With no camera for the whole length, nothing is said
    // about one standing still.
    short_.addCameraTrack(camera->ref(), 0, 3).addTransformTrack(prop->ref(), {{0, {}, {}}, {2, {3, 0, 0}, {}}});
    EXPECT_EQ(timelineMotionProblems(short_), "Short: no camera is on for the whole timeline\nShort: nothing but the camera moves\n");
    // Off before the next asset is checked, so that its full-length movement counts as unseen
    // until an activation track shows it.
    prop->setActive(false);
    engine::TimelineAsset hidden("Hidden", 4);
    hidden.addCameraTrack(camera->ref(), 0, 4).addTransformTrack(cameraObject->ref(), moving).addTransformTrack(prop->ref(), moving);
    EXPECT_EQ(timelineMotionProblems(hidden), "Hidden: Prop moves unseen\nHidden: nothing but the camera moves\n");
    // Added to the same asset, so this one track is all that separates the failing result above
    // from the empty one below.
    hidden.addActivationTrack(prop->ref(), 0, 4);
    EXPECT_EQ(timelineMotionProblems(hidden), "");
    // Watched through the player's eyes: no camera of its own, but something must still move.
    engine::Object* mound = f.ctx().create("Mound");
    // A new object, because the prop was switched off above and would be reported as unseen.
    engine::TimelineAsset dig("Dig", 4);
    dig.addTransformTrack(mound->ref(), still);
    EXPECT_EQ(timelineMotionProblems(dig, false), "Dig: nothing moves\n");
    // A second track on the same object: the still one is passed over and this one is enough.
    dig.addTransformTrack(mound->ref(), moving);
    EXPECT_EQ(timelineMotionProblems(dig, false), "");
}

TEST(SceneContract, EachFrontEndSceneHoldsWhatItsReadersLookUp) {
    {
        // Each scene has a fixture of its own that ends with its block, so an object left from one
        // scene cannot satisfy the lookups of the next.
        SceneFixture s(content::kLogoScene);
        EXPECT_EQ(mainCameraProblem(s.ctx(), content::kLogoScene), "");
        const engine::Object* video = s.ctx().find(content::kLogoVideoName);
        // Stops the test here, as the lines below go through the pointer.
        ASSERT_NE(video, nullptr) << "the logo's hand-over watches \"" << content::kLogoVideoName << "\"";
        // Both the player and its clip must be there before the clip's length can be read.
        ASSERT_TRUE(video->get<engine::VideoPlayer>() && video->get<engine::VideoPlayer>()->clip());
        EXPECT_GT(video->get<engine::VideoPlayer>()->clip()->length, 0) << "the hand-over waits for the clip's end";
    }
    {
        SceneFixture s(content::kMainMenuScene);
        EXPECT_EQ(mainCameraProblem(s.ctx(), content::kMainMenuScene), "");
    }
    {
        SceneFixture s(content::kLoadingScene);
        EXPECT_EQ(mainCameraProblem(s.ctx(), content::kLoadingScene), "");
        // Found by type, not by name, so the object that holds it may be renamed freely.
        const auto* loading = s.ctx().findFirst<game::LoadingManager>();
        ASSERT_NE(loading, nullptr);
        EXPECT_TRUE(loading->progressText) << "the loading screen writes its percentage into a label";
    }
}

TEST(SceneContract, TheLevelCreatesGravityFirstTheEndScreenBeforeTheEndingsAndTheIntroAfterThemBeforeTheDays) {
    GameplayFixture g;
    g.loadLevel();
    // The engine's list of components, whose order this test takes as the order of creation; all
    // the comparisons below are between positions in it.
    const std::vector<engine::Component*>& components = g.ctx().components();
    // Gives a component's place in the list, or -1 when it is null or not listed.
    auto at = [&](const engine::Component* c) -> long {
        const auto it = std::find(components.begin(), components.end(), c);
        return c && it != components.end() ? static_cast<long>(it - components.begin()) : -1;
    };
    // The type cannot be deduced from an argument, as there is none, so the calls below have to
    // name it through operator().
    auto first = [&]<class T>() { return at(g.ctx().findFirst<T>(true)); };
    const long gravity = first.operator()<game::CustomGravity>();
    const long endScreen = first.operator()<game::GameOverScreen>();
    const long doorEnding = first.operator()<game::EscapeCutsceneManager>();
    const long bikeEnding = first.operator()<game::CutsceneBikeEscape>();
    const long deathEnding = first.operator()<game::CutsceneDeathEnding>();
    const long intro = first.operator()<game::CutsceneManager>();
    const long days = first.operator()<game::DaySystem>();
    // Must come before the comparisons: a missing part has index -1, which is less than any real
    // place, so a level without an end screen would pass the test that it comes before the
    // endings.
    for (long index : {gravity, endScreen, doorEnding, bikeEnding, deathEnding, intro, days}) ASSERT_GE(index, 0);
    // Gravity before any body, which would fall its first frame under another pull.
    for (const auto* body : g.ctx().findAll<engine::RigidBody>(true))
        EXPECT_GT(at(body), gravity) << body->object().name() << "'s body comes before the gravity";
    // Checked apart from the bodies above, as the player moves by a controller. If it were not in
    // the list its index of -1 would fail here too.
    EXPECT_GT(at(g.body().controller()), gravity) << "the player's body";
    // The end screen before the endings, which would turn its sound down with the level's.
    EXPECT_LT(endScreen, std::min({doorEnding, bikeEnding, deathEnding}));
    // Each ending switches the gameplay camera on when created; the intro, created after them, switches it off.
    EXPECT_GT(intro, std::max({doorEnding, bikeEnding, deathEnding}));
    EXPECT_LT(intro, days) << "the days read the intro when created";
}
