#pragma once
// The paid hints of the level: the names and places that content/gameplay/Hints.cpp builds, for whoever finds
// or drives them (tests, the scripted walk). Interface places in reference units of a 1920 x 1080 screen.
#include <string_view>

#include "content/gameplay/LevelLayout.h"
#include "engine/core/Math.h"

namespace content::hints {

// ---- on the play screen (the HUD canvas, so every sequence that hides the controls hides it too) ----
inline constexpr const char* kHintButton = "HintButton";
inline constexpr const char* kHintButtonLabel = "HintButtonLabel";
inline constexpr const char* kHintButtonText = "Hint";
inline constexpr const char* kHintCount = "HintCount";
/// Centres from the top-right corner (the pause button and the key icons hold the top-left).
inline constexpr engine::Vec2 kHintButtonOffset{-190, -110};
inline constexpr engine::Vec2 kHintButtonSize{300, 110};
inline constexpr engine::Vec2 kHintCountOffset{-190, -200};

// ---- the panel, over the play screen and under the day title ----
inline constexpr const char* kHintCanvas = "HintCanvas";
inline constexpr int kHintCanvasOrder = 200;
inline constexpr const char* kHintPanel = "HintPanel";
inline constexpr const char* kWatchAdButton = "WatchAdButton";
inline constexpr const char* kNoThanksButton = "NoThanksButton";
inline constexpr const char* kNoInternetText = "NoInternetText";

// ---- the marker, on its own overlay under the panel ----
inline constexpr const char* kMarkerCanvas = "HintMarkerCanvas";
inline constexpr int kMarkerCanvasOrder = 40;
inline constexpr const char* kMarker = "HintMarker";
inline constexpr const char* kMarkerTimer = "HintTimer";
inline constexpr const char* kMarkerLabel = "HintTimerLabel";
inline constexpr const char* kManager = "HintManager";

// ---- what hints never point at ----
/// The barn, whose doors take the barn key: a marker on an item inside would send the player to doors he
/// cannot open yet.
inline constexpr std::string_view kBarnExclusion = "BarnHintExclusion";

}  // namespace content::hints
