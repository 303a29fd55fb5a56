// A port's notes are walked only while its pak stays taken up (re-read after every note), and a
// walk that a nested check interrupted (the pak service can run the message loop, which runs
// whole frames) is marked pending and done again by the next check; the port being walked is
// left alone by the nested one. A nested check that walks another port gives the guard back to
// the outer walk when it ends, so a second nesting cannot walk the outer port's notes under it
// (whose handle lists it would change while the outer walk holds the next handle). Every note copied into a record keeps its name terminated,
// whatever the 13 bytes on the pak hold, since the name is compared and copied as text.
#include "game/flow/pak_note_registration.h"

#include "game/core_services/guest_lists.h"
#include "game/core_services/pak_port_records.h"
#include "game/core_services/string_search.h"
#include "game/flow/profile_notes.h"
#include "game/flow/recording_notes.h"
#include "game/flow/register_arguments.h"
#include "game/flow/save_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kPrefixBytes = 8;
constexpr std::uint32_t kHeaderBytes = 88;
constexpr std::uint32_t kNameTextBytes = kSaveNameBytes - 1;
constexpr std::uint32_t kSavedSettings = 21;
constexpr std::uint32_t kTextBankSetting = 16;
constexpr std::uint32_t kFixedSetting = 17;
constexpr std::uint32_t kScreenOffsetX = 19;
constexpr std::uint32_t kScreenOffsetY = 20;

std::uint32_t record_of_handle(const std::uint8_t* rdram, std::uint32_t handle) { return mem_u32(rdram, handle); }
bool port_taken_up(const std::uint8_t* rdram, std::uint32_t port) {
    return mem_u8(rdram, port_record(port) + port_field::kOpen) != 0;
}

void copy_bytes(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source, std::uint32_t count) {
    runtime::copy_guest_to_guest(rdram, destination, source, count);
}

// Whether an element of `list` (a cell whose record holds the handle at `field`) holds `handle`.
bool listed(const std::uint8_t* rdram, std::uint32_t list, std::uint32_t field, std::uint32_t handle) {
    std::uint32_t cell = mem_u32(rdram, list + guest_list::kHead);
    for (std::uint32_t steps = 0; cell != 0 && steps < kSaveHandles + kRecordingCells; ++steps) {
        const std::uint32_t record = mem_u32(rdram, cell);
        if (mem_u32(rdram, record + field) == handle) return true;
        cell = mem_u32(rdram, record + guest_list::kNext);
    }
    return false;
}

void set_callbacks(std::uint8_t* rdram, std::uint32_t handle_record) {
    write_u32(rdram, handle_record + handle_field::kCloseCallback, routine::keyed_lists_remove_key);
    write_u32(rdram, handle_record + handle_field::kRebindCallback, routine::keyed_lists_replace_key);
}

// The first profile makes its saved settings the live ones, unless a page already did.
void apply_first_profile_settings(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t context) {
    const auto setting = [&](std::uint32_t n) {
        return static_cast<std::uint8_t>(GuestCall(rdram, ctx).u32(context).u32(n).call(routine::reverb_setup));
    };
    for (std::uint32_t n = 0; n < kSavedSettings; ++n) write_u8(rdram, g_settings.address + n, setting(n));
    write_u8(rdram, g_settings.address + kFixedSetting, 1);
    const std::uint8_t bank = setting(kTextBankSetting);
    write_u8(rdram, g_settings.address + kTextBankSetting, bank);
    runtime::write_u16(rdram, g_text_bank_requested.address,
                       static_cast<std::uint16_t>(static_cast<std::int8_t>(bank)));
    GuestCall(rdram, ctx).call(routine::text_bank_sync);
    GuestCall(rdram, ctx)
        .s32(runtime::mem_s8(rdram, g_settings.address + kScreenOffsetX))
        .s32(runtime::mem_s8(rdram, g_settings.address + kScreenOffsetY))
        .call(routine::video_screen_offset_set);
}

