// One race frame of the race display at four views and six vehicles with every element on, run
// by the descriptor table's runner with the real text library: the clock's panel and digits,
// each view's split panel and digits, places, lap counter, warning and marker, the odometers'
// 16 digits, four radars of six markers each, the track map (drawn into its image when the group
// is made, as in a race) with six markers and the lap-line marker, and the track map's order.
// After it, game type 6's 15 moving course parts are tested against the six vehicles as the race
// code tests them (none touched, the usual frame). The goal is at most 3 % of a 60 Hz frame on
// one core. In the same run the sprite slots of the same descriptors are written by a plain loop
// through the guest memory accessors, and the frame's ratio to it is printed: what the display's
// routines cost over the slot writes they end in.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/race_hud_machine.h"
#include "bench/support/frame_budget.h"
#include "bench/support/ratio_report.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/player_records.h"
#include "game/core_services/resource_slots.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/sprite_slots.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/course_part_records.h"
#include "game/main_loop/course_part_tests.h"
#include "game/main_loop/race_order.h"
#include "game/main_loop/race_radar.h"
#include "game/main_loop/race_result_boxes.h"
#include "game/main_loop/race_time_panels.h"
#include "game/main_loop/race_view_figures.h"
#include "game/main_loop/sprite_routines.h"
#include "game/main_loop/track_map.h"
#include "game/race_support/route_data.h"
#include "game/race_support/trigger_check.h"
#include "game/render/texture_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/memory/pool_lists.h"
#include "game/system_services/views/geometry_transforms.h"
#include "game/ui/text_bank_records.h"
#include "game/vehicle_simulation/lap_progress.h"
#include "game/vehicle_simulation/reset_watch.h"
#include "game/world/image_lookup.h"

namespace {

using bench_race_hud::kViews;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using ui_test::Template;

constexpr std::uint32_t kVehicles = game::kVehicleCount;
constexpr std::uint32_t kOdometerDigits = 4;
constexpr std::uint32_t kMovingParts = 15;
constexpr std::int32_t kTimedGameType = 2;
constexpr std::int32_t kCoursePartsGameType = 6;
// The images the display switches to by name at four views, in one resource slot's table.
constexpr std::uint32_t kImageSlot = 2;
constexpr std::uint32_t kImageData = 0x80250000u;
constexpr std::uint32_t kImageEntries = kImageData + 0x100;
constexpr std::uint32_t kMapPixels = kImageData + 0x1000;
constexpr std::int16_t kMapSide = 64;
constexpr std::int16_t kRadarSide = 48;
// The track: its path a circle of 160 points inside a 400 x 300 box.
constexpr std::uint32_t kPathPoints = 0x80254000u;
constexpr std::uint32_t kPathCount = 160;
// The moving parts' list items and part records.
constexpr std::uint32_t kPartListItems = 0x80258000u;
constexpr std::uint32_t kParts = 0x80259000u;

struct DisplayFrame {
    bench_race_hud::RaceHudMachine m{{2, 5, 6, 7, 10, 11, 12}};
    std::uint8_t* rdram = m.rdram();
    std::vector<std::uint32_t> display;  // the display's descriptors

    DisplayFrame() {
        for (runtime::GuestFunctionRows rows :
             {game::race_time_panel_rows(), game::race_view_figure_rows(), game::race_radar_rows(),
              game::track_map_rows(), game::race_order_rows(), game::race_result_box_rows(),
              game::sprite_routine_rows(), game::image_lookup_rows(), game::reset_watch_rows(),
              game::lap_progress_rows(), game::geometry_transform_rows(), game::pool_list_rows(),
              game::course_part_test_rows(), game::trigger_check_rows()}) {
            test_support::GuestMachine::register_rows(rows);
        }
        race();
        vehicles();
        track();
        images();
        layout();
        descriptors();
        moving_parts();
        check();
    }

