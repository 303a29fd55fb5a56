#pragma once
// What every handler of an instance script command shares: its form, and the operands it
// reads from the interpreter's copy of the 8-byte command (bytes b0..b7 in memory order).
#include <cstdint>

#include "runtime/base/guest_calling_convention.h"

namespace game {

// A handler: the instance, the command copy and the sub-operation of handlers that serve
// several codes; a result whose low byte is not 0 ends the instance's commands for the tick.
using ScriptHandler = std::uint32_t (*)(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                        std::uint32_t command, std::uint32_t sub);

// The operands of a command in guest memory.
class ScriptCommand {
public:
    ScriptCommand(const std::uint8_t* rdram, std::uint32_t address) : rdram_(rdram), address_(address) {}
    std::uint8_t b(std::uint32_t n) const { return runtime::mem_u8(rdram_, address_ + n); }
    std::int8_t s8(std::uint32_t n) const { return static_cast<std::int8_t>(b(n)); }
    std::uint16_t half(std::uint32_t n) const { return static_cast<std::uint16_t>((b(n) << 8) | b(n + 1)); }
    std::uint16_t h01() const { return half(0); }
    std::uint16_t h45() const { return half(4); }
    std::uint16_t h67() const { return half(6); }
    std::uint32_t word0() const { return (static_cast<std::uint32_t>(h01()) << 16) | half(2); }
    std::uint32_t word1() const { return (static_cast<std::uint32_t>(h45()) << 16) | h67(); }
    std::uint32_t op() const { return b(3) & 0x7Fu; }
    std::uint32_t address() const { return address_; }

private:
    const std::uint8_t* rdram_;
    std::uint32_t address_;
};

// Writes the two words of a command copy (handlers rewrite the copy, never the script).
inline void write_command(std::uint8_t* rdram, std::uint32_t command, std::uint32_t word0, std::uint32_t word1) {
    for (std::uint32_t i = 0; i < 4; ++i) {
        runtime::write_u8(rdram, command + i, static_cast<std::uint8_t>(word0 >> (24 - 8 * i)));
        runtime::write_u8(rdram, command + 4 + i, static_cast<std::uint8_t>(word1 >> (24 - 8 * i)));
    }
}

// The guest form of a handler: a0 instance, a1 command, a2 sub-operation; v0 its result.
template <ScriptHandler H>
void guest_script_handler(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, H(rdram, ctx, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1),
                               runtime::arg_u32(rdram, ctx, 2)));
}

}  // namespace game
