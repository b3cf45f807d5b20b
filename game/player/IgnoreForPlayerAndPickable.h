#pragma once
// On a barrier: before the first frame the layer of its object stops colliding with the layer named
// playerLayerName and the one named pickableLayerName, for the whole run (the layer matrix outlives scenes).
// A barrier on a layer the level's structure stands on ("Default", "Obstacles") would let the player fall
// through every floor: that is refused with a warning, and the barrier's own colliders ignore the colliders on
// the two layers present then instead.
#include <array>
#include <string>

#include "engine/core/Object.h"

namespace game {

class IgnoreForPlayerAndPickable : public engine::Behaviour {
public:
    static constexpr const char* kUnknownLayerError = "Layer-ul nu există! Verifică numele layer-urilor în inspector.";
    /// Layers that carry the level's floors and walls: never switched off against the player or the items.
    static constexpr std::array<const char*, 2> kStructureLayers{"Default", "Obstacles"};

    const char* className() const override { return "IgnoreForPlayerAndPickable"; }

    std::string playerLayerName = "Player";
    std::string pickableLayerName = "Interact";

protected:
    void onStart() override;

private:
    void IgnoreOwnColliders(int playerLayer, int pickableLayer);
};

}  // namespace game
