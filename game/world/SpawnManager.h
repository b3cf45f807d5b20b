#pragma once
// Places the key items at one authored layout (slot) per level load, taken from the stored, shuffled
// queue "SlotQueue" (slot indices not yet used, decimal integers joined by ","). Works once, at its first frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

/// One authored layout: world pose of item i as positions[i] and rotations[i] (Euler degrees).
struct SlotData {
    std::string slotName;  ///< for the author; the game never reads it
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec3> rotations;
};

class SpawnManager : public engine::Behaviour {
public:
    static constexpr const char* kQueueKey = "SlotQueue";

    SpawnManager() : slots(4) {}
    const char* className() const override { return "SpawnManager"; }

    /// Pieces between "," that read as signed 32-bit decimals (white space around allowed), in order; the
    /// rest, empty pieces included, are skipped.
    static std::vector<int> ParseQueue(std::string_view text);
    /// "0,3,1"; an empty queue gives "".
    static std::string FormatQueue(const std::vector<int>& queue);

    /// The slot applied in this game; -1 until the first frame (or without slots). May hold an index that
    /// is not a valid slot, in which case nothing was placed.
    int currentSlot() const { return currentSlot_; }

    /// The key items, in the order the slots' entries place them. A missing item is skipped with a warning.
    std::vector<engine::Ref<engine::Object>> items;
    std::vector<SlotData> slots;

protected:
    void onStart() override;

private:
    /// Indices 0..slots-1 shuffled by Fisher-Yates on the context's generator.
    std::vector<int> NewCycle();
    void ApplySlot(int index);

    int currentSlot_ = -1;
};

}  // namespace game
