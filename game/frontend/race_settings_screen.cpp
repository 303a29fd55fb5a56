// The race settings screen sits between the game type and the vehicle set-up. Each frame it
// reads the buttons of all ports: up and down move the cursor over the offered items, left and
// right (with a cursor button held) change the item's setting, and confirm or back leave. Every
// change re-initialises the game state so the race uses the live values, and is stored in the
// first player's save data at once; leaving forward stores the settings of every player. The
// previews, map and panel it drives are topics of their own.
//
// The track step searches for a selectable track at most once round the nineteen, so a game
// type that offers none keeps its track instead of spinning for ever; an empty item list keeps
// the cursor on row 0 and changes nothing.
#include "game/frontend/race_settings_screen.h"

#include "game/flow/game_mode.h"
#include "game/frontend/menu_buttons.h"
#include "game/frontend/race_settings_records.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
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

// Game buttons.
constexpr std::uint32_t kForward = menu_button::kStart | menu_button::kConfirm;
using menu_button::kBack;
// Tested in move_cursor against the repeat word of the menu buttons; when both bits are set, up
// wins over down.
constexpr std::uint32_t kUp = menu_button::kPrevious;
constexpr std::uint32_t kDown = menu_button::kNext;
using menu_button::kLower;
using menu_button::kRaise;
// One of these bits in the held word is enough to send the frame to adjust instead of move_cursor.
constexpr std::uint32_t kAdjustHeld = 0x3080;
// Unlike kAdjustHeld, all four of these bits must be held together, and they are read from the
// first player's own record.
constexpr std::uint32_t kSecretHeld = 0x3C000;

constexpr std::uint32_t kSoundBack = 38;
constexpr std::uint32_t kSoundDown = 39;
constexpr std::uint32_t kSoundUp = 40;

// In this game type adjust refuses to change the kEntrants row.
constexpr std::int32_t kRecordSlotType = 2;
constexpr std::int32_t kLockedTrack = 5;  // refused without the memory expansion
constexpr std::int32_t kVisibleRows = 4;
// Byte offset into the save block that store_entrants_penalty writes to directly.
constexpr std::uint32_t kScorePenaltySaveByte = 0x6F9;

// How an item kind changes its setting.
enum class Rule { Track, Wrap, Toggle, Flip, Mirror };
// The lowest, highest and step fields matter to Rule::Wrap only; the other rules work out their
// next value without them.
struct Item {
    std::int32_t setting;
    Rule rule;
    std::int32_t lowest;
    std::int32_t highest;
    std::int32_t step;
};
// Indexed by item kind, so the order must match the settings_item numbers: entry 12 is the map
// direction (setting 27) and entry 20 the score penalty (setting 31). Apart from the track entry,
// whose setting number is not used to change anything, the entries cover settings 21 to 40 once
// each, the same range that store_settings and load_settings walk.
constexpr Item kItems[kSettingsItemKinds] = {
    {0, Rule::Track, 0, 0, 1},   {25, Rule::Wrap, 0, 1, 1},   {21, Rule::Wrap, 1, 8, 1},  {32, Rule::Wrap, 0, 2, 1},
    {33, Rule::Toggle, 0, 1, 1}, {34, Rule::Wrap, 1, 100, 1}, {35, Rule::Wrap, 1, 20, 1}, {36, Rule::Wrap, 1, 50, 1},
    {37, Rule::Toggle, 0, 1, 1}, {38, Rule::Wrap, 5, 50, 5},  {39, Rule::Wrap, 1, 20, 1}, {40, Rule::Flip, 0, 1, 1},
    {27, Rule::Flip, 0, 1, 1},   {28, Rule::Mirror, 0, 2, 1}, {29, Rule::Wrap, 0, 3, 1},  {30, Rule::Wrap, 0, 4, 1},
    {23, Rule::Wrap, 0, 3, 1},   {22, Rule::Wrap, 0, 5, 1},   {24, Rule::Wrap, 0, 5, 1},  {26, Rule::Wrap, 0, 2, 1},
    {31, Rule::Flip, 0, 1, 1},
};

// Settings are signed bytes, so a range in kItems must stay within -128..127; the largest bound
// there is 100.
std::int32_t setting(const std::uint8_t* rdram, std::int32_t n) {
    return mem_s8(rdram, g_settings.address + static_cast<std::uint32_t>(n));
}
void set_setting(std::uint8_t* rdram, std::int32_t n, std::int32_t value) {
    write_u8(rdram, g_settings.address + static_cast<std::uint32_t>(n), static_cast<std::uint8_t>(value));
}

