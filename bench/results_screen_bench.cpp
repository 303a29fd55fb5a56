// One frame of the results screen's lap-time page at four players and eight laps, and the records
// screen's four name-entry keyboards, drawn with the real text library into the library list, as
// a share of a 60 Hz frame (goal 0.02). Four keyboards of single-character keys take more than
// one library list of commands with the synthetic font, so they are drawn two to a list. In the same run the page's cell rectangles go through the
// screen's bounded list cursor and, for reference, the same command words are written straight
// through the guest memory accessors; that ratio says what the bound and the group append cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/support/frame_budget.h"
#include "bench/support/ratio_report.h"
#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/records_screen.h"
#include "game/main_loop/results_screen.h"
#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/views/display_list_state.h"
#include "game/ui/frame_callbacks.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_queue.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/render/scene_world.h"
#include "tests/game/ui/text_machine.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/synthetic_game/font_writer.h"

namespace {

using runtime::GuestCall;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kPlayers = 4;
constexpr std::uint32_t kLaps = 8;
// These scratch regions start 64 KiB apart, so the strings handed out by text() must fit in
// 0x10000 bytes or they run into the message table.
constexpr std::uint32_t kStrings = render_test::kScratch + 0x10000;
constexpr std::uint32_t kMessageTable = render_test::kScratch + 0x20000;
constexpr std::uint32_t kProfiles = render_test::kScratch + 0x30000;
// The lap page's cells: a header row, the total, the best lap and eight laps, by five columns.
constexpr std::int32_t kRows = kLaps + 3;
// One label column and one per player: 5 columns by 11 rows make 55 cells.
constexpr std::int32_t kColumns = kPlayers + 1;

// Holds a guest machine set up as if a race had just ended, with the drawing steps the benchmarks
// time. The members depend on their order: rdram and ctx come from machine, and world is built on
// rdram.
struct ResultsFrame {
    test_support::GuestMachine machine;
    std::uint8_t* rdram = machine.rdram();
    runtime::GuestCpuContext* ctx = &machine.ctx();
    render_test::SceneWorld world{rdram};
    std::uint32_t next_string = kStrings;

    ResultsFrame() {
        core_services_test::register_core_service_rows();
        core_services_test::register_runtime_entries();
        core_services_test::write_game_constants(rdram);
        render_test::write_scene_constants(rdram);
        ui_test::register_text_rows();
        test_support::GuestMachine::register_rows(game::frame_callback_rows());
        test_support::GuestMachine::register_rows(game::results_screen_rows());
        test_support::GuestMachine::register_rows(game::records_screen_rows());
        game::create_queue_lock(rdram, ctx, game::g_text_lock_queue.address, game::g_text_lock_buffer.address);
        write_u32(rdram, game::g_screen_width_word.address, 320);
        write_u32(rdram, game::g_screen_height_word.address, 240);
        write_u32(rdram, game::g_gfx_list_index.address, 1);
        game::reset_text_style(rdram, game::kCurrentTextStyle);
        write_u8(rdram, game::g_resource_slot_count.address, 16);
        std::uint32_t slot = 8;
        // The three fonts take slots 8, 10 and 12, below the slot count of 16 set above. The slot
        // also picks the font's storage: (slot - 8) / 2 gives areas 0, 1 and 2.
        for (std::int32_t font : {3, 11, 12}) {
            ui_test::install_font_in_slots(rdram, ctx, font, test_support::synthetic_font(),
                                           ui_test::kFontArea + ui_test::kFontAreaBytes * (slot - 8) / 2, slot);
            slot += 2;
        }
        // The race data must exist before check_drawn() draws from it. That check uses up a frame,
        // so a new one is opened afterwards.
        race();
        check_drawn();
        world.open_frame(0);
    }

    // Copies a string with its terminator into guest memory and returns its address. The next
    // address moves on by the size with terminator, rounded up to a multiple of 4: "Msg7" takes 5
    // bytes and advances by 8. Strings are not released.
    std::uint32_t text(const std::string& value) {
        const std::uint32_t at = next_string;
        runtime::copy_to_guest(rdram, at, reinterpret_cast<const std::uint8_t*>(value.c_str()), value.size() + 1);
        next_string += static_cast<std::uint32_t>(value.size() + 4) & ~3u;
        return at;
    }

