// The table of best recordings against a model written here: seeded runs of recordings of
// several tracks, variants and (often equal) times inserted one by one, each row compared with
// the model after every insert (which record holds which run, worst first), the kept copies
// holding their run's header and packed body, and the heap whole; with the expansion memory
// (twelve rows of three) and without it (one cell for every track).
#include "game/flow/best_recordings.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "game/core_services/heap.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/core_services/heap_model.h"
#include "tests/game/flow/recording_machine.h"

namespace flow_test {
namespace {

using runtime::mem_u32;
using runtime::write_u32;

constexpr std::uint32_t kTable = 0x80530000u, kRecords = 0x80531000u;

struct KeptRun {
    int track;
    int variant;
    float time;
    std::uint32_t id;  // also the first body word
    bool operator==(const KeptRun&) const = default;
};

// The rule, plainly: walk the row from its worst entry; the first entry of the same track and
// variant whose time is not worse stops the walk, and the run goes just before it; a run that
// would go before the first entry is not kept; the entries below its place move one towards the
// worst end and the worst drops out.
struct TableModel {
    bool expanded;
    std::size_t count;
    std::vector<std::vector<std::optional<KeptRun>>> rows;

    TableModel(bool expanded_memory, std::size_t cells)
        : expanded(expanded_memory),
          count(cells),
          rows(expanded_memory ? 12 : 1, std::vector<std::optional<KeptRun>>(cells)) {}

    void insert(const KeptRun& run) {
        if (expanded && (run.track < 0 || run.track > 5)) return;  // rows only for tracks 0..5
        const int row = expanded ? run.track + (run.variant != 0 ? 6 : 0) : 0;
        auto& entries = rows[static_cast<std::size_t>(row)];
        int position = static_cast<int>(count) - 1;
        for (std::size_t i = 0; i < count; ++i) {
            const auto& e = entries[i];
            if (e && e->track == run.track && e->variant == run.variant && !(e->time > run.time)) {
                position = static_cast<int>(i) - 1;
                break;
            }
        }
        if (position < 0) return;
        for (int i = 0; i < position; ++i)
            entries[static_cast<std::size_t>(i)] = entries[static_cast<std::size_t>(i) + 1];
        entries[static_cast<std::size_t>(position)] = run;
    }
};

class BestRecordings : public RecordingMachine {
protected:
    void set_up_table(bool expanded, std::uint32_t count) {
        runtime::write_u8(rdram(), game::g_ram_expanded.address, expanded ? 1 : 0);
        runtime::write_u8(rdram(), game::g_best_recordings_count.address, static_cast<std::uint8_t>(count));
        write_u32(rdram(), game::g_best_recordings.address, kTable);
        const std::uint32_t cells = (expanded ? 12 : 1) * count;
        runtime::fill_guest(rdram(), kRecords, 0, 44 * cells);
        for (std::uint32_t i = 0; i < cells; ++i) write_u32(rdram(), kTable + 4 * i, kRecords + 44 * i);
    }

    // A recording's data (header and a 16-byte packed body) in a heap block; inserted, then freed.
    void insert(const KeptRun& run) {
        const std::uint32_t data = call().u32(0).u32(88 + 16).call(game::mem_alloc);
        runtime::fill_guest(rdram(), data, 0, 88 + 16);
        runtime::write_u8(rdram(), data + 6, static_cast<std::uint8_t>(run.track));
        runtime::write_u8(rdram(), data + 7, static_cast<std::uint8_t>(run.variant));
        runtime::write_u8(rdram(), data + 0x16, 'R');
        write_u32(rdram(), data + 0x28, run.id);
        runtime::write_f32(rdram(), data + 0x38, run.time);
        write_u32(rdram(), data + 0x3C, 16);
        write_u32(rdram(), data + 0x4C, 0x1234);
        for (std::uint32_t w = 0; w < 16; w += 4) write_u32(rdram(), data + 88 + w, run.id + w);
        call().u32(data).u32(data + 88).call(game::routine::record_table_insert);
        call().u32(data).call(game::mem_free);
    }

    std::optional<KeptRun> kept(std::uint32_t index) {
        const std::uint32_t record = kRecords + 44 * index;
        const std::uint32_t cell = mem_u32(rdram(), record + 0x28);
        if (cell == 0) return std::nullopt;
        const std::uint32_t data = mem_u32(rdram(), cell);
        const KeptRun run{runtime::mem_s8(rdram(), record + 8), runtime::mem_u8(rdram(), record + 9),
                          runtime::mem_f32(rdram(), record + 0x20), mem_u32(rdram(), record + 0x18)};
        EXPECT_EQ(runtime::mem_f32(rdram(), data + 0x38), run.time);
        EXPECT_EQ(mem_u32(rdram(), data + 0x28), run.id);
        EXPECT_EQ(mem_u32(rdram(), data + 0x4C), 0u);
        for (std::uint32_t w = 0; w < 16; w += 4) EXPECT_EQ(mem_u32(rdram(), data + 88 + w), run.id + w);
        return run;
    }

    void run_seeded(bool expanded, std::uint32_t count, std::uint32_t seed) {
        set_up_table(expanded, count);
        TableModel model(expanded, count);
        std::mt19937 random(seed);
        const float times[] = {30.0f, 31.5f, 31.5f, 33.0f, 29.0f, 40.0f};
        for (std::uint32_t step = 0; step < 400; ++step) {
            SCOPED_TRACE(step);
            const KeptRun run{static_cast<int>(random() % 11) - 1, static_cast<int>(random() % 2),
                              times[random() % std::size(times)], 0x100 * (step + 1)};
            insert(run);
            model.insert(run);
            for (std::size_t row = 0; row < model.rows.size(); ++row) {
                for (std::size_t i = 0; i < count; ++i) {
                    ASSERT_EQ(kept(static_cast<std::uint32_t>(row * count + i)), model.rows[row][i])
                        << "row " << row << " entry " << i;
                }
            }
            ASSERT_NO_FATAL_FAILURE(core_services_test::expect_heap_invariants(rdram(), game::g_default_heap.address));
        }
    }
};

TEST_F(BestRecordings, WithExpansionMemoryEachTrackAndVariantKeepsItsThreeBestAsTheModelSays) {
    run_seeded(true, 3, 1);
}

TEST_F(BestRecordings, WithoutExpansionMemoryEveryRunCompetesForTheOneCell) { run_seeded(false, 1, 2); }

TEST_F(BestRecordings, AnEqualTimeRanksBehindTheKeptRunAndABetterFirstEntryLeavesTheRowAlone) {
    set_up_table(true, 3);
    insert({2, 0, 30.0f, 0x100});
    insert({2, 0, 30.0f, 0x200});  // equal: placed before (worse than) the kept one
    EXPECT_EQ(kept(6 + 2)->id, 0x100u);
    EXPECT_EQ(kept(6 + 1)->id, 0x200u);
    insert({2, 0, 20.0f, 0x300});
    insert({2, 0, 50.0f, 0x400});  // worse than the worst of a full row: not kept
    EXPECT_EQ(kept(6 + 0)->id, 0x200u);
    EXPECT_EQ(kept(6 + 1)->id, 0x100u);
    EXPECT_EQ(kept(6 + 2)->id, 0x300u);
    insert({9, 0, 1.0f, 0x500});  // a track without a row keeps nothing
    for (std::uint32_t i = 0; i < 36; ++i) {
        const auto run = kept(i);
        EXPECT_TRUE(!run || run->id != 0x500u);
    }
}

}  // namespace
}  // namespace flow_test