// Clamped to 0..kMaxPlayers because callers use it as the loop bound over the player records.
std::int32_t players(const std::uint8_t* rdram) {
    const std::int32_t count = mem_s16(rdram, g_player_count.address);
    return count < 0 ? 0 : (count > kMaxPlayers ? kMaxPlayers : count);
}
std::int32_t current_track(const std::uint8_t* rdram) { return mem_s8(rdram, g_current_track.address); }
bool memory_expanded(const std::uint8_t* rdram) { return mem_u8(rdram, g_ram_expanded.address) != 0; }
// While this holds, the cursor is frozen, no item but the track is offered and leaving forward is
// refused; stepping to another track or going back still works.
bool track_locked(const std::uint8_t* rdram) { return !memory_expanded(rdram) && current_track(rdram) == kLockedTrack; }

std::int32_t cursor(const std::uint8_t* rdram) { return mem_s16(rdram, g_settings_cursor.address); }
std::int32_t item_count(const std::uint8_t* rdram) { return mem_s16(rdram, g_settings_item_count.address); }
std::int32_t first_row(const std::uint8_t* rdram) { return mem_s16(rdram, g_settings_first_row.address); }
void set_s16(std::uint8_t* rdram, std::uint32_t address, std::int32_t value) {
    write_u16(rdram, address, static_cast<std::uint16_t>(value));
}

// The kind under the cursor, -1 when the list has no such row.
std::int32_t cursor_kind(const std::uint8_t* rdram) {
    // The row is checked against the table size as well as the item count, since the list is
    // rebuilt as settings change and the cursor may briefly lie beyond it. Callers must treat -1
    // as nothing to change.
    const std::int32_t row = cursor(rdram);
    if (row < 0 || row >= item_count(rdram) || row >= kSettingsItemKinds) return -1;
    return mem_s16(rdram, g_settings_items.address + 2 * static_cast<std::uint32_t>(row));
}

std::int32_t course_entry_index(const std::uint8_t* rdram) { return mem_u8(rdram, kCourseEntryIndex); }

// In game type 3 only the score penalty row may change, and only for the first course entry.
bool row_adjustable(const std::uint8_t* rdram) {
    if (game_type(rdram) != kGameTypeSeries) return true;
    return course_entry_index(rdram) == 0 && cursor_kind(rdram) == settings_item::kScorePenalty;
}

// Goes through the guest routine number, which the row table at the end binds to
// fe_track_selectable.
bool selectable(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t track) {
    return GuestCall(rdram, ctx).s32(track).call(routine::fe_track_selectable) != 0;
}

// Whether the pak holding some player's save note has been pulled or swapped.
bool player_pak_changed(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Follows each player's chain from save link to entry, handle cell, handle and port number.
    // Each pointer is checked for enough guest RAM behind it before it is read, and a player whose
    // chain breaks off is skipped, so missing save data does not count as a change.
    for (std::int32_t p = 0; p < players(rdram); ++p) {
        const std::uint32_t link = player_save_link(rdram, static_cast<std::uint32_t>(p));
        if (runtime::guest_ram_bytes_from(link) < 4) continue;
        const std::uint32_t entry = mem_u32(rdram, link);
        if (runtime::guest_ram_bytes_from(entry) < save_entry::kNoteHandle + 4) continue;
        const std::uint32_t handle_cell = mem_u32(rdram, entry + save_entry::kNoteHandle);
        if (handle_cell == 0 || runtime::guest_ram_bytes_from(handle_cell) < 4) continue;
        const std::uint32_t handle = mem_u32(rdram, handle_cell);
        if (runtime::guest_ram_bytes_from(handle) < kSaveHandleBytes) continue;
        const std::uint32_t port = mem_u8(rdram, handle + handle_field::kPort);
        if (GuestCall(rdram, ctx).u32(port).call(routine::pak_port_flag_0) != 0) return true;
    }
    return false;
}

void store_settings(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    const std::uint32_t link = player_save_link(rdram, player);
    // Writes the live values, not the player's own, so calling this for each player gives them all
    // the same settings.
    for (std::int32_t n = kSettingsFirstEdited; n <= kSettingsLastEdited; ++n) {
        GuestCall(rdram, ctx).u32(link).s32(n).s32(setting(rdram, n)).call(routine::audio_bus_mix);
    }
}