    // A four-player race of six vehicles, three laps of which the leader has one left, with every
    // display option on.
    void race() {
        write_u32(rdram, game::g_game_mode.address, 0x400000u);
        write_u32(rdram, game::g_game_type.address, kTimedGameType);
        write_u32(rdram, game::g_race_state.address, 0);
        write_u16(rdram, game::g_race_vehicle_count.address, kVehicles);
        write_u8(rdram, game::g_race_entry_count.address, kVehicles);
        write_u16(rdram, game::g_race_player_count.address, kViews);
        write_u16(rdram, game::g_race_laps.address, 3);
        write_u8(rdram, game::g_laps_left_announced.address, 1);
        write_u8(rdram, game::g_race_skip_ready_test.address, 1);
        write_f32(rdram, game::g_race_clock.address, 83.456f);
        write_f32(rdram, game::g_frame_seconds.address, 1.0f / 60.0f);
        write_f32(rdram, game::g_frame_elapsed.address, 90.0f);
        write_f32(rdram, game::g_ui_pulse.address, 0.75f);
        write_u32(rdram, game::g_race_clock_color.address, 0xFFFFFFC0u);
        for (const game::GuestGlobal& option :
             {game::g_hud_show_times, game::g_hud_show_laps, game::g_hud_show_odometer, game::g_hud_show_radar,
              game::g_hud_show_track_map, game::g_hud_show_warning}) {
            write_u8(rdram, option.address, 1);
        }
        write_f32(rdram, game::kOdometerUnitFactor, 1.609f);
        write_f32(rdram, game::kOdometerDivisorHigh, 528000.0f);
        write_f32(rdram, game::kOdometerNineDivisor, 52800.0f);
        write_f32(rdram, game::kOdometerDivisorSecond, 52800.0f);
        write_f32(rdram, game::kWarningLow, -1.0f);
        write_f32(rdram, game::kWarningHigh, 1.0f);
        write_f32(rdram, game::kRadarScale, 0.004f);
        write_f32(rdram, game::kRadarMirrorScale, 0.004f);
        const std::uint32_t messages = m.text(std::string(4 * 240, '\0'));
        write_u32(rdram, game::g_text_bank.address + game::text_bank_index::kMessages, messages);
        write_u32(rdram, messages + 4 * 206, m.text("LAP %d/%d"));
        write_u32(rdram, messages + 4 * 26, m.text("WRONG WAY"));
        for (std::uint32_t format : {game::kRouteMarkerShadowFormat, game::kRouteMarkerFormat}) {
            runtime::copy_to_guest(rdram, format, reinterpret_cast<const std::uint8_t*>("%d"), 3);
        }
        for (std::uint32_t v = 0; v < kViews; ++v) {
            write_f32(rdram, game::g_view_split_show.address + 4 * v, 2.5f);  // fading
            write_f32(rdram, game::g_view_split_time.address + 4 * v, 27.125f + v);
            write_u32(rdram, game::g_view_split_colors.address + 4 * v, 0x20406080u);
            write_u32(rdram, game::kViewPlaceColours + 4 * v, 0xFF804000u | v);
            write_u8(rdram, game::player_record(v), static_cast<std::uint8_t>(v));
        }
    }

    // Six vehicles close together, ready, in places 0..5; the players' warnings on.
    void vehicles() {
        for (std::uint32_t v = 0; v < kVehicles; ++v) {
            const std::uint32_t vehicle = game::vehicle_record(v);
            const std::uint32_t race = game::vehicle_race_record(v);
            write_u16(rdram, race + game::race::kVehicleNumber, static_cast<std::uint16_t>(v));
            write_u16(rdram, race + game::race::kActive, 1);
            write_u8(rdram, race + game::race::kDriverKind, v < kViews ? 2 : 1);
            write_u8(rdram, race + game::race::kLapsDone, 1);
            write_u8(rdram, race + game::race::kTakingPart, 1);
            write_u8(rdram, race + game::race::kSettledLatchB, 1);
            write_u16(rdram, race + game::race::kRespawnState, 0xFFFF);
            write_u8(rdram, vehicle + game::vehicle::kResultChoice, static_cast<std::uint8_t>(v));
            write_f32(rdram, vehicle + game::vehicle::kDistance, 26135.0f + 977.0f * v);
            write_f32(rdram, vehicle + game::vehicle::kWarningValue, v < kViews ? 2.0f : 0.0f);
            write_f32(rdram, vehicle + game::vehicle::kPosition, 30.0f + 9.0f * v);
            write_f32(rdram, vehicle + game::vehicle::kPosition + 4, 1.0f);
            write_f32(rdram, vehicle + game::vehicle::kPosition + 8, -20.0f + 6.0f * v);
            for (std::uint32_t k = 0; k < 3; ++k)
                write_f32(rdram, vehicle + game::vehicle::kOrientation + 16 * k, 1.0f);
        }
    }

