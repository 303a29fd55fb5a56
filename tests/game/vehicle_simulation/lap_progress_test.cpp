// Laps worked frame by frame on a four-record route: the route advance and its wrap to the
// loop-back record, arming, lap counting, the players' lap times and their bound, the lap
// display, the announcements of the shown vehicle (the laps-left sequence, the last lap, the
// finishing place) and the hand-over to the finish order; then the digit codes of the lap
// display. Sounds and the frame timer are recording fakes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/core_services/guest_lists.h"
#include "game/core_services/sound_sequences.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/vehicle_simulation/finish_order.h"
#include "game/vehicle_simulation/lap_progress.h"
#include "game/vehicle_simulation/sound_sequence_posting.h"
#include "tests/game/vehicle_simulation/signed_writes.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_s8;
using runtime::mem_u32;
using runtime::mem_u8;
using Log = std::vector<std::string>;
namespace race = game::race;
namespace vehicle = game::vehicle;

// Route: records 0..3, the lap line is record 0, counting arms in record 1, after record 3
// comes the loop-back record 0.
constexpr std::int16_t kLapLine = 0;
constexpr std::int16_t kArming = 1;
// With the loop-back record equal to the lap line, a full lap is four crossings. The wrap test
// overrides this value so that the two can be told apart.
constexpr std::int16_t kLoopBack = 0;
constexpr std::int16_t kRecords = 4;
// Larger than every lap time the tests produce, so the first recorded lap replaces it as the best.
constexpr float kBestLapStart = 999.0f;
// The sequence nodes of the test, in free guest memory.
constexpr std::uint32_t kSequenceNodes = 0x80600000u;

