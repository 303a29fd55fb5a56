// The progress tables' accessors, the score matrix and the totals: column tests over present
// players only, the getters' signed bytes, the score byte wrapping, and stats_accumulate against
// a model of the field table written here, on seeded save blocks, with every byte outside the
// named fields left alone.
#include "game/world/progress_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/save_records.h"
#include "tests/game/world/player_saves.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace world_test {
namespace progress_tables_test {

using runtime::mem_f32;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// Several tests read or add to bytes they never wrote, such as the getters' column 2 and the score
// bytes, so they rely on a machine whose memory starts at zero.
class ProgressTables : public ::testing::Test {
protected:
    // machine_ is a member, so it is already constructed when this body registers the rows of the
    // routines under test.
    ProgressTables() { test_support::GuestMachine::register_rows(game::progress_table_rows()); }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Three arguments are passed on every call, with 0 for the ones a routine has no use for. The
    // cast to signed lets a getter's negative result be compared directly.
    std::int32_t call(std::uint32_t routine, std::int32_t a0, std::int32_t a1 = 0, std::int32_t a2 = 0) {
        return static_cast<std::int32_t>(machine_.call().s32(a0).s32(a1).s32(a2).call(routine));
    }
    // The count is taken signed so that a test can store -1, which lands in memory as 0xFFFF.
    void players(std::int16_t count) {
        write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(count));
    }

    test_support::GuestMachine machine_;
};

// Each table is four rows, one per player, of `columns` bytes. The answer for a column is 1 only
// if some row below the player count holds a non-zero byte there.
TEST_F(ProgressTables, AColumnCountsOnlyWhenAPresentPlayerHasIt) {
    struct Case {
        std::uint32_t routine;
        std::uint32_t table;
        std::uint32_t columns;
    };
    for (const Case& t : {Case{game::routine::grid_column_any_w19, 0x80150DD8u, 19},
                          Case{game::routine::grid_column_any_w4, 0x80150E88u, 4}}) {
        fill(rdram(), t.table, 4 * t.columns, 0);
        // With 19 columns this is byte 2 * 19 + 1 = 39, with 4 columns byte 9, so a routine using
        // the wrong row width misses the mark.
        write_u8(rdram(), t.table + 2 * t.columns + 1, 1);  // row 2, column 1
        struct Row {
            std::int16_t players;
            std::int32_t column;
            std::int32_t any;
        };
        // Two players reach rows 0 and 1 only, so the mark in row 2 first counts at three. Counts
        // of 0 and -1 scan no row, and columns 0 and 2 show that a neighbour's mark does not leak
        // over.
        for (const Row& r :
             {Row{0, 1, 0}, Row{-1, 1, 0}, Row{2, 1, 0}, Row{3, 1, 1}, Row{4, 1, 1}, Row{4, 0, 0}, Row{4, 2, 0}}) {
            players(r.players);
            EXPECT_EQ(call(t.routine, r.column), r.any) << t.columns << " columns, " << r.players << " players";
        }
        // With one player only row 0 is in reach, so the 1 comes from this byte and not from row
        // 2. The result is also a plain 1, not the stored 0xFF or -1.
        write_u8(rdram(), t.table + 0 * t.columns + 1, 0xFF);  // any non-zero byte counts
        players(1);
        EXPECT_EQ(call(t.routine, 1), 1);
    }
}

