// Every player on the page edits at once, with a cursor of their own; in a race a player joins by
// pressing confirm and takes part from the next frame. The cursor skips row 8 (never shown),
// row 10 without a rumble pak, and, while two rows conflict, every row that is not part of a
// conflict apart from the defaults row, so the player goes straight to what must be mended. A
// player cannot leave with conflicting codes (a refusal sound says so); one whose Controller Pak
// is taken out in the front end leaves without saving. Leaving stores only a row that changed,
// and always rewrites the players' action words from the codes. The page closes when the last
// player has left.
//
// Mends and choices: the code searches stop after one full turn when the tables accept no code
// for a row, leaving the code as it was instead of holding the main thread; row 10 of a player
// without a save context of their own edits the profile of the player's port; a player without
// a controller gets no action words from a row that does not exist.
#include "game/flow/control_assignment_page.h"

#include <algorithm>

#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/flow/control_assignment_objects.h"
#include "game/flow/game_mode.h"
#include "game/flow/race_states.h"
#include "game/flow/save_data.h"
#include "game/flow/settings_page_context.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/save_records.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint8_t kNoController = 5;
constexpr std::int32_t kRows = 12;
constexpr std::int32_t kFlagRow = 10;
constexpr std::int32_t kDefaultsRow = 11;
// Row 2 accepts only the codes kFreeCodeA and kFreeCodeB. Rows 0 and 1 accept those two as well,
// and rows 3 to 9 refuse them; value_allowed holds these rules.
constexpr std::int32_t kFreeRow = 2;
// Refused in each row, even when the availability table offers it, so stepping up from 22 lands on
// 24 at the earliest.
constexpr std::int32_t kRefusedCode = 23;
constexpr std::int32_t kFreeCodeA = 19;
constexpr std::int32_t kFreeCodeB = 25;
// Stored in g_assign_page_close when a player leaves. The page itself only tests that word against
// 0.
constexpr std::uint32_t kLeave = 2;
constexpr std::uint32_t kBoxAlpha = 176;
// Offset of the byte in a pak note handle that names the port the handle belongs to.
constexpr std::uint32_t kHandlePort = 0x10;
// Offset in the player record of ten consecutive words, one for each control row, which
// player_settings_apply fills.
constexpr std::uint32_t kActionWords = 0x18;

enum Sound : std::uint32_t {
    kNext = 39,
    kPrevious = 40,
    kDecrease = 41,
    kRefused = 42,
    kDefaults = 43,
    kIncrease = 44
};

