// The game type screen sits between the save selection and the race settings: the players pick
// what kind of game they play. The boards of the types that the player count allows stack down
// the screen, the one under the cursor rises and tilts towards the camera, and a spinning marker
// follows it. The cursor only ever rests on a type that can be chosen; when the data offers none
// at all a search gives up after one round and the cursor stays where it was, so the screen
// never hangs on a bad table. A pak pulled from a player's port or an abort from outside drops
// the screen before any choice is stored.
#include "game/frontend/game_type_screen.h"

#include "game/core_services/player_records.h"
#include "game/core_services/scene_nodes.h"
#include "game/flow/game_mode.h"
#include "game/flow/numbered_settings.h"
#include "game/frontend/menu_buttons.h"
#include "game/frontend/menu_layout_records.h"
#include "game/frontend/model_textures.h"
#include "game/frontend/panel_entry_calls.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/save_handle_records.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace pe = panel_entry;
using panel_entry_calls::create_node;
using panel_entry_calls::identity;
using panel_entry_calls::rotate_x;
using panel_entry_calls::rotate_z;
using panel_entry_calls::scale;
using panel_entry_calls::set_position;

// Game buttons of the combined new-press word.
constexpr std::uint32_t kChoose = menu_button::kStart | menu_button::kConfirm;
using menu_button::kBack;
using menu_button::kNext;
using menu_button::kPrevious;

// Signed, so that a step of -1 and comparisons with a cursor of -1 work without turning into large
// unsigned numbers.
constexpr std::int32_t kTypes = static_cast<std::int32_t>(kGameTypes);
// This type has a condition beyond the availability table: fe_player_count_table_lookup also asks
// about the column below.
constexpr std::int32_t kProgressType = 5;
constexpr std::int32_t kProgressColumn = 18;
// Bounds the kinds that create_models may look up in the model name table.
constexpr std::uint32_t kModelNameCount = 8;

// Where the decorations stand and how fast the boards and the marker move.
constexpr float kDecorZ = 100.0f;
constexpr float kDecorScale = 0.5f;
constexpr float kPictureY = 115.0f;
constexpr float kPictureZ = 200.0f;
// Units per second, as it is multiplied by the frame time: at 60 frames a second a board moves at
// most 3 units a frame.
constexpr float kBoardSpeed = 180.0f;
constexpr float kMarkerOffsetX = 80.0f;
constexpr float kMarkerScale = 0.4f;
// Speed wanted for each unit of distance, held between the two limits below. At a layout scale of
// 1 the slowest speed applies up to 30 units away and the fastest from 90 units on.
constexpr float kMarkerSpeedPerUnit = 6.0f;
constexpr float kMarkerSlowest = 180.0f;
constexpr float kMarkerFastest = 540.0f;

// The scene floats, consecutive from kGameTypeBoardTilt.
float scene_float(const std::uint8_t* rdram, std::uint32_t index) {
    return mem_f32(rdram, kGameTypeBoardTilt + 4 * index);
}
namespace scene {
// These are float indices, not byte offsets: kSpin, index 3, is read 12 bytes after the first
// float. Their order must follow the game's data.
constexpr std::uint32_t kBoardTilt = 0;
constexpr std::uint32_t kRiseRate = 1;
constexpr std::uint32_t kRiseLimit = 2;
constexpr std::uint32_t kSpin = 3;
constexpr std::uint32_t kDecorTilt = 4;
constexpr std::uint32_t kDecorY = 5;
constexpr std::uint32_t kModel8X = 6;
constexpr std::uint32_t kModel9Turn = 7;
constexpr std::uint32_t kModel9X = 8;
constexpr std::uint32_t kModel10X = 9;
constexpr std::uint32_t kModel11X = 10;
}  // namespace scene

// The first records are the boards, indexed by game type; the marker and the decorations 8 to 12
// have records in the same array.
std::uint32_t model(std::uint32_t index) { return g_game_type_models.address + pe::kBytes * index; }
// A node of -1 means that the record has no model in the scene, and the code here tests for it
// before using the node.
std::int32_t node_of(const std::uint8_t* rdram, std::uint32_t record) { return mem_s32(rdram, record + pe::kNode); }

