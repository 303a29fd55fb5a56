// A save's name comes from the Controller Pak, so it is copied into the 13-byte entry text with
// at most 12 characters. A player whose save cell is unset, or leads outside guest RAM, counts
// as a player without a pak note and types a name. A remembered-name reference outside the 20
// names counts as none.
//
// The remembered list recycles first a name no record refers to, then the one used longest ago;
// taking that one clears every record reference to it, so no record ever shows a stranger's
// name.
#include "game/world/record_names.h"

#include <array>

#include "game/core_services/player_records.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/present_players.h"
#include "game/world/save_chain.h"
#include "game/world/saved_records.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Settles which name stands beside a player's new course records: the pak save's own, or one typed
// on a letter grid. results_name_entry_prepare marks players with a new record as pending and sets
// their starting text, cursor and length; results_name_entry_update then applies one frame of
// input for one player. When the entry ends, finish_name trims the text, gets its index from
// name_list_register and writes that index into the player's new records. Prepare has to run
// first, because update works on the state it left in guest memory.
constexpr std::uint32_t kGridColumns = 9;
// Six rows of nine, numbered row by row from 0 to 53, so a cell's column is c % 9 and the cell
// below it is c + 9.
constexpr std::int32_t kGridCells = 54;
constexpr std::uint32_t kUp = 0x400;
constexpr std::uint32_t kDown = 0x800;
constexpr std::uint32_t kLeft = 0x1000;
constexpr std::uint32_t kRight = 0x2000;
constexpr std::uint32_t kConfirm = 0x1;
constexpr std::uint32_t kChoose = 0x2;
constexpr std::uint32_t kErase = 0x4;

// The player's SaveHeader, 0 when its cell is unset or leads outside guest RAM.
std::uint32_t profile_of(const std::uint8_t* rdram, std::uint32_t player) {
    return checked_profile(rdram, player_own_save_cell(rdram, player));
}

// Entry state per player, each with a stride that fits its value: a byte, two halfwords and a
// word. The cursor must be read back signed, since its special values are negative.
std::uint32_t pending(std::uint32_t player) { return g_name_entry_active.address + player; }
std::uint32_t cursor_of(std::uint32_t player) { return g_name_entry_cursor.address + 2 * player; }
std::uint32_t length_of(std::uint32_t player) { return g_name_entry_length.address + 2 * player; }
std::uint32_t name_ref(std::uint32_t player) { return g_player_name_ref.address + 4 * player; }

// Copies at most `limit` characters and a terminator; returns the characters copied.
std::uint32_t copy_name(std::uint8_t* rdram, std::uint32_t to, std::uint32_t from, std::uint32_t limit) {
    // The RAM test comes before each read, so a name that runs to the end of guest RAM is cut
    // there. The terminator is written in every case, so the destination needs limit + 1 bytes: 13
    // for a limit of 12.
    std::uint32_t n = 0;
    while (n < limit && runtime::guest_ram_bytes_from(from + n) > 0 && mem_u8(rdram, from + n) != 0) {
        write_u8(rdram, to + n, mem_u8(rdram, from + n));
        ++n;
    }
    write_u8(rdram, to + n, 0);
    return n;
}

// Compares through the terminator, so the mere start of a name does not match: "AB" against "ABC"
// fails at index 2. Texts with no terminator within 13 bytes count as different.
bool same_name(const std::uint8_t* rdram, std::uint32_t slot, std::uint32_t name) {
    for (std::uint32_t i = 0; i < kNameBytes; ++i) {
        const std::uint8_t a = mem_u8(rdram, slot + i);
        const std::uint8_t b = runtime::guest_ram_bytes_from(name + i) > 0 ? mem_u8(rdram, name + i) : 0;
        if (a != b) return false;
        if (a == 0) return true;
    }
    return false;
}