std::uint32_t record_of(std::uint32_t p) { return player_record(p); }
std::uint8_t port_of(const std::uint8_t* rdram, std::uint32_t p) {
    return mem_u8(rdram, record_of(p) + player_field::kPort);
}
// Ten bytes for each port, one signed code for each of rows 0 to 9. The page edits the codes here,
// in place; they reach a save profile only through player_settings_apply.
std::uint32_t port_row(std::uint32_t port) { return g_control_mappings.address + kControlRowBytes * port; }
bool active(const std::uint8_t* rdram, std::uint32_t p) { return mem_u8(rdram, g_player_page_state.address + p) != 0; }
std::int32_t cursor(const std::uint8_t* rdram, std::uint32_t p) {
    return mem_s16(rdram, g_player_page_selected.address + 2 * p);
}
void set_cursor(std::uint8_t* rdram, std::uint32_t p, std::int32_t row) {
    write_u16(rdram, g_player_page_selected.address + 2 * p, static_cast<std::uint16_t>(row));
}
// Conflict marks, ten bytes for each player. Only rows 0 to 9 have one: asking for row 10 or 11
// would give the address of the next player's marks, so callers check the row first.
std::uint32_t mark(std::uint32_t p, std::int32_t row) {
    return g_player_page_arrows.address + kControlRowBytes * p + static_cast<std::uint32_t>(row);
}
std::uint32_t context_of(const std::uint8_t* rdram, std::uint32_t p) {
    return mem_u32(rdram, record_of(p) + player_field::kSaveContext);
}
// The player's own save context, or the port's when the player has none.
std::uint32_t effective_context(const std::uint8_t* rdram, std::uint32_t p) {
    // A context is the address of a word that holds a profile pointer. The player's record stores
    // such an address, while for a port the address of its slot in g_port_profile_ptrs serves as
    // one, so both results can go to profile_at. A result of 0 means neither exists.
    const std::uint32_t own = context_of(rdram, p);
    if (own != 0) return own;
    const std::uint8_t port = port_of(rdram, p);
    return port < kMaxPlayers ? g_port_profile_ptrs.address + 4 * port : 0;
}
// The profile a context names, 0 when none or not in guest RAM.
std::uint32_t profile_at(const std::uint8_t* rdram, std::uint32_t context) {
    // Both steps of the chain are checked before they are followed: the context must have room for
    // a whole pointer, and the profile must reach past kDataCell inside guest RAM. Callers take 0
    // as "no profile" and do without one.
    if (runtime::guest_ram_bytes_from(context) < 4) return 0;
    const std::uint32_t profile = mem_u32(rdram, context);
    return runtime::guest_ram_bytes_from(profile) > save_profile::kDataCell ? profile : 0;
}
bool rumble_pak(const std::uint8_t* rdram, std::uint8_t port) {
    return port < kPakPorts && mem_u8(rdram, port_record(port) + port_field::kRumblePak) != 0;
}
void play(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sound) {
    GuestCall(rdram, ctx).u32(sound).u32(0).u32(1).u32(0).call(routine::sound_play);
}

// Row 11 passes every test here, so the cursor always has somewhere to go. With a conflict between
// rows 3 and 6, stepping forward visits 3, 6, 11 and then 3 again.
bool skipped(const std::uint8_t* rdram, std::uint32_t p, std::int32_t row) {
    if (row == static_cast<std::int32_t>(kHiddenAssignRow)) return true;
    if (row == kFlagRow && !rumble_pak(rdram, port_of(rdram, p))) return true;
    // These marks come from find_conflicts on the player's previous frame, since the cursor moves
    // before the edit and the new search.
    if (mem_u8(rdram, g_assign_conflict.address + p) == 1) {
        if (row == kFlagRow) return true;
        // The row must be tested before the mark is read, because rows 10 and 11 have no mark byte
        // of their own.
        if (row < kFlagRow && mem_u8(rdram, mark(p, row)) == 0) return true;
    }
    return false;
}

// Steps the cursor by `step` until a row that is not skipped (at least once when `move`).
void step_cursor(std::uint8_t* rdram, std::uint32_t p, std::int32_t step, bool move) {
    std::int32_t row = cursor(rdram, p);
    // Without `move` the cursor leaves its row only if that row has become unavailable, as when
    // the rumble pak is pulled while the cursor is on row 10; a step of 1 then takes it to row 11.
    if (!move && !skipped(rdram, p, row)) return;
    for (std::int32_t turn = 0; turn < kRows; ++turn) {
        // The remainder of a negative number is negative in C++, so kRows is added before the
        // second remainder. From row 0 with step -1: -1, then 11.
        row = ((row + step) % kRows + kRows) % kRows;
        if (!skipped(rdram, p, row)) break;
    }
    set_cursor(rdram, p, row);
}

