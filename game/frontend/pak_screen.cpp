// The Controller Pak screen lets a player look after the paks without the rest of the game in
// the way: it is reached by holding a button at power-on (or from the pak space check), lists a
// port's 16 note slots in a cyclic window of 8 rows and deletes one of the game's own notes after
// both side buttons and a yes/no question. What it shows is drawn by the page's sprite
// descriptor callback from the globals kept here; a port without a controller or without a pak
// hands the frame to that port's message page until the message reports a change. A pak pulled
// or swapped while the screen runs sends it back to the port choice before any stale note is
// touched.
#include "game/frontend/pak_screen.h"

#include "game/core_services/guest_lists.h"
#include "game/flow/game_mode.h"
#include "game/frontend/menu_buttons.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/ui/save_handle_records.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Game buttons (the combined button words).
using menu_button::kConfirm;
// Start counts as a back button on this screen: 0x1 | 0x4 gives 0x5, so either bit alone leaves a
// page.
constexpr std::uint32_t kBackButtons = menu_button::kStart | menu_button::kBack;
// The mask is 0x7. The notices have nothing to choose, so confirm closes them just as the back
// buttons do.
constexpr std::uint32_t kAnyPageButton = menu_button::kStart | menu_button::kConfirm | menu_button::kBack;
using menu_button::kNext;
using menu_button::kPrevious;
// Lower and raise share one mask (0x3000) because the question has only two answers, and a step
// either way is the same toggle.
constexpr std::uint32_t kSideways = menu_button::kLower | menu_button::kRaise;
// The two delete bits are tested as a pair in the notes page; neither one does anything alone.
constexpr std::uint32_t kDeleteLeft = 0x80;
constexpr std::uint32_t kDeleteRight = 0x100;

// Sounds the screen plays itself.
constexpr std::int32_t kSoundUp = 40;
constexpr std::int32_t kSoundDown = 39;
constexpr std::int32_t kSoundChoose = 37;
constexpr std::int32_t kSoundBack = 38;
constexpr std::int32_t kSoundDelete = 43;

// Where control_page_open places a port's message: x, y, width, height.
constexpr std::int32_t kMessageX = 10;
constexpr std::int32_t kMessageY = 50;
constexpr std::int32_t kMessageWidth = 300;
constexpr std::int32_t kMessageHeight = 140;

// These three read guest memory again on each call, so a page that needs one consistent view of a
// frame's buttons copies the word into a local first.
std::uint32_t pressed(const std::uint8_t* rdram) { return mem_u32(rdram, g_menu_buttons_pressed.address); }
std::uint32_t held(const std::uint8_t* rdram) { return mem_u32(rdram, g_menu_buttons_held.address); }
std::uint32_t repeated(const std::uint8_t* rdram) { return mem_u32(rdram, g_menu_buttons_repeat.address); }

// The screen's halfword globals are signed: -1 is stored as 0xFFFF and read back as -1. Values
// outside the 16-bit range lose their upper bits on the way in.
std::int32_t s16_of(const std::uint8_t* rdram, const GuestGlobal& global) { return mem_s16(rdram, global.address); }
void set_s16(std::uint8_t* rdram, const GuestGlobal& global, std::int32_t value) {
    runtime::write_u16(rdram, global.address, static_cast<std::uint16_t>(value));
}
// Stepping keeps the port in 0..3, but the global is plain guest memory, so code that indexes with
// it masks or checks it again.
std::int32_t shown_port(const std::uint8_t* rdram) { return s16_of(rdram, g_pak_screen_port); }

void play(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t sound) {
    GuestCall(rdram, ctx).s32(sound).u32(0).u32(1).u32(0).call(routine::sound_play);
}

// The result is handed back raw: the flag queries are tested against zero, while the free page
// query uses it as a number.
std::uint32_t port_query(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine, std::int32_t port) {
    return GuestCall(rdram, ctx).s32(port).call(routine);
}

// Gives 0 when the shown port has no handle for this slot, which the rest of the screen takes as
// "nothing to delete here". The port is not passed; the routine reads it from the screen's global.
std::uint32_t find_handle(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t slot) {
    return GuestCall(rdram, ctx).s32(slot).call(routine::fe_list_find_by_id);
}