TEST_F(ProgressTables, TheGettersReadTheirOwnTableSigned) {
    struct Case {
        std::uint32_t routine;
        std::uint32_t table;
        std::int32_t columns;
    };
    // The 8-column table ends where the 9-column one starts: 0x80150EB8 + 4 * 8 = 0x80150ED8. A
    // wrong base or width would therefore read a neighbouring table.
    for (const Case& t :
         {Case{game::routine::grid_byte_get_w13, 0x80150E30u, 13},
          Case{game::routine::grid_byte_get_w8, 0x80150EB8u, 8}, Case{game::routine::grid_byte_get_w9, 0x80150ED8u, 9},
          Case{game::routine::grid_byte_get_w5, 0x80150F00u, 5},
          Case{game::routine::grid_byte_get_w6, 0x80150F40u, 6}}) {
        // The last cell of the last row depends on the full row width: for 13 columns it is byte 3
        // * 13 + 12 = 51. 0xFE has its top bit set, so it must come back sign-extended as -2.
        write_u8(rdram(), t.table + 3 * t.columns + (t.columns - 1), 0xFE);
        write_u8(rdram(), t.table + 1, 1);
        EXPECT_EQ(call(t.routine, 3, t.columns - 1), -2) << t.columns;
        EXPECT_EQ(call(t.routine, 0, 1), 1) << t.columns;
        EXPECT_EQ(call(t.routine, 0, 2), 0) << t.columns;
    }
}

// The routine adds to the byte instead of storing it: two calls with 3 leave 6. Rows are four
// bytes wide, so [1][2] is byte 1 * 4 + 2 = 6.
TEST_F(ProgressTables, AScoreByteAddsAndWrapsAndTakesItsIndexesAsSignedBytes) {
    call(game::routine::player_byte_set, 1, 2, 3);
    call(game::routine::player_byte_set, 1, 2, 3);
    EXPECT_EQ(runtime::mem_s8(rdram(), game::g_player_score_bytes.address + 6), 6);
    // 6 + 125 = 131 does not fit a signed byte and wraps to 131 - 256 = -125, so there is no
    // clamping at 127.
    call(game::routine::player_byte_set, 1, 2, 125);
    EXPECT_EQ(runtime::mem_s8(rdram(), game::g_player_score_bytes.address + 6), -125);
    // 0x101 and 0x1FF are the bytes 1 and -1: [1][-1] is byte 3.
    call(game::routine::player_byte_set, 0x101, 0x1FF, 9);
    EXPECT_EQ(runtime::mem_s8(rdram(), game::g_player_score_bytes.address + 3), 9);
}

// The field table of the totals, as the records screen's combination defines it.
enum class Op { Add16, Add32, AddF, Or16, Max32, Max16, Best };
// The offset counts from the start of a record and serves both sides, since a saved record and its
// total share one layout.
struct ModelField {
    std::uint32_t offset;
    Op op;
};
// `saved` is an offset into a player's save data, while `totals` is an absolute guest address.
// Both sides hold `count` records of `size` bytes.
struct ModelPart {
    std::uint32_t saved, totals, count, size;
    std::vector<ModelField> fields;
};

// The saved parts lie end to end, for example 0x8C + 12 * 96 = 0x50C, but the totals have gaps
// between them, so each part needs its own totals address. Offsets not listed here are bytes the
// routine must leave unchanged.
std::vector<ModelPart> model_parts() {
    std::vector<ModelField> course{{0x40, Op::AddF}};
    for (std::uint32_t o = 0x44; o <= 0x54; o += 2) course.push_back({o, Op::Add16});
    course.push_back({0x58, Op::Add32});
    course.push_back({0x5C, Op::Or16});
    std::vector<ModelField> event{
        {0x04, Op::Max32}, {0x08, Op::Max32}, {0x0C, Op::Add32}, {0x10, Op::Add16}, {0x12, Op::Add16}};
    for (std::uint32_t o = 0x14; o <= 0x38; o += 4) event.push_back({o, Op::Add32});
    event.push_back({0x3C, Op::Or16});
    std::vector<ModelField> single{{0x04, Op::Best}, {0x08, Op::AddF}};
    for (std::uint32_t o = 0x0C; o <= 0x14; o += 2) single.push_back({o, Op::Add16});
    std::vector<ModelField> series;
    for (std::uint32_t o = 0x04; o <= 0x0E; o += 2) series.push_back({o, Op::Add16});
    series.push_back({0x10, Op::Max16});
    series.push_back({0x18, Op::Add32});
    return {{0x8C, 0x80150F88u, 12, 96, course},
            {0x50C, 0x80151410u, 4, 64, event},
            {0x60C, 0x80151578u, 8, 12, {{0x04, Op::Add16}, {0x06, Op::Add16}, {0x08, Op::Add16}, {0x0A, Op::Add16}}},
            {0x66C, 0x801515F8u, 1, 24, single},
            {0x684, 0x80151618u, 4, 28, series}};
}

