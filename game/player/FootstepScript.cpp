/*
 * Shows an object on walking keys and hides it on their release, provided a keyboard was present
 * at the start.
 */
#include "game/player/FootstepScript.h"

#include "engine/core/Context.h"
#include "engine/input/Input.h"

namespace game {

using engine::Key;

void FootstepScript::onStart() {
    if (engine::Object* o = footstep.get()) o->setActive(false);
    keyboard_ = context().system<engine::Input>().keyboardPresent();
}

void FootstepScript::onUpdate() {
    if (!keyboard_) return;
    const auto& input = context().system<engine::Input>();
    // W is tested as held, so when another key's release hides the object, a held W shows it again
    // next frame.
    if (input.keyHeld(Key::W) || input.keyWentDown(Key::S) || input.keyWentDown(Key::A) || input.keyWentDown(Key::D))
        footsteps();
    // Tested last, so a release wins over a press in the same frame.
    if (input.keyWentUp(Key::W) || input.keyWentUp(Key::S) || input.keyWentUp(Key::A) || input.keyWentUp(Key::D))
        StopFootsteps();
}

void FootstepScript::footsteps() {
    if (engine::Object* o = footstep.get()) o->setActive(true);
}

void FootstepScript::StopFootsteps() {
    if (engine::Object* o = footstep.get()) o->setActive(false);
}

}  // namespace game