// Moves the first visible line no further than needed, so that the cursor keeps a line of context
// above and below it except at the ends of the list. Distances are counted in shown rows, leaving
// out row 8.
void scroll(std::uint8_t* rdram, std::uint32_t p) {
    const std::int32_t lines = mem_s16(rdram, g_player_page_row_limit.address);
    std::int32_t max_top = 0;
    std::int32_t count = 0;
    // Counts shown rows upward from the last one to find the lowest top that still fills the list.
    // With 5 lines it counts 11, 10, 9, 7 and 6, so max_top is 6. If the count never equals
    // `lines`, max_top stays 0 and the list does not scroll.
    for (std::int32_t row = kRows - 1; row >= 0; --row) {
        if (row == static_cast<std::int32_t>(kHiddenAssignRow)) continue;
        if (++count == lines) {
            max_top = row;
            break;
        }
    }
    std::int32_t idx = 0;
    // Position of the cursor among the shown rows: row 7 gives 7, row 9 gives 8 and row 11 gives
    // 10.
    for (std::int32_t row = 0; row < cursor(rdram, p); ++row) idx += row != static_cast<std::int32_t>(kHiddenAssignRow);
    std::int32_t top = mem_s16(rdram, g_player_page_first_row.address + 2 * p);
    // With 5 lines and the cursor at position 6, top is held between 3 and 5, which puts the
    // cursor on the second to fourth line. The limits from max_top and 0 must come last, since
    // they win at the ends: at position 10 the first limit asks for 7, max_top brings it back to
    // 6, and the cursor takes the last line.
    top = std::max(top, idx - lines + 2);
    top = std::min(top, idx - 1);
    top = std::min(top, max_top);
    top = std::max(top, 0);
    write_u16(rdram, g_player_page_first_row.address + 2 * p, static_cast<std::uint16_t>(top));
}

// Judges the code now stored under the cursor, not a candidate passed in, so a caller must write a
// code before asking about it. Rows 10 and 11 hold no code and give false.
bool value_allowed(const std::uint8_t* rdram, std::uint32_t p) {
    const std::uint8_t port = port_of(rdram, p);
    const std::int32_t row = cursor(rdram, p);
    if (port >= kMaxPlayers || row < 0 || row >= static_cast<std::int32_t>(kControlRowBytes)) return false;
    // Read as signed, so a byte such as 0xFF becomes -1 and is refused before it can index the
    // availability table.
    const std::int32_t code = mem_s8(rdram, port_row(port) + static_cast<std::uint32_t>(row));
    if (code < 0 || code >= static_cast<std::int32_t>(kControlCodes) || code == kRefusedCode) return false;
    if (mem_u8(rdram, g_control_code_available.address + static_cast<std::uint32_t>(code)) != 1) return false;
    const bool free_code = code == kFreeCodeA || code == kFreeCodeB;
    // Row 2 needs a free code, rows 0 and 1 take any code that got this far, and the later rows
    // take any but the free ones. Code 19, if available, is therefore allowed in rows 0, 1 and 2
    // and refused in row 3.
    if (row == kFreeRow) return free_code;
    if (row < kFreeRow) return true;
    return !free_code;
}

// Steps the code under the cursor by `step` until an allowed one, at most one full turn.
void step_code(std::uint8_t* rdram, std::uint32_t p, std::int32_t step) {
    const std::uint8_t port = port_of(rdram, p);
    const std::int32_t row = cursor(rdram, p);
    if (port >= kMaxPlayers || row < 0 || row >= static_cast<std::int32_t>(kControlRowBytes)) return;
    const std::uint32_t at = port_row(port) + static_cast<std::uint32_t>(row);
    const std::uint8_t before = mem_u8(rdram, at);
    std::int32_t code = mem_s8(rdram, at);
    // Wraps within 0 to 25, so -1 from code 0 tries 25. In row 3 that is a free code and is
    // refused, and the search goes on to 24.
    for (std::uint32_t turn = 0; turn < kControlCodes; ++turn) {
        code = ((code + step) % static_cast<std::int32_t>(kControlCodes) + static_cast<std::int32_t>(kControlCodes)) %
               static_cast<std::int32_t>(kControlCodes);
        // The trial code goes into the live row because value_allowed reads it from there.
        write_u8(rdram, at, static_cast<std::uint8_t>(code));
        if (value_allowed(rdram, p)) return;
    }
    // No code was accepted in 26 tries; the saved byte goes back unchanged, even if it was outside
    // the code range.
    write_u8(rdram, at, before);
}

