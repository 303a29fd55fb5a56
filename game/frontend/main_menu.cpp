// One frame of the main menu. Confirming an entry leaves for its screen (entries 5 and 8 only
// set the menu up again, entry 9 restarts the sound first); back leaves for the title. Entry 0
// also chooses the number of players, never more than the controllers answering from port 0
// up and never fewer than one. The cheat menu's entry appears once its button code is entered,
// and entry 7 only while button 0x100 is held. When the game data offers no entry at all, the
// cursor searches give up after one pass round the list and the cursor stays where it was.
#include "game/frontend/main_menu.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "game/flow/game_mode.h"
#include "game/frontend/main_menu_scene.h"
#include "game/frontend/menu_buttons.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr const char* kAllTracksVariable = "VELKOR_REMASTER_ALL_TRACKS";
constexpr std::uint32_t kAllTracksCheat = 15;
constexpr std::uint32_t kCheatEntry = 6;
constexpr std::uint32_t kHeldOnlyEntry = 7;
constexpr std::uint32_t kHeldOnlyButton = 0x100;
constexpr std::uint32_t kRaceChainModes = 0x7C0000;  // a resume mode inside them plays no menu music
constexpr std::int32_t kMusicOffFrom = 13;
constexpr std::uint32_t kMusicSecond = 0x3C;  // offset of the pass-through's level value from kMainMenuConstants
constexpr std::uint8_t kControllerAnswering = 1;

enum Action : std::int32_t { kNone = 0, kConfirm = 1, kBack = 2 };

namespace button = menu_button;

// The mode each entry asks for when confirmed; 0 asks for none.
constexpr std::uint32_t kEntryModes[kMainMenuEntries] = {mode_bit::kPlayerControls,
                                                         mode_bit::kPakNotes,
                                                         mode_bit::kOptionsPage,
                                                         mode_bit::kRaceMenuPage2,
                                                         mode_bit::kScreenAdjust,
                                                         0,
                                                         mode_bit::kCheatMenu,
                                                         mode_bit::kFontsHeld,
                                                         0,
                                                         0};
constexpr std::int32_t kSoundRestartEntry = 9;

// -1 until the variable is read, then 1 when it is exactly "1", else 0.
std::atomic<int> g_all_tracks_switch{-1};

bool all_tracks_switch_on() {
    int cached = g_all_tracks_switch.load();
    if (cached < 0) {
        const char* value = std::getenv(kAllTracksVariable);
        cached = (value != nullptr && std::strcmp(value, "1") == 0) ? 1 : 0;
        g_all_tracks_switch.store(cached);
    }
    return cached == 1;
}

void apply_all_tracks_switch(std::uint8_t* rdram) {
    if (!all_tracks_switch_on()) return;
    runtime::write_u8(rdram, kCheatMenuByte, 1);
    runtime::write_u8(rdram, kCheatAvailableBytes + kAllTracksCheat, 1);
    runtime::write_u16(rdram, kCheatValueHalfwords + 2 * kAllTracksCheat, 1);
}

bool entry_enabled(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t entry) {
    return GuestCall(rdram, ctx).s32(entry).call(routine::fe_menu_entry_enabled) != 0;
}

std::int32_t stepped(std::int32_t cursor, std::int32_t step) {
    const std::int32_t next = cursor + step;
    if (next < 0) return kMainMenuEntries - 1;
    if (next >= static_cast<std::int32_t>(kMainMenuEntries)) return 0;
    return next;
}

// The first enabled entry from `from` on (itself included when `include_from`), stepping by
// `step`; one pass round the list at most, and `from` when no entry is enabled.
std::int32_t search_entry(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t from, std::int32_t step,
                          bool include_from) {
    std::int32_t cursor = include_from ? from : stepped(from, step);
    for (std::uint32_t tried = 0; tried < kMainMenuEntries; ++tried) {
        if (entry_enabled(rdram, ctx, cursor)) return cursor;
        cursor = stepped(cursor, step);
    }
    return from;
}

void set_cursor(std::uint8_t* rdram, std::int32_t cursor) {
    write_u32(rdram, g_main_menu_cursor.address, static_cast<std::uint32_t>(cursor));
}
std::int32_t cursor_of(const std::uint8_t* rdram) { return mem_s32(rdram, g_main_menu_cursor.address); }

// True when the frame passes straight on to the save selection without showing the menu.
bool passes_on_to_resume(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t resume = mem_u32(rdram, g_game_mode_return.address);
    if (resume == 1) return false;
    if (mem_u32(rdram, g_game_mode.address) == resume) {
        write_u32(rdram, g_game_mode_return.address, 1);
        return false;
    }
    if ((resume & kRaceChainModes) == 0 && runtime::mem_s8(rdram, g_settings.address + 14) < kMusicOffFrom) {
        main_menu_sound_setup(rdram, ctx, runtime::mem_f32(rdram, kMainMenuConstants + kMusicSecond));
    }
    GuestCall(rdram, ctx).u32(mode_bit::kPlayerControls).call(routine::mode_request);
    return true;
}

std::int32_t player_count(const std::uint8_t* rdram) { return runtime::mem_s16(rdram, g_player_count.address); }
void set_player_count(std::uint8_t* rdram, std::int32_t count) {
    runtime::write_u16(rdram, g_player_count.address, static_cast<std::uint16_t>(count));
}
std::int32_t at_least_one(std::int32_t controllers) { return controllers == 0 ? 1 : controllers; }