void load_settings(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t link = player_save_link(rdram, 0);
    for (std::int32_t n = kSettingsFirstEdited; n <= kSettingsLastEdited; ++n) {
        const std::uint32_t value = GuestCall(rdram, ctx).u32(link).s32(n).call(routine::reverb_setup);
        // Only the low byte of the returned word is kept, matching the byte size of a live
        // setting.
        set_setting(rdram, n, static_cast<std::int8_t>(value));
    }
}

// Four rows are visible; the cursor keeps to the second or third of them except at the ends.
void fit_window(std::uint8_t* rdram) {
    // With ten items, the cursor on 5 and the first row at 0, the second test moves the first row
    // to 3, so rows 3 to 6 show and the cursor is third. With the cursor on 9 the same test gives
    // 7, which the item count then pulls back to 6.
    const std::int32_t c = cursor(rdram);
    std::int32_t first = first_row(rdram);
    if (c - 1 < first) first = c - 1;
    if (c - 2 > first) first = c - 2;
    if (item_count(rdram) - kVisibleRows < first) first = item_count(rdram) - kVisibleRows;
    // This clamp must come last: a list of two items gives 2 - 4 = -2 just above, and a cursor on
    // row 0 can give -1.
    if (first < 0) first = 0;
    set_s16(rdram, g_settings_first_row.address, first);
}

void move_cursor(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t repeat = mem_u32(rdram, g_menu_buttons_repeat.address);
    // On a locked track the press is swallowed without a sound, but the window is still fitted
    // below.
    const bool may_move = !track_locked(rdram);
    const std::int32_t count = item_count(rdram);
    if ((repeat & kUp) != 0) {
        if (may_move) {
            GuestCall(rdram, ctx).u32(kSoundUp).u32(0).u32(1).u32(0).call(routine::sound_play);
            std::int32_t c = cursor(rdram) - 1;
            // Up from row 0 goes to the last row; with an empty list there is no last row, so the
            // cursor stays at 0.
            if (c < 0) c = count > 0 ? count - 1 : 0;
            set_s16(rdram, g_settings_cursor.address, c);
        }
    } else if ((repeat & kDown) != 0) {
        if (may_move) {
            GuestCall(rdram, ctx).u32(kSoundDown).u32(0).u32(1).u32(0).call(routine::sound_play);
            std::int32_t c = cursor(rdram) + 1;
            // With a count of 0 this also brings the cursor back to 0.
            if (c >= count) c = 0;
            set_s16(rdram, g_settings_cursor.address, c);
        }
    }
    // Runs even without a press, because the item count can change between frames while the cursor
    // stands still.
    fit_window(rdram);
}

// The next selectable track from the current one in direction `direction`, at most one round;
// the track stays when no other is selectable.
void step_track(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t direction) {
    const std::int32_t start = current_track(rdram);
    std::int32_t track = start;
    // Nineteen steps lead back to the starting track, so the last try tests the start itself.
    // Stepping up from 18 gives 19, which wraps to 0; stepping down from 0 wraps to 18.
    for (std::int32_t tries = 0; tries < kRaceTracks; ++tries) {
        track += direction;
        if (track < 0) track = kRaceTracks - 1;
        if (track >= kRaceTracks) track = 0;
        if (selectable(rdram, ctx, track)) {
            write_u8(rdram, g_current_track.address, static_cast<std::uint8_t>(track));
            break;
        }
    }
    // Replaces live settings 21 to 40 with the first player's stored ones, whether or not a track
    // was found. The caller, adjust, later stores them back, so an edit not yet stored would be
    // lost here.
    load_settings(rdram, ctx);
    if (!memory_expanded(rdram)) write_u32(rdram, g_settings_panel_snap.address, 1);
}

// The course map is built again for the new direction or mirroring.
void rebuild_map(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The old map is released before the new one is built, and the setting must already hold its
    // new value when this is called.
    GuestCall(rdram, ctx).call(routine::fe_course_map_release);
    GuestCall(rdram, ctx).call(routine::fe_course_map_build);
}

