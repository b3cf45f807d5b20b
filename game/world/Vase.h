#pragma once
// A vase that shatters when the revolver's shot hits its intact model: the model is hidden and its fragments
// (authored in the scene, hidden until then) fly apart, each with the break sound, and are removed a while
// later. The component sits on the intact model's object or on one of its parents, so a hit on the model finds
// it. A vase breaks once. No killer alert.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace game {

class Vase : public engine::Behaviour {
public:
    static constexpr const char* kDefaultTag = "VaseDestroy";

    const char* className() const override { return "Vase"; }

    // ---- settings ----
    /// The intact model; its collider is what the shot hits. Tagged vaseTag when the vase is created.
    engine::Ref<engine::Object> vaseFull;
    /// Hidden and made kinematic when the vase is created; empty entries are skipped.
    std::vector<engine::Ref<engine::Object>> vaseDestroyed;
    /// Played once by every fragment.
    engine::AudioClipRef breakSound;
    /// Size of the impulse given to each fragment.
    float explosionForce = 5;
    /// Seconds (scaled) after the break at which the fragments are removed.
    float fragmentsLifetime = 15;
    std::string vaseTag = kDefaultTag;

    /// Shatters the vase and switches this component off; nothing once it has broken, also when called
    /// directly on a switched-off vase.
    void BreakVase();
    bool IsBroken() const { return isBroken; }

protected:
    void onCreate() override;

private:
    bool isBroken = false;
};

}  // namespace game
