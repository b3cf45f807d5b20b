#pragma once
// The hanging strongbox in the barn: a rope from the roof, the box on its end with the cog inside, its lock as
// the box's front door, the carry zone inside it and the repeller round it. Names and measures for the builder
// and for whatever finds or drives them (tests); its place is in LevelLayout.h.
#include "content/gameplay/LevelLayout.h"

namespace content::strongbox {

// ---- objects ----
inline constexpr const char* kRopeName = "StrongboxRope";
inline constexpr const char* kBoxName = level::kStrongboxName;
inline constexpr const char* kLockName = "StrongboxLock";
inline constexpr const char* kCarryZoneName = "StrongboxCarryZone";
inline constexpr const char* kRepellerName = "StrongboxRepeller";

// ---- the cut ----
/// Seconds of the rope's "Cut": the lock is usable and what the box carried falls free once it has run.
inline constexpr float kCutSeconds = 2.0f;
/// Metres from where the box hangs to the floor, which it drops at the end of the cut.
inline constexpr float kDrop = level::kStrongboxHangBottom - level::kStrongbox.y;

}  // namespace content::strongbox