// Fixture that runs the checkpoint, lap time, finish order and sequence posting routines on a
// fresh guest machine for each test. A test moves a vehicle along the route with cross() or lap(),
// then reads the results from guest memory and the sound, lock and timer calls from calls_. State
// carries over from one crossing to the next, so the order of crossings matters, and a test clears
// calls_ before the step whose calls it checks.
class LapProgress : public ::testing::Test {
protected:
    LapProgress() {
        test_support::GuestMachine::register_rows(game::lap_progress_rows());
        test_support::GuestMachine::register_rows(game::finish_order_rows());
        test_support::GuestMachine::register_rows(game::sound_sequence_posting_rows());
        test_support::GuestMachine::register_rows(game::guest_list_rows());
        calls_.add("sound_play", game::routine::sound_play, 4);
        calls_.add("recv", game::os::kRecvMesg, 1);
        calls_.add("send", game::os::kSendMesg, 1);
        calls_.add("timer_remaining", game::routine::frame_timer_remaining);
        // A quarter of a second left on the timer makes the expected extension 0.75, since the two
        // must add up to one second.
        calls_.on("timer_remaining",
                  [](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_f32(ctx, 0.25f); });
        // The seconds arrive in f12, the first float argument register of the MIPS calling
        // convention. std::to_string prints six decimals, hence the "0.750000" in the expected
        // log.
        calls_.add("timer_extend", game::routine::frame_timer_extend, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "timer_extend(" + std::to_string(runtime::fpr_float(*ctx, 12)) + ")";
        });
        std::uint8_t* m = rdram();
        // The route header's halfwords. The loop-back record at +2 and the arming record at +6 are
        // rewritten by tests that need another route shape, and this must happen before the first
        // crossing.
        write_s16(m, game::g_route_table_data.address + 2, kLoopBack);
        write_s16(m, game::g_route_table_data.address + 4, kLapLine);
        write_s16(m, game::g_route_table_data.address + 6, kArming);
        write_s16(m, game::g_route_table_data.address + 8, kRecords);
        // The race length and the laps-left value start equal, so the first counted lap lowers the
        // latter from 3 to 2 and triggers an announcement.
        write_s16(m, game::g_race_laps.address, 3);
        runtime::write_u8(m, game::g_laps_left_announced.address, 3);
        write_s16(m, game::g_player_count.address, 1);
        runtime::write_u8(m, game::g_race_record_count.address, 2);
        write_s16(m, game::g_race_vehicle_count.address, 2);
        runtime::write_u8(m, game::g_sound_effects_enabled.address, 1);
        // Differs from the 81 s race clock at the finish, so the finish test can tell which of the
        // two clocks each finish field was taken from.
        runtime::write_f32(m, game::g_frame_elapsed.address, 77.0f);
        for (std::uint32_t v = 0; v < 2; ++v) {
            const std::uint32_t r = game::vehicle_race_record(v);
            write_s16(m, r + race::kVehicleNumber, static_cast<std::int32_t>(v));
            write_s16(m, r + race::kNextRoute, kLapLine);  // on the grid before the line
            runtime::write_f32(m, game::g_best_lap_times.address + 4 * v, kBestLapStart);
        }
        // Vehicle 0 is the shown player; vehicle 1 a computer driver.
        runtime::write_u8(m, game::model_entry_address(0) + game::model_entry::kDriverSlot, 6);
        runtime::write_u8(m, game::vehicle_race_record(0) + race::kDriverKind, 2);
        runtime::write_u8(m, game::model_entry_address(1) + game::model_entry::kDriverSlot, 1);
        runtime::write_u8(m, game::vehicle_race_record(1) + race::kDriverKind, 1);
        // The six sequence nodes, free, handle = slot.
        for (std::uint32_t k = 0; k < game::sound_sequence::kCount; ++k) {
            // The nodes lie kSize bytes apart so they cannot overlap. They all start on the free
            // list, which leaves the pending list to hold only what an announcement posts.
            const std::uint32_t node = kSequenceNodes + game::sound_sequence::kSize * k;
            runtime::write_u32(m, node + game::sound_sequence::kHandle, k);
            game::guest_list_insert(m, game::g_sound_sequence_free_list.address, node, 0);
        }
        // The mask is eight bits wide, matching the shift of 8, and the node handles 0 to 5 fit
        // inside it.
        runtime::write_u32(m, game::g_sound_handle_mask.address, 0xFFu);
        runtime::write_u32(m, game::g_sound_handle_shift.address, 8);
        runtime::write_u32(m, game::g_sound_sequence_serial.address, 1);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    // Each call moves the vehicle on by exactly one route record: its next record becomes the
    // current one. No position is involved, so a test controls progress purely by the number of
    // calls.
    void cross(std::uint32_t v, float clock) {
        machine_.call().u32(game::vehicle_race_record(v)).f32(clock).call(game::routine::vehicle_checkpoint_update);
    }
    // One lap from the line round to the line again, the line crossed at `clock`.
    void lap(std::uint32_t v, float clock) {
        // The vehicle must have entered the line record just before, so that its next record is 1.
        // lap(0, 32) then enters records 1, 2 and 3 at 31 s and the line at 32 s. Started
        // elsewhere, the last call would not land on the line.
        for (std::int16_t k = 1; k < kRecords; ++k) cross(v, clock - 1.0f);
        cross(v, clock);
    }
    std::int16_t current(std::uint32_t v) {
        return mem_s16(rdram(), game::vehicle_race_record(v) + race::kCurrentRoute);
    }
    std::int16_t next(std::uint32_t v) { return mem_s16(rdram(), game::vehicle_race_record(v) + race::kNextRoute); }
    std::int8_t laps(std::uint32_t v) { return mem_s8(rdram(), game::vehicle_race_record(v) + race::kLaps); }
    // A vehicle's row is 32 bytes, which is eight floats, so k must stay within 0 to 7. Index 8
    // would read the next vehicle's first lap.
    float lap_time(std::uint32_t v, std::uint32_t k) {
        return mem_f32(rdram(), game::g_lap_times.address + 32 * v + 4 * k);
    }