// Changes the setting directly in the profile, whereas codes wait in the port's row until the
// player leaves. Without a profile nothing happens.
void step_flag(std::uint8_t* rdram, std::uint32_t p, std::int32_t step) {
    const std::uint32_t profile = profile_at(rdram, effective_context(rdram, p));
    if (profile == 0) return;
    // Adding 3 keeps the sum from going negative: value 0 with step -1 gives 2, and value 2 with
    // step 1 gives 0.
    const std::int32_t value = (mem_s8(rdram, profile + save_profile::kControlsFlag) + step + 3) % 3;
    write_u8(rdram, profile + save_profile::kControlsFlag, static_cast<std::uint8_t>(value));
}

// Acts on the row the cursor reached in this frame. The defaults row answers only to confirm, the
// others only to decrease and increase, and decrease wins when both are pressed. The step sound
// plays before the search, so it is heard even if the code ends up unchanged.
void edit(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint32_t pressed) {
    namespace button = race_button;
    const std::int32_t row = cursor(rdram, p);
    if (row == kDefaultsRow) {
        if ((pressed & button::kConfirm) == 0) return;
        play(rdram, ctx, kDefaults);
        const std::uint8_t port = port_of(rdram, p);
        // Rewrites the port's codes in place. find_conflicts runs later in the same frame, so the
        // marks already describe the restored codes.
        if (port < kMaxPlayers) GuestCall(rdram, ctx).u32(port_row(port)).call(routine::controls_defaults_write);
        return;
    }
    if (row < 0 || row > kFlagRow) return;
    std::int32_t step = 0;
    if ((pressed & button::kDecrease) != 0) {
        play(rdram, ctx, kDecrease);
        step = -1;
    } else if ((pressed & button::kIncrease) != 0) {
        play(rdram, ctx, kIncrease);
        step = 1;
    } else {
        return;
    }
    if (row == kFlagRow) {
        step_flag(rdram, p, step);
    } else {
        step_code(rdram, p, step);
    }
}

// Rebuilds the player's marks and conflict flag from nothing on each call, so mended conflicts
// vanish by themselves. A player whose port has no row ends with no marks and is therefore never
// refused when leaving.
void find_conflicts(std::uint8_t* rdram, std::uint32_t p) {
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kControlRowBytes); ++k) write_u8(rdram, mark(p, k), 0);
    write_u8(rdram, g_assign_conflict.address + p, 0);
    const std::uint8_t port = port_of(rdram, p);
    if (port >= kMaxPlayers) return;
    // Compares each pair of rows once. Row 8 takes part although it is never shown; the cursor can
    // then reach only the other row of such a pair.
    for (std::uint32_t j = 0; j < kControlRowBytes; ++j) {
        for (std::uint32_t k = j + 1; k < kControlRowBytes; ++k) {
            const std::int32_t a = mem_s8(rdram, port_row(port) + j);
            const std::int32_t b = mem_s8(rdram, port_row(port) + k);
            // Besides equal codes, 21 clashes with 8 and 22 with 9, in either order: row 0 holding
            // 21 and row 4 holding 8 marks both rows.
            const bool pair =
                a == b || (a == 21 && b == 8) || (a == 8 && b == 21) || (a == 22 && b == 9) || (a == 9 && b == 22);
            // Free codes may repeat. Testing `a` is enough, because a free code can form a pair
            // only with its equal.
            if (!pair || a == kFreeCodeA || a == kFreeCodeB) continue;
            write_u8(rdram, mark(p, static_cast<std::int32_t>(j)), 1);
            write_u8(rdram, mark(p, static_cast<std::int32_t>(k)), 1);
            write_u8(rdram, g_assign_conflict.address + p, 1);
        }
    }
}

