// A profile note's data lives in the heap buffer the Controller Pak service gives its save
// handle; while it is loaded, the profile's data cell is that buffer's cell. Loading reads the
// whole note, checks it, repairs what is damaged and writes the repairs back; a note the
// service cannot read, one too short to hold a whole SaveData and one of another version are
// not loaded, and the profile is left without data. A note is only reported saved once its
// first flush wrote it: a new note whose first write fails is deleted again, so no half-written
// profile stays on the pak.
//
// The profile's name is used as text (compared and copied), so every copy of it made here
// keeps its terminator, whatever the 13 bytes on the pak hold.
#include "game/flow/profile_notes.h"

#include <string_view>

#include "game/core_services/guest_lists.h"
#include "game/core_services/string_search.h"
#include "game/flow/register_arguments.h"
#include "game/flow/save_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kPrefixBytes = 8;
constexpr std::uint32_t kNameCharactersUsed = 6;
constexpr std::uint32_t kNumberField = 5;
constexpr std::uint32_t kNumberFirstByte = 9;
constexpr std::uint32_t kNameTextBytes = kSaveNameBytes - 1;
constexpr std::string_view kAllowedMarks = " !'*-.:=@";
constexpr std::uint8_t kReplacedCharacter = '*';

// The records a profile's note handle leads to.
std::uint32_t note_handle(const std::uint8_t* rdram, std::uint32_t profile) {
    return mem_u32(rdram, profile + save_profile::kNoteHandle);
}
std::uint32_t handle_record(const std::uint8_t* rdram, std::uint32_t handle) { return mem_u32(rdram, handle); }
std::uint32_t handle_port(const std::uint8_t* rdram, std::uint32_t handle) {
    return mem_u8(rdram, handle_record(rdram, handle) + handle_field::kPort) & 0x3;
}

void copy_bytes(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) write_u8(rdram, destination + i, mem_u8(rdram, source + i));
}

// Copies at most `characters` characters of the text at `source` and a terminator.
void copy_text(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source, std::uint32_t characters) {
    std::uint32_t i = 0;
    for (; i < characters && runtime::guest_ram_bytes_from(source + i) != 0; ++i) {
        const std::uint8_t c = mem_u8(rdram, source + i);
        if (c == 0) break;
        write_u8(rdram, destination + i, c);
    }
    write_u8(rdram, destination + i, 0);
}

bool allowed_in_note_name(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kAllowedMarks.find(static_cast<char>(c)) != kAllowedMarks.npos;
}

std::uint32_t call_context(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine, std::uint32_t context) {
    return GuestCall(rdram, ctx).u32(context).call(routine);
}

// The note name of a new profile: the game's prefix, up to six characters of the profile's name
// (those a note name cannot hold become '*'), and from the first clash on a number laid over
// the name's tail. Built in a guest buffer of kNoteNameBytes.
class NoteName {
public:
    NoteName(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buffer, std::uint32_t profile_name)
        : rdram_(rdram), ctx_(ctx), buffer_(buffer), profile_name_(profile_name) {}

    void build(std::uint32_t clash) {
        runtime::fill_guest(rdram_, buffer_, 0, kNoteNameBytes);
        copy_bytes(rdram_, buffer_, kProfileNotePrefix, kPrefixBytes);
        write_u8(rdram_, buffer_ + kPrefixBytes, mem_u8(rdram_, kProfileNoteNameJoin));
        for (std::uint32_t i = 0; i < kNameCharactersUsed; ++i) {
            const std::uint8_t c = mem_u8(rdram_, profile_name_ + i);
            if (c == 0) break;
            write_u8(rdram_, buffer_ + kPrefixBytes + i, allowed_in_note_name(c) ? c : kReplacedCharacter);
        }
        if (clash > 0) lay_number_over(clash);
    }

private:
    // The number as a zero-padded five-character field over bytes 9..13: its leading zeros
    // fill bytes still empty but leave the name's characters in place.
    void lay_number_over(std::uint32_t clash) {
        GuestStackFrame field(ctx_, 16);
        GuestCall(rdram_, ctx_)
            .u32(field.address())
            .u32(kProfileNoteNumberFormat)
            .u32(kNumberField)
            .u32(clash)
            .call(routine::sprintf);
        std::uint32_t power = 1;
        for (std::uint32_t p = kNumberField; p-- > 0; power *= 10) {
            const std::uint32_t at = buffer_ + kNumberFirstByte + p;
            const bool leading_zero = clash < power && p + 1 < kNumberField;
            if (leading_zero && mem_u8(rdram_, at) != 0) continue;
            write_u8(rdram_, at, mem_u8(rdram_, field.address(p)));
        }
    }