    // The sounds of each pending sequence, newest first.
    std::vector<std::vector<std::int32_t>> pending_sequences() {
        std::vector<std::vector<std::int32_t>> out;
        std::uint32_t node = mem_u32(rdram(), game::g_sound_sequence_list.address + game::guest_list::kHead);
        // The walk ends at a null link. The guard stops it after six nodes, the number that exist,
        // so a list linked into a circle fails the comparison instead of hanging the test.
        for (int guard = 0; node != 0 && guard < 6; ++guard) {
            std::vector<std::int32_t> sounds;
            // All four sound slots are read, including unused ones, which hold -1. A two-sound
            // sequence therefore appears as {81, 80, -1, -1}.
            for (std::uint32_t k = 0; k < 4; ++k)
                sounds.push_back(mem_s32(rdram(), node + game::sound_sequence::kSounds + 4 * k));
            out.push_back(sounds);
            node = mem_u32(rdram(), node + game::guest_list::kNext);
        }
        return out;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(LapProgress, TheRouteAdvancesInOrderAndWrapsToTheLoopBackRecordNotToZero) {
    // Loop-back 1 differs from both zero and the lap line, so a wrap that merely reset the index
    // to 0 would give {3, 0} on the fourth crossing instead of {3, 1}.
    write_s16(rdram(), game::g_route_table_data.address + 2, 1);
    const std::array<std::pair<std::int16_t, std::int16_t>, 6> expected{
        {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {1, 2}, {2, 3}}};
    for (const auto& [cur, nxt] : expected) {
        cross(1, 5.0f);
        EXPECT_EQ(current(1), cur);
        EXPECT_EQ(next(1), nxt);
    }
}

TEST_F(LapProgress, TheFirstPassOfTheLineShowsTheLapClockButCountsNoLapUntilArmed) {
    cross(0, 4.0f);
    // The line was crossed, but laps count only once the arming record has been entered, and that
    // is record 1, still ahead. Without this rule the start from the grid would count as a lap.
    EXPECT_EQ(laps(0), 0);
    EXPECT_EQ(mem_u8(rdram(), game::vehicle_race_record(0) + race::kLapsArmed), 0u);
    EXPECT_EQ(mem_f32(rdram(), game::g_lap_display_timers.address), 6.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_lap_line_clocks.address), 4.0f);
    cross(0, 5.0f);  // record 1 arms
    EXPECT_EQ(mem_u8(rdram(), game::vehicle_race_record(0) + race::kLapsArmed), 1u);
    EXPECT_EQ(laps(0), 0);
}

TEST_F(LapProgress, WhenTheLineIsTheArmingRecordTheFirstEntryOnlyArms) {
    // One record is now both line and arming point. The first entry must arm without counting, and
    // the count follows a full circuit later, when lap() brings the vehicle back to the line.
    write_s16(rdram(), game::g_route_table_data.address + 6, kLapLine);
    cross(1, 1.0f);
    EXPECT_EQ(laps(1), 0);
    EXPECT_EQ(mem_u8(rdram(), game::vehicle_race_record(1) + race::kLapsArmed), 1u);
    lap(1, 20.0f);
    EXPECT_EQ(laps(1), 1);
}

TEST_F(LapProgress, NoLapIsCountedInGameTypeOneOrTheDemonstrationRace) {
    // Each pair sets one blocking condition and leaves the other at zero, so each is shown to stop
    // the count by itself.
    for (const auto& [type, mode] : {std::pair<std::int32_t, std::uint32_t>{1, 0}, {0, 0x8}}) {
        runtime::write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(type));
        runtime::write_u32(rdram(), game::g_game_mode.address, mode);
        // Armed by hand and placed just before the line, so the vehicle meets the normal
        // conditions for a lap and only the game type or mode can hold the count at 0. The next
        // record is set again because the previous case moved it on.
        runtime::write_u8(rdram(), game::vehicle_race_record(1) + race::kLapsArmed, 1);
        write_s16(rdram(), game::vehicle_race_record(1) + race::kNextRoute, kLapLine);
        cross(1, 10.0f);
        EXPECT_EQ(laps(1), 0) << "game type " << type << " mode " << mode;
    }
}

