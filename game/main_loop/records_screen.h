#pragma once
// The records screen after a race: its per-frame routine and the states it draws (the panels
// of what the players unlocked, a code to write down, the name-entry keyboards, the dialogue
// that offers to keep a new record on a Controller Pak, and the top-five table).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kNameEntryBytes = 13;
inline constexpr std::uint32_t kNameEntryKeys = 54;
inline constexpr std::uint32_t kCodeShownCharacters = 22;
inline constexpr std::uint32_t kProgressTables = 7;

// The signed minutes, seconds and thousandths the save dialogue shows (remainders take the sign
// of the time).
struct SignedTime {
    std::int32_t minutes;
    std::int32_t seconds;
    std::int32_t thousandths;
};
SignedTime save_dialog_time(float seconds);

// func_80105480: a0 the calling descriptor (not read); v0 = 1.
void func_80105480(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// name_entry_keyboard_draw: s5 the player.
void name_entry_keyboard_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// name_entry_keyboard_tail: the last two command keys of the keyboard of player s5.
void name_entry_keyboard_tail(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// unlock_panels_draw: no arguments.
void unlock_panels_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// func_80104B14: the record save dialogue; no arguments.
void func_80104B14(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows records_screen_rows();

}  // namespace game
