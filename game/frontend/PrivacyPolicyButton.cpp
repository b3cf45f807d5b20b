#include "game/frontend/PrivacyPolicyButton.h"

#include "engine/app/WebLinks.h"

namespace game {

PrivacyPolicyButton::PrivacyPolicyButton() { registerOperation("OpenPrivacyPolicy", [this] { OpenPrivacyPolicy(); }); }

void PrivacyPolicyButton::OpenPrivacyPolicy() { engine::openUrl(context(), privacyPolicyURL); }

}  // namespace game