TEST_F(LapProgress, AThreeLapRaceRecordsLapTimesAnnouncesLapsLeftThenLastLapThenThePlace) {
    // Counts no lap, but stores 2.0 as the line clock from which the first split is measured.
    cross(0, 2.0f);  // the line from the grid
    calls_.clear();
    lap(0, 32.0f);
    EXPECT_EQ(laps(0), 1);
    EXPECT_EQ(mem_s8(rdram(), game::g_laps_left_announced.address), 2);
    EXPECT_EQ(pending_sequences(), (std::vector<std::vector<std::int32_t>>{{81, 80, -1, -1}}));
    // The lock is a message queue: the receive takes it before the sequence is posted and the send
    // gives it back. The log holds no sound_play because this announcement is queued, not played
    // directly.
    EXPECT_TRUE(calls_.log() ==
                (Log{"recv(" + std::to_string(static_cast<std::int32_t>(game::g_sound_lock.address)) + ")",
                     "send(" + std::to_string(static_cast<std::int32_t>(game::g_sound_lock.address)) + ")"}));
    // The split runs from the last line crossing, 32 - 2 = 30, whereas the first lap time checked
    // below runs from clock zero and is 32.
    EXPECT_EQ(mem_f32(rdram(), game::g_lap_splits.address), 30.0f);
    calls_.clear();
    lap(0, 57.0f);
    // With one lap left, a single sound is played directly, so the sequence lock is not touched.
    EXPECT_EQ(calls_.log(), (Log{"sound_play(74,0,1,1)"}));
    EXPECT_EQ(mem_u8(rdram(), game::g_final_stretch.address), 0u);
    // Three crossings bring the vehicle into record 3, with the line next. The final stretch flag
    // was still 0 at the start of this lap.
    for (std::int16_t k = 1; k < kRecords; ++k) cross(0, 70.0f);
    EXPECT_EQ(mem_u8(rdram(), game::g_final_stretch.address), 1u) << "last record before the line on the final lap";
    calls_.clear();
    cross(0, 81.0f);
    // The only player has finished: the race runs on one more second (0.25 s were left).
    EXPECT_EQ(calls_.log(), (Log{"timer_remaining", "timer_extend(0.750000)", "sound_play(64,0,1,1)"}));
    EXPECT_EQ(mem_u8(rdram(), game::g_players_finished.address), 1u);
    EXPECT_EQ(laps(0), 3);
    // Lap times are the lap durations: 32, 25, 24 (the first from the clock's zero).
    EXPECT_EQ(lap_time(0, 0), 32.0f);
    // Each later lap is the difference between line clocks: 57 - 32 = 25, then 81 - 57 = 24, which
    // is also the smallest and so the best lap.
    EXPECT_EQ(lap_time(0, 1), 25.0f);
    EXPECT_EQ(lap_time(0, 2), 24.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_best_lap_times.address), 24.0f);
    const std::uint32_t v_record = game::vehicle_record(0);
    EXPECT_EQ(mem_u8(rdram(), v_record + vehicle::kFinished), 1u);
    // The finish time is the race clock passed to the crossing, 81, while the elapsed value
    // checked below comes from the frame clock, fixed at 77.
    EXPECT_EQ(mem_f32(rdram(), v_record + vehicle::kFinishTime), 81.0f);
    EXPECT_EQ(mem_u8(rdram(), game::g_vehicle_finished_flags.address), 1u);
    EXPECT_EQ(mem_f32(rdram(), game::g_vehicle_finish_elapsed.address), 77.0f);
    EXPECT_EQ(mem_u8(rdram(), v_record + vehicle::kSettledLatchB), 1u);
    EXPECT_EQ(mem_u8(rdram(), game::vehicle_race_record(0) + race::kSettledLatchA), 1u);
    EXPECT_EQ(mem_u8(rdram(), v_record + vehicle::kBlinkPhase) & 1u, 1u);
}

