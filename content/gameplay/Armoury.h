#pragma once
// The revolver and what goes with it -- the gun box it lies in, the ammunition boxes, its on-screen shoot
// button, counter and reload button -- the killer's takedown (his ragdoll bones and message), and the level's
// breakables: a rotten pantry door, a boarded study cupboard and the vases. Names and places for the builder
// and for whatever finds or drives them (tests).
#include <array>

#include "content/gameplay/LevelLayout.h"
#include "engine/core/Math.h"

namespace content::armoury {

// ---- objects ----
inline constexpr const char* kRevolverName = "Revolver";
inline constexpr const char* kGunBoxName = "GunBox";
inline constexpr const char* kGunBoxLidName = "GunBoxLid";
inline constexpr const char* kPantryDoorName = "PantryCupboardDoor";
inline constexpr const char* kBoardedDoorName = "StudyCupboardDoor";
inline constexpr const char* kPlankName = "StudyCupboardPlank";  ///< + 0, 1, 2
inline constexpr const char* kVaseName = "Vase";                 ///< + 0, 1, 2
inline constexpr const char* kAmmoBoxName = "AmmoBox";           ///< + 0, 1

// ---- on-screen controls (reference units, centres from the bottom-right corner) ----
inline constexpr const char* kShootButton = "ShootButton";
inline constexpr const char* kReloadButton = "ReloadButton";
inline constexpr const char* kAmmoCounter = "AmmoCounter";
inline constexpr const char* kKillerMessage = "KillerDownMessage";
inline constexpr engine::Vec2 kShootOffset{-520, 660};
inline constexpr engine::Vec2 kReloadOffset{-800, 300};
inline constexpr engine::Vec2 kAmmoOffset{-520, 800};

// ---- places ----
/// The gun box against the hall's west wall, between the two doorways, its lid hinged at the wall; the
/// revolver lies in it.
inline constexpr engine::Vec3 kGunBox{-1.67f, level::kGroundFloorY, -1.2f};
inline constexpr engine::Vec3 kGunBoxSize{0.45f, 0.32f, 0.7f};
/// Ammunition boxes: in the hall by the front door, and in the boarded study cupboard.
inline constexpr std::array<engine::Vec3, 2> kAmmoBoxes{{
    {-1.6f, level::kGroundFloorY, -5.4f},
    {5.6f, level::kGroundFloorY, -5.55f},
}};
inline constexpr engine::Vec3 kAmmoBoxSize{0.4f, 0.25f, 0.3f};
/// Vases on the floor: in the hall by the front door, in the dining room and in the kitchen.
inline constexpr std::array<engine::Vec3, 3> kVases{{
    {1.5f, level::kGroundFloorY, -5.4f},
    {2.5f, level::kGroundFloorY, 5.5f},
    {-7.4f, level::kGroundFloorY, 0.6f},
}};
/// The boarded cupboard against the study's south wall: its doorway's west jamb (the hinge) and width; the
/// door faces north, into the study, and swings out into it.
inline constexpr engine::Vec3 kBoardedHinge{5.0f, level::kGroundFloorY, -5.2f};
inline constexpr float kCupboardWidth = 1.2f;
inline constexpr float kCupboardDepth = 0.7f;
inline constexpr float kCupboardHeight = 2.1f;
/// Heights of the three planks over the boarded door, above the floor.
inline constexpr std::array<float, 3> kPlankHeights{0.55f, 1.1f, 1.65f};
/// The pantry cupboard against the dining room's north wall: its doorway's centre; the rotten door faces south.
inline constexpr engine::Vec3 kPantryDoor{6.8f, level::kGroundFloorY, 5.2f};

}  // namespace content::armoury
