#pragma once
// The x86-64 no-operation instructions compilers fill a function's reserved entry with: a
// function is hookable when its entry is whole no-operation instructions, whichever encodings
// the compiler chose.
#include <cstddef>
#include <cstdint>

namespace runtime::mods {

// The length of the no-operation instruction at `bytes`, or 0 when none starts there that fits
// in `room` bytes. Takes the one-byte form (90, as GCC pads) and the long forms (0F 1F /0 with a
// memory operand the instruction never reads, as clang pads), each after any 66 and 2E prefixes.
std::size_t no_operation_length(const std::uint8_t* bytes, std::size_t room);

// Whether the `length` bytes at `bytes` are whole no-operation instructions and nothing else.
bool only_no_operations(const std::uint8_t* bytes, std::size_t length);

}  // namespace runtime::mods
