#pragma once
// The player's body measures and the names and places of his on-screen controls, for the level's builders
// and for anything that finds or drives them (tests, the scripted walk).
#include "engine/core/Math.h"

namespace content::controls {

// ---- the body ----
inline constexpr const char* kPlayerName = "Player";
inline constexpr const char* kCameraName = "PlayerCamera";
inline constexpr const char* kHandName = "HandHolder";
/// Under the camera: the pivot that sways against turns and, on it, the point that bobs with the walk, which
/// the hand holder follows.
inline constexpr const char* kHandSwayName = "HandSway";
inline constexpr const char* kHandTargetName = "HandTarget";
inline constexpr float kStandHeight = 1.8f;
inline constexpr float kRadius = 0.35f;
inline constexpr float kEyeHeight = 1.6f;
/// The eye drops this far when crouching: 0.85 m above the soles, under a 0.81 m capsule.
inline constexpr float kCrouchDrop = -0.75f;
/// Metres per second at full stick, standing and crouched.
inline constexpr float kWalkSpeed = 3.0f;
inline constexpr float kCrouchSpeed = 1.5f;

// ---- the interface (reference units of a 1920 x 1080 screen) ----
inline constexpr const char* kHudCanvas = "HUD";
/// The main controls' canvas: hidden while the player hides.
inline constexpr const char* kMainControlsCanvas = "MainControls";
inline constexpr const char* kStick = "MoveStick";
/// The stick's knob, a child of the stick that follows the thumb, and its size.
inline constexpr const char* kStickKnob = "StickKnob";
inline constexpr float kKnobSize = 120;
inline constexpr const char* kActionButton = "ActionButton";
inline constexpr const char* kCrouchButton = "CrouchButton";
inline constexpr const char* kStandButton = "StandButton";
inline constexpr const char* kDropButton = "DropButton";
inline constexpr const char* kHideButton = "HideButton";
inline constexpr const char* kCrosshair = "Crosshair";
inline constexpr const char* kNameLabel = "NameLabel";
inline constexpr const char* kMessageLabel = "MessageLabel";
inline constexpr const char* kVaseHint = "VaseHint";
/// The ladders' cancel button (where the action button is, hidden during a climb) and its fade's canvas.
inline constexpr const char* kLadderCancelButton = "LadderCancelButton";
inline constexpr const char* kLadderFadeCanvas = "LadderFade";
/// The stick's centre from the bottom-left corner, and its reach.
inline constexpr engine::Vec2 kStickCentre{260, 260};
inline constexpr float kStickRadius = 150;
/// The words on the buttons (the Hide/Exit button's is the hub's).
inline constexpr const char* kActionWord = "Use";
inline constexpr const char* kCrouchWord = "Crouch";
inline constexpr const char* kStandWord = "Stand";
inline constexpr const char* kDropWord = "Drop";
/// The buttons' panels: dark and see-through, so the white words read on them by night and by lamp.
inline constexpr engine::Colour kButtonColour{0.08f, 0.08f, 0.1f, 0.55f};
/// Button centres from the bottom-right corner.
inline constexpr engine::Vec2 kActionOffset{-260, 300};
inline constexpr engine::Vec2 kHideOffset{-260, 560};
inline constexpr engine::Vec2 kCrouchOffset{-520, 160};
inline constexpr engine::Vec2 kDropOffset{-520, 400};

}  // namespace content::controls
