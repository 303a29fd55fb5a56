// A row of the best-recordings table is a run of consecutive 44-byte recording records, worst
// first and best last. A new recording walks the row from the worst end until it meets one
// that is at least as good on the same track and variant; it takes the place just before it,
// the records below move one place towards the worst end and the worst one drops out with its
// blocks. So a recording as good as one already kept ranks behind it, and a row whose worst
// entry beats the new recording is left alone. A recording of a track that has no row is not
// kept.
#include "game/flow/best_recordings.h"

#include "game/flow/recording_notes.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kNameBytes = 13;

// The row of a recording: by track and variant with the expansion memory, else the one row.
// Only tracks 0..5 have rows: another track (with or without the variant) would otherwise land
// in the variant row of a different track. -1 = no row.
std::int32_t row_of(const std::uint8_t* rdram, std::uint32_t data) {
    if (mem_u8(rdram, g_ram_expanded.address) == 0) return 0;
    const std::int32_t track = runtime::mem_s8(rdram, data + recording_header::kTrack);
    if (track < 0 || track >= kVariantRowOffset) return -1;
    return track + (mem_u8(rdram, data + recording_header::kVariant) != 0 ? kVariantRowOffset : 0);
}

std::uint32_t rows(const std::uint8_t* rdram) {
    return mem_u8(rdram, g_ram_expanded.address) != 0 ? kBestRecordingRows : 1;
}

std::uint32_t entry_record(const std::uint8_t* rdram, std::uint32_t row, std::uint32_t count, std::uint32_t i) {
    return mem_u32(rdram, mem_u32(rdram, g_best_recordings.address) + 4 * (count * row + i));
}

// Whether the kept record is at least as good as the recording `data` on the same track and
// variant.
bool better_or_equal(const std::uint8_t* rdram, std::uint32_t record, std::uint32_t data) {
    const std::uint32_t cell = mem_u32(rdram, record + recording_record::kDataCell);
    if (cell == 0) return false;
    const std::uint32_t kept = mem_u32(rdram, cell);
    return mem_u8(rdram, kept + recording_header::kTrack) == mem_u8(rdram, data + recording_header::kTrack) &&
           mem_u8(rdram, kept + recording_header::kVariant) == mem_u8(rdram, data + recording_header::kVariant) &&
           !(runtime::mem_f32(rdram, kept + recording_header::kTime) >
             runtime::mem_f32(rdram, data + recording_header::kTime));
}

// The worst record's blocks go with it.
void drop_blocks(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    for (std::uint32_t field : {recording_record::kDataCell, recording_record::kBodyCell}) {
        if (const std::uint32_t cell = mem_u32(rdram, record + field); cell != 0) heap_free_locked(rdram, ctx, cell);
    }
}

void fill(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint32_t data, std::uint32_t body) {
    const auto copy = [&](std::uint32_t to, std::uint32_t from, std::uint32_t bytes) {
        runtime::copy_guest_to_guest(rdram, to, from, bytes);
    };
    runtime::fill_guest(rdram, record, 0, kRecordingRecordSize);
    copy(record + recording_record::kTrack, data + recording_header::kTrack, 1);
    copy(record + recording_record::kVariant, data + recording_header::kVariant, 1);
    copy(record + recording_record::kName, data + recording_header::kName, kNameBytes);
    copy(record + recording_record::kIdentity, data + recording_header::kIdentity, 8);
    copy(record + recording_record::kTime, data + recording_header::kTime, 4);
    const std::uint32_t packed = mem_u32(rdram, data + recording_header::kPackedLength);
    const std::uint32_t cell =
        GuestCall(rdram, ctx).u32(0).u32(packed + kRecordingHeaderSize).call(routine::mem_alloc_handle);
    write_u32(rdram, record + recording_record::kDataCell, cell);
    if (cell == 0) return;
    const std::uint32_t copy_data = mem_u32(rdram, cell);
    copy(copy_data, data, kRecordingHeaderSize);
    copy(copy_data + kRecordingHeaderSize, body, packed);
    write_u32(rdram, copy_data + recording_header::kBody, 0);
    write_u32(rdram, copy_data + recording_header::kWord50, 0);
    write_u32(rdram, copy_data + recording_header::kFrames, 0);
}

}  // namespace

void record_table_insert(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t data = arg_u32(rdram, ctx, 0);
    const std::uint32_t body = arg_u32(rdram, ctx, 1);
    const std::uint32_t count = mem_u8(rdram, g_best_recordings_count.address);
    const std::int32_t row = row_of(rdram, data);
    if (count == 0 || row < 0 || static_cast<std::uint32_t>(row) >= rows(rdram)) return;
    const auto r = static_cast<std::uint32_t>(row);
    std::int32_t position = static_cast<std::int32_t>(count) - 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (better_or_equal(rdram, entry_record(rdram, r, count, i), data)) {
            position = static_cast<std::int32_t>(i) - 1;
            break;
        }
    }
    if (position < 0) return;
    const std::uint32_t worst = entry_record(rdram, r, count, 0);
    drop_blocks(rdram, ctx, worst);
    const auto place = static_cast<std::uint32_t>(position);
    runtime::copy_guest_to_guest(rdram, worst, worst + kRecordingRecordSize, kRecordingRecordSize * place);
    fill(rdram, ctx, worst + kRecordingRecordSize * place, data, body);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kBestRecordingsRows[] = {
    {routine::record_table_insert, record_table_insert, 0},
};

}  // namespace

runtime::GuestFunctionRows best_recordings_rows() { return kBestRecordingsRows; }

}  // namespace game
