// The track's index lists are compressed two ways. A vertex list is a stream of big-endian
// indices where a byte of 224 or more after an entry (never after the last) adds that many
// consecutive indices; a byte below 224 is the next index's high byte. A cell's polygon list is
// a stream of words holding a first index and a run length, and its decoder puts a preferred
// index first and the rest behind it in reverse order, filling from both ends of the output.
// The counts and runs come from the track resource, so a run that reaches past the count the
// caller gives is cut there: the output array, sized by that count, is never overrun, and a
// stream that leaves the console's RAM is not read.
#include "game/system_services/track/track_list_decoders.h"

#include <vector>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint8_t kRunByte = 224;

bool readable(std::uint32_t address, std::uint32_t bytes) { return runtime::guest_ram_bytes_from(address) >= bytes; }

// The lists' halfwords need not be aligned: run bytes and count bytes sit between them.
std::uint16_t stream_u16(const std::uint8_t* rdram, std::uint32_t address) {
    return static_cast<std::uint16_t>(mem_u8(rdram, address) << 8 | mem_u8(rdram, address + 1));
}

}  // namespace

bool decode_vertex_list(const std::uint8_t* rdram, std::uint32_t list, std::int32_t count, std::span<std::uint16_t> out,
                        std::uint32_t& written, std::uint16_t& surface) {
    written = 0;
    std::uint32_t at = list;
    for (std::int32_t left = count; left > 0;) {
        if (!readable(at, 3)) return false;
        const std::uint16_t index = stream_u16(rdram, at);
        at += 2;
        std::uint32_t run = 0;
        if (left >= 2 && mem_u8(rdram, at) >= kRunByte) {
            run = mem_u8(rdram, at) & 0x1Fu;
            ++at;
        }
        for (std::uint32_t k = 0; k <= run && written < out.size(); ++k)
            out[written++] = static_cast<std::uint16_t>(index + k);
        left -= static_cast<std::int32_t>(run + 1);
    }
    if (!readable(at, 2)) return false;
    surface = stream_u16(rdram, at);
    return true;
}

bool decode_cell_list(const std::uint8_t* rdram, std::uint32_t words, std::int32_t count, std::int32_t preferred,
                      std::span<std::uint16_t> out) {
    std::size_t front = 0;
    std::size_t back = out.size();  // one past the next back position
    std::uint32_t at = words;
    for (std::int32_t left = count; left > 0 && front < back; at += 2) {
        if (!readable(at, 2)) return false;
        const std::uint16_t word = stream_u16(rdram, at);
        const std::uint32_t run = word >> 13;
        const std::uint32_t first = word & 0x1FFFu;
        left -= static_cast<std::int32_t>(run + 1);
        for (std::uint32_t k = 0; k <= run && front < back; ++k) {
            const std::uint32_t index = first + k;
            if (static_cast<std::int32_t>(index) == preferred)
                out[front++] = static_cast<std::uint16_t>(index);
            else
                out[--back] = static_cast<std::uint16_t>(index);
        }
    }
    return true;
}

void unpack_fixed14(const std::uint8_t* rdram, std::uint32_t source, float out[9]) {
    for (std::uint32_t k = 0; k < 9; ++k)
        out[k] = static_cast<float>(runtime::mem_s16(rdram, source + 2 * k)) * 0x1p-14f;
}

void index_list_decode(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t list = runtime::arg_u32(rdram, ctx, 0);
    const std::int32_t count = runtime::arg_s32(rdram, ctx, 1);
    const std::uint32_t out = runtime::arg_u32(rdram, ctx, 2);
    // No list holds more indices than RAM holds bytes.
    const std::int32_t room = static_cast<std::int32_t>(runtime::kGuestRamSize);
    std::vector<std::uint16_t> indices(count > 0 ? static_cast<std::size_t>(count < room ? count : room) : 0u);
    std::uint32_t written = 0;
    std::uint16_t surface = 0;
    if (!decode_vertex_list(rdram, list, count, indices, written, surface) || !readable(out, 2 * written)) {
        record_track_data_fault("vertex list outside RAM", list);
        runtime::return_u32(ctx, 0);
        return;
    }
    for (std::uint32_t k = 0; k < written; ++k) runtime::write_u16(rdram, out + 2 * k, indices[k]);
    runtime::return_u32(ctx, surface);
}

void index_list_decode_packed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t words = runtime::arg_u32(rdram, ctx, 0);
    const std::int32_t count = runtime::arg_s32(rdram, ctx, 1);
    const std::uint32_t out = runtime::arg_u32(rdram, ctx, 2);
    const std::int32_t preferred = runtime::arg_s32(rdram, ctx, 3);
    if (count <= 0) return;
    if (count > static_cast<std::int32_t>(runtime::kGuestRamSize / 2)) {
        record_track_data_fault("cell list output outside RAM", out);
        return;
    }
    // The output is filled from both ends: read what the caller has there so that slots a
    // short stream leaves unwritten keep their contents, as the game's own decoder leaves them.
    std::vector<std::uint16_t> indices(static_cast<std::size_t>(count));
    if (!readable(out, 2 * static_cast<std::uint32_t>(count))) {
        record_track_data_fault("cell list output outside RAM", out);
        return;
    }
    for (std::size_t k = 0; k < indices.size(); ++k)
        indices[k] = mem_u16(rdram, out + 2 * static_cast<std::uint32_t>(k));
    if (!decode_cell_list(rdram, words, count, preferred, indices))
        record_track_data_fault("cell list outside RAM", words);
    for (std::size_t k = 0; k < indices.size(); ++k)
        runtime::write_u16(rdram, out + 2 * static_cast<std::uint32_t>(k), indices[k]);
}

void mat3_unpack_fixed14(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    float m[9];
    unpack_fixed14(rdram, runtime::arg_u32(rdram, ctx, 1), m);
    const std::uint32_t out = runtime::arg_u32(rdram, ctx, 0);
    for (std::uint32_t k = 0; k < 9; ++k) runtime::write_f32(rdram, out + 4 * k, m[k]);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kTrackListDecoderRows[] = {
    {routine::index_list_decode, index_list_decode, 0},
    {routine::mat3_unpack_fixed14, mat3_unpack_fixed14, 0},
    {routine::index_list_decode_packed, index_list_decode_packed, 0},
};

}  // namespace

runtime::GuestFunctionRows track_list_decoder_rows() { return kTrackListDecoderRows; }

}  // namespace game
