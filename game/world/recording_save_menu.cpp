// A recording on a pak belongs to this course when its track and variant match and its note
// name agrees with the note of player 0's save in the first 14 characters; it is the player's
// own when its holder name and identity words match the save too. A player 0 whose save is not
// a pak note has no note name to agree with, so no recording matches. The list and the handles
// come from the paks, so every link is checked against guest RAM and the walk is bounded.
//
// The cursor never rests on the information line, nor on the save line while the chosen port
// cannot take the recording; nothing is written without the player's press, and replacing the
// player's own recording asks first.
#include "game/world/recording_save_menu.h"

#include <array>

#include "game/core_services/guest_lists.h"
#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/flow/recording_notes.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/save_records.h"
#include "game/ui/save_handle_records.h"
#include "game/world/save_chain.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Runs the results dialog that writes a lap recording to a pak, one frame per call. menu_frame
// turns the buttons into a cursor move, a port change or a call to press, which stores, asks a
// question or leaves. After that the update refreshes the chosen port's match and status words, so
// a frame's decisions rest on the status an earlier pass wrote. The row, the port, the open
// dialogs and both words live in guest memory and carry over from frame to frame.
constexpr std::uint32_t kControllerStateBytes = 16;
constexpr std::uint32_t kNoteNameCompared = 14;
constexpr std::uint32_t kMostRecordings = 64;
constexpr std::uint32_t kLeft = 0x1000;
constexpr std::uint32_t kRight = 0x2000;
constexpr std::uint32_t kUp = 0x400;
constexpr std::uint32_t kDown = 0x800;
constexpr std::uint32_t kConfirm = 0x1;
constexpr std::uint32_t kChoose = 0x2;
constexpr std::int32_t kLinePort = 0;
constexpr std::int32_t kLineInfo = 1;
constexpr std::int32_t kLineSave = 2;
constexpr std::int32_t kLineLeave = 3;
constexpr std::int32_t kPagesState = 5;
constexpr std::uint32_t kGhostSaveRecord = g_record_slots.address + 16;  // after the four ports' matches

std::uint32_t match_word(std::uint32_t port) { return g_record_slots.address + 4 * port; }
std::uint32_t status_word(std::uint32_t port) { return g_record_slot_status.address + 4 * port; }

// The word at `address` when `address` and the word it names lie in guest RAM, else 0.
std::uint32_t link(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t bytes_needed = 4) {
    if (runtime::guest_ram_bytes_from(address) < 4) return 0;
    const std::uint32_t value = mem_u32(rdram, address);
    // Asks for room for the whole record, so callers can read its fields without testing each one.
    return runtime::guest_ram_bytes_from(value) >= bytes_needed ? value : 0;
}

bool same_text(const std::uint8_t* rdram, std::uint32_t a, std::uint32_t b, std::uint32_t limit) {
    for (std::uint32_t i = 0; i < limit; ++i) {
        const std::uint8_t x = mem_u8(rdram, a + i);
        if (x != mem_u8(rdram, b + i)) return false;
        if (x == 0) return true;
    }
    return true;
}

std::int32_t status_of(const std::uint8_t* rdram, std::uint32_t port) {
    // The first obstacle found decides: a port with no controller reports just that, whatever its
    // pak record says.
    if (mem_u8(rdram, g_controller_states.address + kControllerStateBytes * port) == 0) return kPortNoController;
    const std::uint32_t pak = port_record(port);
    if (mem_u8(rdram, pak + port_field::kOpen) == 0) return kPortNoPak;
    if (mem_u8(rdram, pak + port_field::kUnusable) != 0) return kPortPakUnusable;
    if (mem_u8(rdram, pak + port_field::kRumblePak) != 0) return kPortRumblePak;
    return kPortFree;
}