TEST_F(LapProgress, TheFinishingPlaceSelectsItsSound) {
    struct Case {
        std::int8_t place;
        std::int32_t sound;
    };
    // Places count from zero. The first three have a sound each, and places 3 and 5 share 65,
    // which checks that the common sound is not tied to a single place.
    for (const Case c : {Case{0, 64}, Case{1, 68}, Case{2, 67}, Case{3, 65}, Case{5, 65}}) {
        // Already finished (so the finish order keeps the place written here), on its last lap.
        runtime::write_u8(rdram(), game::vehicle_race_record(0) + race::kLapsArmed, 1);
        // Two of three laps done, so this one crossing completes the race. It is written again for
        // each case because the crossing changes the count.
        runtime::write_u8(rdram(), game::vehicle_race_record(0) + race::kLaps, 2);
        runtime::write_u8(rdram(), game::vehicle_record(0) + vehicle::kFinished, 1);  // no new finish entry
        runtime::write_u8(rdram(), game::vehicle_record(0) + vehicle::kPlace, static_cast<std::uint8_t>(c.place));
        write_s16(rdram(), game::vehicle_race_record(0) + race::kNextRoute, kLapLine);
        calls_.clear();
        cross(0, 90.0f);
        // The place sound is the whole log: with the finished flag already set, the timer is
        // neither read nor extended.
        EXPECT_EQ(calls_.log(), (Log{"sound_play(" + std::to_string(c.sound) + ",0,1,1)"})) << int{c.place};
    }
}

TEST_F(LapProgress, TiesForTheBestLapKeepTheEarlierValueAndOnlyPlayersAreTimed) {
    write_s16(rdram(), game::g_player_count.address, 1);
    // The recorder is called directly, without any route progress. The laps are 10 - 0 and 20 -
    // 10, both 10 s, which makes the tie.
    for (const float clock : {10.0f, 20.0f}) {
        machine_.call().u32(0).f32(clock).call(game::routine::lap_time_record);
    }
    EXPECT_EQ(mem_f32(rdram(), game::g_best_lap_times.address), 10.0f);
    // With one player only vehicle 0 is timed, so vehicle 1's lap count, one byte further on, must
    // stay 0.
    machine_.call().u32(1).f32(10.0f).call(game::routine::lap_time_record);
    EXPECT_EQ(mem_u8(rdram(), game::g_lap_counts.address + 1), 0u) << "vehicle 1 is not a player";
}

TEST_F(LapProgress, ANinthLapIsNotRecordedSoTheNextPlayersRowIsKept) {
    // Two players make row 1 a real player's row, the one that a ninth lap of player 0 would
    // overwrite.
    write_s16(rdram(), game::g_player_count.address, 2);
    for (std::uint32_t k = 0; k < 8; ++k) {
        machine_.call().u32(0).f32(10.0f * static_cast<float>(k + 1)).call(game::routine::lap_time_record);
    }
    // Written after the eight valid laps, so only the ninth call could disturb it. The address is
    // index 8 of player 0's row, that is 8 x 4 = 32 bytes in.
    runtime::write_f32(rdram(), game::g_lap_times.address + 32, 123.0f);  // player 1's first lap
    machine_.call().u32(0).f32(90.0f).call(game::routine::lap_time_record);
    EXPECT_EQ(mem_u8(rdram(), game::g_lap_counts.address), 8u);
    EXPECT_EQ(mem_f32(rdram(), game::g_lap_times.address + 32), 123.0f);
    // The eighth lap, 80 - 70, is still in the last slot of the row.
    EXPECT_EQ(lap_time(0, 7), 10.0f);
}

