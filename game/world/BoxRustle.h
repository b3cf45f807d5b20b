#pragma once
// A box the player pushes: while a collider tagged playerTag touches it, the rustle plays whenever the box
// moves faster than velocityThreshold and stops when it slows down. The end of the touch stops the rustle too,
// so that a looping rustle does not play on with no one at the box. It needs a body and an audio source on its
// object and adds them when missing.
#include <string>

#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class RigidBody;
}  // namespace engine

namespace game {

class BoxRustle : public engine::Behaviour {
public:
    const char* className() const override { return "BoxRustle"; }
    static void addRequired(engine::Object& o);

    /// Metres per second.
    float velocityThreshold = 0.1f;
    std::string playerTag = "Player";

    bool TouchedByPlayer() const { return touchedByPlayer; }

protected:
    void onCreate() override;
    void onUpdate() override;
    void onContactBegin(const engine::ContactNotice& notice) override;
    void onContactEnd(const engine::ContactNotice& notice) override;

private:
    engine::Ref<engine::RigidBody> rb;
    engine::Ref<engine::AudioSource> audioSrc;
    bool touchedByPlayer = false;
};

}  // namespace game