bool any_mark(const std::uint8_t* rdram, std::uint32_t p) {
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kControlRowBytes); ++k) {
        if (mem_u8(rdram, mark(p, k)) != 0) return true;
    }
    return false;
}

// The player's Controller Pak (of the note of their own profile) has gone.
bool pak_lost(const std::uint8_t* rdram, std::uint32_t p) {
    // Looks at the player's own context only, not the port's profile, so a player without a save
    // context never counts as having lost a pak.
    const std::uint32_t profile = profile_at(rdram, context_of(rdram, p));
    if (profile == 0) return false;
    const std::uint32_t handle = mem_u32(rdram, profile + save_profile::kNoteHandle);
    // No note handle, or one whose port byte lies outside guest RAM, means there is no pak to
    // lose.
    if (handle == 0 || runtime::guest_ram_bytes_from(handle) <= kHandlePort) return false;
    const std::uint8_t port = mem_u8(rdram, handle + kHandlePort);
    return port < kPakPorts && mem_u8(rdram, port_record(port) + port_field::kOpen) == 0;
}

// Leaves this player's port row and the changed flag alone, so nothing is saved here. The close
// word is only a request: race_menu_page_4 sets it back to 0 while a player in view is still
// active.
void leave(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p) {
    write_u8(rdram, g_player_page_state.address + p, 0);
    assign_page_player_objects_free(rdram, ctx, p);
    write_u32(rdram, g_assign_page_close.address, kLeave);
}

void leave_by_key(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint32_t pressed) {
    // find_conflicts has already run in this frame, so an edit made together with the leave button
    // is judged too.
    if (any_mark(rdram, p)) {
        play(rdram, ctx, kRefused);
        return;
    }
    GuestCall(rdram, ctx).u32(pressed).call(routine::menu_sound_choice);
    const std::uint8_t port = port_of(rdram, p);
    if (port < kMaxPlayers) {
        const std::uint32_t profile = profile_at(rdram, effective_context(rdram, p));
        // Without a profile there is nothing to compare with, so the row counts as changed and the
        // compare call, which needs the profile's address, is not made.
        const bool differs = profile == 0 || GuestCall(rdram, ctx)
                                                     .u32(port_row(port))
                                                     .u32(profile + save_profile::kControls)
                                                     .u32(kControlRowBytes)
                                                     .call(routine::mem_compare) != 0;
        // Must be set before player_settings_apply runs, as that routine stores codes only for
        // ports with this flag and clears it.
        if (differs) write_u8(rdram, g_port_controls_changed.address + port, 1);
    }
    // Argument 0 selects the port rows. The call covers all players, so those still editing also
    // get action words from their rows as they stand, but their codes are not stored unless their
    // port is flagged.
    GuestCall(rdram, ctx).u32(0).call(routine::player_settings_apply);
    leave(rdram, ctx, p);
}

