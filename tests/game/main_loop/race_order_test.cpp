// The track map's slot order over hand-worked races: players first from the top slot down,
// then computer drivers by place; the digit codes of the first four vehicles' times; and the
// slots kept on the map when the entry count and the player count do not fit each other.
#include "game/main_loop/race_order.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace main_loop_test::race_order_cases {
namespace {

using runtime::write_u8;

// One race record as race() stores it: the vehicle number goes into the record at the entry's
// position in the list, but kind and place go under the vehicle's own index. A list that is not in
// vehicle order therefore tests the lookup. Places count from 0, and kind 1 marks a computer
// driver.
struct Entry {
    std::int16_t vehicle;
    std::int8_t driver_kind;
    std::int8_t place;
};

class RaceOrder : public ::testing::Test {
protected:
    RaceOrder() {
        test_support::GuestMachine::register_rows(game::race_order_rows());
        // The log line holds the time, the output address as an offset from the digit table, and
        // the format letter. The time is a float in register 12 and takes the first argument
        // position, so the integer arguments are read from positions 1 and 2.
        calls_.add("digits", game::routine::float_to_digit_codes,
                   [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                       // std::to_string prints a float with six decimals, so 61.5 is logged as
                       // 61.500000 and the expected strings must spell it that way.
                       return "digits(" + std::to_string(runtime::fpr_float(*ctx, 12)) + "," +
                              std::to_string(runtime::arg_u32(rdram, ctx, 1) - game::g_vehicle_time_digits.address) +
                              "," + std::string(1, static_cast<char>(runtime::arg_u32(rdram, ctx, 2))) + ")";
                   });
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    // Writes over the last race without clearing it: records, kinds and player bytes that a
    // shorter row does not mention keep their old values. The count and the player number are what
    // limit a row, and the track map is not touched here.
    void race(std::int8_t count, std::int16_t players, const std::vector<Entry>& entries,
              const std::vector<std::uint8_t>& player_vehicles) {
        write_u8(rdram(), game::g_race_entry_count.address, static_cast<std::uint8_t>(count));
        runtime::write_u16(rdram(), game::g_race_player_count.address, static_cast<std::uint16_t>(players));
        for (std::uint32_t j = 0; j < entries.size(); ++j) {
            const std::uint32_t record = game::vehicle_race_record(j);
            runtime::write_u16(rdram(), record + game::race::kVehicleNumber,
                               static_cast<std::uint16_t>(entries[j].vehicle));
        }
        // Kinds and places belong to the vehicle, found by its index.
        for (const Entry& e : entries) {
            write_u8(rdram(),
                     game::vehicle_race_record(static_cast<std::uint32_t>(e.vehicle)) + game::race::kDriverKind,
                     static_cast<std::uint8_t>(e.driver_kind));
            write_u8(rdram(), game::vehicle_record(static_cast<std::uint32_t>(e.vehicle)) + 0xEE,
                     static_cast<std::uint8_t>(e.place));
        }
        // Player p's record starts with the number of the vehicle that player drives.
        for (std::uint32_t p = 0; p < player_vehicles.size(); ++p) {
            write_u8(rdram(), game::player_record(p), player_vehicles[p]);
        }
    }
    // Reads the slots as signed bytes, so an empty slot holding 0xFF compares as -1.
    std::array<int, 6> slots() {
        std::array<int, 6> s{};
        for (std::uint32_t i = 0; i < 6; ++i) s[i] = runtime::mem_s8(rdram(), game::g_track_map_vehicles.address + i);
        return s;
    }
    std::uint32_t run() { return machine_.call().u32(0).call(game::routine::race_order_prepare); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(RaceOrder, PlayersTakeTheTopSlotsAndComputerDriversFollowByPlace) {
    struct Row {
        const char* shows;
        std::int8_t count;
        std::int16_t players;
        std::vector<Entry> entries;
        std::vector<std::uint8_t> player_vehicles;
        std::array<int, 6> slots;
    };
    // Players fill slots from count - 1 downwards. In the first row player 0 takes slot 3, then
    // places 0, 1 and 3 (vehicles 2, 3 and 1) take slots 2, 1 and 0. In the second row vehicle 3
    // is of kind 2 and gets no slot, so the lowest slot stays -1.
    const std::vector<Row> rows = {
        {"one player and three computer drivers: player in slot 3, the others best place first",
         4,
         1,
         {{0, 0, 2}, {1, 1, 3}, {2, 1, 0}, {3, 1, 1}},
         {0},
         {1, 3, 2, 0, -1, -1}},
        {"two players and four drivers of which one is not a computer driver",
         6,
         2,
         {{0, 0, 5}, {1, 0, 4}, {2, 1, 1}, {3, 2, 0}, {4, 1, 3}, {5, 1, 2}},
         {0, 1},
         {-1, 4, 5, 2, 1, 0}},
        {"records out of vehicle order: places are looked up through each record's vehicle",
         3,
         1,
         {{2, 1, 1}, {0, 0, 2}, {1, 1, 0}},
         {0},
         {2, 1, 0, -1, -1, -1}},
        {"no entries: every slot stays empty", 0, 0, {}, {}, {-1, -1, -1, -1, -1, -1}},
    };
    // The rows share one machine, so the last row also shows that a run empties the map: the row
    // before it left 2, 1 and 0 there.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        race(row.count, row.players, row.entries, row.player_vehicles);
        EXPECT_EQ(run(), 1u);
        EXPECT_EQ(slots(), row.slots);
        EXPECT_EQ(runtime::mem_s16(rdram(), game::g_race_order_ready.address), 1);
    }
}

TEST_F(RaceOrder, EntryCountsThatDoNotFitThePlayersFillOnlySlotsOnTheMap) {
    struct Row {
        const char* shows;
        std::int8_t count;
        std::int16_t players;
        std::array<int, 6> slots;
    };
    // With eight entries and three players, the players belong in slots 7, 6 and 5, of which only
    // slot 5 exists and takes vehicle 2. Vehicles 0 to 4 follow in slots 4 to 0, and vehicle 5
    // would come below slot 0.
    const std::vector<Row> rows = {
        {"no entries and one player: the player's slot would lie before the map", 0, 1, {-1, -1, -1, -1, -1, -1}},
        {"one entry and three players: only the first player has a slot", 1, 3, {0, -1, -1, -1, -1, -1}},
        {"eight entries: slots past the sixth are not written", 8, 3, {4, 3, 2, 1, 0, 2}},
    };
    std::vector<Entry> entries;
    // All six vehicles are computer drivers whose place equals their number, including the three
    // that the players are given.
    for (std::int16_t v = 0; v < 6; ++v) entries.push_back({v, 1, static_cast<std::int8_t>(v)});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        race(row.count, row.players, entries, {0, 1, 2});
        // Guard bytes directly before and after the six slots. A write to slot -1 or slot 6 would
        // change one of them even when the slots themselves look right.
        write_u8(rdram(), game::g_track_map_vehicles.address - 1, 0x5A);
        write_u8(rdram(), game::g_track_map_vehicles.address + 6, 0xA5);
        run();
        EXPECT_EQ(slots(), row.slots);
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_track_map_vehicles.address - 1), 0x5A);
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_track_map_vehicles.address + 6), 0xA5);
    }
}

TEST_F(RaceOrder, FinishedVehiclesShowTheirOwnTimeAndTheOthersTheRunningClock) {
    runtime::write_f32(rdram(), game::g_race_clock.address, 83.25f);
    // First the state byte, then the vehicle's own time. State 2 must behave like 0 and take the
    // clock; just state 1 selects the stored time, even for 90.75, which is later than the clock's
    // 83.25.
    const std::array<std::pair<std::uint8_t, float>, 4> vehicles = {{{1, 61.5f}, {0, 70.0f}, {2, 65.0f}, {1, 90.75f}}};
    for (std::uint32_t v = 0; v < 4; ++v) {
        write_u8(rdram(), game::vehicle_record(v) + 0xEF, vehicles[v].first);
        runtime::write_f32(rdram(), game::vehicle_record(v) + 0xF0, vehicles[v].second);
    }
    run();
    // The times 70 and 65 must not appear. Each vehicle's codes start 8 bytes after those of the
    // one before.
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"digits(61.500000,0,f)", "digits(83.250000,8,f)",
                                                      "digits(83.250000,16,f)", "digits(90.750000,24,f)"}));
}

}  // namespace
}  // namespace main_loop_test::race_order_cases
