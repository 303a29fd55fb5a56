#pragma once
// The compressed forms of the track data: a polygon's vertex index list with its run bytes, a
// cell's packed polygon runs, and the polygon matrices in 1.14 fixed point.
#include <cstdint>
#include <span>

#include "runtime/base/guest_function_row.h"

namespace game {

// Decodes the vertex list at `list` into at most out.size() indices (a run reaching past the
// list's count is cut there). Returns the number written and stores the u16 that follows the
// list in `surface`; false (nothing stored) when the stream runs out of RAM.
bool decode_vertex_list(const std::uint8_t* rdram, std::uint32_t list, std::int32_t count, std::span<std::uint16_t> out,
                        std::uint32_t& written, std::uint16_t& surface);
// Decodes `count` packed run words at `words`: `preferred` first, the others in reverse stream
// order. Writes at most out.size() indices; false when the words run out of RAM.
bool decode_cell_list(const std::uint8_t* rdram, std::uint32_t words, std::int32_t count, std::int32_t preferred,
                      std::span<std::uint16_t> out);
// Nine s16 in 1.14 fixed point at `source` as floats.
void unpack_fixed14(const std::uint8_t* rdram, std::uint32_t source, float out[9]);

// index_list_decode: a0 list, a1 count, a2 output halfwords; v0 the u16 after the list.
void index_list_decode(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// index_list_decode_packed: a0 first word, a1 count, a2 output halfwords, a3 preferred index.
void index_list_decode_packed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mat3_unpack_fixed14: a0 nine floats out, a1 nine s16.
void mat3_unpack_fixed14(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows track_list_decoder_rows();

}  // namespace game