    // The track's path and bounds, and its route with the lap line at record 0.
    void track() {
        write_u16(rdram, game::g_path_bounds_min.address, static_cast<std::uint16_t>(-200));
        write_u16(rdram, game::g_path_bounds_min.address + 4, static_cast<std::uint16_t>(-150));
        write_u16(rdram, game::g_path_bounds_max.address, 200);
        write_u16(rdram, game::g_path_bounds_max.address + 4, 150);
        for (std::uint32_t k = 0; k < kPathCount; ++k) {
            const double angle = 2.0 * 3.14159265358979 * k / kPathCount;
            write_u16(rdram, kPathPoints + 6 * k, static_cast<std::uint16_t>(std::lround(190.0 * std::cos(angle))));
            write_u16(rdram, kPathPoints + 6 * k + 4, static_cast<std::uint16_t>(std::lround(140.0 * std::sin(angle))));
        }
        write_u16(rdram, game::g_path_header_data.address + game::path_header::kMainCount, kPathCount);
        write_u32(rdram, game::g_path_header_data.address + game::path_header::kMainPoints, kPathPoints);
        write_u16(rdram, game::g_route_table_data.address + game::route_table::kLapLine, 0);
        write_f32(rdram, game::route_record_address(0) + game::route_record::kPosition, 190.0f);
    }

    // The four-view radar and map images, found by name as the game's tables hold them.
    void images() {
        struct Image {
            std::uint32_t name_at;
            const char* name;
            std::int16_t side;
            std::uint32_t pixels;
        };
        const Image images[] = {{game::kTrackMapImageFourViews, "MAP4", kMapSide, kMapPixels},
                                {game::kRadarImageSeveralViews, "RADAR4", kRadarSide, 0}};  // sorted by name
        for (std::uint32_t k = 0; k < 2; ++k) {
            const Image& image = images[k];
            const std::string name = image.name;
            runtime::copy_to_guest(rdram, image.name_at, reinterpret_cast<const std::uint8_t*>(name.c_str()),
                                   name.size() + 1);
            const std::uint32_t entry = kImageEntries + game::image_entry::kBytes * k;
            runtime::copy_to_guest(rdram, entry, reinterpret_cast<const std::uint8_t*>(name.c_str()), name.size() + 1);
            write_u16(rdram, entry + game::image_entry::kWidth, static_cast<std::uint16_t>(image.side));
            write_u16(rdram, entry + game::image_entry::kHeight, static_cast<std::uint16_t>(image.side));
            write_u32(rdram, entry + game::image_entry::kData, image.pixels);
        }
        write_u32(rdram, game::g_texture_tables.address + 8 * kImageSlot, kImageEntries);
        write_u32(rdram, game::g_texture_tables.address + 8 * kImageSlot + 4, 2);
        const std::uint32_t slot = game::resource_slot_address(kImageSlot);
        write_u32(rdram, slot + game::resource_slot::kData, kImageData);
        write_u8(rdram, slot + game::resource_slot::kLinked, 1);
        write_u8(rdram, slot + game::resource_slot::kHasChunks, 1);
    }

