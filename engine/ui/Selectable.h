#pragma once
// Base of the interface controls (buttons, toggles, sliders): interactable flag, state and tint.
#include <set>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UIRect.h"

namespace engine {

/// The state colours of a control, read and written as one block.
struct ColourBlock {
    Colour normal{1, 1, 1, 1};
    Colour highlighted{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Colour pressed{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Colour selected{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Colour disabled{0.7843137f, 0.7843137f, 0.7843137f, 0.5f};
    /// Multiplies the state colour; the product is clamped to 1 per channel.
    float multiplier = 1;
    /// Real seconds a change of state takes to fade in; 0 switches at once.
    float fadeDuration = 0.1f;
    bool operator==(const ColourBlock&) const = default;
};

/// By precedence: Disabled, Pressed, Highlighted (hover, window build only), Selected, Normal.
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
const char* enumName(SelectionState s);

class Selectable : public Component {
public:
    static void addRequired(Object& o) { requireRect(o); }

    /// The control's own flag.
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    /// The own flag and every opacity group's above it: only then does the control take clicks.
    bool effectivelyInteractable() const;

    /// The image tinted by the state colours: the one set, else the Image on this object (none if absent).
    Image* targetImage() const;
    /// Sets the target; nullptr leaves the control without one.
    void setTargetImage(Image* image);

    const ColourBlock& colours() const { return colours_; }
    /// A negative or non-finite multiplier or fade duration, or a non-finite colour, refuses the whole block.
    void setColours(const ColourBlock& block);

    SelectionState state() const;
    /// (state colour x multiplier), clamped to 1, fading from the previous state's in real time.
    Colour tintFactor() const;
    /// The target image's colour times the tint factor (the factor alone without a target image).
    Colour drawnTint() const;

    /// The context-wide selected element is this control.
    bool selected() const;
    void select();
    /// Held by at least one touch that went down on it.
    bool pressed() const { return !pressingTouches_.empty(); }
    /// The window backend reports the mouse over the control.
    void setHovered(bool on);
    bool hovered() const { return hovered_; }

protected:
    friend class UserInterface;
    /// Engine-side, from interface dispatch. Overrides call the base.
    virtual void pointerDown(const PointerEvent& e);
    virtual void pointerUp(const PointerEvent& e);
    virtual void pointerDrag(const PointerEvent&) {}
    /// A touch went down and up on the control while interactable.
    virtual void click() {}
    /// Starts a fade when the state changed since the last look. Every change of the flag, the press, the hover,
    /// the selection or an opacity group above calls it at once, so a fade starts on the real clock of the
    /// change; anything else (a re-parenting under another group) is seen at the next read of the tint.
    void refreshState() const;

    void onEnable() override;
    void onDisable() override;
    void onRelease() override;

private:
    Colour stateColour(SelectionState s) const;
    Colour fadedFactor() const;

    bool interactable_ = true;
    bool hovered_ = false;
    bool targetSet_ = false;
    Ref<Image> target_;
    ColourBlock colours_;
    std::set<int> pressingTouches_;

    // What the tint last faded to, from what, and when (real clock); refreshed lazily by every read.
    mutable bool seen_ = false;
    mutable SelectionState shownState_ = SelectionState::Normal;
    mutable Colour fadeFrom_;
    mutable double fadeStart_ = 0;
};

}  // namespace engine
