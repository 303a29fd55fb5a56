#pragma once
// The runtime's input callbacks: controller state, rumble and device information per port,
// and the per-port accessory preferences they consult.
#include <array>
#include <cstdint>

namespace velkor {

// 0 Controller Pak, 1 Rumble Pak, per port, from the options file.
void set_accessory_preferences(const std::array<std::int32_t, 4>& preferences);
std::int32_t accessory_preference(int port);

bool get_n64_input(int port, std::uint16_t* buttons, float* x, float* y);
void set_rumble(int port, bool on);
std::uint64_t get_controller_info(int port);

}  // namespace velkor
