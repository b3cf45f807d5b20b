#pragma once
// The older stand-alone look-and-use design: a ray through the screen's centre from the main camera binds its
// own on-screen button to the object in view with the tag of the kind (a door, a radio). The binding is
// renewed only after a frame in which the ray met nothing, so looking from one such object straight to another
// keeps the first one bound. Each kind names its tag, how it takes the centre, what it remembers and presses.
#include <cstdint>
#include <string>

#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class LookBindRaycast : public engine::Behaviour {
public:
    // ---- settings ----
    /// Metres.
    int rayLength = 5;
    uint32_t layerMaskInteract = 0;
    /// One further layer the ray also hits, by name; an unknown name adds none (one warning).
    std::string excludelayerName;
    engine::Ref<engine::Button> doorButton;

    /// With on while the button is not yet bound: white; otherwise grey, and isCrosshairActive cleared.
    void CrosshairChange(bool on);
    bool IsCrosshairActive() const { return isCrosshairActive; }
    bool IsBound() const { return doOnce; }

protected:
    void onUpdate() override;

    /// The tag the kind binds.
    virtual const char* InteractableTag() const = 0;
    /// The exact screen centre (true), or the centre pixel in whole pixels.
    virtual bool ExactCentre() const = 0;
    /// Takes the component of the kind from the object in view.
    virtual void Remember(const engine::Object& object) = 0;
    /// The button's click handler.
    virtual void Press() = 0;
    virtual engine::Image* CrosshairImage() const = 0;
    /// The log's prefix of the kind, e.g. "[DoorRaycast]".
    virtual const char* LogPrefix() const = 0;

private:
    uint32_t QueryMask();

    bool isCrosshairActive = false;
    bool doOnce = false;
    bool warnedLayer_ = false;
};

}  // namespace game
