#pragma once
// A trigger volume over a dark area. The player walking in is offered the flashlight's button with a short
// "Turn on Flashlight!" text; walking out hides the button and turns the light off. Zones know nothing of
// each other: leaving any one of two overlapping zones withdraws the flashlight. Zones may share one message
// label: the latest zone to show the message owns its hide.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class Text;
struct TriggerNotice;
}  // namespace engine

namespace game {

class FlashlightToggle;

class FlashlightZone : public engine::Behaviour {
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr const char* kMessage = "Turn on Flashlight!";

    const char* className() const override { return "FlashlightZone"; }

    // ---- settings ----
    engine::Ref<FlashlightToggle> flashlightToggle;
    /// The zone's message label, hidden before the first frame.
    engine::Ref<engine::Text> messageText;
    /// Scaled seconds the message stays after the latest entry.
    float messageDuration = 2;

protected:
    void onStart() override;
    void onTriggerEnter(const engine::TriggerNotice& notice) override;
    void onTriggerExit(const engine::TriggerNotice& notice) override;

private:
    /// Per scene, the zone that last showed the message on each label.
    struct Registry {
        std::vector<std::pair<engine::Ref<engine::Text>, engine::Ref<FlashlightZone>>> owners;
    };
    void ShowMessage();
    engine::Task HideMessageLater();
    void ShowLabel(bool on);
    /// This zone shows the message last on its label (taking it over when take is set).
    bool OwnsLabel(bool take);
};

}  // namespace game
