// On its first frame the race settings screen lists its items, builds the track previews and the
// panel, chooses the track (the game type's stored choice, or its first track when that cannot
// be chosen, written back to every player's save) and loads the live settings for it. Leaving
// frees every node, group and heap block made for the visit and puts the model definitions that
// the previews patched back word for word. Nothing a pending graphics task may still read is
// freed before the task count is 0; each pass of that wait yields so the completion can arrive.
#include "game/frontend/race_settings_setup.h"

#include "game/flow/game_mode.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/race_settings_records.h"
#include "game/frontend/scene_calls.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/graphics_task_wait.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Course entries lie five bytes apart and the track is an entry's first byte, so index 2 is read
// at kCourseEntries + 10.
constexpr std::uint32_t kCourseEntryBytes = 5;
constexpr std::uint32_t kSettingsTemplateCount = 17;
// The position in this list, not the model number stored there, picks the saved words, the two
// heap blocks and the mesh record in release_previews. Reordering the list therefore shifts all of
// them, and its length has to match the 7 passes of that loop.
constexpr std::uint32_t kPatchedModels[] = {0, 1, 2, 3, 4, 5, kMapPreviewRecord};

// Clamped to 0..4 because the result bounds the walk over the player saves: a stored -1 gives 0
// and a stored 7 gives 4.
std::int32_t players(const std::uint8_t* rdram) {
    const std::int32_t count = runtime::mem_s16(rdram, g_player_count.address);
    return count < 0 ? 0 : (count > 4 ? 4 : count);
}

// The first track of the game type; stored choices count from it.
std::int32_t first_track(std::int32_t type) {
    // For type 6 a stored choice of 2 means track 6 + 2 = 8. Types without a case count from track
    // 0, so their stored choice is the track number itself.
    switch (type) {
        case 4:
            return 14;
        case 5:
            return 18;
        case 6:
            return 6;
        default:
            return 0;
    }
}

// The word holds a scene node index, or -1 for none. Writing -1 back after the free makes a second
// call on the same word do nothing.
void free_node_word(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t word) {
    const std::int32_t node = mem_s32(rdram, word);
    if (node == -1) return;
    GuestCall(rdram, ctx).s32(static_cast<std::int16_t>(node)).call(routine::scene_node_free_single);
    write_u32(rdram, word, static_cast<std::uint32_t>(-1));
}

// With type 4 and a stored choice of 2 the track is 14 + 2 = 16. If that is refused the track
// becomes 14, and 0 is what goes back to the saves.
void choose_track(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t type = game_type(rdram);
    const std::int32_t base = first_track(type);
    std::int32_t track =
        static_cast<std::int32_t>(
            GuestCall(rdram, ctx).u32(player_save_link(rdram, 0)).s32(type).call(routine::save_type_setting0_get)) +
        base;
    // The fallback is taken without a second test, so the first track of a type counts as
    // available whatever fe_track_selectable says of it.
    if (GuestCall(rdram, ctx).s32(track).call(routine::fe_track_selectable) == 0) track = base;
    write_u8(rdram, g_current_track.address, static_cast<std::uint8_t>(track));
    write_u16(rdram, g_settings_last_track.address, static_cast<std::uint16_t>(track));
    // The saves receive the distance from the first track, not the track number, so that the
    // addition above yields the same track on the next visit.
    for (std::int32_t p = 0; p < players(rdram); ++p) {
        GuestCall(rdram, ctx)
            .u32(player_save_link(rdram, static_cast<std::uint32_t>(p)))
            .s32(type)
            .s32(track - base)
            .call(routine::menu_text_input);
    }
    // The live settings come from player 0's save alone. Both ends of the range are included, and
    // each value is cut to one byte at the offset of its setting number.
    const std::uint32_t link = player_save_link(rdram, 0);
    for (std::int32_t n = kSettingsFirstEdited; n <= kSettingsLastEdited; ++n) {
        const std::uint32_t value = GuestCall(rdram, ctx).u32(link).s32(n).call(routine::reverb_setup);
        write_u8(rdram, g_settings.address + static_cast<std::uint32_t>(n), static_cast<std::uint8_t>(value));
    }
}

// Game type 3 races the track of the current course entry and keeps the save data untouched.
void choose_entrants_track(std::uint8_t* rdram) {
    const std::uint32_t index = runtime::mem_u8(rdram, kCourseEntryIndex);
    const std::uint8_t track = runtime::mem_u8(rdram, kCourseEntries + kCourseEntryBytes * index);
    write_u8(rdram, g_current_track.address, track);
    // The track is sign-extended for the 16-bit copy, so a byte of 0xFF is stored here as 0xFFFF
    // while the byte global keeps 0xFF.
    write_u16(rdram, g_settings_last_track.address, static_cast<std::uint16_t>(static_cast<std::int8_t>(track)));
}

