#pragma once
// Building the multi-level lookup tables of a canonical Huffman code in the work area.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

struct InflateTableRequest {
    std::uint32_t lengths;      // guest array of code lengths (words)
    std::uint32_t count;        // number of codes, at most 288
    std::uint32_t plain_count;  // codes below this are plain values (literals, end of block)
    std::uint32_t bases;        // guest halfwords: value of code plain_count + i
    std::uint32_t extras;       // guest halfwords: extra bits of code plain_count + i
    std::uint32_t lookup_bits;  // first-level width wanted
};

struct InflateTable {
    std::uint32_t result;       // kInflateOk, kInflateBad (incomplete), kInflateOversubscribed, kInflateNoMemory
    std::uint32_t table;        // guest address of the first level; 0 when every length is 0
    std::uint32_t lookup_bits;  // first-level width used
};

InflateTable build_inflate_table(std::uint8_t* rdram, const InflateTableRequest& request);

// Guest routine inflate_table_build: a0 lengths, a1 count, a2 plain count, a3 bases,
// sp+16 extras, sp+20 where to store the table, sp+24 in/out lookup width; v0 the result.
void inflate_table_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

}  // namespace game
