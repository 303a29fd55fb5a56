#pragma once
// Writes of signed guest halfwords for the race tests' fixtures (the runtime's accessors write
// unsigned values).
#include <cstdint>

#include "runtime/base/guest_memory.h"

namespace vehicle_simulation_test {

inline void write_s16(std::uint8_t* rdram, std::uint32_t address, std::int32_t value) {
    runtime::write_u16(rdram, address, static_cast<std::uint16_t>(value));
}

}  // namespace vehicle_simulation_test