std::int32_t cursor(const std::uint8_t* rdram) { return mem_s32(rdram, g_game_type_cursor.address); }
void set_cursor(std::uint8_t* rdram, std::int32_t value) {
    write_u32(rdram, g_game_type_cursor.address, static_cast<std::uint32_t>(value));
}

// Asks through the routine's guest entry, so the cursor search and the drawing of the boards
// follow the same rule. Any non-zero answer counts as offered.
bool available(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t type) {
    return GuestCall(rdram, ctx).s32(type).call(routine::fe_player_count_table_lookup) != 0;
}

// The remainder of a negative number is negative in C++, hence the second step: -1 gives -1, then
// 6, and stays 6, while 7 gives 0.
std::int32_t wrapped(std::int32_t type) { return (type % kTypes + kTypes) % kTypes; }

// The first type offered from `from` on in steps of `step`, round the seven; -1 when a whole
// round finds none.
std::int32_t offered_from(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t from, std::int32_t step) {
    // The start itself is tried first, so a cursor already on an offered type does not move. The
    // bound on the tries is what ends the search when nothing is offered.
    std::int32_t type = from;
    for (std::int32_t tries = 0; tries < kTypes; ++tries) {
        // The range test comes before the lookup because the first value may come straight from
        // the cursor word; later ones have been wrapped into range.
        if (type >= 0 && type < kTypes && available(rdram, ctx, type)) return type;
        type = wrapped(type + step);
    }
    return -1;
}

// The cursor on the first offered type from `from` on; it stays where it was when none is.
void settle_cursor(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t from, std::int32_t step) {
    // The direction of the search matters after a press: with type 5 not offered, next from 4 goes
    // on to 6 and previous from 6 goes on to 4.
    const std::int32_t found = offered_from(rdram, ctx, from, step);
    if (found >= 0) set_cursor(rdram, found);
}

// A board is hidden by flags and its node is kept, so it can reappear as soon as its type is
// offered again.
void show(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node, bool shown) {
    if (node == -1) return;
    if (shown) {
        GuestCall(rdram, ctx).s32(node).u32(0).u32(kAllViews).call(routine::scene_node_clear_flags);
    } else {
        GuestCall(rdram, ctx).s32(node).u32(1).u32(kAllViews).call(routine::scene_node_set_flags);
    }
}

// `from` moved toward `to` by at most `step`, never past it.
float toward(float from, float to, float step) {
    // The step must not be negative. From 10 toward 12 a step of 5 gives 12, not 15; with both
    // values equal the second line returns the target.
    if (from < to) return from + step < to ? from + step : to;
    return from - step > to ? from - step : to;
}

void create_models(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < kGameTypeModels; ++i) {
        const std::uint32_t record = model(i);
        // A record that still has its node is left as it is, so a repeated setup does not create a
        // second node and lose the first.
        if (node_of(rdram, record) != -1) continue;
        // A kind outside the name table has no definition to show: its model stays absent.
        if (create_node(rdram, ctx, record, kGameTypeModelNames, kModelNameCount, 1) == -1) continue;
        GuestCall(rdram, ctx)
            .s32(node_of(rdram, record))
            .u32(kGameTypeModelColour)
            .call(routine::scene_node_set_colour);
    }
    // The boards get no image here, because theirs depends on their tilt and is chosen each frame
    // in fe_game_type_models_update.
    model_texture_set(rdram, ctx, model(kGameTypeMarkerModel), kGameTypeMarkerImage);
    model_texture_set(rdram, ctx, model(8), kGameTypeDecorImageA);
    model_texture_set(rdram, ctx, model(10), kGameTypeDecorImageB);
    model_texture_set(rdram, ctx, model(12), kGameTypePictureImage);
}

