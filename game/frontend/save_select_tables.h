#pragma once
// The save selection screen's tables as its routines and the panel handlers read them: the
// fourteen list entries of a player, the player states, the per-player and per-port words of
// the overlay data, and the walk over the open save entries (a list of heap cells, each a word
// holding its SaveEntry's address). Every walk is bounded and every cell it follows is checked
// against guest RAM, so a damaged list ends the walk instead of the frame.
#include <cstdint>

#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/save_handle_records.h"
#include "runtime/base/guest_memory.h"

namespace game::save_select {

inline constexpr std::int32_t kEntries = 14;

// List entries.
inline constexpr std::int32_t kNoPakEntry = 0;
inline constexpr std::int32_t kPortEntry = 1;
inline constexpr std::int32_t kStatusEntry = 2;
inline constexpr std::int32_t kFirstNoteEntry = 3;
inline constexpr std::int32_t kLastNoteEntry = 10;
inline constexpr std::int32_t kCreateEntry = 11;
inline constexpr std::int32_t kDeleteEntry = 12;
inline constexpr std::int32_t kSpareEntry = 13;
inline constexpr bool is_note_entry(std::int32_t entry) { return entry >= kFirstNoteEntry && entry <= kLastNoteEntry; }

// Player states.
inline constexpr std::int32_t kChoosing = 0;
inline constexpr std::int32_t kConfirmed = 1;
inline constexpr std::int32_t kSettingsPage = 2;
inline constexpr std::int32_t kNaming = 3;
inline constexpr std::int32_t kDeleting = 4;
inline constexpr std::int32_t kMessageA = 5;
inline constexpr std::int32_t kMessageB = 6;

// Port status values below 0.
inline constexpr std::int32_t kNoController = -4;
inline constexpr std::int32_t kRumblePak = -3;
inline constexpr std::int32_t kPakUnusable = -2;
inline constexpr std::int32_t kNoPak = -1;

// Game buttons.
inline constexpr std::uint32_t kButtonA = 0x1;
inline constexpr std::uint32_t kButtonConfirm = 0x2;
inline constexpr std::uint32_t kButtonBack = 0x4;
inline constexpr std::uint32_t kUp = 0x400;
inline constexpr std::uint32_t kDown = 0x800;
inline constexpr std::uint32_t kLeft = 0x1000;
inline constexpr std::uint32_t kRight = 0x2000;

inline std::int32_t player_count(const std::uint8_t* rdram) { return runtime::mem_s16(rdram, g_player_count.address); }
// Players the screen walks: the player count, kept within the four records.
inline std::int32_t players(const std::uint8_t* rdram) {
    const std::int32_t count = player_count(rdram);
    return count < 0 ? 0 : (count > kMaxPlayers ? kMaxPlayers : count);
}

inline std::uint32_t word_of(const GuestGlobal& table, std::int32_t player) {
    return table.address + 4 * static_cast<std::uint32_t>(player);
}
inline std::uint32_t byte_of(const GuestGlobal& table, std::int32_t player) {
    return table.address + static_cast<std::uint32_t>(player);
}

inline std::int32_t state(const std::uint8_t* rdram, std::int32_t p) {
    return runtime::mem_s32(rdram, word_of(g_save_select_state, p));
}
inline std::int32_t cursor(const std::uint8_t* rdram, std::int32_t p) {
    return runtime::mem_s32(rdram, word_of(g_save_select_cursor, p));
}
inline void set_cursor(std::uint8_t* rdram, std::int32_t p, std::int32_t entry) {
    runtime::write_u32(rdram, word_of(g_save_select_cursor, p), static_cast<std::uint32_t>(entry));
}
inline std::uint32_t note_cell(const std::uint8_t* rdram, std::int32_t p) {
    return runtime::mem_u32(rdram, word_of(g_save_select_note_cell, p));
}
inline void set_note_cell(std::uint8_t* rdram, std::int32_t p, std::uint32_t cell) {
    runtime::write_u32(rdram, word_of(g_save_select_note_cell, p), cell);
}
inline std::int32_t port(const std::uint8_t* rdram, std::int32_t p) {
    return runtime::mem_u8(rdram, byte_of(g_save_select_port, p)) & 3;
}
inline std::int32_t port_status(const std::uint8_t* rdram, std::int32_t port) {
    return runtime::mem_s32(rdram, g_pak_port_status.address + 4 * static_cast<std::uint32_t>(port & 3));
}
inline bool port_full(const std::uint8_t* rdram, std::int32_t port) {
    return runtime::mem_u32(rdram, g_pak_port_full.address + 4 * static_cast<std::uint32_t>(port & 3)) != 0;
}
inline bool enabled(const std::uint8_t* rdram, std::int32_t p, std::int32_t entry) {
    return runtime::mem_u8(rdram, g_save_select_enabled.address + kEntries * p + entry) != 0;
}
inline bool shown(const std::uint8_t* rdram, std::int32_t p, std::int32_t entry) {
    return runtime::mem_u8(rdram, g_save_select_shown.address + kEntries * p + entry) != 0;
}
inline void set_refresh(std::uint8_t* rdram, std::int32_t p) {
    runtime::write_u32(rdram, word_of(g_preview_refresh, p), 1);
}

inline std::uint32_t save_link_address(std::int32_t p) {
    return player_record(static_cast<std::uint32_t>(p)) + player_field::kSaveContext;
}
inline std::uint32_t save_link(const std::uint8_t* rdram, std::int32_t p) {
    return runtime::mem_u32(rdram, save_link_address(p));
}
inline void set_save_link(std::uint8_t* rdram, std::int32_t p, std::uint32_t cell) {
    runtime::write_u32(rdram, save_link_address(p), cell);
}
inline std::uint32_t default_cell(std::int32_t p) {
    return g_port_profile_ptrs.address + 4 * static_cast<std::uint32_t>(p);
}
inline std::uint32_t pressed(const std::uint8_t* rdram, std::int32_t p) {
    return runtime::mem_u32(rdram, player_record(static_cast<std::uint32_t>(p)) + player_field::kPressed);
}
inline std::uint32_t repeated(const std::uint8_t* rdram, std::int32_t p) {
    return runtime::mem_u32(rdram, player_record(static_cast<std::uint32_t>(p)) + player_field::kRepeat);
}

// The open save entries. A cell is usable when it and the entry it holds lie in guest RAM.
inline constexpr std::uint32_t kListFirstCell = 8;
inline constexpr std::uint32_t kListLastCell = 12;
inline constexpr std::uint32_t kEntryNextCell = 0;
inline constexpr std::uint32_t kEntryPreviousCell = 4;
inline constexpr std::int32_t kEntryWalkLimit = 256;

inline std::uint32_t entry_of(const std::uint8_t* rdram, std::uint32_t cell) {
    if (runtime::guest_ram_bytes_from(cell) < 4) return 0;
    const std::uint32_t entry = runtime::mem_u32(rdram, cell);
    return runtime::guest_ram_bytes_from(entry) >= save_entry::kSaveData + 4 ? entry : 0;
}
inline std::uint32_t first_cell(const std::uint8_t* rdram) {
    return runtime::mem_u32(rdram, g_profile_list.address + kListFirstCell);
}
inline std::uint32_t last_cell(const std::uint8_t* rdram) {
    return runtime::mem_u32(rdram, g_profile_list.address + kListLastCell);
}
// The cell after (forward) or before `cell`, 0 at either end or on a damaged cell.
inline std::uint32_t neighbour_cell(const std::uint8_t* rdram, std::uint32_t cell, bool forward) {
    const std::uint32_t entry = entry_of(rdram, cell);
    if (entry == 0) return 0;
    return runtime::mem_u32(rdram, entry + (forward ? kEntryNextCell : kEntryPreviousCell));
}
// The note handle cell of the entry in `cell`, 0 for none.
inline std::uint32_t handle_cell(const std::uint8_t* rdram, std::uint32_t cell) {
    const std::uint32_t entry = entry_of(rdram, cell);
    return entry == 0 ? 0 : runtime::mem_u32(rdram, entry + save_entry::kNoteHandle);
}
// The Controller Pak port of the note of the entry in `cell`, -1 when it has none.
inline std::int32_t note_port(const std::uint8_t* rdram, std::uint32_t cell) {
    const std::uint32_t handle_at = handle_cell(rdram, cell);
    if (handle_at == 0 || runtime::guest_ram_bytes_from(handle_at) < 4) return -1;
    const std::uint32_t handle = runtime::mem_u32(rdram, handle_at);
    if (runtime::guest_ram_bytes_from(handle) <= handle_field::kPort) return -1;
    return runtime::mem_u8(rdram, handle + handle_field::kPort);
}
// Whether `cell` is a cell of the open save entries.
inline bool listed(const std::uint8_t* rdram, std::uint32_t cell) {
    std::uint32_t at = first_cell(rdram);
    for (std::int32_t step = 0; at != 0 && step < kEntryWalkLimit; ++step, at = neighbour_cell(rdram, at, true)) {
        if (at == cell) return true;
    }
    return false;
}

}  // namespace game::save_select
