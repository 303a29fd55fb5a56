// A stored recording is read back only when it is played: its note is loaded whole, its header
// and packed body are checked against their checksums, the body is inflated into a block of its
// own and the note's buffer is cut down to the header and moved low in the heap with the body,
// so that a long race does not leave the heap split around them.
//
// The lengths in a recording's header come from the pak and are not trusted: a packed length
// that runs past the note fails the body check like a wrong checksum, so nothing is read
// outside the note's buffer. A recording is reported stored only once its note was written: a
// note whose first flush fails is deleted again and the recording keeps its data in memory.
#include "game/flow/recording_notes.h"

#include <algorithm>

#include "game/core_services/guest_lists.h"
#include "game/flow/register_arguments.h"
#include "game/flow/save_data.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/decoders/rom_decoder_guards.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kNoteNameBuffer = 96;
constexpr std::uint32_t kNameBytes = 13;

std::uint32_t record_of(const std::uint8_t* rdram, std::uint32_t cell) { return mem_u32(rdram, cell); }
std::uint32_t data_of(const std::uint8_t* rdram, std::uint32_t record) {
    const std::uint32_t cell = mem_u32(rdram, record + recording_record::kDataCell);
    return cell != 0 ? mem_u32(rdram, cell) : 0;
}
std::uint32_t handle_port(const std::uint8_t* rdram, std::uint32_t handle) {
    return mem_u8(rdram, mem_u32(rdram, handle) + handle_field::kPort) & 0x3;
}

void copy_bytes(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source, std::uint32_t count) {
    runtime::copy_guest_to_guest(rdram, destination, source, count);
}

std::uint32_t block_size(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t address) {
    return GuestCall(rdram, ctx).u32(address).call(routine::heap_block_size);
}

void delete_note(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t handle) {
    GuestCall(rdram, ctx).u32(handle).call(routine::pak_note_delete);
}

// The bytes the recording's data may hold: its note's size, or its block's for a recording in
// memory only.
std::uint32_t data_capacity(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    const std::uint32_t handle = mem_u32(rdram, record + recording_record::kNoteHandle);
    if (handle != 0) return mem_u32(rdram, mem_u32(rdram, handle) + handle_field::kSize);
    return block_size(rdram, ctx, mem_u32(rdram, record + recording_record::kDataCell));
}

// One run of save_file_validate: the version, the header's checksum and, when asked, the
// packed body's. A failed check without repair reports 1; with repair the recording's note goes
// and 0 is reported.
class RecordingCheck {
public:
    RecordingCheck(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, bool body)
        : rdram_(rdram), ctx_(ctx), record_(record), data_(data_of(rdram, record)), body_(body) {}

    bool intact() {
        if (data_ == 0) return true;
        return mem_u8(rdram_, data_ + recording_header::kVersion) == kRecordingVersion &&
               save_checksum(rdram_, data_ + recording_header::kVersion, recording_header::kCheckedBytes) ==
                   mem_u32(rdram_, data_ + recording_header::kChecksum) &&
               (!body_ || body_intact());
    }

private:
    // A packed length that runs past the data fails like a wrong checksum.
    bool body_intact() {
        const std::uint32_t packed = mem_u32(rdram_, data_ + recording_header::kPackedLength);
        const std::uint32_t capacity = data_capacity(rdram_, ctx_, record_);
        if (capacity < kRecordingHeaderSize || packed > capacity - kRecordingHeaderSize) return false;
        return save_checksum(rdram_, data_ + kRecordingHeaderSize, packed) ==
               mem_u32(rdram_, data_ + recording_header::kPackedChecksum);
    }

    std::uint8_t* rdram_;
    GuestCpuContext* ctx_;
    std::uint32_t record_;
    std::uint32_t data_;
    bool body_;
};

std::uint32_t validate(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t cell, bool repair) {
    return call_with_registers(rdram, ctx, routine::save_file_validate,
                               {{runtime::kT0, cell}, {runtime::kT1, repair ? 1u : 0u}, {runtime::kT2, 1}});
}