std::int32_t count_controllers(std::uint8_t* rdram) {
    std::uint32_t count = 0;
    while (count < kPorts && runtime::mem_u8(rdram, controller_state_address(count) + controller_state::kConnected) ==
                                 kControllerAnswering) {
        ++count;
    }
    const std::int32_t present = static_cast<std::int32_t>(count);
    write_u32(rdram, g_controllers_present.address, count);
    if (present < player_count(rdram)) set_player_count(rdram, at_least_one(present));
    return present;
}

void change_player_count(std::uint8_t* rdram, std::int32_t step, std::int32_t controllers) {
    if (cursor_of(rdram) != 0) return;
    const std::int32_t count = player_count(rdram) + step;
    if (count < 1) {
        set_player_count(rdram, at_least_one(controllers));
    } else if (count > controllers) {
        set_player_count(rdram, 1);
    } else {
        set_player_count(rdram, count);
    }
}

void play(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sound_routine, std::uint32_t pressed) {
    GuestCall(rdram, ctx).u32(pressed).call(sound_routine);
}

void read_input(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t controllers) {
    const std::uint32_t pressed = mem_u32(rdram, g_menu_buttons_pressed.address);
    if ((pressed & (button::kStart | button::kConfirm | button::kBack)) != 0) {
        play(rdram, ctx, routine::menu_sound_choice, pressed);
        if ((pressed & button::kStart) != 0) set_cursor(rdram, 0);
        const bool back = (pressed & (button::kStart | button::kConfirm)) == 0;
        write_u32(rdram, g_main_menu_action.address, back ? kBack : kConfirm);
    } else if ((pressed & (button::kLower | button::kRaise)) != 0) {
        play(rdram, ctx, routine::menu_sound_adjust, pressed);
        change_player_count(rdram, (pressed & button::kLower) != 0 ? -1 : 1, controllers);
    } else if ((pressed & (button::kPrevious | button::kNext)) != 0) {
        play(rdram, ctx, routine::menu_sound_move, pressed);
        const std::int32_t step = (pressed & button::kPrevious) != 0 ? -1 : 1;
        set_cursor(rdram, search_entry(rdram, ctx, cursor_of(rdram), step, false));
    }
}

void confirm_entry(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t entry) {
    if (entry < 0 || entry >= static_cast<std::int32_t>(kMainMenuEntries)) return;
    if (entry == kSoundRestartEntry) {
        // The third call of the game here is an empty routine on this platform.
        GuestCall(rdram, ctx).call(routine::sound_cmd_post_1);
        GuestCall(rdram, ctx).call(routine::sound_cmd_post_7);
        return;
    }
    const std::uint32_t mode = kEntryModes[entry];
    if (mode != 0) GuestCall(rdram, ctx).u32(mode).call(routine::mode_request);
}

void leave_when_asked(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (runtime::mem_u8(rdram, g_screen_abort.address) != 0) {
        main_menu_release(rdram, ctx);
        GuestCall(rdram, ctx).u32(mode_bit::kTitleScreen).call(routine::mode_request);
        return;
    }
    const std::int32_t action = mem_s32(rdram, g_main_menu_action.address);
    if (action == kNone) return;
    main_menu_release(rdram, ctx);
    if (action == kConfirm) confirm_entry(rdram, ctx, cursor_of(rdram));
    if (action == kBack) GuestCall(rdram, ctx).u32(mode_bit::kTitleScreen).call(routine::mode_request);
    write_u32(rdram, g_main_menu_action.address, kNone);
}

}  // namespace

void main_menu_forget_all_tracks_switch() { g_all_tracks_switch.store(-1); }

void velkor_real_overlay_a_func_80390418(std::uint8_t* rdram, GuestCpuContext* ctx) {
    apply_all_tracks_switch(rdram);
    if (runtime::mem_u8(rdram, g_screen_abort.address) == 0) runtime::write_u8(rdram, g_main_menu_reached.address, 1);
    if (passes_on_to_resume(rdram, ctx)) return;
    if (runtime::mem_u8(rdram, g_main_menu_ready.address) == 0) GuestCall(rdram, ctx).call(routine::fe_main_menu_setup);
    set_cursor(rdram, search_entry(rdram, ctx, cursor_of(rdram), 1, true));
    const std::int32_t controllers = count_controllers(rdram);
    read_input(rdram, ctx, controllers);
    GuestCall(rdram, ctx).call(routine::fe_main_menu_animate);
    leave_when_asked(rdram, ctx);
    if (runtime::mem_u8(rdram, kCheatMenuByte) == 0) {
        const std::uint32_t unlocked = GuestCall(rdram, ctx).call(routine::fe_code_step);
        runtime::write_u8(rdram, kCheatMenuByte, static_cast<std::uint8_t>(unlocked));
    }
}

void fe_menu_entry_enabled(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t entry = runtime::arg_u32(rdram, ctx, 0);
    if (entry >= kMainMenuEntries) {  // no entry: nothing past the table is read
        runtime::return_s32(ctx, 0);
        return;
    }
    std::int8_t enabled = runtime::mem_s8(rdram, entry == kCheatEntry ? kCheatMenuByte : kMainMenuAvailability + entry);
    if (entry == kHeldOnlyEntry && (mem_u32(rdram, g_menu_buttons_held.address) & kHeldOnlyButton) == 0) enabled = 0;
    runtime::return_s32(ctx, enabled);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kMainMenuRows[] = {
    {routine::fe_menu_entry_enabled, fe_menu_entry_enabled, 0},
    {routine::overlay_a_func_80390418, velkor_real_overlay_a_func_80390418, 0},
};

}  // namespace

runtime::GuestFunctionRows main_menu_rows() { return kMainMenuRows; }

}  // namespace game
