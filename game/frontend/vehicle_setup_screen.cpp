// The vehicle set-up screen's frame: after the game type and race settings, each player picks
// and tunes a vehicle in their own view, then confirms. The texts on the panels are drawn by the
// call-backs of the screen's descriptor group from the state kept here; this frame only reads
// the buttons, changes the state, writes the profile, and lays out the frame boxes behind those
// texts. Every way out tears the screen down first; a pulled pak or an abort from outside ends
// it at once, and the race is requested only once every player has been confirmed for ten
// frames, so a late change of mind still counts.
#include "game/frontend/vehicle_setup_screen.h"

#include "game/core_services/player_records.h"
#include "game/flow/game_mode.h"
#include "game/frontend/menu_buttons.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/vehicle_setup_items.h"
#include "game/frontend/vehicle_setup_lifetime.h"
#include "game/frontend/vehicle_setup_panel.h"
#include "game/frontend/vehicle_setup_records.h"
#include "game/main_loop/screen_text.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Game buttons.
constexpr std::uint32_t kConfirm = menu_button::kStart | menu_button::kConfirm;
constexpr std::uint32_t kCancel = menu_button::kBack;
using menu_button::kLower;
using menu_button::kNext;
using menu_button::kPrevious;
using menu_button::kRaise;
constexpr std::uint32_t kReset = 0x80;
// The reset bit is tested last of the three in item_input, so lower wins over raise and raise over
// reset when several are held.
constexpr std::uint32_t kValueButtons = kLower | kRaise | kReset;

// Menu sounds.
constexpr std::uint32_t kLeaveSound = 38;
constexpr std::uint32_t kNextSound = 39;
constexpr std::uint32_t kPreviousSound = 40;
constexpr std::uint32_t kRefusedSound = 42;

constexpr std::uint32_t kModelEntryBytes = 8;
constexpr std::uint8_t kModelEntryReady = 160;
// Three 4-byte handles, the three that builtin() in vehicle_setup_records.cpp reads at offsets 0,
// 4 and 8.
constexpr std::uint32_t kBuiltinRowBytes = 12;
// Rows to skip to reach the second set of tracks, used when the variant option is non-zero.
constexpr std::uint32_t kVariantRows = 6;
constexpr std::uint32_t kRecordAnchorEntry = 38;
constexpr std::uint32_t kEmptySlotText = 224;
constexpr std::uint32_t kEmptySlotLockedText = 225;
constexpr std::uint32_t kWaitingText = 151;
constexpr std::uint32_t kOthersText = 31;
constexpr std::int32_t kBoxMargin = 4;
constexpr std::int32_t kSmallFont = 12;
constexpr std::int32_t kLargeFont = 13;

// Signed 16-bit. The player loops here also stop at kMaxPlayers, so a larger count cannot run past
// the per-player arrays.
std::int32_t player_count(const std::uint8_t* rdram) { return mem_s16(rdram, g_player_count.address); }
bool ready(const std::uint8_t* rdram, std::uint32_t player) {
    return mem_u8(rdram, g_fe_player_ready.address + player) != 0;
}
// Gives the save context, a cell that holds the profile's address, not the profile itself.
// player_pak_changed reads through it once more, while keep_saved_vehicle passes it on as it is.
std::uint32_t profile_of(const std::uint8_t* rdram, std::uint32_t player) {
    return mem_u32(rdram, player_record(player) + player_field::kSaveContext);
}
std::uint32_t vehicle_of(const std::uint8_t* rdram, std::uint32_t player) {
    return mem_u8(rdram, g_fe_vehicle_choice.address + player);
}
// Tests that the whole span lies in guest RAM. Guest pointers that may be stale are tested with it
// before they are followed.
bool readable(std::uint32_t address, std::uint32_t bytes) { return runtime::guest_ram_bytes_from(address) >= bytes; }