    std::uint8_t* rdram_;
    GuestCpuContext* ctx_;
    std::uint32_t buffer_;
    std::uint32_t profile_name_;
};

// Whether an open note of `port` is a profile note named `name`.
bool profile_note_named(const std::uint8_t* rdram, std::uint32_t port, std::uint32_t name) {
    std::uint32_t cell = mem_u32(rdram, handle_list(port) + guest_list::kHead);
    for (std::uint32_t steps = 0; cell != 0 && steps < kSaveHandles; ++steps) {
        const std::uint32_t record = mem_u32(rdram, cell);
        if (guest_strcmp(rdram, record + handle_field::kName, name) == 0 &&
            guest_strcmp(rdram, record + handle_field::kExtension, kProfileNoteExtensionFound) == 0) {
            return true;
        }
        cell = mem_u32(rdram, record + handle_field::kNext);
    }
    return false;
}

void set_special_unlocks(std::uint8_t* rdram) {
    write_u8(rdram, kCheatMenuByte, 1);
    runtime::write_u16(rdram, g_all_earned_w13.address, 1);
    runtime::write_u16(rdram, g_all_earned_w19.address, 1);
    runtime::write_u16(rdram, g_all_earned_w8_w9_w5_w6.address, 1);
    write_u8(rdram, g_recording_save_offer.address, 1);
}

// The data of the new note `handle` of `port`: stamp, identity, name and header checksum, with
// the profile's copies of name and identity.
void fill_note_identity(std::uint8_t* rdram, std::uint32_t port, std::uint32_t context, std::uint32_t name) {
    const std::uint32_t profile = mem_u32(rdram, context);
    const std::uint32_t data = save_data_of(rdram, context);
    write_u32(rdram, data + save_data::kStamp, mem_u32(rdram, g_retrace_ticks.address));
    write_u32(rdram, data + save_data::kIdentity, port | (context << 3));
    copy_text(rdram, data + save_data::kName, name, kNameTextBytes);
    write_u32(rdram, data + save_data::kHeaderChecksum, save_checksum(rdram, data + save_data::kStamp, 24));
    copy_bytes(rdram, profile + save_profile::kName, data + save_data::kName, kSaveNameBytes);
    write_u8(rdram, profile + save_profile::kName + kNameTextBytes, 0);
    copy_bytes(rdram, profile + save_profile::kIdentity, data + save_data::kStamp, kSaveIdentityBytes);
}

// A new note whose first write failed leaves the pak again, and its profile slot empty.
void give_up_new_note(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t handle, std::uint32_t context) {
    GuestCall(rdram, ctx).u32(handle).call(routine::pak_note_delete);
    const std::uint32_t profile = mem_u32(rdram, context);
    write_u32(rdram, profile + save_profile::kNoteHandle, 0);
    write_u32(rdram, profile + save_profile::kDataCell, 0);
    write_u32(rdram, context, 0);
}

}  // namespace

