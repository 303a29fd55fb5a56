// Fader ramps over frames on the engine's 32 slots as the engine start leaves them: group
// ramps, single-slot ramps, a zero time, fades down that never go below 0 and end exactly on
// their target, codes that name no slot, and the end actions a song's fade leaves on its
// player when the ramp ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "game/sound/fader_ramps.h"
#include "game/sound/player_control.h"
#include "game/sound/sequence_players.h"
#include "game/symbols/boot_segment_globals.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/support/synthetic_game/sound_data_writer.h"

namespace sound_test {
namespace {

using F = game::SoundFaderSlot;
using runtime::mem_s32;

constexpr std::int32_t kFull = 0x7F0000;

class Faders : public ::testing::Test {
protected:
    Faders() { machine_.start_engine(4); }
    std::uint8_t* rdram() { return machine_.rdram(); }
    static std::uint32_t slot(std::uint32_t n) { return game::g_sound_fader_slots.address + F::kSize * n; }
    std::int32_t field(std::uint32_t n, std::uint32_t offset) { return mem_s32(rdram(), slot(n) + offset); }
    void frame(std::uint32_t units) {
        runtime::write_u32(rdram(), game::g_sound_tick_step.address, units);
        game::advance_faders(rdram(), &machine_.ctx());
    }
    std::vector<std::uint8_t> slots() {
        std::vector<std::uint8_t> bytes(game::g_sound_fader_slots.width);
        for (std::uint32_t b = 0; b < bytes.size(); ++b) bytes[b] = runtime::mem_u8(rdram(), slot(0) + b);
        return bytes;
    }

    SoundMachine machine_;
};

// What a song's player shows of the end actions.
struct PlayerState {
    std::uint8_t active, free;
    std::uint32_t mask0, mask1;
    bool operator==(const PlayerState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PlayerState& s) {
    return out << "active " << int{s.active} << " free " << int{s.free} << " mask " << std::hex << s.mask0 << ' '
               << s.mask1;
}

// A song playing on player 0 (fader code 23) with every slot enabled.
class FaderEndActions : public Faders {
protected:
    using P = game::SoundEnginePlayer;

    std::uint32_t start_song() {
        test_support::GuestImage programs(machine_.allocate(16));
        programs.u32(0x01000000u);
        programs.u8(255);
        programs.u8(0);
        programs.u16(0);
        programs.u32(0);
        programs.u8(255);
        programs.u8(255);
        programs.u16(0);
        programs.write_to(rdram());
        test_support::GuestImage entry(machine_.allocate(132 * 2));
        entry.u16(1);
        entry.u16(0);
        for (int c = 0; c < 16; ++c) {
            for (int b = 0; b < 5; ++b) entry.u8(0);
            entry.zeros(3);
        }
        entry.write_to(rdram());
        test_support::GuestImage song(machine_.allocate(0x2000));
        const std::uint32_t at = test_support::write_song(song, {});
        song.write_to(rdram());
        return machine_.call()
            .u32(programs.base())
            .u32(programs.base())
            .u32(entry.base())
            .u32(at)
            .u32(0)
            .call(game::sound_player_start);
    }
    PlayerState player() {
        const std::uint32_t p = game::player_address(0);
        return {runtime::mem_u8(rdram(), p + P::kActive), runtime::mem_u8(rdram(), p + P::kFree),
                runtime::mem_u32(rdram(), p + P::kSlotMask), runtime::mem_u32(rdram(), p + P::kSlotMask + 4)};
    }
};

// A fade of 10 ms over frames of 1000 units (1/256 ms) ends on the third frame: the two frames
// before leave the song as it was, the third carries out the end action, and the action runs
// only that once: a song resumed and given its slots back afterwards stays so on later frames.
// The end action does not depend on which way the level went.
TEST_F(FaderEndActions, RunOnceOnTheFrameTheRampEnds) {
    constexpr PlayerState kPlaying{1, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};
    struct Case {
        std::uint32_t action, level;
        PlayerState ended;
    };
    for (const Case& c : {Case{0, 0, kPlaying}, Case{1, 0, {0, 1, 0xFFFFFFFFu, 0xFFFFFFFFu}},
                          Case{1, 127, {0, 1, 0xFFFFFFFFu, 0xFFFFFFFFu}}, Case{2, 0, {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu}},
                          Case{3, 0, {1, 0, 0, 0}}, Case{4, 0, kPlaying}}) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " to level " << c.level);
        const std::uint32_t handle = start_song();
        ASSERT_NE(handle, 0xFFFFFFFFu);
        ASSERT_EQ(player(), kPlaying);
        runtime::write_u32(rdram(), slot(23) + F::kLevelA, 0x400000);
        machine_.call().u32(c.level).u32(10).u32(handle).u32(c.action).call(game::sound_engine_player_fade);
        frame(1000);
        frame(1000);
        EXPECT_EQ(player(), kPlaying) << "a frame before the end";
        EXPECT_NE(field(23, F::kTimeA), 0);
        frame(1000);
        EXPECT_EQ(field(23, F::kTimeA), 0);
        EXPECT_EQ(field(23, F::kLevelA), static_cast<std::int32_t>(c.level << 16));
        EXPECT_EQ(player(), c.ended) << "on the frame the ramp ends";