void release_previews(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t k = 0; k < kTrackPreviewRecords; ++k) {
        free_node_word(rdram, ctx, track_preview_record(k) + track_preview::kNode);
    }
    // Teardown has already waited once, but the preview nodes were freed after that, so the wait
    // is repeated before the mesh blocks go.
    wait_for_graphics_tasks(rdram, ctx, routine::fe_race_settings_teardown);
    for (std::uint32_t i = 0; i < 7; ++i) {
        // The definition is looked up afresh by model name. When its address comes back 0 only the
        // restore is skipped; the blocks of that slot are still freed.
        const std::uint32_t name = mem_u32(rdram, kTrackModelNames + 4 * kPatchedModels[i]);
        const std::uint32_t handle = scene_calls::find_definition(rdram, ctx, name);
        const std::uint32_t definition = model_definition_address(rdram, handle);
        if (definition != 0) {
            // Each slot saves four words, 16 bytes in all: word 3 of slot 2 comes from offset 16 *
            // 2 + 4 * 3 = 44.
            for (std::uint32_t w = 0; w < 4; ++w) {
                write_u32(rdram, definition + course_mesh::kDefinitionWords + 4 * w,
                          mem_u32(rdram, g_saved_def_words.address + 16 * i + 4 * w));
            }
        }
        for (const std::uint32_t table : {g_mesh_vertex_blocks.address, g_mesh_dl_blocks.address}) {
            const std::uint32_t block = mem_u32(rdram, table + 4 * i);
            if (block != 0) GuestCall(rdram, ctx).u32(block).call(routine::mem_free);
            // Zeroing the entry keeps a later pass from freeing the same block twice.
            write_u32(rdram, table + 4 * i, 0);
        }
        write_u32(rdram, course_mesh_record(i) + course_mesh::kDisplayList, 0);
        write_u32(rdram, course_mesh_record(i) + course_mesh::kVertices, 0);
    }
    // Cleared last; teardown tests this flag and skips the whole release once it is 0.
    write_u8(rdram, g_track_previews_built.address, 0);
}

}  // namespace

void fe_race_settings_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u16(rdram, g_settings_cursor.address, 0);
    write_u16(rdram, g_settings_first_row.address, 0);
    write_u32(rdram, g_map_track.address, static_cast<std::uint32_t>(-1));
    // Enabled kinds are packed without gaps in ascending order. If only kinds 0, 2 and 5 are
    // enabled, the list holds 0, 2, 5 at byte offsets 0, 2 and 4, and the count is 3.
    std::uint32_t count = 0;
    for (std::int32_t kind = 0; kind < kSettingsItemKinds; ++kind) {
        if (GuestCall(rdram, ctx).u32(0).s32(kind).call(routine::fe_race_settings_item_enabled) == 0) continue;
        write_u16(rdram, g_settings_items.address + 2 * count, static_cast<std::uint16_t>(kind));
        ++count;
    }
    write_u16(rdram, g_settings_item_count.address, static_cast<std::uint16_t>(count));
    GuestCall(rdram, ctx).call(routine::fe_track_previews_build);
    if (game_type(rdram) == kGameTypeSeries) {
        choose_entrants_track(rdram);
    } else {
        choose_track(rdram, ctx);
    }
    GuestCall(rdram, ctx).call(routine::init_state_begin);
    GuestCall(rdram, ctx).call(routine::screen_helpers_create);
    GuestCall(rdram, ctx).call(routine::fe_settings_panel_build);
    const std::uint32_t group = GuestCall(rdram, ctx)
                                    .u32(0)
                                    .u32(0)
                                    .u32(kSettingsTemplates)
                                    .u32(kSettingsTemplateCount)
                                    .call(routine::sprite_desc_group_create);
    // Kept for teardown, which frees the group only when this word is not 0 and then clears it.
    write_u32(rdram, g_settings_group.address, group);
    GuestCall(rdram, ctx).u32(1).call(routine::fe_backdrop_colour_update);
    GuestCall(rdram, ctx).u32(1).call(routine::view_reset);
    GuestCall(rdram, ctx).call(routine::views_update);
    GuestCall(rdram, ctx).call(routine::players_clear_input);
    // Raised only after the list, track, panel and sprite group exist; teardown lowers it as its
    // last step.
    write_u8(rdram, g_settings_ready.address, 1);
    write_u32(rdram, g_map_track.address, static_cast<std::uint32_t>(-1));
    // The preview starts on the track just chosen, so this has to follow the track choice above.
    write_u32(rdram, g_preview_track.address,
              static_cast<std::uint32_t>(static_cast<std::int32_t>(runtime::mem_s8(rdram, g_current_track.address))));
    runtime::write_f32(rdram, g_map_blend.address, 0.0f);
}

void fe_race_settings_teardown(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Outside the front-end modes the scene nodes are already gone and are only forgotten.
    const bool nodes_live = (mem_u32(rdram, g_game_mode.address) & mode_mask::kFrontEnd) != 0;
    // The node word of each panel entry ends as -1 on both paths, so no stale index outlives the
    // visit.
    for (std::uint32_t i = 0; i < kSettingsPanelEntries; ++i) {
        const std::uint32_t word = g_settings_panel.address + panel_entry::kBytes * i + panel_entry::kNode;
        if (nodes_live) {
            free_node_word(rdram, ctx, word);
        } else {
            write_u32(rdram, word, static_cast<std::uint32_t>(-1));
        }
    }
    write_u32(rdram, g_settings_panel_built.address, 0);
    const std::uint32_t group = mem_u32(rdram, g_settings_group.address);
    if (group != 0) {
        GuestCall(rdram, ctx).u32(group).call(routine::sprite_desc_group_free);
        write_u32(rdram, g_settings_group.address, 0);
    }
    GuestCall(rdram, ctx).call(routine::screen_helpers_release);
    GuestCall(rdram, ctx).call(routine::fe_race_settings_groups_free);
    free_node_word(rdram, ctx, g_map_model_node.address);
    wait_for_graphics_tasks(rdram, ctx, routine::fe_race_settings_teardown);
    if (runtime::mem_u8(rdram, g_track_previews_built.address) != 0) release_previews(rdram, ctx);
    GuestCall(rdram, ctx).call(routine::camera_reset);
    write_u8(rdram, g_settings_ready.address, 0);
}

namespace {

// Ties each routine symbol to the function here that carries it out.
constexpr runtime::GuestFunctionRow kRaceSettingsSetupRows[] = {
    {routine::fe_race_settings_teardown, fe_race_settings_teardown, 0},
    {routine::fe_race_settings_setup, fe_race_settings_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows race_settings_setup_rows() { return kRaceSettingsSetupRows; }

}  // namespace game
