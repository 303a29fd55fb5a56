#pragma once
// Finding the low-bit mask in a function's instructions: `andi t, x, 1`, then `negu t, t`
// (subu t, zero, t), then `and t, t, k`, which leaves in t the value of k when x is odd and
// zero when it is even. Compilers make it of `k & -(x & 1)`, as in the bit loop of a CRC; as
// three dependent operations it is the longest chain of such a loop, and a generator may
// produce it as a test of bit 0 and a conditional move instead.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/recompiler/mips_decoder.h"

namespace recompiler {

// A mask found at instruction `first`: its registers and the places of its other two
// instructions.
struct LowBitMask {
    std::uint32_t t;  // the result
    std::uint32_t x;  // whose bit 0 is tested
    std::uint32_t k;  // the value kept when the bit is set
    std::size_t negate;
    std::size_t mask;
};

// The mask that begins at instruction `first`, when its result is the same as that of one
// operation there: no path enters it but through its first instruction, and it is no delay
// slot. Other instructions may stand among its three, each a plain operation that neither reads
// nor writes t nor writes k; they may write x, which only the first instruction reads.
// `may_join(i)` says whether instruction i, after the first, may be part of it (no branch
// targets it and the recompiler gives it no part of its own, as jump tables' instructions).
std::optional<LowBitMask> find_low_bit_mask(const std::vector<Instruction>& instructions, std::size_t first,
                                            const std::function<bool(std::size_t)>& may_join);

}  // namespace recompiler