// fe_pak_screen_set_state with the page in s0, as the screen's own routines call it.
void set_state(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t page) {
    // The page travels in s0, a register a callee must preserve under the MIPS convention, so the
    // caller's value is put back after the call. Without that, guest code further up would find
    // its s0 changed.
    const std::uint64_t saved_s0 = ctx->r[runtime::kS0];
    // Guest registers are 64 bits wide and hold 32-bit values sign-extended, hence the conversion
    // before the store.
    ctx->r[runtime::kS0] = runtime::sign_extend(static_cast<std::uint32_t>(page));
    GuestCall(rdram, ctx).call(routine::fe_pak_screen_set_state);
    ctx->r[runtime::kS0] = saved_s0;
}

// The count belongs to the port shown at the time of the call, so it has to be taken again after a
// port change or a deletion.
void refresh_free_pages(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_s16(rdram, g_pak_screen_free_pages,
            static_cast<std::int32_t>(port_query(rdram, ctx, routine::pak_port_free_pages, shown_port(rdram))));
}

// Runs on the first frame after the ready flag was cleared. The page is set before the sprite
// group is made, so the group never exists alongside a page left over from an earlier visit.
void set_up(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_state(rdram, ctx, pak_screen_page::kPorts);
    if ((mem_u32(rdram, g_game_mode.address) & mode_mask::kFrontEnd) != 0) {
        GuestCall(rdram, ctx).call(routine::screen_helpers_create);
    }
    const std::uint32_t group =
        GuestCall(rdram, ctx).u32(0).u32(0).u32(kPakScreenTemplate).u32(1).call(routine::sprite_desc_group_create);
    // The group's address is kept because leaving the screen needs it to free the group; 0 stands
    // for no group.
    runtime::write_u32(rdram, g_pak_screen_group.address, group);
    GuestCall(rdram, ctx).s32(-1).u32(1).call(routine::controller_button_events_set);
    // Set last, this flag stops the next frame from building everything again, and it is also what
    // allows the teardown on leaving.
    runtime::write_u8(rdram, g_pak_screen_ready.address, 1);
}

// One frame of the port's message page; the message ends once its callback reports a change.
void run_message(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::GuestStackFrame results(ctx, 8);
    // The results are cleared first, so a call that writes none of them reads as "message still
    // up" and not as leftover stack bytes.
    runtime::fill_guest(rdram, results.address(), 0, 8);
    GuestCall(rdram, ctx)
        .s32(shown_port(rdram))
        .u32(results.address(0))
        .u32(results.address(1))
        .u32(results.address(2))
        .u32(routine::fe_pak_port_message_done)
        .call(routine::control_settings);
    // Only the third result matters here. Clearing the message kind lets the next frame reach the
    // page switch again; the current frame still ends as a message frame.
    if (mem_u8(rdram, results.address(2)) != 0) {
        runtime::write_u32(rdram, g_pak_screen_message.address, pak_screen_message::kNone);
    }
}

// Asks the ports in order and stops at the first that reports a change, so later ports may go
// unasked in that frame. A change on a port other than the shown one counts too.
bool any_pak_changed(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t port = 0; port < kPorts; ++port) {
        if (port_query(rdram, ctx, routine::pak_port_flag_0, static_cast<std::int32_t>(port)) != 0) return true;
    }
    return false;
}

// Requests the next mode, then undoes the setup. Once the startup screen has been seen the request
// is for the overlay entry; otherwise the startup screen comes first.
void leave(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool seen = mem_u8(rdram, g_startup_seen.address) != 0;
    GuestCall(rdram, ctx).u32(seen ? mode_bit::kOverlayEntry : mode_bit::kStartupScreen).call(routine::mode_request);
    // With the ready flag already clear there is nothing to tear down, so a second call cannot
    // free the group twice.
    if (mem_u8(rdram, g_pak_screen_ready.address) == 0) return;
    runtime::write_u8(rdram, g_pak_screen_ready.address, 0);
    const std::uint32_t group = mem_u32(rdram, g_pak_screen_group.address);
    if (group != 0) GuestCall(rdram, ctx).u32(group).call(routine::sprite_desc_group_free);
    // Zeroed after the free so that no later reader finds the address of a freed group.
    runtime::write_u32(rdram, g_pak_screen_group.address, 0);
    GuestCall(rdram, ctx).call(routine::screen_helpers_release);
}

void open_message(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t port, std::uint32_t kind) {
    GuestCall(rdram, ctx)
        .s32(port)
        .u32(kind)
        .s32(kMessageX)
        .s32(kMessageY)
        .s32(kMessageWidth)
        .s32(kMessageHeight)
        .call(routine::control_page_open);
    // The stored kind is what diverts the following frames to the message. It is set after the
    // page is opened, and the current page number stays as it was, so the screen returns to the
    // port page afterwards.
    runtime::write_u32(rdram, g_pak_screen_message.address, kind);
}

