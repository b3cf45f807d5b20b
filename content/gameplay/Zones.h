#pragma once
// The level's zones and the flashlight: the names and places that content/gameplay/Zones.cpp builds, for
// whoever finds or checks them. Places follow LevelLayout.h (x east, z north, y up; metres).
#include <array>
#include <string_view>

#include "content/gameplay/LevelLayout.h"
#include "engine/core/Math.h"

namespace content::zones {

// ---- the flashlight (a child of the player camera) and its controls ----
inline constexpr const char* kFlashlight = "Flashlight";
/// On the main controls, above the drop button.
inline constexpr const char* kFlashlightButton = "FlashlightButton";
inline constexpr engine::Vec2 kFlashlightOffset{-520, 640};
/// The dark room's message, on the always-on layer above the other messages.
inline constexpr const char* kFlashlightMessage = "FlashlightMessage";
inline constexpr const char* kDarkRoomZone = "DarkRoomZone";

// ---- ambient sound ----
/// A named box volume (centre, size).
struct ZoneBox {
    std::string_view name;
    engine::Vec3 centre;
    engine::Vec3 size;
};
/// The box from (x0, y0, z0) to (x1, y1, z1).
constexpr ZoneBox span(std::string_view name, float x0, float x1, float y0, float y1, float z0, float z1) {
    return {name, {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2}, {x1 - x0, y1 - y0, z1 - z0}};
}

inline constexpr const char* kHouseAmbience = "HouseAmbience";
inline constexpr float kHouseVolume = 0.6f;
/// The two floors of the house; they overlap around the upper floor's slab, so the stair never dips.
inline constexpr std::array<ZoneBox, 2> kHouseZones{{
    span("GroundFloorAmbience", -8, 8, level::kGroundFloorY, level::kUpperFloorY + 0.3f, -6, 6),
    span("UpperFloorAmbience", -8, 8, level::kCeilingY - 0.3f, level::kRoofY, -6, 6),
}};

inline constexpr const char* kWindAmbience = "WindAmbience";
inline constexpr float kWindVolume = 0.8f;
/// The grounds around the house, west of the ravine: four boxes up to 6 m that overlap at the house's corners.
inline constexpr float kYardTop = 6;
inline constexpr std::array<ZoneBox, 4> kWindZones{{
    span("SouthYardAmbience", level::kGroundsX0, level::kRavineX0, 0, kYardTop, level::kGroundsZ0, -6),
    span("NorthYardAmbience", level::kGroundsX0, level::kRavineX0, 0, kYardTop, 6, level::kGroundsZ1),
    span("WestYardAmbience", level::kGroundsX0, -8, 0, kYardTop, -6.5f, 6.5f),
    span("EastYardAmbience", 8, level::kRavineX0, 0, kYardTop, -6.5f, 6.5f),
}};

inline constexpr const char* kBarnAmbience = "BarnAmbience";
inline constexpr float kBarnVolume = 0.7f;

// ---- rain: a thin box high over the grounds; the emitter sits on its top face ----
inline constexpr const char* kRainArea = "RainArea";
inline constexpr const char* kRain = "Rain";
inline constexpr engine::Vec3 kRainCentre{(level::kGroundsX0 + level::kGroundsX1) / 2, 8,
                                          (level::kGroundsZ0 + level::kGroundsZ1) / 2};
inline constexpr engine::Vec3 kRainSize{level::kGroundsX1 - level::kGroundsX0, 1, level::kGroundsZ1 - level::kGroundsZ0};

// ---- shelter ----
inline constexpr const char* kSafeZone = "SafeRoom";
/// Hiding zones: a thicket in the yard west of the house and the hay in the barn's south-east corner.
inline constexpr std::array<ZoneBox, 2> kHidingZones{{
    span("Thicket", -15.5f, -12.5f, 0, 2, -5, -1),
    span("HayPile", 21, 23.8f, 0.05f, 2.05f, 14.2f, 16.5f),
}};

}  // namespace content::zones