// One recording note: its header loaded, checked and summarised in a new record.
void register_recording(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t handle) {
    if (listed(rdram, g_recording_list.address, recording_record::kNoteHandle, handle)) return;
    const std::uint32_t handle_record = record_of_handle(rdram, handle);
    GuestCall(rdram, ctx).u32(handle).u32(0).u32(kHeaderBytes).call(routine::pak_note_load);
    const std::uint32_t data_cell = mem_u32(rdram, handle_record + handle_field::kBuffer);
    if (data_cell == 0) return;
    const std::uint32_t cell = GuestCall(rdram, ctx).call(routine::save_file_record_alloc);
    if (cell == 0) {
        // No free recording cell: the note stays unlisted and its buffer goes again.
        GuestCall(rdram, ctx).u32(handle).call(routine::pak_note_release_buffer);
        return;
    }
    const std::uint32_t record = mem_u32(rdram, cell);
    runtime::fill_guest(rdram, record, 0, kRecordingRecordSize);
    write_u32(rdram, record + recording_record::kNoteHandle, handle);
    set_callbacks(rdram, handle_record);
    write_u32(rdram, record + recording_record::kDataCell, data_cell);
    const std::uint32_t data = mem_u32(rdram, data_cell);
    write_u32(rdram, data + recording_header::kBody, 0);
    const auto validate = [&](std::uint32_t repair) {
        return call_with_registers(rdram, ctx, routine::save_file_validate,
                                   {{runtime::kT0, cell}, {runtime::kT1, repair}, {runtime::kT2, 0}});
    };
    if (validate(0) != 0 && validate(1) == 0) {
        write_u32(rdram, cell, 0);
        return;
    }
    copy_bytes(rdram, record + recording_record::kTrack, data + recording_header::kTrack, 1);
    copy_bytes(rdram, record + recording_record::kVariant, data + recording_header::kVariant, 1);
    copy_bytes(rdram, record + recording_record::kName, data + recording_header::kName, kSaveNameBytes);
    write_u8(rdram, record + recording_record::kName + kNameTextBytes, 0);
    copy_bytes(rdram, record + recording_record::kIdentity, data + recording_header::kIdentity, kSaveIdentityBytes);
    copy_bytes(rdram, record + recording_record::kTime, data + recording_header::kTime, 4);
    GuestCall(rdram, ctx).u32(handle).call(routine::pak_note_release_buffer);
    write_u32(rdram, record + recording_record::kDataCell, 0);
    list_recording_by_time(rdram, ctx, cell);
}

// Whether the note behind a handle carries the game's own codes. Another game may name its
// notes with the same prefix; read as the game's own, such a note would fail the checks and
// the repair would delete another game's data.
bool game_note(const std::uint8_t* rdram, std::uint32_t port, std::uint32_t handle_record) {
    const std::uint32_t slot = note_slot(port, mem_u8(rdram, handle_record + handle_field::kSlot) % kNoteSlots);
    return mem_u32(rdram, slot + slot_field::kGameCode) == kNoteGameCode &&
           runtime::mem_u16(rdram, slot + slot_field::kCompany) == kNoteCompanyCode;
}

// The walk of one port's notes while its pak stays taken up.
void walk_port(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t port) {
    std::uint32_t handle = mem_u32(rdram, handle_list(port) + guest_list::kHead);
    for (std::uint32_t steps = 0; handle != 0 && steps < kSaveHandles && port_taken_up(rdram, port); ++steps) {
        const std::uint32_t handle_record = record_of_handle(rdram, handle);
        const std::uint32_t next = mem_u32(rdram, handle_record + handle_field::kNext);
        if (game_note(rdram, port, handle_record) &&
            guest_strncmp(rdram, handle_record + handle_field::kName, kGameNotePrefix, kPrefixBytes) == 0) {
            if (guest_strncmp(rdram, handle_record + handle_field::kExtension, kProfileNoteCharacter, 1) == 0) {
                call_with_registers(rdram, ctx, routine::save_profile_register, {{runtime::kS0, handle}});
            } else {
                register_recording(rdram, ctx, handle);
            }
        }
        handle = next;
    }
}

bool port_wanted(const std::uint8_t* rdram, std::uint32_t port, bool every_port) {
    const std::uint32_t record = port_record(port);
    return every_port || mem_u8(rdram, g_pak_port_pending.address + port) != 0 ||
           (mem_u8(rdram, record + port_field::kChanged) != 0 && mem_u8(rdram, record + port_field::kOpen) != 0 &&
            mem_u8(rdram, record + port_field::kRumblePak) == 0);
}

}  // namespace