// The callee-saved registers the routines this screen calls may leave changed; the screen's
// entry keeps them for its own caller.
class SavedRegisters {
public:
    // Takes s0 to s7 and the frame pointer at full 64-bit width, so the upper halves come back as
    // well.
    explicit SavedRegisters(GuestCpuContext* ctx) : ctx_(ctx) {
        for (int i = 0; i < 8; ++i) saved_[i] = ctx->r[runtime::kS0 + i];
        saved_[8] = ctx->r[runtime::kFp];
    }
    // Not copyable: a second object would write the same registers back again, at a time of its
    // own.
    SavedRegisters(const SavedRegisters&) = delete;
    SavedRegisters& operator=(const SavedRegisters&) = delete;
    // Being a destructor, this also covers the early returns of run_frame.
    ~SavedRegisters() {
        for (int i = 0; i < 8; ++i) ctx_->r[runtime::kS0 + i] = saved_[i];
        ctx_->r[runtime::kFp] = saved_[8];
    }

private:
    GuestCpuContext* ctx_;
    std::uint64_t saved_[9];
};

void play(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sound) {
    GuestCall(rdram, ctx).u32(sound).u32(0).u32(1).u32(0).call(routine::sound_play);
}

void teardown(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(routine::fe_vehicle_setup_teardown);
}

// Callers must return at once afterwards, since the boxes and panels the rest of the frame works
// on have been torn down. Zeroing the frame count keeps this visit's count from carrying over to
// the next one.
void leave(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t mode) {
    teardown(rdram, ctx);
    GuestCall(rdram, ctx).u32(mode).call(routine::mode_request);
    write_u32(rdram, g_fe_ready_frames.address, 0);
}

// Points g_fe_builtin_records at the three built-in handles of the current track. With expanded
// RAM the table has a row for each track and variant: track 3 with the variant set is row 3 + 6 =
// 9, 108 bytes in. Without it the table's first row is used whatever the track.
void choose_builtin_row(std::uint8_t* rdram) {
    std::uint32_t row = mem_u32(rdram, g_best_recordings.address);
    if (mem_u8(rdram, g_ram_expanded.address) != 0) {
        const std::uint32_t variant = mem_u8(rdram, g_model_variant_option.address) != 0 ? kVariantRows : 0;
        const std::uint32_t track = static_cast<std::uint32_t>(runtime::mem_s8(rdram, g_current_track.address));
        row += kBuiltinRowBytes * (track + variant);
    }
    write_u32(rdram, g_fe_builtin_records.address, row);
}

// Whether the Controller Pak holding some player's profile has been pulled or swapped.
bool player_pak_changed(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t players = player_count(rdram);
    for (std::int32_t p = 0; p < players && p < kMaxPlayers; ++p) {
        const std::uint32_t cell = profile_of(rdram, static_cast<std::uint32_t>(p));
        if (!readable(cell, 4)) continue;
        const std::uint32_t profile = mem_u32(rdram, cell);
        if (!readable(profile + 8, 4)) continue;
        const std::uint32_t link = mem_u32(rdram, profile + 8);
        if (link == 0 || !readable(link, 4)) continue;
        const std::uint32_t handle = mem_u32(rdram, link);
        if (!readable(handle + 16, 1)) continue;
        if (GuestCall(rdram, ctx).u32(mem_u8(rdram, handle + 16)).call(routine::pak_port_flag_0) != 0) return true;
    }
    return false;
}

// font_select_locked: the font changes under the text lock, which other threads' text honours.
void select_font(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t font) {
    GuestCall(rdram, ctx).s32(font).call(routine::font_select_locked);
}

// A missing string (address 0) counts as width 0 and is not handed to the measuring routine.
std::int32_t width_of(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t string) {
    return string == 0 ? 0 : measure_string(rdram, ctx, string);
}

// Without a box this does nothing, so callers may pass the box word unchecked. Coordinates are cut
// to signed 16 bits and passed on sign-extended, so -20 stays -20.
void set_box(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t box, std::int32_t x0, std::int32_t y0,
             std::int32_t x1, std::int32_t y1) {
    if (box == 0) return;
    GuestCall(rdram, ctx)
        .u32(box)
        .s32(static_cast<std::int16_t>(x0))
        .s32(static_cast<std::int16_t>(y0))
        .s32(static_cast<std::int16_t>(x1))
        .s32(static_cast<std::int16_t>(y1))
        .call(routine::ui_box_set_rect);
}

