#pragma once
// One display-list command and the form every command handler takes. RDRAM holds 32-bit words
// in host byte order, so w0 and w1 read as native values; the opcode is the top byte of w0.
#include <cstdint>

namespace Lantern {

class RenderState;

struct DisplayList {
    std::uint32_t w0;
    std::uint32_t w1;
};
static_assert(sizeof(DisplayList) == 8);

// A handler runs the command at *cursor. It advances the cursor by 8 bytes per following
// command it consumes, sets it to the jump target minus 8 bytes to jump (the loop steps 8 bytes
// after every handler), and sets it to null to end the list.
using GBIFunction = void (*)(RenderState* state, DisplayList** cursor);

// w0 bits first..first+count-1.
inline constexpr std::uint32_t bitField(std::uint32_t word, int first, int count) {
    return (word >> first) & ((count >= 32) ? 0xFFFFFFFFu : ((1u << count) - 1));
}

}  // namespace Lantern
