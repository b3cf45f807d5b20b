#pragma once
// The game's difficulty: chosen in the menu, it sets the killer's speeds and its time out of play after a
// takedown. Easy unless chosen.

namespace game {

enum class DifficultyLevel { Easy = 0, Normal = 1, Hard = 2, Expert = 3 };

/// The declared name ("Expert"), as log lines print it.
constexpr const char* enumName(DifficultyLevel level) {
    switch (level) {
        case DifficultyLevel::Easy: return "Easy";
        case DifficultyLevel::Normal: return "Normal";
        case DifficultyLevel::Hard: return "Hard";
        case DifficultyLevel::Expert: return "Expert";
    }
    return "?";
}

}  // namespace game
