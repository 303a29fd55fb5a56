// Every player of the save selection screen looks at a list of fourteen entries over one
// controller port's Controller Pak: the entry without a pak, the port selector, a status line,
// a window of up to eight of the port's save notes, and the entries that create and delete a
// note. These routines keep what the list is made of: the status of each port's pak (how many
// open notes lie on it, or why it cannot be used), and per player which entries may be chosen
// and which are drawn. They run several times a frame, so each only reads its tables and
// rewrites them whole.
#include "game/frontend/save_select_lists.h"

#include <array>

#include "game/flow/register_arguments.h"
#include "game/frontend/save_select_tables.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/record_names.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using namespace save_select;

// update_port writes each port's status and full words, and update_flags turns them, with the
// player's state, into two rows of entry bytes and a count of the drawn entries. The flags follow
// a change on a port only when the ports are updated first. fe_save_select_set_state prepares the
// data of the state being entered, stores the state and then rebuilds that player's flags. The
// query routines read the players' states and save links and change neither. The call_ wrappers
// load the registers that the routines read and call them by guest address.
constexpr std::uint32_t kNoteBytes = 2064;
constexpr std::uint32_t kControllerStateBytes = 16;

std::int32_t reg_s32(const GuestCpuContext* ctx, int reg) { return static_cast<std::int32_t>(ctx->r[reg]); }

// Buffer, cursor and length are arrays indexed by player and must be reset together. The caller
// has already checked that p is in range.
void clear_name(std::uint8_t* rdram, std::int32_t p) {
    runtime::fill_guest(rdram, g_save_name_buffer.address + kNameBytes * static_cast<std::uint32_t>(p), 0, kNameBytes);
    runtime::write_u16(rdram, g_save_name_cursor.address + 2 * static_cast<std::uint32_t>(p), 0);
    runtime::write_u16(rdram, g_save_name_length.address + 2 * static_cast<std::uint32_t>(p), 0);
}

// Resets the bytes of an earlier deletion. A nonzero asking or done byte makes show_for_state
// replace the list with the question's boards, so both have to start at 0.
void open_deletion(std::uint8_t* rdram, std::int32_t p) {
    write_u8(rdram, byte_of(g_save_delete_cursor, p), 1);
    write_u8(rdram, byte_of(g_save_delete_asking, p), 0);
    write_u8(rdram, byte_of(g_save_delete_choice, p), 0);
    write_u8(rdram, byte_of(g_save_delete_done, p), 0);
}

// The position of `cell` among the entries on `port` before it.
std::int32_t notes_before_on_port(const std::uint8_t* rdram, std::uint32_t cell, std::int32_t port) {
    // The count runs from the head of the list, so it is zero-based: with two earlier notes on the
    // port it is 2. The step limit ends the walk even if the links form a loop.
    std::int32_t count = 0;
    std::uint32_t at = first_cell(rdram);
    for (std::int32_t step = 0; at != 0 && at != cell && step < kEntryWalkLimit; ++step) {
        if (note_port(rdram, at) == port) ++count;
        at = neighbour_cell(rdram, at, true);
    }
    return count;
}

// Back to the list: the note the player held stays under the cursor when it is still open.
void return_to_list(std::uint8_t* rdram, std::int32_t p, std::int32_t previous_state) {
    set_note_cell(rdram, p, 0);
    const std::uint32_t link = save_link(rdram, p);
    const bool found = link != 0 && listed(rdram, link);
    set_save_link(rdram, p, 0);
    const std::int32_t entry = cursor(rdram, p);
    // The order of the two tests matters: handle_cell is read only for a link that is not 0 and is
    // still listed.
    if (found && handle_cell(rdram, link) != 0) {
        set_note_cell(rdram, p, link);
        const std::int32_t note_on = note_port(rdram, link);
        write_u8(rdram, byte_of(g_save_select_port, p), static_cast<std::uint8_t>(note_on));
        // Only a cursor that stood on a note moves. With two notes before the held one on its port
        // it lands on kFirstNoteEntry + 2; a note beyond the window is clamped to the last note
        // entry.
        if (is_note_entry(entry)) {
            const std::int32_t moved = kFirstNoteEntry + notes_before_on_port(rdram, link, note_on);
            set_cursor(rdram, p, moved > kLastNoteEntry ? kLastNoteEntry : moved);
        }
    } else {
        set_note_cell(rdram, p, default_cell(p));
        // A player coming from the keyboard or a deletion keeps the port that was on view; from
        // other states the list goes back to the port in the player's record.
        if (previous_state != kNaming && previous_state != kDeleting) {
            const std::uint8_t own =
                runtime::mem_u8(rdram, player_record(static_cast<std::uint32_t>(p)) + player_field::kPort);
            write_u8(rdram, byte_of(g_save_select_port, p), own);
        }
        // No held note remains to follow, so the cursor leaves the notes for an entry that
        // update_flags enables in every state but the deletion.
        if (is_note_entry(entry)) set_cursor(rdram, p, kNoPakEntry);
    }
    write_u8(rdram, byte_of(g_save_select_options, p), 0);
}

