#pragma once
// What the race display's per-frame descriptor routines share: the view count and the layout
// tables that place an element per view or per screen, the hidden flag and republishing of a
// descriptor, the race modes they test, and the fixed cells in which times are laid out.
#include <cstdint>

#include "runtime/base/guest_calling_convention.h"

namespace game {

inline constexpr std::uint32_t kModeTimedDemo = 0x8u;
inline constexpr std::uint32_t kModeRaceIntro = 0x200000u;
inline constexpr std::uint32_t kModeRace = 0x400000u;

// The number of views, 1 to 4 (the halfword as the game keeps it, taken signed).
std::int32_t race_view_count(const std::uint8_t* rdram);
bool game_mode_has(const std::uint8_t* rdram, std::uint32_t bits);
bool option_on(const std::uint8_t* rdram, std::uint32_t option_byte);
// Vehicle v's finished byte is 1.
bool vehicle_finished(const std::uint8_t* rdram, std::uint32_t vehicle);
// The vehicle a view's race record names.
std::uint32_t view_vehicle(const std::uint8_t* rdram, std::uint32_t view);

struct LayoutPlace {
    std::int32_t x, y;
};
// Entry (views, view) of a per-view table: 32 bytes per view count, 8 per view.
LayoutPlace per_view_place(const std::uint8_t* rdram, std::uint32_t table, std::int32_t views, std::uint32_t view);
// Entry of a per-screen table: 8 bytes per view count.
LayoutPlace per_screen_place(const std::uint8_t* rdram, std::uint32_t table, std::int32_t views);

// sprite_set of the descriptor.
void publish_descriptor(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t descriptor);
// The hidden byte made `hidden`, republished only when it changed.
void set_descriptor_hidden(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t descriptor,
                           std::uint8_t hidden);
bool descriptor_hidden(const std::uint8_t* rdram, std::uint32_t descriptor);
// The routine word cleared: the descriptor keeps what it showed last and is not called again.
void stop_descriptor_routine(std::uint8_t* rdram, std::uint32_t descriptor);

// The cells of a time in the current font: a digit cell ('8' and one pixel) and a separator
// cell (':' and one pixel, measured without fixed width, which is then put back).
struct TimeCells {
    std::int32_t digit;
    std::int32_t separator;
    // Advance after a character that sits between a digit cell and a separator.
    std::int32_t half() const;
};
TimeCells measure_time_cells(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_char_width of one character.
std::int32_t character_width(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint8_t character);

}  // namespace game
