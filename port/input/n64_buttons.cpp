// The N64 button table: one row per button, in the order that gives each button its id. The
// configuration file names buttons by these names, and the keyboard and the device profiles
// press them by these masks.
#include "port/input/n64_buttons.h"

namespace velkor::input {

const std::array<N64Button, kN64ButtonCount> N64ButtonTable{{
    {"A", 0x8000},
    {"B", 0x4000},
    {"Start", 0x1000},
    {"Z", 0x2000},
    {"L", 0x0020},
    {"R", 0x0010},
    {"D-Up", 0x0800},
    {"D-Down", 0x0400},
    {"D-Left", 0x0200},
    {"D-Right", 0x0100},
    {"C-Up", 0x0008},
    {"C-Down", 0x0004},
    {"C-Left", 0x0002},
    {"C-Right", 0x0001},
}};

std::optional<int> n64_button_id(std::string_view name) {
    for (int id = 0; id < kN64ButtonCount; ++id) {
        if (N64ButtonTable[static_cast<std::size_t>(id)].name == name) return id;
    }
    return std::nullopt;
}

std::string_view n64_button_name(int id) { return N64ButtonTable.at(static_cast<std::size_t>(id)).name; }

}  // namespace velkor::input