    // Four players who drove all eight laps; every one of them entering a name.
    void race() {
        write_u16(rdram, game::g_player_count.address, kPlayers);
        write_u16(rdram, game::g_view_count.address, kPlayers);
        write_u16(rdram, game::g_race_laps.address, kLaps);
        write_u32(rdram, game::g_game_type.address, 0);
        write_u32(rdram, game::g_results_page.address, 2);
        write_u32(rdram, game::g_text_bank.address + game::text_bank_index::kMessages, kMessageTable);
        for (std::uint32_t k = 0; k < 240; ++k)
            write_u32(rdram, kMessageTable + 4 * k, text("Msg" + std::to_string(k)));
        // Has to come after the loop, which gives entry 205 a plain text like the others.
        write_u32(rdram, kMessageTable + 4 * 205, text("Lap %d"));
        for (std::uint32_t format : {game::kLapTableTotalFormat, game::kLapTableBestFormat, game::kLapTableLapFormat}) {
            const std::string time = "%u:%02u.%03u";
            runtime::copy_to_guest(rdram, format, reinterpret_cast<const std::uint8_t*>(time.c_str()), time.size() + 1);
        }
        std::string keys;
        // Fifty-four keys: the alphabet twice, then A and B.
        for (int k = 0; k < 54; ++k) keys += static_cast<char>('A' + k % 26);
        write_u32(rdram, game::g_name_entry_charset.address, text(keys));
        for (std::uint32_t p = 0; p < kPlayers; ++p) {
            const std::uint32_t record = game::player_record(p);
            write_u8(rdram, record + game::player_field::kIndex, static_cast<std::uint8_t>(p));
            // The name is reached through two pointers: the player record points to link, link
            // points 0x10 further on, and the name lies 0x14 into that block. For player 1 it ends
            // up at kProfiles + 0x124.
            const std::uint32_t link = kProfiles + 0x100 * p;
            write_u32(rdram, record + game::player_field::kSaveContext, link);
            write_u32(rdram, link, link + 0x10);
            const std::string name = "Driver" + std::to_string(p + 1);
            runtime::copy_to_guest(rdram, link + 0x10 + 0x14, reinterpret_cast<const std::uint8_t*>(name.c_str()),
                                   name.size() + 1);
            write_u32(rdram, game::g_player_colour_index.address + 4 * p, 2 + p);
            write_u8(rdram, game::g_vehicle_laps_done.address + p, kLaps);
            // Totals, best laps and lap times are set independently and need not agree: the laps
            // run from 37.0 to 37.875 s and add up to 299.5 s, while player 0's total is 301.25 s.
            write_f32(rdram, game::vehicle_record(p) + game::vehicle::kRaceTime, 301.25f + 7.0f * p);
            write_f32(rdram, game::g_best_lap_times.address + 4 * p, 36.5f + p);
            for (std::uint32_t lap = 0; lap < kLaps; ++lap) {
                // A player's row is 32 bytes, eight floats. With more than eight laps it would
                // spill into the next player's row.
                write_f32(rdram, game::g_lap_times.address + 32 * p + 4 * lap, 37.0f + 0.125f * lap);
            }
            write_u8(rdram, game::g_name_entry_active.address + p, 1);
            // The cursors start at keys 0, 9, 18 and 27, all within the 54 keys.
            write_u16(rdram, game::g_name_entry_cursor.address + 2 * p, static_cast<std::uint16_t>(9 * p));
            runtime::copy_to_guest(rdram, game::g_name_entry_names.address + game::kNameEntryBytes * p,
                                   reinterpret_cast<const std::uint8_t*>("ACE"), 4);
            // Places the players in a two by two grid. Field 4 is 80 or 240 by the player's low
            // bit, and the other fields are 20 or 130 by the high bit, so player 3 gets 240 and
            // 130.
            for (std::uint32_t field = 0; field < 6; ++field) {
                write_u16(rdram, game::kPanelLayouts + 48 * kPlayers + 12 * p + 2 * field,
                          static_cast<std::uint16_t>(field == 4 ? 80 + 160 * (p % 2) : 20 + 110 * (p / 2)));
            }
        }
    }

