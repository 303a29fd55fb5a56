// The results order against std::stable_sort over many seeded races of each keying game type,
// the ties with the first place, and the cases a reader can check by hand.
#include "game/world/race_results_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <vector>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace world_test {
namespace {

using runtime::mem_s32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// Event records are 120 bytes apart and indexed by vehicle number; the signed score of game type 4
// lies at +0x14.
constexpr std::uint32_t kEventRecords = 0x80152038u;

// The ranking runs without fakes here: the tests write its inputs to guest memory, call it and
// read the finish order, the tie flags and the tie count back.
class ResultsOrder : public ::testing::Test {
protected:
    ResultsOrder() { test_support::GuestMachine::register_rows(game::race_results_order_rows()); }

    std::uint8_t* rdram() { return machine_.rdram(); }
    void rank() { machine_.call().call(game::routine::race_results_rank); }
    void race(std::int32_t type, std::int16_t players, std::int16_t views) {
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(type));
        write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(players));
        write_u16(rdram(), game::g_view_count.address, static_cast<std::uint16_t>(views));
    }
    // The ranking finds a player's values through this vehicle number, so a test may put any
    // player into any vehicle.
    void drives(std::uint32_t player, std::uint32_t vehicle) {
        write_u16(rdram(), game::vehicle_race_record(player) + game::race::kVehicleNumber,
                  static_cast<std::uint16_t>(vehicle));
    }
    // Element i is the player in place i. Only the first n bytes are read, so what lies behind
    // them is left unchecked unless a test asks for more.
    std::vector<int> order(std::uint32_t n) {
        std::vector<int> out;
        for (std::uint32_t i = 0; i < n; ++i) out.push_back(mem_u8(rdram(), game::g_finish_order.address + i));
        return out;
    }
    // The flags belong to places, not to players: flag 1 says that whoever came second is level
    // with the first.
    std::vector<int> ties() {
        std::vector<int> out;
        for (std::uint32_t i = 0; i < 4; ++i) out.push_back(mem_u8(rdram(), game::g_result_tie_flags.address + i));
        return out;
    }
    // One word write covers the four flag bytes. The ranking adds to the count without clearing
    // it, so this has to run before a race whose count is to be compared.
    void clear_ties() {
        write_u32(rdram(), game::g_result_tie_count.address, 0);
        write_u32(rdram(), game::g_result_tie_flags.address, 0);
    }

    test_support::GuestMachine machine_;
};