// Game type 3 keeps the score penalty in the save block of the player the course names too.
void store_entrants_penalty(std::uint8_t* rdram, std::int32_t value) {
    // The player number comes from guest memory, so it is checked against the record count before
    // it selects a record. Any failed check on the way to the save block leaves it unwritten.
    const std::uint32_t player = mem_u8(rdram, kCoursePlayer);
    if (player >= kPlayerRecordCount) return;
    const std::uint32_t link = player_save_link(rdram, player);
    if (runtime::guest_ram_bytes_from(link) < 4) return;
    const std::uint32_t entry = mem_u32(rdram, link);
    if (runtime::guest_ram_bytes_from(entry) < save_entry::kSaveData + 4) return;
    const std::uint32_t data_cell = mem_u32(rdram, entry + save_entry::kSaveData);
    if (runtime::guest_ram_bytes_from(data_cell) < 4) return;
    const std::uint32_t data = mem_u32(rdram, data_cell);
    // The block must reach past the offset itself: exactly 0x6F9 bytes would end just before the
    // byte written below.
    if (runtime::guest_ram_bytes_from(data) <= kScorePenaltySaveByte) return;
    write_u8(rdram, data + kScorePenaltySaveByte, static_cast<std::uint8_t>(value));
}

// The kind must already be within 0..20, which adjust checks. The direction is -1 or 1 and matters
// only to the Track and Wrap rules.
void apply(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t kind, std::int32_t direction) {
    const Item& item = kItems[kind];
    // Read before the change, so the Flip case can use value ^ 1 again as the new value after it
    // has been set.
    const std::int32_t value = setting(rdram, item.setting);
    switch (item.rule) {
        case Rule::Track:
            step_track(rdram, ctx, direction);
            return;
        case Rule::Wrap: {
            // Passing either end jumps to the other end instead of carrying the remainder. For
            // setting 38 (5 to 50 in steps of 5), 50 + 5 = 55 becomes 5, and 5 - 5 = 0 becomes 50.
            std::int32_t next = value + direction * item.step;
            if (next > item.highest) next = item.lowest;
            if (next < item.lowest) next = item.highest;
            set_setting(rdram, item.setting, next);
            return;
        }
        case Rule::Toggle:
            // Any value other than 0 becomes 0, whereas Flip only inverts the lowest bit.
            set_setting(rdram, item.setting, value == 0 ? 1 : 0);
            return;
        case Rule::Mirror: {
            const std::uint32_t held = mem_u32(rdram, player_record(0) + player_field::kHeld);
            // Value 2 can be reached only with all the kSecretHeld buttons down. Without them 0
            // becomes 1, and both 1 and 2 go back to 0.
            set_setting(rdram, item.setting, (held & kSecretHeld) == kSecretHeld ? 2 : (value == 0 ? 1 : 0));
            rebuild_map(rdram, ctx);
            return;
        }
        case Rule::Flip:
            set_setting(rdram, item.setting, value ^ 1);
            if (kind == settings_item::kMapDirection) {
                rebuild_map(rdram, ctx);
                // The phase is reflected rather than restarted, so 0.25 becomes 0.75.
                runtime::write_f32(rdram, g_sweep_phase.address, 1.0f - runtime::mem_f32(rdram, g_sweep_phase.address));
            } else if (kind == settings_item::kScorePenalty && game_type(rdram) == kGameTypeSeries) {
                store_entrants_penalty(rdram, value ^ 1);
            }
            return;
    }
}

void adjust(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t repeat = mem_u32(rdram, g_menu_buttons_repeat.address);
    // Lower wins when both bits are set.
    std::int32_t direction = (repeat & kLower) != 0 ? -1 : ((repeat & kRaise) != 0 ? 1 : 0);
    const std::int32_t kind = cursor_kind(rdram);
    if (kind < 0 || kind >= kSettingsItemKinds) return;
    if (!row_adjustable(rdram) || direction == 0) return;
    // These refusals come before the sound, so a row that cannot change stays silent.
    if (game_type(rdram) == kRecordSlotType && kind == settings_item::kEntrants) return;
    GuestCall(rdram, ctx).u32(repeat).call(routine::menu_sound_adjust);
    // The flag reverses the direction after the sound call, which gets the unmodified button word.
    if (mem_u8(rdram, kMirrorSecondFlag) >= 2) direction = -direction;
    apply(rdram, ctx, kind, direction);
    // The state is set up again after the setting has changed, so that it picks up the new value;
    // only the first player's save data follows here, the other players' when the screen is left
    // forward.
    GuestCall(rdram, ctx).call(routine::init_state_begin);
    store_settings(rdram, ctx, 0);
    fit_window(rdram);
}

