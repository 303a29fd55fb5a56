#pragma once
// The results screen after a race: its per-frame routine, page 1 (title, results menu and the
// standings table of the game type) and page 2 (the lap-time table, or the statistics of game
// types 4 and 6), all drawn on one grid of coloured cells with centred texts, and the cell
// rectangle routine the tables paint with.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kResultsCellWidth = 60;

// A cell's colour: red, green, blue and alpha as one word, red highest.
inline constexpr std::uint32_t cell_rgba(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red << 24 | green << 16 | blue << 8 | 192u;
}
// The cell colour of player colour `k` (black for any k outside 0..3).
std::uint32_t player_cell_colour(std::int32_t k);

// The five commands of one filled rectangle, appended whole to the open library list; nothing
// with no list open or no room left.
void fill_screen_rect(std::uint8_t* rdram, std::int32_t x, std::int32_t width, std::int32_t y, std::int32_t height,
                      std::uint32_t rgba);

// The unsigned minutes, seconds and thousandths of a time in seconds (a negative part converts
// to 0xFFFFFFFF before the remainder is taken).
struct ResultsTime {
    std::uint32_t minutes;
    std::uint32_t seconds;
    std::uint32_t thousandths;
};
ResultsTime results_time(float seconds);

// func_80102F30: a0 the calling descriptor (not read); v0 = 1.
void func_80102F30(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// func_8010221C: page 1.
void func_8010221C(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// screen_fill_rect: a2 address of the four colour bytes; t1 x, t2 width, t3 y, t4 height.
void screen_fill_rect(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The standings of game types 0, 2, 3 and 5, of game type 4 and of game type 6.
void results_table_race(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void results_table_type4(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void results_table_type6(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The statistics of game type 4 (event counters) and game type 6 (score matrix).
void results_events_type4(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void results_matrix_type6(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows results_screen_rows();

}  // namespace game
