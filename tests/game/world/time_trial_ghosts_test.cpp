// The time trial's ghost set-up over hand-made save chains with the game's own memory
// routines and recording fakes of the heap and the Controller Pak opener: the players' own
// records and recording buffers, ghosts loaded into the free slots as entrants, the memory
// limit, the text-off race, and the mends for a missing save cell, a chain ending nowhere and
// an exhausted heap.
#include "game/world/time_trial_ghosts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/memory_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_ghost_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace gr = game::ghost_record;

// These addresses form the player's save chain: kOwnCell points to kHeader, whose word at 0x2C
// points to kDataCell, which points to kData. Tests break the chain by zeroing one cell.
constexpr std::uint32_t kHeader = 0x80300000u;  // the player's save header (48 bytes)
constexpr std::uint32_t kDataCell = 0x80300100u;
constexpr std::uint32_t kData = 0x80310000u;
// The fake heap hands out this address, so finding it in a ghost record proves that the buffer
// came from an allocation.
constexpr std::uint32_t kBuffer = 0x80380000u;
// Saved ghosts have their sample buffers here, 0x1000 apart, well away from kBuffer, so a loaded
// buffer cannot be confused with an allocated one.
constexpr std::uint32_t kGhostBuffers = 0x803A0000u;
constexpr std::uint32_t kOwnCell = 0x80300200u;

