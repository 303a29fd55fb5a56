// The shared sound routines. Pan and balance go through the real sound layer, so the clamps
// (and a NaN, which passes them) are read from the command the layer posts; sequence stops
// and the idle test over hand-made records; the menu confirm sound and the directional sound
// against recording fakes of the play routines, with direction codes worked out by hand.
#include "game/main_loop/sound_routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "game/core_services/sound_sequences.h"
#include "game/core_services/vehicle_records.h"
#include "game/system_services/views/geometry_transforms.h"
#include "tests/game/core_services/sound_layer_fixture.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace main_loop_test::sound_routines_cases {
namespace {

using runtime::mem_f32;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;

// Compares floats by their bit pattern, because a NaN is unequal to itself and an ordinary float
// comparison of the NaN rows would fail.
std::uint32_t bits(float value) {
    std::uint32_t b;
    std::memcpy(&b, &value, sizeof(b));
    return b;
}

class SharedSoundRoutines : public core_services_test::SoundLayer {
protected:
    SharedSoundRoutines() { test_support::GuestMachine::register_rows(game::sound_routine_rows()); }
};

TEST_F(SharedSoundRoutines, PanAndBalanceAreClampedAndPostedThroughTheSoundLayer) {
    // A live handle is needed for all the rows. Whatever starting the sound posted is taken and
    // dropped here, so each row can expect exactly one command of its own.
    const std::uint32_t handle = play(9);
    posted();
    ASSERT_NE(resolve(handle), 0u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* shows;
        std::uint32_t routine;
        float given, sent;
        // The offset in the posted command where the value must land: the second value for pan,
        // the third for balance.
        std::uint32_t slot;
    };
    const std::vector<Row> rows = {
        {"pan 2.5 becomes 1.0", game::routine::sound_set_pan, 2.5f, 1.0f, game::kSoundCommandSecond},
        {"pan -3.0 becomes -1.0", game::routine::sound_set_pan, -3.0f, -1.0f, game::kSoundCommandSecond},
        {"pan 0.25 stays", game::routine::sound_set_pan, 0.25f, 0.25f, game::kSoundCommandSecond},
        {"pan NaN passes the clamp", game::routine::sound_set_pan, nan, nan, game::kSoundCommandSecond},
        {"balance 7.0 becomes 1.0", game::routine::sound_set_balance, 7.0f, 1.0f, game::kSoundCommandThird},
        {"balance -1.5 becomes -1.0", game::routine::sound_set_balance, -1.5f, -1.0f, game::kSoundCommandThird},
        {"balance NaN passes the clamp", game::routine::sound_set_balance, nan, nan, game::kSoundCommandThird},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // The float travels as raw bits in an integer argument, so a NaN reaches the routine
        // unaltered.
        call().u32(handle).u32(bits(row.given)).call(row.routine);
        const auto commands = posted();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(bits(mem_f32(rdram(), commands[0] + row.slot)), bits(row.sent));
        // The three value slots a row doesn't set must read -2.0. That lies outside the clamp
        // range of -1.0 to 1.0, so it can't be mistaken for a pan or balance that landed in the
        // wrong slot.
        for (std::uint32_t other : {game::kSoundCommandArgument, game::kSoundCommandSecond, game::kSoundCommandThird,
                                    game::kSoundCommandFourth}) {
            if (other != row.slot) {
                EXPECT_EQ(mem_f32(rdram(), commands[0] + other), -2.0f);
            }
        }
        // Clears the command's in-use byte by hand before the next row posts its own.
        write_u8(rdram(), commands[0] + game::kSoundCommandInUse, 0);
        EXPECT_TRUE(lock_free());
    }
}

TEST_F(SharedSoundRoutines, ASequenceStopsOnlyForItsCurrentHandle) {
    const std::uint32_t table = core_services_test::kScratch + 0x6000;
    write_u32(rdram(), game::g_sound_sequences_block.address, table);
    // The record's index must match the low seven bits of the handle: index 2 goes with (5 << 7) |
    // 2 = 642. The bits above tell apart successive uses of one record, so 514, which is (4 << 7)
    // | 2, reaches the same record but is stale.
    const std::uint32_t record = table + game::sound_sequence::kSize * 2;
    write_u32(rdram(), record + game::sound_sequence::kHandle, (5u << 7) | 2u);
    struct Row {
        const char* shows;
        std::uint32_t handle;
        std::uint8_t stop;
    };
    // The current handle comes last because the stop byte is not reset between rows; the two
    // refused handles must still find it 0.
    for (const Row& row : {Row{"a stale handle of the same record", (4u << 7) | 2u, 0},
                           Row{"no sequence", 0xFFFFFFFFu, 0}, Row{"the current handle", (5u << 7) | 2u, 1}}) {
        SCOPED_TRACE(row.shows);
        call().u32(row.handle).call(game::routine::sound_sequence_stop);
        EXPECT_EQ(runtime::mem_u8(rdram(), record + game::sound_sequence::kStop), row.stop);
        EXPECT_TRUE(lock_free());
    }
}

TEST_F(SharedSoundRoutines, ChannelsAreIdleUntilOneIsActive) {
    const std::uint32_t channels = core_services_test::kScratch + 0x7000;
    write_u32(rdram(), game::g_sound_channels.address, channels);
    struct Row {
        const char* shows;
        std::int32_t count;
        // May hold more entries than the count. The extra active byte in the first three rows
        // shows that the scan ends at the count, and that a count of zero or below reads no
        // channel as active.
        std::vector<std::uint8_t> active;
        std::uint32_t idle;
    };
    const std::vector<Row> rows = {
        {"no channels", 0, {1}, 1},
        {"a negative count", -2, {1}, 1},
        {"three quiet channels", 3, {0, 0, 0, 1}, 1},
        {"the third of three active", 3, {0, 0, 1}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        write_u32(rdram(), game::g_sound_channel_count.address, static_cast<std::uint32_t>(row.count));
        // Channel records are 24 bytes apart with the active byte first. Bytes from earlier rows
        // stay in memory, so each row writes every channel its count covers.
        for (std::uint32_t i = 0; i < row.active.size(); ++i) write_u8(rdram(), channels + 24 * i, row.active[i]);
        EXPECT_EQ(call().call(game::routine::sound_channels_all_idle), row.idle);
    }
}

constexpr std::uint32_t kPoint = 0x80300000u;

class DirectionalSound : public ::testing::Test {
protected:
    DirectionalSound() {
        test_support::GuestMachine::register_rows(game::sound_routine_rows());
        test_support::GuestMachine::register_rows(game::geometry_transform_rows());
        calls_.add("play", game::routine::sound_play, 4).returns({0x1234});
        // The last three arguments are floats, so they need their own formatter. They are logged
        // as whole numbers, which loses nothing because the pans and balances set up below are
        // whole.
        calls_.add("play ex", game::routine::sound_play_ex, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            auto f = [&](int slot) { return std::to_string(static_cast<int>(runtime::arg_f32_bits(r, c, slot))); };
            return "play ex(" + std::to_string(runtime::arg_s32(r, c, 0)) + "," +
                   std::to_string(runtime::arg_s32(r, c, 1)) + "," + std::to_string(runtime::arg_s32(r, c, 2)) + "," +
                   std::to_string(runtime::arg_s32(r, c, 3)) + "," + f(4) + "," + f(5) + "," + f(6) + ")";
        });
        calls_["play ex"].returns({0x777});
        write_u8(rdram(), game::g_sound_effects_enabled.address, 1);
        write_f32(rdram(), game::kDirectionCone, 0.3f);
        // Gives each direction code its own pair of values, so the logged call reveals the code
        // that was looked up: code 5 reads as pan 50 and balance -5.
        for (std::uint32_t code = 0; code < 16; ++code) {
            runtime::write_u16(rdram(), game::kDirectionPans + 2 * code, static_cast<std::uint16_t>(10 * code));
            runtime::write_u16(rdram(), game::kDirectionBalances + 2 * code, static_cast<std::uint16_t>(-code));
        }
        vehicle(2, {20.0f, 0.0f, -5.0f}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
        // Sets the model kind that lets vehicle 2 play the sound. Vehicle 1's entry is left alone,
        // which the refusal test relies on.
        write_u8(rdram(), game::g_model_entries.address + 8 * 2 + 7, 6);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Writes the position as three floats at 0x08 and the orientation as nine floats at 0x2C, one
    // matrix row after another.
    void vehicle(std::uint32_t v, std::array<float, 3> at, std::array<float, 9> matrix) {
        for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram(), game::vehicle_record(v) + 0x08 + 4 * k, at[k]);
        for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram(), game::vehicle_record(v) + 0x2C + 4 * k, matrix[k]);
    }
    // Stores the point in guest memory and passes its address. The last argument is 0x1FF on
    // purpose: the play call logs 255, so only its low byte is used. The result is read as signed
    // so that a refusal shows as -1.
    std::int32_t play(std::uint32_t sound, std::uint32_t v, std::array<float, 3> point) {
        for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram(), kPoint + 4 * k, point[k]);
        return static_cast<std::int32_t>(machine_.call().u32(sound).u32(v).u32(kPoint).u32(0x1FF).call(
            game::routine::vehicle_sound_play_directional));
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(DirectionalSound, ThePointsDirectionFromTheVehicleChoosesPanAndBalance) {
    struct Row {
        const char* shows;
        std::uint32_t sound;
        std::array<float, 3> point;  // the vehicle is at (20, 0, -5)
        std::string call;
    };
    // The code adds 1 for +z, 2 for -z, 4 for +x and 8 for -x, each counted when that share of the
    // offset passes the 0.3 cone. The point (27, 0, 2) is offset by (7, 0, 7), about 0.71 each
    // way, giving 4 + 1 = 5. Height doesn't count towards the distance: (20.5, 9, -4.5) is 9 units
    // up but only 0.71 away on the ground, so it gets code 0.
    const std::vector<Row> rows = {
        {"ahead along x: code 4", 9, {30.0f, 3.0f, -5.0f}, "play ex(9,2,1,255,1,40,-4)"},
        {"behind along x: code 8", 9, {10.0f, 0.0f, -5.0f}, "play ex(9,2,1,255,1,80,-8)"},
        {"along +z: code 1", 9, {20.0f, 0.0f, 5.0f}, "play ex(9,2,1,255,1,10,-1)"},
        {"along -z: code 2", 9, {20.0f, 0.0f, -15.0f}, "play ex(9,2,1,255,1,20,-2)"},
        {"diagonal, both past the cone: code 5", 9, {27.0f, 0.0f, 2.0f}, "play ex(9,2,1,255,1,50,-5)"},
        {"within one unit: code 0", 9, {20.5f, 9.0f, -4.5f}, "play ex(9,2,1,255,1,0,0)"},
        {"exactly one unit away: code 0", 9, {21.0f, 0.0f, -5.0f}, "play ex(9,2,1,255,1,0,0)"},
        {"sound 6 is always centred", 6, {30.0f, 0.0f, -5.0f}, "play ex(6,2,1,255,1,0,0)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        calls_.clear();
        EXPECT_EQ(play(row.sound, 2, row.point), 0x777);
        EXPECT_EQ(calls_.log(), (std::vector<std::string>{row.call}));
    }
    // The vehicle turned a quarter about y: a point along world +x lies along its +z.
    vehicle(2, {20.0f, 0.0f, -5.0f}, {0, 0, -1, 0, 1, 0, 1, 0, 0});
    calls_.clear();
    // The offset (10, 0, 0) is projected on the matrix rows. The third row (1, 0, 0) gives +10 on
    // the vehicle's z, hence code 1; reading columns instead would give -10 and code 2.
    play(9, 2, {30.0f, 0.0f, -5.0f});
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"play ex(9,2,1,255,1,10,-1)"}));
}

