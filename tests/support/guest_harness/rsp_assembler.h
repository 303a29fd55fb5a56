#pragma once
// A small assembler for the console's signal processor, so that tests can write the programs
// they run as readable assembly. It knows the scalar unit's instructions in the MIPS
// assembler's own syntax (registers as $8 or $t0, `.set` lines ignored), which lets the same
// text go through the cross toolchain's assembler as an oracle, and the coprocessor-2
// instructions in this syntax:
//
//   vmulf  $v1, $v2, $v3[8]      vd, vs, vt with the element selector field e (0 to 15)
//   vmov   $v1[3], $v2[9]        vd with the destination element (0 to 7), vt[e]
//   lqv    $v1[0], 16($t0)       vt with the byte element (0 to 15), the offset in bytes
//   mfc2   $t0, $v1[4]           a scalar register and a vector register at byte element 4
//   cfc2   $t0, $vco             $vco, $vcc or $vce
//
// Besides instructions: `label:`, `.equ NAME, value`, `.word value, ...`, `.org address` (zero
// words, which are no-operations, up to the address), and the pseudo
// instructions nop, li, move, b, beqz and bnez. Operands are expressions of numbers,
// symbols, + - * and parentheses. `$vN` names a vector register where the instruction takes
// one and scalar register $v0 or $v1 otherwise.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct RspAssembly {
    std::vector<std::uint32_t> words;  // from the origin on
    std::map<std::string, std::uint32_t> symbols;

    // The value of a label or `.equ` name; throws std::out_of_range for an unknown one.
    std::uint32_t symbol(const std::string& name) const;
    // The words as big-endian bytes, the way a ROM holds them.
    std::vector<std::uint8_t> big_endian_bytes() const;
};

// Assembles `source` for IMEM address `origin`. Throws std::runtime_error naming the line of
// the first error.
RspAssembly assemble_rsp(std::string_view source, std::uint32_t origin = 0);

}  // namespace test_support
