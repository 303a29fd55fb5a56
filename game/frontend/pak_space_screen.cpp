// Every frame of the Controller Pak space check asks the pak service afresh, so a pak with room
// plugged in, or a save entry opened elsewhere, ends the notice without the player doing
// anything. The notice itself is drawn by its descriptor's call-back from the choice and the
// count of usable paks kept here; with no usable pak the only choice is to go on.
#include "game/frontend/pak_space_screen.h"

#include "game/core_services/guest_lists.h"
#include "game/flow/game_mode.h"
#include "game/frontend/startup_screen.h"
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

// Either bit flips the choice. With two choices, one test on the whole mask covers both bits.
constexpr std::uint32_t kMoveButtons = 0xC00;
constexpr std::uint32_t kConfirmButtons = 0x1 | 0x2;
constexpr std::int32_t kAllControllers = -1;

std::uint32_t ask(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine_address, std::uint32_t value) {
    return GuestCall(rdram, ctx).u32(value).call(routine_address);
}

// Reads the connected byte of each port's controller state and makes no guest call, so it can run
// every frame before the pak service is asked anything.
bool any_controller_answers(const std::uint8_t* rdram) {
    for (std::uint32_t port = 0; port < kPorts; ++port) {
        if (mem_u8(rdram, controller_state_address(port) + controller_state::kConnected) != 0) return true;
    }
    return false;
}

// The count is complete only when no pak has room, because the survey stops at the first pak that
// does.
struct PakSurvey {
    std::uint32_t usable = 0;
    bool room = false;  // a usable pak has room for a save note
};

// A port counts as usable when flag 1 is set and both flag 5 and the rumble flag are clear; the
// questions run in that order and the first failure skips the port.
PakSurvey survey_paks(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakSurvey survey;
    for (std::uint32_t port = 0; port < kPorts; ++port) {
        if (ask(rdram, ctx, routine::pak_port_flag_1, port) == 0) continue;
        if (ask(rdram, ctx, routine::pak_port_flag_5, port) != 0) continue;
        if (ask(rdram, ctx, routine::pak_port_rumble_flag, port) != 0) continue;
        ++survey.usable;
        // Both numbers are compared as signed, so an answer of 0xFFFFFFFF counts as -1 free pages
        // and fails instead of passing as a huge amount.
        const std::uint32_t needed = ask(rdram, ctx, routine::pak_bytes_to_pages, kSaveNoteBytes);
        const auto free_pages = static_cast<std::int32_t>(ask(rdram, ctx, routine::pak_port_free_pages, port));
        if (free_pages < static_cast<std::int32_t>(needed)) continue;
        // Enough pages are not sufficient: the pak must also have a free note entry.
        if (ask(rdram, ctx, routine::pak_port_count_free_notes, port) == 0) continue;
        survey.room = true;
        return survey;
    }
    return survey;
}

// The common way out for every ending. Clearing the group word also marks the notice as not up,
// which makes the next entry start afresh.
void leave(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t group = mem_u32(rdram, g_pak_space_group.address);
    if (group != 0) {
        ask(rdram, ctx, routine::sprite_desc_group_free, group);
        write_u32(rdram, g_pak_space_group.address, 0);
    }
    write_u8(rdram, g_pak_pages_needed.address,
             static_cast<std::uint8_t>(ask(rdram, ctx, routine::pak_bytes_to_pages, kSaveNoteBytes)));
    // The choice picks the next mode: 0 goes to the title screen, anything else to the control
    // settings.
    const bool pak_screen = mem_u8(rdram, g_fe_pak_choice.address) != 0;
    ask(rdram, ctx, routine::mode_request, pak_screen ? mode_bit::kControlSettings : mode_bit::kTitleScreen);
}

}  // namespace

void fe_pak_space_screen(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // A zero group word means the notice is not up yet. Clearing the choice here makes an exit
    // before the notice appears lead to the title screen.
    if (mem_u32(rdram, g_pak_space_group.address) == 0) {
        write_u8(rdram, g_fe_pak_choice.address, 0);
        write_u8(rdram, g_control_page_kind10_opened.address, 0);
    }
    if (mem_u32(rdram, g_profile_list.address + guest_list::kHead) != 0 || !any_controller_answers(rdram)) {
        leave(rdram, ctx);
        return;
    }
    const PakSurvey survey = survey_paks(rdram, ctx);
    if (survey.room) {
        leave(rdram, ctx);
        return;
    }
    write_u8(rdram, g_fe_pak_usable_count.address, static_cast<std::uint8_t>(survey.usable));
    // The flag was cleared above while no notice was up, so this exit serves the later frames,
    // once the flag has been set.
    if (survey.usable == 0 && mem_u8(rdram, g_control_page_kind10_opened.address) != 0) {
        leave(rdram, ctx);
        return;
    }

    // Runs once per showing; the stored group word keeps later frames from creating a second group
    // or repeating the controller settings.
    if (mem_u32(rdram, g_pak_space_group.address) == 0) {
        const std::uint32_t group =
            GuestCall(rdram, ctx).s32(0).s32(0).u32(kPakSpaceTemplate).u32(1).call(routine::sprite_desc_group_create);
        write_u32(rdram, g_pak_space_group.address, group);
        GuestCall(rdram, ctx).s32(kAllControllers).u32(1).call(routine::controller_button_events_set);
        GuestCall(rdram, ctx).s32(kAllControllers).u32(1).call(routine::controller_stick_from_buttons_set);
    }

    const std::uint32_t pressed = mem_u32(rdram, g_menu_buttons_pressed.address);
    // Forced on each frame, so pulling out the last usable pak while choice 1 is selected brings
    // it back to 0.
    if (survey.usable == 0) {
        write_u8(rdram, g_fe_pak_choice.address, 0);
    } else if ((pressed & kMoveButtons) != 0) {
        ask(rdram, ctx, routine::menu_sound_move, pressed);
        write_u8(rdram, g_fe_pak_choice.address, mem_u8(rdram, g_fe_pak_choice.address) == 0 ? 1 : 0);
    }
    // The move was handled first, so pressing move and confirm in one frame leaves with the
    // flipped choice.
    if ((pressed & kConfirmButtons) == 0) return;
    ask(rdram, ctx, routine::menu_sound_choice, pressed);
    leave(rdram, ctx);
}

namespace {

constexpr runtime::GuestFunctionRow kPakSpaceScreenRows[] = {
    {routine::fe_pak_space_screen, fe_pak_space_screen, 0},
};

}  // namespace

runtime::GuestFunctionRows pak_space_screen_rows() { return kPakSpaceScreenRows; }

}  // namespace game