// The decorations, tilted towards the camera; two of them half size, one turned.
void place_decorations(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const float tilt = scene_float(rdram, scene::kDecorTilt);
    const float y = scene_float(rdram, scene::kDecorY);
    struct Place {
        std::uint32_t index;
        float x, y, z, scale, turn;
    };
    const Place places[] = {
        {8, scene_float(rdram, scene::kModel8X), y, kDecorZ, kDecorScale, 0.0f},
        {9, scene_float(rdram, scene::kModel9X), y, kDecorZ, 1.0f, scene_float(rdram, scene::kModel9Turn)},
        {10, scene_float(rdram, scene::kModel10X), y, kDecorZ, kDecorScale, 0.0f},
        {11, scene_float(rdram, scene::kModel11X), y, kDecorZ, 1.0f, 0.0f},
        {12, 0.0f, kPictureY, kPictureZ, 1.0f, 0.0f},
    };
    for (const Place& place : places) {
        const std::uint32_t record = model(place.index);
        // Start from the identity so that rotations and scale from an earlier placing do not add
        // up. The tilt comes before the turn here, while the marker is turned first and tilted
        // second.
        identity(rdram, ctx, record);
        rotate_x(rdram, ctx, record, tilt);
        if (place.index == 9) rotate_z(rdram, ctx, record, place.turn);
        if (place.scale != 1.0f) scale(rdram, ctx, record, place.scale);
        set_position(rdram, record, place.x, place.y, place.z);
    }
}

// Undoes the setup. Node words go back to -1 and the group to 0, so nothing freed here is freed
// again and create_models can fill the records next time.
void tear_down(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < kGameTypeModels; ++i) {
        const std::uint32_t record = model(i);
        const std::int32_t node = node_of(rdram, record);
        if (node == -1) continue;
        GuestCall(rdram, ctx).s32(static_cast<std::int16_t>(node)).call(routine::scene_node_free_single);
        write_u32(rdram, record + pe::kNode, static_cast<std::uint32_t>(-1));
    }
    // From here on fe_game_type_models_update returns at once and does not touch the freed nodes.
    write_u32(rdram, g_game_type_models_ready.address, 0);
    const std::uint32_t group = mem_u32(rdram, g_game_type_group.address);
    if (group != 0) {
        GuestCall(rdram, ctx).u32(group).call(routine::sprite_desc_group_free);
        write_u32(rdram, g_game_type_group.address, 0);
    }
    GuestCall(rdram, ctx).call(routine::screen_helpers_release);
    // With this cleared, the next frame of the screen runs the whole setup again.
    runtime::write_u8(rdram, g_game_type_ready.address, 0);
}

// Does not reset the exit word, which read_input may have set in the same frame; the next setup
// does that.
void leave(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t mode) {
    tear_down(rdram, ctx);
    GuestCall(rdram, ctx).u32(mode).call(routine::mode_request);
}

// The save entry that player `player`'s record leads to, 0 when none is in guest RAM.
std::uint32_t save_entry_of(const std::uint8_t* rdram, std::uint32_t player) {
    // Follows two guest pointers, the player's save context and the entry it holds. Each is
    // checked for enough guest RAM behind it before it is read through, so a null or wild pointer
    // gives 0 where too little RAM follows it.
    const std::uint32_t cell = mem_u32(rdram, player_record(player) + player_field::kSaveContext);
    if (runtime::guest_ram_bytes_from(cell) < 4) return 0;
    const std::uint32_t entry = mem_u32(rdram, cell);
    return runtime::guest_ram_bytes_from(entry) < save_entry::kSaveData + 4 ? 0 : entry;
}

// Whether the pak holding some player's save note has been pulled or swapped.
bool player_pak_changed(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The loop stops at kMaxPlayers as well, so a larger count cannot run past the player records.
    const std::int32_t players = runtime::mem_s16(rdram, g_player_count.address);
    for (std::int32_t p = 0; p < players && p < kMaxPlayers; ++p) {
        const std::uint32_t entry = save_entry_of(rdram, static_cast<std::uint32_t>(p));
        // A player without a save entry, or without a readable handle below, is passed over and
        // cannot end the screen.
        if (entry == 0) continue;
        const std::uint32_t handle_cell = mem_u32(rdram, entry + save_entry::kNoteHandle);
        if (handle_cell == 0 || runtime::guest_ram_bytes_from(handle_cell) < 4) continue;
        const std::uint32_t handle = mem_u32(rdram, handle_cell);
        if (runtime::guest_ram_bytes_from(handle) < kSaveHandleBytes) continue;
        const std::uint32_t port = mem_u8(rdram, handle + handle_field::kPort);
        // The flag is asked of the port stored in the save handle, not of the player's number, and
        // the first port that reports a change settles the answer.
        if (GuestCall(rdram, ctx).u32(port).call(routine::pak_port_flag_0) != 0) return true;
    }
    return false;
}

