#pragma once
// The runtime's input callbacks: controller state, rumble and device information per port,
// and the per-port accessory and rumble flags that connect them.
#include <array>
#include <cstdint>

namespace velkor {

// 0 Controller Pak, 1 Rumble Pak, per port, from the options file.
void set_accessory_preferences(const std::array<std::int32_t, 4>& preferences);
std::int32_t accessory_preference(int port);

// Whether a device that can rumble is mapped to each port (the input system's rumble update).
void set_rumble_capable(const std::array<bool, 4>& capable);
bool rumble_capable(int port);
// The guest's motor state of a port, kept only where a Rumble Pak is in use.
bool rumble_requested(int port);

// Where the device information learns whether a Controller Pak image exists:
// velkor_pak::image_available unless replaced (nullptr restores it).
void set_controller_pak_query(bool (*query)());

bool get_n64_input(int port, std::uint16_t* buttons, float* x, float* y);
void set_rumble(int port, bool on);
// Device in the low 32 bits (0 none, 1 controller), accessory in the high 32 bits (0 none,
// 1 Rumble Pak, 2 Controller Pak).
std::uint64_t get_controller_info(int port);

}  // namespace velkor
