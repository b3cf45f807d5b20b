/*
 * Scans the layout tables to name a point's room and to place items by slot and index.
 */
#include "content/gameplay/LevelLayout.h"

namespace content::level {

std::string_view roomAt(engine::Vec3 p) {
    // Edges count as inside, so the first match wins: x = -2 downstairs is Hall, not Kitchen.
    for (const Room& r : kRooms)
        if (r.contains(p)) return r.name;
    const bool inGrounds = p.x >= kGroundsX0 && p.x <= kGroundsX1 && p.z >= kGroundsZ0 && p.z <= kGroundsZ1;
    if (!inGrounds) return "";
    return p.x < kRavineX0 ? kYard : std::string_view("Ravine");
}

const Room* findRoom(std::string_view name) {
    for (const Room& r : kRooms)
        if (r.name == name) return &r;
    return nullptr;
}

ItemSpot itemPlace(int slot, int item) {
    // Fixed places ignore slot; item is not range-checked.
    for (const auto& [name, place] : kFixedItemPlaces)
        if (name == kItems[static_cast<size_t>(item)].name) return place;
    return kItemSpots[static_cast<size_t>(itemSpotIndex(slot, item))];
}

engine::Vec3 itemPosition(int slot, int item) {
    const engine::Vec3 floor = itemPlace(slot, item).floor;
    // Fuel Can, 0.4 high: centre 0.21 above its place.
    return floor + engine::Vec3{0, kItems[static_cast<size_t>(item)].size.y / 2 + 0.01f, 0};
}

engine::Vec3 itemRotation(int slot, int item) {
    // Repeatable yaw: item 10, slot 3 gives 529 % 360 = 169.
    return {0, static_cast<float>((item * 37 + slot * 53) % 360), 0};
}

}  // namespace content::level