// The track's number within the game type's stored choice, -1 when the type stores none.
std::int32_t stored_track_choice(std::int32_t type, std::int32_t track) {
    // Each range is renumbered from 0: track 16 in type 4 gives 2, and track 13 in type 6 gives 7.
    // Types 3 and 5 always give -1.
    if (type >= 0 && type <= 2 && track >= 0 && track <= 5) return track;
    if (type == 4 && track >= 14 && track <= 17) return track - 14;
    if (type == 6 && track >= 6 && track <= 13) return track - 6;
    return -1;
}

void common_tail(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Published every frame, as the answer depends on the row the cursor has just moved to.
    write_u8(rdram, g_settings_adjustable.address, row_adjustable(rdram) ? 1 : 0);
    const std::int32_t track = current_track(rdram);
    // Comparing with the last track seen limits the save calls below to frames where the track has
    // changed. The preview track is set here, before the previews are updated further down.
    if (mem_s16(rdram, g_settings_last_track.address) != track) {
        write_u32(rdram, g_preview_track.address, static_cast<std::uint32_t>(track));
        set_s16(rdram, g_settings_last_track.address, track);
        const std::int32_t choice = stored_track_choice(game_type(rdram), track);
        if (choice >= 0) {
            for (std::int32_t p = 0; p < players(rdram); ++p) {
                GuestCall(rdram, ctx)
                    .u32(player_save_link(rdram, static_cast<std::uint32_t>(p)))
                    .s32(game_type(rdram))
                    .s32(choice)
                    .call(routine::menu_text_input);
            }
        }
    }
    GuestCall(rdram, ctx).call(routine::fe_track_previews_update);
    GuestCall(rdram, ctx).call(routine::fe_course_map_update);
    GuestCall(rdram, ctx).u32(0).call(routine::fe_backdrop_colour_update);
    GuestCall(rdram, ctx).u32(1).call(routine::view_reset);
    GuestCall(rdram, ctx).call(routine::views_update);
}

void leave(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t mode) {
    // Callers return straight after this, so no update runs on the screen's nodes once they are
    // torn down.
    GuestCall(rdram, ctx).call(routine::fe_race_settings_teardown);
    GuestCall(rdram, ctx).u32(mode).call(routine::mode_request);
}

}  // namespace

void fe_race_settings_item_enabled(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The kind is the second argument; the first is not read.
    const std::int32_t kind = runtime::arg_s32(rdram, ctx, 1);
    const std::int32_t type = game_type(rdram);
    runtime::return_u32(ctx, 0);
    if (kind < 0 || kind >= kSettingsItemKinds || type < 0 || type >= 7) return;
    // The table holds one word per kind, 21 kinds for each of seven types: type 4, kind 5 is word
    // 4 * 21 + 5 = 89. The range checks above keep the index inside it.
    const std::uint32_t at = kSettingsItemTable + 4 * static_cast<std::uint32_t>(type * kSettingsItemKinds + kind);
    // The table gives the starting answer and the tests below override it in order, so a later one
    // wins.
    bool offered = mem_u32(rdram, at) != 0;
    const std::int32_t player_count = mem_s16(rdram, g_player_count.address);
    if (type == 0 && kind == 17) offered = player_count < 3;
    // Setting 32, edited by kind 3, picks which one of kinds 5, 6 and 7 is shown: 0 offers kind 6,
    // 1 offers kind 5 and 2 offers kind 7.
    if (type == 4) {
        if (kind == 5) offered = setting(rdram, 32) == 1;
        if (kind == 6) offered = setting(rdram, 32) == 0;
        if (kind == 7) offered = setting(rdram, 32) == 2;
    }
    // Setting 37, edited by kind 8, chooses between kinds 9 and 11 together (0) and kind 10 alone
    // (1).
    if (type == 6) {
        if (kind == 9 || kind == 11) offered = setting(rdram, 37) == 0;
        if (kind == 10) offered = setting(rdram, 37) == 1;
    }
    if (kind == 19 && player_count == 1) offered = false;
    if (kind == settings_item::kMapDirection) offered = current_track(rdram) >= 0 && current_track(rdram) <= 5;
    // Has to follow the map direction test: the locked track 5 lies within 0..5, so that test
    // would otherwise offer the row again.
    if (track_locked(rdram) && kind != settings_item::kTrack) offered = false;
    if (kind == settings_item::kRecords && mem_u32(rdram, g_fe_records_allowed.address) == 0) offered = false;
    runtime::return_u32(ctx, offered ? 1 : 0);
}

