// The six vehicle slots handed out before a race: players, computer drivers and empty slots
// by game type, the random draw of game type 3 against a model of the game's generator, and
// the series race's entry numbers from the standings.
#include "game/world/race_model_entries.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace world_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

namespace me = game::model_entry;

struct Slot {
    int number;
    int used;
    int selection;
    bool operator==(const Slot&) const = default;
};

class ModelEntries : public ::testing::Test {
protected:
    ModelEntries() {
        test_support::GuestMachine::register_rows(game::race_model_entries_rows());
        // 0x55 marks a number the set-up has not written; empty slots must keep it.
        for (std::uint32_t i = 0; i < 6; ++i) write_u8(rdram(), entry(i) + me::kEntryNumber, 0x55);
        write_u8(rdram(), game::g_current_track.address, 4);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    static std::uint32_t entry(std::uint32_t i) { return game::g_model_entries.address + 8 * i; }
    // Writes three inputs and runs the set-up. The generator state and the course bytes, which
    // some tests also vary, must be in place before this call.
    void set_up(std::int32_t type, std::int16_t players, std::int16_t request) {
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(type));
        write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(players));
        write_u16(rdram(), game::g_cpu_entrant_request.address, static_cast<std::uint16_t>(request));
        machine_.call().call(game::routine::race_model_entries_setup);
    }
    std::vector<Slot> slots() {
        std::vector<Slot> out;
        for (std::uint32_t i = 0; i < 6; ++i) {
            out.push_back({mem_u8(rdram(), entry(i) + me::kEntryNumber), mem_u8(rdram(), entry(i) + me::kUsed),
                           mem_u8(rdram(), entry(i) + me::kSelection)});
            // Empty slots carry the track too, so it is checked for all six.
            EXPECT_EQ(mem_u8(rdram(), entry(i) + me::kTrack), 4) << "slot " << i;
        }
        return out;
    }
    int vehicles() { return mem_s16(rdram(), game::g_race_vehicle_count.address); }

    test_support::GuestMachine machine_;
};

TEST_F(ModelEntries, PlayersComputerDriversAndEmptySlotsByGameType) {
    struct Row {
        const char* shows;
        std::int32_t type;
        std::int16_t players;
        std::int16_t request;
        int vehicles;
        std::vector<Slot> slots;
    };
    const Slot empty{0x55, 0, 7};
    // The vehicle count is players plus requested drivers, at most 6: 2 + 6 gives 6 and 1 + 1
    // gives 2. Players take the first slots but the numbers after the drivers', so with four
    // drivers they are 4 and 5. Types 4, 5 and 6 ignore the request and number the players from 0.
    const std::vector<Row> rows = {
        {"two players, six asked",
         0,
         2,
         6,
         6,
         {{4, 0xB0, 6}, {5, 0xB0, 6}, {0, 0xB0, 0}, {1, 0xB0, 0}, {2, 0xB0, 0}, {3, 0xB0, 0}}},
        {"four players leave room for two",
         1,
         4,
         6,
         6,
         {{2, 0xB0, 6}, {3, 0xB0, 6}, {4, 0xB0, 6}, {5, 0xB0, 6}, {0, 0xB0, 0}, {1, 0xB0, 0}}},
        {"one player, one asked", 0, 1, 1, 2, {{1, 0xB0, 6}, {0, 0xB0, 0}, empty, empty, empty, empty}},
        {"type 5 has no computer drivers", 5, 3, 6, 3, {{0, 0xB0, 6}, {1, 0xB0, 6}, {2, 0xB0, 6}, empty, empty, empty}},
        {"type 4 has no computer drivers", 4, 1, 6, 1, {{0, 0xB0, 6}, empty, empty, empty, empty, empty}},
        {"type 6 has no computer drivers", 6, 2, 6, 2, {{0, 0xB0, 6}, {1, 0xB0, 6}, empty, empty, empty, empty}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // Needed for each row: an empty slot keeps its old number, so the row before would show
        // through.
        for (std::uint32_t i = 0; i < 6; ++i) write_u8(rdram(), entry(i) + me::kEntryNumber, 0x55);
        set_up(row.type, row.players, row.request);
        EXPECT_EQ(vehicles(), row.vehicles);
        EXPECT_EQ(slots(), row.slots);
    }
}

// The generator's step and draw, written out: bits 16..30 of the next state, scaled to the
// vehicle count and truncated.
std::vector<int> model_draws(std::uint32_t state, int vehicles, std::set<int> taken, int wanted) {
    std::vector<int> out;
    while (static_cast<int>(out.size()) < wanted) {
        state = state * 1103515245u + 12345u;
        const int r = static_cast<int>((state >> 16) & 0x7FFF);
        // r is at most 32767, so with 6 vehicles the result is 0 to 5: 32767 * 6 >> 15 = 5.
        const int c = (r * vehicles) >> 15;
        // A number already taken is drawn again. The loop can end only if enough numbers are free:
        // here 6 vehicles less the players' 2 leave the 4 wanted.
        if (taken.insert(c).second) out.push_back(c);
    }
    return out;
}

TEST_F(ModelEntries, GameTypeThreeDrawsNewNumbersForTheComputerDrivers) {
    for (const std::uint32_t seed : {1u, 47u, 0xDEADBEEFu, 123456789u}) {
        SCOPED_TRACE(seed);
        write_u32(rdram(), game::g_rand_state.address, seed);
        // With 0 here the numbers are drawn at random; the series test writes 2 and gets them from
        // the standings.
        write_u8(rdram(), game::kCourseEntryIndex, 0);
        set_up(3, 2, 6);
        const std::vector<int> draws = model_draws(seed, 6, {4, 5}, 4);
        const std::vector<Slot> got = slots();
        EXPECT_EQ(got[0], (Slot{4, 0xB0, 6}));
        EXPECT_EQ(got[1], (Slot{5, 0xB0, 6}));
        // The free numbers are 0 to 3 for each seed, so it is their order that shows whether the
        // draws match.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(got[2 + i], (Slot{draws[i], 0xB0, 0})) << "slot " << 2 + i;
    }
}

TEST_F(ModelEntries, ASeriesRaceTakesTheNumbersFromTheStandings) {
    const std::array<std::uint8_t, 6> standings = {10, 11, 12, 13, 14, 15};
    // Entrant e's number is byte 1 of its 76-byte record, here 10 + e.
    for (std::uint32_t e = 0; e < 6; ++e) write_u8(rdram(), game::kEntrantRecords + 76 * e + 1, standings[e]);
    write_u8(rdram(), game::kCourseEntryIndex, 2);
    // Entrant 3 is the player, number 13, and entrant 2 the partner, number 12. Slots 2 and 3 then
    // take entrants 2 and 3, so 12 and 13 both come twice. One player and three requested drivers
    // make 4 vehicles, which leaves slots 4 and 5 empty.
    write_u8(rdram(), game::kCoursePlayer, 3);
    set_up(3, 1, 3);
    EXPECT_EQ(vehicles(), 4);
    EXPECT_EQ(slots(), (std::vector<Slot>{
                           {13, 0xB0, 6}, {12, 0xB0, 0}, {12, 0xB0, 0}, {13, 0xB0, 0}, {0x55, 0, 7}, {0x55, 0, 7}}))
        << "the series player and its partner first, then the slots' own entrants";
}

}  // namespace
}  // namespace world_test
