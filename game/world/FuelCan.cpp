/*
 * Runs the tank as a small per-frame machine driven by the fill button. The pointer listeners set
 * in onStart only change isButtonHeld and the visible controls; onUpdate then decides whether fuel
 * flows, and moves level, cap, sound and bar together. Reaching maxFuel sets isFilled, after which
 * Complete tidies the display and later updates do nothing but fade the sound out. Tanks enter a
 * per-scene registry in onCreate and leave it in onDestroy, which lets AllTanks list them without
 * a scene search.
 */
#include "game/world/FuelCan.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerReceiver.h"
#include "engine/ui/UIRect.h"
#include "game/player/InteractionRaycast.h"
#include "game/player/PlayerMovement.h"
#include "game/world/ItemMatch.h"
#include "game/world/PuzzleSupport.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::Object>& object, bool on) {
    if (engine::Object* o = object.get()) o->setActive(on);
}

}  // namespace

void FuelCan::onCreate() { context().perScene<Registry>().tanks.push_back(refAs<FuelCan>()); }

void FuelCan::onDestroy() {
    const FuelCan* self = this;
    // References that have already gone empty are swept out in the same pass as this tank's own
    // entry.
    std::erase_if(context().perScene<Registry>().tanks,
                  [self](const engine::Ref<FuelCan>& t) { return !t || t.get() == self; });
}

std::vector<FuelCan*> FuelCan::AllTanks(engine::Context& ctx) {
    std::vector<FuelCan*> tanks;
    // Tanks whose object is inactive in the hierarchy are left out too.
    for (const engine::Ref<FuelCan>& t : ctx.perScene<Registry>().tanks)
        if (FuelCan* tank = t.get(); tank && tank->object().activeInHierarchy()) tanks.push_back(tank);
    return tanks;
}

void FuelCan::onStart() {
    Show(fuelBarBackground, false);
    Show(fillButton, false);
    Show(highlightObject, true);
    if (engine::Object* cap = capObject.get()) capInitialPosition = cap->transform().localPosition();
    capTargetPosition = capInitialPosition;
    if (engine::Object* button = fillButton.get()) {
        auto& receiver = engine::PointerReceiver::on(*button);
        receiver.addDownListener(ref(), [this](const engine::PointerEvent&) { OnButtonDown(); });
        receiver.addUpListener(ref(), [this](const engine::PointerEvent&) { OnButtonUp(); });
    }
    if (engine::AudioSource* sound = fillSound.get()) {
        // The sound loops because a fill can outlast its clip (100 units at 20 per second take 5
        // s), and it starts at volume 0 so that FadeSound raises it from silence.
        sound->setLoop(true);
        sound->setVolume(0);
    }
}

void FuelCan::ShowButton(bool show) {
    // The hub calls this every frame; without the check it would bring back the button and bar
    // that Complete has hidden.
    if (isFilled) return;
    Show(fillButton, show);
    Show(fuelBarBackground, show);
}

bool FuelCan::HoldsFuelCan() const {
    const InteractionRaycast* hub = interactionRaycast.get();
    return hub && ItemMatch::ByObjectName(hub->GetHeldObject(), kItemName);
}

void FuelCan::OnButtonDown() {
    InteractionRaycast* hub = interactionRaycast.get();
    if (!hub) return;
    const PlayerMovement* movement = playerMovement.get();
    const char* refusal = nullptr;
    // Crouching is tested before the can, so a crouching player without the can is told to stand
    // up first.
    if (movement && movement->IsCrouching()) refusal = kStandUpMessage;
    else if (!HoldsFuelCan()) refusal = kNeedItemMessage;
    if (refusal) {
        hub->ShowTemporaryMessage(refusal);
        isButtonHeld = false;
        return;
    }
    isButtonHeld = true;
    Show(fuelBarBackground, true);
    for (const engine::Ref<engine::Object>& o : uiToHide) Show(o, false);
    Show(highlightObject, false);
    Show(crouchButton, false);
    Show(standButton, false);
}

// Called on pointer release and also by onUpdate when the view leaves the tank. The real release
// may therefore follow as a second call, which sets the same values again.
void FuelCan::OnButtonUp() {
    isButtonHeld = false;
    for (const engine::Ref<engine::Object>& o : uiToHide) Show(o, true);
    RestoreControls();
}

void FuelCan::RestoreControls() {
    const PlayerMovement* movement = playerMovement.get();
    const bool crouching = movement && movement->IsCrouching();
    // Exactly one of the two buttons is shown, matching the player's posture; without a
    // PlayerMovement the player counts as standing.
    Show(crouchButton, !crouching);
    Show(standButton, crouching);
}

