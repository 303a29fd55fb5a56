// One frame's 2D work at four views on guest memory, against a 60 Hz frame's budget: the
// descriptor table's run over 200 live descriptors with update routines, the views' update with
// the start countdown and the item counters, 2,000 glyphs drawn at once, and a deferred text
// queue filled close to its 800 bytes replayed. The ratio is the 2D work's share of a 60 Hz
// frame on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/support/frame_budget.h"
#include "bench/support/ratio_report.h"
#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/view_records.h"
#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/render/viewport_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system_services/scene/ui_element_creation.h"
#include "game/system_services/views/display_list_state.h"
#include "game/system_services/views/geometry_transforms.h"
#include "game/ui/race_display.h"
#include "game/ui/text_queue.h"
#include "game/world/deferred_text_replay.h"
#include "game/world/image_lookup.h"
#include "game/world/sprite_desc_table.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/render/render_machine.h"
#include "tests/game/render/scene_world.h"
#include "tests/game/ui/element_machine.h"
#include "tests/game/ui/text_machine.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using runtime::GuestCall;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// The same number is written as the view count and the player count, and it bounds the item
// counter rows that views() fills.
constexpr std::uint32_t kViews = 4;
// Guest address that stands for keep_descriptor. The constructor registers it and descriptors()
// stores it in each record, so the two must agree before the table runs.
constexpr std::uint32_t kUpdateRoutine = 0x80390200u;
constexpr std::int32_t kTextFont = 2;
// Strings sit 32 bytes apart from here. One takes 21 bytes, 20 glyphs and the terminator, so a
// longer string must still fit the 32.
constexpr std::uint32_t kStrings = render_test::kScratch + 0x10000;
constexpr std::uint32_t kGlyphsAtOnce = 2000;
constexpr std::uint32_t kGlyphsPerString = 20;
constexpr std::uint32_t kStringsPerList = 25;  // 500 glyphs fit one library list
constexpr double kFrameSeconds = 1.0 / 60.0;

// Returns 1 and changes nothing in guest memory, so the table stays at full length from frame to
// frame and the routine itself adds almost no cost.
void keep_descriptor(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 1); }

// The members are initialised in the order they are declared: rdram and ctx come from machine, and
// world from rdram. Moving one above its source would read an object not yet built.
struct Frame2D {
    test_support::GuestMachine machine;
    std::uint8_t* rdram = machine.rdram();
    runtime::GuestCpuContext* ctx = &machine.ctx();
    render_test::SceneWorld world{rdram};

    Frame2D() {
        core_services_test::register_core_service_rows();
        core_services_test::register_runtime_entries();
        core_services_test::write_game_constants(rdram);
        render_test::write_scene_constants(rdram);
        ui_test::register_text_rows();
        ui_test::register_element_rows();
        for (runtime::GuestFunctionRows rows :
             {game::frame_clock_rows(), game::race_display_rows(), game::deferred_text_replay_rows(),
              game::sprite_desc_table_rows(), game::geometry_transform_rows(), game::ui_element_creation_rows(),
              game::image_lookup_rows()}) {
            test_support::GuestMachine::register_rows(rows);
        }
        runtime::register_function(kUpdateRoutine, keep_descriptor);
        game::create_queue_lock(rdram, ctx, game::g_text_lock_queue.address, game::g_text_lock_buffer.address);
        write_u32(rdram, game::g_screen_width_word.address, 320);
        write_u32(rdram, game::g_screen_height_word.address, 240);
        write_u32(rdram, game::g_gfx_list_index.address, 1);
        game::reset_text_style(rdram, game::kCurrentTextStyle);
        write_u8(rdram, game::g_resource_slot_count.address, 16);
        // Each font takes two slots. Fonts 2, 10 and 12 get slots 8, 10 and 12, and (slot - 8) / 2
        // gives them font areas 0, 1 and 2.
        std::uint32_t slot = 8;
        for (std::int32_t font : {kTextFont, 10, 12}) {
            ui_test::install_font_in_slots(rdram, ctx, font, ui_test::hand_font(),
                                           ui_test::kFontArea + ui_test::kFontAreaBytes * (slot - 8) / 2, slot);
            slot += 2;
        }
        // The order matters from here on. strings() must come before the two steps that draw from
        // kStrings, and both of those need the fonts installed above.
        views();
        descriptors();
        strings();
        fill_queue();
        check_glyphs_drawn();
    }