std::uint32_t open_recording(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t cell, bool inflate, bool trim) {
    return call_with_registers(
        rdram, ctx, routine::save_file_open,
        {{runtime::kS1, cell}, {runtime::kS0, inflate ? 1u : 0u}, {runtime::kS3, trim ? 1u : 0u}});
}

void expand_body(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t cell) {
    call_with_registers(rdram, ctx, routine::recording_body_expand, {{runtime::kS1, cell}});
}

// Whether two records name the same recording slot: name, owner, track and variant.
bool same_recording(const std::uint8_t* rdram, std::uint32_t a, std::uint32_t b) {
    for (std::uint32_t i = 0; i < kNameBytes; ++i) {
        const std::uint8_t c = mem_u8(rdram, a + recording_record::kName + i);
        if (c != mem_u8(rdram, b + recording_record::kName + i)) return false;
        if (c == 0) break;
    }
    return mem_u32(rdram, a + recording_record::kIdentity) == mem_u32(rdram, b + recording_record::kIdentity) &&
           mem_u32(rdram, a + recording_record::kIdentity + 4) == mem_u32(rdram, b + recording_record::kIdentity + 4) &&
           mem_u8(rdram, a + recording_record::kTrack) == mem_u8(rdram, b + recording_record::kTrack) &&
           mem_u8(rdram, a + recording_record::kVariant) == mem_u8(rdram, b + recording_record::kVariant);
}

// The listed recording on `port` that the new one replaces, or 0.
std::uint32_t replaced_recording(const std::uint8_t* rdram, std::uint32_t port, std::uint32_t record) {
    std::uint32_t cell = mem_u32(rdram, g_recording_list.address + guest_list::kHead);
    for (std::uint32_t steps = 0; cell != 0 && steps < kRecordingCells; ++steps) {
        const std::uint32_t listed = record_of(rdram, cell);
        const std::uint32_t handle = mem_u32(rdram, listed + recording_record::kNoteHandle);
        if (handle != 0 && handle_port(rdram, handle) == port && same_recording(rdram, listed, record)) return cell;
        cell = mem_u32(rdram, listed + recording_record::kNext);
    }
    return 0;
}

// The replaced recording leaves the players' references and its note, and keeps a place in the
// table of best recordings.
void replace(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t old_cell) {
    for (std::uint32_t player = 0; player < kMaxPlayers; ++player) {
        const std::uint32_t reference = g_player_save_handles.address + 4 * player;
        if (mem_u32(rdram, reference) != old_cell) continue;
        write_u32(rdram, reference, 0);
        break;
    }
    if (open_recording(rdram, ctx, old_cell, false, false) == 0) return;
    const std::uint32_t old_record = record_of(rdram, old_cell);
    const std::uint32_t data = data_of(rdram, old_record);
    GuestCall(rdram, ctx).u32(data).u32(data + kRecordingHeaderSize).call(routine::record_table_insert);
    const std::uint32_t handle = mem_u32(rdram, old_record + recording_record::kNoteHandle);
    if (handle != 0) delete_note(rdram, ctx, handle);
}

// The note name: the owning profile's note name, the track number from 1, the variant's text.
void format_note_name(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buffer, std::uint32_t profile_handle,
                      std::uint32_t record) {
    const bool variant = mem_u8(rdram, record + recording_record::kVariant) != 0;
    GuestCall(rdram, ctx)
        .u32(buffer)
        .u32(kRecordingNoteNameFormat)
        .u32(mem_u32(rdram, profile_handle) + handle_field::kName)
        .s32(runtime::mem_s8(rdram, record + recording_record::kTrack) + 1)
        .u32(variant ? kRecordingVariantText : kRecordingStandardText)
        .call(routine::sprintf);
}

