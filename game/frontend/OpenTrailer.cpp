/*
 * Registers one named operation that passes trailerURL, read at the moment of the call, to the
 * engine's link opener.
 */
#include "game/frontend/OpenTrailer.h"

#include "engine/app/WebLinks.h"

namespace game {

OpenTrailer::OpenTrailer() { registerOperation("OpenTrailerVideo", [this] { OpenTrailerVideo(); }); }

void OpenTrailer::OpenTrailerVideo() { engine::openUrl(context(), trailerURL); }

}  // namespace game