// One player's frame; false for a player who is not on the page (one who joins now takes part
// from the next frame, which is their first).
bool player_frame(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p) {
    namespace button = race_button;
    const std::uint32_t r = record_of(p);
    const std::uint8_t port = port_of(rdram, p);
    if (port == kNoController) return false;
    const std::uint32_t pressed = mem_u32(rdram, r + player_field::kPressed);
    if (!active(rdram, p)) {
        // Joining only sets the state byte. The started byte is still 0, so the setup below runs
        // on the next frame, and the confirm press that joined is not also taken as an edit.
        if (page_in_race_mode(rdram) && (pressed & button::kConfirm) != 0)
            write_u8(rdram, g_player_page_state.address + p, 1);
        return false;
    }
    // First frame on the page: the cursor, list position and marks are reset, and the port's row
    // is loaded from the profile, which replaces the codes it held. The started byte is set by
    // race_menu_page_4 after this function returns true.
    if (mem_u8(rdram, g_assign_started.address + p) == 0) {
        set_cursor(rdram, p, 0);
        write_u16(rdram, g_player_page_first_row.address + 2 * p, 0);
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(kControlRowBytes); ++k) write_u8(rdram, mark(p, k), 0);
        write_u8(rdram, g_assign_conflict.address + p, 0);
        const std::uint32_t profile = profile_at(rdram, effective_context(rdram, p));
        if (profile != 0 && port < kMaxPlayers) {
            runtime::copy_guest_to_guest(rdram, port_row(port), profile + save_profile::kControls, kControlRowBytes);
        }
        if (page_in_front_end(rdram)) assign_page_player_objects_create(rdram, ctx, p);
    }
    // Runs before this frame's buttons are applied, and after the objects have been created on a
    // first frame.
    assign_page_player_update(rdram, ctx, p);
    // Takes the cursor off a row that became unavailable since the last frame, before a button can
    // edit it.
    step_cursor(rdram, p, 1, false);
    if ((pressed & button::kPrevious) != 0) {
        play(rdram, ctx, kPrevious);
        step_cursor(rdram, p, -1, true);
    }
    if ((pressed & button::kNext) != 0) {
        play(rdram, ctx, kNext);
        step_cursor(rdram, p, 1, true);
    }
    // The order matters from here on: the list follows the final cursor, the edit uses that
    // cursor, and the conflict search must see the edited codes before a leave is accepted or
    // refused.
    scroll(rdram, p);
    edit(rdram, ctx, p, pressed);
    find_conflicts(rdram, p);
    // Tested before the leave buttons, so a pak that is gone ends the visit without saving and
    // without the conflict check, even if a leave button is pressed in the same frame.
    if (page_in_front_end(rdram) && pak_lost(rdram, p)) {
        leave(rdram, ctx, p);
    } else if ((pressed & (button::kPause | button::kBack)) != 0) {
        leave_by_key(rdram, ctx, p, pressed);
    }
    return true;
}

// The layout of the page's objects by view count: scale, spacing, x, top, bottom, depths.
void write_layout(std::uint8_t* rdram, std::int32_t views) {
    // Picks the scale: entry 0 for up to one view, 1 for two views, 2 for three or four.
    const std::uint32_t which = views <= 1 ? 0 : (views == 2 ? 1 : 2);
    const float values[7] = {runtime::mem_f32(rdram, kAssignLayoutScales + 4 * which),
                             40.0f,
                             views >= 3 ? -30.0f : 0.0f,
                             views <= 1 ? 120.0f : 95.0f,
                             -120.0f,
                             300.0f,
                             225.0f};
    // Fills words 1 to 7 of the layout; word 0 is not written here.
    for (std::uint32_t k = 0; k < 7; ++k) runtime::write_f32(rdram, g_assign_layout.address + 4 * (k + 1), values[k]);
}

