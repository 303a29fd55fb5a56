// One frame of the save selection screen with four players against a 60 Hz frame's budget: the
// screen's frame (every player's list rebuilt and its 22 preview boards placed, 88 in all, with
// the cursors moving so that the boards ease and the lists change), then the panels' callback
// drawing every player's list with the real text library. Neighbours outside the screen (scene
// nodes, matrices, image lookups, the projection) answer at once, so the figure is the screen's
// own work. The ratio is that work's share of a 60 Hz frame on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/support/frame_budget.h"
#include "bench/support/ratio_report.h"
#include "game/core_services/queue_lock.h"
#include "game/frontend/save_list_navigation.h"
#include "game/frontend/save_name_entry.h"
#include "game/frontend/save_select_lists.h"
#include "game/frontend/save_select_previews.h"
#include "game/frontend/save_select_screen.h"
#include "game/frontend/save_select_tables.h"
#include "game/frontend_handlers/save_panels.h"
#include "game/render/display_list.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/views/display_list_state.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_queue.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/frontend/open_save_entries.h"
#include "tests/game/render/render_machine.h"
#include "tests/game/render/scene_world.h"
#include "tests/game/ui/text_machine.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using runtime::GuestCall;
using runtime::mem_u32;
using runtime::write_u32;
namespace ss = game::save_select;

// Serves twice: as the time step the game reads, and as the length of the frame that the result is
// a share of.
constexpr double kFrameSeconds = 1.0 / 60.0;
// Resolves to 0x80340000. The players' default cells lie 0x7000 above it and the texts 0x8000
// above it, so note data must stay below the cells.
constexpr std::uint32_t kNotes = 0x80300000u + 0x40000u;
constexpr std::uint32_t kTexts = kNotes + 0x8000u;
constexpr int kNotesPerPort = 10;

void answer_zero(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }
void answer_one(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 1); }
// Rounds a byte count up to whole 256-byte pages: 0 gives 0, 256 gives 1 and 257 gives 2.
void answer_pages(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, (runtime::arg_u32(rdram, ctx, 0) + 255) >> 8);
}
void answer_plenty(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 100); }
// Numbers the nodes from 0 and is never reset. The constructor compares it with 88, so building a
// second SaveSelectFrame in the same process would throw.
std::int32_t next_node = 0;
void add_node(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, static_cast<std::uint32_t>(next_node++));
}
// Stands in for the projection: it reads x and y as floats through argument 1 and writes two
// halfwords through argument 4, counting from 0. The origin lands at the centre of a 320 by 240
// screen and y is flipped; depth is ignored. The casts drop fractions, so (10.7, 20.2) becomes
// (170, 100).
void project(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t point = runtime::arg_u32(rdram, ctx, 1);
    const std::uint32_t result = runtime::arg_u32(rdram, ctx, 4);
    runtime::write_u16(rdram, result,
                       static_cast<std::uint16_t>(160 + static_cast<std::int32_t>(runtime::mem_f32(rdram, point))));
    runtime::write_u16(rdram, result + 2,
                       static_cast<std::uint16_t>(120 - static_cast<std::int32_t>(runtime::mem_f32(rdram, point + 4))));
}

// The members' order matters: `rdram`, `ctx` and `world` are initialised from `machine`, so it has
// to be declared first.
struct SaveSelectFrame {
    test_support::GuestMachine machine;
    std::uint8_t* rdram = machine.rdram();
    runtime::GuestCpuContext* ctx = &machine.ctx();
    render_test::SceneWorld world{rdram};
    std::uint32_t frames = 0;

