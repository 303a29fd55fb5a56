// Quitting runs the front end's set-up and first frame within the same frame, so the next frame
// already shows the front end; restarting only asks for the race start-up mode and keeps the
// views, vehicle data and race assets for it.
//
// A player's recording in a race of game type 2 is kept when its vehicle record says so (its
// header takes the race time and becomes the kept recording), otherwise its raw body goes back
// to the heap; a recording whose body was inflated from a note gives its buffer back. A player
// whose recording cell leads nowhere (no record, data cell or header) is skipped rather than
// followed to address 0. Player sound nodes go back to their pool under the sound lock; a node
// no longer on the active list is still returned to the free list and marked free.
#include "game/flow/race_quit.h"

#include <algorithm>

#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/race_sounds.h"
#include "game/flow/recording_notes.h"
#include "game/flow/sound_start_up.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Tears down a running race and then requests either the front end or a new race start. race_quit
// drives the sequence and reaches most of its steps through their routine addresses, including
// several that are defined here. The steps share the player and view counts as loop bounds, so the
// HUD views and player sound nodes have to be released before the quit path lowers those counts to
// 1. Words that hold a released chain, node or recording are overwritten with 0 or kNoNode, so a
// repeated release finds nothing to do. The per-frame pose update and the random number step stand
// apart from this sequence.
constexpr std::uint32_t kNoNode = 0xFFFFFFFFu;
constexpr std::uint32_t kMaxViews = 4;
constexpr std::uint8_t kStopAllSounds = 7;
constexpr std::uint32_t kFrontEndMode = 4;
constexpr std::uint32_t kRaceStartMode = 0x40000;
constexpr std::int32_t kGameTypeWithOverlayObjects[] = {4, 6};
constexpr std::uint32_t kNoSceneNode = 0xFFFF;

// VehicleRaceRecord fields.
constexpr std::uint32_t kRaceRecordCleared = 0x71C;  // u16
constexpr std::uint32_t kRaceRecordResetWords[] = {0x7FC, 0x800, 0x804, 0x7F8};
// HUD view record fields: two scene node halfwords.
constexpr std::uint32_t kHudViewBytes = 104;
constexpr std::uint32_t kHudViewNodes[] = {0x00, 0x34};

// The halfword is read as signed and clamped, so a bad count cannot index past the player tables:
// 0xFFFF reads as -1 and gives 0 players.
std::uint32_t player_count(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(std::clamp<std::int32_t>(runtime::mem_s16(rdram, g_player_count.address), 0,
                                                               static_cast<std::int32_t>(kMaxPlayers)));
}

// Accepts kNoNode as "no node" and returns before taking the lock. Any other value is used as a
// guest address without further checks.
void release_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t node) {
    if (node == kNoNode) return;
    take_queue_lock(rdram, ctx, g_sound_lock.address);
    // The active flag is tested under the lock, and list_remove runs only when it is set, so a
    // node that has already left the active list is not unlinked a second time.
    if (mem_u8(rdram, node + player_sound_node::kActive) != 0) {
        GuestCall(rdram, ctx).u32(g_sound_listener_list.address).u32(node).call(routine::list_remove);
        write_u8(rdram, node + player_sound_node::kActive, 0);
    }
    // The third argument is the node to insert before. It is read from the free list while the
    // lock is held, so the list cannot change between the read and the insertion by another holder
    // of this lock.
    GuestCall(rdram, ctx)
        .u32(g_sound_listener_free_list.address)
        .u32(node)
        .u32(mem_u32(rdram, g_sound_listener_free_list.address + 8))
        .call(routine::list_insert);
    write_u8(rdram, node + player_sound_node::kFree, 1);
    give_queue_lock(rdram, ctx, g_sound_lock.address);
}

// Takes the address of the word that holds the chain, not the chain itself, so that it can zero
// the word after freeing. This lets race_quit and race_hud_aux_free both free the same chain in
// either order.
void free_chain(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t word) {
    const std::uint32_t chain = mem_u32(rdram, word);
    if (chain == 0) return;
    GuestCall(rdram, ctx).u32(chain).call(routine::sprite_desc_group_free);
    write_u32(rdram, word, 0);
}

