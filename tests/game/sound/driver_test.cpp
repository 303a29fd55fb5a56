// The engine and driver start on guest memory (the audio thread's part is in the thread
// tests), the sound lock and the delay line's limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sound/delay_effect.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_lock.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/os/external_messages.h"
#include "tests/game/sound/sound_machine.h"

namespace sound_test {
namespace {

using runtime::mem_s32;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;

// The count is cut to its low byte first and limited second: 0x121 becomes 0x21 = 33 and then 32,
// while 0x110 becomes 16. The order shows in the last case, as limiting first would give 32 there
// too. Both the engine's byte and the synthesizer's halfword must carry the same result.
TEST(SoundDriverStart, VoiceCountsAreTheLowByteHeldToThirtyTwo) {
    struct Case {
        std::uint32_t argument;
        std::uint32_t voices;
    };
    for (const Case& c : {Case{16, 16}, Case{40, 32}, Case{0x121, 32}, Case{0x110, 16}}) {
        SoundMachine machine;
        machine.start_engine(c.argument);
        EXPECT_EQ(mem_u8(machine.rdram(), game::g_sound_voice_count.address), c.voices) << c.argument;
        EXPECT_EQ(mem_u16(machine.rdram(), game::g_sound_synth_voices.address), c.voices) << c.argument;
    }
}

TEST(SoundDriverStart, TheStartSetsTheEngineUpAtTheGrantedRate) {
    SoundMachine machine;
    // The third argument is wider than a byte on purpose of the check below: 0x1234 is stored as
    // 0x34.
    machine.call().u32(22050).u32(4).u32(0x1234).u32(0x56).u32(0).u32(0x10000).call(
        game::sound_engine_start_without_thread);
    std::uint8_t* rdram = machine.rdram();
    EXPECT_EQ(mem_u8(rdram, game::g_sound_engine_started.address), 1u);
    EXPECT_EQ(mem_u8(rdram, game::g_sound_engine_option_a.address), 0x34u);
    EXPECT_EQ(mem_u8(rdram, game::g_sound_engine_option_b.address), 0x56u);
    EXPECT_EQ(mem_u32(rdram, game::g_sound_output_rate.address), 22050u);
    EXPECT_EQ(mem_u32(rdram, game::g_sound_engine_rate.address), 22050u);
    // A tick spans two blocks of 192 samples, hence the 384 below. The countdown starts at the
    // full tick length.
    EXPECT_EQ(mem_u32(rdram, game::g_sound_tick_blocks.address), 2u);
    EXPECT_EQ(mem_u32(rdram, game::g_sound_tick_countdown.address), 2u);
    EXPECT_EQ(mem_u32(rdram, game::g_sound_tick_samples.address), 384u);
    EXPECT_EQ(mem_u16(rdram, game::g_sound_blocks_max.address), 3u);
    // This equals the 4 voices times the 3 blocks a frame may hold.
    EXPECT_EQ(mem_u16(rdram, game::g_sound_voice_blocks.address), 12u);
    // 0xFFFF stands for no ring position yet; the first call of the frame routine records one
    // before any block is rendered.
    EXPECT_EQ(mem_u16(rdram, game::g_sound_frame_pos.address), 0xFFFFu);
    EXPECT_EQ(machine.log().installed, std::vector<std::uint32_t>{game::routine::sound_frame_routine});
    EXPECT_EQ(mem_u32(rdram, game::g_sound_tempo_table.address + 32), 6144u) << "120 bpm in the master slot";
    const std::uint32_t info = machine.call().call(game::sound_driver_info_get);
    // The routine hands back a guest address. The reads that follow go through it, so the test
    // stops here if it is wrong.
    ASSERT_EQ(info, game::g_sound_driver_info.address);
    EXPECT_EQ(mem_u32(rdram, info), 22050u);
    EXPECT_EQ(mem_u8(rdram, info + 4), 1u);
    EXPECT_EQ(mem_u8(rdram, info + 5), 16u);
    EXPECT_EQ(runtime::read_guest_string(rdram, info + game::SoundDriverInfo::kText), "SYNTH");
    // Players lie 4088 bytes apart, and the byte at 0xFC1 in each is its free flag. Every one of
    // them must be free before a song is started.
    for (std::uint32_t k = 0; k < game::kSoundPlayers; ++k) {
        EXPECT_EQ(mem_u8(rdram, game::g_sound_engine_players.address + 4088 * k + 0xFC1), 1u) << "player free";
    }
}

TEST(SoundDriverStart, StartFlagsChooseTheCacheClass) {
    struct Case {
        std::uint32_t flags;
        std::uint32_t cache_class;
    };
    // The flag bits have a priority: 0x30000 sets two of them and 0x10000 wins, giving class 2 and
    // not 3. Without a known bit, as for 0 and 0x100000, the class is 1. Class 0 has to be asked
    // for with 0x80000.
    for (const Case& c : {Case{0x10000, 2}, Case{0x30000, 2}, Case{0x20000, 3}, Case{0x40000, 4}, Case{0x80000, 0},
                          Case{0, 1}, Case{0x100000, 1}}) {
        EXPECT_EQ(game::cache_class_from_flags(c.flags), c.cache_class) << std::hex << c.flags;
    }
}

TEST(SoundDriverStart, TheInfoIsWithheldWhileTheEngineIsStopped) {
    SoundMachine machine;
    // No engine was started on this machine, so the getter answers with a null address instead of
    // that of the info record.
    EXPECT_EQ(machine.call().call(game::sound_driver_info_get), 0u);
    EXPECT_EQ(machine.call().call(game::sound_engine_is_started), 0u);
}

TEST(SoundLock, TakesNestWithoutAnOwnerAndOnlyTheLastGiveReturnsTheToken) {
    SoundMachine machine;
    machine.start_engine(2);
    std::uint8_t* rdram = machine.rdram();
    const std::uint32_t queue = game::g_sound_lock_queue.address;
    // Messages sent to the queue may still be pending, so they are delivered before the queue's
    // count of valid messages, the word at offset 8, is read. Reading it directly could miss a
    // token that was just given back.
    auto tokens = [&] {
        guestos::deliver_pending_messages(rdram);
        return mem_s32(rdram, queue + 8);
    };
    EXPECT_EQ(tokens(), 1);
    // The first take removes the token and brings the depth to 1; the second just raises it to 2.
    // The gives run the other way: 2 to 1 leaves the queue empty, and 1 to 0 puts the token back.
    machine.call().call(game::sound_lock_take);
    machine.call().call(game::sound_lock_take);  // a take at depth 1 passes, by any thread
    EXPECT_EQ(mem_s32(rdram, game::g_sound_lock_depth.address), 2);
    EXPECT_EQ(tokens(), 0);
    machine.call().call(game::sound_lock_give);
    EXPECT_EQ(tokens(), 0);
    machine.call().call(game::sound_lock_give);
    EXPECT_EQ(mem_s32(rdram, game::g_sound_lock_depth.address), 0);
    // An extra give must neither drive the depth to -1 nor add a second token, as two tokens would
    // let two holders in at once.
    machine.call().call(game::sound_lock_give);  // at depth 0: nothing
    EXPECT_EQ(mem_s32(rdram, game::g_sound_lock_depth.address), 0);
    EXPECT_EQ(tokens(), 1);
    machine.call().call(game::sound_lock_token_take);
    EXPECT_EQ(tokens(), 0);
    EXPECT_EQ(mem_s32(rdram, game::g_sound_lock_depth.address), 0) << "the frame routine's token leaves the count";
    machine.call().call(game::sound_lock_token_give);
    EXPECT_EQ(tokens(), 1);
}

// Writes a delay parameter block into guest memory. Eight taps are filled in whatever the count
// says: delays of 10 to 80 ms and gains 0 to 7, so each tap can be told from the others. A count
// above eight therefore describes taps that have no values here.
std::uint32_t delay_params(SoundMachine& machine, std::uint16_t ms, std::uint8_t taps) {
    const std::uint32_t params = machine.allocate(0x28);
    runtime::write_u16(machine.rdram(), params + game::SoundDelayParams::kLength, ms);
    runtime::write_u8(machine.rdram(), params + game::SoundDelayParams::kTapCount, taps);
    for (std::uint32_t i = 0; i < 8; ++i) {
        runtime::write_u16(machine.rdram(), params + game::SoundDelayParams::kTapDelays + 2 * i,
                           static_cast<std::uint16_t>(10 * (i + 1)));
        runtime::write_u8(machine.rdram(), params + game::SoundDelayParams::kTapGains + i,
                          static_cast<std::uint8_t>(i));
    }
    runtime::write_u8(machine.rdram(), params + game::SoundDelayParams::kFilterOn, 1);
    runtime::write_u16(machine.rdram(), params + game::SoundDelayParams::kCoefficients, 0x1234);
    return params;
}

TEST(DelayEffect, WithoutADelayLineNoEffectIsSet) {
    SoundMachine machine;
    // The third argument is the length of the delay line in milliseconds. With 0 no line is
    // allocated, and the request below must leave both pointers null.
    machine.start_engine(2, 22050, 0);
    machine.call().u32(delay_params(machine, 100, 2)).call(game::sound_delay_effect_set);
    EXPECT_EQ(mem_u32(machine.rdram(), game::g_sound_delay_effect.address), 0u);
    EXPECT_EQ(mem_u32(machine.rdram(), game::g_sound_delay_buffer.address), 0u);
}

TEST(DelayEffect, AnEffectIsHeldToTheAllocatedLineAndEightTaps) {
    SoundMachine machine;
    machine.start_engine(2, 22050, 50);  // 50 ms: 1102 -> 1152 samples
    // The request exceeds both limits: 200 ms against a line of 50 ms, and 12 taps against the
    // eight a record has room for.
    const std::uint32_t params = delay_params(machine, 200, 12);
    machine.call().u32(params).call(game::sound_delay_effect_set);
    const std::uint32_t effect = mem_u32(machine.rdram(), game::g_sound_delay_effect.address);
    ASSERT_NE(effect, 0u);
    const std::uint32_t behind = effect + game::SoundDelayEffect::kSize;
    EXPECT_EQ(mem_u32(machine.rdram(), effect + game::SoundDelayEffect::kLength), 1152u);
    EXPECT_EQ(mem_u16(machine.rdram(), effect + game::SoundDelayEffect::kTapCount), 8u);
    // The eighth tap: 80 x 22.05 = 1764 samples, already a multiple of four. Its gain below is the
    // parameter byte times 256, 7 giving 1792.
    EXPECT_EQ(mem_u32(machine.rdram(), effect + game::SoundDelayEffect::kTapDelays + 28), 1764u) << "80 ms";
    EXPECT_EQ(mem_u16(machine.rdram(), effect + game::SoundDelayEffect::kTapGains + 14), 7u * 256);
    EXPECT_EQ(mem_u16(machine.rdram(), effect + game::SoundDelayEffect::kCoefficients), 0x1234u) << "filter on";
    // This is the first word after the record. A copy loop that trusted the count of 12 would run
    // past the tap arrays.
    EXPECT_EQ(mem_u32(machine.rdram(), behind), 0u) << "nothing written past the record";
    EXPECT_EQ(machine.log().allocation_sizes.back(), 72u);
}

TEST(DelayLength, IsTheNextMultipleOfABlockAboveTheSamples) {
    // The samples are divided by the block size of 192, and one block is added to the whole
    // quotient. 100 ms give 2205 samples, 11 whole blocks, so 12 x 192 = 2304. A time of 0 still
    // gets one block, and 19200 samples, exactly 100 blocks, become 101.
    EXPECT_EQ(game::delay_length(100, 22050), 2304u);
    EXPECT_EQ(game::delay_length(0, 22050), 192u);
    EXPECT_EQ(game::delay_length(1000, 19200), 19392u) << "a whole multiple gets a full block more";
}

}  // namespace
}  // namespace sound_test