// The port chosen on the port page: its message, a notice, or its note list from slot 0.
void choose_port(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t port = shown_port(rdram);
    // The mask keeps the index within four controller records whatever the global holds.
    const std::uint32_t state = controller_state_address(static_cast<std::uint32_t>(port & 3));
    if (mem_u8(rdram, state + controller_state::kConnected) == 0) {
        open_message(rdram, ctx, port, pak_screen_message::kNoController);
    } else if (port_query(rdram, ctx, routine::pak_port_flag_1, port) == 0) {
        open_message(rdram, ctx, port, pak_screen_message::kNoPak);
    } else if (port_query(rdram, ctx, routine::pak_port_flag_5, port) != 0) {
        set_state(rdram, ctx, pak_screen_page::kUnusablePak);
    } else if (port_query(rdram, ctx, routine::pak_port_rumble_flag, port) != 0) {
        set_state(rdram, ctx, pak_screen_page::kRumblePak);
    } else {
        // Cursor, row and first slot are reset here and not in the state routine, because
        // returning from the delete question also enters the notes page and must keep the player's
        // place.
        set_s16(rdram, g_pak_screen_cursor, 0);
        set_s16(rdram, g_pak_screen_row, 0);
        set_s16(rdram, g_pak_screen_first, 0);
        // The handle has to match cursor 0 before the notes page runs, since that page looks it up
        // again only when the cursor moves.
        runtime::write_u32(rdram, g_pak_screen_handle.address, find_handle(rdram, ctx, 0));
        set_state(rdram, ctx, pak_screen_page::kNotes);
    }
}

// The delete question: sideways toggles the answer, confirm deletes on yes; either way back to
// the list.
void question_page(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The sideways test comes first, so pressing sideways and confirm in the same frame acts on
    // the toggled answer: a stored 0 becomes 1 and the note is deleted.
    const std::uint32_t buttons = pressed(rdram);
    if ((buttons & kSideways) != 0) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_adjust);
        runtime::write_u8(rdram, g_pak_screen_answer.address, mem_u8(rdram, g_pak_screen_answer.address) == 0 ? 1 : 0);
    }
    if ((buttons & kConfirm) != 0) {
        play(rdram, ctx, kSoundChoose);
        const std::uint32_t handle = mem_u32(rdram, g_pak_screen_handle.address);
        // Deletion needs the answer to be exactly 1 and a handle that is not 0. In all other cases
        // confirm just returns to the list.
        if (mem_u8(rdram, g_pak_screen_answer.address) == 1 && handle != 0) {
            GuestCall(rdram, ctx).u32(handle).call(routine::pak_note_delete);
            refresh_free_pages(rdram, ctx);
            // The old handle named the deleted note, so the cursor's slot is looked up afresh.
            // Keeping the old value would let a second delete act on a note that is gone.
            runtime::write_u32(rdram, g_pak_screen_handle.address,
                               find_handle(rdram, ctx, s16_of(rdram, g_pak_screen_cursor)));
        }
        set_state(rdram, ctx, pak_screen_page::kNotes);
    } else if ((buttons & kBackButtons) != 0) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
        set_state(rdram, ctx, pak_screen_page::kNotes);
    }
}

void notice_page(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t buttons = pressed(rdram);
    if ((buttons & kAnyPageButton) == 0) return;
    GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
    set_state(rdram, ctx, pak_screen_page::kPorts);
}

// The next or previous value of a cyclic index below `count`.
std::int32_t step_cyclic(std::int32_t value, std::int32_t step, std::int32_t count) {
    if (count <= 0) return 0;
    const std::int32_t next = value + step;
    if (next < 0) return count - 1;
    if (next >= count) return 0;
    return next;
}

}  // namespace

// Takes the page from the low 32 bits of s0, not from an argument register. It prepares what the
// page needs and stores the page number last; the port page and the notices need no preparation.
void fe_pak_screen_set_state(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t page = static_cast<std::int32_t>(ctx->r[runtime::kS0]);
    if (page == pak_screen_page::kNotes) {
        runtime::write_u32(rdram, g_pak_screen_rows_max.address, kPakScreenRowsMax);
        refresh_free_pages(rdram, ctx);
        set_s16(rdram, g_pak_screen_slot_count, kPakScreenSlots);
        // The smaller of the two limits, so the window never has more rows than there are slots: 8
        // rows for 16 slots.
        set_s16(rdram, g_pak_screen_rows, kPakScreenRowsMax < kPakScreenSlots ? kPakScreenRowsMax : kPakScreenSlots);
    } else if (page == pak_screen_page::kQuestion) {
        // The question opens on 0, which is "no", so a confirm without a sideways press deletes
        // nothing.
        runtime::write_u8(rdram, g_pak_screen_answer.address, 0);
    }
    runtime::write_u32(rdram, g_pak_screen_page.address, static_cast<std::uint32_t>(page));
}