// The recording header of a recording cell; 0 when the cell leads nowhere.
std::uint32_t recording_header_of(const std::uint8_t* rdram, std::uint32_t cell) {
    // Follows cell to record to data cell to header, checking that each address leaves enough
    // guest RAM for the field needed next. The cell itself is read unchecked;
    // race_recordings_release has already ruled out 0.
    const std::uint32_t record = mem_u32(rdram, cell);
    if (runtime::guest_ram_bytes_from(record) <= recording_record::kDataCell) return 0;
    const std::uint32_t data_cell = mem_u32(rdram, record + recording_record::kDataCell);
    if (runtime::guest_ram_bytes_from(data_cell) < 4) return 0;
    const std::uint32_t header = mem_u32(rdram, data_cell);
    return runtime::guest_ram_bytes_from(header) > recording_header::kFrames ? header : 0;
}

// The signed state byte selects the outcome: positive frees the buffer through the cell, 0 leaves
// everything alone, and negative is a raw recording that is either freed or kept. For example,
// 0x01 goes to save_buffer_free, while 0xFF reads as -1 and takes the raw path.
void release_recording(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t cell) {
    const std::uint32_t header = recording_header_of(rdram, cell);
    if (header == 0) return;
    const std::int8_t state = mem_s8(rdram, header + recording_header::kState);
    if (state > 0) {
        GuestCall(rdram, ctx).u32(cell).call(routine::save_buffer_free);
        return;
    }
    if (state == 0) return;
    // Zeroing the state first means a later pass over the same header stops at the zero test,
    // whether the body is freed or kept below.
    write_u8(rdram, header + recording_header::kState, 0);
    const std::uint32_t vehicle = vehicle_record(player);
    if (mem_u8(rdram, vehicle + vehicle::kFinished) == 0) {
        take_queue_lock(rdram, ctx, g_heap_lock.address);
        GuestCall(rdram, ctx)
            .u32(0)
            .u32(mem_u32(rdram, header + recording_header::kBody))
            .u32(0)
            .call(routine::mem_free_block);
        give_queue_lock(rdram, ctx, g_heap_lock.address);
        // The header outlives its body here, so the pointer is cleared to keep it from naming a
        // freed block.
        write_u32(rdram, header + recording_header::kBody, 0);
        return;
    }
    // The body is not freed on this path and stays reachable through the header. g_kept_recording
    // holds one header, so if several players' recordings are kept, the last player's stands.
    write_u32(rdram, header + recording_header::kTime, mem_u32(rdram, vehicle + vehicle::kRaceTime));
    write_u32(rdram, header + recording_header::kFrames, mem_u32(rdram, header + recording_header::kWord50));
    write_u32(rdram, g_kept_recording.address, header);
}

}  // namespace

