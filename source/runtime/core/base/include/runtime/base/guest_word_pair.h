#pragma once
// Two neighbouring guest words read in one access, for records whose two words are used
// together (a decoding-table entry, a window over a byte stream) on a path where the second
// load would otherwise wait for its own address computation.
#include <cstdint>
#include <cstring>

#include "runtime/base/guest_memory.h"

namespace runtime {

struct GuestWordPair {
    std::uint32_t first;   // the word at the address
    std::uint32_t second;  // the word four bytes on
};

// The aligned words at `address` and `address + 4`.
inline GuestWordPair mem_u32_pair(const std::uint8_t* rdram, std::uint32_t address) {
    std::uint32_t words[2];
    std::memcpy(words, rdram + host_offset(address), sizeof(words));
    return {words[0], words[1]};
}

}  // namespace runtime
