#pragma once
// The VI registers of a game showing one image at the usual output of 240 lines: rows of
// `width` pixels of 16 bits (pixel type 2) or 32 bits (type 3), no gamma, the origin one line
// past the image's first byte as the console's VI wants it.
#include "lantern/src/hle/vi_registers.h"

#include <array>
#include <cstdint>

namespace test_support {

inline Lantern::VIRegisters viShowingImage(std::uint32_t image, std::uint32_t pixelType = 2,
                                           std::uint32_t width = 320) {
    Lantern::VIRegisters registers;
    registers.status = pixelType;
    registers.origin = image + width * (pixelType == 3 ? 4 : 2);
    registers.width = width;
    registers.hStart = (0x6C << 16) | 0x2EC;
    registers.vStart = (0x25 << 16) | 0x1FF;
    registers.xScale = 0x200;
    registers.yScale = 0x400;
    return registers;
}

// The fourteen registers as words in hardware order, as the core record hands them over.
inline std::array<std::uint32_t, 14> viRegisterWords(const Lantern::VIRegisters& r) {
    return {r.status, r.origin, r.width,  r.intr,   r.currentLine, r.burst,  r.vSync,
            r.hSync,  r.leap,   r.hStart, r.vStart, r.vBurst,      r.xScale, r.yScale};
}

}  // namespace test_support