void race_quit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(0).call(routine::race_countdown_update);
    GuestCall(rdram, ctx).call(routine::race_hud_release);
    free_chain(rdram, ctx, g_race_hud_aux_descs.address);
    const std::int8_t vehicles = mem_s8(rdram, g_race_entry_count.address);
    for (std::int32_t r = 0; r < std::min<std::int32_t>(vehicles, kVehicleCount); ++r) {
        // The loop counts race entries, but the reset takes the vehicle number stored in each
        // entry's record. A number outside the vehicle range is ignored by
        // vehicle_race_record_reset.
        const auto index = static_cast<std::int16_t>(
            runtime::mem_u16(rdram, vehicle_race_record(static_cast<std::uint32_t>(r)) + race::kVehicleNumber));
        GuestCall(rdram, ctx).s32(index).call(routine::vehicle_race_record_reset);
    }
    GuestCall(rdram, ctx).call(routine::vehicles_sounds_stop);
    GuestCall(rdram, ctx).call(routine::players_release_nodes);
    // The head is read again on each pass instead of following a next link out of a freed object.
    // The loop therefore relies on object_free taking the object off the list.
    for (std::uint32_t head = mem_u32(rdram, g_object_list.address); head != 0;
         head = mem_u32(rdram, g_object_list.address)) {
        GuestCall(rdram, ctx).u32(head).u32(1).call(routine::object_free);
    }
    GuestCall(rdram, ctx).call(routine::ui_element_list_reset);
    sound_command_post(rdram, ctx, kStopAllSounds);
    // Only the quit path releases recordings, which also sets the player count to 1. A restart
    // leaves that count, the view count and g_kept_recording as they are.
    if (mem_u8(rdram, g_race_restart.address) == 0) {
        GuestCall(rdram, ctx).call(routine::race_recordings_release);
        GuestCall(rdram, ctx).s32(mem_s8(rdram, g_current_track.address)).call(routine::race_assets_release);
        // race_hud_release has already run with the race's own view count. Lowering the count
        // before that call would leave the scene nodes of the other views unreleased.
        runtime::write_u16(rdram, g_view_count.address, 1);
        GuestCall(rdram, ctx).u32(1).call(routine::view_layout_setup);
        write_u32(rdram, g_game_mode_request.address, kFrontEndMode);
        GuestCall(rdram, ctx).call(routine::mode_frame_update);
        GuestCall(rdram, ctx).call(routine::fe_screen_bit_4);
    } else {
        write_u32(rdram, g_game_mode_request.address, kRaceStartMode);
    }
    GuestCall(rdram, ctx).call(routine::players_clear_input);
}

// Must run before race_recordings_release sets the player count to 1, or the nodes of the other
// players would be passed over.
void players_release_nodes(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < player_count(rdram); ++i) {
        const std::uint32_t word = player_record(i) + player_field::kNode;
        release_node(rdram, ctx, mem_u32(rdram, word));
        // Without this, a second call would insert the same node into the free list again; with
        // it, release_node returns at once.
        write_u32(rdram, word, kNoNode);
    }
}

// Releases the node given in a0 but cannot clear the caller's own copy of its address, unlike
// players_release_nodes.
void player_sound_node_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    release_node(rdram, ctx, arg_u32(rdram, ctx, 0));
}

// Only the low 16 bits of a0 count, taken as signed: 0xFFFF becomes -1 and is rejected, as is an
// index of kVehicleCount or more.
void vehicle_race_record_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto index = static_cast<std::int16_t>(arg_u32(rdram, ctx, 0));
    if (index < 0 || index >= static_cast<std::int16_t>(kVehicleCount)) return;
    const std::uint32_t record = vehicle_race_record(static_cast<std::uint32_t>(index));
    runtime::write_u16(rdram, record + kRaceRecordCleared, 0);
    GuestCall(rdram, ctx).u32(record).call(routine::vehicle_sounds_stop);
    for (std::uint32_t word : kRaceRecordResetWords) write_u32(rdram, record + word, 0);
}

// The kept recording is cleared before the game type test, so no earlier one survives in any game
// type. release_recording may then set it again during the loop.
void race_recordings_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u32(rdram, g_kept_recording.address, 0);
    if (mem_u32(rdram, g_game_type.address) != kGameTypeTimeTrial) return;
    write_u8(rdram, g_recordings_releasing.address, 1);
    for (std::uint32_t p = 0; p < player_count(rdram); ++p) {
        const std::uint32_t word = g_player_save_handles.address + 4 * p;
        const std::uint32_t cell = mem_u32(rdram, word);
        if (cell == 0) continue;
        // The player's handle is dropped before the release, so it is cleared even when the cell
        // leads to no usable header.
        write_u32(rdram, word, 0);
        runtime::write_u16(rdram, vehicle_race_record(p) + kRaceRecordCleared, 0);
        release_recording(rdram, ctx, p, cell);
    }
    // Written after the loop because player_count is read again on each pass; setting it earlier
    // would end the loop after the first player.
    runtime::write_u16(rdram, g_player_count.address, 1);
    write_u8(rdram, g_recordings_releasing.address, 0);
}

