#pragma once
// A key taken with the "Interact" input button while the player's reach volume (a collider tagged "Reach") is
// inside the key's trigger volume: the key is switched off, its sound plays and its "inventory" object shows.
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
struct TriggerNotice;
}  // namespace engine

namespace game {

class PickUpKey : public engine::Behaviour {
public:
    const char* className() const override { return "PickUpKey"; }

    /// The key in the world; switched off when taken.
    engine::Ref<engine::Object> keyOB;
    /// Shown once the key is taken; hidden before the first frame.
    engine::Ref<engine::Object> invOB;
    /// The prompt, shown while in reach.
    engine::Ref<engine::Object> pickUpText;
    engine::Ref<engine::AudioSource> keySound;
    bool inReach = false;

    bool IsTaken() const { return taken; }

protected:
    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;
    void onTriggerExit(const engine::TriggerNotice& notice) override;

private:
    bool taken = false;
};

}  // namespace game