// The new presses of every port; the first button group that matches acts.
void read_input(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Choosing goes before back, and back before moving, so a frame with both confirm and next
    // chooses the type already under the cursor.
    const std::uint32_t buttons = mem_u32(rdram, g_menu_buttons_pressed.address);
    if ((buttons & kChoose) != 0) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
        write_u32(rdram, g_game_type_exit.address, game_type_exit::kChosen);
    } else if ((buttons & kBack) != 0) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
        write_u32(rdram, g_game_type_exit.address, game_type_exit::kBack);
    } else if ((buttons & (kPrevious | kNext)) != 0) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_move);
        const std::int32_t step = (buttons & kPrevious) != 0 ? -1 : 1;
        // The search starts one place beyond the cursor and goes on in the direction pressed. From
        // 6, next starts at 0. If no other type is offered, the round ends on the old one.
        settle_cursor(rdram, ctx, wrapped(cursor(rdram) + step), step);
    }
}

// Runs between 0 for a lowered board and the limit for the raised one, at the given rate per
// second. A snap skips the movement and gives the end value directly.
float eased_board_value(float value, bool raised, bool snap, float rate, float limit, float dt) {
    const float end = raised ? limit : 0.0f;
    if (snap) return end;
    return toward(value, end, rate * dt);
}

// The marker's height moves faster the farther it is from its target, snapping once within
// one step; the speed it keeps between frames returns to the slowest on arrival.
float eased_marker_height(std::uint8_t* rdram, float height, float target, float scale_factor, float dt) {
    const float distance = target - height;
    const float magnitude = distance < 0.0f ? -distance : distance;
    // The kept speed can rise during a move but does not fall with the distance. With scale 1 and
    // 60 frames a second, 50 units away gives a speed of 300 and a step of 5; at 45 units 270
    // would do, but 300 is kept.
    float speed = mem_f32(rdram, g_game_type_marker_speed.address);
    const float wanted = kMarkerSpeedPerUnit * magnitude;
    if (wanted > speed) speed = wanted;
    const float slowest = kMarkerSlowest * scale_factor;
    const float fastest = kMarkerFastest * scale_factor;
    // Without this floor the last stretch would get ever slower. At 2 units away the wanted speed
    // of 12 becomes 180, whose step of 3 at 60 frames a second reaches the target.
    if (speed < slowest) speed = slowest;
    if (speed > fastest) speed = fastest;
    const float step = speed * dt;
    if (magnitude <= step) {
        write_f32(rdram, g_game_type_marker_speed.address, slowest);
        return target;
    }
    write_f32(rdram, g_game_type_marker_speed.address, speed);
    return distance > 0.0f ? height + step : height - step;
}

}  // namespace

// Answers whether a game type is offered for the present number of players. The screen uses it
// both to place the cursor and to show the boards.
void fe_player_count_table_lookup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t type = runtime::arg_s32(rdram, ctx, 0);
    const std::int32_t players = runtime::mem_s16(rdram, g_player_count.address);
    // The answer for an early return: a type or player count out of range counts as not offered.
    runtime::return_s32(ctx, 0);
    // Only the table's four rows and seven columns are read.
    if (type < 0 || type >= kTypes || players < 1 || players > kMaxPlayers) return;
    // This test comes on top of the table: when the column query gives 0 the type is refused
    // whatever its table byte says.
    if (type == kProgressType && GuestCall(rdram, ctx).s32(kProgressColumn).call(routine::grid_column_any_w19) == 0) {
        return;
    }
    // One row of seven bytes for each player count, starting at one player: two players and type 3
    // read byte 1 * 7 + 3 = 10.
    const std::uint32_t at =
        g_game_type_availability.address + static_cast<std::uint32_t>((players - 1) * kTypes + type);
    runtime::return_s32(ctx, runtime::mem_s8(rdram, at));
}