void recompute(std::uint8_t* rdram, std::uint32_t port) {
    // Cleared first, so each early return below leaves no stale match.
    write_u32(rdram, match_word(port), 0);
    std::int32_t status = status_of(rdram, port);
    // Stored now because the returns below keep this plain pak status; only a time trial goes on
    // to look for a matching recording that may change it.
    write_u32(rdram, status_word(port), static_cast<std::uint32_t>(status));
    if (status != kPortFree || mem_s32(rdram, g_game_type.address) != kGameTypeTimeTrial) return;
    const std::uint32_t profile = checked_profile(rdram, player_own_save_cell(rdram, 0));
    if (profile == 0) return;
    // Two links deep: the profile field names a cell, and the cell names the handle. Without a
    // handle there is no note name to compare, and the port stays free.
    const std::uint32_t own_handle = link(rdram, link(rdram, profile + save_profile::kNoteHandle), handle_field::kSize);
    if (own_handle == 0) return;
    std::uint32_t cell = mem_u32(rdram, g_recording_list.address + guest_list::kHead);
    // The limit of 64 ends the walk even when the links form a loop.
    for (std::uint32_t steps = 0; cell != 0 && steps < kMostRecordings; ++steps) {
        const std::uint32_t entry = link(rdram, cell, kRecordingRecordSize);
        if (entry == 0) break;
        const std::uint32_t handle =
            link(rdram, link(rdram, entry + recording_record::kNoteHandle), handle_field::kSize);
        if (handle != 0 && mem_u8(rdram, handle + handle_field::kPort) == port &&
            mem_s8(rdram, entry + recording_record::kTrack) == mem_s8(rdram, g_current_track.address) &&
            mem_s8(rdram, entry + recording_record::kVariant) == mem_s8(rdram, g_model_variant_option.address) &&
            same_text(rdram, handle + handle_field::kName, own_handle + handle_field::kName, kNoteNameCompared)) {
            // Keeps the cell, not the entry it points to. The walk goes on, so with two matches
            // the later one sets both the match word and the status.
            write_u32(rdram, match_word(port), cell);
            const bool own =
                same_text(rdram, entry + recording_record::kName, profile + save_profile::kName, kSaveNameBytes) &&
                mem_u32(rdram, entry + recording_record::kIdentity) ==
                    mem_u32(rdram, profile + save_profile::kIdentity) &&
                mem_u32(rdram, entry + recording_record::kIdentity + 4) ==
                    mem_u32(rdram, profile + save_profile::kIdentity + 4);
            status = own ? kPortOwnRecording : kPortOtherRecording;
        }
        cell = mem_u32(rdram, entry + recording_record::kNext);
    }
    write_u32(rdram, status_word(port), static_cast<std::uint32_t>(status));
}

// The mask keeps the index within the four ports: a stored -1 becomes 3.
std::uint32_t chosen_port(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(mem_s8(rdram, g_save_port.address)) & 3;
}
bool can_save(const std::uint8_t* rdram) {
    const std::int32_t status = mem_s32(rdram, status_word(chosen_port(rdram)));
    return status == kPortFree || status == kPortOwnRecording;
}

std::int32_t step_cursor(const std::uint8_t* rdram, std::int32_t line, std::int32_t step) {
    for (int tries = 0; tries < 4; ++tries) {
        line += step;
        if (line < kLinePort) line = kLineLeave;
        if (line > kLineLeave) line = kLinePort;
        if (line == kLineInfo || (line == kLineSave && !can_save(rdram))) continue;
        return line;
    }
    return kLinePort;
}

// Writes the recording to the chosen port's pak (`keep_in_memory` 0) or keeps it in memory.
std::uint32_t store(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t keep_in_memory) {
    return GuestCall(rdram, ctx)
        .s32(mem_s8(rdram, g_save_port.address))
        .u32(mem_u32(rdram, player_record(0) + player_field::kSaveContext))
        .u32(mem_u32(rdram, kGhostSaveRecord))
        .u32(keep_in_memory)
        .call(routine::save_file_create);
}

// The routine gets its state number in s2, not in an argument register. Under the MIPS convention
// a callee must preserve s2, so the old value is put back afterwards.
void leave(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint64_t saved = ctx->r[runtime::kS2];
    ctx->r[runtime::kS2] = kPagesState;
    GuestCall(rdram, ctx).call(routine::func_800F1210);
    ctx->r[runtime::kS2] = saved;
}