// Below the grid lie three wide cells: Space under columns 0 to 2, Delete under 3 to 5, End under
// 6 to 8. Moving up from one lands on the middle of its three columns, so Down from cell 51 gives
// End and Up from there gives 52. Anything but up, down or left is taken as right.
std::int32_t cursor_after_move(std::int32_t c, std::uint32_t direction) {
    if (direction & kUp) {
        if (c == kCursorEnd) return 52;
        if (c == kCursorDelete) return 49;
        if (c == kCursorSpace) return 46;
        if (c < 3) return kCursorSpace;
        if (c < 6) return kCursorDelete;
        if (c < 9) return kCursorEnd;
        return c - 9;
    }
    if (direction & kDown) {
        if (c == kCursorEnd) return 7;
        if (c == kCursorDelete) return 4;
        if (c == kCursorSpace) return 1;
        if (c < 45) return c + 9;
        if (c < 48) return kCursorSpace;
        if (c < 51) return kCursorDelete;
        return kCursorEnd;
    }
    if (direction & kLeft) {
        if (c == kCursorEnd) return kCursorDelete;
        if (c == kCursorDelete) return kCursorSpace;
        if (c == kCursorSpace) return kCursorEnd;
        // Left and right wrap inside the row: cell 18 is in column 0 and goes left to 26, and 26
        // goes right to 18.
        return c % static_cast<std::int32_t>(kGridColumns) == 0 ? c + 8 : c - 1;
    }
    if (c == kCursorEnd) return kCursorSpace;
    if (c == kCursorDelete) return kCursorEnd;
    if (c == kCursorSpace) return kCursorDelete;
    return c % static_cast<std::int32_t>(kGridColumns) == 8 ? c - 8 : c + 1;
}

// Trailing blanks go first, because the list compares names exactly and "AB " would otherwise take
// a second slot beside "AB".
void finish_name(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t p, std::uint32_t text) {
    std::uint32_t n = 0;
    while (n < kNameCharacters && mem_u8(rdram, text + n) != 0) ++n;
    while (n > 0 && mem_u8(rdram, text + n - 1) == ' ') write_u8(rdram, text + --n, 0);
    GuestCall(rdram, ctx).u32(text).call(routine::string_list_match);
    write_u8(rdram, pending(p), 0);
    const std::uint32_t index = GuestCall(rdram, ctx).u32(text).call(routine::name_list_register);
    const std::uint32_t port = mem_u8(rdram, player_record(p) + player_field::kPort);
    // Kept by port as well, so the next prepare can offer this name again to a player on the same
    // port.
    if (port < kPorts) write_u32(rdram, g_port_name_index.address + 4 * port, index);
    write_u32(rdram, name_ref(p), index);
    const std::int32_t course = mem_s16(rdram, g_results_course.address);
    if (course < 0 || course >= static_cast<std::int32_t>(kCourseCount)) return;
    for (std::uint32_t list = 0; list < kBestOfLists; ++list)
        for (std::uint32_t slot = 0; slot < kBestOfSlots; ++slot)
            if (mem_u8(rdram, record_new_entry(list, slot)) == p)
                write_u32(rdram, course_record_holder(static_cast<std::uint32_t>(course), list, slot), index);
}

}  // namespace

