// The killer's voice lines on the arena: the first line not before the shortest interval of patrol, the
// pools by mode, alternation without repeats, a renewed interval after a silent attempt, the fade-out when a
// chase begins, a source shared with other sounds, the same lines for the same seed, and no source at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/killer/KillerVoiceLines.h"
#include "tests/game/killer/KillerArena.h"

namespace killer_test {
namespace {

using game::KillerVoiceLines;

struct Line {
    std::string clip;
    double at;
};

struct VoiceRun {
    explicit VoiceRun(uint64_t seed = 12345) : arena(seed) {}
    Arena arena;
    KillerVoiceLines* voice = nullptr;
    engine::AudioSource* source = nullptr;

    /// A patrolling killer far from the player, with his voice on a source of its own (or none).
    void build(std::vector<std::string> patrolClips, std::vector<std::string> alertClips = {}, float clipLength = 2,
               bool withSource = true) {
        ArenaOptions o;
        o.killerAt = {-10, 0, -10};
        o.patrol = {{-10, 0, 8}, {-10, 0, -10}};
        o.playerAt = {27, 0, 0};
        o.withMusic = false;
        arena.build(o, [&](engine::Context&, Arena& a) {
            if (withSource) {
                source = a.killer->add<engine::AudioSource>();
                source->setVolume(0.8f);
            }
            voice = a.killer->add<KillerVoiceLines>();
            for (const std::string& c : patrolClips) voice->patrolLines.push_back(engine::AudioClip::make(c, clipLength));
            for (const std::string& c : alertClips) voice->investigationLines.push_back(engine::AudioClip::make(c, clipLength));
        });
    }
    /// Every line spoken within the time, in order.
    std::vector<Line> listen(double seconds) {
        std::vector<Line> lines;
        size_t seen = source ? source->oneShotsPlayed().size() : 0;
        arena.stepUntil(
            [&] {
                for (; source && seen < source->oneShotsPlayed().size(); ++seen)
                    lines.push_back({source->oneShotsPlayed()[seen].clip->name, arena.ctx().time()});
                return false;
            },
            seconds);
        return lines;
    }
};

TEST(KillerVoiceLinesTest, SpeaksAPatrolLineEveryTwentyToThirtyFiveSecondsAlternatingItsClips) {
    VoiceRun run;
    run.build({"Patrol1", "Patrol2"});
    const std::vector<Line> lines = run.listen(200);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_GE(lines[0].at, 20);
    EXPECT_LE(lines[0].at, 35.1);
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].clip, lines[i - 1].clip) << "line " << i << " repeats the last one";
        // The timer does not run while a line sounds.
        EXPECT_GE(lines[i].at - lines[i - 1].at, 20 + 2 - 0.05);
        EXPECT_LE(lines[i].at - lines[i - 1].at, 35 + 2 + 0.05);
    }
}

TEST(KillerVoiceLinesTest, TheSameSeedSpeaksTheSameLinesAtTheSameTimes) {
    std::vector<Line> runs[2];
    for (std::vector<Line>& lines : runs) {
        VoiceRun run(77);
        run.build({"A", "B", "C"});
        lines = run.listen(150);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    ASSERT_FALSE(runs[0].empty());
    for (size_t i = 0; i < runs[0].size(); ++i) {
        EXPECT_EQ(runs[0][i].clip, runs[1][i].clip);
        EXPECT_DOUBLE_EQ(runs[0][i].at, runs[1][i].at);
    }
}

TEST(KillerVoiceLinesTest, AnAttemptThatDrawsNoLineStillWaitsAWholeNewInterval) {
    VoiceRun run;
    run.build({"Patrol1"});
    run.voice->playChance = 0;
    float lowest = 100;
    bool renewed = false;
    run.arena.stepUntil(
        [&] {
            const float t = run.voice->TimeToNextAttempt();
            if (t < lowest) lowest = t;
            if (lowest < 0.1f && t >= 20) renewed = true;
            return renewed;
        },
        40);
    EXPECT_TRUE(renewed);
    EXPECT_TRUE(run.source->oneShotsPlayed().empty());
}

TEST(KillerVoiceLinesTest, ASoundAlertWalkSpeaksFromTheAlertPool) {
    VoiceRun run;
    run.build({"Patrol1"}, {"Alert1"});
    run.arena.step();
    ASSERT_TRUE(run.arena.stepUntil([&] { return run.voice->TimeToNextAttempt() < 0.5f; }, 40));
    run.arena.ai->InvestigateSound({-16, 0, 10});
    const std::vector<Line> lines = run.listen(2);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].clip, "Alert1");
}

TEST(KillerVoiceLinesTest, AChaseFadesTheLineOutAndPutsTheVolumeBack) {
    VoiceRun run;
    run.build({"Long"}, {}, 30);
    ASSERT_TRUE(run.arena.stepUntil([&] { return run.voice->IsSpeaking(); }, 40));
    run.arena.runFor(1);
    // The player steps out right in front of the killer.
    const Vec3 killer = run.arena.killerAt();
    run.arena.placePlayer(killer + run.arena.killer->transform().forward() * 2);
    ASSERT_TRUE(run.arena.stepUntil([&] { return run.arena.ai->IsChasing(); }, 1));
    const double chaseAt = run.arena.ctx().time();
    run.arena.step();
    EXPECT_LT(run.source->volume(), 0.8f) << "fading";
    ASSERT_TRUE(run.arena.stepUntil([&] { return !run.voice->IsSpeaking(); }, 1));
    EXPECT_NEAR(run.arena.ctx().time() - chaseAt, 0.4, 0.05);
    EXPECT_FLOAT_EQ(run.source->volume(), 0.8f);
    EXPECT_EQ(run.source->oneShotsPlayed().size(), 1u) << "nothing more during the chase";
}

TEST(KillerVoiceLinesTest, ASourceSharedWithAnotherSoundStillSpeaks) {
    VoiceRun run;
    run.build({"Patrol1"});
    // Something else loops its own clip on the same source (as footsteps would).
    run.source->setClip(engine::AudioClip::make("Steps", 1));
    run.source->setLoop(true);
    run.source->play();
    const std::vector<Line> lines = run.listen(40);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].clip, "Patrol1");
}

TEST(KillerVoiceLinesTest, WithoutAnAudioSourceTheKillerStaysSilentWithOneLogLine) {
    VoiceRun run;
    run.build({"Patrol1"}, {}, 2, false);
    run.arena.runFor(60);
    EXPECT_EQ(run.arena.ctx().log().count(engine::LogLevel::Warning, "KillerVoiceLines: no audio source on the killer; his voice lines stay silent"), 1);
}

}  // namespace
}  // namespace killer_test