    // Every layout table's row of four views: the element of view i in its quarter.
    void layout() {
        const std::uint32_t per_view[] = {game::kViewSplitPlaces,    game::kViewPlacePlaces,  game::kViewLapPlaces,
                                          game::kViewOdometerPlaces, game::kViewResultPlaces, game::kViewMarkerPlaces,
                                          game::kViewRadarPlaces};
        for (std::uint32_t t = 0; t < std::size(per_view); ++t) {
            for (std::uint32_t i = 0; i < kViews; ++i) {
                const std::uint32_t entry = per_view[t] + 32 * (kViews - 1) + 8 * i;
                write_u32(rdram, entry, 20 + 160 * (i % 2) + 15 * t);
                write_u32(rdram, entry + 4, 10 + 120 * (i / 2) + 12 * t);
            }
        }
        for (std::uint32_t table : {game::kRaceClockPlaces, game::kTrackMapPlaces}) {
            write_u32(rdram, table + 8 * (kViews - 1), 160);
            write_u32(rdram, table + 8 * (kViews - 1) + 4, table == game::kTrackMapPlaces ? 120 : 4);
        }
    }

    static Template element(std::uint32_t update, std::uint32_t parameter, std::int16_t w, std::int16_t h) {
        Template t;
        t.update = update;
        t.flags = parameter;
        t.w = w;
        t.h = h;
        return t;
    }

    // The display's group in the order the HUD's templates make it: the radars before their
    // markers and the map before its markers, so each frame's sizes are in place for them.
    void descriptors() {
        namespace r = game::routine;
        std::vector<Template> t;
        t.push_back(element(r::race_clock_panel_update, 2, 80, 12));
        t.push_back(element(r::race_clock_digits_draw, 0, 0, 0));
        for (std::uint32_t v = 0; v < kViews; ++v) t.push_back(element(r::view_split_panel_update, v, 80, 12));
        t.push_back(element(r::view_split_digits_draw, 0, 0, 0));
        t.push_back(element(r::view_places_draw, 0, 0, 0));
        for (std::uint32_t v = 0; v < kViews; ++v) {
            for (std::uint32_t k = 0; k < kOdometerDigits; ++k) {
                t.push_back(element(r::odometer_digit_update, k | v << 4, 16, 16));
            }
        }
        t.push_back(element(r::view_lap_counters_draw, 0, 0, 0));
        t.push_back(element(r::view_warnings_draw, 0, 0, 0));
        for (std::uint32_t v = 0; v < kViews; ++v) t.push_back(element(r::view_marker_update, v, 16, 8));
        for (std::uint32_t v = 0; v < kViews; ++v) t.push_back(element(r::radar_map_update, v, 32, 32));
        for (std::uint32_t v = 0; v < kViews; ++v) {
            for (std::uint32_t marked = 0; marked < kVehicles; ++marked) {
                t.push_back(element(r::radar_marker_update, marked | v << 8, 48, 6));
            }
        }
        t.push_back(element(r::race_order_prepare, 0, 0, 0));
        t.push_back(element(r::track_map_render, 0x10, 32, 32));
        for (std::uint32_t slot = 0; slot < game::kTrackMapSlots; ++slot) {
            t.push_back(element(r::track_map_marker_update, slot, 64, 8));
        }
        t.push_back(element(r::track_map_route_marker_update, 0, 16, 16));
        t.push_back(element(r::race_result_boxes_draw, 0, 0, 0));
        const std::uint32_t first = m.group(t);
        for (std::uint32_t d = first; d != 0; d = mem_u32(rdram, d + game::sprite_desc::kNext)) display.push_back(d);
    }