// A box of `width` around a text block of `height` whose top is `top`, centred on x.
void box_around(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t box, std::int32_t x, std::int32_t top,
                std::int32_t width, std::int32_t height) {
    // Half the width is rounded down on both sides: x 160 and width 51 give 160 - 25 - 4 = 131 to
    // 160 + 25 + 4 = 189. A top of 100 with height 24 gives 96 to 128.
    set_box(rdram, ctx, box, x - width / 2 - kBoxMargin, top - kBoxMargin, x + width / 2 + kBoxMargin,
            top + height + kBoxMargin);
}

// project_to_screen takes the point by guest address, so the three floats are first laid out in a
// 12-byte frame on the guest stack. The frame has to live until the projection has returned.
ScreenPoint project_floats(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t view, float x, float y, float z) {
    runtime::GuestStackFrame point(ctx, 12);
    runtime::write_f32(rdram, point.address(0), x);
    runtime::write_f32(rdram, point.address(4), y);
    runtime::write_f32(rdram, point.address(8), z);
    return project_to_screen(rdram, ctx, view, point.address());
}

// The boxes behind the record slots' labels, each in the slot's own view.
void lay_out_record_labels(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t anchor =
        g_fe_panel_scenes.address + panel_entry::kBytes * kRecordAnchorEntry + panel_entry::kPosition;
    const std::int32_t slots = mem_u8(rdram, g_fe_record_slot_count.address);
    for (std::int32_t s = 1; s <= slots && s < kMaxPlayers; ++s) {
        const std::uint32_t box = mem_u32(rdram, g_fe_player_boxes.address + 4 * static_cast<std::uint32_t>(s));
        if (box == 0) continue;
        const float y = -mem_f32(rdram, anchor + 4) * 0.5f;
        const ScreenPoint at = project_floats(rdram, ctx, static_cast<std::uint32_t>(s), mem_f32(rdram, anchor), y,
                                              mem_f32(rdram, anchor + 8));
        // The font comes first: line_height and width_of take no font argument and measure with
        // the one selected.
        select_font(rdram, ctx, kSmallFont);
        const std::int32_t line = line_height(rdram, ctx);
        const std::uint32_t handle = mem_u32(rdram, g_player_save_handles.address + 4 * static_cast<std::uint32_t>(s));
        std::int32_t width = 0;
        std::int32_t height = line;
        // The handle and then the whole record it leads to must be in guest RAM before the name is
        // measured. Anything else is laid out like an empty slot, with one line of text.
        if (handle != 0 && readable(handle, 4) && readable(mem_u32(rdram, handle), record_entry::kBytes)) {
            width = width_of(rdram, ctx, mem_u32(rdram, handle) + record_entry::kName);
            if (width_of(rdram, ctx, kFeRecordLabelTextA) >= width) width = width_of(rdram, ctx, kFeRecordLabelTextB);
            height = 2 * line;
        } else {
            const bool allowed = mem_u32(rdram, g_fe_records_allowed.address) != 0;
            width = width_of(rdram, ctx, screen_message(rdram, allowed ? kEmptySlotText : kEmptySlotLockedText));
        }
        // The first line is centred on the anchor and a second one grows downward. With line
        // height 12 and the anchor at y 100 the text starts at 94, so the box spans 90 to 110 for
        // one line and 90 to 122 for two.
        box_around(rdram, ctx, box, at.x, at.y - line / 2, width, height);
    }
}

// The box behind a confirmed player's waiting text: who is still choosing.
void lay_out_waiting_box(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    const ScreenPoint at = project_to_screen(rdram, ctx, player, kFeWaitingAnchor);
    select_font(rdram, ctx, mem_s16(rdram, g_view_count.address) == 1 ? kLargeFont : kSmallFont);
    const std::int32_t line = line_height(rdram, ctx);
    std::int32_t top = at.y - line;
    std::int32_t waiting = 0;
    std::int32_t last = -1;
    const std::int32_t players = player_count(rdram);
    for (std::int32_t q = 0; q < players && q < kMaxPlayers; ++q) {
        if (static_cast<std::uint32_t>(q) == player || ready(rdram, static_cast<std::uint32_t>(q))) continue;
        ++waiting;
        last = q;
    }
    std::int32_t width = 0;
    std::int32_t height = 2 * line;
    const std::int32_t heading = width_of(rdram, ctx, screen_message(rdram, kWaitingText));
    if (waiting == 0) {
        top += line;
        height = line;
        width = width_of(rdram, ctx, kFeAllReadyText);
    } else {
        const std::uint32_t second = waiting == 1 ? player_name(rdram, last) : screen_message(rdram, kOthersText);
        const std::int32_t second_width = width_of(rdram, ctx, second);
        width = heading > second_width ? heading : second_width;
    }
    // Both layouts end at the same height. With line height 12 and the anchor at y 100, two lines
    // start at 88 - 6 = 82 and end at 106; the single line starts at 88 + 12 - 6 = 94 and also
    // ends at 106.
    top -= line / 2;
    box_around(rdram, ctx, mem_u32(rdram, g_fe_player_boxes.address + 4 * player), at.x, top, width, height);
}