TEST_F(DirectionalSound, NothingPlaysWithEffectsOffOrForAVehicleOfAnotherModelKind) {
    write_u8(rdram(), game::g_sound_effects_enabled.address, 0);
    EXPECT_EQ(play(9, 2, {30.0f, 0.0f, 0.0f}), -1);
    // Effects are switched back on so that only the model kind can cause the second refusal.
    write_u8(rdram(), game::g_sound_effects_enabled.address, 1);
    EXPECT_EQ(play(9, 1, {30.0f, 0.0f, 0.0f}), -1);
    EXPECT_TRUE(calls_.log().empty());
}

TEST_F(DirectionalSound, TheMenuConfirmSoundFollowsBitZero) {
    // The pairs 1 and 3, then 0 and 2, differ only in bit one, so equal sounds within a pair show
    // that this bit is ignored. The play routine's result is handed back unchanged.
    for (std::uint32_t a0 : {1u, 3u, 0u, 2u}) {
        EXPECT_EQ(machine_.call().u32(a0).call(game::routine::menu_sound_confirm), 0x1234u);
    }
    EXPECT_EQ(calls_.log(),
              (std::vector<std::string>{"play(46,0,1,0)", "play(46,0,1,0)", "play(38,0,1,0)", "play(38,0,1,0)"}));
}

}  // namespace
}  // namespace main_loop_test::sound_routines_cases