// The seed is fixed, so a run can be repeated with the same library. Keys come from only four
// values, which makes ties frequent and lets a wrong order among equals show up. Between zero and
// four players take part, so the empty and the single-player race are covered too.
TEST_F(ResultsOrder, MatchesAStableSortOverSeededRaces) {
    std::mt19937 random(47);
    for (const std::int32_t type : {0, 4, 6}) {
        SCOPED_TRACE(type);
        for (int trial = 0; trial < 10000; ++trial) {
            const auto n = static_cast<std::int16_t>(random() % 5);
            race(type, n, 4);
            clear_ties();
            // Four of six shuffled vehicles are used, so player and vehicle numbers usually
            // differ. Reading a key by the player number instead of the vehicle number would then
            // give a wrong order.
            std::array<std::uint32_t, 6> vehicles{0, 1, 2, 3, 4, 5};
            std::shuffle(vehicles.begin(), vehicles.end(), random);
            std::array<int, 4> primary{};
            std::array<int, 4> secondary{};
            std::array<int, 4> side_totals{};
            for (int s = 0; s < 4; ++s) {
                side_totals[s] = static_cast<int>(random() % 4);
                write_u8(rdram(), game::g_type6_side_out.address + static_cast<std::uint32_t>(s),
                         static_cast<std::uint8_t>(side_totals[s]));
            }
            for (std::uint32_t p = 0; p < 4; ++p) {
                const std::uint32_t v = vehicles[p];
                drives(p, v);
                // Type 4 draws from -1 to 2, so its scores must be compared as signed values; the
                // other two types use 0 to 3.
                primary[p] = static_cast<int>(random() % 4) - (type == 4 ? 1 : 0);
                switch (type) {
                    case 4:
                        write_u32(rdram(), kEventRecords + 120 * v + 0x14, static_cast<std::uint32_t>(primary[p]));
                        break;
                    case 6: {
                        write_u8(rdram(), game::vehicle_record(v) + game::vehicle::kTypeSixCount,
                                 static_cast<std::uint8_t>(primary[p]));
                        const auto side = static_cast<int>(random() % 4);
                        write_u8(rdram(), game::kVehicleSides + v, static_cast<std::uint8_t>(side));
                        // The side is drawn per vehicle and several players may share one. They
                        // then have the same side total, and their own counts decide between them.
                        secondary[p] = side_totals[side];
                        break;
                    }
                    default:
                        write_u8(rdram(), game::vehicle_record(v) + game::vehicle::kResultChoice,
                                 static_cast<std::uint8_t>(primary[p]));
                        break;
                }
            }
            rank();

            // Starts as 0, 1, 2 and so on, so a stable sort leaves the lower player number in
            // front among equal keys, which is the order the ranking has to produce.
            std::vector<int> expected(static_cast<std::size_t>(n));
            std::iota(expected.begin(), expected.end(), 0);
            // Type 0 ranks by position, where the smallest is best; types 4 and 6 rank by points,
            // where the largest is best.
            if (type == 0) {
                std::stable_sort(expected.begin(), expected.end(),
                                 [&](int a, int b) { return primary[a] < primary[b]; });
            } else {
                std::stable_sort(expected.begin(), expected.end(),
                                 [&](int a, int b) { return primary[a] > primary[b]; });
            }
            // Sorting again by side total makes that the stronger key, because a stable sort keeps
            // the count order within equal totals. Counts {1, 3} with totals {2, 0} first give the
            // order 1, 0 and then 0, 1.
            if (type == 6) {
                std::stable_sort(expected.begin(), expected.end(),
                                 [&](int a, int b) { return secondary[a] > secondary[b]; });
            }
            ASSERT_EQ(order(static_cast<std::uint32_t>(n)), expected) << "trial " << trial;
            std::vector<int> flags(4, 0);
            int tie_count = 0;
            for (std::size_t i = 1; n >= 2 && i < expected.size(); ++i) {
                // A tie is judged on the player's own key alone, even in type 6. Someone with the
                // same count as the first place is flagged although its side total is lower, and
                // flagged places need not be next to each other.
                if (primary[expected[i]] == primary[expected[0]]) {
                    flags[i] = 1;
                    ++tie_count;
                }
            }
            ASSERT_EQ(ties(), flags) << "trial " << trial;
            ASSERT_EQ(mem_s32(rdram(), game::g_result_tie_count.address), tie_count) << "trial " << trial;
        }
    }
}

TEST_F(ResultsOrder, HandWorkedRaces) {
    race(0, 4, 4);
    clear_ties();
    // The smallest position wins: player 1 has 1, player 3 has 2, player 0 has 3 and player 2 has
    // 4, which gives the order 1, 3, 0, 2.
    const int positions[4] = {3, 1, 4, 2};
    for (std::uint32_t p = 0; p < 4; ++p) {
        drives(p, p);
        write_u8(rdram(), game::vehicle_record(p) + game::vehicle::kResultChoice,
                 static_cast<std::uint8_t>(positions[p]));
    }
    rank();
    EXPECT_EQ(order(4), (std::vector<int>{1, 3, 0, 2}));
    EXPECT_EQ(mem_s32(rdram(), game::g_result_tie_count.address), 0);

    race(4, 4, 4);
    // Players 1 and 2 share the best score of 9 and keep their player order, so the second place
    // gets the flag. The players still drive the vehicles with their own numbers from the race
    // above.
    const int scores[4] = {5, 9, 9, 1};
    for (std::uint32_t p = 0; p < 4; ++p)
        write_u32(rdram(), kEventRecords + 120 * p + 0x14, static_cast<std::uint32_t>(scores[p]));
    rank();
    EXPECT_EQ(order(4), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(ties(), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(mem_s32(rdram(), game::g_result_tie_count.address), 1);
    // Ranking the same race again finds the same tie and adds it to the count, from 1 to 2.
    rank();
    EXPECT_EQ(mem_s32(rdram(), game::g_result_tie_count.address), 2) << "the count is never cleared here";
}

// The four order bytes start as 9, so it is visible which ones are written. With one player and
// two views the first two entries become 0 and 1, and the others keep their 9.
TEST_F(ResultsOrder, OnePlayerGetsOnlyTheIdentityEntriesOfTheViews) {
    write_u32(rdram(), game::g_finish_order.address, 0x09090909u);
    race(4, 1, 2);
    clear_ties();
    rank();
    EXPECT_EQ(order(4), (std::vector<int>{0, 1, 9, 9}));
    EXPECT_EQ(mem_s32(rdram(), game::g_result_tie_count.address), 0);
}

}  // namespace
}  // namespace world_test
