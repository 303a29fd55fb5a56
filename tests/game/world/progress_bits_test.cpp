// The per-track progress bits over hand-made save data reached through a player's own save
// cell and through its port's cell: which tracks keep a mask, both copies on the race tracks,
// the commit of an own save, the demo race, and save data that is not loaded.
#include "game/world/progress_bits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_u16;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// Two separate chains of the same shape: cell, profile, handle at profile + 0x2C, then the data.
// Since the data blocks differ, a read or write through the wrong chain shows in the wrong block.
constexpr std::uint32_t kOwnCell = 0x80300000u;
constexpr std::uint32_t kOwnProfile = 0x80300100u;
constexpr std::uint32_t kOwnHandle = 0x80300200u;
constexpr std::uint32_t kOwnData = 0x80310000u;
constexpr std::uint32_t kPortProfile = 0x80300400u;
constexpr std::uint32_t kPortHandle = 0x80300500u;
constexpr std::uint32_t kPortData = 0x80320000u;

// Player 0 reaches its data through the save cell in its own record, player 1 through the cell of
// its port. Only the first kind leads to a commit.
class ProgressBits : public ::testing::Test {
protected:
    ProgressBits() {
        test_support::GuestMachine::register_rows(game::progress_bits_rows());
        // Both arguments are logged, the save cell and the track number, so the test sees which
        // record would be written.
        calls_.add("commit", game::routine::save_record_pair_commit, 2);
        // Player 0 has a save of its own; player 1 uses the cell of its port 2.
        write_u32(rdram(), game::player_record(0) + game::player_field::kSaveContext, kOwnCell);
        write_u32(rdram(), kOwnCell, kOwnProfile);
        write_u32(rdram(), kOwnProfile + 0x2C, kOwnHandle);
        write_u32(rdram(), kOwnHandle, kOwnData);
        // Port 2 differs from the player number 1, so using the player number to find the cell
        // would miss it. The cells are four bytes each, hence the offset 8 below.
        write_u8(rdram(), game::player_record(1) + game::player_field::kPort, 2);
        write_u32(rdram(), game::g_port_profile_ptrs.address + 8, kPortProfile);
        write_u32(rdram(), kPortProfile + 0x2C, kPortHandle);
        write_u32(rdram(), kPortHandle, kPortData);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // The track is a signed byte: -1 is stored as 0xFF and must be read back as negative.
    void track(std::int8_t t) { write_u8(rdram(), game::g_current_track.address, static_cast<std::uint8_t>(t)); }
    // The answer is the masked bit in its place, not 0 or 1: bit 4 gives 0x10. A plain 1 also
    // stands for a track without a mask.
    std::uint32_t test(std::uint32_t player, std::uint32_t bit) {
        return machine_.call().u32(player).u32(bit).call(game::routine::progress_bit_test);
    }
    void set(std::uint32_t player, std::uint32_t bit) {
        machine_.call().u32(player).u32(bit).call(game::routine::progress_bit_set);
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(ProgressBits, TheTestReadsTheCurrentTracksMaskOrAnswersOne) {
    // Race tracks keep a halfword every 96 bytes, arenas every 64, both indexed by the full track
    // number. Track 3 is at 0x208 in the data and track 15 at 0x588.
    write_u16(rdram(), kOwnData + 96 * 3 + 0xE8, 0x0010);
    write_u16(rdram(), kOwnData + 64 * 15 + 0x1C8, 0x8000);
    write_u16(rdram(), kPortData + 96 * 0 + 0xE8, 0x0003);
    struct Row {
        const char* shows;
        std::int8_t track;
        std::uint32_t player;
        std::uint32_t bit;
        std::uint32_t answer;
    };
    // The shift count uses its low five bits, so 36 acts as 4. Bit 17 becomes 0x20000, which a
    // 16-bit mask can never contain, so the answer is 0.
    const std::vector<Row> rows = {
        {"race track, set bit", 3, 0, 4, 0x10},
        {"race track, clear bit", 3, 0, 5, 0},
        {"bit 36 is bit 4", 3, 0, 36, 0x10},
        {"bit 17 is past the mask", 3, 0, 17, 0},
        {"arena", 15, 0, 15, 0x8000},
        {"arena, clear bit", 15, 0, 1, 0},
        {"port cell", 0, 1, 1, 0x2},
        {"track 9 keeps no mask", 9, 0, 5, 1},
        {"track 6 keeps no mask", 6, 0, 5, 1},
        {"track 13 keeps no mask", 13, 0, 5, 1},
        {"track 18 keeps no mask", 18, 0, 5, 1},
        {"negative track", -1, 0, 5, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        track(row.track);
        EXPECT_EQ(test(row.player, row.bit), row.answer);
    }
    // Bit 5 is clear in track 3's mask, as the second row showed, so the 1 can only come from the
    // game mode.
    track(3);
    write_u32(rdram(), game::g_game_mode.address, 0x8);
    EXPECT_EQ(test(0, 5), 1u) << "the demo race answers 1";
}

TEST_F(ProgressBits, TheSetMarksBothCopiesAndCommitsAnOwnSave) {
    struct Row {
        const char* shows;
        std::int8_t track;
        std::uint32_t player;
        std::uint32_t bit;
        std::uint32_t mask;  // address of the first mask, 0 none
        std::uint32_t copy;  // address of the second, 0 none
        std::uint16_t after;
        std::string commit;
    };
    // The second copy lies 0x240 after the first, which is six records of 96 bytes. Each row uses
    // a track of its own because the memory is not reset between rows and the masks keep their
    // bits.
    const std::vector<Row> rows = {
        {"race track, own save", 3, 0, 4, kOwnData + 96 * 3 + 0xE8, kOwnData + 96 * 3 + 0x328, 0x10,
         "commit(" + std::to_string(static_cast<std::int32_t>(kOwnCell)) + ",3)"},
        {"bit 17 changes nothing", 2, 0, 17, kOwnData + 96 * 2 + 0xE8, kOwnData + 96 * 2 + 0x328, 0,
         "commit(" + std::to_string(static_cast<std::int32_t>(kOwnCell)) + ",2)"},
        {"arena, own save", 15, 0, 0, kOwnData + 64 * 15 + 0x1C8, 0, 0x1,
         "commit(" + std::to_string(static_cast<std::int32_t>(kOwnCell)) + ",15)"},
        {"port cell: memory only", 5, 1, 15, kPortData + 96 * 5 + 0xE8, kPortData + 96 * 5 + 0x328, 0x8000, ""},
        {"track 9: nothing", 9, 0, 3, 0, 0, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // The log is cleared for each row, so a commit from the row before cannot satisfy this
        // one.
        calls_.clear();
        track(row.track);
        set(row.player, row.bit);
        if (row.mask != 0) {
            EXPECT_EQ(mem_u16(rdram(), row.mask), row.after);
        }
        // Arenas have a single mask, so their row has no second address to look at.
        if (row.copy != 0) {
            EXPECT_EQ(mem_u16(rdram(), row.copy), row.after);
        }
        // Bit 17 still commits although the mask stays 0, while a save reached through the port's
        // cell is changed in memory and never committed.
        EXPECT_EQ(calls_.log(), row.commit.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.commit});
    }
    write_u32(rdram(), game::g_game_mode.address, 0x8);
    // No row used track 4, so its mask is still 0 and a stray bit would be seen.
    track(4);
    set(0, 2);
    EXPECT_EQ(mem_u16(rdram(), kOwnData + 96 * 4 + 0xE8), 0) << "the demo race sets nothing";
}

// Without loaded save data every test answers 1 and a set changes nothing, on every path.
TEST_F(ProgressBits, WithoutLoadedSaveDataTheTestAnswersOneAndTheSetDoesNothing) {
    // The two chains are cut at different links: player 0's profile has no handle, player 1's
    // handle has no data. Both must count as not loaded.
    write_u32(rdram(), kOwnProfile + 0x2C, 0);
    write_u32(rdram(), kPortHandle, 0);
    // Track 0 and track 15 cover the race and the arena masks.
    for (const std::int8_t t : {0, 15}) {
        track(t);
        for (const std::uint32_t player : {0u, 1u}) {
            EXPECT_EQ(test(player, 3), 1u) << int{t} << " " << player;
            set(player, 3);
        }
    }
    EXPECT_TRUE(calls_.log().empty());
}

}  // namespace
}  // namespace world_test