// Writes the recording's data as note `handle`; false (the note deleted again) when the first
// write fails. The recording keeps its data block either way.
bool write_note(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t handle, std::uint32_t record,
                std::uint32_t bytes) {
    const std::uint32_t note = mem_u32(rdram, mem_u32(rdram, mem_u32(rdram, handle) + handle_field::kBuffer));
    copy_bytes(rdram, note, data_of(rdram, record), bytes);
    GuestCall(rdram, ctx).u32(handle).u32(note).u32(bytes).call(routine::pak_note_request_save);
    if (GuestCall(rdram, ctx).u32(handle).u32(0).call(routine::pak_note_flush) != 0) return true;
    delete_note(rdram, ctx, handle);
    return false;
}

}  // namespace

void save_file_record_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, 0);
    for (std::uint32_t i = 0; i < kRecordingCells; ++i) {
        if (mem_u32(rdram, recording_cell(i)) != 0) continue;
        write_u32(rdram, recording_cell(i), recording_slot(i));
        runtime::return_u32(ctx, recording_cell(i));
        return;
    }
}

namespace {

std::uint32_t save_file_create_result(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t port = arg_u32(rdram, ctx, 0) & 0x3;
    const std::uint32_t owner = arg_u32(rdram, ctx, 1);
    const std::uint32_t cell = arg_u32(rdram, ctx, 2);
    const bool memory_only = arg_u32(rdram, ctx, 3) != 0;
    const std::uint32_t record = record_of(rdram, cell);
    const std::uint32_t data_cell = mem_u32(rdram, record + recording_record::kDataCell);
    if (memory_only) {
        const std::uint32_t data = data_of(rdram, record);
        GuestCall(rdram, ctx).u32(data).u32(data + kRecordingHeaderSize).call(routine::record_table_insert);
        heap_free_locked(rdram, ctx, data_cell);
        write_u32(rdram, cell, 0);
        return 1;
    }
    const std::uint32_t profile_handle = mem_u32(rdram, save_profile_of(rdram, owner) + save_profile::kNoteHandle);
    if (profile_handle == 0) return 0;
    if (const std::uint32_t old_cell = replaced_recording(rdram, port, record); old_cell != 0) {
        replace(rdram, ctx, old_cell);
    }

    const std::uint32_t bytes = block_size(rdram, ctx, data_cell);
    GuestStackFrame name(ctx, kNoteNameBuffer);
    format_note_name(rdram, ctx, name.address(), profile_handle, record);
    const std::uint32_t handle = GuestCall(rdram, ctx)
                                     .u32(port)
                                     .u32(name.address())
                                     .u32(kRecordingNoteExtension)
                                     .u32(bytes)
                                     .u32(kNoteCompanyCode)
                                     .u32(kNoteGameCode)
                                     .call(routine::pak_note_create);
    if (handle == 0) return 0;
    const std::uint32_t handle_record = mem_u32(rdram, handle);
    write_u32(rdram, record + recording_record::kNoteHandle, handle);
    write_u32(rdram, handle_record + handle_field::kCloseCallback, routine::keyed_lists_remove_key);
    write_u32(rdram, handle_record + handle_field::kRebindCallback, routine::keyed_lists_replace_key);
    if (!write_note(rdram, ctx, handle, record, bytes)) {
        write_u32(rdram, record + recording_record::kNoteHandle, 0);
        return 0;
    }
    heap_free_locked(rdram, ctx, data_cell);
    GuestCall(rdram, ctx).u32(port).u32(1).call(routine::pak_port_flush);
    GuestCall(rdram, ctx).u32(handle).call(routine::pak_note_release_buffer);
    write_u32(rdram, record + recording_record::kDataCell, 0);
    write_u32(rdram, record + recording_record::kBodyCell, 0);
    list_recording_by_time(rdram, ctx, cell);
    return 1;
}

std::uint32_t save_file_open_result(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto cell = runtime::guest_address(ctx->r[runtime::kS1]);
    const bool inflate = runtime::guest_address(ctx->r[runtime::kS0]) != 0;
    const bool trim = runtime::guest_address(ctx->r[runtime::kS3]) != 0;
    const std::uint32_t record = record_of(rdram, cell);
    const std::uint32_t handle = mem_u32(rdram, record + recording_record::kNoteHandle);
    if (mem_u32(rdram, record + recording_record::kDataCell) != 0) {
        if (handle == 0) {
            if (inflate) expand_body(rdram, ctx, cell);
            return 1;
        }
        GuestCall(rdram, ctx).u32(cell).call(routine::save_buffer_free);
    }
    if (handle == 0) return 0;
    const std::uint32_t handle_record = mem_u32(rdram, handle);
    GuestCall(rdram, ctx)
        .u32(handle)
        .u32(0)
        .u32(mem_u32(rdram, handle_record + handle_field::kSize))
        .call(routine::pak_note_load);
    const std::uint32_t data_cell = mem_u32(rdram, handle_record + handle_field::kBuffer);
    if (data_cell == 0) return 0;
    write_u32(rdram, record + recording_record::kDataCell, data_cell);
    write_u32(rdram, data_of(rdram, record) + recording_header::kBody, 0);
    if (validate(rdram, ctx, cell, false) != 0 && validate(rdram, ctx, cell, true) == 0) {
        // The note went with its buffer.
        write_u32(rdram, record + recording_record::kDataCell, 0);
        return 0;
    }
    if (inflate) expand_body(rdram, ctx, cell);
    if (trim) {
        GuestCall(rdram, ctx).u32(data_cell).u32(kRecordingHeaderSize).call(routine::heap_block_resize);
        GuestCall(rdram, ctx).u32(data_cell).call(routine::heap_block_move_down);
        const std::uint32_t body_cell = mem_u32(rdram, record + recording_record::kBodyCell);
        if (body_cell != 0) {
            GuestCall(rdram, ctx).u32(body_cell).call(routine::heap_block_move_down);
            write_u32(rdram, data_of(rdram, record) + recording_header::kBody, mem_u32(rdram, body_cell));
        }
    }
    return 1;
}

}  // namespace