    // One list's strings draw two commands a glyph at least, or the frame is lighter than meant.
    void check_glyphs_drawn() {
        world.open_frame(0);
        select_font(kTextFont);
        // fill_queue() left the depth at -1, where strings go to the deferred queue. At depth 0
        // they are drawn at once and their commands can be counted.
        GuestCall(rdram, ctx).f32(0.0f).call(game::routine::text_set_depth);
        // Taken after the font and depth are set, so that anything those calls write to the list
        // is not counted as glyph commands.
        const std::uint32_t mark = mem_u32(rdram, game::g_gfx_dl_ptr.address);
        for (std::uint32_t k = 0; k < kStringsPerList; ++k)
            GuestCall(rdram, ctx)
                .s32(0)
                .s32(static_cast<std::int32_t>(9 * k))
                .u32(kStrings + 32 * k)
                .call(game::routine::text_draw);
        // A display list command is 8 bytes, so the pointer's advance divided by 8 is the number
        // of commands.
        const std::uint32_t commands = (mem_u32(rdram, game::g_gfx_dl_ptr.address) - mark) / 8;
        std::fprintf(stderr, "%u commands for %u glyphs\n", commands, kStringsPerList * kGlyphsPerString);
        // With 25 strings of 20 glyphs the least accepted is 1,000 commands. The throw leaves the
        // constructor, so no frame is timed with missing text.
        if (commands < 2 * kStringsPerList * kGlyphsPerString) throw std::runtime_error("Glyphs were not drawn.");
    }

    // Four views racing with the countdown on, item counters on, four players.
    void views() {
        write_u16(rdram, game::g_view_count.address, kViews);
        write_u16(rdram, game::g_player_count.address, kViews);
        write_u32(rdram, game::g_game_mode.address, 0x200000u);
        write_u32(rdram, game::g_game_type.address, 0);
        write_u32(rdram, game::g_race_state.address, 0);
        write_u16(rdram, game::g_countdown_number.address, 3);
        write_u8(rdram, game::g_settings.address + 11, 1);
        write_u8(rdram, game::g_sound_effects_enabled.address, 0);
        write_f32(rdram, game::g_frame_seconds.address, static_cast<float>(kFrameSeconds));
        write_f32(rdram, game::kCountdownTimeOffset, 0.5f);
        for (std::uint32_t v = 0; v < kViews; ++v) {
            const std::uint32_t r = game::view_record(v);
            // Elements 0, 4 and 8 become 1 and the rest 0, which makes the nine floats a 3x3
            // identity matrix.
            for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram, r + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
            const std::uint32_t viewport = game::viewport_record(v);
            // Half of the 320 by 240 screen on each axis, which matches the 160 by 120 size
            // written below.
            write_f32(rdram, viewport + game::viewport::kFactorX, 0.5f);
            write_f32(rdram, viewport + game::viewport::kFactorY, 0.5f);
            write_f32(rdram, viewport + game::viewport::kWidth, 160.0f);
            write_f32(rdram, viewport + game::viewport::kHeight, 120.0f);
            for (std::uint32_t k = 0; k < 2; ++k) {
                // Gives each view two different icons: view 0 gets 0 and 1, view 3 gets 6 and 7.
                // Views are 104 bytes apart and a view's two entries 52.
                write_u16(rdram, game::g_race_item_icons.address + 104 * v + 52 * k,
                          static_cast<std::uint16_t>(2 * v + k));
            }
            for (std::uint32_t count = 1; count <= kViews; ++count) {
                // Places are 8 bytes each, in rows of four, one row per count. For count 3 and
                // view 1 the index is 4 * 2 + 1 = 9, so the place is 72 bytes in.
                const std::uint32_t place = game::kItemCounterPlaces + 8 * (4 * (count - 1) + v);
                write_u32(rdram, place, 20 + 70 * v);
                write_u32(rdram, place + 4, 30);
            }
        }
    }

    // 200 live descriptors, each with an update routine that keeps it.
    void descriptors() {
        for (std::uint32_t i = 0; i < game::kSpriteDescCapacity; ++i) {
            const std::uint32_t d = game::g_sprite_desc_records.address + game::kSpriteDescRecordBytes * i;
            // The table holds guest pointers, not records: entry i points at record i, and the
            // count is written once all of them are in place.
            write_u32(rdram, game::g_sprite_desc_table.address + 4 * i, d);
            write_u32(rdram, d + game::sprite_desc::kImageId, 0);
            write_u32(rdram, d + game::sprite_desc::kUpdate, kUpdateRoutine);
        }
        write_u32(rdram, game::g_sprite_desc_count.address, game::kSpriteDescCapacity);
    }

