// The engine's leaf conversions (gains, pitch increments, sine, truncation) against the game
// data the tests write, and the fader-slot routines after the engine's reset.
#include <gtest/gtest.h>

#include "game/sound/engine_reset.h"
#include "game/sound/parameter_conversions.h"
#include "game/symbols/boot_segment_globals.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/support/synthetic_game/sound_game_data.h"

namespace sound_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u8;
using Values = test_support::SoundGameValues;

// Each test builds its own fixture, so each one starts from a freshly started four-voice engine in
// its own guest memory and sees no state from another test.
class Conversions : public ::testing::Test {
protected:
    Conversions() { machine_.start_engine(4); }

    struct Gains {
        std::int16_t a, b, c, d;
        bool operator==(const Gains&) const = default;
    };
    // The routine returns its four results through pointers. The eight allocated bytes hold them
    // as consecutive halfwords, and the pointers for c and d sit between the inputs in the
    // argument order, so the chain of calls must keep that order.
    Gains gains(std::uint32_t volume, std::uint32_t pan, std::uint32_t balance, std::uint32_t aux) {
        const std::uint32_t out = machine_.allocate(8);
        machine_.call().u32(out).u32(out + 2).u32(volume).u32(pan).u32(balance).u32(out + 4).u32(aux).u32(out + 6).call(
            game::sound_mix_gains);
        return {mem_s16(rdram(), out), mem_s16(rdram(), out + 2), mem_s16(rdram(), out + 4), mem_s16(rdram(), out + 6)};
    }
    // The guest returns a full register. The cast keeps the low 16 bits with their sign so that
    // the second half of the turn compares as negative.
    std::int16_t sine(std::uint32_t phase) {
        return static_cast<std::int16_t>(machine_.call().u32(phase).call(game::sound_sine));
    }
    std::int16_t table(std::uint32_t i) { return mem_s16(rdram(), game::kSoundSineQuarter + 2 * i); }
    std::uint8_t* rdram() { return machine_.rdram(); }

    SoundMachine machine_;
};

TEST_F(Conversions, PitchIncrementsFollowTheKeyAndTheRates) {
    struct Case {
        std::uint32_t note, key_rate, increment;
    };
    // The upper byte of key_rate is the sample's own key and the lower 24 bits its rate; 4096 is a
    // step of 1.0. Note 72 against key 60 is an octave up, so 8192. Note 48 halves the step, and
    // so does a rate of 11025 at the same key. The word with every bit set yields 4096 for note 64
    // instead of being split into key and rate.
    for (const Case& c :
         {Case{60, (60u << 24) | 22050u, 4096}, Case{64, 0xFFFFFFFFu, 4096}, Case{72, (60u << 24) | 22050u, 8192},
          Case{48, (60u << 24) | 22050u, 2048}, Case{60, (60u << 24) | 11025u, 2048}}) {
        EXPECT_EQ(machine_.call().u32(c.note).u32(c.key_rate).call(game::sound_pitch_increment), c.increment)
            << c.note << " " << std::hex << c.key_rate;
    }
    const std::uint32_t up = machine_.call().u32(4096).call(game::sound_pitch_semitone_up);
    EXPECT_EQ(up, static_cast<std::uint32_t>(4096.0f * Values::kSemitoneFactor));
}

// A full turn is 0x1000 steps, a quarter 0x400. The second quarter reads the table backwards, so
// 0x400 lands on entry 1023 again and 0x500 on 1023 - 256 = 767. From 0x800 on the same walk is
// repeated with the sign turned.
TEST_F(Conversions, TheSineMirrorsItsQuarterTable) {
    EXPECT_EQ(sine(0), table(0));
    EXPECT_EQ(sine(0x800), -table(0));
    EXPECT_EQ(sine(0x3FF), table(1023));
    EXPECT_EQ(sine(0x400), table(1023));
    EXPECT_EQ(sine(0x500), table(1023 - 0x100));
    EXPECT_EQ(sine(0xC00), -table(1023));
    EXPECT_EQ(sine(0x1100), table(0x100)) << "only the low 12 bits count";
}