    // Closes the current library list and starts another, which moves the write pointer. A mark
    // taken earlier is therefore useless afterwards, and check_drawn() reads a new one.
    void next_library_list() {
        game::close_library_list(rdram);
        GuestCall(rdram, ctx).call(game::gfx_state_init);
    }

    // Counts the commands written since mark. Both pointers must lie in the same list, so call it
    // before next_library_list().
    std::uint32_t commands_since(std::uint32_t mark) const {
        return (mem_u32(rdram, game::g_gfx_dl_ptr.address) - mark) / game::kCommandBytes;
    }

    // Each half fits its list: every glyph drawn, nothing dropped at the bound.
    void check_drawn() {
        world.open_frame(0);
        std::uint32_t mark = mem_u32(rdram, game::g_gfx_dl_ptr.address);
        GuestCall(rdram, ctx).u32(0).call(game::routine::func_80102F30);
        const std::uint32_t page = commands_since(mark);
        next_library_list();
        mark = mem_u32(rdram, game::g_gfx_dl_ptr.address);
        // The first pair of keyboards is counted; the second pair is drawn but not measured.
        keyboards(0);
        const std::uint32_t two_keyboards = commands_since(mark);
        next_library_list();
        keyboards(2);
        next_library_list();
        std::fprintf(stderr, "lap page %u commands, two keyboards %u commands\n", page, two_keyboards);
        // Guards against timing a screen that draws next to nothing. The page needs at least 5
        // commands for each of the 55 cells plus 432 more, 707 in total, and two keyboards need at
        // least 236.
        if (page < 5 * (kRows * kColumns) + 2 * 54 * 4 || two_keyboards < 2 * 2 * 59) {
            throw std::runtime_error("The screens drew less than a frame of them should.");
        }
        // Room is kept below the list's bound, since commands dropped there would make the frame
        // look cheaper than it is.
        if (page > 2000 || two_keyboards > 2000) throw std::runtime_error("A list comes close to its bound.");
    }

    // The keyboards of players `first` and `first` + 1, as the records screen's state 3 draws them.
    void keyboards(std::uint32_t first) {
        GuestCall(rdram, ctx).f32(0.0f).call(game::routine::text_set_depth);
        for (std::uint32_t p = first; p < first + 2; ++p) {
            // The player index is passed in register s5 as well as in the first argument, so both
            // are set again for each player.
            ctx->r[runtime::kS5] = p;
            GuestCall(rdram, ctx).u32(p).call(game::routine::name_entry_keyboard_draw);
        }
        // Puts the text depth back to -1, so the zero used for the keyboards does not carry over
        // into the next page drawn.
        GuestCall(rdram, ctx).f32(-1.0f).call(game::routine::text_set_depth);
    }

    // Draws the same sequence as check_drawn(), so the limits tested there apply to what is timed
    // here. Reopening frame 0 each time makes the iterations start alike. A change to one sequence
    // belongs in the other too.
    void frame() {
        world.open_frame(0);
        GuestCall(rdram, ctx).u32(0).call(game::routine::func_80102F30);
        next_library_list();
        keyboards(0);
        next_library_list();
        keyboards(2);
        next_library_list();
    }

    // The cell benchmarks start each round on an empty library list.
    void restart_library_list() {
        // Moves the write pointer back to the start of the current list. Without this, repeated
        // rounds would fill the list and reach its bound.
        write_u32(rdram, game::g_gfx_dl_ptr.address,
                  game::library_list_start(mem_u32(rdram, game::g_gfx_list_index.address)));
    }

    // Columns are 60 apart, the width of a cell, so they touch: they start at 10, 70, 130, 190 and
    // 250 and end at 310 on a 320-wide screen.
    std::int32_t cell_x(std::int32_t c) const { return 10 + 60 * c; }
    // Rows are 16 apart, with 8 extra before the lap rows: row 2 starts at 54, row 3 at 78 and the
    // last row at 190, ending at 206.
    std::int32_t cell_y(std::int32_t r) const { return 22 + 16 * r + (r >= 3 ? 8 : 0); }

    void cells_through_cursor() {
        restart_library_list();
        for (std::int32_t r = 0; r < kRows; ++r) {
            for (std::int32_t c = 0; c < kColumns; ++c) {
                // The label column passes -1 and the others pass player indices 0 to 3.
                game::fill_screen_rect(rdram, cell_x(c), 60, cell_y(r), 16, game::player_cell_colour(c - 1));
            }
        }
    }

