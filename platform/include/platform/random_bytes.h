#pragma once
// Random bytes from the operating system's generator, fit for identifiers nobody may guess.
#include <cstdint>
#include <span>

namespace platform {

// Fills `bytes`; false when the generator cannot be used.
bool fill_random(std::span<std::uint8_t> bytes);

}  // namespace platform
