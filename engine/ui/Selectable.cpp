/*
 * Works out a control's interaction state and the tint that goes with it. Touches, hover,
 * selection and the interactable flags feed the state; a change of state records the colour shown
 * at that moment and the real time, and reads of the tint blend from there to the new state's
 * colour. The control joins UserInterface when enabled and leaves it when disabled or released.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <limits>

#include "engine/core/Context.h"
#include "engine/ui/UserInterface.h"

namespace engine {

const char* enumName(SelectionState s) {
    switch (s) {
        case SelectionState::Normal: return "Normal";
        case SelectionState::Highlighted: return "Highlighted";
        case SelectionState::Pressed: return "Pressed";
        case SelectionState::Selected: return "Selected";
        case SelectionState::Disabled: return "Disabled";
    }
    return "?";
}

namespace {
bool finiteColour(Colour c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}
Colour clamp1(Colour c) { return {std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f), std::min(c.a, 1.0f)}; }
}  // namespace

bool Selectable::effectivelyInteractable() const { return interactable_ && groupsAllowInteraction(object()); }

// The flag tells a target never set, which falls back to the object's own Image, from one
// deliberately set to nullptr, which means no image.
Image* Selectable::targetImage() const { return targetSet_ ? target_.get() : object().get<Image>(); }

void Selectable::setTargetImage(Image* image) {
    targetSet_ = true;
    target_ = Ref<Image>(image);
}

void Selectable::setColours(const ColourBlock& b) {
    // The block is checked as a whole before anything is stored, so a refusal leaves the old
    // colours complete.
    const bool ok = finiteColour(b.normal) && finiteColour(b.highlighted) && finiteColour(b.pressed) &&
                    finiteColour(b.selected) && finiteColour(b.disabled) && std::isfinite(b.multiplier) &&
                    b.multiplier >= 0 && std::isfinite(b.fadeDuration) && b.fadeDuration >= 0;
    if (!ok) {
        context().log().warning(std::string(className()) + " on '" + object().name() + "': colour block refused");
        return;
    }
    colours_ = b;
}

bool Selectable::selected() const {
    const auto* ui = context().findSystem<UserInterface>();
    return ui && ui->selected() == this;
}

void Selectable::select() { context().system<UserInterface>().setSelected(this); }

SelectionState Selectable::state() const {
    // The order of these tests is the precedence: a held control whose group is switched off reads
    // Disabled, not Pressed.
    if (!effectivelyInteractable()) return SelectionState::Disabled;
    if (pressed()) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    if (selected()) return SelectionState::Selected;
    return SelectionState::Normal;
}

Colour Selectable::stateColour(SelectionState s) const {
    Colour c = colours_.normal;
    switch (s) {
        case SelectionState::Normal: c = colours_.normal; break;
        case SelectionState::Highlighted: c = colours_.highlighted; break;
        case SelectionState::Pressed: c = colours_.pressed; break;
        case SelectionState::Selected: c = colours_.selected; break;
        case SelectionState::Disabled: c = colours_.disabled; break;
    }
    // Only the upper end is limited: a channel of 0.8 with multiplier 1.5 makes 1.2 and is cut to
    // 1.
    return clamp1(c * colours_.multiplier);
}

Colour Selectable::fadedFactor() const {
    const Colour to = stateColour(shownState_);
    // A zero duration returns early, which also avoids dividing by it.
    if (colours_.fadeDuration <= 0) return to;
    const double t = (context().realTime() - fadeStart_) / colours_.fadeDuration;
    // With a duration of 0.1 s, 0.025 s after the change gives a quarter of the blend; the clamp
    // holds the final colour afterwards.
    return Colour::lerp(fadeFrom_, to, static_cast<float>(std::clamp(t, 0.0, 1.0)));
}

void Selectable::refreshState() const {
    const SelectionState now = state();
    if (!seen_) {
        // The first look shows the state at once: a control does not fade in from nothing.
        seen_ = true;
        shownState_ = now;
        fadeFrom_ = stateColour(now);
        // A start infinitely long ago makes the blend fraction clamp to 1, so the fade counts as
        // finished.
        fadeStart_ = -std::numeric_limits<double>::infinity();
        return;
    }
    if (now == shownState_) return;
    // Must be read before the state and start time below are overwritten. A change in mid-fade
    // then continues from the colour on screen instead of jumping.
    fadeFrom_ = fadedFactor();
    shownState_ = now;
    fadeStart_ = context().realTime();
}

Colour Selectable::tintFactor() const {
    refreshState();
    return fadedFactor();
}

Colour Selectable::drawnTint() const {
    const Colour f = tintFactor();
    const Image* img = targetImage();
    return img ? img->colour() * f : f;
}

void Selectable::setInteractable(bool on) {
    interactable_ = on;
    refreshState();
}

void Selectable::setHovered(bool on) {
    hovered_ = on;
    refreshState();
}

void Selectable::pointerDown(const PointerEvent& e) {
    // Touches are kept by id, so with two fingers down, lifting one leaves the control pressed.
    pressingTouches_.insert(e.touchId);
    refreshState();
}

void Selectable::pointerUp(const PointerEvent& e) {
    pressingTouches_.erase(e.touchId);
    refreshState();
}

void Selectable::onEnable() {
    context().system<UserInterface>().join(this);
    refreshState();
}

void Selectable::onDisable() {
    // Press and hover are dropped here so that a control enabled again does not come back held by
    // a touch that ended meanwhile.
    pressingTouches_.clear();
    hovered_ = false;
    context().system<UserInterface>().leave(this);
}

void Selectable::onRelease() {
    if (auto* ui = context().findSystem<UserInterface>()) ui->leave(this);
}

}  // namespace engine