// Fixture for a one-player time trial on track 2 with a complete save chain. Tests then change one
// condition at a time and read the result from guest memory and from the call log.
class Ghosts : public ::testing::Test {
protected:
    Ghosts() {
        test_support::GuestMachine::register_rows(game::time_trial_ghosts_rows());
        test_support::GuestMachine::register_rows(game::memory_routine_rows());
        calls_.add("alloc", game::routine::mem_alloc, 2).returns({kBuffer});
        calls_.add("setting", game::routine::save_type_setting2_get, 1).returns({9});
        // This routine takes its inputs in saved registers rather than in the usual argument
        // registers, so the fake formats them itself. Only the low 16 bits of s1 are kept, which
        // makes the address short enough to state in a test.
        calls_.add("open", game::routine::save_file_open, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "open(" + std::to_string(static_cast<std::uint32_t>(ctx->r[runtime::kS1]) & 0xFFFF) + "," +
                   std::to_string(ctx->r[runtime::kS0]) + "," + std::to_string(ctx->r[runtime::kS3]) + ")";
        });
        calls_["open"].returns({1});
        // Type 2 is what lets the set-up go ahead; with type 0 it does nothing.
        write_u32(rdram(), game::g_game_type.address, 2);
        write_u16(rdram(), game::g_player_count.address, 1);
        write_u8(rdram(), game::g_current_track.address, 2);
        // The rate and the limit together fix the recording's capacity: 60 * (50 + 10) = 3600
        // samples.
        write_f32(rdram(), game::g_ticks_per_second.address, 60.0f);
        // Deliberately not 1/60, so a test can tell this value was copied and not worked out from
        // the tick rate. It is also exact in a float, which allows an equality check.
        write_f32(rdram(), game::g_seconds_per_tick.address, 0.25f);
        // The limits are floats indexed by track, so track 2 is at byte 8.
        write_f32(rdram(), game::kTrackTimeLimits + 8, 50.0f);
        // Player 0 reaches its save data through its own cell.
        write_u32(rdram(), game::player_record(0) + game::player_field::kSaveContext, kOwnCell);
        write_u32(rdram(), kOwnCell, kHeader);
        write_u32(rdram(), kHeader + 0x2C, kDataCell);
        write_u32(rdram(), kDataCell, kData);
        place(kHeader + 0x14, "ACE");
        // Identity bytes count up from 0x10, so the eighth being 0x17 shows that the copy reached
        // its end.
        for (std::uint32_t i = 0; i < 8; ++i) write_u8(rdram(), kHeader + 0xC + i, static_cast<std::uint8_t>(0x10 + i));
        // Course sections are 96 bytes each. Track 2 reads section 2, and its mirrored form
        // section 8, six further on; different values tell the two reads apart.
        write_u16(rdram(), kData + 0xE0 + 96 * 2, 0x1234);
        write_u16(rdram(), kData + 0xE0 + 96 * 8, 0x5678);
        // Model 3 selects the fourth 16-byte row of settings, of which twelve bytes are used: 0x40
        // to 0x4B.
        write_u8(rdram(), game::g_model_entries.address + 1, 3);
        for (std::uint32_t i = 0; i < 12; ++i)
            write_u8(rdram(), kData + 0x744 + 16 * 3 + i, static_cast<std::uint8_t>(0x40 + i));
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void place(std::uint32_t at, const std::string& text) {
        // The loop runs one step past the text to write the terminating zero, so a shorter name
        // never keeps the tail of an earlier one.
        for (std::size_t i = 0; i <= text.size(); ++i)
            write_u8(rdram(), at + static_cast<std::uint32_t>(i),
                     i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
    std::string text(std::uint32_t at) {
        std::string out;
        // The limit of 13 characters stops the read if a name has no terminator.
        for (std::uint32_t i = 0; i < 13 && mem_u8(rdram(), at + i) != 0; ++i)
            out += static_cast<char>(mem_u8(rdram(), at + i));
        return out;
    }
    std::uint32_t ghost(std::uint32_t j) { return game::g_ghost_records.address + gr::kSize * j; }
    // A saved ghost run behind save-handle cell j: the slot's ghost cell names ghost record j,
    // whose stored values describe the run.
    void saved_ghost(std::uint32_t j, std::int8_t owner) {
        // Each ghost gets its own block of 0x100 bytes: the handle cell at the start, the slot at
        // 0x10 and the buffer cell at 0x80.
        const std::uint32_t cell = 0x80320000u + 0x100 * j;
        const std::uint32_t slot = cell + 0x10;
        const std::uint32_t buffer_cell = cell + 0x80;
        write_u32(rdram(), game::g_player_save_handles.address + 4 * j, cell);
        write_u32(rdram(), cell, slot);
        // The slot names the cell, not the record. That cell must already hold the address of
        // ghost record j, so the set-up has to have run once before a saved ghost can be reached.
        write_u32(rdram(), slot + 0x28, game::g_ghost_record_cells.address + 4 * j);
        write_u32(rdram(), slot + 0x24, buffer_cell);
        write_u32(rdram(), buffer_cell, kGhostBuffers + 0x1000 * j);
        const std::uint32_t g = ghost(j);
        // Owner 0 differs from the -1 that marks a player's own record.
        write_u8(rdram(), g + gr::kOwner, static_cast<std::uint8_t>(owner));
        write_u8(rdram(), g + gr::kTrack, 2);
        write_u8(rdram(), g + gr::kModel, 5);
        write_u8(rdram(), g + gr::kSetting, 4);
        for (std::uint32_t b = 0; b < 12; ++b)
            write_u8(rdram(), g + gr::kSettings + b, static_cast<std::uint8_t>(0x60 + b));
        // Signed hundredths that shift a scale of 0.75: -25 gives 0.50 and 10 gives 0.85.
        write_u8(rdram(), g + 0x14, static_cast<std::uint8_t>(-25));
        write_u8(rdram(), g + 0x15, 10);
        // Twice the game's own 0.25, so a test can see whose step a vehicle was given.
        write_f32(rdram(), g + gr::kSecondsPerTick, 0.5f);
        place(g + gr::kName, "GHOST" + std::to_string(j));
    }
    void run() {
        // Clearing first keeps the calls of an earlier set-up out of the log a test checks.
        calls_.clear();
        machine_.call().call(game::routine::time_trial_ghosts_setup);
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(Ghosts, APlayersOwnRecordIsBoundWithARecordingBuffer) {
    run();
    const std::uint32_t g = ghost(0);
    EXPECT_EQ(mem_u32(rdram(), game::g_ghost_record_cells.address), g);
    EXPECT_EQ(static_cast<std::int8_t>(mem_u8(rdram(), g + gr::kOwner)), -1);
    EXPECT_EQ(mem_u32(rdram(), g + gr::kCourseValue), 0x1234u);
    EXPECT_EQ(mem_u8(rdram(), g + gr::kTrack), 2);
    EXPECT_EQ(text(g + gr::kName), "ACE");
    EXPECT_EQ(mem_u8(rdram(), g + gr::kIdentity + 7), 0x17);
    EXPECT_EQ(mem_u8(rdram(), g + gr::kSetting), 9);
    EXPECT_EQ(mem_u8(rdram(), g + gr::kModel), 3);
    EXPECT_EQ(mem_u8(rdram(), g + gr::kSettings + 11), 0x4B);
    EXPECT_EQ(mem_f32(rdram(), g + gr::kSecondsPerTick), 0.25f);
    EXPECT_EQ(mem_u32(rdram(), g + gr::kCapacity), 3600u) << "60 ticks a second for 50 + 10 seconds";
    EXPECT_EQ(mem_u32(rdram(), g + gr::kSamples), kBuffer);
    // The setting is asked for with the address of the player's cell, not of the header it points
    // to. The allocation is three bytes for each of the 3600 samples, 10800 in all.
    EXPECT_EQ(calls_.log(),
              (std::vector<std::string>{"setting(" + std::to_string(static_cast<std::int32_t>(kOwnCell)) + ")",
                                        "alloc(0,10800)"}));
    // The set-up also links the player's save handle to slot 0 and that slot to ghost cell 0, the
    // same links that saved_ghost builds by hand for the other slots.
    EXPECT_EQ(mem_u32(rdram(), game::g_player_save_handles.address), game::g_save_file_slot_cells.address);
    EXPECT_EQ(mem_u32(rdram(), game::g_save_file_slots.address + 0x28), game::g_ghost_record_cells.address);

    write_u8(rdram(), game::g_model_variant_option.address, 1);
    run();
    EXPECT_EQ(mem_u32(rdram(), g + gr::kCourseValue), 0x5678u) << "the mirrored course's section";
}

TEST_F(Ghosts, OnlyTheTimeTrialSetsUpGhosts) {
    write_u32(rdram(), game::g_game_type.address, 0);
    run();
    EXPECT_TRUE(calls_.log().empty());
    EXPECT_EQ(mem_u8(rdram(), game::g_ghosts_bound.address), 0);
}

TEST_F(Ghosts, SavedRunsBecomeEntrantsUpToTheMemoryLimit) {
    struct Row {
        const char* shows;
        std::uint8_t expanded;
        int ghosts_saved;
        int entrants;
    };
    // The entrant count includes the player: one ghost makes 2 and three make 4. The last row has
    // expansion memory but no saved run, so the player races alone.
    const std::vector<Row> rows = {
        {"without expansion memory, one ghost", 0, 3, 2},
        {"with it, three", 1, 3, 4},
        {"an empty first cell loads none", 1, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        write_u8(rdram(), game::g_ram_expanded.address, row.expanded);
        // Every row begins as if nothing had been bound. Without these resets, ghosts and entrants
        // from the row before would carry over.
        write_u8(rdram(), game::g_ghosts_bound.address, 0);
        write_u16(rdram(), game::g_player_count.address, 1);
        write_u32(rdram(), game::g_ghost_record_cells.address + 4, 0);
        for (std::uint32_t j = 1; j < 4; ++j) write_u32(rdram(), game::g_player_save_handles.address + 4 * j, 0);
        if (row.ghosts_saved > 0) {
            // Cells are bound once the set-up has run; bind them first so the ghosts can name them.
            write_u32(rdram(), game::g_game_type.address, 2);
            machine_.call().call(game::routine::time_trial_ghosts_setup);
            // The set-up adds each loaded ghost to this count, so it goes back to one player
            // before the run that is measured.
            write_u16(rdram(), game::g_player_count.address, 1);
            for (std::uint32_t j = 1; j <= static_cast<std::uint32_t>(row.ghosts_saved); ++j) saved_ghost(j, 0);
        }
        run();
        EXPECT_EQ(mem_s16(rdram(), game::g_player_count.address), row.entrants);
        EXPECT_EQ(mem_s16(rdram(), game::g_race_player_count.address), row.entrants);
    }
    // The last row's ghosts: entrant 1 is the ghost of slot 1.
    write_u8(rdram(), game::g_ram_expanded.address, 1);
    write_u16(rdram(), game::g_player_count.address, 1);
    saved_ghost(1, 0);
    for (std::uint32_t j = 2; j < 4; ++j) write_u32(rdram(), game::g_player_save_handles.address + 4 * j, 0);
    run();
    // The low half of handle cell 1's address, 0x80320100, is 0x0100 or 256; the other two
    // registers both hold 1 for this first ghost.
    EXPECT_EQ(calls_.log().back(), "open(" + std::to_string(0x0100) + ",1,1)");
    const std::uint32_t player = game::player_record(1);
    // The ghost gets a header of its own, the second 48-byte one, and the entrant's save context
    // leads there through a cell, just as a real player's does.
    EXPECT_EQ(mem_u32(rdram(), player + game::player_field::kSaveContext), game::g_save_header_cells.address + 4);
    EXPECT_EQ(text(game::g_save_headers.address + 48 + 0x14), "GHOST1");
    EXPECT_EQ(mem_u8(rdram(), player + 0x42), 4);
    // Entry 13 * 2 + 5 = 31 is where the run's vehicle values go, the 5 being the ghost's model.
    // The columns take the stored setting bytes in order, so column 0 holds 0x60 and column 9
    // holds 0x69.
    const std::uint32_t entry = 13 * 2 + 5;
    EXPECT_EQ(mem_u8(rdram(), game::kRowDefaultsColumn0 + entry), 0x60);
    EXPECT_EQ(mem_u8(rdram(), game::kRowDefaultsColumn9 + entry), 0x69);
    // The sum is made in double and narrowed once at the end. Exact equality needs the same
    // rounding here, as 0.85 has no exact float form.
    EXPECT_EQ(mem_f32(rdram(), game::kFrontScales + 4 * entry), static_cast<float>(0.75 + -25 / 100.0));
    EXPECT_EQ(mem_f32(rdram(), game::kRearScales + 4 * entry), static_cast<float>(0.75 + 10 / 100.0));
    // Model entries are 8 bytes long, so this is entrant 1's; the player's own model byte is at
    // offset 1 of the entry before it.
    const std::uint32_t model = game::g_model_entries.address + 8;
    EXPECT_EQ(mem_u8(rdram(), model + 1), 5);
    EXPECT_EQ(mem_u8(rdram(), model + 5), 1);
    EXPECT_EQ(mem_u8(rdram(), model + 6), 0xB0);
    EXPECT_EQ(mem_u8(rdram(), model + 7), 6);
    EXPECT_EQ(mem_u8(rdram(), game::vehicle_race_record(1) + game::race::kDriverKind), 2);
    // The vehicle is stepped at the rate the ghost was recorded with, 0.5, and not at the current
    // game's 0.25.
    EXPECT_EQ(mem_f32(rdram(), game::vehicle_race_record(1) + game::race::kStepSeconds), 0.5f);
    EXPECT_EQ(mem_u32(rdram(), ghost(1) + gr::kSamples), kGhostBuffers + 0x1000);
    EXPECT_EQ(static_cast<std::int8_t>(mem_u8(rdram(), ghost(1) + gr::kOwner)), 0) << "a ghost keeps its owner byte";
}

TEST_F(Ghosts, TheFirstGhostThatCannotBeOpenedEndsTheLoading) {
    write_u8(rdram(), game::g_ram_expanded.address, 1);
    // This first run binds the record cells that the saved ghosts refer to.
    run();
    write_u16(rdram(), game::g_player_count.address, 1);
    for (std::uint32_t j = 1; j < 4; ++j) saved_ghost(j, 0);
    // The third result would succeed if it were asked for, so a count of 2 shows that loading
    // stopped at the second ghost and did not just skip it.
    calls_["open"].returns({1, 0, 1});
    run();
    EXPECT_EQ(mem_s16(rdram(), game::g_player_count.address), 2) << "the ghost after the failed one is not tried";
}

TEST_F(Ghosts, WithTheRaceTextOffOneVehicleRacesAndNothingIsAllocated) {
    write_u16(rdram(), game::g_player_count.address, 2);
    // With this byte at 1 the set-up cuts the race to one vehicle, although two players were
    // entered.
    write_u8(rdram(), game::g_race_restart.address, 1);
    // A marker value: if it is still there afterwards, the set-up neither replaced nor cleared the
    // buffer pointer.
    write_u32(rdram(), ghost(0) + gr::kSamples, 0xCAFEu);
    run();
    EXPECT_EQ(mem_s16(rdram(), game::g_race_vehicle_count.address), 1);
    EXPECT_EQ(mem_s16(rdram(), game::g_player_count.address), 1);
    EXPECT_EQ(mem_u32(rdram(), ghost(0) + gr::kSamples), 0xCAFEu);
    // Searching backwards from position 0 can match only at the start of the string, so this tests
    // whether the entry begins with "alloc".
    for (const std::string& call : calls_.log()) EXPECT_EQ(call.rfind("alloc", 0), std::string::npos);
}

TEST_F(Ghosts, MendASaveCellOfZeroReadsThroughThePortsCell) {
    write_u32(rdram(), game::player_record(0) + game::player_field::kSaveContext, 0);
    // Port 1 picks the second pointer in the table. That table entry then serves as the player's
    // cell, which is why the setting call receives its address.
    write_u8(rdram(), game::player_record(0) + game::player_field::kPort, 1);
    write_u32(rdram(), game::g_port_profile_ptrs.address + 4, kHeader);
    run();
    EXPECT_EQ(mem_u32(rdram(), ghost(0) + gr::kCourseValue), 0x1234u);
    EXPECT_EQ(text(ghost(0) + gr::kName), "ACE");
    EXPECT_EQ(calls_.log().front(),
              "setting(" + std::to_string(static_cast<std::int32_t>(game::g_port_profile_ptrs.address + 4)) + ")");
}

TEST_F(Ghosts, MendAChainEndingInZeroGivesZeroForTheSaveFields) {
    // Nonzero values are planted first, so the zeros checked below must have been written by the
    // set-up and not left over.
    write_u32(rdram(), ghost(0) + gr::kCourseValue, 0xFFFF);
    write_u8(rdram(), ghost(0) + gr::kSettings, 0xEE);
    // Breaks only the last link: the course value and settings lie behind it, while the name comes
    // from the header before it.
    write_u32(rdram(), kDataCell, 0);
    run();
    EXPECT_EQ(mem_u32(rdram(), ghost(0) + gr::kCourseValue), 0u);
    EXPECT_EQ(mem_u8(rdram(), ghost(0) + gr::kSettings), 0);
    EXPECT_EQ(text(ghost(0) + gr::kName), "ACE") << "the header is still there";

    // Breaking the first link takes the header away as well, so now the name is empty too.
    write_u32(rdram(), kOwnCell, 0);
    run();
    EXPECT_EQ(text(ghost(0) + gr::kName), "");
    EXPECT_EQ(mem_u32(rdram(), ghost(0) + gr::kCourseValue), 0u);
}

TEST_F(Ghosts, MendAnExhaustedHeapLeavesTheRunUnrecorded) {
    // The capacity must fall to 0 along with the buffer. Left at 3600 with a null buffer, it would
    // allow samples to be written from address 0 up.
    calls_["alloc"].returns({0});
    run();
    EXPECT_EQ(mem_u32(rdram(), ghost(0) + gr::kSamples), 0u);
    EXPECT_EQ(mem_u32(rdram(), ghost(0) + gr::kCapacity), 0u) << "nothing is recorded into address 0";
}

}  // namespace
}  // namespace world_ghost_test
