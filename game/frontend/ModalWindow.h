#pragma once
// What the game's fading modal windows (options, difficulty, pause) share: their elements' opacity groups, the
// linear fades of groups and of the overlay's tint on the window's clock, the lock that keeps a window's own
// buttons from taking input while it fades, and the check of the references a window cannot work without.
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/CanvasGroup.h"
#include "game/common/LinearFade.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class ModalWindow : public engine::Behaviour {
public:
    using GroupRef = engine::Ref<engine::CanvasGroup>;

protected:
    explicit ModalWindow(FadeClock clock) : clock_(clock) {}

    /// The opacity group on the object, or a new one there (both flags on); none for no object. At opacity 0
    /// when zeroOpacity, else its opacity is kept.
    static GroupRef FindOrAddGroup(engine::Object* object, bool zeroOpacity);
    static GroupRef FindOrAddGroup(engine::Button* button, bool zeroOpacity);

    /// Starts a linear fade of every live group of the list together, on the window's clock: in ramps the
    /// opacity 0 to 1, out 1 to 0, whatever it was. An empty list ends at once.
    engine::SequenceHandle FadeGroups(std::vector<GroupRef> groups, bool in, float duration);
    /// Starts a linear fade of the overlay's alpha between 0 and the tint's alpha, its colour the tint's.
    engine::SequenceHandle FadeOverlay(engine::Ref<engine::Image> overlay, engine::Colour tint, bool in, float duration);
    /// The window's fade: begins the overlay's fade and that of the groups faded alongside the window, and
    /// starts the window group's, whose handle it returns (the sequences wait on the window alone).
    engine::SequenceHandle FadeWindow(engine::Ref<engine::Image> overlay, engine::Colour tint, std::vector<GroupRef> alongside,
                                      GroupRef window, bool in, float duration);
    /// The overlay in the tint's red, green and blue with this alpha; nothing without an overlay.
    static void SetOverlayAlpha(engine::Image* overlay, engine::Colour tint, float alpha);

    /// The window's own buttons take input only while it stands open: the interactable flag of each live group.
    static void SetGroupsInteractable(const std::vector<GroupRef>& groups, bool on);
    static void SetActive(engine::Object* object, bool on);
    /// The component's object; nothing for none.
    static void SetActive(engine::Component* component, bool on);

    /// Each (name, set) pair that is not set logs the error "[Class] <name> is not set; the window is switched
    /// off." and the component is switched off; true when every one is set.
    bool RequireReferences(std::initializer_list<std::pair<const char*, bool>> references);

private:
    FadeClock clock_;
};

}  // namespace game