// An open dialog takes the press before the save line does, in the order message, question,
// notice, and one press deals with only one of them.
void press(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t pressed, std::int32_t line) {
    if (mem_s8(rdram, g_save_dialog_message.address) == 1) {
        write_u8(rdram, g_save_dialog_message.address, 0);
    } else if (mem_s8(rdram, g_save_dialog_question.address) == 1) {
        // Only choose with the answer at 1 writes; any other press that arrives here closes the
        // question with nothing stored.
        if ((pressed & kChoose) != 0 && mem_s8(rdram, g_save_dialog_choice.address) == 1 && store(rdram, ctx, 0) != 0)
            write_u8(rdram, g_save_dialog_port_notice.address, 1);
        write_u8(rdram, g_save_dialog_question.address, 0);
    } else if (mem_s8(rdram, g_save_dialog_port_notice.address) == 1) {
        write_u8(rdram, g_save_dialog_port_notice.address, 0);
        leave(rdram, ctx);
    } else if ((pressed & kChoose) != 0 && line == kLineSave) {
        switch (mem_s32(rdram, status_word(chosen_port(rdram)))) {
            case kPortFree:
                // A nonzero result raises the notice, and a later press closes it and leaves the
                // menu.
                if (store(rdram, ctx, 0) != 0) write_u8(rdram, g_save_dialog_port_notice.address, 1);
                break;
            case kPortOwnRecording:
                write_u8(rdram, g_save_dialog_question.address, 1);
                // The answer starts at 0, so pressing choose twice in a row cannot replace the
                // recording; the player has to switch it to 1 first.
                write_u8(rdram, g_save_dialog_choice.address, 0);
                write_u8(rdram, g_save_dialog_port_notice.address, 0);
                break;
            case kPortOtherRecording:
                write_u8(rdram, g_save_dialog_message.address, 1);
                break;
            default:
                break;
        }
    }
    if (line == kLineLeave) {
        // Order matters: store reads the recording's word, so that word is zeroed only after the
        // call that keeps the recording in memory.
        store(rdram, ctx, 1);
        write_u32(rdram, kGhostSaveRecord, 0);
        leave(rdram, ctx);
    }
}

void menu_frame(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::int32_t line = mem_s32(rdram, g_save_dialog_row.address);
    // The last refresh may have ruled out saving while the cursor sat on that line, for example
    // after the pak was pulled out. Stepping up from 2 skips 1 and rests on 0, the port line.
    if (line == kLineInfo || (line == kLineSave && !can_save(rdram))) line = step_cursor(rdram, line, -1);
    write_u32(rdram, g_save_dialog_row.address, static_cast<std::uint32_t>(line));
    const std::uint32_t pressed = mem_u32(rdram, g_menu_buttons_pressed.address);
    const std::uint32_t held = mem_u32(rdram, g_menu_buttons_held.address);
    // The answer flips once per press, but the frame is used up for as long as left or right is
    // held, so no other button counts meanwhile.
    if (mem_s8(rdram, g_save_dialog_question.address) == 1 && (held & (kLeft | kRight)) != 0) {
        if ((pressed & (kLeft | kRight)) != 0)
            write_u8(rdram, g_save_dialog_choice.address, mem_s8(rdram, g_save_dialog_choice.address) == 0 ? 1 : 0);
        return;
    }
    // Left from port 0 gives 3 and right from 3 gives 0. A direction held without a new press
    // changes nothing, yet still ends the frame.
    if (line == kLinePort && (held & (kLeft | kRight)) != 0) {
        std::int32_t port = mem_s8(rdram, g_save_port.address);
        if (pressed & kLeft)
            port = port <= 0 ? 3 : port - 1;
        else if (pressed & kRight)
            port = port >= 3 ? 0 : port + 1;
        write_u8(rdram, g_save_port.address, static_cast<std::uint8_t>(port));
        return;
    }
    if ((pressed & (kUp | kDown)) != 0) {
        write_u32(rdram, g_save_dialog_row.address,
                  static_cast<std::uint32_t>(step_cursor(rdram, line, (pressed & kUp) ? -1 : 1)));
        return;
    }
    if ((pressed & (kConfirm | kChoose)) != 0) press(rdram, ctx, pressed, line);
}

}  // namespace

void results_pak_port_status(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto port = static_cast<std::uint32_t>(ctx->r[runtime::kFp]);
    // Other values are ignored, because the match words are followed directly by the recording's
    // word: match_word(4) is kGhostSaveRecord, which recompute would zero.
    if (port < kPorts) recompute(rdram, port);
}

// The refresh follows the menu so that a port picked in this frame has its status ready for the
// next one; the other ports keep their last status. The port is handed over in fp, which the
// caller expects to find unchanged, hence the save and restore.
void results_pak_save_menu_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    menu_frame(rdram, ctx);
    const std::uint64_t saved = ctx->r[runtime::kFp];
    ctx->r[runtime::kFp] = chosen_port(rdram);
    GuestCall(rdram, ctx).call(routine::results_pak_port_status);
    ctx->r[runtime::kFp] = saved;
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 2> kRows{{
    {routine::results_pak_port_status, results_pak_port_status, 0},
    {routine::results_pak_save_menu_update, results_pak_save_menu_update, 0},
}};
}  // namespace

runtime::GuestFunctionRows recording_save_menu_rows() { return kRows; }

}  // namespace game
