#pragma once
// The main menu fades in from black: a full-screen black cover fades away on scaled time and is switched off.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class Image;
}

namespace game {

class FadeInMenu : public engine::Behaviour {
public:
    const char* className() const override { return "FadeInMenu"; }

    // ---- settings ----
    /// The black cover; required.
    engine::Ref<engine::Image> fadeImage;
    /// Seconds of the fade.
    float fadeDuration = 2;

protected:
    void onStart() override;

private:
    engine::Task FadeIn();
};

}  // namespace game