float FuelCan::FillFraction() const {
    if (!(maxFuel > 0)) return 1;
    return std::clamp(currentFuel / maxFuel, 0.0f, 1.0f);
}

void FuelCan::onUpdate() {
    const float dt = context().deltaTime();
    if (isFilled) {
        // The fade needs many frames, so it goes on after the fill: from volume 1 at 2 per second
        // it takes half a second.
        FadeSound(false, dt);
        return;
    }
    FaceCamera();

    InteractionRaycast* hub = interactionRaycast.get();
    // The look ray is cast only while the button is held: nothing else here reads it.
    const bool looking = isButtonHeld && hub && hub->IsLookingAtFuelZone();
    if (isButtonHeld && !looking) OnButtonUp();
    // The can is tested every frame, not just at the press: losing it with the button still down
    // starts the drain.
    const bool filling = isButtonHeld && looking && HoldsFuelCan();

    if (filling) {
        FadeSound(true, dt);
        // At 20 per second a frame of 0.05 s adds 1, so 99.5 becomes 100 and not 100.5. The inner
        // max keeps the cap from going below 0 when maxFuel is negative.
        currentFuel = std::min(currentFuel + fillRate * dt, std::max(maxFuel, 0.0f));
        capTargetPosition = CapOpenPosition();
    } else {
        currentFuel = std::max(currentFuel - decayRate * dt, 0.0f);
        FadeSound(false, dt);
        capTargetPosition = capInitialPosition;
    }
    MoveCap(capTargetPosition, dt);
    if (engine::UIRect* bar = fuelBarFill.get()) bar->object().transform().setLocalScale({1, FillFraction(), 1});

    // The capped fill returns maxFuel itself, so this comparison is met exactly. With a maxFuel of
    // 0 or less it holds in the first update, with no button pressed.
    if (currentFuel >= maxFuel) {
        currentFuel = std::max(maxFuel, 0.0f);
        isFilled = true;
        FadeSound(false, dt);
        Complete();
    }
}

void FuelCan::Complete() {
    Show(fuelBarBackground, false);
    Show(fillButton, false);
    Show(highlightObject, false);
    // The cap is put back at once because MoveCap no longer runs after isFilled is set.
    if (engine::Object* cap = capObject.get()) cap->transform().setLocalPosition(capInitialPosition);
    capTargetPosition = capInitialPosition;
    for (const engine::Ref<engine::Object>& o : uiToHide) Show(o, true);
    RestoreControls();
    if (InteractionRaycast* hub = interactionRaycast.get()) hub->ShowTemporaryMessage(kFilledMessage);
}

void FuelCan::FaceCamera() {
    engine::Object* highlight = highlightObject.get();
    engine::Camera* cam = PuzzleSupport::LiveCamera(context(), camera);
    if (!highlight || !cam) return;
    const engine::Vec3 toCamera = (cam->transform().position() - highlight->transform().position()).horizontal();
    // With the camera straight above or below, nothing is left of the horizontal vector to look
    // along; the highlight then keeps its rotation.
    if (toCamera.sqrLength() <= 1e-10f) return;
    highlight->transform().setRotation(engine::Quat::lookRotation(toCamera));
}

engine::Vec3 FuelCan::CapOpenPosition() const {
    const float length = moveAxis.length();
    if (!(length > 0)) return capInitialPosition;
    // Dividing by the axis length makes moveDistance the true lift: axis (0, 2, 0) with 0.2 gives
    // a factor of 0.1 and a lift of 0.2, not 0.4.
    return capInitialPosition + moveAxis * (moveDistance / length);
}

void FuelCan::MoveCap(engine::Vec3 aim, float dt) {
    engine::Object* cap = capObject.get();
    if (!cap) return;
    // A frame of 0.02 s at speed 5 covers a tenth of the remaining gap, so the cap slows as it
    // nears its aim. The clamp stops a long frame from overshooting: 0.3 s would give 1.5.
    const float t = std::clamp(moveSpeed * dt, 0.0f, 1.0f);
    cap->transform().setLocalPosition(engine::Vec3::lerp(cap->transform().localPosition(), aim, t));
}

void FuelCan::FadeSound(bool in, float dt) {
    engine::AudioSource* sound = fillSound.get();
    if (!sound) return;
    // A press during the fade-out finds the sound still playing and raises it from its present
    // volume instead of restarting it.
    if (in && !sound->isPlaying()) sound->play();
    sound->setVolume(engine::math::moveTowards(sound->volume(), in ? maxVolume : 0.0f, fadeSpeed * dt));
    if (!in && sound->volume() <= 0 && sound->isPlaying()) sound->stop();
}

}  // namespace game
