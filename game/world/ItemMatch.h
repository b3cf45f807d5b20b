#pragma once
// The item match rules: how a gated interactable recognises the held item. Every comparison is exact and
// case-sensitive on whole strings; no held item (none, or destroyed) never matches.
#include <string_view>

#include "engine/core/Object.h"

namespace game {

enum class ItemMatchRule {
    ObjectName,   ///< the held object's own name
    DisplayName,  ///< its InteractableItem's displayName; an object without one never matches
    KeyName,      ///< its KeyItem's keyName; an object without one never matches
    Reference,    ///< it is the one configured object, and that object is active
};
const char* enumName(ItemMatchRule rule);

class ItemMatch {
public:
    static bool ByObjectName(const engine::Object* held, std::string_view requiredName);
    static bool ByDisplayName(const engine::Object* held, std::string_view requiredName);
    static bool ByKeyName(const engine::Object* held, std::string_view requiredName);
    /// True when held is the configured object and that object is active in the hierarchy.
    static bool ByReference(const engine::Object* held, const engine::Object* configured);

    /// The rule's test: the name rules compare requiredName, the reference rule compares configured.
    static bool Matches(ItemMatchRule rule, const engine::Object* held, std::string_view requiredName,
                        const engine::Object* configured = nullptr);
    static bool Matches(ItemMatchRule rule, const engine::Ref<engine::Object>& held, std::string_view requiredName,
                        const engine::Object* configured = nullptr) {
        return Matches(rule, held.get(), requiredName, configured);
    }
};

}  // namespace game
