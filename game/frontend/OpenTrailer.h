#pragma once
// Opens the trailer video in the system browser; OpenTrailerVideo is bound to a button in the scene.
#include <string>

#include "engine/core/Object.h"

namespace game {

class OpenTrailer : public engine::Behaviour {
public:
    OpenTrailer();
    const char* className() const override { return "OpenTrailer"; }

    // ---- settings ----
    /// The trailer's address (the engine's link opener refuses anything but a plain http or https address).
    std::string trailerURL = kDefaultURL;

    static constexpr const char* kDefaultURL = "https://hollowmaw.example/trailer";

    void OpenTrailerVideo();
};

}  // namespace game
