#pragma once
// The one-string callback through which a gated interactable answers the player (a 3 s message).
#include <functional>
#include <string>

namespace game {

/// Shows its text to the player; an empty callback shows nothing.
using ShowMessage = std::function<void(const std::string&)>;

}  // namespace game
