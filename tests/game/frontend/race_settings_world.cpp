// The book-keeping fakes of the race settings screen's neighbours.
#include "tests/game/frontend/race_settings_world.h"

#include <algorithm>

#include "game/frontend/panel_entry_records.h"
#include "game/frontend/race_settings_course_map.h"
#include "game/frontend/race_settings_panel.h"
#include "game/frontend/race_settings_previews.h"
#include "game/frontend/race_settings_records.h"
#include "game/frontend/race_settings_screen.h"
#include "game/frontend/race_settings_setup.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"

namespace frontend_test {

using runtime::arg_u32;
using runtime::GuestCpuContext;
using runtime::return_u32;
using runtime::write_f32;
using runtime::write_u32;

// Builds a guest machine on which the race settings code runs for real while its neighbours are
// recording fakes. The fakes that grant heap blocks, scene nodes and descriptors put each handle
// into a live set, and the freeing fakes take it out again. A free that finds nothing to take out
// adds a line to the fault list, so leaks show as leftovers and double frees as faults. After the
// fakes, guest memory is filled with definitions, names, empty records and constants. Fakes that
// depend on fixture fields read them when called, so a test can change those fields after
// construction.
RaceSettingsWorld::RaceSettingsWorld() {
    for (auto rows :
         {game::race_settings_screen_rows(), game::race_settings_setup_rows(), game::race_settings_previews_rows(),
          game::race_settings_course_map_rows(), game::race_settings_panel_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
    calls_.add("alloc", game::routine::mem_alloc, 2);
    calls_.on("alloc", [this](std::uint8_t*, GuestCpuContext* ctx) {
        const std::uint32_t size = arg_u32(rdram(), ctx, 1);
        // The counter goes up on failure too, so exactly one request is refused: with
        // failing_allocation_ at 1 the first call is granted, the second gets 0 and the third is
        // granted again. The default of -1 matches no count. A refused request enters nothing in
        // the books, so a later free of address 0 is a fault.
        if (allocation_++ == failing_allocation_) return return_u32(ctx, 0);
        // Odd starts, so the 8-byte alignment of the users shows.
        const std::uint32_t block = next_block_ + 4;
        // Rounding up to 32 after adding 0x20 keeps at least 32 unused bytes between blocks. For a
        // size of 100, (100 + 32 + 31) & ~31 is 160, so a first block at 0x80400004 is followed by
        // one at 0x804000A4.
        next_block_ += (size + 0x20 + 31) & ~31u;
        live_blocks_.insert(block);
        return_u32(ctx, block);
    });
    calls_.add("free", game::routine::mem_free, 1);
    calls_.on("free", [this](std::uint8_t*, GuestCpuContext* ctx) {
        if (live_blocks_.erase(arg_u32(rdram(), ctx, 0)) == 0) faults_.push_back("free of a block not granted");
    });
    calls_.add("def", game::routine::object_def_find, 1);
    calls_.on("def", [](std::uint8_t* rdram, GuestCpuContext* ctx) {
        const std::uint32_t name = arg_u32(rdram, ctx, 0);
        // Names are 16 bytes apart, so 0x80290050 gives definition 5. An address below the base
        // wraps to a huge index, and 0x80290280 gives 40, one past the end; both are answered with
        // 0xFFFFFFFF.
        const std::uint32_t index = (name - kModelNameBase) / 16;
        return_u32(ctx, name >= kModelNameBase && index < kDefinitionCount ? index : 0xFFFFFFFFu);
    });
    calls_.add("add", game::routine::scene_node_add, 4);
    calls_.on("add", [this](std::uint8_t*, GuestCpuContext* ctx) {
        live_nodes_.insert(next_node_);
        return_u32(ctx, next_node_++);
    });
    calls_.add("free_node", game::routine::scene_node_free_single, 1);
    calls_.on("free_node", [this](std::uint8_t*, GuestCpuContext* ctx) {
        // Only the low 16 bits count and are sign-extended, so a node stored as a halfword still
        // matches its entry in the set. An empty node of -1 becomes 0xFFFFFFFF, which was never
        // added, and freeing it is a fault.
        const auto node = static_cast<std::uint32_t>(static_cast<std::int16_t>(arg_u32(rdram(), ctx, 0)));
        if (live_nodes_.erase(node) == 0) faults_.push_back("free of a node not added");
    });
    calls_.add("group", game::routine::sprite_desc_group_create, 4);
    calls_.on("group", [this](std::uint8_t*, GuestCpuContext* ctx) {
        // Groups and single descriptors draw on the same counter and the same set, so their
        // addresses never coincide and the one freeing fake below serves both.
        live_descriptors_.insert(next_descriptor_);
        return_u32(ctx, next_descriptor_);
        next_descriptor_ += 0x100;
    });
    calls_.add("desc", game::routine::sprite_desc_alloc, 4);
    calls_.on("desc", [this](std::uint8_t* rdram, GuestCpuContext* ctx) {
        live_descriptors_.insert(next_descriptor_);
        runtime::write_u16(rdram, next_descriptor_ + 0x34, 7);
        return_u32(ctx, next_descriptor_);
        next_descriptor_ += 0x100;
    });
    calls_.add("ungroup", game::routine::sprite_desc_group_free, 1);
    calls_.on("ungroup", [this](std::uint8_t*, GuestCpuContext* ctx) {
        if (live_descriptors_.erase(arg_u32(rdram(), ctx, 0)) == 0) faults_.push_back("free of a descriptor not made");
    });
    calls_.add("load", game::routine::resource_load, 5);
    // The answer follows from the requested id alone, for example 3 for id 153, so a test can tell
    // from a later argument which resource was meant.
    calls_.on("load", [](std::uint8_t* rdram, GuestCpuContext* ctx) { return_u32(ctx, arg_u32(rdram, ctx, 0) - 150); });
    calls_.add("data", game::routine::resource_get_data, 1).returns({kTrackData});
    calls_.add("unload", game::routine::resource_unload, 1);
    calls_.add("routes", game::routine::track_route_table_load);
    calls_.add("path", game::routine::track_path_nodes_load);
    calls_.on("path", [this](std::uint8_t* rdram, GuestCpuContext*) {
        // The bounds start at the opposite extremes so that the first point replaces them. The
        // square path ends with a maximum of (800, 40, 800) and a minimum of (0, 0, 0); an empty
        // path leaves the extremes as they are and a count of 0.
        std::int16_t lo[3] = {32767, 32767, 32767};
        std::int16_t hi[3] = {-32768, -32768, -32768};
        for (std::size_t i = 0; i < path_.size(); ++i) {
            const std::int16_t v[3] = {path_[i].x, path_[i].y, path_[i].z};
            for (int a = 0; a < 3; ++a) {
                // A point takes 6 bytes, three halfwords in a row, so the y of point 2 lies at
                // offset 14. The cast to unsigned keeps the bits of negative coordinates.
                runtime::write_u16(rdram, kPathPoints + 6 * static_cast<std::uint32_t>(i) + 2 * a,
                                   static_cast<std::uint16_t>(v[a]));
                lo[a] = std::min(lo[a], v[a]);
                hi[a] = std::max(hi[a], v[a]);
            }
        }
        for (std::uint32_t a = 0; a < 3; ++a) {
            runtime::write_u16(rdram, game::g_path_bounds_max.address + 2 * a, static_cast<std::uint16_t>(hi[a]));
            runtime::write_u16(rdram, game::g_path_bounds_min.address + 2 * a, static_cast<std::uint16_t>(lo[a]));
        }
        runtime::write_u16(rdram, game::g_path_header_data.address, static_cast<std::uint16_t>(path_.size()));
        write_u32(rdram, game::g_path_header_data.address + 4, kPathPoints);
    });
    calls_.add("measure", game::routine::route_anchor_main, 1).returns({0});
    calls_.add("owned", game::routine::grid_column_any_w19, 1);
    calls_.on("owned", [this](std::uint8_t* rdram, GuestCpuContext* ctx) {
        // Bit n of owned_ answers for argument n. The default 0x7FFFF has bits 0 to 18 set, so 18
        // gives 1 and 19 gives 0.
        return_u32(ctx, (owned_ >> arg_u32(rdram, ctx, 0) & 1) != 0 ? 1 : 0);
    });
    calls_.add("memcpy", game::routine::memcpy, 3);
    calls_.on("memcpy", [](std::uint8_t* rdram, GuestCpuContext* ctx) {
        for (std::uint32_t i = 0; i < arg_u32(rdram, ctx, 2); ++i) {
            runtime::write_u8(rdram, arg_u32(rdram, ctx, 0) + i, runtime::mem_u8(rdram, arg_u32(rdram, ctx, 1) + i));
        }
    });
    // These neighbours are only recorded. No handler is attached to them here, so the matrix
    // routines among them leave the guest's matrices unchanged.
    for (const auto& [name, vram] : std::vector<std::pair<std::string, std::uint32_t>>{
             {"copy", game::routine::mat3_copy},
             {"tilt", game::routine::mat3_post_rotate_x},
             {"turn", game::routine::mat3_post_rotate_z},
             {"turn_y", game::routine::mat3_post_rotate_y},
             {"scale", game::routine::mat3_scale},
             {"mirror", game::routine::mat3_scale_rows},
             {"colour", game::routine::scene_node_set_colour},
             {"find", game::routine::image_asset_find},
             {"texture", game::routine::scene_node_set_texture},
             {"show", game::routine::scene_node_clear_flags},
             {"hide", game::routine::scene_node_set_flags},
             {"views_reset", game::routine::views_reset_all},
             {"helpers", game::routine::screen_helpers_create},
             {"helpers_release", game::routine::screen_helpers_release},
             {"init", game::routine::init_state_begin},
             {"choice_store", game::routine::menu_text_input},
             {"settings_load", game::routine::reverb_setup},
             {"clear_input", game::routine::players_clear_input},
             {"view_reset", game::routine::view_reset},
             {"views", game::routine::views_update},
             {"camera_reset", game::routine::camera_reset},
             {"sprite_set", game::routine::sprite_set},
         }) {
        calls_.add(name, vram, 3);
    }
    calls_.add("choice_get", game::routine::save_type_setting0_get, 2);
    calls_.on("choice_get", [this](std::uint8_t*, GuestCpuContext* ctx) { runtime::return_s32(ctx, stored_choice_); });

    write_u32(rdram(), game::g_object_def_tables.address, kDefinitions);
    write_u32(rdram(), game::g_object_def_tables.address + 4, kDefinitionCount);
    for (std::uint32_t i = 0; i < kDefinitionCount; ++i) {
        for (std::uint32_t b = 0; b < 88; ++b) {
            // The pattern makes misplaced bytes visible: adjacent bytes differ by 13 and the same
            // byte of adjacent definitions by 7. Byte 32 of definition 2 is 14 + 416 + 1 = 431,
            // stored as 175.
            runtime::write_u8(rdram(), definition(i) + b, static_cast<std::uint8_t>(i * 7 + b * 13 + 1));
        }
    }
    // Tracks 0 to 19 name definitions 0 to 19 and the nine panel names use 25 to 33, so a change
    // to a track's definition cannot touch one used by the panel.
    for (std::uint32_t t = 0; t < 20; ++t) write_u32(rdram(), game::kTrackModelNames + 4 * t, kModelNameBase + 16 * t);
    for (std::uint32_t k = 0; k < 9; ++k) {
        write_u32(rdram(), game::kSettingsPanelNames + 4 * k, kModelNameBase + 16 * (25 + k));
    }
    for (std::uint32_t i = 0; i < 48; ++i) {
        write_u32(rdram(), game::g_settings_panel.address + 64 * i + game::panel_entry::kNode, 0xFFFFFFFFu);
        write_u32(rdram(), game::g_settings_panel.address + 64 * i, i % 9);
    }
    for (std::uint32_t k = 0; k < 20; ++k) write_u32(rdram(), game::track_preview_record(k), 0xFFFFFFFFu);
    write_u32(rdram(), game::g_map_model_node.address, 0xFFFFFFFFu);
    runtime::write_u8(rdram(), game::g_resource_slot_count.address, 4);
    runtime::write_u8(rdram(), game::g_ram_expanded.address, 1);
    runtime::write_u16(rdram(), game::g_player_count.address, 2);
    write_u32(rdram(), game::g_game_mode.address, 0x80);
    write_u32(rdram(), game::g_game_mode_return.address, 1);
    write_u32(rdram(), game::g_fe_records_allowed.address, 1);
    write_f32(rdram(), game::g_frame_seconds.address, 0.1f);
    // Marks 19 tracks, the same number as the bits set in owned_, although 20 tracks have model
    // names; the entry for track 19 is not written here.
    for (std::uint32_t t = 0; t < 19; ++t) runtime::write_u8(rdram(), game::kTrackAvailable + t, 1);
    for (std::uint32_t type = 0; type < 7; ++type) {
        // Rows are 21 words long, so type 2 with item 3 is word 45, at byte offset 180.
        for (std::uint32_t k = 0; k < 21; ++k) write_u32(rdram(), game::kSettingsItemTable + 4 * (21 * type + k), 1);
    }
    write_u32(rdram(), game::g_course_segments.address, 4);
    set_constants();
}

// Writes nothing but the ten consecutive floats and the colour word, so calling it again puts
// these constants back without disturbing the rest of the world.
void RaceSettingsWorld::set_constants() {
    // Outline constants: battle and sides tilts, map scale numerator 1000, closing raise 8,
    // outline scale 0.5, course and map tilts.
    const float build[10] = {0.1f, 0.2f, 0.0f, 0.0f, 1000.0f, 8.0f, 0.5f, 0.0f, 0.3f, 0.4f};
    for (std::uint32_t i = 0; i < 10; ++i) write_f32(rdram(), game::kPreviewBuildConstants + 4 * i, build[i]);
    write_u32(rdram(), game::kOutlineColour, 0x10203040u);
}

// Returns an independent copy of all 40 * 88 = 3520 bytes. Comparing a copy from before with one
// from after also reveals changes to definitions that should have been left alone.
std::vector<std::uint8_t> RaceSettingsWorld::definition_bytes() {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t b = 0; b < 88 * kDefinitionCount; ++b)
        bytes.push_back(runtime::mem_u8(rdram(), kDefinitions + b));
    return bytes;
}

// Changes the fixture's copy only. The guest sees the new points, bounds and count once the path
// loading fake runs again.
void RaceSettingsWorld::set_path(const std::vector<PathPoint>& points) { path_ = points; }

}  // namespace frontend_test