// Works on a copy of guest memory with the same guest addresses and the same accessors as the real
// run, so the two images can be compared word by word.
void model_accumulate(std::vector<std::uint8_t>& ram, std::uint32_t data) {
    auto u16 = [&](std::uint32_t a) { return mem_u16(ram.data(), a); };
    auto u32 = [&](std::uint32_t a) { return mem_u32(ram.data(), a); };
    auto f32 = [&](std::uint32_t a) { return mem_f32(ram.data(), a); };
    std::uint8_t* r = ram.data();
    for (const ModelPart& part : model_parts()) {
        for (std::uint32_t k = 0; k < part.count; ++k) {
            for (const ModelField& f : part.fields) {
                // For record 1 of the first part and field 0x5C this gives 0x80150F88 + 96 + 0x5C
                // = 0x80151044, fed from save offset 0x8C + 96 + 0x5C = 0x148.
                const std::uint32_t t = part.totals + part.size * k + f.offset;
                const std::uint32_t s = data + part.saved + part.size * k + f.offset;
                switch (f.op) {
                    case Op::Add16:
                        // The sum is formed as an int and cut back to 16 bits, so 0xFFFF + 2
                        // becomes 1.
                        write_u16(r, t, static_cast<std::uint16_t>(u16(t) + u16(s)));
                        break;
                    case Op::Add32:
                        write_u32(r, t, u32(t) + u32(s));
                        break;
                    case Op::AddF:
                        write_f32(r, t, f32(t) + f32(s));
                        break;
                    case Op::Or16:
                        write_u16(r, t, static_cast<std::uint16_t>(u16(t) | u16(s)));
                        break;
                    case Op::Max32:
                        // The comparison is unsigned: 0x80000000 beats 1. The random data reaches
                        // such values.
                        write_u32(r, t, std::max(u32(t), u32(s)));
                        break;
                    case Op::Max16:
                        write_u16(r, t, std::max(u16(t), u16(s)));
                        break;
                    case Op::Best:
                        // A total of 0 means no time yet, so any positive time replaces it; after
                        // that only a smaller positive one does. 97.0 then 42.25 leaves 42.25, and
                        // 0.0 or -3.5 from a save is ignored.
                        if (f32(s) > 0.0f && (f32(t) == 0.0f || f32(t) > f32(s))) write_f32(r, t, f32(s));
                        break;
                }
            }
        }
    }
}

