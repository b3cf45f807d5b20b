#pragma once
// A key taken by a button of its own: while the player's reach volume (a collider tagged "Reach") is inside
// the key's trigger volume the take button and its prompt show; the button takes the key, which switches the
// key off and its "inventory" object on. The interaction hub does not know it.
#include "engine/core/Object.h"

namespace engine {
struct TriggerNotice;
}

namespace game {

class PickKey : public engine::Behaviour {
public:
    static constexpr const char* kReachTag = "Reach";
    const char* className() const override { return "PickKey"; }

    /// The key in the world; switched off when taken.
    engine::Ref<engine::Object> keyObject;
    /// Shown once the key is taken; hidden before the first frame.
    engine::Ref<engine::Object> keyInventory;
    /// The take button and the prompt, shown while in reach.
    engine::Ref<engine::Object> keyButton;
    engine::Ref<engine::Object> keyText;
    bool isReach = false;

    /// The take button's click handler.
    void PickTheKey();
    bool IsTaken() const { return taken; }

protected:
    /// Registers "PickTheKey" for the button the scene binds by name.
    void onCreate() override;
    void onStart() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;
    void onTriggerExit(const engine::TriggerNotice& notice) override;

private:
    void ShowPrompt(bool on);
    bool taken = false;
};

}  // namespace game
