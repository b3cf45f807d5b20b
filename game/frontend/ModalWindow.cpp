/*
 * Gives the fading windows their building blocks: finding or adding opacity groups, starting fades
 * and checking references. The fades run as separate sequences on the window's clock, and callers
 * wait on the returned handles. Most helpers accept null and do nothing, so a window can pass
 * optional elements without testing them first.
 */
#include "game/frontend/ModalWindow.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace game {

ModalWindow::GroupRef ModalWindow::FindOrAddGroup(engine::Object* object, bool zeroOpacity) {
    if (!object) return {};
    engine::CanvasGroup* group = object->get<engine::CanvasGroup>();
    if (!group) group = object->add<engine::CanvasGroup>();
    if (zeroOpacity) group->setAlpha(0);
    return GroupRef(group);
}

ModalWindow::GroupRef ModalWindow::FindOrAddGroup(engine::Button* button, bool zeroOpacity) {
    // Turns a missing button into a null object before the button is dereferenced; the object
    // overload then returns an empty reference.
    return FindOrAddGroup(button ? &button->object() : nullptr, zeroOpacity);
}

engine::SequenceHandle ModalWindow::FadeGroups(std::vector<GroupRef> groups, bool in, float duration) {
    // The fade owns its list of references and resolves each one at every step, so a group that
    // goes away during the fade is skipped.
    return startSequence(LinearFade(context(), clock_, duration, [groups = std::move(groups), in](float t) {
        for (const GroupRef& g : groups)
            if (engine::CanvasGroup* group = g.get()) group->setAlpha(in ? t : 1 - t);
    }));
}

engine::SequenceHandle ModalWindow::FadeOverlay(engine::Ref<engine::Image> overlay, engine::Colour tint, bool in, float duration) {
    return startSequence(LinearFade(context(), clock_, duration, [overlay = std::move(overlay), tint, in](float t) {
        // With a tint alpha of 0.6 and t = 0.25, fading in gives 0.15 and fading out 0.45.
        SetOverlayAlpha(overlay.get(), tint, in ? tint.a * t : tint.a + (0 - tint.a) * t);
    }));
}

engine::SequenceHandle ModalWindow::FadeWindow(engine::Ref<engine::Image> overlay, engine::Colour tint, std::vector<GroupRef> alongside,
                                               GroupRef window, bool in, float duration) {
    // These two handles are dropped on purpose: the three fades share one duration, so waiting on
    // the window's is enough.
    FadeOverlay(std::move(overlay), tint, in, duration);
    FadeGroups(std::move(alongside), in, duration);
    return FadeGroups({std::move(window)}, in, duration);
}

void ModalWindow::SetOverlayAlpha(engine::Image* overlay, engine::Colour tint, float alpha) {
    if (!overlay) return;
    overlay->setColour({tint.r, tint.g, tint.b, alpha});
}

void ModalWindow::SetGroupsInteractable(const std::vector<GroupRef>& groups, bool on) {
    for (const GroupRef& g : groups)
        if (engine::CanvasGroup* group = g.get()) group->setInteractable(on);
}

void ModalWindow::SetActive(engine::Object* object, bool on) {
    if (object) object->setActive(on);
}

void ModalWindow::SetActive(engine::Component* component, bool on) { SetActive(component ? &component->object() : nullptr, on); }

// Goes through the whole list before switching off, so one run reports each missing reference.
// Callers must stop their setup when it returns false.
bool ModalWindow::RequireReferences(std::initializer_list<std::pair<const char*, bool>> references) {
    bool all = true;
    for (const auto& [name, set] : references) {
        if (set) continue;
        context().log().error(engine::format("[{0}] {1} is not set; the window is switched off.", className(), name));
        all = false;
    }
    if (!all) setEnabled(false);
    return all;
}

}  // namespace game