// The player's model entry on confirming: the vehicle and its three colours.
void fill_model_entry(std::uint8_t* rdram, std::uint32_t player) {
    const std::uint32_t entry = g_model_entries.address + kModelEntryBytes * player;
    const std::uint32_t vehicle = vehicle_of(rdram, player);
    write_u8(rdram, entry + 6, kModelEntryReady);
    write_u8(rdram, entry + 1, static_cast<std::uint8_t>(vehicle));
    if (game_type(rdram) == kGameTypeSides && mem_s16(rdram, g_own_colours_in_sides.address) == 0) {
        const std::uint8_t colour = mem_u8(rdram, kSideColourTable + mem_u8(rdram, kVehicleSides + player));
        for (std::uint32_t k = 0; k < 3; ++k) write_u8(rdram, entry + 2 + k, colour);
        return;
    }
    const std::uint32_t tables[3] = {kRowDefaultsColumn5, kRowDefaultsColumn6, kRowDefaultsColumn7};
    for (std::uint32_t k = 0; k < 3; ++k)
        write_u8(rdram, entry + 2 + k, mem_u8(rdram, item_byte_at(tables[k], player, vehicle)));
}

// Wraps at both ends: with 5 items, a step forward from 4 gives 0 and a step back from 0 gives 4.
void move_cursor(std::uint8_t* rdram, std::uint32_t player, std::int32_t step) {
    const std::uint32_t at = g_fe_item_cursor.address + 4 * player;
    const std::int32_t count = mem_s32(rdram, g_fe_item_count.address + 4 * player);
    std::int32_t cursor = mem_s32(rdram, at) + step;
    if (cursor < 0) cursor = count - 1;
    if (cursor >= count) cursor = 0;
    write_u32(rdram, at, static_cast<std::uint32_t>(cursor));
}

// The window starts one item before the cursor, but no later than count - 3 and no earlier than 1.
// With 8 items, cursor 4 gives 3, cursor 7 gives 6 and is held at 5, and cursor 0 gives -1 and is
// raised to 1. The lower limit is applied last so that short lists, where count - 3 is 0 or less,
// still start at 1.
void place_window(std::uint8_t* rdram, std::uint32_t player) {
    const std::int32_t count = mem_s32(rdram, g_fe_item_count.address + 4 * player);
    std::int32_t window = mem_s32(rdram, g_fe_item_cursor.address + 4 * player) - 1;
    if (window > count - 3) window = count - 3;
    if (window <= 0) window = 1;
    write_u32(rdram, g_fe_item_window.address + 4 * player, static_cast<std::uint32_t>(window));
}

// The item buttons of a choosing player. A refused reset leaves the list window as it was.
void item_input(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    const std::uint32_t repeat = mem_u32(rdram, player_record(player) + player_field::kRepeat);
    if ((repeat & kPrevious) != 0) {
        play(rdram, ctx, kPreviousSound);
        move_cursor(rdram, player, -1);
    } else if ((repeat & kNext) != 0) {
        play(rdram, ctx, kNextSound);
        move_cursor(rdram, player, 1);
    } else if ((repeat & kValueButtons) != 0) {
        const std::int32_t direction = (repeat & kLower) != 0 ? -1 : (repeat & kRaise) != 0 ? 1 : 0;
        if (direction == 0 && mem_u8(rdram, g_fe_reset_armed.address + player) == 0) {
            play(rdram, ctx, kRefusedSound);
            return;
        }
        // The adjust sound is played only when the change reports that it took effect.
        if (vehicle_setup_item_change(rdram, ctx, player, direction)) {
            GuestCall(rdram, ctx).u32(repeat).call(routine::menu_sound_adjust);
        }
    }
    place_window(rdram, player);
}

