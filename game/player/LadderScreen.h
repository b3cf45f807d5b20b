#pragma once
// What a ladder climb does to the screen, shared by both ladders: the controls it hides, the cancel button it
// shows and the black image its cancel fades in. Built on demand from a ladder's settings; missing parts are
// skipped.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace game {

class LadderScreen {
public:
    LadderScreen(const std::vector<engine::Ref<engine::Object>>& controls, const engine::Ref<engine::Object>& cancelButton,
                 const engine::Ref<engine::Image>& fadeImage)
        : controls_(controls), cancelButton_(cancelButton), fadeImage_(fadeImage) {}

    /// Shows or hides every listed control (empty entries skipped).
    void ShowControls(bool show) const;
    void ShowCancelButton(bool show) const;
    bool HasFade() const { return fadeImage_.alive(); }
    void ShowFade(bool show) const;
    /// The fade image's opacity (0..1), its colour kept.
    void SetFadeOpacity(float opacity) const;
    /// No climb on the screen: the cancel button hidden, the fade clear and hidden.
    void Clear() const;
    /// The end of a climb's cancel: the controls back, then Clear.
    void Restore() const;

    /// Seconds of the player's clip named like the climb's state; none without one (or with a length of 0 or less).
    static std::optional<float> ClimbLength(const engine::Animator* animator, std::string_view state);

private:
    const std::vector<engine::Ref<engine::Object>>& controls_;
    const engine::Ref<engine::Object>& cancelButton_;
    const engine::Ref<engine::Image>& fadeImage_;
};

}  // namespace game