// A move is applied before confirm is looked at, so both in one frame open the newly chosen port.
// Previous wins over next, and confirm wins over back.
void fe_pak_screen_port_page(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t buttons = pressed(rdram);
    const std::int32_t ports = static_cast<std::int32_t>(kPorts);
    if ((buttons & kPrevious) != 0) {
        play(rdram, ctx, kSoundUp);
        set_s16(rdram, g_pak_screen_port, step_cyclic(shown_port(rdram), -1, ports));
    } else if ((buttons & kNext) != 0) {
        play(rdram, ctx, kSoundDown);
        set_s16(rdram, g_pak_screen_port, step_cyclic(shown_port(rdram), 1, ports));
    }
    if ((buttons & kConfirm) != 0) {
        play(rdram, ctx, kSoundChoose);
        choose_port(rdram, ctx);
    } else if ((buttons & kBackButtons) != 0) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
        leave(rdram, ctx);
    }
}

void fe_pak_screen_notes_page(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Cursor moves use the repeat word, while delete and back below use the press word and so need
    // a fresh press.
    const std::uint32_t moves = repeated(rdram);
    const std::int32_t count = s16_of(rdram, g_pak_screen_slot_count);
    const bool window_smaller = s16_of(rdram, g_pak_screen_rows) < count;
    std::int32_t step = 0;
    if ((moves & kPrevious) != 0) {
        play(rdram, ctx, kSoundUp);
        step = -1;
    } else if ((moves & kNext) != 0) {
        play(rdram, ctx, kSoundDown);
        step = 1;
    }
    if (step != 0) {
        // Cursor, first slot and row move together so that cursor equals first plus row, wrapped
        // at the slot count. From cursor 7, first 0, row 7, a step down gives cursor 8, first 1,
        // row 7; from all zeros, a step up gives cursor 15, first 15, row 0.
        set_s16(rdram, g_pak_screen_cursor, step_cyclic(s16_of(rdram, g_pak_screen_cursor), step, count));
        if (window_smaller) {
            // The cursor row moves inside the window; at its edge the window scrolls instead,
            // round the 16 slots.
            const std::int32_t row = s16_of(rdram, g_pak_screen_row);
            // The edge lies in the direction of travel: row 0 going up, the last row (7 of 8)
            // going down. At the opposite edge the row is still free to move.
            const std::int32_t edge = step < 0 ? 0 : s16_of(rdram, g_pak_screen_rows) - 1;
            if (row == edge) {
                set_s16(rdram, g_pak_screen_first, step_cyclic(s16_of(rdram, g_pak_screen_first), step, count));
            } else {
                set_s16(rdram, g_pak_screen_row, row + step);
            }
        }
        // The handle follows the cursor within the same frame, so a delete press tested below
        // refers to the slot just reached.
        runtime::write_u32(rdram, g_pak_screen_handle.address,
                           find_handle(rdram, ctx, s16_of(rdram, g_pak_screen_cursor)));
    }

    const std::uint32_t buttons = pressed(rdram);
    const std::uint32_t down = held(rdram);
    // One button must be newly pressed while the other is held, in either order. Holding both does
    // not ask again on later frames.
    const bool delete_combination = ((buttons & kDeleteRight) != 0 && (down & kDeleteLeft) != 0) ||
                                    ((buttons & kDeleteLeft) != 0 && (down & kDeleteRight) != 0);
    if (delete_combination) {
        play(rdram, ctx, kSoundDelete);
        // Only the game's own notes have a handle, so only they can be deleted.
        if (mem_u32(rdram, g_pak_screen_handle.address) != 0) set_state(rdram, ctx, pak_screen_page::kQuestion);
    } else if ((buttons & kBackButtons) != 0) {
        play(rdram, ctx, kSoundBack);
        set_state(rdram, ctx, pak_screen_page::kPorts);
    }
}