// The stored vehicle is signed, and fe_record_slots_default marks players 1 to 3 with 0xFFFF,
// which reads as -1: nothing noted yet. If vehicle 5 is then chosen, 5 is just noted; a later
// change to 7 calls the guest routine with the profile cell and 7 before noting it. An unchanged
// vehicle costs nothing.
void keep_saved_vehicle(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    const std::uint32_t at = g_fe_saved_vehicle.address + 2 * player;
    const std::int32_t saved = mem_s16(rdram, at);
    const std::int32_t vehicle = static_cast<std::int32_t>(vehicle_of(rdram, player));
    if (saved == vehicle) return;
    if (saved >= 0) GuestCall(rdram, ctx).u32(profile_of(rdram, player)).s32(vehicle).call(routine::func_800CCA04);
    runtime::write_u16(rdram, at, static_cast<std::uint16_t>(vehicle));
}

// One choosing player's frame after the confirm test.
void choosing_player(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    item_input(rdram, ctx, player);
    keep_saved_vehicle(rdram, ctx, player);
    if (game_type(rdram) == kGameTypeTimeTrial) lay_out_record_labels(rdram, ctx);
    vehicle_setup_panel_animate(rdram, ctx, player);
    GuestCall(rdram, ctx).u32(player).call(routine::fe_player_stats_compute);
}

// The race start: everything released, the records handed over in order.
void start_race(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).f32(0.0f).f32(3.0f).call(routine::sound_level_post);
    GuestCall(rdram, ctx).u32(mode_bit::kRaceEntry).call(routine::mode_request);
    teardown(rdram, ctx);
    const std::int32_t type = game_type(rdram);
    if (type == kGameTypeSeries) GuestCall(rdram, ctx).call(routine::race_entrants_setup);
    if (type == kGameTypeTimeTrial) {
        std::uint32_t handle = mem_u32(rdram, g_recording_list.address + 8);
        // Each handle's record leads to the next; the walk ends at 0, or at a handle outside RAM.
        for (std::uint32_t walked = 0; handle != 0 && readable(handle, 4) && walked < 0x10000; ++walked) {
            const std::uint32_t record = mem_u32(rdram, handle);
            // The next handle is read before the release below, because the link lies in the
            // record that this handle leads to.
            const std::uint32_t next = readable(record, 4) ? mem_u32(rdram, record + record_entry::kNext) : 0;
            GuestCall(rdram, ctx).u32(handle).call(routine::save_buffer_free);
            handle = next;
        }
        // Moves a lone record in slot 3 down to slot 1: with three slots, the first pass brings it
        // to slot 2 and the second to slot 1.
        vehicle_setup_record_slots_compact(rdram);
    }
    GuestCall(rdram, ctx).u32(0).call(routine::player_settings_apply);
}