void update_flags(std::uint8_t* rdram, std::int32_t p) {
    const std::int32_t on = port(rdram, p);
    const std::int32_t status = port_status(rdram, on);
    const bool full = port_full(rdram, on);
    const bool deleting = state(rdram, p) == kDeleting;
    std::array<std::uint8_t, kEntries> e{};
    e[kNoPakEntry] = 1;
    write_u8(rdram, byte_of(g_save_select_port_status, p), static_cast<std::uint8_t>(status));
    e[kPortEntry] = 1;
    // A status below 0 is a reason code and 0 is an empty pak; neither exceeds any k, so no note
    // is enabled. A status of 3 enables the first three note entries, and one larger than the
    // window enables them all.
    for (std::int32_t k = 0; k <= kLastNoteEntry - kFirstNoteEntry; ++k) e[kFirstNoteEntry + k] = k < status;
    e[kCreateEntry] = status >= 0 && !full;
    e[kDeleteEntry] = status > 0;
    if (deleting) e[kNoPakEntry] = e[kPortEntry] = e[kCreateEntry] = e[kDeleteEntry] = 0;
    // Drawn entries start as a copy of the enabled ones and differ in two places: the port
    // selector stays visible during a deletion, and the status line can be drawn but is never
    // enabled. Three notes on a pak with room give seven drawn entries (no pak, port, three notes,
    // create, delete); during a deletion four remain, the port and the notes.
    std::array<std::uint8_t, kEntries> s = e;
    s[kPortEntry] = deleting ? 1 : e[kPortEntry];
    s[kStatusEntry] = status <= 0 ? 1 : (full && !deleting);
    std::uint8_t count = 0;
    for (std::int32_t i = 0; i < kEntries; ++i) {
        write_u8(rdram, g_save_select_enabled.address + kEntries * p + i, e[i]);
        write_u8(rdram, g_save_select_shown.address + kEntries * p + i, s[i]);
        count += s[i] != 0;
    }
    write_u8(rdram, byte_of(g_save_select_shown_count, p), count);
}

// The status of a port whose pak is usable: the number of open notes on it.
std::int32_t notes_on_port(const std::uint8_t* rdram, std::int32_t port) {
    std::int32_t count = 0;
    std::uint32_t at = first_cell(rdram);
    for (std::int32_t step = 0; at != 0 && step < kEntryWalkLimit; ++step, at = neighbour_cell(rdram, at, true)) {
        if (note_port(rdram, at) == port) ++count;
    }
    return count;
}

// Gives the first reason that applies, or 0 for a usable pak. The reason codes have to be
// negative, because callers tell them from note counts by sign alone. Without a controller, none
// of the pak routines is called.
std::int32_t unusable_status(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t port) {
    if (runtime::mem_u8(rdram, g_controller_states.address + kControllerStateBytes * port) == 0) return kNoController;
    if (GuestCall(rdram, ctx).s32(port).call(routine::pak_port_flag_1) == 0) return kNoPak;
    if (GuestCall(rdram, ctx).s32(port).call(routine::pak_port_flag_5) != 0) return kPakUnusable;
    if (GuestCall(rdram, ctx).s32(port).call(routine::pak_port_rumble_flag) != 0) return kRumblePak;
    return 0;
}

void update_port(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t port) {
    const std::uint32_t status_at = g_pak_port_status.address + 4 * static_cast<std::uint32_t>(port);
    const std::uint32_t full_at = g_pak_port_full.address + 4 * static_cast<std::uint32_t>(port);
    // Cleared ahead of the early return, so that an unusable pak does not keep the full mark of an
    // earlier update.
    write_u32(rdram, full_at, 0);
    const std::int32_t unusable = unusable_status(rdram, ctx, port);
    if (unusable < 0) {
        write_u32(rdram, status_at, static_cast<std::uint32_t>(unusable));
        return;
    }
    // The word still holds the previous status here, which is how the change from unusable to
    // usable is noticed; the write of the new count must come after. Players looking at this port
    // get a refresh, so their boards jump into place instead of sliding.
    if (mem_s32(rdram, status_at) < 0) {
        for (std::int32_t p = 0; p < players(rdram); ++p) {
            if (save_select::port(rdram, p) == port) set_refresh(rdram, p);
        }
    }
    write_u32(rdram, status_at, static_cast<std::uint32_t>(notes_on_port(rdram, port)));
    const std::uint32_t pages = GuestCall(rdram, ctx).s32(port).call(routine::pak_port_free_pages);
    const std::uint32_t needed = GuestCall(rdram, ctx).u32(kNoteBytes).call(routine::pak_bytes_to_pages);
    // Full means that one more note of kNoteBytes does not fit: either too few free pages, or
    // enough pages but a free note count of 0. The second routine is called only when the pages
    // suffice.
    const bool full = pages < needed || GuestCall(rdram, ctx).s32(port).call(routine::pak_port_count_free_notes) == 0;
    write_u32(rdram, full_at, full ? 1 : 0);
}

