#include "runtime/mods/no_operation_instructions.h"

namespace runtime::mods {

namespace {

constexpr std::uint8_t kNop = 0x90;
constexpr std::uint8_t kOperandSizePrefix = 0x66;
constexpr std::uint8_t kSegmentPrefix = 0x2E;

}  // namespace

std::size_t no_operation_length(const std::uint8_t* bytes, std::size_t room) {
    std::size_t length = 0;
    while (length < room && (bytes[length] == kOperandSizePrefix || bytes[length] == kSegmentPrefix)) ++length;
    if (length < room && bytes[length] == kNop) return length + 1;
    if (length + 3 > room || bytes[length] != 0x0F || bytes[length + 1] != 0x1F) return 0;
    const std::uint8_t modrm = bytes[length + 2];
    length += 3;
    if (((modrm >> 3) & 7) != 0) return 0;  // the other 0F 1F encodings are reserved, not nops
    const unsigned mod = modrm >> 6;
    const unsigned rm = modrm & 7;
    if (mod == 3) return length;
    // With mod 0, r/m 5 is a 32-bit displacement alone, and a SIB byte's base 5 is too.
    bool displacement_only = mod == 0 && rm == 5;
    if (rm == 4) {
        if (length >= room) return 0;
        displacement_only = mod == 0 && (bytes[length] & 7) == 5;
        ++length;
    }
    if (mod == 1) length += 1;
    if (mod == 2 || displacement_only) length += 4;
    return length <= room ? length : 0;
}

bool only_no_operations(const std::uint8_t* bytes, std::size_t length) {
    for (std::size_t at = 0; at < length;) {
        const std::size_t step = no_operation_length(bytes + at, length - at);
        if (step == 0) return false;
        at += step;
    }
    return true;
}

}  // namespace runtime::mods