// One frame in fixed order: built-in row, pending return, slot check, set-up, previews, the two
// forced exits, each player in turn, then the start test. Each exit returns at once, so nothing
// later touches a screen that has been torn down.
void run_frame(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Must come first: both the slot defaults and the slot check find the built-in records through
    // this row.
    choose_builtin_row(rdram);
    const std::uint32_t resume = mem_u32(rdram, g_game_mode_return.address);
    // 1 means there is no return to deal with. Another value that differs from the current mode
    // skips this screen: the record slots get their defaults and race entry is requested without
    // any set-up. A value equal to the current mode is set to 1, and the screen runs normally from
    // then on.
    if (resume != 1) {
        if (resume != mem_u32(rdram, g_game_mode.address)) {
            GuestCall(rdram, ctx).call(routine::fe_record_slots_default);
            GuestCall(rdram, ctx).u32(mode_bit::kRaceEntry).call(routine::mode_request);
            return;
        }
        write_u32(rdram, g_game_mode_return.address, 1);
    }
    vehicle_setup_record_slots_check(rdram, ctx);
    // Runs only while the done flag is clear, and before the previews, which need the set-up
    // behind them.
    if (mem_u8(rdram, g_fe_setup_done.address) == 0) GuestCall(rdram, ctx).call(routine::fe_vehicle_setup_init);
    GuestCall(rdram, ctx).call(routine::fe_vehicle_previews_update);

    // Tested after the set-up, so the teardown in leave() meets a screen that has been set up.
    if (player_pak_changed(rdram, ctx)) {
        leave(rdram, ctx, mode_bit::kPlayerControls);
        return;
    }
    if (mem_u8(rdram, g_screen_abort.address) != 0) {
        leave(rdram, ctx, mode_bit::kTitleScreen);
        return;
    }
    // Counts frames since the last confirm, which sets it back to 0 further down. With a limit of
    // 10, a last confirm in frame 100 starts the race in frame 110.
    write_u32(rdram, g_fe_ready_frames.address, mem_u32(rdram, g_fe_ready_frames.address) + 1);

    const std::int32_t players = player_count(rdram);
    for (std::int32_t index = 0; index < players && index < kMaxPlayers; ++index) {
        const std::uint32_t p = static_cast<std::uint32_t>(index);
        const std::uint32_t pressed = mem_u32(rdram, player_record(p) + player_field::kPressed);
        // The all-ready flag is the one stored at the end of the previous frame. Once it is set,
        // cancel is no longer read and the count runs on to the start.
        if (mem_u8(rdram, g_fe_all_ready.address) == 0 && (pressed & kCancel) != 0) {
            // Cancel from a player who is still choosing closes the screen for everyone; from a
            // confirmed player it only takes the confirmation back, and that player goes on
            // choosing in this same frame.
            if (!ready(rdram, p)) {
                play(rdram, ctx, kLeaveSound);
                leave(rdram, ctx, mode_bit::kTextInput);
                return;
            }
            write_u8(rdram, g_fe_player_ready.address + p, 0);
        }
        if (ready(rdram, p)) {
            lay_out_waiting_box(rdram, ctx, p);
            vehicle_setup_panel_animate(rdram, ctx, p);
            continue;
        }
        // Parks the box left of the view's edge, so that a waiting box from before a withdrawn
        // confirmation does not stay on screen.
        set_box(rdram, ctx, mem_u32(rdram, g_fe_player_boxes.address + 4 * p), -20, 0, -10, 10);
        if ((pressed & kConfirm) != 0) {
            GuestCall(rdram, ctx).u32(pressed).call(routine::menu_sound_choice);
            write_u8(rdram, g_fe_player_ready.address + p, 1);
            fill_model_entry(rdram, p);
            write_u32(rdram, g_fe_ready_frames.address, 0);
        }
        // Also runs in the frame of the confirm, as readiness was tested above; the waiting box is
        // laid out from the next frame on.
        choosing_player(rdram, ctx, p);
    }

    // Worked out after the loop, so that confirmations and withdrawals by later players in this
    // frame count too.
    bool all_ready = true;
    for (std::int32_t p = 0; p < players && p < kMaxPlayers; ++p) {
        if (!ready(rdram, static_cast<std::uint32_t>(p))) all_ready = false;
    }
    write_u8(rdram, g_fe_all_ready.address, all_ready ? 1 : 0);
    if (all_ready && mem_s32(rdram, g_fe_ready_frames.address) >= kVehicleSetupStartFrames) start_race(rdram, ctx);
}

}  // namespace

// The guard surrounds the whole frame, so the caller's registers are put back only after the last
// guest call has returned.
void overlay_a_func_803A1EAC(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const SavedRegisters saved(ctx);
    run_frame(rdram, ctx);
}

namespace {

// With the set-up, the teardown, the panel scene and the record slots' routines, which only
// this screen uses.
constexpr runtime::GuestFunctionRow kVehicleSetupScreenRows[] = {
    {routine::fe_vehicle_setup_teardown, fe_vehicle_setup_teardown, 0},
    {routine::fe_panel_animate, fe_panel_animate, 0},
    {routine::fe_record_slot_step, fe_record_slot_step, 0},
    {routine::fe_panel_nodes_create, fe_panel_nodes_create, 0},
    {routine::fe_record_slots_default, fe_record_slots_default, 0},
    {routine::fe_vehicle_setup_init, fe_vehicle_setup_init, 0},
    {routine::overlay_a_func_803A1EAC, overlay_a_func_803A1EAC, 0},
};

}  // namespace

// The table has static storage, so the rows stay valid after the return.
runtime::GuestFunctionRows vehicle_setup_screen_rows() { return kVehicleSetupScreenRows; }

}  // namespace game