namespace {

std::uint32_t save_data_load_result(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t context = arg_u32(rdram, ctx, 0);
    const std::uint32_t profile = mem_u32(rdram, context);
    if (mem_u32(rdram, profile + save_profile::kDataCell) != 0) return 1;
    const std::uint32_t handle = note_handle(rdram, profile);
    if (handle == 0) return 0;
    const std::uint32_t record = handle_record(rdram, handle);
    // A note too short for a whole SaveData would be checked and repaired past its buffer.
    const std::uint32_t note_bytes = mem_u32(rdram, record + handle_field::kSize);
    if (note_bytes < kSaveDataSize) return 0;
    GuestCall(rdram, ctx).u32(handle).u32(0).u32(note_bytes).call(routine::pak_note_load);
    const std::uint32_t cell = mem_u32(rdram, record + handle_field::kBuffer);
    if (cell == 0) return 0;
    write_u32(rdram, profile + save_profile::kDataCell, cell);
    if (validate_save_data(rdram, ctx, context, false) != 0 && validate_save_data(rdram, ctx, context, true) == 0) {
        // The note was deleted with its buffer; the profile keeps no data of it.
        write_u32(rdram, profile + save_profile::kDataCell, 0);
        return 0;
    }
    GuestCall(rdram, ctx).u32(context).u32(profile + save_profile::kControls).call(routine::save_controls_store);
    write_u8(rdram, profile + save_profile::kName + kNameTextBytes, 0);
    if (guest_strcmp(rdram, profile + save_profile::kName, kSpecialProfileName) == 0) set_special_unlocks(rdram);
    return 1;
}

}  // namespace

// v0 is set last: the calls made before it return through v0 as well.
void save_data_load(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, save_data_load_result(rdram, ctx));
}

void save_data_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t profile = mem_u32(rdram, arg_u32(rdram, ctx, 0));
    const std::uint32_t handle = note_handle(rdram, profile);
    if (handle == 0 || mem_u32(rdram, profile + save_profile::kDataCell) == 0) return;
    GuestCall(rdram, ctx).u32(handle).call(routine::pak_note_release_buffer);
    write_u32(rdram, profile + save_profile::kDataCell, 0);
}

void profile_erase(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t context = arg_u32(rdram, ctx, 0);
    const std::uint32_t handle = note_handle(rdram, mem_u32(rdram, context));
    if (handle == 0) {
        call_with_registers(rdram, ctx, routine::save_defaults_apply, {{runtime::kS5, context}});
        return;
    }
    if (call_context(rdram, ctx, routine::save_data_load, context) == 1) {
        GuestCall(rdram, ctx).u32(handle).call(routine::pak_note_delete);
    }
}

