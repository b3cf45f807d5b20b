/*
 * Tests sound output in two stages. The MixerVoices tests build a small scene, change its audio
 * model and check the voices and left and right gains that voicesOf derives from it. The Mixer
 * tests skip the scene: they write Voice values by hand, pass them to setVoices and measure what
 * render puts into an interleaved stereo buffer. A voice list is a snapshot, so each change to the
 * model or the list needs a new voices or setVoices call before it shows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/window/Mixer.h"
#include "tests/support/Fixture.h"

using namespace engine;
using engine::window::Mixer;
using engine::window::Voice;
using testing_support::Fixture;

namespace {

// A listener at the origin facing +z (its right is +x) and one source 4 m to its right with a 2 s clip.
struct Room {
    Fixture f;
    AudioListener* ears = nullptr;
    AudioSource* source = nullptr;
    AudioClipRef clip = AudioClip::make("hum", 2);
    Room() {
        f.build([this](Context& c) {
            ears = c.create("Ears")->add<AudioListener>();
            Object* o = c.create("Radio");
            o->transform().setPosition({4, 0, 0});
            source = o->add<AudioSource>();
            // Keeps the source stopped until a case calls play; the case that expects no voices
            // depends on it.
            source->setPlayOnCreate(false);
            source->setClip(clip);
            // Half volume is a factor in all the gains expected below: with the master also at
            // 0.5, a flat voice gets 0.5 x 0.5 = 0.25.
            source->setVolume(0.5f);
        });
    }
    std::vector<Voice> voices() { return window::voicesOf(f.ctx()); }
};

TEST(MixerVoices, FollowVolumeMasterPauseAndListener) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing and act only on the room
        // they are given.
        void (*set)(Room&);
        size_t voices;
        float gain;  // left and right, when flat
    };
    const Case cases[] = {
        {"stopped: nothing", [](Room&) {}, 0, 0},
        {"playing flat: volume x master", [](Room& r) { r.source->play(); r.f.ctx().system<Audio>().setMasterVolume(0.5f); }, 1, 0.25f},
        {"global pause: silent", [](Room& r) { r.source->play(); r.f.ctx().system<Audio>().setPaused(true); }, 0, 0},
        {"ignoring the global pause: heard",
         [](Room& r) {
             r.source->play();
             r.source->setIgnoreGlobalPause(true);
             r.f.ctx().system<Audio>().setPaused(true);
         },
         1, 0.5f},
        {"own pause: silent", [](Room& r) { r.source->play(); r.source->pause(); }, 0, 0},
        {"no listener: silent", [](Room& r) { r.source->play(); r.ears->setEnabled(false); }, 0, 0},
        {"a one-shot over the clip at its scale", [](Room& r) { r.source->play(); r.source->playOneShot(AudioClip::make("click", 0.1f), 0.5f); }, 2, 0.5f},
    };
    for (const Case& k : cases) {
        // A new room for each case, so that a master volume or a pause set by one does not carry
        // over into the next.
        Room r;
        k.set(r);
        const std::vector<Voice> v = r.voices();
        // ASSERT leaves the test on a mismatch, so the indexing below never runs on a list of
        // unexpected length.
        ASSERT_EQ(v.size(), k.voices) << k.what;
        if (v.empty()) continue;
        EXPECT_FLOAT_EQ(v[0].gainLeft, k.gain) << k.what;
        EXPECT_FLOAT_EQ(v[0].gainRight, k.gain) << k.what;
        if (v.size() > 1) {
            EXPECT_EQ(v[1].slot, 1u) << "the first one-shot of the source";
            // The one-shot's scale multiplies the source's volume: 0.5 x 0.5 = 0.25.
            EXPECT_FLOAT_EQ(v[1].gainLeft, k.gain * 0.5f) << k.what;
        }
    }
}

TEST(MixerVoices, SpatialBlendFadesWithDistanceAndPansToTheSourceSide) {
    Room r;
    r.source->play();
    r.source->setSpatialBlend(1);
    std::vector<Voice> v = r.voices();
    ASSERT_EQ(v.size(), 1u);
    // 4 m away: a quarter; straight to the right: all of it in the right ear.
    EXPECT_NEAR(v[0].gainRight, 0.5f * 0.25f * std::sqrt(2.0f), 1e-5f);
    // The right ear gets about 0.177. The factor of root two belongs to a pan that gives each ear
    // 1 when the source is centred, as the last check of this test shows.
    EXPECT_NEAR(v[0].gainLeft, 0, 1e-5f);

    r.source->setSpatialBlend(0.5f);
    v = r.voices();
    // The flat half gives 0.5 x 0.5 = 0.25 and the positional half adds nothing on this side.
    EXPECT_NEAR(v[0].gainLeft, 0.5f * 0.5f, 1e-5f) << "half flat, half positional";

    // Turning the listener round puts the source on its left.
    r.ears->object().transform().setRotation(Quat::euler(0, 180, 0));
    r.source->setSpatialBlend(1);
    v = r.voices();
    // By symmetry this is the 0.177 that the right ear had before; the bound only has to tell it
    // from silence.
    EXPECT_GT(v[0].gainLeft, 0.1f);
    EXPECT_NEAR(v[0].gainRight, 0, 1e-5f);

    // Within a metre there is no fall-off.
    r.source->object().transform().setPosition({0, 0, 0.5f});
    v = r.voices();
    // The listener is still turned round, so the source is straight behind it: centred, and
    // equally loud in both ears.
    EXPECT_NEAR(v[0].gainLeft, 0.5f, 1e-5f);
    EXPECT_NEAR(v[0].gainRight, 0.5f, 1e-5f);
}

// The largest absolute value in [from, to), cut to the size of the buffer; 0 for an empty range.
// Indices count floats, so in an interleaved buffer one frame takes two.
float peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

TEST(Mixer, PlaysAVoiceAtItsGainUntilTheClipEnds) {
    constexpr int kRate = 8000;
    const AudioClipRef clip = AudioClip::make("beep", 0.25f);
    Mixer m(kRate);
    // The last two values are the left and right gains; the right one at half is what the peaks
    // are compared against.
    m.setVoices({Voice{1, 0, clip, 0, 1, false, 1, 0.5f}});
    std::vector<float> out(2 * kRate / 2);  // half a second
    // The count is in frames, not floats: 4000 frames fill the 8000 floats of the buffer.
    m.render(out.data(), kRate / 2);
    std::vector<float> left, right;
    for (size_t i = 0; i < out.size(); i += 2) {
        left.push_back(out[i]);
        right.push_back(out[i + 1]);
    }
    const size_t end = kRate / 4;
    EXPECT_GT(peak(left, 0, end), 0.3f);
    EXPECT_NEAR(peak(right, 0, end), peak(left, 0, end) * 0.5f, 0.02f);
    // Starts one frame late, at 2001, to leave room for rounding at the clip's edge.
    EXPECT_EQ(peak(left, end + 1), 0) << "silent after the clip's quarter second";

    // The placeholder of a clip is the same sound every time and nothing outside its length.
    EXPECT_EQ(window::placeholderSample(*clip, 0.1), window::placeholderSample(*clip, 0.1));
    // The end is exclusive: a time equal to the length is already outside the clip.
    EXPECT_EQ(window::placeholderSample(*clip, 0.25), 0);
    EXPECT_EQ(window::placeholderSample(*clip, -0.01), 0);
}

TEST(Mixer, LoopsKeepSoundingAndAnUnlistedVoiceFadesOut) {
    constexpr int kRate = 8000;
    const AudioClipRef clip = AudioClip::make("drone", 0.1f);
    Mixer m(kRate);
    m.setVoices({Voice{1, 0, clip, 0, 2, true, 1, 1}});
    std::vector<float> out(2 * kRate);
    m.render(out.data(), kRate);
    // The last 400 floats are 200 frames, the final 25 ms of the second.
    EXPECT_GT(peak(out, out.size() - 400), 0.1f) << "a looping tenth of a second still sounds after a second";

    // Dropping a voice from the list starts a short fade instead of cutting it off, which would
    // click.
    m.setVoices({});
    m.render(out.data(), kRate);
    // Skips 100 frames, 12.5 ms, which is more than twice the fade.
    EXPECT_EQ(peak(out, 2 * 100), 0) << "gone within 5 ms (40 samples at 8 kHz)";

    // A voice that the model moved on by more than 0.15 s jumps there; output stays in range.
    m.setVoices({Voice{2, 0, AudioClip::make("long", 5), 0, 1, false, 1, 1}});
    m.render(out.data(), 100);
    // The same leading numbers as before, so this updates the playing voice. It has only reached
    // about 0.0125 s, far more than 0.15 s behind 4.999, and after the jump 1 ms of clip is left,
    // about 8 frames.
    m.setVoices({Voice{2, 0, AudioClip::make("long", 5), 4.999, 1, false, 1, 1}});
    m.render(out.data(), kRate);
    // Without the jump the five-second clip would sound through this whole second.
    EXPECT_EQ(peak(out, 200), 0) << "jumped to the end of the clip and stopped";
}

}  // namespace
