#pragma once
// The names of the level's pause window and its on-screen button, for its builder and for tests.
namespace content::pause {

inline constexpr const char* kPauseButton = "PauseButton";
inline constexpr const char* kPauseCanvas = "PauseCanvas";
inline constexpr const char* kPauseOverlay = "PauseOverlay";
inline constexpr const char* kPauseWindow = "PauseWindow";
inline constexpr const char* kResumeButton = "ResumeButton";
inline constexpr const char* kMainMenuButton = "PauseMainMenuButton";
inline constexpr const char* kQuitButton = "PauseQuitButton";
inline constexpr const char* kSensitivitySlider = "PauseSensitivitySlider";
inline constexpr const char* kSensitivityLabel = "PauseSensitivityLabel";

}  // namespace content::pause