    void strings() {
        const std::string text = "ABIBABIBABIBABIBABIB";  // one glyph page: no reloads between glyphs
        for (std::uint32_t k = 0; k < kStringsPerList; ++k) {
            // The length comes from kGlyphsPerString, not from the text, so the two must change
            // together. The extra byte is the terminator.
            runtime::copy_to_guest(rdram, kStrings + 32 * k, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                                   kGlyphsPerString + 1);
        }
    }

    // Strings queued at depth -1 until the queue is close to its 800 bytes.
    void fill_queue() {
        select_font(kTextFont);
        GuestCall(rdram, ctx).f32(-1.0f).call(game::routine::text_set_depth);
        // The size is tested before each draw, so the loop ends at the first total of 760 or more.
        for (std::int32_t k = 0; mem_u32(rdram, game::g_text_queue_used.address) < 760; ++k) {
            GuestCall(rdram, ctx).s32(10 + k).s32(5 * k).u32(kStrings).call(game::routine::text_draw);
            // Without this limit the loop would never end if drawing stopped adding to the queue.
            if (k > 100) throw std::runtime_error("The deferred queue does not fill.");
        }
        std::fprintf(stderr, "deferred queue %u bytes\n", mem_u32(rdram, game::g_text_queue_used.address));
    }

    // The routine takes its font number in register s2, not as an ordinary argument, so it is set
    // directly and sign-extended to the register's width. The old value of s2 is not restored.
    void select_font(std::int32_t font) {
        ctx->r[runtime::kS2] = runtime::sign_extend(static_cast<std::uint32_t>(font));
        GuestCall(rdram, ctx).call(game::routine::font_select);
    }

    // Closes the current list, then runs the graphics state setup again for the commands that
    // follow.
    void next_library_list() {
        game::close_library_list(rdram);
        GuestCall(rdram, ctx).call(game::gfx_state_init);
    }

    // The frame start's steps open the frame and its library list; not timed as 2D work, but
    // cheap beside it.
    void frame() {
        world.open_frame(0);
        GuestCall(rdram, ctx).call(game::routine::sprite_desc_table_run);
        GuestCall(rdram, ctx).call(game::routine::views_update);
        select_font(kTextFont);
        GuestCall(rdram, ctx).f32(0.0f).call(game::routine::text_set_depth);
        for (std::uint32_t k = 0; k < kGlyphsAtOnce / kGlyphsPerString; ++k) {
            // True at k = 0, 25, 50 and 75, so the 100 strings go out as four lists of 500 glyphs,
            // and the first does not share its list with the views' output.
            if (k % kStringsPerList == 0) next_library_list();
            GuestCall(rdram, ctx)
                .s32(static_cast<std::int32_t>(8 * (k % 4)))
                .s32(static_cast<std::int32_t>(9 * (k % kStringsPerList)))
                .u32(kStrings + 32 * (k % kStringsPerList))
                .call(game::routine::text_draw);
        }
        // Ends the last batch of 500 glyphs, so the queued text replayed next does not add to it.
        next_library_list();
        GuestCall(rdram, ctx).u32(1).call(game::routine::world_velocity_integrate);
    }
};

// Built on the first call and kept. The library may call the benchmark function several times, and
// the costly setup is not repeated or timed.
Frame2D& frame_2d() {
    static Frame2D f;
    return f;
}

void BM_Frame2D(benchmark::State& state) {
    Frame2D& f = frame_2d();
    for (auto _ : state) {
        f.frame();
        benchmark::DoNotOptimize(f.rdram);
    }
}
// Wall time is used here and in the report's figure, so the two should change together.
BENCHMARK(BM_Frame2D)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench_support::register_frame_budget_60hz(benchmark::kMicrosecond);
    bench_support::RatioReport report;
    report.label = "one frame's 2D work at four views / a 60 Hz frame";
    report.ours = "BM_Frame2D";
    report.reference = bench_support::kFrameBudget60Hz;
    report.figure = bench_support::Figure::real_time;
    // One twentieth of a 60 Hz frame, about 833 microseconds of the 16,667.
    report.goal = 0.05;
    return bench_support::run_with_ratios(argc, argv, {report});
}
