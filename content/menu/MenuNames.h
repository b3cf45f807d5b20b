/*
 * Holds the object names as shared string constants, so code that creates an element and code that
 * looks it up cannot drift apart in spelling. The builders pass these as the names of the objects
 * they make, and in places append a suffix to name a related label or plate. Being inline
 * constexpr, they can be included by many source files without duplicate definitions.
 */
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
// The backdrop and the skin room.
inline constexpr const char* kMenuFan = "MenuFan";
inline constexpr const char* kMenuLookTarget = "MenuLookTarget";
inline constexpr const char* kSkinsButton = "SkinsButton";
inline constexpr const char* kSkinRoomCanvas = "SkinRoomCanvas";
inline constexpr const char* kSkinPreview = "SkinPreviewKiller";
inline constexpr const char* kPreviousSkinButton = "PreviousSkinButton";
inline constexpr const char* kNextSkinButton = "NextSkinButton";
inline constexpr const char* kEquipSkinButton = "EquipSkinButton";
inline constexpr const char* kSkinName = "SkinName";
inline constexpr const char* kSkinEquipped = "SkinEquipped";
inline constexpr const char* kSkinOwned = "SkinOwned";
inline constexpr const char* kSkinRoomBackButton = "SkinRoomBackButton";
inline constexpr const char* kTransitionCover = "CameraTransitionCover";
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
// This button hangs on the canvas root beside the window, as the tabs do, so a search among the
// window's own children does not reach it.
inline constexpr const char* kCloseOptionsButton = "CloseOptionsButton";
// A tab's name is also its frame's sprite name and the stem for two children: "ControlsTab" gives
// "ControlsTabPlate" and "ControlsTabLabel".
inline constexpr const char* kControlsTab = "ControlsTab";
inline constexpr const char* kGraphicsTab = "GraphicsTab";
inline constexpr const char* kAudioTab = "AudioTab";
inline constexpr const char* kOptionsSensitivity = "OptionsSensitivitySlider";
// A child of the window, not of the slider, so the options controller is given a reference to
// each.
inline constexpr const char* kOptionsSensitivityLabel = "OptionsSensitivityLabel";
// Each quality name plus "Label" names the words beside its box, as in "HighQualityToggleLabel".
inline constexpr const char* kHighQualityToggle = "HighQualityToggle";
inline constexpr const char* kMediumQualityToggle = "MediumQualityToggle";
inline constexpr const char* kLowQualityToggle = "LowQualityToggle";
inline constexpr const char* kMusicToggle = "MusicToggle";
inline constexpr const char* kVolumeSlider = "VolumeSlider";

}  // namespace content::menu