// Called by the screen's frame routine while the ready byte is 0. Models must exist before the
// decorations are placed, and the ready byte is set last.
void overlay_a_func_803998C0(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(1).call(routine::pak_notes_flush_all);
    GuestCall(rdram, ctx).call(routine::screen_helpers_create);
    create_models(rdram, ctx);
    place_decorations(rdram, ctx);
    write_u32(rdram, g_game_type_models_ready.address, 1);
    // Makes the first update put boards and marker straight on their targets, so they do not glide
    // in from positions left by an earlier visit.
    write_u32(rdram, g_game_type_refresh.address, 1);
    GuestCall(rdram, ctx).call(routine::views_reset_all);
    const std::uint32_t group =
        GuestCall(rdram, ctx).u32(0).u32(0).u32(kGameTypeTemplate).u32(1).call(routine::sprite_desc_group_create);
    write_u32(rdram, g_game_type_group.address, group);
    write_u32(rdram, g_game_type_exit.address, game_type_exit::kNone);
    GuestCall(rdram, ctx).call(routine::players_clear_input);
    const std::uint32_t cell = mem_u32(rdram, player_record(0) + player_field::kSaveContext);
    const std::int32_t saved =
        static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(cell).call(routine::save_game_type_get));
    // A saved type from 1 to 6 is taken over and anything else starts at 0. Whether the type is
    // offered is not asked here; the frame routine settles the cursor right after the setup.
    set_cursor(rdram, saved >= 1 && saved < kTypes ? saved : 0);
    runtime::write_u8(rdram, g_game_type_ready.address, 1);
}

// Draws from the cursor and the records' own values, which carry tilt, height and spin from one
// frame to the next. The boards go first, because the marker's target is the slot found for the
// chosen board.
void fe_game_type_models_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_s32(rdram, g_game_type_models_ready.address) != 1) return;
    const MenuLayout l = menu_layout_at(rdram, kGameTypeLayout);
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    const bool snap = mem_s32(rdram, g_game_type_refresh.address) != 0;
    const float tilt_base = scene_float(rdram, scene::kBoardTilt);
    const float rate = scene_float(rdram, scene::kRiseRate);
    const float limit = scene_float(rdram, scene::kRiseLimit);
    const std::int32_t chosen = cursor(rdram);
    // y is the slot for the next board and moves down only past an offered type. With types 0 and
    // 2 offered and 1 not, hidden board 1 and board 2 share the second slot, so no gap is left.
    float y = l.top_y;
    float cursor_y = l.top_y;
    for (std::int32_t type = 0; type < kTypes; ++type) {
        const std::uint32_t record = model(static_cast<std::uint32_t>(type));
        const float tilt =
            eased_board_value(mem_f32(rdram, record + pe::kValue), type == chosen, snap, rate, limit, dt);
        write_f32(rdram, record + pe::kValue, tilt);
        identity(rdram, ctx, record);
        // The stored tilt starts at 0, so a lowered board stands at minus the base tilt. Passing
        // the base on the way up is also the point where the image changes to the raised one.
        rotate_x(rdram, ctx, record, tilt - tilt_base);
        model_texture_set(rdram, ctx, record,
                          tilt > tilt_base ? kGameTypeBoardRaisedImage : kGameTypeBoardLoweredImage);
        const float height = snap ? y : toward(mem_f32(rdram, record + pe::kPosition + 4), y, kBoardSpeed * dt);
        set_position(rdram, record, l.column_x, height, l.depth);
        // Takes the slot, not the board's eased height, so the marker heads for the final place
        // even while the boards are still moving.
        if (type == chosen) cursor_y = y;
        // Asked anew each frame, so boards appear, vanish and close up when the answer changes
        // while the screen is open.
        const bool offered = available(rdram, ctx, type);
        show(rdram, ctx, node_of(rdram, record), offered);
        if (offered) y = y - l.line_step * l.scale;
    }

    const std::uint32_t marker = model(kGameTypeMarkerModel);
    // The same float is the amount added per second and the point of wrapping, so a positive value
    // takes one second for a round whatever its size.
    const float spin_step = scene_float(rdram, scene::kSpin);
    float spin = mem_f32(rdram, marker + pe::kValue) + dt * spin_step;
    if (spin > spin_step) spin = spin - spin_step;
    write_f32(rdram, marker + pe::kValue, spin);
    // The marker stands at another depth than the boards, so its height is scaled by the ratio to
    // line up in perspective: height 40 at depth 200 becomes 20 at depth 100.
    const float target = cursor_y * l.marker_depth / l.depth;
    const float previous = mem_f32(rdram, marker + pe::kPosition + 4);
    const float height = snap ? target : eased_marker_height(rdram, previous, target, l.scale, dt);
    set_position(rdram, marker, l.column_x - kMarkerOffsetX, height, l.marker_depth);
    identity(rdram, ctx, marker);
    rotate_z(rdram, ctx, marker, spin);
    rotate_x(rdram, ctx, marker, tilt_base);
    scale(rdram, ctx, marker, kMarkerScale);
    // Cleared after both boards and marker have used it, so a refresh snaps one update and later
    // ones ease.
    write_u32(rdram, g_game_type_refresh.address, 0);
}

