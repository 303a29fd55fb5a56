// One frame of the cheat menu. On the first frame every live value is copied into its halfword
// and the code of entry 0 is chosen; the cursor moves with auto-repeat and each move restarts
// code entry on the new entry's code; left and right change an unlocked entry; while the entry
// under the cursor is locked, its code is entered. Back or start leaves for the main menu (the
// title on an abort). A leave press and a change press in one frame do both.
#include "game/frontend/cheat_menu.h"

#include "game/flow/game_mode.h"
#include "game/frontend/button_codes.h"
#include "game/frontend/menu_buttons.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// The row number k is at once the cursor position, the index of the value halfword and of the
// unlock byte, and the number of the code record, so moving a row here breaks its tie to the
// others. Rows 0 to 20 use code records 0 to 20, and record 21 already belongs to the main menu's
// cheat entry, so a further row would share that record. change_entry reads the third field for
// the cycle kind alone.
constexpr CheatEntry kEntries[kCheatEntries] = {
    {g_cheat_no_vehicle_contacts.address, CheatKind::toggle, 1},
    {g_cheat_switch_1.address, CheatKind::toggle, 1},
    {g_cheat_switch_2.address, CheatKind::toggle, 1},
    {g_view_flip_setting.address, CheatKind::toggle_setting, 1},
    {g_cheat_no_auto_reset.address, CheatKind::toggle, 1},
    {g_cheat_vehicle_scale.address, CheatKind::toggle, 1},
    {g_invulnerable_players.address, CheatKind::toggle, 1},
    {g_cheat_visual_flag.address, CheatKind::toggle, 1},
    {g_track_sections_off.address, CheatKind::toggle, 1},
    {g_brake_disabled.address, CheatKind::toggle, 1},
    {g_surface_grip_mode.address, CheatKind::two_state, 2},
    {g_cheat_mass_offset.address, CheatKind::cycle, 2},
    {g_cheat_crash_mode.address, CheatKind::cycle, 2},
    {g_own_colours_in_sides.address, CheatKind::toggle_setting, 1},
    {g_all_earned_w13.address, CheatKind::toggle_setting, 1},
    {g_all_earned_w19.address, CheatKind::toggle_setting, 1},
    {g_all_earned_w8_w9_w5_w6.address, CheatKind::toggle_setting, 1},
    {g_respawn_in_place_enabled.address, CheatKind::toggle, 1},
    {g_body_scale_setting.address, CheatKind::cycle, 3},
    {g_tuning_items_enabled.address, CheatKind::toggle, 1},
    {kFogColorByte, CheatKind::fog_override, 8},
};

// The live byte that stands for on in the two_state entry; the list's halfword holds 1 for it.
constexpr std::uint8_t kSuperTires = 2;
constexpr std::uint8_t kFogOverrideBase = 18;  // byte 18 + n selects override colour n
constexpr std::int32_t kFogOverrides = 9;      // 0 (none) and 1..8
constexpr std::int32_t kLastEntry = kCheatEntries - 1;
constexpr std::int32_t kChooseSound = 46;
constexpr std::int32_t kBackSound = 38;
constexpr std::int32_t kPreviousSound = 40;
constexpr std::int32_t kNextSound = 39;

namespace button = menu_button;

// leave_or_move sets this and leave_when_asked acts on it at the end of the same frame.
enum Action : std::int32_t { kStay = 0, kLeave = 2 };

std::uint32_t halfword_of(std::uint32_t k) { return kCheatValueHalfwords + 2 * k; }

// Turns the live fog byte into the number the list shows: 19 gives 1, 21 gives 3, 26 gives 8.
// Bytes up to 18 and from 27 on count as no override and give 0.
std::uint8_t fog_override_of(std::uint8_t fog) {
    return fog > kFogOverrideBase && fog <= kFogOverrideBase + 8 ? static_cast<std::uint8_t>(fog - kFogOverrideBase)
                                                                 : 0;
}

// Brings the list in line with values that may have changed while the menu was closed. It writes
// halfwords and leaves the live bytes alone.
void copy_live_values(std::uint8_t* rdram) {
    for (std::uint32_t k = 0; k < kCheatEntries; ++k) {
        const CheatEntry& entry = kEntries[k];
        // For a toggle_setting the address is that of the setting halfword, so there is no byte to
        // read and nothing to copy.
        const std::uint8_t live = entry.kind == CheatKind::toggle_setting ? 0 : mem_u8(rdram, entry.value);
        switch (entry.kind) {
            case CheatKind::toggle_setting:
                break;
            case CheatKind::toggle:
            case CheatKind::cycle:
                write_u16(rdram, halfword_of(k), live);
                break;
            case CheatKind::two_state:
                // A byte other than 2 shows as off.
                write_u16(rdram, halfword_of(k), live == kSuperTires ? 1 : 0);
                break;
            case CheatKind::fog_override:
                write_u16(rdram, halfword_of(k), fog_override_of(live));
                break;
        }
    }
}