    void cells_through_accessors() {
        restart_library_list();
        std::uint32_t at = mem_u32(rdram, game::g_gfx_dl_ptr.address);
        for (std::int32_t r = 0; r < kRows; ++r) {
            for (std::int32_t c = 0; c < kColumns; ++c) {
                const auto x = static_cast<std::uint32_t>(cell_x(c));
                const auto y = static_cast<std::uint32_t>(cell_y(r));
                // Ten words make the five commands of one cell. The last two words hold the lower
                // right and upper left corners, each coordinate cut to 10 bits and shifted to
                // leave two fraction bits. For x = 70, y = 22 they are 0xF6208098 and 0x00118058.
                const std::uint32_t words[10] = {0xE7000000u,
                                                 0,
                                                 0xEE000000u,
                                                 0x00100000u,
                                                 0xFA000000u,
                                                 game::player_cell_colour(c - 1),
                                                 0xFCFFFFFFu,
                                                 0xFFFDF6FBu,
                                                 0xF6000000u | ((x + 60) & 0x3FF) << 14 | ((y + 16) & 0x3FF) << 2,
                                                 (x & 0x3FF) << 14 | (y & 0x3FF) << 2};
                for (std::uint32_t word : words) {
                    write_u32(rdram, at, word);
                    at += 4;
                }
                // Storing the pointer and the render mode inside the cell loop makes this side pay
                // for them 55 times a round, once per group of commands and not once per page.
                write_u32(rdram, game::g_gfx_dl_ptr.address, at);
                write_u32(rdram, game::g_gfx_render_mode.address, 0xFFFFFFFFu);
            }
        }
    }
};

// Shared by the three benchmarks and built on first use, so setup and the check happen before a
// timed loop starts. The benchmarks overwrite each other's lists, which is harmless because each
// round begins by opening a frame or resetting the pointer.
ResultsFrame& results_frame() {
    static ResultsFrame f;
    return f;
}

void BM_ResultsAndKeyboardsFrame(benchmark::State& state) {
    ResultsFrame& f = results_frame();
    for (auto _ : state) {
        f.frame();
        benchmark::DoNotOptimize(f.rdram);
    }
}
// The frame budget is wall-clock time, so this benchmark is measured the same way.
BENCHMARK(BM_ResultsAndKeyboardsFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CellsThroughCursor(benchmark::State& state) {
    ResultsFrame& f = results_frame();
    for (auto _ : state) {
        f.cells_through_cursor();
        // Marks the memory pointer as used, so the compiler cannot treat the round's result as
        // unneeded.
        benchmark::DoNotOptimize(f.rdram);
    }
}
BENCHMARK(BM_CellsThroughCursor)->Unit(benchmark::kMicrosecond);

void BM_CellsThroughAccessors(benchmark::State& state) {
    ResultsFrame& f = results_frame();
    for (auto _ : state) {
        f.cells_through_accessors();
        benchmark::DoNotOptimize(f.rdram);
    }
}
BENCHMARK(BM_CellsThroughAccessors)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The budget has to be registered as a benchmark before the run, because the first report
    // names it as its reference.
    bench_support::register_frame_budget_60hz(benchmark::kMicrosecond);
    bench_support::RatioReport frame;
    frame.label = "results lap page (4 players, 8 laps) and four name-entry keyboards / a 60 Hz frame";
    frame.ours = "BM_ResultsAndKeyboardsFrame";
    frame.reference = bench_support::kFrameBudget60Hz;
    frame.figure = bench_support::Figure::real_time;
    // A 60 Hz frame lasts about 16.67 ms, so the goal allows roughly 333 us for the page and the
    // four keyboards.
    frame.goal = 0.02;
    // Sets no goal: this ratio is there to be read, with 1 meaning that the cursor costs nothing
    // over plain writes.
    bench_support::RatioReport cells;
    cells.label = "the lap page's cells through the bounded list cursor / the same words through the accessors";
    cells.ours = "BM_CellsThroughCursor";
    cells.reference = "BM_CellsThroughAccessors";
    return bench_support::run_with_ratios(argc, argv, {frame, cells});
}
