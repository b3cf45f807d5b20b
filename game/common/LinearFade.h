#pragma once
// The linear fade every timed ramp of the game uses: opacities, colours' alpha and volumes.
#include <functional>

#include "engine/core/Context.h"
#include "engine/core/Sequence.h"

namespace engine {
class Graphic;
}

namespace game {

enum class FadeClock { Scaled, Real };

// A fade whose writer captures a Ref (or anything else with a destructor) by value is not started inside a
// co_await expression (`co_await startSequence(LinearFade(..., [image](float t) {...}))`): GCC 12 destroys such
// a capture twice there (see engine/core/Sequence.h). Start it first and await the named handle.

/// A timed sequence: while elapsed < duration, elapsed grows by the frame delta of its clock (tested before
/// adding), write(t) gets t = elapsed / duration clamped to 0..1 and the sequence waits one frame; then write(1)
/// exactly. A duration of 0 or less (or not a number) writes 1 at once. Start it with the component that owns it.
engine::Task LinearFade(engine::Context& ctx, FadeClock clock, float duration, std::function<void(float)> write);

/// The frame delta of a clock: scaled or real seconds.
float FrameDelta(const engine::Context& ctx, FadeClock clock);

/// Sets an image's or a text's opacity and keeps its colour; nothing for nullptr.
void SetAlpha(engine::Graphic* graphic, float alpha);

}  // namespace game
