#pragma once
// Recordings of finished runs: an 88-byte header (track, variant, name, owning profile, time)
// and a DEFLATE-packed body of three bytes per recorded step, summarised in a 44-byte
// RecordingRecord that one of 64 recording cells points at. A recording lives either as its own
// note on a Controller Pak (listed in g_recording_list, sorted by time) or in memory only, in
// the table of best recordings. This topic takes cells, stores a packed recording as a note,
// opens a stored one again (read, checked, inflated, trimmed to its header) and frees it.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kRecordingCells = 64;
inline constexpr std::uint32_t kRecordingRecordSize = 44;
inline constexpr std::uint32_t kRecordingHeaderSize = 88;
inline constexpr std::uint8_t kRecordingVersion = 17;

// RecordingRecord fields.
namespace recording_record {
inline constexpr std::uint32_t kNext = 0x00;        // link of g_recording_list
inline constexpr std::uint32_t kNoteHandle = 0x04;  // 0 = in memory only
inline constexpr std::uint32_t kTrack = 0x08;
inline constexpr std::uint32_t kVariant = 0x09;
inline constexpr std::uint32_t kName = 0x0A;      // 13 bytes
inline constexpr std::uint32_t kIdentity = 0x18;  // 8 bytes: the owning profile's stamp and identity
inline constexpr std::uint32_t kTime = 0x20;      // float
inline constexpr std::uint32_t kBodyCell = 0x24;  // heap handle of the inflated body, 0 = none
inline constexpr std::uint32_t kDataCell = 0x28;  // heap handle of header and packed body, 0 = none
}  // namespace recording_record

// RecordingHeader fields (the first 88 bytes of a recording's data).
namespace recording_header {
inline constexpr std::uint32_t kChecksum = 0x00;  // over +4..+67
inline constexpr std::uint32_t kVersion = 0x04;
inline constexpr std::uint32_t kState = 0x05;  // 1 once the body was inflated
inline constexpr std::uint32_t kTrack = 0x06;
inline constexpr std::uint32_t kVariant = 0x07;
inline constexpr std::uint32_t kName = 0x16;
inline constexpr std::uint32_t kPackedMark = 0x24;  // halfword, cleared by the packing
inline constexpr std::uint32_t kIdentity = 0x28;
inline constexpr std::uint32_t kTime = 0x38;  // float
inline constexpr std::uint32_t kPackedLength = 0x3C;
inline constexpr std::uint32_t kRawLength = 0x40;
inline constexpr std::uint32_t kPackedChecksum = 0x44;
inline constexpr std::uint32_t kRawChecksum = 0x48;
inline constexpr std::uint32_t kBody = 0x4C;  // the raw body's address in memory
inline constexpr std::uint32_t kWord50 = 0x50;
inline constexpr std::uint32_t kFrames = 0x54;
inline constexpr std::uint32_t kCheckedBytes = 64;  // from +4
}  // namespace recording_header

constexpr std::uint32_t recording_cell(std::uint32_t index) { return g_recording_cells.address + 4 * index; }
constexpr std::uint32_t recording_slot(std::uint32_t index) {
    return g_recording_records.address + kRecordingRecordSize * index;
}

// save_file_record_alloc: v0 a free recording cell pointing at its record, 0 when all 64 are
// taken.
void save_file_record_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 port, a1 owning profile's context, a2 recording cell, a3 in-memory-only flag; v0 1 done.
void save_file_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The cell in s1, the inflate flag in s0, the trim flag in s3; v0 1 when the recording is
// available.
void save_file_open(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 cell: opened, inflated and trimmed.
void save_file_open_for(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The cell in s1: the packed body inflated into a block of its own, once.
void recording_body_expand(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 cell: the inflated body and the note's data freed.
void save_buffer_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The cell in t0, the repair flag in t1, the body-check flag in t2; v0 1 when a check failed
// without repair.
void save_file_validate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 cell.
void recording_note_delete(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 index (signed halfword); v0 the address of the word whose bit 0x20 it cleared.
void node_flag_word_clear_bit5(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// Inserts the recording cell `cell` into g_recording_list before the first recording with a
// greater time (equal times keep their arrival order).
void list_recording_by_time(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t cell);

runtime::GuestFunctionRows recording_notes_rows();

static_assert(g_recording_cells.width == 4 * kRecordingCells);
static_assert(g_recording_records.width == kRecordingRecordSize * kRecordingCells);

}  // namespace game