void results_name_entry_prepare(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    for (std::uint32_t p = 0; p < present_players(rdram); ++p) {
        const std::uint32_t profile = profile_of(rdram, p);
        const bool pak = profile_on_pak(rdram, profile);
        const std::uint32_t port = mem_u8(rdram, player_record(p) + player_field::kPort);
        std::int32_t ref = kNoHolder;
        // A pak note takes precedence over the name last used on the port; with neither, the
        // reference stays at no holder.
        if (pak)
            ref = static_cast<std::int32_t>(mem_u32(rdram, player_record(p) + player_field::kSaveContext));
        else if (port < kPorts)
            ref = mem_s32(rdram, g_port_name_index.address + 4 * port);
        write_u32(rdram, name_ref(p), static_cast<std::uint32_t>(ref));
        for (std::uint32_t e = 0; e < kBestOfLists * kBestOfSlots; ++e)
            if (mem_u8(rdram, g_records_holders.address + e) == p) write_u8(rdram, pending(p), 1);
        if (mem_u8(rdram, pending(p)) == 0) continue;
        const std::uint32_t text = name_entry_text(p);
        if (pak) {
            write_u8(rdram, pending(p), 0);
            copy_name(rdram, text, profile + save_profile::kName, kNameCharacters);
            continue;
        }
        // Starting on End lets the player accept a remembered name with a single press.
        write_u16(rdram, cursor_of(p), static_cast<std::uint16_t>(kCursorEnd));
        std::uint32_t length = 0;
        if (ref >= 0 && ref < static_cast<std::int32_t>(kRememberedNames)) {
            length = copy_name(rdram, text, remembered_name(static_cast<std::uint32_t>(ref)), kNameCharacters);
            for (std::uint32_t i = length + 1; i < kNameBytes; ++i) write_u8(rdram, text + i, 0);
        } else {
            for (std::uint32_t i = 0; i < kNameBytes; ++i) write_u8(rdram, text + i, 0);
        }
        write_u16(rdram, length_of(p), static_cast<std::uint16_t>(length));
    }
}

// The pending byte is not tested here, so the caller chooses whose entry advances. Movement is
// handled before the buttons, so a press in the same frame acts on the cell just reached.
void results_name_entry_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto p = static_cast<std::uint32_t>(ctx->r[runtime::kS0]);
    if (p >= kPlayerRecordCount) return;
    const std::uint32_t record = player_record(p);
    const std::uint32_t text = name_entry_text(p);
    std::int32_t c = mem_s16(rdram, cursor_of(p));
    std::int32_t n = mem_s16(rdram, length_of(p));
    // Brings stored values into range before they serve as offsets: the cursor to -3 through 53,
    // the length to 0 through 12.
    if (c < kCursorSpace || c >= kGridCells) c = kCursorEnd;
    if (n < 0 || n > static_cast<std::int32_t>(kNameCharacters)) n = 0;

    const std::uint32_t direction = mem_u32(rdram, record + player_field::kRepeat);
    if (direction & (kUp | kDown)) {
        GuestCall(rdram, ctx).u32(direction).call(routine::menu_sound_move);
        c = cursor_after_move(c, direction & kUp ? kUp : kDown);
    } else if (direction & (kLeft | kRight)) {
        GuestCall(rdram, ctx).u32(direction).call(routine::menu_sound_adjust);
        c = cursor_after_move(c, direction & kLeft ? kLeft : kRight);
    }

    const std::uint32_t buttons = mem_u32(rdram, record + player_field::kPressed);
    const auto expired = [&] { return GuestCall(rdram, ctx).call(routine::frame_timer_expired) == 1; };
    bool erase = false;
    bool act = true;
    // An expired timer counts as a press, so the entry ends even with no button down. Erase is
    // looked at only when neither confirm nor choose is pressed and time remains.
    if ((buttons & (kConfirm | kChoose)) == 0 && !expired()) {
        act = false;
        if (buttons & kErase) {
            GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
            erase = true;
        }
    } else {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
        if ((buttons & kConfirm) != 0 || expired()) c = kCursorEnd;
    }
    // The length is not written back, since finish_name measures the text by its terminator.
    if (act && c == kCursorEnd) {
        write_u16(rdram, cursor_of(p), static_cast<std::uint16_t>(c));
        finish_name(rdram, ctx, p, text);
        return;
    }
    if (erase || (act && c == kCursorDelete)) {
        if (n >= 1) write_u8(rdram, text + static_cast<std::uint32_t>(--n), 0);
    } else if (act && n < static_cast<std::int32_t>(kNameCharacters) && !(c == kCursorSpace && n == 0)) {
        // The charset is read only for a grid cell, 0 to 53: End and Delete were handled above and
        // Space is written directly.
        const std::uint8_t character =
            c == kCursorSpace
                ? ' '
                : mem_u8(rdram, mem_u32(rdram, g_name_entry_charset.address) + static_cast<std::uint32_t>(c));
        write_u8(rdram, text + static_cast<std::uint32_t>(n), character);
        ++n;
        write_u8(rdram, text + static_cast<std::uint32_t>(n), 0);
        // The twelfth character fills the text, so the cursor goes to End, where the next choose
        // finishes the name.
        if (n == static_cast<std::int32_t>(kNameCharacters)) c = kCursorEnd;
    }
    write_u16(rdram, cursor_of(p), static_cast<std::uint16_t>(c));
    write_u16(rdram, length_of(p), static_cast<std::uint16_t>(n));
}

