/*
 * Picks this load's item layout from a queue kept in the settings. onStart parses the stored text,
 * shuffles a new cycle if no index comes out, takes the front index, saves the rest and then
 * places the items. Each slot of a cycle is thus used once before a new shuffle.
 */
#include "game/world/SpawnManager.h"

#include <charconv>
#include <cstdint>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

namespace game {

namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && isWhite(s.back())) s.remove_suffix(1);
    return s;
}

/// A signed 32-bit decimal with an optional leading sign and nothing else.
bool readInt(std::string_view piece, int& out) {
    piece = trim(piece);
    bool negative = false;
    // Takes one sign at most: "--3" and "+ 3" both fail the digit test below.
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    if (piece.empty()) return false;
    for (char c : piece)
        if (c < '0' || c > '9') return false;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), magnitude);
    // A number too long for 64 bits, such as twenty nines, is rejected here.
    if (ec != std::errc() || end != piece.data() + piece.size()) return false;
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
    const uint64_t limit = negative ? uint64_t{INT32_MAX} + 1 : uint64_t{INT32_MAX};
    if (magnitude > limit) return false;
    // Negated in 64 bits, since 2147483648 does not fit an int before the sign is applied.
    out = negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

}  // namespace

std::vector<int> SpawnManager::ParseQueue(std::string_view text) {
    std::vector<int> queue;
    if (text.empty()) return queue;
    size_t start = 0;
    while (true) {
        // "3, x,,1" splits into "3", " x", "" and "1" and yields 3 and 1. The last piece has no
        // comma after it and ends the loop.
        const size_t comma = text.find(',', start);
        const std::string_view piece =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        int value = 0;
        if (readInt(piece, value)) queue.push_back(value);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return queue;
}

std::string SpawnManager::FormatQueue(const std::vector<int>& queue) {
    std::string text;
    for (size_t i = 0; i < queue.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(queue[i]);
    }
    return text;
}

std::vector<int> SpawnManager::NewCycle() {
    std::vector<int> cycle(slots.size());
    for (size_t i = 0; i < cycle.size(); ++i) cycle[i] = static_cast<int>(i);
    for (int i = static_cast<int>(cycle.size()) - 1; i >= 1; --i) {
        // The upper bound is exclusive, so j runs from 0 to i and an entry may stay in place.
        const int j = context().random().range(0, i + 1);
        std::swap(cycle[i], cycle[j]);
    }
    return cycle;
}

void SpawnManager::onStart() {
    // Without slots nothing is used up: the stored queue stays as it is.
    if (slots.empty()) return;
    auto& settings = context().system<engine::Settings>();
    std::vector<int> queue = ParseQueue(settings.getString(kQueueKey, ""));
    // With "2,0" stored, slot 2 is applied and "0" is saved. The next load takes 0 and saves an
    // empty text, so the one after that shuffles again.
    if (queue.empty()) queue = NewCycle();
    const int index = queue.front();
    queue.erase(queue.begin());
    // The layout counts as used from here, whether or not this game is played on.
    settings.setString(kQueueKey, FormatQueue(queue));
    settings.save();
    ApplySlot(index);
}

void SpawnManager::ApplySlot(int index) {
    currentSlot_ = index;
    // The index comes from stored text and may not fit the slots, such as 5 with four of them. It
    // has already left the queue, so the next load moves on.
    if (index < 0 || index >= static_cast<int>(slots.size())) return;
    const SlotData& slot = slots[static_cast<size_t>(index)];
    // Stops at the shorter list; items beyond the slot's positions stay where the scene put them.
    // A missing item still uses up its index, so later items keep their own positions.
    for (size_t i = 0; i < items.size() && i < slot.positions.size(); ++i) {
        engine::Object* item = items[i].get();
        if (!item) {
            context().log().warning(engine::format("[SpawnManager] Item {0} is missing; slot {1} skips it.", i, index));
            continue;
        }
        // A slot authored with fewer rotations than positions keeps the scene rotation of the rest.
        if (i < slot.rotations.size())
            item->transform().setPositionAndRotation(slot.positions[i], engine::Quat::euler(slot.rotations[i]));
        else
            item->transform().setPosition(slot.positions[i]);
    }
}

}  // namespace game