void fe_track_selectable(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t track = runtime::arg_s32(rdram, ctx, 0);
    runtime::return_u32(ctx, 0);
    // Checked first because the track indexes the availability table on the next line.
    if (track < 0 || track >= kRaceTracks) return;
    if (mem_u8(rdram, kTrackAvailable + static_cast<std::uint32_t>(track)) == 0) return;
    if (GuestCall(rdram, ctx).s32(track).call(routine::grid_column_any_w19) == 0) return;
    // Tracks 0 to 5 are the default range, used by types 0 to 3; the switch replaces it for types
    // 4, 5 and 6.
    std::int32_t first = 0;
    std::int32_t last = 5;
    switch (game_type(rdram)) {
        case 4:
            first = 14, last = 17;
            break;
        case 5:
            first = 18, last = 18;
            break;
        case 6:
            first = 6, last = 13;
            break;
        default:
            break;
    }
    runtime::return_u32(ctx, track >= first && track <= last ? 1 : 0);
}

void overlay_a_func_8038E5DC(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t resume = mem_u32(rdram, g_game_mode_return.address);
    // A value of 1 means no return is under way. Any other value names the mode being returned to:
    // if it is this one, it is reset to 1 and the screen shows; if not, the frame ends before
    // setup, so nothing needs tearing down.
    if (resume != 1) {
        if (resume != mem_u32(rdram, g_game_mode.address)) {
            // On the way back to a screen after this one: pass on without showing.
            GuestCall(rdram, ctx).u32(mode_bit::kOptionsControls).call(routine::mode_request);
            return;
        }
        write_u32(rdram, g_game_mode_return.address, 1);
    }
    // Setup runs on the first shown frame only and must come before the display update, which
    // works on what it prepares.
    if (mem_u8(rdram, g_settings_ready.address) == 0) GuestCall(rdram, ctx).call(routine::fe_race_settings_setup);
    GuestCall(rdram, ctx).call(routine::fe_race_settings_display_update);

    // The exits are tested in order of priority: a changed pak, then an abort, then forward, then
    // back. Each returns at once, so the cursor, settings and views are not touched after a
    // teardown.
    if (player_pak_changed(rdram, ctx)) {
        leave(rdram, ctx, mode_bit::kPlayerControls);
        return;
    }
    if (mem_u8(rdram, g_screen_abort.address) != 0) {
        leave(rdram, ctx, mode_bit::kTitleScreen);
        return;
    }
    const std::uint32_t pressed = mem_u32(rdram, g_menu_buttons_pressed.address);
    // On a locked track a forward press is ignored and the frame carries on, so back still works.
    if ((pressed & kForward) != 0 && !track_locked(rdram)) {
        GuestCall(rdram, ctx).u32(pressed).call(routine::menu_sound_choice);
        GuestCall(rdram, ctx).u32(mode_bit::kOptionsControls).call(routine::mode_request);
        GuestCall(rdram, ctx).call(routine::fe_race_settings_teardown);
        // Stores the live settings for all players, where adjust stores them only for the first.
        for (std::int32_t p = 0; p < players(rdram); ++p) store_settings(rdram, ctx, static_cast<std::uint32_t>(p));
        return;
    }
    if ((pressed & kBack) != 0) {
        GuestCall(rdram, ctx).u32(kSoundBack).u32(0).u32(1).u32(0).call(routine::sound_play);
        leave(rdram, ctx, game_type(rdram) == kGameTypeSeries ? mode_bit::kPreview3d : mode_bit::kFrontEnd40);
        return;
    }
    // Cursor movement and adjusting exclude each other within a frame, so the row cannot change
    // under an adjustment.
    if ((mem_u32(rdram, g_menu_buttons_held.address) & kAdjustHeld) == 0) {
        move_cursor(rdram, ctx);
    } else {
        adjust(rdram, ctx);
    }
    // Runs after the input so that the previews and the map already follow a track chosen in this
    // frame.
    common_tail(rdram, ctx);
}

namespace {

// Binds the guest routine numbers to the native functions; a handler must be listed here to be
// reached through its routine number, as selectable does.
constexpr runtime::GuestFunctionRow kRaceSettingsScreenRows[] = {
    {routine::fe_race_settings_item_enabled, fe_race_settings_item_enabled, 0},
    {routine::fe_track_selectable, fe_track_selectable, 0},
    {routine::overlay_a_func_8038E5DC, overlay_a_func_8038E5DC, 0},
};

}  // namespace

// The table has static storage, so the rows stay valid after the call.
runtime::GuestFunctionRows race_settings_screen_rows() { return kRaceSettingsScreenRows; }

}  // namespace game
