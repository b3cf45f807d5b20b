#pragma once
// The shared body of the treasure chest and the wooden crate: opened once with the right key (the held
// object of that name, which stays in the hand), their machine's bool "Open" is set and their sound plays.
#include <string>

#include "engine/core/Object.h"
#include "game/common/MessageCallback.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class KeyedChest : public engine::Behaviour {
public:
    static constexpr const char* kOpenParameter = "Open";
    /// The chest's and the crate's own message callback type (one string, no result).
    using ShowMessageDelegate = ShowMessage;

    // ---- settings ----
    /// Object-name match.
    std::string requiredKeyName;
    std::string noKeyMessage;
    /// The object's own when not set, found before the first frame.
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AudioSource> audioSource;

    bool isOpen = false;

    /// Opens with the key; otherwise answers noKeyMessage through showMessage (an information line without
    /// one). Nothing once open.
    void TryOpen(engine::Object* heldObject, const ShowMessageDelegate& showMessage);

protected:
    KeyedChest(std::string key, std::string failure) : requiredKeyName(std::move(key)), noKeyMessage(std::move(failure)) {}
    void onStart() override;
};

}  // namespace game
