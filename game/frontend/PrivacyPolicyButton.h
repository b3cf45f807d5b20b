#pragma once
// Opens the privacy-policy page in the system browser; OpenPrivacyPolicy is bound to a button in the scene.
#include <string>

#include "engine/core/Object.h"

namespace game {

class PrivacyPolicyButton : public engine::Behaviour {
public:
    PrivacyPolicyButton();
    const char* className() const override { return "PrivacyPolicyButton"; }

    // ---- settings ----
    /// The page's address (the engine's link opener refuses anything but a plain http or https address).
    std::string privacyPolicyURL = kDefaultURL;

    static constexpr const char* kDefaultURL = "https://hollowmaw.example/privacy-policy";

    void OpenPrivacyPolicy();
};

}  // namespace game
