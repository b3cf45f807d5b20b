/*
 * Holds the tests that decide whether a held object is the required item. Matches picks one test
 * by rule, and callers that know their rule call that test directly. Each test first rejects a
 * null or destroyed object, so callers may pass the hand's content unchecked.
 */
#include "game/world/ItemMatch.h"

#include "game/world/InteractableItem.h"
#include "game/world/KeyItem.h"

namespace game {

const char* enumName(ItemMatchRule rule) {
    switch (rule) {
        case ItemMatchRule::ObjectName: return "ObjectName";
        case ItemMatchRule::DisplayName: return "DisplayName";
        case ItemMatchRule::KeyName: return "KeyName";
        case ItemMatchRule::Reference: return "Reference";
    }
    // Reached only by a value outside the enumeration, such as one cast from a bad number.
    return "?";
}

namespace {
bool usable(const engine::Object* o) { return o && o->alive(); }
}  // namespace

bool ItemMatch::ByObjectName(const engine::Object* held, std::string_view requiredName) {
    return usable(held) && held->name() == requiredName;
}

bool ItemMatch::ByDisplayName(const engine::Object* held, std::string_view requiredName) {
    if (!usable(held)) return false;
    const auto* item = held->get<InteractableItem>();
    // The comparison is exact: "Battery" does not match "battery" or "Battery ".
    return item && item->displayName == requiredName;
}

bool ItemMatch::ByKeyName(const engine::Object* held, std::string_view requiredName) {
    if (!usable(held)) return false;
    const auto* key = held->get<KeyItem>();
    return key && key->keyName == requiredName;
}

bool ItemMatch::ByReference(const engine::Object* held, const engine::Object* configured) {
    // Compares identity, so a second object with the same name fails. A null configured never
    // matches, since held is not null here.
    return usable(held) && held == configured && held->activeInHierarchy();
}

bool ItemMatch::Matches(ItemMatchRule rule, const engine::Object* held, std::string_view requiredName,
                        const engine::Object* configured) {
    switch (rule) {
        case ItemMatchRule::ObjectName: return ByObjectName(held, requiredName);
        case ItemMatchRule::DisplayName: return ByDisplayName(held, requiredName);
        case ItemMatchRule::KeyName: return ByKeyName(held, requiredName);
        case ItemMatchRule::Reference: return ByReference(held, configured);
    }
    return false;
}

}  // namespace game