        const PlayerState settled = player();
        machine_.call().u32(handle).call(game::sound_engine_player_resume);
        machine_.call().u32(handle).u32(0xFFFFFFFFu).u32(0xFFFFFFFFu).call(game::sound_engine_player_set_slot_mask);
        const PlayerState restored = player();
        if (c.action == 1) {
            EXPECT_EQ(restored, settled) << "a stopped song has no handle left";
        }
        frame(1000);
        frame(1000);
        EXPECT_EQ(player(), restored) << "after the end";
        machine_.call().u32(handle).call(game::sound_engine_player_stop);
    }
}

TEST_F(Faders, AGroupRampAfterTheResetRaisesTheGroupSlotsOnly) {
    game::ramp_main_level(rdram(), 127, 0, 255, 0, 0);
    for (std::uint32_t n = 0; n < 32; ++n) {
        SCOPED_TRACE(n);
        if (n >= 23) {
            EXPECT_EQ(field(n, F::kTargetA), kFull);
            EXPECT_EQ(field(n, F::kTimeA), 256);
            EXPECT_EQ(field(n, F::kStepA), kFull);
            EXPECT_EQ(field(n, F::kHandle), -1);
        } else {
            EXPECT_EQ(field(n, F::kTimeA), 0);
        }
    }
    frame(300);
    for (std::uint32_t n = 23; n < 32; ++n) EXPECT_EQ(field(n, F::kLevelA), kFull) << n;
    EXPECT_EQ(field(0, F::kLevelA), 0);
    EXPECT_EQ(field(21, F::kLevelA), kFull) << "the class masters start full";
}

TEST_F(Faders, ATimeOfZeroIsOneMillisecond) {
    game::ramp_main_level(rdram(), 100, 0, 3, 0, 0);
    game::ramp_main_level(rdram(), 100, 1, 4, 0, 0);
    game::ramp_second_level(rdram(), 10, 0, 5);
    game::ramp_second_level(rdram(), 10, 1, 6);
    for (std::uint32_t offset : {F::kTargetA, F::kStepA, F::kTimeA}) EXPECT_EQ(field(3, offset), field(4, offset));
    for (std::uint32_t offset : {F::kTargetB, F::kStepB, F::kTimeB}) EXPECT_EQ(field(5, offset), field(6, offset));
}

// Down and up over frames of uneven lengths: the level moves monotonically, never below 0,
// and the ramp runs until its time is used up and ends exactly on its target.
TEST_F(Faders, RampsMoveMonotonicallyAndEndExactlyOnTarget) {
    struct Case {
        std::int32_t from;
        std::uint32_t to, ms;
        bool second;
    };
    for (const Case& c :
         {Case{kFull, 0, 3, false}, Case{kFull, 0, 7, true}, Case{0, 99, 10, false}, Case{0x10000, 0, 1000, false}}) {
        SCOPED_TRACE(c.ms);
        const std::uint32_t level = c.second ? F::kLevelB : F::kLevelA;
        const std::uint32_t time = c.second ? F::kTimeB : F::kTimeA;
        runtime::write_u32(rdram(), slot(7) + level, static_cast<std::uint32_t>(c.from));
        if (c.second) {
            game::ramp_second_level(rdram(), c.to, c.ms, 7);
        } else {
            game::ramp_main_level(rdram(), c.to, c.ms, 7, 0, 0);
        }
        const std::int32_t target = static_cast<std::int32_t>(c.to << 16);
        std::int32_t last = c.from;
        std::uint32_t used = 0;
        const std::uint32_t steps[] = {100, 333, 256, 77};
        for (int k = 0; field(7, time) != 0 && k < 10000; ++k) {
            const std::uint32_t units = steps[k % 4];
            used += units;
            frame(units);
            const std::int32_t now = field(7, level);
            ASSERT_GE(now, 0);
            if (target < c.from) {
                ASSERT_LE(now, last);
            } else {
                ASSERT_GE(now, last);
            }
            last = now;
        }
        EXPECT_EQ(last, target);
        EXPECT_GE(used, c.ms * 256);
        EXPECT_LT(used - c.ms * 256, 333u);
    }
}

// Codes past the 32 slots and the group codes of empty groups change nothing.
TEST_F(Faders, CodesThatNameNoSlotChangeNothing) {
    const std::vector<std::uint8_t> before = slots();
    for (std::uint32_t code : {32u, 100u, 249u, 250u, 251u, 252u}) {
        game::ramp_main_level(rdram(), 50, 10, static_cast<std::uint8_t>(code), 1, 0x1234);
        game::ramp_second_level(rdram(), 50, 10, static_cast<std::uint8_t>(code));
        EXPECT_EQ(slots(), before) << code;
    }
}

}  // namespace
}  // namespace sound_test