TEST_F(Conversions, GainsReadTheCurvesAndHoldTheirArguments) {
    // Linear volume curve (i / 128), balance curve 0, 1/sqrt(2), 1; G = 16384.
    const float g = Values::kOverallGain;
    const float half = 0.70710677f;
    const Gains full = gains(0x400000, 0x400000, 0x400000, 0x400000);
    const float v = 0.5f;
    // The products are cast, not rounded, so the grouping of the float operations matters: another
    // order can differ in the last bit and move the truncated result by one.
    EXPECT_EQ(full.c, static_cast<std::int16_t>(g * Values::kEffectGain * v * half));
    EXPECT_EQ(full.a, static_cast<std::int16_t>(g * (v * half) * half));
    EXPECT_EQ(full.b, full.a);
    EXPECT_EQ(full.d, static_cast<std::int16_t>(g * Values::kAuxGain * v));
    EXPECT_EQ(gains(0x900000, 0x200000, 0x100000, 0), gains(0x7F0000, 0x200000, 0x100000, 0))
        << "volumes above 0x7F0000 are held";
    // A pan of 0x800000 does not go through the curve: both sides get the same fixed centre gain.
    const Gains centre = gains(0x400000, 0x800000, 0x400000, 0);
    EXPECT_EQ(centre.a, static_cast<std::int16_t>(g * Values::kPanCentreGain * (v * half)));
    EXPECT_EQ(centre.b, centre.a);
    // A balance above the curve reads its third point, and its complement is held to 0x7F0000.
    const Gains beyond = gains(0x400000, 0x400000, 0x900000, 0);
    EXPECT_EQ(beyond.c, static_cast<std::int16_t>(g * Values::kEffectGain * v * 1.0f));
    // The held complement lies between the second and third curve points: (0x7F0000 - 0x400000) /
    // 0x400000 = 0.984375 of the way from 0.7071 to 1, about 0.9954.
    const float complement = half * (1.0f - 0x3F0000 / 4194304.0f) + 1.0f * (0x3F0000 / 4194304.0f);
    EXPECT_EQ(beyond.a, static_cast<std::int16_t>(g * (v * complement) * half));
}

TEST_F(Conversions, TruncationKeepsWholeValuesBelowTwoToThe31) {
    struct Case {
        double value, result;
    };
    // Values from 0 up to just below 2^31 lose their fraction. Anything negative or from 2^31 on
    // comes back as 0xFFFFFFFF, even -0.5, which plain truncation would turn into 0.
    for (const Case& c : {Case{3.7, 3.0}, Case{0.0, 0.0}, Case{2147483647.5, 2147483647.0}, Case{-0.5, 4294967295.0},
                          Case{2147483648.0, 4294967295.0}}) {
        runtime::GuestCall call = machine_.call();
        call.f64(c.value).call(game::sound_trunc_double);
        EXPECT_EQ(call.result_f64(), c.result) << c.value;
    }
}

TEST_F(Conversions, FadersAreStillAfterTheResetAndCodesPastTheSlotsDoNothing) {
    // The codes run on past the 32 slots, so the last eight ask about slots that do not exist and
    // must also answer 0.
    for (std::uint32_t code = 0; code < 40; ++code) {
        EXPECT_EQ(machine_.call().u32(code).call(game::sound_fader_is_falling), 0u) << code;
    }
    const std::uint32_t past = game::g_sound_fader_slots.address + game::SoundFaderSlot::kSize * 32;
    std::vector<std::uint8_t> before(0x40);
    runtime::copy_from_guest(rdram(), past, before.data(), before.size());
    machine_.call().u32(3).u32(2).call(game::sound_fader_set_group);
    machine_.call().u32(40).u32(2).call(game::sound_fader_set_group);
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_fader_slots.address + 40 * 3 + game::SoundFaderSlot::kGroup), 2u);
    std::vector<std::uint8_t> after(0x40);
    runtime::copy_from_guest(rdram(), past, after.data(), after.size());
    EXPECT_EQ(after, before) << "code 40 names no slot";
}

TEST(FaderGroups, AreNotSetWhileTheEngineIsStopped) {
    SoundMachine machine;
    const std::uint32_t group = game::g_sound_fader_slots.address + 40 * 3 + game::SoundFaderSlot::kGroup;
    // The 9 differs from the group 2 passed below and from cleared memory, so a write by the
    // routine would show.
    runtime::write_u8(machine.rdram(), group, 9);
    machine.call().u32(3).u32(2).call(game::sound_fader_set_group);
    EXPECT_EQ(mem_u8(machine.rdram(), group), 9u);
}

}  // namespace
}  // namespace sound_test