    // Fifteen parts on the moving parts' list, five of each point test, out of every vehicle's
    // reach; the list made and filled through the game's pool routines.
    void moving_parts() {
        const std::uint32_t tests[6] = {game::routine::part_test_cylinder_high, game::routine::part_test_cylinder_low,
                                        game::routine::part_test_sphere,        game::routine::part_test_surface_zone,
                                        game::routine::part_test_box_collide,   game::routine::part_test_none};
        for (std::uint32_t k = 0; k < 6; ++k) write_u32(rdram, game::kTriggerTests + 4 * k, tests[k]);
        for (std::int32_t row = 0; row < 3; ++row) {
            write_u16(rdram, game::course_part_type_row(row) + game::course_part_type::kTestKind,
                      static_cast<std::uint16_t>(row));
        }
        m.call()
            .u32(game::g_pending_triggers.address)
            .u32(kPartListItems)
            .u32(8)
            .u32(kMovingParts + 1)
            .u32(0)
            .call(game::routine::pool_list_init);
        for (std::uint32_t k = 0; k < kMovingParts; ++k) {
            const std::uint32_t part = kParts + game::course_part::kSize * k;
            write_u16(rdram, part + game::course_part::kTypeRow, static_cast<std::uint16_t>(k % 3));
            write_u8(rdram, part + game::course_part::kFlags, 0x02);
            write_f32(rdram, part + game::course_part::kCentre, -150.0f + 20.0f * k);
            write_f32(rdram, part + game::course_part::kCentre + 8, 100.0f);
            write_f32(rdram, part + game::course_part::kRadius, 4.0f);
            const std::uint32_t item = m.call().u32(game::g_pending_triggers.address).call(game::routine::pool_take);
            if (item == 0) throw std::runtime_error("The moving parts' list is full.");
            write_u32(rdram, item + 4, part);
        }
    }

    void course_part_tests() {
        write_u32(rdram, game::g_game_type.address, kCoursePartsGameType);
        for (std::uint32_t v = 0; v < kVehicles; ++v) m.call().u32(v).call(game::routine::race_setup_2);
        write_u32(rdram, game::g_game_type.address, kTimedGameType);
    }

    std::uint32_t shown(std::uint32_t update) const {
        std::uint32_t count = 0;
        for (std::uint32_t d : display) {
            if (mem_u32(rdram, d + game::sprite_desc::kUpdate) == update &&
                mem_u8(rdram, d + game::sprite_desc::kHidden) == 0) {
                ++count;
            }
        }
        return count;
    }

    // One frame drawn in full: every element's text in the list, every sprite element shown and
    // every part still on the list.
    void check() {
        m.open_frame();
        const std::uint32_t mark = m.library_list_mark();
        m.run_descriptors();
        const std::uint32_t commands = m.commands_since(mark);
        m.next_library_list();
        course_part_tests();
        namespace r = game::routine;
        std::fprintf(stderr,
                     "display: %u descriptors, %u commands; shown: %u odometer digits, %u radars, %u radar markers, "
                     "%u map markers, %u lap-line marker, %u view markers, %u split panels\n",
                     m.live_descriptors(), commands, shown(r::odometer_digit_update), shown(r::radar_map_update),
                     shown(r::radar_marker_update), shown(r::track_map_marker_update),
                     shown(r::track_map_route_marker_update), shown(r::view_marker_update),
                     shown(r::view_split_panel_update));
        if (shown(r::odometer_digit_update) != kViews * kOdometerDigits || shown(r::radar_map_update) != kViews ||
            shown(r::radar_marker_update) != kViews * kVehicles ||
            shown(r::track_map_marker_update) != game::kTrackMapSlots || shown(r::track_map_route_marker_update) != 1 ||
            shown(r::view_marker_update) != kViews || shown(r::view_split_panel_update) != kViews) {
            throw std::runtime_error("Not every element of the display is shown.");
        }
        // Clock 8 and splits 4 x 9 characters, digits over unlit cells; places 4 x 3 and laps and
        // warnings 4 x 2 lines, with shadows: two commands a glyph at least.
        if (commands < 2 * (12 + 4 * 15 + 4 * 6 + 4 * 2 * 7 + 4 * 2 * 9)) {
            throw std::runtime_error("The display drew less text than a frame of it should.");
        }
        // The whole display fits one library list of 2,400 commands, nothing left out at its bound.
        if (commands > 2300) throw std::runtime_error("The display comes close to the library list's bound.");
        if (mem_u32(rdram, game::g_pending_triggers.address + game::pool_list::kItemCount) == 0 ||
            pool_in_use() != kMovingParts) {
            throw std::runtime_error("A moving part left the list.");
        }
    }