// Runs inside the first frame, before input is read. The ready byte is written last, and from then
// on this is skipped until leave_when_asked clears it.
void set_up(std::uint8_t* rdram, GuestCpuContext* ctx) {
    copy_live_values(rdram);
    GuestCall(rdram, ctx).call(routine::screen_helpers_create);
    const std::uint32_t group =
        GuestCall(rdram, ctx).u32(0).u32(0).u32(kCheatMenuTemplate).u32(1).call(routine::sprite_desc_group_create);
    write_u32(rdram, g_cheat_menu_group.address, group);
    write_u32(rdram, g_cheat_cursor.address, 0);
    // Leaving does not reset the action, so without this a menu opened again would close in its
    // first frame.
    write_u32(rdram, g_cheat_action.address, kStay);
    select_code_record(rdram, 0);
    write_u8(rdram, g_cheat_menu_ready.address, 1);
}

void play(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t sound) {
    GuestCall(rdram, ctx).s32(sound).u32(0).u32(1).u32(0).call(routine::sound_play);
}

// A leave press returns before the cursor is looked at, so it never moves the cursor too. With
// start and back pressed together, start decides the sound.
void leave_or_move(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t pressed = mem_u32(rdram, g_menu_buttons_pressed.address);
    if ((pressed & (button::kStart | button::kBack)) != 0) {
        play(rdram, ctx, (pressed & button::kStart) != 0 ? kChooseSound : kBackSound);
        write_u32(rdram, g_cheat_action.address, kLeave);
        return;
    }
    // The repeat word is used here, not the new presses, so a held direction keeps stepping. When
    // both directions are set, previous wins.
    const std::uint32_t repeat = mem_u32(rdram, g_menu_buttons_repeat.address);
    if ((repeat & (button::kPrevious | button::kNext)) == 0) return;
    std::int32_t cursor = mem_s32(rdram, g_cheat_cursor.address);
    if ((repeat & button::kPrevious) != 0) {
        play(rdram, ctx, kPreviousSound);
        // From entry 0 this goes to entry 20, and the other branch goes from 20 to 0.
        cursor = cursor - 1 < 0 ? kLastEntry : cursor - 1;
    } else {
        play(rdram, ctx, kNextSound);
        cursor = cursor + 1 > kLastEntry ? 0 : cursor + 1;
    }
    write_u32(rdram, g_cheat_cursor.address, static_cast<std::uint32_t>(cursor));
    // Done on each move, also onto an unlocked entry, so steps matched for the old entry cannot
    // count towards the new one's code.
    select_code_record(rdram, static_cast<std::uint32_t>(cursor));
}

// Overshooting either end lands on the opposite end, whatever the distance: with last 2, a value
// of 3 gives 0 and -1 gives 2.
std::int32_t wrapped(std::int32_t value, std::int32_t last) {
    if (value > last) return 0;
    if (value < 0) return last;
    return value;
}

// Except for toggle_setting, each case writes the live byte and its halfword together, so the list
// matches the game without another copy_live_values. The direction matters only to cycle and
// fog_override; the other kinds flip either way.
void change_entry(std::uint8_t* rdram, std::uint32_t k, std::int32_t direction) {
    const CheatEntry& entry = kEntries[k];
    switch (entry.kind) {
        case CheatKind::toggle: {
            const std::uint8_t value = mem_u8(rdram, entry.value) ^ 1u;
            write_u8(rdram, entry.value, value);
            write_u16(rdram, halfword_of(k), value);
            break;
        }
        case CheatKind::toggle_setting:
            // One write is enough, since this halfword is both the setting and what the list
            // shows.
            write_u16(rdram, entry.value, runtime::mem_u16(rdram, entry.value) ^ 1u);
            break;
        case CheatKind::two_state: {
            // Any non-zero byte turns off, so the result is 0 or 2 even from an unexpected start.
            const std::uint8_t value = mem_u8(rdram, entry.value) == 0 ? kSuperTires : 0;
            write_u8(rdram, entry.value, value);
            write_u16(rdram, halfword_of(k), value == kSuperTires ? 1 : 0);
            break;
        }
        case CheatKind::cycle: {
            // The byte is read as signed, so 0xFF counts as -1 and a step up from it gives 0.
            const std::int32_t value = wrapped(runtime::mem_s8(rdram, entry.value) + direction, entry.last);
            write_u8(rdram, entry.value, static_cast<std::uint8_t>(value));
            write_u16(rdram, halfword_of(k), static_cast<std::uint16_t>(value));
            break;
        }
        case CheatKind::fog_override: {
            const std::uint8_t fog = mem_u8(rdram, entry.value);
            // Steps are counted in override numbers, not in raw bytes. From byte 26 a step up
            // makes 8 into 9, which wraps to 0 and stores byte 0; from byte 0 a step down makes
            // -1, which wraps to 8 and stores byte 26.
            const std::int32_t from = fog > kFogOverrideBase ? fog - kFogOverrideBase : 0;
            std::int32_t n = from + direction;
            if (n >= kFogOverrides) n = 0;
            if (n < 0) n = kFogOverrides - 1;
            write_u16(rdram, halfword_of(k), static_cast<std::uint16_t>(n));
            // No override: a byte below 19 lets the race choose the track's own colour.
            write_u8(rdram, entry.value, n != 0 ? static_cast<std::uint8_t>(n + kFogOverrideBase) : 0);
            break;
        }
    }
}