// Tries four places in turn: the slot already holding the name, an empty slot, a slot no course
// record refers to, and last the slot with the greatest age. All ages go up by one per call and
// the slot used drops to 0, so a greater age means longer unused.
void name_list_register(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t name = runtime::arg_u32(rdram, ctx, 0);
    for (std::uint32_t i = 0; i < kRememberedNames; ++i)
        write_u16(rdram, name_age(i), static_cast<std::uint16_t>(mem_u16(rdram, name_age(i)) + 1));
    const auto take = [&](std::uint32_t i) {
        copy_name(rdram, remembered_name(i), name, kNameCharacters);
        write_u16(rdram, name_age(i), 0);
        runtime::return_u32(ctx, i);
    };
    for (std::uint32_t i = 0; i < kRememberedNames; ++i) {
        if (mem_u8(rdram, remembered_name(i)) != 0 && same_name(rdram, remembered_name(i), name)) {
            write_u16(rdram, name_age(i), 0);
            runtime::return_u32(ctx, i);
            return;
        }
    }
    for (std::uint32_t i = 0; i < kRememberedNames; ++i) {
        if (mem_u8(rdram, remembered_name(i)) == 0) return take(i);
    }
    std::array<bool, kRememberedNames> referred{};
    for (std::uint32_t k = 0; k < kCourseCount; ++k)
        for (std::uint32_t l = 0; l < kBestOfLists; ++l)
            for (std::uint32_t s = 0; s < kBestOfSlots; ++s) {
                // Read unsigned, so a word that is not an index, such as a save cell's address,
                // falls outside 0 to 19 and marks nothing.
                const std::uint32_t holder = mem_u32(rdram, course_record_holder(k, l, s));
                if (holder < kRememberedNames) referred[holder] = true;
            }
    for (std::uint32_t i = 0; i < kRememberedNames; ++i)
        if (!referred[i]) return take(i);
    // Reached only when records refer to all 20 names. The strict comparison keeps the lowest
    // index on a tie: if the greatest age is 9 and slots 1 and 2 both have it, slot 1 is taken.
    std::uint32_t oldest = 0;
    for (std::uint32_t i = 1; i < kRememberedNames; ++i)
        if (mem_u16(rdram, name_age(i)) > mem_u16(rdram, name_age(oldest))) oldest = i;
    // This has to happen before the caller gets the index, since finish_name writes that same
    // index into the new records and a later sweep would wipe it out again.
    for (std::uint32_t k = 0; k < kCourseCount; ++k)
        for (std::uint32_t l = 0; l < kBestOfLists; ++l)
            for (std::uint32_t s = 0; s < kBestOfSlots; ++s)
                if (mem_u32(rdram, course_record_holder(k, l, s)) == oldest)
                    write_u32(rdram, course_record_holder(k, l, s), static_cast<std::uint32_t>(kNoHolder));
    take(oldest);
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 3> kRows{{
    {routine::name_list_register, name_list_register, 0},
    {routine::results_name_entry_update, results_name_entry_update, 0},
    {routine::results_name_entry_prepare, results_name_entry_prepare, 0},
}};
}  // namespace

runtime::GuestFunctionRows record_name_rows() { return kRows; }

}  // namespace game