    std::uint32_t pool_in_use() const {
        std::uint32_t count = 0;
        for (std::uint32_t item = mem_u32(rdram, game::g_pending_triggers.address + game::pool_list::kFirstUsed);
             item != 0 && count <= kMovingParts; item = mem_u32(rdram, item)) {
            ++count;
        }
        return count;
    }

    void frame() {
        m.open_frame();
        m.run_descriptors();
        m.next_library_list();
        course_part_tests();
    }

    // What sprite_set writes for each of the display's descriptors, done in a plain loop.
    void slot_writes() {
        namespace sd = game::sprite_desc;
        namespace ss = game::sprite_slot;
        for (std::uint32_t d : display) {
            const std::uint32_t slot = mem_u16(rdram, d + sd::kSlot);
            if (slot >= game::kSpriteSlotCount) continue;
            const std::uint32_t s = game::g_sprite_slot_table.address + game::kSpriteSlotSize * slot;
            write_u16(rdram, s + ss::kHeight, mem_u16(rdram, d + sd::kHeight));
            write_u16(rdram, s + ss::kWidth, mem_u16(rdram, d + sd::kWidth));
            write_u16(rdram, s + ss::kY, mem_u16(rdram, d + sd::kY));
            write_u16(rdram, s + ss::kX, mem_u16(rdram, d + sd::kX));
            write_u32(rdram, s + ss::kColourOrPalette, mem_u32(rdram, d + sd::kWord04));
            write_u32(rdram, s + ss::kImage, mem_u32(rdram, d + sd::kWord08));
            write_u16(rdram, s + ss::kPaletteHandle, mem_u16(rdram, d + sd::kHandle));
            for (std::uint32_t k = 0; k < 4; ++k)
                write_u16(rdram, s + ss::kFirstRow + 2 * k, mem_u16(rdram, d + sd::kFirstRow + 2 * k));
            write_u8(rdram, s + ss::kState, mem_u8(rdram, d + sd::kHidden) != 0 ? 1 : 0);
            write_u8(rdram, s + ss::kAlpha, mem_u8(rdram, d + sd::kAlpha));
            write_u16(rdram, s + ss::kDepth, mem_u16(rdram, d + sd::kDepth));
            write_u8(rdram, s + ss::kFlags, mem_u8(rdram, d + sd::kRenderSwitch) != 0 ? 0x04 : 0);
        }
    }
};

DisplayFrame& display_frame() {
    static DisplayFrame f;
    return f;
}

void BM_RaceDisplayFrame(benchmark::State& state) {
    DisplayFrame& f = display_frame();
    for (auto _ : state) {
        f.frame();
        benchmark::DoNotOptimize(f.rdram);
    }
}
BENCHMARK(BM_RaceDisplayFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DisplaySlotWritesPlainLoop(benchmark::State& state) {
    DisplayFrame& f = display_frame();
    for (auto _ : state) {
        f.slot_writes();
        benchmark::DoNotOptimize(f.rdram);
    }
}
BENCHMARK(BM_DisplaySlotWritesPlainLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench_support::register_frame_budget_60hz(benchmark::kMicrosecond);
    bench_support::RatioReport frame;
    frame.label = "race display at four views and six vehicles with 15 moving parts tested / a 60 Hz frame";
    frame.ours = "BM_RaceDisplayFrame";
    frame.reference = bench_support::kFrameBudget60Hz;
    frame.figure = bench_support::Figure::real_time;
    frame.goal = 0.03;
    bench_support::RatioReport slots;
    slots.label = "race display frame / its descriptors' sprite-slot writes by a plain loop";
    slots.ours = "BM_RaceDisplayFrame";
    slots.reference = "BM_DisplaySlotWritesPlainLoop";
    slots.figure = bench_support::Figure::real_time;
    return bench_support::run_with_ratios(argc, argv, {frame, slots});
}