// The cursor comes from guest memory, so it is checked before it indexes kEntries or the unlock
// bytes.
bool cursor_in_list(std::int32_t cursor) { return cursor >= 0 && cursor <= kLastEntry; }

// Uses new presses, so holding left or right changes the entry once. It reads the cursor after
// leave_or_move, so a move in the same frame means the new entry is the one changed.
void change_when_unlocked(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t pressed = mem_u32(rdram, g_menu_buttons_pressed.address);
    const std::int32_t cursor = mem_s32(rdram, g_cheat_cursor.address);
    if ((pressed & (button::kLower | button::kRaise)) == 0 || !cursor_in_list(cursor)) return;
    const std::uint32_t k = static_cast<std::uint32_t>(cursor);
    if (mem_u8(rdram, kCheatAvailableBytes + k) == 0) return;
    // Reached only for an unlocked entry, so a locked one stays silent.
    GuestCall(rdram, ctx).u32(pressed).call(routine::menu_sound_adjust);
    change_entry(rdram, k, (pressed & button::kLower) != 0 ? -1 : 1);
}

// Comes after change_when_unlocked in the frame, so a left or right press that completes a code
// unlocks the entry without changing it as well.
void enter_code(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t cursor = mem_s32(rdram, g_cheat_cursor.address);
    if (!cursor_in_list(cursor)) return;
    const std::uint32_t unlocked = kCheatAvailableBytes + static_cast<std::uint32_t>(cursor);
    if (mem_u8(rdram, unlocked) != 0) return;
    // The step routine answers 1 only in the frame that completes the code, and the 0 of other
    // frames keeps the entry locked.
    write_u8(rdram, unlocked, static_cast<std::uint8_t>(GuestCall(rdram, ctx).call(routine::fe_code_step)));
}

// An abort closes the menu without any press, and it decides the target even when a leave was
// asked for in the same frame.
void leave_when_asked(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool abort = mem_u8(rdram, g_screen_abort.address) != 0;
    if (!abort && mem_s32(rdram, g_cheat_action.address) == kStay) return;
    GuestCall(rdram, ctx).u32(mem_u32(rdram, g_cheat_menu_group.address)).call(routine::sprite_desc_group_free);
    write_u32(rdram, g_cheat_menu_group.address, 0);
    GuestCall(rdram, ctx).call(routine::screen_helpers_release);
    // Makes the next opening run set_up again, which copies the live values afresh and puts the
    // cursor on entry 0.
    write_u8(rdram, g_cheat_menu_ready.address, 0);
    GuestCall(rdram, ctx).u32(abort ? mode_bit::kTitleScreen : mode_bit::kMainMenu).call(routine::mode_request);
}

}  // namespace

// k is not checked; the caller must keep it below kCheatEntries.
const CheatEntry& cheat_entry(std::uint32_t k) { return kEntries[k]; }

void velkor_real_overlay_a_func_8039C910(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_cheat_menu_ready.address) == 0) set_up(rdram, ctx);
    leave_or_move(rdram, ctx);
    change_when_unlocked(rdram, ctx);
    enter_code(rdram, ctx);
    leave_when_asked(rdram, ctx);
}

namespace {

// Sizes are 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kCheatMenuRows[] = {
    {routine::overlay_a_func_8039C910, velkor_real_overlay_a_func_8039C910, 0},
};

}  // namespace

runtime::GuestFunctionRows cheat_menu_rows() { return kCheatMenuRows; }

}  // namespace game
