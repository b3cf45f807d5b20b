#pragma once
// The "Gameplay" level: the house, the grounds, the player with his on-screen controls and the key items,
// built in code. LevelLayout.h holds its places; each area's builder lives in its own file.
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Context.h"

namespace engine {
class AnimatorController;
class Button;
}  // namespace engine

namespace content {

/// What the area builders share while one level is being built.
struct GameplayBuild {
    engine::Context& ctx;
    /// The player object (tagged "Player") and the Hide/Exit button that every hide spot clicks.
    engine::Object* player = nullptr;
    engine::Button* hideButton = nullptr;
    /// The one machine every shared door runs: "Close" (resting) and "Open".
    std::shared_ptr<const engine::AnimatorController> doorMachine;

    /// Leaves a step that sets references to another area's objects (found by name, tag or type), run once
    /// every area is built: so no reference depends on the order the areas are built in.
    void wire(std::function<void()> step) { wiring.push_back(std::move(step)); }
    /// The steps left by wire, in the order they were left.
    std::vector<std::function<void()>> wiring;
};

/// Builds the whole level into the scene being loaded (a scene builder).
void buildGameplay(engine::Context& ctx);

using AreaBuilder = void (*)(GameplayBuild&);
/// Builds the areas in this order into the scene, then runs the wiring steps they left. The gravity comes
/// first, then the player (the others fit their controls to his camera and canvases), and the house and the
/// grounds before what is fitted to their doors, bike and walls; the other areas may come in any order.
void buildGameplayAreas(engine::Context& ctx, std::span<const AreaBuilder> areas);

// The areas, in the order buildGameplay runs them.
void buildPlayer(GameplayBuild& level);
void buildHouse(GameplayBuild& level);
void buildGrounds(GameplayBuild& level);
void buildItems(GameplayBuild& level);
/// The keyed containers and gates: barn doors, drawbridge, tool shed, locker, chest and crate; the items that
/// every layout shuts in them are fitted once every area is built.
void buildContainers(GameplayBuild& level);
/// The strongbox hanging from the barn's roof by its rope, with the cog inside (content/gameplay/Strongbox.cpp).
void buildStrongbox(GameplayBuild& level);
/// The house's creaking floor boards and the impact noises of the carryable items (fitted to the items once
/// every area is built).
void buildNoises(GameplayBuild& level);
/// The escape door's blockers and the motorbike's repairs, ignition and fuel tank.
void buildPuzzles(GameplayBuild& level);
/// The killer (object "Killer", tagged "Killer") with his AI and patrol route.
void buildKiller(GameplayBuild& level);
inline constexpr const char* kKillerName = "Killer";
inline constexpr const char* kKillerTag = "Killer";
/// The equipped skin on every drawn part of the killer's figure, fitted once every area is built.
void buildKillerSkin(GameplayBuild& level);
/// The flashlight, ambient sound and rain, the safe and hiding zones, and the killer told of every hide spot.
void buildZones(GameplayBuild& level);
/// The garden shed's outside door and the drive's boom barrier.
void buildFurniture(GameplayBuild& level);
/// A drawer in front of its cabinet, tagged with its kind: "Drawer" plays its own open and close states,
/// "Drawer02" slides by code; both come out along the forward of yaw.
engine::Object* buildDrawer(GameplayBuild& level, engine::Object* parent, const std::string& name, const char* tag, engine::Vec3 centre,
                            float yaw);
/// The two doors of a wardrobe hide spot, on its front face (centre at the floor, facing faceYaw): they swing
/// open and shut as the player hides in it and as he leaves.
void buildWardrobeDoors(GameplayBuild& level, engine::Object* spot, engine::Vec3 frontCentre, float faceYaw, float width, float height);
/// The fan and its switch, the rocking chair, the clock, the tap's drip, the rustling box and the radio; after
/// the player, whose camera the drops face.
void buildAmbientProps(GameplayBuild& level);
/// The hand's sway, bob, scale and wall clearance, and the markers over the key items (fitted to the items once
/// every area is built).
void buildHandRig(GameplayBuild& level);
/// The player's and the killer's collision filters and pushers (fitted to the killer once every area is
/// built), a crate to push and the item repeller.
void buildPushers(GameplayBuild& level);
/// The death camera, the killer's strike (fitted to the killer once every area is built) and the traps.
void buildThreats(GameplayBuild& level);
/// The level's gravity: built first, and created before every other component whatever the order.
void buildGravity(GameplayBuild& level);
/// The falling painting, the knocked-about bucket, the reach-trigger keys and chest, the player's reach, and
/// the killer's head tracking and voice (fitted to the killer once every area is built).
void buildScares(GameplayBuild& level);
/// The revolver in its gun box, the ammunition boxes and the revolver's controls, the killer's takedown, and
/// the breakables (content/gameplay/Armoury.cpp); the takedown is fitted to the killer once every area is built.
void buildArmoury(GameplayBuild& level);
/// The advert service, the paid hints with their button, panel and marker (handed to the player's hub), and
/// the volume whose items hints skip (made once every area is built, after the items' layout).
void buildHints(GameplayBuild& level);
/// The game's run: difficulty, intro, days, endings and the end screen.
void buildFlow(GameplayBuild& level);
/// The pause window and its on-screen button; last, as it hides the controls the other areas built.
void buildPauseWindow(GameplayBuild& level);

/// The grave in the graveyard with its dig timeline, the shovel's marker and the grave's own message label;
/// what every layout buries in it is hidden until the dig's end, and the player is fitted once every area is
/// built.
void buildGrave(GameplayBuild& level);
inline constexpr const char* kGraveDigTimeline = "Grave_Dig";
inline constexpr const char* kGraveMessageLabel = "GraveMessageLabel";
/// The player's dig at the grave, added to the player's machine: the camera stoops over the grave and rises.
void addDigState(engine::AnimatorController& machine);

/// The barn's ladder up the hay loft and the metal ladder down the ravine, with their cancel button and fade;
/// they take the player's machine, which the flow gives him, once every area is built.
void buildLadders(GameplayBuild& level);
/// The climbs of both ladders, added to the player's machine: each carries the player from the foot of its
/// ladder to the top ("ClimbUp", "TClimbUp") or back ("ClimbDown", "TClimbDown") by its root track.
void addClimbStates(engine::AnimatorController& machine);

inline constexpr std::array<AreaBuilder, 24> kGameplayAreas{
    buildGravity, buildPlayer,  buildHouse,   buildGrounds, buildFurniture, buildAmbientProps, buildItems,  buildContainers, buildStrongbox,
    buildGrave,   buildHandRig, buildNoises,  buildPuzzles, buildKiller,    buildZones,        buildPushers, buildThreats,   buildScares,
    buildArmoury, buildHints,   buildFlow,    buildLadders, buildPauseWindow, buildKillerSkin};

/// The machine of the shared doors: "Close" (the resting state, swinging shut) and "Open", 1 s each, whose
/// clips call the door's sound operations at their start.
std::shared_ptr<const engine::AnimatorController> makeDoorMachine();

/// A shared door in a doorway of the layout: a swinging leaf tagged "Door" on the interact layer with its
/// machine, sounds and the obstacle it carves while open or moving.
engine::Object* buildDoor(GameplayBuild& level, std::string_view name, engine::Vec3 centre, bool alongX);
/// A hide spot (wardrobe or bed): a box tagged "HideSpot" on the interact layer with its hide and exit
/// points; exitYaw faces the player when he comes out.
engine::Object* buildHideSpot(GameplayBuild& level, const std::string& name, const std::string& displayName,
                              engine::Vec3 centre, engine::Vec3 size, engine::Vec3 hideAt, engine::Vec3 exitAt, float exitYaw);

}  // namespace content
