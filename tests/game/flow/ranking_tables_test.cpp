// The ranking tables against a sorted-merge model over seeded profiles: each profile's rows
// (ascending, empty places last, with ties among profiles) merged one after another, every row
// compared with the model's stable merge (existing entries first on equal times, five kept) and
// its owners; a profile without data ignored; clear and reset.
#include "game/flow/ranking_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/memory_routines.h"
#include "tests/game/flow/save_data_machine.h"

namespace flow_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u32;

// An Entry is a place that is filled: merged skips times that are not positive and table_row skips
// zero ones, so a Row with empty places is shorter than five. The defaulted comparison is exact on
// the float, which holds because times are copied and not computed.
struct Entry {
    float time;
    std::uint32_t owner;
    bool operator==(const Entry&) const = default;
};
using Row = std::vector<Entry>;

// Merging is a stable sort of the kept entries followed by the profile's times, the first five
// positive ones kept.
Row merged(const Row& kept, const std::vector<float>& times, std::uint32_t owner) {
    Row all = kept;
    for (float t : times) {
        // Empty places are stored as zero, and without this test they would sort to the front as
        // the best times.
        if (t > 0.0f) all.push_back({t, owner});
    }
    // The sort has to be stable: the kept entries come first in the list, so with 62.5 held by A
    // and 62.5 arriving from B, A stays ahead of B.
    std::stable_sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    // The cut comes after the sort, so a fast new time pushes the slowest kept entry out of a full
    // row.
    if (all.size() > 5) all.resize(5);
    return all;
}

class RankingTables : public SaveDataMachine {
protected:
    // The routines must be registered before the reset is called. The reset writes 0xFFFFFFFF to
    // the owners, which table_row expects at each empty place from the first merge on.
    RankingTables() {
        test_support::GuestMachine::register_rows(game::ranking_tables_rows());
        test_support::GuestMachine::register_rows(game::memory_routine_rows());
        machine_.call().call(game::routine::ranking_tables_reset);
    }

    // Profile k: its context, profile and data at their own test addresses.
    std::uint32_t profile(std::uint32_t k, const std::vector<std::vector<float>>& rows) {
        // Contexts are 0x1000 apart and the data block ends at 0x100 + 2064 = 0x910, so
        // neighbouring profiles do not overlap.
        const std::uint32_t context = 0x80540000u + 0x1000 * k;
        const std::uint32_t data = context + 0x100;
        // The merge finds the times through a chain: context to profile, profile + 0x2C to a cell,
        // and the cell to the data.
        runtime::write_u32(rdram(), context, context + 0x10);
        runtime::write_u32(rdram(), context + 0x10 + 0x2C, context + 0x80);
        runtime::write_u32(rdram(), context + 0x80, data);
        runtime::fill_guest(rdram(), data, 0, 2064);
        for (std::uint32_t r = 0; r < rows.size(); ++r) {
            for (std::uint32_t i = 0; i < rows[r].size(); ++i) {
                // Three rows of 20 bytes share a 96-byte stride. Row 4, place 2 is at 144 + 96 +
                // 20 + 8 = 268.
                runtime::write_f32(rdram(), data + 144 + 96 * (r / 3) + 20 * (r % 3) + 4 * i, rows[r][i]);
            }
        }
        // The context address doubles as the owner value the tables are expected to hold.
        return context;
    }
    Row table_row(std::uint32_t r) {
        Row row;
        for (std::uint32_t i = 0; i < 5; ++i) {
            // Times and owners are laid out differently: times have a 96-byte stride with the rows
            // starting 4 bytes in, owners a packed 60-byte stride. For row 4, place 2 the offsets
            // are 128 and 88.
            const float t = mem_f32(rdram(), 0x80150F88u + 96 * (r / 3) + 4 + 20 * (r % 3) + 4 * i);
            const std::uint32_t owner = mem_u32(rdram(), 0x80151690u + 60 * (r / 3) + 20 * (r % 3) + 4 * i);
            if (t != 0.0f) {
                row.push_back({t, owner});
            } else {
                EXPECT_EQ(owner, 0xFFFFFFFFu) << "an empty place has no owner";
            }
        }
        return row;
    }
};

