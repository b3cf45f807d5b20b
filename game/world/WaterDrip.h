#pragma once
// A dripping tap: every interval seconds (scaled) a drop named "WaterDrop" appears at spawnPoint, a sprite
// with a 2D body and circle (it falls under the 2D drops' gravity × dropGravity and meets only other drops)
// that turns to face mainCamera. Each drop lives dropLifetime seconds: it stops, fades out over its last 0.3 s
// and is destroyed. A drop's life is its own: it runs to its end whatever becomes of the drip. An interval not
// above 0 counts as kMinInterval.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioSource;
class Camera;
}  // namespace engine

namespace game {

class WaterDrip : public engine::Behaviour {
public:
    static constexpr const char* kDropName = "WaterDrop";
    static constexpr int kSortingOrder = 10;
    /// Seconds of each drop's fade at the end of its life.
    static constexpr float kFadeSeconds = 0.3f;
    /// Seconds between drops when interval is not above 0.
    static constexpr float kMinInterval = 0.05f;

    const char* className() const override { return "WaterDrip"; }

    // ---- settings ----
    std::string waterDropSprite;
    engine::Vec3 dropScale{0.2f, 0.2f, 1};
    engine::Colour dropColor = engine::Colour::white();
    /// Required: where drops appear.
    engine::Ref<engine::Object> spawnPoint;
    float interval = 2;
    float dropLifetime = 5;
    float dropGravity = 2;
    engine::AudioClipRef waterDropSound;
    float soundVolume = 1;
    engine::Ref<engine::AudioSource> audioSource;
    /// The camera the drops turn to face; without it they do not turn.
    engine::Ref<engine::Camera> mainCamera;

    /// On every drop: turns it to look along the camera's forward each frame.
    class BillboardBehaviour : public engine::Behaviour {
    public:
        const char* className() const override { return "BillboardBehaviour"; }
        engine::Ref<engine::Camera> cam;

    protected:
        void onUpdate() override;
    };

    /// On every drop: its life, from its fall to its fade and its end.
    class DropLife : public engine::Behaviour {
    public:
        const char* className() const override { return "DropLife"; }
        /// Waits lifetime − 0.3 s, stops the drop's body, fades its sprite out over 0.3 s and destroys the drop
        /// (at once after the wait without a sprite).
        void Begin(float lifetime);

    private:
        engine::Task Live(float lifetime);
    };

    /// Makes one drop now.
    engine::Object* MakeDrop();

protected:
    void onUpdate() override;

private:
    float timer = 0;
};

}  // namespace game
