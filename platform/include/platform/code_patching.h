#pragma once
// Writing into the program's own machine code while it runs (a jump written over the start of
// a function so that its callers reach another one).
#include <cstddef>

namespace platform {

// Copies `length` bytes over the code at `address`. The pages that hold them are made writable
// for the copy and then given back the protection they had; they stay executable all along,
// because the calling thread or another one may be running code on the same pages. Returns
// false, with nothing written, when the address is not in the program's memory or the
// protection cannot be changed.
bool write_code_bytes(void* address, const void* bytes, std::size_t length);

}  // namespace platform