TEST_F(RankingTables, SeededProfilesMergeAsTheSortedMergeModelSays) {
    std::mt19937 random(5);
    // The repeated 62.5 makes ties likelier, and each value is exact in a float.
    const float times[] = {61.0f, 62.5f, 62.5f, 64.0f, 59.75f, 70.0f, 58.0f, 66.25f};
    std::vector<Row> model(36);
    for (std::uint32_t k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        std::vector<std::vector<float>> rows(36);
        for (auto& row : rows) {
            // The count runs from 0 to 5; places not filled stay zero from the fill in profile.
            const std::uint32_t count = random() % 6;
            for (std::uint32_t i = 0; i < count; ++i) row.push_back(times[random() % std::size(times)]);
            std::sort(row.begin(), row.end());
        }
        const std::uint32_t context = profile(k, rows);
        machine_.call().u32(context).call(game::routine::ranking_tables_merge);
        for (std::uint32_t r = 0; r < 36; ++r) {
            // The model carries over from profile to profile like the guest tables, so the check
            // stops at the first difference.
            model[r] = merged(model[r], rows[r], context);
            ASSERT_EQ(table_row(r), model[r]) << "row " << r;
        }
    }
}

TEST_F(RankingTables, AProfileWithoutDataOrTimesChangesNothingAndTheFirstOfEqualTimesStaysAhead) {
    const std::uint32_t first = profile(0, {{50.0f, 60.0f}});
    const std::uint32_t second = profile(1, {{50.0f}});
    const std::uint32_t empty = profile(2, {});
    machine_.call().u32(first).call(game::routine::ranking_tables_merge);
    machine_.call().u32(empty).call(game::routine::ranking_tables_merge);
    // Only the link is cut. The times stay in the data block, so writing the cell's address back
    // is enough for the later merge.
    runtime::write_u32(rdram(), 0x80541000u + 0x10 + 0x2C, 0);  // the second profile's data released
    machine_.call().u32(second).call(game::routine::ranking_tables_merge);
    EXPECT_EQ(table_row(0), (Row{{50.0f, first}, {60.0f, first}}));
    runtime::write_u32(rdram(), 0x80541000u + 0x10 + 0x2C, 0x80541080u);
    machine_.call().u32(second).call(game::routine::ranking_tables_merge);
    EXPECT_EQ(table_row(0), (Row{{50.0f, first}, {50.0f, second}, {60.0f, first}}));
}

TEST_F(RankingTables, ClearEmptiesTheTimesAndRecordTablesAndResetAlsoTheOwnersAndStartUpBlocks) {
    struct Area {
        std::uint32_t address, bytes;
        bool by_clear;
    };
    const Area areas[] = {{0x80150F88u, 1152, true}, {0x80151410u, 256, true}, {0x80151578u, 96, true},
                          {0x801515F8u, 24, true},   {0x80151618u, 112, true}, {0x80151968u, 260, false},
                          {0x80151A78u, 40, false}};
    // A nonzero fill tells a cleared byte from an untouched one.
    for (const Area& a : areas) runtime::fill_guest(rdram(), a.address, 0x77, a.bytes);
    runtime::fill_guest(rdram(), 0x80151690u, 0x11, 720);
    machine_.call().call(game::routine::ranking_tables_clear);
    for (const Area& a : areas) {
        for (std::uint32_t i = 0; i < a.bytes; ++i) {
            ASSERT_EQ(runtime::mem_u8(rdram(), a.address + i), a.by_clear ? 0 : 0x77) << std::hex << a.address + i;
        }
    }
    EXPECT_EQ(mem_u32(rdram(), 0x80151690u), 0x11111111u) << "clear leaves the owners";
    machine_.call().call(game::routine::ranking_tables_reset);
    for (const Area& a : areas) {
        for (std::uint32_t i = 0; i < a.bytes; ++i) ASSERT_EQ(runtime::mem_u8(rdram(), a.address + i), 0);
    }
    // The 720 bytes are 36 rows of five owner words.
    for (std::uint32_t w = 0; w < 720; w += 4) ASSERT_EQ(mem_u32(rdram(), 0x80151690u + w), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace flow_test