    SaveSelectFrame() {
        core_services_test::register_core_service_rows();
        core_services_test::register_runtime_entries();
        core_services_test::write_game_constants(rdram);
        render_test::write_scene_constants(rdram);
        ui_test::register_text_rows();
        for (runtime::GuestFunctionRows rows :
             {game::save_select_list_rows(), game::save_list_navigation_rows(), game::save_name_entry_rows(),
              game::save_select_preview_rows(), game::save_select_screen_rows(), game::save_panel_rows()}) {
            test_support::GuestMachine::register_rows(rows);
        }
        neighbours();
        game::create_queue_lock(rdram, ctx, game::g_text_lock_queue.address, game::g_text_lock_buffer.address);
        write_u32(rdram, game::g_screen_width_word.address, 320);
        write_u32(rdram, game::g_screen_height_word.address, 240);
        write_u32(rdram, game::g_gfx_list_index.address, 1);
        game::reset_text_style(rdram, game::kCurrentTextStyle);
        std::uint32_t slot = 8;
        // Fonts 10 to 13 take slots 8, 10, 12 and 14. Half the distance from slot 8 gives the
        // index 0 to 3 of each font's own area, so the fonts do not overlap.
        for (std::int32_t font : {10, 11, 12, 13}) {
            ui_test::install_font_in_slots(rdram, ctx, font, ui_test::hand_font(),
                                           ui_test::kFontArea + ui_test::kFontAreaBytes * (slot - 8) / 2, slot);
            slot += 2;
        }
        // Players, notes and texts must be in guest memory before the set-up call, which builds
        // the screen from them.
        players_and_notes();
        text_bank();
        world.open_frame(0);
        // The first call of this routine does the set-up; `frame()` calls the same routine again
        // for each later frame.
        GuestCall(rdram, ctx).call(game::routine::overlay_a_func_8039842C);  // the set-up
        // Four players with 22 boards each. A set-up that stopped early would otherwise go
        // unnoticed and make the frame look cheaper than it is.
        if (next_node != 88) throw std::runtime_error("The set-up did not make 88 preview nodes.");
        // Done after the set-up, so that the frames start from zero here whatever that call
        // stored.
        for (std::uint32_t p = 0; p < 4; ++p)
            write_u32(rdram, ss::word_of(game::g_save_select_boxes, static_cast<std::int32_t>(p)), 0);
    }

    void neighbours() {
        using namespace game::routine;
        // Nothing in these routines is measured, so a zero answer is enough.
        // frame_callback_register is among them: it records no callback, which is why `frame()`
        // calls the panels' drawing routine itself.
        for (std::uint32_t vram :
             {menu_sound_choice,      menu_sound_move,         menu_sound_adjust,        mode_request,
              race_menu_page_4,       menu_view_layout_setup,  screen_helpers_create,    players_clear_input,
              views_reset_all,        scene_node_set_colour,   scene_node_set_flags,     scene_node_clear_flags,
              scene_node_set_texture, mat3_post_rotate_x,      mat3_post_rotate_z,       mat3_scale,
              depth_curve_apply,      frame_callback_register, ui_box_set_rect,          pak_port_flag_0,
              pak_port_flag_5,        pak_port_rumble_flag,    sprite_desc_group_create, ui_box_create}) {
            runtime::register_function(vram, answer_zero);
        }
        // The rest need more than a zero: a fixed count, a page count worked out from the
        // argument, a fresh node number or a screen position.
        runtime::register_function(pak_port_flag_1, answer_one);
        runtime::register_function(pak_port_count_free_notes, answer_one);
        runtime::register_function(pak_port_free_pages, answer_plenty);
        runtime::register_function(pak_bytes_to_pages, answer_pages);
        runtime::register_function(object_def_find, answer_one);
        runtime::register_function(image_asset_find, answer_one);
        runtime::register_function(scene_node_add, add_node);
        runtime::register_function(project_point_to_screen, project);
    }

    // Four players on four ports with ten notes each.
    void players_and_notes() {
        runtime::write_u16(rdram, game::g_player_count.address, 4);
        runtime::write_u32(rdram, game::g_game_mode.address, 0x20);
        runtime::write_u32(rdram, game::g_game_mode_return.address, 1);
        // Each call of `frame()` therefore advances the easing by one sixtieth of a second,
        // however fast the host runs it.
        runtime::write_f32(rdram, game::g_frame_seconds.address, static_cast<float>(kFrameSeconds));
        // Written to consecutive words, so index 3 puts 4.0 at offset 12. The value at offset 0x78
        // is set separately below.
        const float layout_constants[5] = {2.0f, 0.25f, 1.0f, 4.0f, 0.5f};
        for (std::uint32_t i = 0; i < 5; ++i)
            runtime::write_f32(rdram, game::kPreviewFloats + 4 * i, layout_constants[i]);
        runtime::write_f32(rdram, game::kPreviewFloats + 0x78, 0.5f);
        // Sixteen records of 24 bytes. Only the words at offsets 4 to 16 are set; the first and
        // last word of each are left as they are.
        for (std::uint32_t i = 0; i < 4 * 4; ++i) {
            const std::uint32_t layout = game::g_fe_profile_layout.address + 24 * i;
            write_u32(rdram, layout + 4, 20);
            write_u32(rdram, layout + 8, 100);
            write_u32(rdram, layout + 12, 100);
            write_u32(rdram, layout + 16, 80);
        }
        for (std::uint32_t m = 0; m < 4 * game::kPreviewModelCount; ++m) {
            const std::uint32_t record = game::g_preview_models.address + game::kPanelEntryBytes * m;
            write_u32(rdram, record + game::panel_entry::kNode, 0xFFFFFFFFu);
            // Records 0, 3, 6 and so on get 7 in their first word, the others 0, so the boards are
            // not all alike.
            write_u32(rdram, record, m % 3 == 0 ? 7u : 0u);
        }
        for (std::uint32_t p = 0; p < 4; ++p) {
            runtime::write_u8(rdram, game::g_controller_states.address + 16 * p, 1);
            // Each player gets a cell of its own, 0x40 bytes apart: 0x80347000 for player 0 and
            // 0x803470C0 for player 3.
            write_u32(rdram, ss::default_cell(static_cast<std::int32_t>(p)), kNotes + 0x7000 + 0x40 * p);
        }
        // Deals 40 notes to the ports in turn, ten each. A port number has the same parity as `i`,
        // so ports 0 and 2 hold only the short name and ports 1 and 3 only the long one: note 5
        // goes to port 1 with the long name.
        for (std::uint32_t i = 0; i < 4 * kNotesPerPort; ++i) {
            frontend_test::append_open_entry(rdram, {kNotes, 0x1000}, i, static_cast<std::int32_t>(i % 4),
                                             i % 2 == 0 ? "ABBA" : "VIBVIBVIBVIB");
        }
    }

