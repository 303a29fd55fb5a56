// One engine tick of one instance, against integer expectations worked from the tick's
// formulas: the pitch from note, fine tune, bend, vibrato, glide and the two frequency ramps;
// the gain through the instance's fader slot, its class's master fader and its category; pan
// and level slides; the mono option; and, for an instance with a controller row, what its
// routes do to bend, pitch, gain, pan and the two sends. The voice's pitch is compared with
// the ratio of the expected pitch, and its gains with those a second voice gets from the
// expected gain, pan and sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/sound/channel_state.h"
#include "game/sound/controller_table.h"
#include "game/sound/engine_instances.h"
#include "game/sound/instance_tick.h"
#include "game/sound/modulation_routes.h"
#include "game/sound/sound_records.h"
#include "game/sound/synth_voices.h"
#include "game/symbols/boot_segment_globals.h"
#include "tests/game/sound/sound_machine.h"

namespace sound_test {
namespace {

using F = game::SoundInstanceFlag;
using I = game::SoundEngineInstance;
using runtime::mem_s32;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// One tick is about 17.4 ms (4456 / 256). The glide and slide times below are chosen to be longer
// than, equal to or shorter than this.
constexpr std::uint32_t kStep = 4456;  // 384 samples at 22050 Hz in 1/256 ms
// The instance's own fader slot. Slots 21 and 22 are the master faders of voice classes 0 and 1.
constexpr std::uint32_t kFaderCode = 3;
// The two masters differ, so a voice that takes the wrong class's fader gets a different gain.
constexpr std::int32_t kFaderA = 100, kFaderB = 110, kMaster21 = 120, kMaster22 = 90, kCategoryVolume = 80;
constexpr std::uint32_t kCategory = 2;
// Pan runs from 0 to 127 with 16 fraction bits, so the centre is 64 << 16.
constexpr std::int32_t kCentre = 0x400000;

// What a case sets on top of a plain instance: note 60, level 0x500000, centred, fader code 3,
// class 0, no category, no flags.
struct Case {
    const char* name;
    // Runs last in prepare(), so it can override any of the plain values.
    std::function<void(std::uint8_t*, std::uint32_t)> set;
    // The expected pitch (16.16 semitones) and gain and pan, worked from the values set; the
    // instance is passed to read what the tick itself produced (the LFO output).
    std::function<std::int32_t(const std::uint8_t*, std::uint32_t)> pitch;
    // Takes no instance, because the expected gain depends on the case's constants alone.
    std::function<std::int32_t()> gain;
    std::int32_t pan = kCentre;
    // In 16.16 like the ratio itself, so 0x10000 raises the voice's pitch value by one.
    std::uint32_t ramps = 0;  // added to the ratio
    bool mono = false;
};

// Each factor is on a scale of 0 to 127, and the product is shifted down by 7 before the next one.
// The shifts drop low bits, so the order of the steps matters. For level 0x500000 and master 120:
// 40960 * 110 >> 7 = 35200, * 100 = 3520000, >> 7 = 27500, * 120 = 3300000. The category adds one
// more step: 25781 * 80 = 2062480.
std::int32_t plain_gain(std::int32_t level, std::int32_t master, bool category) {
    std::int32_t g = (kFaderB * (level >> 7)) >> 7;
    g = kFaderA * g;
    g = (g >> 7) * master;
    if (category) g = (g >> 7) * kCategoryVolume;
    return g;
}

// Voice 0 belongs to the instance under test. Voice 1 is given the expected gain, pan and sends
// directly, so the tests compare two voices and need no copy of the pan law.
class InstanceTick : public ::testing::Test {
protected:
    InstanceTick() {
        machine_.start_engine(2);
        // The step is set by hand so that the times in the cases work out to fixed numbers.
        write_u32(rdram(), game::g_sound_tick_step.address, kStep);
        auto fader = [&](std::uint32_t code, std::int32_t a, std::int32_t b) {
            const std::uint32_t slot = game::g_sound_fader_slots.address + game::SoundFaderSlot::kSize * code;
            // Fader levels are stored with 16 fraction bits, so 100 becomes 100 << 16.
            write_u32(rdram(), slot + game::SoundFaderSlot::kLevelA, static_cast<std::uint32_t>(a << 16));
            write_u32(rdram(), slot + game::SoundFaderSlot::kLevelB, static_cast<std::uint32_t>(b << 16));
        };
        fader(kFaderCode, kFaderA, kFaderB);
        // A master fader contributes its level A only: plain_gain has no factor for the 127 in
        // level B.
        fader(21, kMaster21, 127);
        fader(22, kMaster22, 127);
        write_u8(rdram(), game::g_sound_category_volumes.address + kCategory, kCategoryVolume);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    std::uint32_t prepare(const Case& c) {
        const std::uint32_t instance = game::engine_instance(0);
        // Clears whatever the previous case left in the record, flags and running slides included;
        // the writes below then set the values that must not be zero.
        runtime::fill_guest(rdram(), instance, 0, I::kSize);
        machine_.start_voice(0, VoiceSpec{machine_.allocate(16)});
        write_u8(rdram(), instance + I::kRow, game::kSoundNoRow);
        // 255 stands for no category, so the category volume stays out of the gain.
        write_u8(rdram(), instance + I::kCategory, 255);
        write_u16(rdram(), instance + I::kNote, 60);
        // Packs 60 into the top byte and 22050 into the low 24 bits.
        write_u32(rdram(), instance + I::kSampleTuning, (60u << 24) | 22050u);
        write_u32(rdram(), instance + I::kLevel, 0x500000);
        write_u32(rdram(), instance + I::kPan, kCentre);
        // 8192 is the middle of the 14-bit range and means no bend.
        write_u16(rdram(), instance + I::kBend, 8192);
        write_u8(rdram(), instance + I::kFaderCode, kFaderCode);
        // Written for each case, so the mono setting of one does not carry over into the next.
        write_u8(rdram(), game::g_sound_engine_option_byte.address, c.mono ? 1 : 0);
        c.set(rdram(), instance);
        return instance;
    }

    SoundMachine machine_;
};

std::int32_t note60(const std::uint8_t*, std::uint32_t) { return 60 << 16; }
std::int32_t gain_default() { return plain_gain(0x500000, kMaster21, false); }

// Adds to the flags already set, so a case can call it without losing earlier ones.
void flags(std::uint8_t* r, std::uint32_t instance, std::uint32_t f) {
    game::set_instance_flags(r, instance, game::instance_flags(r, instance) | f);
}

TEST_F(InstanceTick, PitchAndGainsMatchTheWorkedValues) {
    // An octave below note 60, so a full glide covers 12 semitones.
    constexpr std::int32_t glide_from = 48 << 16;
    const std::vector<Case> cases = {
        {"plain", [](std::uint8_t*, std::uint32_t) {}, note60, gain_default},
        {"fine tune down: signed division",
         [](std::uint8_t* r, std::uint32_t i) {
             // The byte holds 219, which has to be read as signed. -37 * 65536 / 100 is -24248.32
             // and the division rounds towards zero to -24248; rounding down would give -24249.
             runtime::write_u8(r, i + I::kFineTune, static_cast<std::uint8_t>(-37));
         },
         [](const std::uint8_t*, std::uint32_t) { return (60 << 16) + (-37 * 65536) / 100; }, gain_default},
        {"stored bend up, not keyed",
         [](std::uint8_t* r, std::uint32_t i) {
             // 8192 steps span the whole range, so one step is worth 8 / 65536 semitone per
             // semitone of range. 1000 steps up at range 2 give 16000, about 0.24 semitone.
             write_u16(r, i + I::kBend, 8192 + 1000);
             write_u8(r, i + I::kBendUp, 2);
             write_u8(r, i + I::kBendDown, 12);
         },
         [](const std::uint8_t*, std::uint32_t) { return (60 << 16) + 1000 * 2 * 8; }, gain_default},
        {"stored bend down, not keyed",
         [](std::uint8_t* r, std::uint32_t i) {
             // Below the centre the other range counts: 3000 * 12 * 8 = 288000, about 4.4
             // semitones down. Using the up range of 2 would give 48000.
             write_u16(r, i + I::kBend, 8192 - 3000);
             write_u8(r, i + I::kBendUp, 2);
             write_u8(r, i + I::kBendDown, 12);
         },
         [](const std::uint8_t*, std::uint32_t) { return (60 << 16) - 3000 * 12 * 8; }, gain_default},
        {"keyed without a row: no bend at all",
         [](std::uint8_t* r, std::uint32_t i) {
             // The same stored bend as in the earlier case, which moved the pitch by 16000; with
             // the keyed flag and no controller row it must have no effect.
             write_u16(r, i + I::kBend, 8192 + 1000);
             write_u8(r, i + I::kBendUp, 2);
             flags(r, i, F::kKeyed);
         },
         note60, gain_default},
        {"vibrato of 1 semitone 50 cents",
         [](std::uint8_t* r, std::uint32_t i) {
             flags(r, i, F::kVibrato);
             // Both times are in 1/256 ms, so the clock stands 30 ms into a 100 ms period.
             write_u32(r, i + I::kVibratoPeriod, 100 * 256);
             write_u32(r, i + I::kVibratoClock, 30 * 256);
             write_u8(r, i + I::kVibratoSemitones, 1);
             write_u8(r, i + I::kVibratoCents, 50);
         },
         [](const std::uint8_t* r, std::uint32_t i) {
             // Read after the tick, so the case checks how the LFO output is used and not the wave
             // itself. The depth is 50 * 256 / 100 + 256 = 384, or 1.5 in 1/256 semitones; an
             // output of 4096 would move the pitch by 98304, which is 1.5 semitones.
             const std::int32_t v = mem_s32(r, i + I::kVibratoOutput);
             // With an output of 0 the expected pitch would equal the plain one and the case would
             // prove nothing.
             EXPECT_NE(v, 0) << "a phase away from the zero crossings";
             return (60 << 16) + ((v * (50 * 256 / 100 + 256)) >> 4);
         },
         gain_default},
        {"glide rising, part way",
         [](std::uint8_t* r, std::uint32_t i) {
             flags(r, i, F::kGlideActive | F::kGlideByScript);
             write_u32(r, i + I::kGlideTime, 100 * 256);
             write_u32(r, i + I::kGlideElapsed, 0);
             write_u32(r, i + I::kGlidePitch, static_cast<std::uint32_t>(glide_from));
         },
         [](const std::uint8_t* r, std::uint32_t i) {
             // The distance is shifted down by 8 to cancel the 1/256 ms unit of the step, then
             // divided by the 100 ms left: 4456 * 3072 / 100 = 136888. That is about 2.1 of the 12
             // semitones.
             const std::int32_t moved =
                 glide_from + static_cast<std::int32_t>(kStep) * (((60 << 16) - glide_from) >> 8) / 100;
             EXPECT_EQ(mem_u32(r, i + I::kGlideElapsed), kStep);
             return moved;
         },
         gain_default},
        {"glide with under 1 ms left plays the target",
         [](std::uint8_t* r, std::uint32_t i) {
             flags(r, i, F::kGlideActive | F::kGlideByScript);
             write_u32(r, i + I::kGlideTime, 100 * 256);
             // Leaves 255 units, which is 0 in whole milliseconds. The glide divides by the time
             // left, so this case has to be caught first and play the target.
             write_u32(r, i + I::kGlideElapsed, 100 * 256 - 255);
             write_u32(r, i + I::kGlidePitch, static_cast<std::uint32_t>(glide_from));
         },
         note60, gain_default},
        {"glide that would pass the target ends on it",
         [](std::uint8_t* r, std::uint32_t i) {
             flags(r, i, F::kGlideActive | F::kGlideByScript);
             // The glide has 2 ms left but the tick is 17.4 ms long. Unlimited, the move would be
             // 4456 * 5120 / 2 = 11407360, about 174 semitones instead of 20. The elapsed time
             // must also stop at 512 and not run on to 4456.
             write_u32(r, i + I::kGlideTime, 2 * 256);
             write_u32(r, i + I::kGlideElapsed, 0);
             write_u32(r, i + I::kGlidePitch, 40u << 16);
         },
         [](const std::uint8_t* r, std::uint32_t i) {
             EXPECT_EQ(mem_u32(r, i + I::kGlideElapsed), 2u * 256);
             return 60 << 16;
         },
         gain_default},
        {"ramps: one steps, one restarts",
         [](std::uint8_t* r, std::uint32_t i) {
             // Ramp 0 still has countdown left and steps from 0x20000 to 0x30000. Ramp 1 is on its
             // last count, so it starts over and adds nothing; the sum is 0x30000.
             write_u8(r, i + I::kRamp0Period, 4);
             write_u8(r, i + I::kRamp0Countdown, 3);
             write_u32(r, i + I::kRamp0, 0x20000);
             write_u32(r, i + I::kRamp0Step, 0x10000);
             write_u8(r, i + I::kRamp1Period, 6);
             write_u8(r, i + I::kRamp1Countdown, 1);
             write_u32(r, i + I::kRamp1, 0x70000);
             write_u32(r, i + I::kRamp1Step, 0x10000);
         },
         note60, gain_default, kCentre, 0x30000},
        {"class 1 takes master fader 22", [](std::uint8_t* r, std::uint32_t i) { write_u8(r, i + I::kVoiceClass, 1); },
         note60, [] { return plain_gain(0x500000, kMaster22, false); }},
        {"category volume", [](std::uint8_t* r, std::uint32_t i) { write_u8(r, i + I::kCategory, kCategory); }, note60,
         [] { return plain_gain(0x500000, kMaster21, true); }},
        {"level slide part way",
         [](std::uint8_t* r, std::uint32_t i) {
             // The slide is worked back from its target: 0x700000 less 0x100 for each of the 50 ms
             // left. The time left is taken as it stood before this tick, and the stored level of
             // 0x500000 plays no part.
             flags(r, i, F::kLevelRamp);
             write_u32(r, i + I::kLevelRampTarget, 0x700000);
             write_u32(r, i + I::kLevelRampStep, 0x100);
             write_u32(r, i + I::kLevelRampLeft, 50 * 256);
         },
         note60, [] { return plain_gain(0x700000 - 0x100 * 50, kMaster21, false); }},
        {"level slide ending this tick",
         [](std::uint8_t* r, std::uint32_t i) {
             flags(r, i, F::kLevelRamp);
             write_u32(r, i + I::kLevelRampTarget, 0x700000);
             write_u32(r, i + I::kLevelRampStep, 0x100);
             // The time left equals one step, so the slide is over and the level is exactly the
             // target, with no remainder for the 17 ms.
             write_u32(r, i + I::kLevelRampLeft, kStep);
         },
         note60, [] { return plain_gain(0x700000, kMaster21, false); }},
        {"pan slide part way, limited at 0",
         [](std::uint8_t* r, std::uint32_t i) {
             // In whole pan units, 16 - 1 * 30 = -14, which is below the left edge and must stop
             // at 0.
             flags(r, i, F::kPanSlide);
             write_u32(r, i + I::kPanSlideTarget, 0x100000);
             write_u32(r, i + I::kPanSlideStep, 0x10000);
             write_u32(r, i + I::kPanSlideLeft, 30 * 256);
         },
         note60, gain_default, 0},
        {"pan slide over 0 ms",
         [](std::uint8_t* r, std::uint32_t i) {
             flags(r, i, F::kPanSlide);
             write_u32(r, i + I::kPanSlideTarget, 0x600000);
             write_u32(r, i + I::kPanSlideStep, 0x10000);
             // With no time left the pan jumps to the target at once, whatever the step is.
             write_u32(r, i + I::kPanSlideLeft, 0);
         },
         note60, gain_default, 0x600000},
        {"mono centres every voice", [](std::uint8_t* r, std::uint32_t i) { write_u32(r, i + I::kPan, 0x100000); },
         note60, gain_default, kCentre, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t instance = prepare(c);
        game::tick_instances(rdram(), &machine_.ctx());
        // Has to come after the tick, because some cases read what the tick stored and check it on
        // the way.
        const std::int32_t pitch = c.pitch(rdram(), instance);
        const std::uint32_t ratio = game::pitch_to_ratio(rdram(), instance, static_cast<std::uint32_t>(pitch));
        // Stops a case whose ratio came out as zero, since its pitch comparison would mean little.
        ASSERT_NE(ratio, 0u);
        // The ratio is 16.16 and the voice keeps its whole part. The ramps are added before the
        // shift, so their fractions could carry into it.
        EXPECT_EQ(mem_u16(rdram(), machine_.voice(0) + game::SoundVoice::kPitch), ((ratio + c.ramps) >> 16) & 0xFFFF);
        const std::int32_t gain = c.gain();
        // The instance keeps the gain without its low 8 bits: 3300000 is stored as 12890.
        EXPECT_EQ(mem_u16(rdram(), instance + I::kLastGain), static_cast<std::uint16_t>(gain >> 8));
        // Both sends are 0, as the instances here have no controller row to feed them.
        game::set_voice_gains(rdram(), &machine_.ctx(), 1, static_cast<std::uint32_t>(gain),
                              static_cast<std::uint32_t>(c.pan), 0, 0);
        for (std::uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(mem_u16(rdram(), machine_.voice(0) + game::SoundVoice::kGains + 2 * k),
                      mem_u16(rdram(), machine_.voice(1) + game::SoundVoice::kGains + 2 * k))
                << "gain " << k;
        }
    }
}

// An instance with a controller row: its routes (each its default controller at full amount)
// bend a keyed note, scale the pitch, scale the gain, move the pan and give both sends. The
// route values come from the route evaluation; what is checked is how the tick uses them.
TEST_F(InstanceTick, RoutesBendScaleAndSendARoutedVoice) {
    // The row and the player code together choose where the controllers are stored; the instance
    // must carry the same pair that write_controller gets.
    constexpr std::uint8_t kRow = 5;
    constexpr std::uint8_t kCode = game::kSoundMasterPlayerCode;
    struct Controllers {
        const char* name;
        // The two high halves are paired with a low half of 0, so a bend_high of 80 stands for 80
        // * 128 = 10240, above the centre of 8192, and 20 stands for 2560, below it.
        std::uint8_t volume, pan, send_a, bend_high, scale_high, send_b;
        std::uint8_t send_b_scale, send_b_offset;
        bool mono;
    };
    const Controllers cases[] = {
        {"middling values", 100, 30, 50, 80, 70, 40, 96, 3, false},
        {"pan pushed past the right edge, sends at the limit", 127, 127, 127, 20, 64, 127, 255, 120, false},
        {"mono: centred, no send A", 90, 10, 60, 64, 64, 60, 128, 0, true},
    };
    for (const Controllers& c : cases) {
        SCOPED_TRACE(c.name);
        const Case setup{"routed",
                         [&](std::uint8_t* r, std::uint32_t i) {
                             write_u8(r, i + I::kRow, kRow);
                             write_u8(r, i + I::kPlayerCode, kCode);
                             write_u8(r, i + I::kBendUp, 2);
                             write_u8(r, i + I::kBendDown, 2);
                             write_u8(r, i + I::kSendBScale, c.send_b_scale);
                             write_u8(r, i + I::kSendBOffset, c.send_b_offset);
                             // The pan route moves the voice from this stored pan of 48, not from
                             // the centre.
                             write_u32(r, i + I::kPan, 0x300000);
                             // Keyed and with a row, the instance takes its bend from the route
                             // instead of the stored value.
                             flags(r, i, F::kKeyed);
                             game::reset_routes(r, i);
                             // All the controllers are written in each case because the table
                             // outlives the case. 64, 65 and 1 are set to 0 to keep hold,
                             // portamento and modulation out of the result.
                             const std::pair<std::uint32_t, std::uint8_t> values[] = {
                                 {7, c.volume},   {10, c.pan},
                                 {131, c.send_a}, {128, c.bend_high},
                                 {129, 0},        {132, c.scale_high},
                                 {133, 0},        {91, c.send_b},
                                 {64, 0},         {65, 0},
                                 {1, 0}};
                             for (const auto& [controller, value] : values) {
                                 game::write_controller(r, controller, kRow, kCode, value);
                             }
                         },
                         note60,
                         gain_default,
                         kCentre,
                         0,
                         c.mono};
        const std::uint32_t instance = prepare(setup);
        game::tick_instances(rdram(), &machine_.ctx());
        auto route = [&](game::Route r) { return static_cast<std::int32_t>(game::route_value(rdram(), instance, r)); };
        const std::int32_t bend = route(game::Route::kBend);
        EXPECT_EQ(mem_u16(rdram(), instance + I::kBend), bend) << "the bend is kept";
        // Both bend ranges are 2 here, so one formula covers either direction. A bend of 10240
        // gives 2048 * 16 = 32768, half a semitone up.
        const std::int32_t pitch = (60 << 16) + (bend - 8192) * 2 * 8;
        const std::uint32_t ratio = game::pitch_to_ratio(rdram(), instance, static_cast<std::uint32_t>(pitch));
        // A scale of 8192 is neutral, since the product is shifted down by 13; 8960 would raise
        // the pitch by about 9 percent. The scale works on the whole part of the ratio, so the
        // ratio's fraction is dropped first.
        const std::uint32_t voice_pitch =
            (((ratio >> 16) * static_cast<std::uint32_t>(route(game::Route::kPitchScale))) >> 13) & 0xFFFF;
        EXPECT_EQ(mem_u16(rdram(), machine_.voice(0) + game::SoundVoice::kPitch), voice_pitch);

        constexpr std::int32_t kFull = 0x7F0000;
        // The 14-bit route is cut to 7 bits before it multiplies. A route value of 12800 gives 100
        // * 25781 = 2578100.
        const std::int32_t g = (route(game::Route::kVolume) >> 7) * (gain_default() >> 7);
        std::int32_t pan = kCentre;
        std::int32_t send_a = 0;
        // Mono replaces the pan with the centre and drops send A, but send B is worked out all the
        // same.
        if (!c.mono) {
            // The route acts as an offset around 64. At 30 it gives 48 + (30 - 64) = 14, or
            // 0x0E0000.
            pan = std::clamp(0x300000 + (((route(game::Route::kPan) >> 7) - 64) << 16), 0, kFull);
            // The shift by 9 takes a 14-bit route to the 0x7F0000 scale: 6400 becomes 50 << 16.
            // The limit is needed because 16383 << 9 is above that.
            send_a = std::min(route(game::Route::kSendA) << 9, kFull);
        }
        // Send B follows the voice's gain, so a quieter voice also sends less. With a route of 40
        // and a gain of 2578100 it starts at 805656.
        std::int32_t send_b = std::min(((route(game::Route::kSendB) >> 7) * g) >> 7, kFull);
        // 128 is the neutral scale. Continuing the example, 805656 >> 7 = 6294, times 96 is
        // 604224, and the offset of 3 brings it to 800832. The limit is applied after each step,
        // so an early overshoot cannot pass into the next one.
        send_b = std::min((send_b >> 7) * c.send_b_scale, kFull);
        send_b = std::min(send_b + (c.send_b_offset << 16), kFull);
        EXPECT_EQ(mem_u16(rdram(), instance + I::kLastGain), static_cast<std::uint16_t>(g >> 8));
        game::set_voice_gains(rdram(), &machine_.ctx(), 1, static_cast<std::uint32_t>(g),
                              static_cast<std::uint32_t>(pan), static_cast<std::uint32_t>(send_a),
                              static_cast<std::uint32_t>(send_b));
        for (std::uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(mem_u16(rdram(), machine_.voice(0) + game::SoundVoice::kGains + 2 * k),
                      mem_u16(rdram(), machine_.voice(1) + game::SoundVoice::kGains + 2 * k))
                << "gain " << k;
        }
        // With a volume route of 0 the gain would be 0 on both sides and the comparisons above
        // would pass without testing anything.
        EXPECT_NE(route(game::Route::kVolume), 0) << "the controllers reached the routes";
    }
}

// The two switch routes of a routed instance. Route 6 (hold) reads the 14-bit pair of
// controller 1 here, so that its value can sit on either side of the switch point; route 7
// (portamento) keeps its default switch controller 65.
TEST_F(InstanceTick, HoldAndPortamentoRoutesSwitchAtTheirThreshold) {
    constexpr std::uint8_t kRow = 5;
    constexpr std::uint8_t kCode = game::kSoundMasterPlayerCode;
    constexpr std::int32_t kGlideFrom = 48 << 16;
    // One row of the table: the switch inputs and flags before the tick, then what the tick must
    // leave behind.
    struct Switches {
        const char* name;
        bool has_row;
        // A 14-bit value is needed to reach 8065. A single 7-bit controller goes in steps of 128,
        // from 63 * 128 = 8064 straight to 8192.
        std::uint16_t hold_value;  // route 6
        std::uint8_t portamento;   // controller 65
        std::uint32_t flags;       // set before the tick
        // After the tick:
        bool held;
        bool key_released;  // the key-off request went through
        bool gliding;
        // 1 or 0 when the tick wrote the switch state, or the seed value 7 when it must leave the
        // byte alone.
        std::uint8_t channel_switch;
    };
    // A key-off that goes through clears both flags; one that waits leaves them set.
    constexpr std::uint32_t kKeyOff = F::kKeyed | F::kKeyOffRequest;
    // Both switches turn on above 8064. Hold is tried at 8064 and 8065, and portamento at 63 and
    // 64, which stand for 8064 and 8192.
    const Switches cases[] = {
        {"hold route at 8064: the key-off goes through", true, 8064, 0, kKeyOff, false, true, false, 0},
        {"hold route at 8065: held, the key-off waits", true, 8065, 0, kKeyOff, true, false, false, 0},
        {"no row: a stale hold is dropped", false, 8065, 0, kKeyOff | F::kHold, false, true, false, 7},
        {"portamento switch on: the glide starts from the previous note", true, 0, 64, F::kKeyed, false, false, true,
         1},
        {"portamento switch off: a running glide stops", true, 0, 63, F::kKeyed | F::kGlideActive, false, false, false,
         0},
        {"glide set by the script: the switch is not looked at", true, 0, 0,
         F::kKeyed | F::kGlideActive | F::kGlideByScript, false, false, true, 7},
    };
    for (const Switches& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t channel_switch =
            game::g_sound_channel_switch.address + 0x80 + kRow;  // the master block's byte of row 5
        const Case setup{"switches",
                         [&](std::uint8_t* r, std::uint32_t i) {
                             // 7 is neither of the values the tick writes, so an untouched byte
                             // can be told from a written one.
                             runtime::write_u8(r, channel_switch, 7);
                             flags(r, i, c.flags);
                             write_u8(r, i + I::kGlideMode, 1);
                             write_u8(r, i + I::kPreviousNote, 48);
                             write_u32(r, i + I::kGlideTime, 100 * 256);
                             write_u32(r, i + I::kGlideElapsed, 0);
                             write_u32(r, i + I::kGlidePitch, static_cast<std::uint32_t>(kGlideFrom));
                             // Without a row there are no routes or controllers to set up, and the
                             // mark for no row from prepare() stays in place.
                             if (!c.has_row) return;
                             write_u8(r, i + I::kRow, kRow);
                             write_u8(r, i + I::kPlayerCode, kCode);
                             game::reset_routes(r, i);
                             // Points route 6 at controller 1. It has to follow reset_routes,
                             // which would put the default controller back.
                             write_u8(r, i + I::kRoutes + game::SoundRoute::kSize * 6, 1);
                             // Comes before the controller writes, so the reset cannot undo them.
                             game::reset_channel(r, kRow, kCode);
                             // Seeded a second time, so the check does not depend on what
                             // reset_channel leaves in this byte.
                             runtime::write_u8(r, channel_switch, 7);
                             game::write_controller14(r, 1, kRow, kCode, c.hold_value);
                             game::write_controller(r, 65, kRow, kCode, c.portamento);
                         },
                         note60, gain_default};
        const std::uint32_t instance = prepare(setup);
        // Set by hand so that a key-off reaching the voice shows as a change from 1 to 0, and a
        // waiting one as no change.
        runtime::write_u8(rdram(), machine_.voice(0) + game::SoundVoice::kKeyHeld, 1);
        game::tick_instances(rdram(), &machine_.ctx());
        const std::uint32_t after = game::instance_flags(rdram(), instance);
        EXPECT_EQ((after & F::kHold) != 0, c.held);
        // Cases without a key-off request keep the keyed flag set, so they count as not released.
        EXPECT_EQ((after & kKeyOff) == 0, c.key_released);
        EXPECT_EQ(runtime::mem_u8(rdram(), machine_.voice(0) + game::SoundVoice::kKeyHeld), c.key_released ? 0u : 1u);
        EXPECT_EQ((after & F::kGlideActive) != 0, c.gliding);
        EXPECT_EQ(runtime::mem_u8(rdram(), channel_switch), c.channel_switch);
        // Left out for the instance without a row and for a script's glide, where the portamento
        // switch is not read.
        if (c.has_row && (c.flags & F::kGlideByScript) == 0) {
            EXPECT_NE(after & F::kFirstTickDone, 0u) << "the switch marks the first tick done";
        }
        // A glide that runs this tick moves one step from 48 towards 60 (100 ms, first tick of
        // the note); otherwise the note plays as it is.
        const std::int32_t pitch =
            c.gliding ? kGlideFrom + static_cast<std::int32_t>(kStep) * (((60 << 16) - kGlideFrom) >> 8) / 100
                      : 60 << 16;
        const std::uint32_t ratio = game::pitch_to_ratio(rdram(), instance, static_cast<std::uint32_t>(pitch));
        // An instance without a row has no pitch scale route, so the neutral 8192 stands in and
        // the same formula fits both kinds.
        const std::uint32_t scale = c.has_row ? game::route_value(rdram(), instance, game::Route::kPitchScale) : 8192;
        EXPECT_EQ(mem_u16(rdram(), machine_.voice(0) + game::SoundVoice::kPitch),
                  (((ratio >> 16) * scale) >> 13) & 0xFFFF);
    }
}

}  // namespace
}  // namespace sound_test