TEST_F(ProgressTables, TheTotalsCombineEachNamedFieldOfTheSaveAndNothingElse) {
    PlayerSaves saves(rdram());
    saves.players(2);
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> choice(0, 3);
    const std::uint32_t area = 0x80150F88u;
    const std::uint32_t area_end = 0x80151690u;
    // The totals start as noise rather than zeros, so a stray write to an unnamed byte shows up,
    // and the sums get to overflow.
    for (std::uint32_t a = area; a < area_end; ++a) write_u8(rdram(), a, static_cast<std::uint8_t>(byte(random)));
    for (std::uint32_t port : {0u, 1u})
        for (std::uint32_t b = 0; b < game::kSaveDataSize; ++b)
            write_u8(rdram(), PlayerSaves::data(port) + b, static_cast<std::uint8_t>(byte(random)));
    // Times are finite: 0.0, negative, or a positive number of seconds.
    const float times[] = {0.0f, -3.5f, 42.25f, 97.0f};
    // Random bytes could form a NaN, whose bits need not match between the two computations. This
    // pass puts finite values in the float fields, and has to come after the random fill and
    // before the model copy is taken.
    for (const ModelPart& part : model_parts())
        for (std::uint32_t k = 0; k < part.count; ++k)
            for (const ModelField& f : part.fields) {
                if (f.op != Op::AddF && f.op != Op::Best) continue;
                write_f32(rdram(), part.totals + part.size * k + f.offset, times[choice(random)]);
                for (std::uint32_t port : {0u, 1u})
                    write_f32(rdram(), PlayerSaves::data(port) + part.saved + part.size * k + f.offset,
                              times[choice(random)]);
            }
    // The 8 MB copy is taken before the first accumulation, so both sides start from identical
    // totals and saves.
    std::vector<std::uint8_t> model(rdram(), rdram() + 0x00800000u);
    // Both sides take port 0 before port 1. The order matters because float sums round at each
    // step.
    for (std::uint32_t port : {0u, 1u}) {
        // The routine gets the address of the cell that leads to the save, while the model is
        // handed the data address directly.
        machine_.call().u32(PlayerSaves::cell(port)).call(game::routine::stats_accumulate);
        model_accumulate(model, PlayerSaves::data(port));
    }
    // The range runs 0x100 bytes past both ends and covers the gaps between parts, so writes
    // outside the table are caught too.
    for (std::uint32_t a = area - 0x100; a < area_end + 0x100; a += 4)
        ASSERT_EQ(mem_u32(rdram(), a), mem_u32(model.data(), a)) << std::hex << a;
}

TEST_F(ProgressTables, ASaveWithoutLoadedDataOrAChainOutsideRamAddsNothing) {
    PlayerSaves saves(rdram());
    saves.players(1);
    // With every save byte set to 1, a save that was wrongly accepted would visibly change the
    // totals.
    for (std::uint32_t b = 0; b < game::kSaveDataSize; ++b) write_u8(rdram(), PlayerSaves::data(0) + b, 1);
    const std::vector<std::uint8_t> before = bytes(rdram(), 0x80150F88u, 0x708);
    // Three broken chains follow: a save with no data, a cell pointing beyond the 8 MB of memory,
    // and a null cell. One comparison at the end covers them all.
    saves.without_data(0);
    machine_.call().u32(PlayerSaves::cell(0)).call(game::routine::stats_accumulate);
    write_u32(rdram(), PlayerSaves::cell(0), 0x90000000u);
    machine_.call().u32(PlayerSaves::cell(0)).call(game::routine::stats_accumulate);
    machine_.call().u32(0).call(game::routine::stats_accumulate);
    EXPECT_EQ(bytes(rdram(), 0x80150F88u, 0x708), before);
}

TEST_F(ProgressTables, TwoCourseMasksAreJoinedAndASingleRunBestNeedsAPositiveTime) {
    PlayerSaves saves(rdram());
    saves.players(2);
    write_u16(rdram(), PlayerSaves::data(0) + 0x8C + 0x5C, 0x00F0);
    write_u16(rdram(), PlayerSaves::data(1) + 0x8C + 0x5C, 0x0F00);
    write_f32(rdram(), PlayerSaves::data(0) + 0x66C + 4, 12.5f);
    write_f32(rdram(), PlayerSaves::data(1) + 0x66C + 4, 11.0f);
    for (std::uint32_t port : {0u, 1u})
        machine_.call().u32(PlayerSaves::cell(port)).call(game::routine::stats_accumulate);
    EXPECT_EQ(mem_u16(rdram(), 0x80150F88u + 0x5C), 0x0FF0);
    EXPECT_EQ(mem_f32(rdram(), 0x801515F8u + 4), 11.0f);
    // -1.0 is smaller than the best of 11.0 but not positive, so it must not replace it.
    write_f32(rdram(), PlayerSaves::data(0) + 0x66C + 4, -1.0f);
    machine_.call().u32(PlayerSaves::cell(0)).call(game::routine::stats_accumulate);
    EXPECT_EQ(mem_f32(rdram(), 0x801515F8u + 4), 11.0f);
}

}  // namespace progress_tables_test
}  // namespace world_test