// Walks the shown port's list for the handle with the given slot number. What it returns is the
// address of the list cell whose first word points to the handle, not the handle's own address.
void fe_list_find_by_id(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t slot = runtime::arg_s32(rdram, ctx, 0);
    const std::int32_t port = shown_port(rdram);
    // The result is set to 0 before any check, so every early return below means "not found".
    runtime::return_u32(ctx, 0);
    if (port < 0 || port >= static_cast<std::int32_t>(kPorts)) return;
    const std::uint32_t list = g_save_handle_lists.address + guest_list::kSize * static_cast<std::uint32_t>(port);
    std::uint32_t cell = mem_u32(rdram, list + guest_list::kHead);
    // A port never holds more handles than there are; a damaged chain ends the walk.
    for (std::uint32_t steps = 0; cell != 0 && steps < kSaveHandles; ++steps) {
        // The cell, and then the handle it points to, must lie far enough inside guest RAM for the
        // reads that follow; otherwise the walk stops with 0.
        if (runtime::guest_ram_bytes_from(cell) < 4) return;
        const std::uint32_t handle = mem_u32(rdram, cell);
        if (runtime::guest_ram_bytes_from(handle) < kSaveHandleBytes) return;
        // The slot is stored as an unsigned byte, so a negative slot number never matches.
        if (static_cast<std::int32_t>(mem_u8(rdram, handle + handle_field::kSlot)) == slot) {
            runtime::return_u32(ctx, cell);
            return;
        }
        cell = mem_u32(rdram, handle + handle_field::kNext);
    }
}

// The callback given to the message page. A change on the port ends either message; the "no pak"
// message also ends when the port reports an unusable pak, which choosing the port again then
// shows as a notice.
void fe_pak_port_message_done(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t port = runtime::arg_s32(rdram, ctx, 0);
    bool done = port_query(rdram, ctx, routine::pak_port_flag_0, port) != 0;
    if (!done && mem_u32(rdram, g_pak_screen_message.address) == pak_screen_message::kNoPak) {
        done = port_query(rdram, ctx, routine::pak_port_flag_5, port) != 0;
    }
    runtime::return_u32(ctx, done ? 1 : 0);
}

// The screen's per-frame entry: set up if needed, then either the message or one page. While a
// message is up neither the change check nor the page code runs; the message's own callback
// watches its port.
void overlay_a_func_803990D0(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_pak_screen_ready.address) == 0) set_up(rdram, ctx);
    if (mem_u32(rdram, g_pak_screen_message.address) != pak_screen_message::kNone) {
        run_message(rdram, ctx);
        // Tells the drawing side that the message has the frame, so the flag is written on both
        // paths, every frame.
        runtime::write_u8(rdram, g_pak_screen_page_shown.address, 0);
        return;
    }
    runtime::write_u8(rdram, g_pak_screen_page_shown.address, 1);
    // This comes before the switch, so the frame that notices a change already runs the port page.
    // A pending question or note list is dropped before its handle can be used.
    if (any_pak_changed(rdram, ctx)) set_state(rdram, ctx, pak_screen_page::kPorts);
    switch (static_cast<std::int32_t>(mem_u32(rdram, g_pak_screen_page.address))) {
        case pak_screen_page::kPorts:
            GuestCall(rdram, ctx).call(routine::fe_pak_screen_port_page);
            break;
        case pak_screen_page::kNotes:
            GuestCall(rdram, ctx).call(routine::fe_pak_screen_notes_page);
            break;
        case pak_screen_page::kQuestion:
            question_page(rdram, ctx);
            break;
        // Both notices behave alike here; the stored page number is what tells them apart.
        case pak_screen_page::kRumblePak:
        case pak_screen_page::kUnusablePak:
            notice_page(rdram, ctx);
            break;
        default:
            break;
    }
}

namespace {

// Pairs each guest routine with the C++ function that carries it out. The question and notice
// pages are missing because they are called directly from the frame routine.
constexpr runtime::GuestFunctionRow kPakScreenRows[] = {
    {routine::fe_pak_screen_set_state, fe_pak_screen_set_state, 0},
    {routine::fe_list_find_by_id, fe_list_find_by_id, 0},
    {routine::fe_pak_screen_notes_page, fe_pak_screen_notes_page, 0},
    {routine::fe_pak_screen_port_page, fe_pak_screen_port_page, 0},
    {routine::overlay_a_func_803990D0, overlay_a_func_803990D0, 0},
    {routine::fe_pak_port_message_done, fe_pak_port_message_done, 0},
};

}  // namespace

// The table is a constant with static lifetime, so the returned rows stay valid for the whole run.
runtime::GuestFunctionRows pak_screen_rows() { return kPakScreenRows; }

}  // namespace game
