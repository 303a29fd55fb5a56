#pragma once
// The video interface's fourteen registers of one retrace, in the hardware's order, as the
// "VI Thread" computes them and the renderer reads them.
#include <array>
#include <cstdint>

namespace guestos {

enum ViRegister : int {
    kViControl = 0,
    kViOrigin = 1,
    kViWidth = 2,
    kViIntr = 3,
    kViCurrent = 4,
    kViBurst = 5,
    kViSync = 6,
    kViHSync = 7,
    kViLeap = 8,
    kViHStart = 9,
    kViVStart = 10,
    kViVBurst = 11,
    kViXScale = 12,
    kViYScale = 13,
    kViRegisterCount = 14,
};

using ViRegisters = std::array<std::uint32_t, kViRegisterCount>;

}  // namespace guestos