TEST_F(LapProgress, InPlaybackOnlyVehicleZeroIsAnnounced) {
    runtime::write_u32(rdram(), game::g_game_type.address, 2);
    // Vehicle 1 gets the same driver slot value as the shown vehicle 0, so its slot is not what
    // keeps it silent.
    runtime::write_u8(rdram(), game::model_entry_address(1) + game::model_entry::kDriverSlot, 6);
    runtime::write_u8(rdram(), game::vehicle_race_record(1) + race::kLapsArmed, 1);
    runtime::write_u8(rdram(), game::vehicle_race_record(1) + race::kLaps, 1);
    calls_.clear();
    cross(1, 40.0f);  // lap 2 of 3 for vehicle 1: would announce the last lap
    // The lap is still counted in playback. Only the announcement is withheld, so the empty log
    // does not come from a missed lap.
    EXPECT_EQ(laps(1), 2);
    EXPECT_TRUE(calls_.log().empty());
}

// --- Digit codes -----------------------------------------------------------------------------

TEST(DigitCodes, TimesAndCountersAsDigitCodes) {
    struct Case {
        float value;
        char format;
        std::uint32_t result;
        std::vector<std::uint8_t> digits;  // up to and with the terminator
    };
    // Format 'f' gives two digits each of minutes, seconds and hundredths: 75.456 becomes 01 15
    // 45, with the rest cut off, not rounded, and negative times become zero. Format 'c' gives
    // three digits, cutting 7.9 to 007 and capping 1234 at 999. The result is 0 for 'f' and 3 for
    // 'c'.
    const Case cases[] = {
        {75.456f, 'f', 0, {0, 1, 1, 5, 4, 5, 0}},
        {-3.0f, 'f', 0, {0, 0, 0, 0, 0, 0, 0}},
        {6000.5f, 'f', 0, {0, 0, 0, 0, 5, 0, 0}},  // 100 minutes keep their last two digits
        {619.99f, 'f', 0, {1, 0, 1, 9, 9, 9, 0}},
        {1234.0f, 'c', 3, {9, 9, 9, 0}},
        {7.9f, 'c', 3, {0, 0, 7, 0}},
        {3.0e10f, 'c', 3, {9, 9, 9, 0}},  // a failed conversion
    };
    test_support::GuestMachine machine;
    test_support::GuestMachine::register_rows(game::lap_progress_rows());
    constexpr std::uint32_t kOut = 0x80600000u;
    for (const Case& c : cases) {
        // The fill value is no digit and no terminator, so a byte the routine fails to write
        // cannot pass for an expected 0.
        for (std::uint32_t k = 0; k < 8; ++k) runtime::write_u8(machine.rdram(), kOut + k, 0xEE);
        const std::uint32_t result = machine.call()
                                         .f32(c.value)
                                         .u32(kOut)
                                         .u32(static_cast<std::uint32_t>(c.format))
                                         .call(game::routine::float_to_digit_codes);
        EXPECT_EQ(result, c.result) << c.value;
        // The comparison goes by the expected length and cannot stop at the first 0, because the
        // digit zero and the terminator have the same code.
        for (std::uint32_t k = 0; k < c.digits.size(); ++k) {
            EXPECT_EQ(mem_u8(machine.rdram(), kOut + k), c.digits[k]) << c.value << " digit " << k;
        }
    }
    // An unknown format must write nothing. 5.0 would start with 0 in either known format, so the
    // 9 left by the last case shows that the first byte was not touched.
    machine.call().f32(5.0f).u32(kOut).u32('x').call(game::routine::float_to_digit_codes);
    EXPECT_EQ(mem_u8(machine.rdram(), kOut), 9u) << "left as the previous case wrote it";
}

}  // namespace
}  // namespace vehicle_simulation_test