// A skip of -1 matches no player, so then every player is tested.
bool other_player_in_state(const std::uint8_t* rdram, std::int32_t wanted, std::int32_t skip) {
    for (std::int32_t i = 0; i < players(rdram); ++i) {
        if (i != skip && state(rdram, i) == wanted) return true;
    }
    return false;
}

}  // namespace

void fe_save_select_set_state(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t p = reg_s32(ctx, runtime::kS0);
    const std::int32_t next = reg_s32(ctx, runtime::kS1);
    if (p < 0 || p >= kMaxPlayers) return;
    if (next == kNaming) {
        clear_name(rdram, p);
        set_save_link(rdram, p, 0);
    } else if (next == kDeleting) {
        open_deletion(rdram, p);
        set_save_link(rdram, p, 0);
    } else if (next == kChoosing) {
        // The argument is the state being left, so this has to run before the new state is stored.
        return_to_list(rdram, p, state(rdram, p));
    }
    // Stored before the flags are rebuilt, since update_flags reads the state to see whether the
    // player is deleting.
    write_u32(rdram, word_of(g_save_select_state, p), static_cast<std::uint32_t>(next));
    set_refresh(rdram, p);
    call_list_flags_update(rdram, ctx, p);
}

void fe_save_select_list_flags_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t which = static_cast<std::int32_t>(ctx->r[runtime::kA1]);
    // -1 covers the players in the game, while a single number may be any slot below kMaxPlayers.
    // Other values change nothing.
    if (which == -1) {
        for (std::int32_t p = 0; p < players(rdram); ++p) update_flags(rdram, p);
    } else if (which >= 0 && which < kMaxPlayers) {
        update_flags(rdram, which);
    }
}

void fe_pak_ports_status_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::int32_t port = 0; port < static_cast<std::int32_t>(kPakPorts); ++port) update_port(rdram, ctx, port);
}

void fe_value_taken_by_other_player(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t cell = static_cast<std::uint32_t>(ctx->r[runtime::kA0]);
    const std::int32_t skip = static_cast<std::int32_t>(ctx->r[runtime::kA2]);
    bool taken = false;
    // A link of 0 means that no entry is held. Without the test for a zero cell, two players
    // without a link would count as holding the same entry.
    for (std::int32_t i = 0; cell != 0 && i < players(rdram) && !taken; ++i) {
        taken = i != skip && save_link(rdram, i) == cell;
    }
    runtime::return_u32(ctx, taken ? 1 : 0);
}

void fe_other_player_in_state_4(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, other_player_in_state(rdram, kDeleting, static_cast<std::int32_t>(ctx->r[runtime::kA1])));
}

void fe_other_player_in_state_3(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, other_player_in_state(rdram, kNaming, static_cast<std::int32_t>(ctx->r[runtime::kA1])));
}

void call_set_state(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t player, std::int32_t state) {
    // The state routine takes its arguments in s0 and s1 instead of the argument registers, so
    // they are set by name.
    call_with_registers(
        rdram, ctx, routine::fe_save_select_set_state,
        {{runtime::kS0, static_cast<std::uint32_t>(player)}, {runtime::kS1, static_cast<std::uint32_t>(state)}});
}

void call_list_flags_update(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t player) {
    GuestCall(rdram, ctx).u32(0).s32(player).call(routine::fe_save_select_list_flags_update);
}

void call_pak_ports_status_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(routine::fe_pak_ports_status_update);
}

bool call_taken_by_other_player(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t cell, std::int32_t player) {
    // The 0 only fills a1, which the routine does not read, so that the player lands in a2.
    return GuestCall(rdram, ctx).u32(cell).u32(0).s32(player).call(routine::fe_value_taken_by_other_player) != 0;
}

bool call_other_player_in_state(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t state, std::int32_t player) {
    // Every state other than kDeleting goes to the state 3 routine, so callers should pass only
    // kDeleting or kNaming.
    const std::uint32_t routine =
        state == kDeleting ? routine::fe_other_player_in_state_4 : routine::fe_other_player_in_state_3;
    return GuestCall(rdram, ctx).u32(0).s32(player).call(routine) != 0;
}

namespace {

// The array size is written out: a row added without raising it does not compile, and a size too
// large leaves empty rows at the end.
constexpr std::array<runtime::GuestFunctionRow, 6> kRows{{
    {routine::fe_save_select_list_flags_update, fe_save_select_list_flags_update, 0},
    {routine::fe_pak_ports_status_update, fe_pak_ports_status_update, 0},
    {routine::fe_save_select_set_state, fe_save_select_set_state, 0},
    {routine::fe_value_taken_by_other_player, fe_value_taken_by_other_player, 0},
    {routine::fe_other_player_in_state_4, fe_other_player_in_state_4, 0},
    {routine::fe_other_player_in_state_3, fe_other_player_in_state_3, 0},
}};

}  // namespace

runtime::GuestFunctionRows save_select_list_rows() { return kRows; }

}  // namespace game
