// A run is recorded in three planes of one heap block, each as long as the longest run of the
// track may need; at the end of the run they are taken together, checksummed and compressed
// with zlib's DEFLATE into the form the game's own inflater (mem_inflate) reads: a raw stream
// with a 1 KiB window, so the inflater's small work area holds it. The packed recording is
// copied behind its header into a block of its own, owned by a new recording cell; the raw
// block is given back.
//
// Nothing is packed (and the raw body is left as it is) when no recording cell is free, when
// the heap cannot hold the blocks the packing needs, or when the frame count does not fit the
// planes of the body's block: the recording is then never half-packed.
#include "game/flow/recording_packing.h"

#include <zlib.h>

#include <vector>

#include "game/flow/recording_notes.h"
#include "game/flow/save_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/pak_file_system/pak_layout.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kPlanes = 3;

// The planes' capacity: the track's time limit plus ten seconds of frames.
std::int32_t plane_capacity(const std::uint8_t* rdram) {
    const std::int32_t track = runtime::mem_s8(rdram, g_current_track.address);
    const float limit = runtime::mem_f32(rdram, kTrackTimeLimits + 4 * static_cast<std::uint32_t>(track));
    const auto seconds = static_cast<float>(10.0 + static_cast<double>(limit));
    const float frames = runtime::mem_f32(rdram, g_ticks_per_second.address) * seconds;
    return runtime::guest_convert_to_s32(static_cast<double>(frames), runtime::GuestRoundingMode::TowardZero);
}

std::uint32_t allocate(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine, std::uint32_t bytes) {
    return GuestCall(rdram, ctx).u32(0).u32(bytes).call(routine);
}

