#pragma once
// The fourteen buttons of the N64 controller. A button's position in the table is its id
// everywhere bindings are kept or written.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velkor::input {

inline constexpr int kN64ButtonCount = 14;

// The button ids, positions in N64ButtonTable.
enum N64ButtonId : int {
    kButtonA,
    kButtonB,
    kButtonStart,
    kButtonZ,
    kButtonL,
    kButtonR,
    kButtonDUp,
    kButtonDDown,
    kButtonDLeft,
    kButtonDRight,
    kButtonCUp,
    kButtonCDown,
    kButtonCLeft,
    kButtonCRight,
};

struct N64Button {
    std::string_view name;  // matched exactly, case included
    std::uint16_t mask;     // the button's bit in the controller's button word
};

extern const std::array<N64Button, kN64ButtonCount> N64ButtonTable;

// The id of the button called `name`, if any.
std::optional<int> n64_button_id(std::string_view name);
// The name of button `id` (0..13).
std::string_view n64_button_name(int id);

}  // namespace velkor::input
