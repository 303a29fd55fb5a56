#pragma once
// A channel's note turned into sound instances: directly (a script), through an instrument
// (a 128-entry note table) or through a keymap (note ranges, one layer each); and legato,
// where the notes already sounding on the channel glide to the new note instead.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 sound reference, a1 note byte, a2 velocity, a3 pan, sp+16 row, sp+20 player code,
// sp+24 start argument, sp+28 slot, sp+32 fader code, sp+36 priority adjustment; v0 the
// handle or -1. Also sound_start_from_word.
void sound_note_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 reference, a1 id passed on, a2 note, a3 velocity, sp+16 pan, sp+20 row, sp+24 player
// code, sp+28 start argument, sp+32 slot, sp+36 fader code.
void sound_keymap_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 note, a1 row, a2 player code; v0 the first handle that now glides, or -1.
void sound_legato_try(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_legato_retarget(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
struct NoteStart {
    std::uint32_t reference = 0;
    std::uint8_t note = 0;
    std::uint8_t velocity = 0;
    std::uint8_t pan = 0;
    std::uint8_t row = 255;
    std::uint8_t player_code = 255;
    std::uint32_t start_argument = 0;
    std::uint8_t slot = 255;
    std::uint8_t fader_code = 0;
    std::int16_t priority_adjustment = 0;
};
std::uint32_t start_note(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const NoteStart& start);
std::uint32_t try_legato(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint8_t note, std::uint8_t row,
                         std::uint8_t player_code);

runtime::GuestFunctionRows note_start_rows();

}  // namespace game
