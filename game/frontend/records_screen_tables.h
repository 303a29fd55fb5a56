#pragma once
// The records screen's state as its routines read and write it: the two states, the rows of the
// note menu, the table numbers and their categories, and the walks over the open save entries
// that the note menu steps through. The entries come from the Controller Paks, so every walk is
// bounded and every cell it follows is checked against guest RAM (the save selection's walk
// helpers).
#include <cstdint>

#include "game/flow/game_mode.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/save_select_tables.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/symbols/first_overlay_globals.h"
#include "runtime/base/guest_memory.h"

namespace game::records {

inline constexpr std::uint32_t kModels = 23;

// States.
inline constexpr std::int32_t kNoteMenu = 0;
inline constexpr std::int32_t kRecordsView = 1;

// Rows of the note menu.
inline constexpr std::int32_t kMenuRows = 11;
inline constexpr std::int32_t kEverythingRow = 0;
inline constexpr std::int32_t kPortRow = 1;
inline constexpr std::int32_t kMessageRow = 2;
inline constexpr std::int32_t kFirstNoteRow = 3;
inline constexpr std::int32_t kLastNoteRow = 10;
inline constexpr bool is_note_row(std::int32_t row) { return row >= kFirstNoteRow && row <= kLastNoteRow; }

// Rows of the records view and the tables it pages through.
inline constexpr std::int32_t kViewRows = 2;
inline constexpr std::int32_t kTableRow = 0;
inline constexpr std::int32_t kOptionRow = 1;
inline constexpr std::int32_t kCategories = 6;
inline constexpr std::int32_t kOptions = 13;
inline constexpr std::int32_t kTopValueOfEverything = 28;
inline constexpr std::int32_t kTopValueOfOneNote = 29;

inline constexpr std::uint32_t kExitMode = mode_bit::kMainMenu;

// Game buttons.
inline constexpr std::uint32_t kBackA = 0x1;
inline constexpr std::uint32_t kAccept = 0x2;
inline constexpr std::uint32_t kBack = 0x4;
inline constexpr std::uint32_t kUp = 0x400;
inline constexpr std::uint32_t kDown = 0x800;
inline constexpr std::uint32_t kLower = 0x1000;
inline constexpr std::uint32_t kRaise = 0x2000;
inline constexpr std::uint32_t kAdjust = kLower | kRaise;

inline std::uint32_t held(const std::uint8_t* rdram) { return runtime::mem_u32(rdram, g_menu_buttons_held.address); }
inline std::uint32_t repeated(const std::uint8_t* rdram) {
    return runtime::mem_u32(rdram, g_menu_buttons_repeat.address);
}
inline std::uint32_t pressed(const std::uint8_t* rdram) {
    return runtime::mem_u32(rdram, g_menu_buttons_pressed.address);
}

inline std::int32_t word(const std::uint8_t* rdram, const GuestGlobal& global) {
    return runtime::mem_s32(rdram, global.address);
}
inline void set_word(std::uint8_t* rdram, const GuestGlobal& global, std::int32_t value) {
    runtime::write_u32(rdram, global.address, static_cast<std::uint32_t>(value));
}
inline std::uint8_t flag(const std::uint8_t* rdram, const GuestGlobal& global) {
    return runtime::mem_u8(rdram, global.address);
}
inline void set_flag(std::uint8_t* rdram, const GuestGlobal& global, std::uint8_t value) {
    runtime::write_u8(rdram, global.address, value);
}

// The listed port, kept to the four ports.
inline std::int32_t port(const std::uint8_t* rdram) { return runtime::mem_s8(rdram, g_records_port.address) & 3; }
inline std::int32_t port_status(const std::uint8_t* rdram, std::int32_t p) {
    return runtime::mem_s32(rdram, g_records_port_status.address + 4 * static_cast<std::uint32_t>(p & 3));
}
inline bool row_enabled(const std::uint8_t* rdram, std::int32_t row) {
    return row >= 0 && row < kMenuRows && runtime::mem_u8(rdram, g_records_row_enabled.address + row) != 0;
}
inline bool row_shown(const std::uint8_t* rdram, std::int32_t row) {
    return row >= 0 && row < kMenuRows && runtime::mem_u8(rdram, g_records_row_shown.address + row) != 0;
}
inline bool view_row_enabled(const std::uint8_t* rdram, std::int32_t row) {
    return row >= 0 && row < 4 && runtime::mem_u8(rdram, g_records_view_row_enabled.address + row) != 0;
}
inline std::int32_t category(const std::uint8_t* rdram) {
    const std::int32_t c = word(rdram, g_fe_record_category);
    return c < 0 ? 0 : (c >= kCategories ? kCategories - 1 : c);
}
inline std::uint32_t option_address(std::int32_t c) {
    return g_records_option.address + 4 * static_cast<std::uint32_t>(c);
}
inline bool option_enabled(const std::uint8_t* rdram, std::int32_t c, std::int32_t option) {
    return runtime::mem_u8(rdram, kRecordsOptionEnabled + static_cast<std::uint32_t>(c * kOptions + option)) != 0;
}
inline bool value_enabled(const std::uint8_t* rdram, std::int32_t value) {
    return runtime::mem_u8(rdram, kRecordsValueEnabled + static_cast<std::uint32_t>(value)) != 0;
}

inline std::uint32_t model(std::uint32_t index) { return g_records_models.address + panel_entry::kBytes * index; }

// --- Walks over the open save entries ---

// Whether the entry in `cell` has its note on port `p`.
inline bool on_port(const std::uint8_t* rdram, std::uint32_t cell, std::int32_t p) {
    return save_select::note_port(rdram, cell) == p;
}
// The first entry on port p from `cell` on (itself included), walking forward or back; 0 for none.
inline std::uint32_t first_on_port_from(const std::uint8_t* rdram, std::uint32_t cell, bool forward, std::int32_t p) {
    std::uint32_t at = cell;
    for (std::int32_t step = 0; at != 0 && step < save_select::kEntryWalkLimit; ++step) {
        if (on_port(rdram, at, p)) return at;
        at = save_select::neighbour_cell(rdram, at, forward);
    }
    return 0;
}
inline std::uint32_t next_of_port(const std::uint8_t* rdram, std::uint32_t cell, std::int32_t p) {
    return first_on_port_from(rdram, save_select::neighbour_cell(rdram, cell, true), true, p);
}
inline std::uint32_t previous_of_port(const std::uint8_t* rdram, std::uint32_t cell, std::int32_t p) {
    return first_on_port_from(rdram, save_select::neighbour_cell(rdram, cell, false), false, p);
}
inline std::uint32_t first_of_port(const std::uint8_t* rdram, std::int32_t p) {
    return first_on_port_from(rdram, save_select::first_cell(rdram), true, p);
}
inline std::uint32_t last_of_port(const std::uint8_t* rdram, std::int32_t p) {
    return first_on_port_from(rdram, save_select::last_cell(rdram), false, p);
}

}  // namespace game::records
