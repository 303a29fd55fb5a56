// The voice limiter's decision frame by frame: a candidate emitter is compared with the
// quietest playing sound of its group; a lead up to the low margin never starts it, a lead up
// to the high margin starts it on the 20th frame in a row, a larger lead at once (resetting
// the count), and a group with nothing playing lets it start. No sound definition is loaded,
// so every start fails: a non-persistent emitter whose start was tried is marked for removal,
// which is how the tests see the attempt.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "game/sound/positional_update.h"
#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "tests/game/sound/sound_machine.h"

namespace sound_test {
namespace {

using E = game::SoundEmitterRecord;
using S = game::SoundEmitterState;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;

constexpr float kLow = 0.25f;
constexpr float kHigh = 0.5f;

std::uint32_t bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof(b));
    return b;
}

class VoiceLimiter : public ::testing::Test {
protected:
    VoiceLimiter() {
        machine_.start_engine(4);
        write_f32(rdram(), game::kSoundLimitMarginLow, kLow);
        write_f32(rdram(), game::kSoundLimitMarginHigh, kHigh);
        playing_ = emitter(7);
        candidate_ = emitter(7);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    std::uint32_t emitter(std::uint32_t group) {
        const std::uint32_t e = machine_.allocate(E::kSize);
        runtime::fill_guest(rdram(), e, 0, E::kSize);
        write_u32(rdram(), e + E::kGroupKey, group);
        write_u16(rdram(), e + E::kSoundId, 300);
        write_u32(rdram(), e + E::kState, S::kRegistered | S::kLimited | S::kStartPending);
        return e;
    }
    // One frame of the limiter: the playing sound noted (when given), the candidate added, the
    // groups resolved.
    void frame(float candidate_volume, float playing_volume, bool with_playing = true) {
        machine_.call().call(game::sound_limiter_clear);
        if (with_playing)
            machine_.call().u32(playing_).u32(bits(playing_volume)).call(game::sound_limiter_note_playing);
        const std::uint32_t added = machine_.call()
                                        .u32(candidate_)
                                        .u32(bits(candidate_volume))
                                        .u32(bits(0.0f))
                                        .u32(bits(0.0f))
                                        .u32(bits(0.0f))
                                        .u32(bits(1.0f))
                                        .call(game::sound_limiter_add_candidate);
        ASSERT_EQ(added, 1u);
        machine_.call().call(game::sound_limiter_resolve);
    }
    bool tried() { return (mem_u32(rdram(), candidate_ + E::kState) & S::kRemove) != 0; }
    std::uint32_t count() { return mem_u16(rdram(), candidate_ + E::kPersistence); }

    SoundMachine machine_;
    std::uint32_t playing_ = 0;
    std::uint32_t candidate_ = 0;
};

TEST_F(VoiceLimiter, ALeadUpToTheLowMarginNeverStarts) {
    for (int f = 0; f < 30; ++f) {
        frame(0.75f, 0.5f);  // a lead of exactly the low margin
        ASSERT_FALSE(tried()) << "frame " << f;
    }
    EXPECT_EQ(count(), 0u);
}

TEST_F(VoiceLimiter, AMiddlingLeadStartsOnTheTwentiethFrame) {
    for (std::uint32_t f = 1; f < game::kLimiterPersistence; ++f) {
        frame(1.0f, 0.5f);  // a lead of exactly the high margin still counts
        ASSERT_FALSE(tried()) << "frame " << f;
        ASSERT_EQ(count(), f);
    }
    frame(1.0f, 0.5f);
    EXPECT_TRUE(tried());
    EXPECT_EQ(count(), game::kLimiterPersistence);
    EXPECT_EQ(mem_u32(rdram(), candidate_ + E::kState) & S::kStartPending, 0u) << "a failed start leaves the queue";
    EXPECT_EQ(mem_u32(rdram(), candidate_ + E::kHandle), 0xFFFFFFFFu);
}

TEST_F(VoiceLimiter, ALargeLeadStartsAtOnceAndResetsTheCount) {
    write_u16(rdram(), candidate_ + E::kPersistence, 7);
    frame(0.9f, 0.3f);
    EXPECT_TRUE(tried());
    EXPECT_EQ(count(), 0u);
}

TEST_F(VoiceLimiter, NothingPlayingInTheGroupLetsItStart) {
    struct Case {
        const char* name;
        bool with_playing;
        std::uint32_t playing_group;
    };
    const Case cases[] = {{"no sound playing at all", false, 7}, {"the playing sound in another group", true, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        candidate_ = emitter(7);
        playing_ = emitter(c.playing_group);
        write_u16(rdram(), candidate_ + E::kPersistence, 3);
        frame(0.1f, 1.0f, c.with_playing);
        EXPECT_TRUE(tried());
        EXPECT_EQ(count(), 3u) << "the count is not looked at";
    }
}

TEST_F(VoiceLimiter, APersistentEmitterWhoseStartFailsStaysACandidate) {
    write_u32(rdram(), candidate_ + E::kState, S::kRegistered | S::kLimited | S::kStartPending | S::kPersistent);
    frame(0.9f, 0.3f);
    EXPECT_EQ(mem_u32(rdram(), candidate_ + E::kState),
              S::kRegistered | S::kLimited | S::kStartPending | S::kPersistent);
}

}  // namespace
}  // namespace sound_test