void controller_pak_check(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint8_t outer_port = mem_u8(rdram, g_pak_check_port.address);
    const std::uint32_t scan_a = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t scan_b = runtime::arg_u32(rdram, ctx, 1);
    GuestCall(rdram, ctx).u32(scan_a).u32(scan_b).call(routine::pak_scan_ports);
    const std::uint8_t delay = mem_u8(rdram, g_pak_check_delay.address);
    if (delay >= 2) {
        write_u8(rdram, g_pak_check_delay.address, static_cast<std::uint8_t>(delay - 1));
        return;
    }
    for (std::uint32_t port = 0; port < kPakPorts; ++port) {
        if (!port_wanted(rdram, port, delay == 1)) continue;
        write_u8(rdram, g_pak_port_pending.address + port, 1);
        if (mem_u8(rdram, g_pak_check_port.address) == port) continue;
        if (mem_u32(rdram, handle_list(port) + guest_list::kHead) != 0) {
            write_u8(rdram, g_pak_check_port.address, static_cast<std::uint8_t>(port));
            walk_port(rdram, ctx, port);
        }
        write_u8(rdram, g_pak_port_pending.address + port, 0);
        write_u8(rdram, g_pak_check_port.address, outer_port);
    }
    write_u8(rdram, g_pak_check_delay.address, 0);
}

void save_profile_register(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = runtime::guest_address(ctx->r[runtime::kS0]);
    if (listed(rdram, g_profile_list.address, save_profile::kNoteHandle, handle)) return;
    const std::uint32_t handle_record = record_of_handle(rdram, handle);
    const std::uint32_t note_bytes = mem_u32(rdram, handle_record + handle_field::kSize);
    // A note too short for a whole SaveData would be checked and repaired past its buffer.
    if (note_bytes < kSaveDataSize) return;
    GuestCall(rdram, ctx).u32(handle).u32(0).u32(note_bytes).call(routine::pak_note_load);
    const std::uint32_t data_cell = mem_u32(rdram, handle_record + handle_field::kBuffer);
    if (data_cell == 0) return;
    const std::uint32_t port = mem_u8(rdram, handle_record + handle_field::kPort) % kPakPorts;
    const std::uint32_t slot = mem_u8(rdram, handle_record + handle_field::kSlot) % 16;
    const std::uint32_t profile = g_pak_profiles.address + 768 * port + 48 * slot;
    const std::uint32_t context = g_pak_profile_cells.address + 64 * port + 4 * slot;
    write_u32(rdram, context, profile);
    write_u32(rdram, profile + save_profile::kNoteHandle, handle);
    set_callbacks(rdram, handle_record);
    write_u32(rdram, profile + save_profile::kDataCell, data_cell);
    if (validate_save_data(rdram, ctx, context, false) != 0 && validate_save_data(rdram, ctx, context, true) == 0) {
        return;
    }
    const std::uint32_t data = save_data_of(rdram, context);
    copy_bytes(rdram, profile + save_profile::kName, data + save_data::kName, kSaveNameBytes);
    write_u8(rdram, profile + save_profile::kName + kNameTextBytes, 0);
    copy_bytes(rdram, profile + save_profile::kIdentity, data + save_data::kStamp, kSaveIdentityBytes);
    copy_bytes(rdram, profile + save_profile::kControls, data + save_data::kControls, kControlsBytes);
    if (mem_u8(rdram, g_settings_sync_flag.address) == 0 &&
        mem_u32(rdram, g_profile_list.address + guest_list::kHead) == 0) {
        apply_first_profile_settings(rdram, ctx, context);
    }
    list_profile_by_name(rdram, ctx, context);
    GuestCall(rdram, ctx).u32(context).call(routine::ranking_tables_merge);
    GuestCall(rdram, ctx).u32(context).call(routine::save_data_release);
}

void pak_port_flag_1_clear(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // A port number past the four ports has no pak: the message about it closes.
    const std::uint32_t port = runtime::arg_u32(rdram, ctx, 0);
    runtime::return_u32(ctx, port >= kPakPorts || !port_taken_up(rdram, port) ? 1 : 0);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kPakNoteRegistrationRows[] = {
    {routine::pak_port_flag_1_clear, pak_port_flag_1_clear, 0},
    {routine::save_profile_register, save_profile_register, 0},
    {routine::controller_pak_check, controller_pak_check, 0},
};

}  // namespace

runtime::GuestFunctionRows pak_note_registration_rows() { return kPakNoteRegistrationRows; }

}  // namespace game