// A nonzero g_race_hud_descs marks the HUD as present and guards the per-view clean-up. The
// separate chain and the overlay display are handled on every call, outside that guard.
void race_hud_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u32(rdram, g_race_hud_descs.address) != 0) {
        GuestCall(rdram, ctx).u32(1).call(routine::ui_boxes_release);
        free_chain(rdram, ctx, g_race_hud_descs.address);
        const auto views = static_cast<std::uint32_t>(
            std::clamp<std::int32_t>(runtime::mem_s16(rdram, g_view_count.address), 0, kMaxViews));
        for (std::uint32_t v = 0; v < views; ++v) {
            write_u32(rdram, g_race_hud_view_words.address + 4 * v, 0);
            for (std::uint32_t field : kHudViewNodes) {
                // View records are 104 bytes apart with a node at 0x00 and another at 0x34, so the
                // second node of view 1 lies at 104 + 52 = 156 bytes from the base.
                const std::uint32_t at = g_race_item_icons.address + kHudViewBytes * v + field;
                const std::uint16_t node = runtime::mem_u16(rdram, at);
                if (node == kNoSceneNode) continue;
                GuestCall(rdram, ctx)
                    .s32(static_cast<std::int16_t>(node))
                    .u32(0)
                    .u32(0)
                    .call(routine::scene_node_free_recursive);
                // Marks the slot empty, so a later pass skips it instead of freeing the same scene
                // node twice.
                runtime::write_u16(rdram, at, kNoSceneNode);
            }
        }
        write_u32(rdram, g_race_hud_word.address, 0);
    }
    free_chain(rdram, ctx, g_race_hud_chain.address);
    const auto type = static_cast<std::int32_t>(mem_u32(rdram, g_game_type.address));
    if (std::find(std::begin(kGameTypeWithOverlayObjects), std::end(kGameTypeWithOverlayObjects), type) !=
        std::end(kGameTypeWithOverlayObjects)) {
        GuestCall(rdram, ctx).call(routine::overlay_b_display_release);
    }
}

void race_hud_aux_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    free_chain(rdram, ctx, g_race_hud_aux_descs.address);
}

// Publishes the pose of vehicles whose race record is active and whose state is below 2. The state
// is signed, so a negative value also passes.
void vehicles_pose_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < kVehicleCount; ++i) {
        const std::uint32_t record = vehicle_race_record(i);
        const std::uint32_t vehicle = vehicle_record(i);
        if (runtime::mem_u16(rdram, record + race::kActive) == 0 || mem_s8(rdram, vehicle + vehicle::kState) >= 2) {
            continue;
        }
        GuestCall(rdram, ctx).u32(record).call(routine::vehicle_pose_publish);
    }
}

// Advances the generator word at the address in a0 and returns bits 16 to 30 of the new state, a
// value from 0 to 32767. The unsigned multiplication wraps modulo 2^32 by design. From state 1 the
// new state is 1103527590 and the result 16838. The upper bits are used because the low bits of
// such a generator repeat after short periods.
void lcg_next(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t word = arg_u32(rdram, ctx, 0);
    const std::uint32_t state = mem_u32(rdram, word) * 1103515245u + 12345u;
    write_u32(rdram, word, state);
    runtime::return_u32(ctx, (state >> 16) & 0x7FFFu);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRaceQuitRows[] = {
    {routine::vehicles_pose_update, vehicles_pose_update, 0},
    {routine::lcg_next, lcg_next, 0},
    {routine::race_recordings_release, race_recordings_release, 0},
    {routine::player_sound_node_release, player_sound_node_release, 0},
    {routine::players_release_nodes, players_release_nodes, 0},
    {routine::vehicle_race_record_reset, vehicle_race_record_reset, 0},
    {routine::race_hud_aux_free, race_hud_aux_free, 0},
    {routine::race_hud_release, race_hud_release, 0},
    {routine::race_quit, race_quit, 0},
};

}  // namespace

// The rows pair routine addresses with the functions above. race_quit calls race_hud_release,
// players_release_nodes and others by those same addresses, so a new step called that way needs
// its own row to be paired with its function here.
runtime::GuestFunctionRows race_quit_rows() { return kRaceQuitRows; }

}  // namespace game