// v0 is set last: the calls made before it return through v0 as well.
void save_file_open(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, save_file_open_result(rdram, ctx));
}

void save_file_open_for(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, open_recording(rdram, ctx, arg_u32(rdram, ctx, 0), true, true));
}

void recording_body_expand(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t cell = runtime::guest_address(ctx->r[runtime::kS1]);
    const std::uint32_t record = record_of(rdram, cell);
    const std::uint32_t data = data_of(rdram, record);
    if (data == 0 || mem_u32(rdram, data + recording_header::kBody) != 0) return;
    const std::uint32_t raw = mem_u32(rdram, data + recording_header::kRawLength);
    const std::uint32_t body_cell = GuestCall(rdram, ctx).u32(0).u32(raw).call(routine::mem_alloc_handle);
    if (body_cell == 0) return;
    write_u32(rdram, record + recording_record::kBodyCell, body_cell);
    const std::uint32_t body = mem_u32(rdram, body_cell);
    write_u32(rdram, data + recording_header::kBody, body);
    // The stream is read inside the data and written inside the body's block, whatever the
    // header claims.
    const std::uint32_t capacity = data_capacity(rdram, ctx, record);
    const std::uint32_t packed = std::min(mem_u32(rdram, data + recording_header::kPackedLength),
                                          capacity > kRecordingHeaderSize ? capacity - kRecordingHeaderSize : 0);
    std::uint32_t written = 0;
    {
        const DestinationOutputLimit limit(body, raw);
        written =
            GuestCall(rdram, ctx).u32(data + kRecordingHeaderSize).u32(packed).u32(body).call(routine::mem_inflate);
    }
    write_u32(rdram, data + recording_header::kFrames, written / 3);
    write_u8(rdram, data + recording_header::kState, 1);
}

