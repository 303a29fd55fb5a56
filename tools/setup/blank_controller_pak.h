#pragma once
// The Controller Pak image a new player gets: formatted, with no notes.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace velkor::setup {

inline constexpr std::size_t kBlankPakSize = 32768;

// A blank pak whose identification blocks carry `serial` (24 bytes) as their random part.
std::vector<std::uint8_t> blank_controller_pak(std::span<const std::uint8_t, 24> serial);

// The same with 24 bytes from the system's generator; throws "Cannot initialize a Controller
// Pak." when it cannot be used.
std::vector<std::uint8_t> new_blank_controller_pak();

}  // namespace velkor::setup