// zlib's deflate of `raw` in the recording's stream form, and the bound its buffer is sized
// by; empty (bound 0) when zlib fails. One stream serves both, so zlib is set up once.
struct Packed {
    std::vector<std::uint8_t> bytes;
    uLong bound = 0;
};
Packed pack(const std::vector<std::uint8_t>& raw) {
    z_stream stream{};
    if (deflateInit2(&stream, kRecordingPackLevel, Z_DEFLATED, kRecordingPackWindowBits, kRecordingPackMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    Packed packed{std::vector<std::uint8_t>(deflateBound(&stream, raw.size())), 0};
    packed.bound = static_cast<uLong>(packed.bytes.size());
    stream.next_in = const_cast<Bytef*>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = packed.bytes.data();
    stream.avail_out = static_cast<uInt>(packed.bytes.size());
    const int result = deflate(&stream, Z_FINISH);
    packed.bytes.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return {};
    return packed;
}

// The three planes' first `frames` bytes each, one after the other.
std::vector<std::uint8_t> gathered_planes(const std::uint8_t* rdram, std::uint32_t body, std::uint32_t capacity,
                                          std::uint32_t frames) {
    std::vector<std::uint8_t> raw(std::size_t{kPlanes} * frames);
    for (std::uint32_t p = 0; p < kPlanes; ++p) {
        runtime::copy_from_guest(rdram, body + p * capacity, raw.data() + std::size_t{p} * frames, frames);
    }
    return raw;
}

// The packed recording's data: the header, made a stored one, then the packed body from
// `packed` (its `packed_bytes`).
void fill_data(std::uint8_t* rdram, std::uint32_t data, std::uint32_t header, std::uint32_t packed,
               std::uint32_t packed_bytes, std::uint32_t raw_bytes, std::uint32_t raw_checksum,
               std::uint32_t packed_checksum) {
    runtime::copy_guest_to_guest(rdram, data, header, kRecordingHeaderSize);
    write_u8(rdram, data + recording_header::kVersion, kRecordingVersion);
    write_u32(rdram, data + recording_header::kBody, 0);
    write_u32(rdram, data + recording_header::kWord50, 0);
    write_u32(rdram, data + recording_header::kFrames, 0);
    write_u32(rdram, data + recording_header::kPackedLength, packed_bytes);
    write_u32(rdram, data + recording_header::kRawLength, raw_bytes);
    write_u32(rdram, data + recording_header::kChecksum,
              save_checksum(rdram, data + recording_header::kVersion, recording_header::kCheckedBytes));
    runtime::copy_guest_to_guest(rdram, data + kRecordingHeaderSize, packed, packed_bytes);
    write_u32(rdram, data + recording_header::kPackedChecksum, packed_checksum);
    write_u32(rdram, data + recording_header::kRawChecksum, raw_checksum);
}

void fill_record(std::uint8_t* rdram, std::uint32_t record, std::uint32_t header) {
    const auto copy = [&](std::uint32_t to, std::uint32_t from, std::uint32_t bytes) {
        runtime::copy_guest_to_guest(rdram, record + to, header + from, bytes);
    };
    copy(recording_record::kTrack, recording_header::kTrack, 1);
    copy(recording_record::kVariant, recording_header::kVariant, 1);
    copy(recording_record::kName, recording_header::kName, 13);
    copy(recording_record::kIdentity, recording_header::kIdentity, 8);
    copy(recording_record::kTime, recording_header::kTime, 4);
}

// The packing proper; the new recording cell, or 0 when nothing was packed.
std::uint32_t pack_recording(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t header, std::uint32_t pages_out) {
    const std::uint32_t body = mem_u32(rdram, header + recording_header::kBody);
    const std::uint32_t frames = mem_u32(rdram, header + recording_header::kFrames);
    const std::int32_t capacity = plane_capacity(rdram);
    const std::uint32_t body_bytes = GuestCall(rdram, ctx).u32(body).call(routine::heap_block_size);
    if (capacity < 0 || frames > static_cast<std::uint32_t>(capacity) ||
        std::uint64_t{kPlanes} * static_cast<std::uint32_t>(capacity) > body_bytes) {
        return 0;
    }
    const std::uint32_t cell = GuestCall(rdram, ctx).call(routine::save_file_record_alloc);
    if (cell == 0) return 0;

    const std::vector<std::uint8_t> raw = gathered_planes(rdram, body, static_cast<std::uint32_t>(capacity), frames);
    const Packed packing = pack(raw);
    const std::vector<std::uint8_t>& packed = packing.bytes;
    const std::uint32_t work =
        packing.bound == 0 ? 0
                           : allocate(rdram, ctx, routine::mem_alloc_top, static_cast<std::uint32_t>(packing.bound));
    const auto packed_bytes = static_cast<std::uint32_t>(packed.size());
    const std::uint32_t data_cell =
        work != 0 ? allocate(rdram, ctx, routine::mem_alloc_handle, packed_bytes + kRecordingHeaderSize) : 0;
    if (data_cell == 0) {
        if (work != 0) heap_free_locked(rdram, ctx, work);
        write_u32(rdram, cell, 0);
        return 0;
    }
    runtime::copy_to_guest(rdram, work, packed.data(), packed.size());

    runtime::write_u16(rdram, header + recording_header::kPackedMark, 0);
    heap_free_locked(rdram, ctx, body);
    write_u32(rdram, header + recording_header::kBody, 0);
    const std::uint32_t record = mem_u32(rdram, cell);
    runtime::fill_guest(rdram, record, 0, kRecordingRecordSize);
    write_u32(rdram, record + recording_record::kDataCell, data_cell);
    fill_data(rdram, mem_u32(rdram, data_cell), header, work, packed_bytes, static_cast<std::uint32_t>(raw.size()),
              save_checksum(raw), save_checksum(packed));
    heap_free_locked(rdram, ctx, work);
    fill_record(rdram, record, header);
    const std::uint32_t data_bytes = GuestCall(rdram, ctx).u32(data_cell).call(routine::heap_block_size);
    write_u8(rdram, pages_out, static_cast<std::uint8_t>((data_bytes + pak::kPageBytes - 1) / pak::kPageBytes));
    return cell;
}

}  // namespace

void buffer_deflate_store(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t header = arg_u32(rdram, ctx, 0);
    const std::uint32_t pages_out = arg_u32(rdram, ctx, 1);
    // Set last: every call the packing makes returns through v0 as well.
    runtime::return_u32(ctx, pack_recording(rdram, ctx, header, pages_out));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRecordingPackingRows[] = {
    {routine::buffer_deflate_store, buffer_deflate_store, 0},
};

}  // namespace

runtime::GuestFunctionRows recording_packing_rows() { return kRecordingPackingRows; }

}  // namespace game