void save_buffer_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t record = record_of(rdram, arg_u32(rdram, ctx, 0));
    const std::uint32_t body_cell = mem_u32(rdram, record + recording_record::kBodyCell);
    if (body_cell == 0) return;
    heap_free_locked(rdram, ctx, body_cell);
    write_u32(rdram, record + recording_record::kBodyCell, 0);
    if (const std::uint32_t data = data_of(rdram, record); data != 0)
        write_u32(rdram, data + recording_header::kBody, 0);
    const std::uint32_t handle = mem_u32(rdram, record + recording_record::kNoteHandle);
    if (handle == 0) return;
    GuestCall(rdram, ctx).u32(handle).call(routine::pak_note_release_buffer);
    write_u32(rdram, record + recording_record::kDataCell, 0);
}

namespace {

std::uint32_t save_file_validate_result(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t record = record_of(rdram, runtime::guest_address(ctx->r[runtime::kT0]));
    const bool repair = runtime::guest_address(ctx->r[runtime::kT1]) != 0;
    const bool body = runtime::guest_address(ctx->r[runtime::kT2]) != 0;
    if (RecordingCheck(rdram, ctx, record, body).intact()) return 0;
    if (!repair) return 1;
    const std::uint32_t handle = mem_u32(rdram, record + recording_record::kNoteHandle);
    if (handle != 0) delete_note(rdram, ctx, handle);
    return 0;
}

}  // namespace

// Each sets v0 last: the calls made before it return through v0 as well.
void save_file_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, save_file_create_result(rdram, ctx));
}
void save_file_validate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, save_file_validate_result(rdram, ctx));
}

void recording_note_delete(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle =
        mem_u32(rdram, record_of(rdram, arg_u32(rdram, ctx, 0)) + recording_record::kNoteHandle);
    if (handle != 0) delete_note(rdram, ctx, handle);
}

void node_flag_word_clear_bit5(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto index = static_cast<std::int16_t>(arg_u32(rdram, ctx, 0));
    const std::uint32_t word = g_vehicle_effect_flags.address + 4 * static_cast<std::uint32_t>(index);
    // Only the table's own words are written.
    if (index >= 0 && static_cast<std::uint32_t>(index) < g_vehicle_effect_flags.width / 4) {
        write_u32(rdram, word, mem_u32(rdram, word) & ~0x20u);
    }
    runtime::return_u32(ctx, word);
}

// Inserts `cell` into the recording list before the first recording with a greater time.
void list_recording_by_time(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t cell) {
    const float time = runtime::mem_f32(rdram, record_of(rdram, cell) + recording_record::kTime);
    std::uint32_t before = mem_u32(rdram, g_recording_list.address + guest_list::kHead);
    for (std::uint32_t steps = 0; before != 0 && steps < kRecordingCells; ++steps) {
        const std::uint32_t listed = record_of(rdram, before);
        if (runtime::mem_f32(rdram, listed + recording_record::kTime) > time) break;
        before = mem_u32(rdram, listed + recording_record::kNext);
    }
    GuestCall(rdram, ctx).u32(g_recording_list.address).u32(cell).u32(before).call(routine::list_insert);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRecordingNotesRows[] = {
    {routine::save_file_validate, save_file_validate, 0},
    {routine::save_file_record_alloc, save_file_record_alloc, 0},
    {routine::node_flag_word_clear_bit5, node_flag_word_clear_bit5, 0},
    {routine::recording_note_delete, recording_note_delete, 0},
    {routine::recording_body_expand, recording_body_expand, 0},
    {routine::save_buffer_free, save_buffer_free, 0},
    {routine::save_file_open, save_file_open, 0},
    {routine::save_file_create, save_file_create, 0},
    {routine::save_file_open_for, save_file_open_for, 0},
};

}  // namespace

runtime::GuestFunctionRows recording_notes_rows() { return kRecordingNotesRows; }

}  // namespace game
