// Fader ramps over frames on the engine's 32 slots as the engine start leaves them: group
// ramps, single-slot ramps, a zero time, fades down that never go below 0 and end exactly on
// their target, and codes that name no slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/sound/fader_ramps.h"
#include "tests/game/sound/sound_machine.h"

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
