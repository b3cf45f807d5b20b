#pragma once
// The names of the main menu's elements, for its builders and for anything that finds or drives them (tests).
namespace content::menu {

inline constexpr const char* kMenuCanvas = "MenuCanvas";
inline constexpr const char* kFadeCover = "MenuFadeCover";
inline constexpr const char* kPrompt = "PressAnyKey";
// The menu buttons, in the order they appear.
inline constexpr const char* kPlayButton = "PlayButton";
inline constexpr const char* kOptionsButton = "OptionsButton";
inline constexpr const char* kQuitButton = "QuitButton";
inline constexpr const char* kPrivacyButton = "PrivacyPolicyButton";
inline constexpr const char* kTrailerButton = "TrailerButton";
// The difficulty window.
inline constexpr const char* kDifficultyWindow = "DifficultyWindow";
inline constexpr const char* kDifficultyOverlay = "DifficultyOverlay";
inline constexpr const char* kCloseDifficultyButton = "CloseDifficultyButton";
inline constexpr const char* kEasyButton = "EasyButton";
inline constexpr const char* kNormalButton = "NormalButton";
inline constexpr const char* kHardButton = "HardButton";
inline constexpr const char* kExpertButton = "ExpertButton";
inline constexpr const char* kStartButton = "StartButton";
// The options window.
inline constexpr const char* kOptionsWindow = "OptionsWindow";
inline constexpr const char* kOptionsOverlay = "OptionsOverlay";
inline constexpr const char* kCloseOptionsButton = "CloseOptionsButton";
inline constexpr const char* kControlsTab = "ControlsTab";
inline constexpr const char* kGraphicsTab = "GraphicsTab";
inline constexpr const char* kAudioTab = "AudioTab";

}  // namespace content::menu