// The first frame's build; false when the front end has no player on the page yet.
bool build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t views = std::clamp<std::int32_t>(mem_s16(rdram, g_view_count.address), 0, 4);
    const bool front_end = page_in_front_end(rdram);
    if (front_end) {
        // Until a player in view has state 1 nothing is created and the built byte stays 0, so the
        // test is repeated on the next frame.
        bool any = false;
        for (std::int32_t p = 0; p < views; ++p) any = any || mem_u8(rdram, g_player_page_state.address + p) == 1;
        if (!any) return false;
    } else {
        for (std::int32_t i = 0; i < views; ++i) {
            // The table holds four boxes of 24 bytes for each view count, from one view up. The
            // second box of three views is at 96 * 2 + 24 * 1 = 216. Its words are x, y, width and
            // height, and the call wants two corners, hence the sums.
            const std::uint32_t box =
                kPlayerPageLayouts + 96 * static_cast<std::uint32_t>(views - 1) + 24 * static_cast<std::uint32_t>(i);
            const std::int32_t x = runtime::mem_s32(rdram, box), y = runtime::mem_s32(rdram, box + 4);
            GuestCall(rdram, ctx)
                .s32(x)
                .s32(y)
                .s32(x + runtime::mem_s32(rdram, box + 8))
                .s32(y + runtime::mem_s32(rdram, box + 12))
                .u32(kBoxAlpha)
                .u32(0)
                .u32(0)
                .u32(0)
                .call(routine::ui_box_create);
        }
        // Players beyond the current views lose their started byte, so a later visit begins with
        // the first-frame setup.
        for (std::int32_t p = views; p < static_cast<std::int32_t>(kMaxPlayers); ++p) {
            write_u8(rdram, g_assign_started.address + static_cast<std::uint32_t>(p), 0);
        }
    }
    GuestCall(rdram, ctx).call(routine::assign_page_lines_set);
    std::uint32_t templates = kAssignFrontTemplates, count = 81;
    if (!front_end) {
        templates = views == 1 ? kAssignRaceTemplatesOne : kAssignRaceTemplatesMore;
        count = views == 1 ? 21 : 41;
    }
    // The group's address is kept so that race_page_sprite_descs_release can free it; 0 there
    // means no group.
    write_u32(rdram, g_assign_page_descs.address,
              GuestCall(rdram, ctx).u32(0).u32(0).u32(templates).u32(count).call(routine::sprite_desc_group_create));
    write_layout(rdram, views);
    write_u32(rdram, g_assign_page_close.address, 0);
    // Stops race_menu_page_4 from building again until the release routine clears this byte.
    write_u8(rdram, g_assign_page_built.address, 1);
    return true;
}

}  // namespace

void race_menu_page_4(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_assign_page_built.address) == 0 && !build(rdram, ctx)) return;
    for (std::uint32_t p = 0; p < kMaxPlayers; ++p) {
        if (!player_frame(rdram, ctx, p)) continue;
        // Copies the state after the frame: 1 while the player stays, 0 once they have left, so
        // that joining again runs the first-frame setup. Players for whom player_frame gave false
        // are left out, or one who has just joined would miss that setup.
        write_u8(rdram, g_assign_started.address + p, mem_u8(rdram, g_player_page_state.address + p));
    }
    const std::int32_t views = mem_s16(rdram, g_view_count.address);
    // One active player in view cancels a close request made in this frame. While nobody has
    // joined yet, the word is still the 0 written by build, so the page stays up.
    for (std::int32_t p = 0; p < views && p < static_cast<std::int32_t>(kMaxPlayers); ++p) {
        if (active(rdram, static_cast<std::uint32_t>(p))) write_u32(rdram, g_assign_page_close.address, 0);
    }
    if (mem_u32(rdram, g_assign_page_close.address) == 0) return;
    GuestCall(rdram, ctx).call(routine::race_page_sprite_descs_release);
    // Only the race build made boxes and only the race has a pause menu to return to.
    if (!page_in_front_end(rdram)) {
        GuestCall(rdram, ctx).u32(0).call(routine::ui_boxes_release);
        GuestCall(rdram, ctx).s32(race_state::kPauseMenu).call(routine::race_state_set);
    }
}