// One frame of the screen: pass on if another screen is being returned to, set up if needed,
// settle the cursor, draw, read input, then handle the exits. Input comes after drawing, so a
// cursor move shows in the next frame.
void overlay_a_func_80399D10(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The value 1 means that no return is under way. If the word equals the current mode, this
    // screen is the destination and the word is set to 1; any other value is passed on before the
    // setup, so nothing is created that would need freeing.
    const std::uint32_t resume = mem_u32(rdram, g_game_mode_return.address);
    if (resume != 1) {
        if (resume != mem_u32(rdram, g_game_mode.address)) {
            // On the way back to a screen after this one: pass on without showing.
            const std::uint32_t next = resume == mode_bit::kPreview3d ? mode_bit::kPreview3d : mode_bit::kTextInput;
            GuestCall(rdram, ctx).u32(next).call(routine::mode_request);
            return;
        }
        write_u32(rdram, g_game_mode_return.address, 1);
    }
    if (mem_u8(rdram, g_game_type_ready.address) == 0) GuestCall(rdram, ctx).call(routine::overlay_a_func_803998C0);
    // Needed before drawing and input, since the saved type or the type chosen last may not be
    // offered now. A choice made in this frame then takes the settled cursor.
    settle_cursor(rdram, ctx, cursor(rdram), 1);
    GuestCall(rdram, ctx).call(routine::fe_game_type_models_update);
    read_input(rdram, ctx);

    // This and the abort below return before the game type is written, so a choice made in the
    // same frame is dropped. A changed pak is handled before an abort.
    if (player_pak_changed(rdram, ctx)) {
        leave(rdram, ctx, mode_bit::kPlayerControls);
        return;
    }
    if (mem_u8(rdram, g_screen_abort.address) != 0) {
        leave(rdram, ctx, mode_bit::kTitleScreen);
        return;
    }
    const std::int32_t exit = mem_s32(rdram, g_game_type_exit.address);
    if (exit == game_type_exit::kNone) return;
    // The cursor word is not touched by the teardown, so the chosen type can still be read below.
    tear_down(rdram, ctx);
    if (exit == game_type_exit::kChosen) {
        const std::int32_t type = cursor(rdram);
        // Stored before the mode request, so the next screen finds the new type.
        write_u32(rdram, g_game_type.address, static_cast<std::uint32_t>(type));
        GuestCall(rdram, ctx)
            .u32(type == kGameTypeSeries ? mode_bit::kPreview3d : mode_bit::kTextInput)
            .call(routine::mode_request);
    } else if (exit == game_type_exit::kBack) {
        GuestCall(rdram, ctx).u32(mode_bit::kPlayerControls).call(routine::mode_request);
    }
    write_u32(rdram, g_game_type_exit.address, game_type_exit::kNone);
}

namespace {

// The frame routine calls the setup and the model update through these routine entries and not as
// C++ functions, so the rows tie the screen together as well as making it known to the section
// table.
constexpr runtime::GuestFunctionRow kGameTypeScreenRows[] = {
    {routine::fe_player_count_table_lookup, fe_player_count_table_lookup, 0},
    {routine::fe_game_type_models_update, fe_game_type_models_update, 0},
    {routine::overlay_a_func_803998C0, overlay_a_func_803998C0, 0},
    {routine::overlay_a_func_80399D10, overlay_a_func_80399D10, 0},
};

}  // namespace

runtime::GuestFunctionRows game_type_screen_rows() { return kGameTypeScreenRows; }

}  // namespace game
