// The progress screen's code keyboard: a cursor over three rows of character keys (12, 12 and
// 8) and a delete key after the last, moved with wrapping rows and columns; accepted keys fill
// a 20-character code, and a full code goes to the game's code check, which restores the
// progress it encodes. A refused code stays on screen until keys are deleted.
#include "game/frontend/progress_screen.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Each call handles one frame of input: at most one cursor move, then either one accepted key or a
// close. moved works out the new key, type_key edits the code text and its length, and check_code
// runs when the last character goes in. The key, length, text and two result flags are guest
// globals that the screen's open_code_keyboard resets beforehand. Closing sets the snap flag for
// the scene update that follows.
constexpr std::uint32_t kUp = 0x400;
constexpr std::uint32_t kDown = 0x800;
constexpr std::uint32_t kLeft = 0x1000;
constexpr std::uint32_t kRight = 0x2000;
constexpr std::uint32_t kAccept = 0x2;
constexpr std::uint32_t kClose = 0x1 | 0x4;
constexpr std::uint32_t kAcceptSound = 37;
constexpr std::int32_t kRowKeys = 12;
constexpr std::int32_t kThirdRow = 24;
constexpr std::int32_t kLastKey = 31;
constexpr std::uint8_t kUnfilled = 0x2E;

struct Move {
    std::uint32_t button;
    std::uint32_t sound;
};
constexpr Move kMoves[] = {{kUp, 40}, {kDown, 39}, {kLeft, 41}, {kRight, 44}};

// Where the cursor goes from `key` with `button`.
std::int32_t moved(std::int32_t key, std::uint32_t button) {
    const bool del = key == kCodeDeleteKey;
    switch (button) {
        case kUp:
            // The delete key's vertical moves are reversible: up from it gives 21 and down from 21
            // returns to it; down gives 9 and up from 9 returns.
            if (del) return 21;
            // The third row has only 8 keys, so columns 0 to 7 wrap into it (key 7 goes to 31),
            // while keys 8 to 11 go to the delete key.
            if (key < 8) return key + kThirdRow;
            if (key < kRowKeys) return kCodeDeleteKey;
            return key - kRowKeys;
        case kDown:
            if (del) return 9;
            if (key < 20) return key + kRowKeys;
            if (key < kThirdRow) return kCodeDeleteKey;
            return key - kThirdRow;
        case kLeft:
            if (del) return kLastKey;
            // This must come before the modulo test: 24 is also a multiple of 12 and would
            // otherwise jump to 35, past the last key.
            if (key == kThirdRow) return kCodeDeleteKey;
            if (key % kRowKeys == 0) return key + 11;
            return key - 1;
        default:
            if (del) return kThirdRow;
            if (key == kLastKey) return kCodeDeleteKey;
            if (key % kRowKeys == 11) return key - 11;
            return key + 1;
    }
}

void play(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sound) {
    GuestCall(rdram, ctx).u32(sound).u32(0).u32(1).u32(0).call(routine::sound_play);
}

void close_keyboard(std::uint8_t* rdram) {
    write_u8(rdram, g_progress_code_entry.address, 0);
    runtime::write_u32(rdram, g_progress_snap.address, 1);
}

void check_code(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t result = static_cast<std::int32_t>(
        GuestCall(rdram, ctx).u32(g_progress_code_text.address).call(routine::code_entry_update));
    // 0 and -1 each raise their own flag and leave the code on screen; any other result counts as
    // accepted.
    if (result == 0) {
        write_u8(rdram, g_code_invalid.address, 1);
    } else if (result == -1) {
        write_u8(rdram, g_code_refused.address, 1);
    } else {
        close_keyboard(rdram);
        // Refreshes the usable rows from the record, then sets the start choice to the completed
        // count, the top of the range step_start_from allows.
        GuestCall(rdram, ctx).call(routine::fe_progress_rows_update);
        const std::uint32_t record = progress_record_address(rdram);
        const std::int32_t completed = record == 0 ? 0 : runtime::mem_s8(rdram, record + progress_record::kCompleted);
        write_u16(rdram, g_progress_start_from.address, static_cast<std::uint16_t>(completed));
    }
}

void type_key(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t key) {
    const std::int32_t length = mem_s16(rdram, g_code_length.address);
    if (key == kCodeDeleteKey) {
        if (length <= 0) return;
        write_u16(rdram, g_code_length.address, static_cast<std::uint16_t>(length - 1));
        // Deleting from a full code takes the length from 20 to 19 and marks character 19
        // unfilled. Both result flags drop, and the next character typed triggers a new check.
        if (length - 1 < kCodeCharacters) write_u8(rdram, g_progress_code_text.address + (length - 1), kUnfilled);
        write_u8(rdram, g_code_invalid.address, 0);
        write_u8(rdram, g_code_refused.address, 0);
        return;
    }
    // A full code ignores further characters, so a refused one is not checked again until a key is
    // deleted.
    if (length < 0 || length >= kCodeCharacters || key < 0 || key >= kCodeKeys) return;
    const std::uint32_t charset = mem_u32(rdram, g_code_alphabet.address);
    // The alphabet is reached through a guest pointer, so its kCodeKeys bytes must all lie in
    // guest RAM before one is read.
    if (runtime::guest_ram_bytes_from(charset) < static_cast<std::uint32_t>(kCodeKeys)) return;
    write_u8(rdram, g_progress_code_text.address + length, runtime::mem_u8(rdram, charset + key));
    write_u16(rdram, g_code_length.address, static_cast<std::uint16_t>(length + 1));
    if (length + 1 == kCodeCharacters) check_code(rdram, ctx);
}

}  // namespace

void fe_progress_code_keyboard(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t repeat = mem_u32(rdram, g_menu_buttons_repeat.address);
    const std::int32_t key = mem_s16(rdram, g_code_key.address);
    // The first match in table order wins: up together with left moves up only.
    for (const Move& move : kMoves) {
        if ((repeat & move.button) == 0) continue;
        play(rdram, ctx, move.sound);
        write_u16(rdram, g_code_key.address, static_cast<std::uint16_t>(moved(key, move.button)));
        break;
    }
    const std::uint32_t pressed = mem_u32(rdram, g_menu_buttons_pressed.address);
    if ((pressed & kAccept) != 0) {
        play(rdram, ctx, kAcceptSound);
        // Reads the key again, so a move made in this same frame decides which key is typed.
        type_key(rdram, ctx, mem_s16(rdram, g_code_key.address));
    } else if ((pressed & kClose) != 0) {
        GuestCall(rdram, ctx).u32(pressed).call(routine::menu_sound_confirm);
        close_keyboard(rdram);
    }
}

namespace {

constexpr runtime::GuestFunctionRow kProgressCodeKeyboardRows[] = {
    {routine::fe_progress_code_keyboard, fe_progress_code_keyboard, 0},
};

}  // namespace

runtime::GuestFunctionRows progress_keys_rows() { return kProgressCodeKeyboardRows; }

}  // namespace game