// Copies flagged rows to the save contexts first, then turns the codes of each player into action
// words. With a non-zero argument, one fixed row takes the place of the port rows, and even a
// player without a valid port gets action words.
void player_settings_apply(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool fixed = runtime::arg_u32(rdram, ctx, 0) != 0;
    const std::int32_t players = std::clamp<std::int32_t>(mem_s16(rdram, g_player_count.address), 0, kMaxPlayers);
    // Holds the ten codes followed by the settings byte at offset 10, the block handed to
    // save_controls_store.
    runtime::GuestStackFrame block(ctx, 16);
    for (std::uint32_t p = 0; p < static_cast<std::uint32_t>(players); ++p) {
        const std::uint32_t r = record_of(p);
        const std::uint8_t port = port_of(rdram, p);
        if (!fixed && port >= kMaxPlayers) continue;
        const std::uint32_t row = fixed ? g_control_mapping_default.address : port_row(port);
        if (port < kMaxPlayers && mem_u8(rdram, g_port_controls_changed.address + port) != 0) {
            // Cleared as it is used, so a change is stored once and later calls only refresh the
            // action words.
            write_u8(rdram, g_port_controls_changed.address + port, 0);
            const auto store = [&](std::uint32_t context) {
                const std::uint32_t profile = profile_at(rdram, context);
                runtime::copy_guest_to_guest(rdram, block.address(), row, kControlRowBytes);
                // The block also carries the three-valued setting, so the profile's present value
                // is passed along, or 0 without a profile.
                write_u8(rdram, block.address() + kControlRowBytes,
                         profile != 0 ? mem_u8(rdram, profile + save_profile::kControlsFlag) : 0);
                GuestCall(rdram, ctx).u32(context).u32(block.address()).call(routine::save_controls_store);
            };
            if (context_of(rdram, p) != 0) store(context_of(rdram, p));
            // With the fixed row, a player who has a context of their own is stored twice: there
            // and in the port's profile.
            if (context_of(rdram, p) == 0 || fixed) store(g_port_profile_ptrs.address + 4 * port);
        }
        for (std::uint32_t k = 0; k < kControlRowBytes; ++k) {
            const std::int32_t code = mem_s8(rdram, row + k);
            // A code outside 0 to 25 would read past the word table, so it gives an action word of
            // 0.
            const bool known = code >= 0 && code < static_cast<std::int32_t>(kControlCodes);
            write_u32(rdram, r + kActionWords + 4 * k,
                      known ? mem_u32(rdram, g_control_code_words.address + 4 * static_cast<std::uint32_t>(code)) : 0);
        }
    }
}

void assign_page_value_allowed(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The low byte is sign-extended and then made unsigned: 0xFF becomes 0xFFFFFFFF and fails the
    // range test, as does every other value from 4 players up.
    const std::uint32_t p =
        static_cast<std::uint32_t>(static_cast<std::int8_t>(runtime::arg_u32(rdram, ctx, 0) & 0xFF));
    runtime::return_u32(ctx, p < kMaxPlayers && value_allowed(rdram, p) ? 1 : 0);
}

void assign_page_row_shown(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 0) != kHiddenAssignRow ? 1 : 0);
}

// Resets all players, including those whose objects leave has already freed, so
// assign_page_player_objects_free can be called twice for the same player.
void race_page_sprite_descs_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t p = 0; p < kMaxPlayers; ++p) {
        write_u8(rdram, g_player_page_state.address + p, 0);
        write_u8(rdram, g_assign_started.address + p, 0);
        assign_page_player_objects_free(rdram, ctx, p);
    }
    const std::uint32_t chain = mem_u32(rdram, g_assign_page_descs.address);
    if (chain != 0) {
        GuestCall(rdram, ctx).u32(chain).call(routine::sprite_desc_group_free);
        // Zeroed after the free so that a second release does not free the same group again.
        write_u32(rdram, g_assign_page_descs.address, 0);
    }
    write_u8(rdram, g_assign_page_built.address, 0);
}

namespace {

constexpr runtime::GuestFunctionRow kControlAssignmentPageRows[] = {
    {routine::race_page_sprite_descs_release, race_page_sprite_descs_release, 0},
    {routine::player_settings_apply, player_settings_apply, 0},
    {routine::assign_page_value_allowed, assign_page_value_allowed, 0},
    {routine::assign_page_row_shown, assign_page_row_shown, 0},
    {routine::race_menu_page_4, race_menu_page_4, 0},
};

}  // namespace

runtime::GuestFunctionRows control_assignment_page_rows() { return kControlAssignmentPageRows; }

}  // namespace game