    void text_bank() {
        write_u32(rdram, game::g_text_bank.address + game::text_bank_index::kMessages, kTexts);
        write_u32(rdram, game::g_text_bank.address + game::text_bank_index::kList1, kTexts + 0x400);
        write_u32(rdram, game::g_text_bank.address + game::text_bank_index::kTable2, kTexts);
        runtime::write_guest_string(rdram, kTexts + 0x800, "ABIBA");
        // Points all 256 entries at one string, so a text number below 256 finds a valid text. The
        // table ends 0x400 bytes in, well before the string at 0x800.
        for (std::uint32_t n = 0; n < 256; ++n) write_u32(rdram, kTexts + 4 * n, kTexts + 0x800);
        runtime::write_guest_string(rdram, game::kSaveTitleFormat, "%s%d");
    }

    // Every player moves one entry a frame, up or down, so the lists ease and change.
    void frame() {
        // Opens the display list that the calls below draw into; the last line of this method
        // closes it, so the two must stay paired.
        world.open_frame(0);
        ++frames;
        for (std::int32_t p = 0; p < 4; ++p) {
            const std::uint32_t record = game::player_record(static_cast<std::uint32_t>(p));
            // With no fresh presses, only the repeat field moves the cursors.
            write_u32(rdram, record + game::player_field::kPressed, 0);
            // The direction flips whenever `frames` reaches a multiple of 8, and neighbouring
            // players move opposite ways. At frame 7 player 0 goes up and player 1 down; at frame
            // 8, 8 / 8 + 0 is odd, so player 0 turns down and player 1 up.
            write_u32(rdram, record + game::player_field::kRepeat,
                      (frames / 8 + static_cast<std::uint32_t>(p)) % 2 ? ss::kDown : ss::kUp);
        }
        // Updates the lists and boards from the input written above. The drawing call after it
        // must come second, or it would show the previous frame's lists.
        GuestCall(rdram, ctx).call(game::routine::overlay_a_func_8039842C);
        GuestCall(rdram, ctx).u32(0).call(game::routine::overlay_a_func_803A9EEC);
        game::close_library_list(rdram);
    }
};

// Built on first use and then kept, so the set-up runs once even if the library calls the
// benchmark several times with growing iteration counts.
SaveSelectFrame& save_select_frame() {
    static SaveSelectFrame f;
    return f;
}

void BM_SaveSelectFrame(benchmark::State& state) {
    // Fetched before the loop, which keeps the set-up out of the timing.
    SaveSelectFrame& f = save_select_frame();
    for (auto _ : state) {
        f.frame();
        benchmark::DoNotOptimize(f.rdram);
    }
}
BENCHMARK(BM_SaveSelectFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Has to come before run_with_ratios, so that the benchmark named as the reference below is
    // registered when the run starts.
    bench_support::register_frame_budget_60hz(benchmark::kMicrosecond);
    bench_support::RatioReport report;
    report.label = "one save selection frame with four players / a 60 Hz frame";
    report.ours = "BM_SaveSelectFrame";
    report.reference = bench_support::kFrameBudget60Hz;
    report.figure = bench_support::Figure::real_time;
    // One twentieth of a 60 Hz frame, which is about 833 microseconds.
    report.goal = 0.05;
    return bench_support::run_with_ratios(argc, argv, {report});
}