namespace {

std::uint32_t save_file_reset_result(std::uint8_t* rdram, GuestCpuContext* ctx) {
    struct Cleared {
        std::uint32_t offset;
        std::uint32_t bytes;
    };
    static constexpr Cleared kRecords[] = {
        {save_data::kTrackRecords0To5, 1152}, {save_data::kTrackRecords14To17, 256},
        {save_data::kTrackRecords6To13, 96},  {save_data::kTrackRecord18, 24},
        {save_data::kEntries, 112},           {save_data::kBlock, 76},
    };
    const std::uint32_t context = arg_u32(rdram, ctx, 0);
    if (call_context(rdram, ctx, routine::save_data_load, context) == 0) return 0;
    const std::uint32_t data = save_data_of(rdram, context);
    for (const Cleared& records : kRecords) {
        runtime::fill_guest(rdram, data + records.offset, 0, records.bytes);
        queue_save(rdram, ctx, context, data + records.offset, records.bytes);
    }
    const std::uint32_t handle = note_handle(rdram, mem_u32(rdram, context));
    if (GuestCall(rdram, ctx).u32(handle).u32(0).call(routine::pak_note_flush) == 0) {
        call_context(rdram, ctx, routine::save_data_release, context);
        return 0;
    }
    call_context(rdram, ctx, routine::group_lists_remove_value, context);
    if (handle != 0) GuestCall(rdram, ctx).u32(handle_port(rdram, handle)).u32(1).call(routine::pak_port_flush);
    return 1;
}

std::uint32_t save_file_save_result(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t port = arg_u32(rdram, ctx, 0) & 0x3;
    const std::uint32_t name = arg_u32(rdram, ctx, 1);
    GuestStackFrame frame(ctx, kNoteNameBytes);
    NoteName note_name(rdram, ctx, frame.address(), name);
    std::uint32_t clash = 0;
    for (note_name.build(clash); clash <= kSaveHandles && profile_note_named(rdram, port, frame.address());) {
        note_name.build(++clash);
    }
    const std::uint32_t handle = GuestCall(rdram, ctx)
                                     .u32(port)
                                     .u32(frame.address())
                                     .u32(kProfileNoteExtension)
                                     .u32(kSaveDataSize)
                                     .u32(kNoteCompanyCode)
                                     .u32(kNoteGameCode)
                                     .call(routine::pak_note_create);
    if (handle == 0) return 0;

    const std::uint32_t record = handle_record(rdram, handle);
    const std::uint32_t slot = mem_u8(rdram, record + handle_field::kSlot) % kPakProfilesPerPort;
    const std::uint32_t profile = pak_profile(port, slot);
    const std::uint32_t context = pak_profile_cell(port, slot);
    write_u32(rdram, context, profile);
    write_u32(rdram, profile + save_profile::kDataCell, mem_u32(rdram, record + handle_field::kBuffer));
    call_with_registers(rdram, ctx, routine::save_defaults_apply, {{runtime::kS5, context}});
    write_u32(rdram, profile + save_profile::kNoteHandle, handle);
    write_u32(rdram, record + handle_field::kCloseCallback, routine::keyed_lists_remove_key);
    write_u32(rdram, record + handle_field::kRebindCallback, routine::keyed_lists_replace_key);
    fill_note_identity(rdram, port, context, name);

    queue_save(rdram, ctx, context, save_data_of(rdram, context), kSaveDataSize);
    if (GuestCall(rdram, ctx).u32(handle).u32(0).call(routine::pak_note_flush) == 0) {
        give_up_new_note(rdram, ctx, handle, context);
        return 0;
    }
    GuestCall(rdram, ctx).u32(port).u32(1).call(routine::pak_port_flush);
    list_profile_by_name(rdram, ctx, context);
    return context;
}

}  // namespace

// Each sets v0 last: the calls made before it return through v0 as well.
void save_file_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, save_file_reset_result(rdram, ctx));
}
void save_file_save(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, save_file_save_result(rdram, ctx));
}

void save_profile_note_check(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = note_handle(rdram, mem_u32(rdram, arg_u32(rdram, ctx, 0)));
    const bool verify = arg_u32(rdram, ctx, 1) != 0;
    std::uint32_t holds = 1;
    if (handle != 0 && mem_u8(rdram, port_record(handle_port(rdram, handle)) + port_field::kOpen) == 0) {
        holds = 0;
    } else if (handle != 0 && verify) {
        holds = GuestCall(rdram, ctx).u32(handle).call(routine::pak_note_verify);
    }
    runtime::return_u32(ctx, holds);
}

// Inserts `context` into the profile list before the first profile whose name sorts after its
// own.
void list_profile_by_name(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t context) {
    const std::uint32_t name = mem_u32(rdram, context) + save_profile::kName;
    std::uint32_t before = mem_u32(rdram, g_profile_list.address + guest_list::kHead);
    for (std::uint32_t steps = 0; before != 0 && steps < kSaveHandles + kPakPorts; ++steps) {
        const std::uint32_t profile = mem_u32(rdram, before);
        if (guest_strcmp(rdram, profile + save_profile::kName, name) > 0) break;
        before = mem_u32(rdram, profile + save_profile::kNext);
    }
    GuestCall(rdram, ctx).u32(g_profile_list.address).u32(context).u32(before).call(routine::list_insert);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kProfileNotesRows[] = {
    {routine::save_data_release, save_data_release, 0}, {routine::save_profile_note_check, save_profile_note_check, 0},
    {routine::save_data_load, save_data_load, 0},       {routine::profile_erase, profile_erase, 0},
    {routine::save_file_save, save_file_save, 0},       {routine::save_file_reset, save_file_reset, 0},
};

}  // namespace

runtime::GuestFunctionRows profile_notes_rows() { return kProfileNotesRows; }

}  // namespace game
