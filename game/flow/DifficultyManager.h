#pragma once
// The holder of the difficulty chosen in the menu, for the whole run of the application: the first copy keeps
// itself across scene loads and every later copy destroys its own object when created. Nothing is stored, so
// a new run starts at Easy.
#include "engine/core/Object.h"
#include "game/common/DifficultyLevel.h"

namespace game {

class DifficultyManager : public engine::Behaviour {
public:
    const char* className() const override { return "DifficultyManager"; }

    /// The live holder, or nullptr; callers check it.
    static DifficultyManager* Instance(engine::Context& ctx);

    /// The difficulty of this run from now on (the menus' difficulty buttons).
    void SetDifficulty(DifficultyLevel difficulty) { selectedDifficulty = difficulty; }
    DifficultyLevel GetDifficulty() const { return selectedDifficulty; }
    /// ChaseAI::SetDifficulty(selected) on every killer AI on an active object, switched-off ones included.
    void ApplyDifficultyToAllKillers();

protected:
    void onCreate() override;

private:
    DifficultyLevel selectedDifficulty = DifficultyLevel::Easy;
};

}  // namespace game
