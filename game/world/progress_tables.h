#pragma once
// The per-player progress flag tables the front end reads (seven byte tables of four rows),
// their any-player column tests and row getters, the race's 4 x 4 score matrix, and the
// accumulation of one save's records into the game-wide totals the records screens show.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

struct ProgressTable {
    std::uint32_t address;
    std::uint32_t columns;
};
// In the order the race end snapshots and compares them.
inline constexpr ProgressTable kProgressW19{g_progress_table_1.address, 19};
inline constexpr ProgressTable kProgressW13{g_progress_table_2.address, 13};
inline constexpr ProgressTable kProgressW4{g_progress_table_3.address, 4};
inline constexpr ProgressTable kProgressW8{g_progress_table_4.address, 8};
inline constexpr ProgressTable kProgressW9{g_progress_table_5.address, 9};
inline constexpr ProgressTable kProgressW5{g_progress_table_6.address, 5};
inline constexpr ProgressTable kProgressW6{g_progress_table_7.address, 6};
inline constexpr std::uint32_t kProgressFlagRows = 4;
// Bytes 1..3: levels reached in the records screen, taken as earned series podiums.
inline constexpr std::uint32_t kProgressLevelFlags = g_progress_table_8.address;

static_assert(g_progress_table_1.width == 19 * kProgressFlagRows &&
              g_progress_table_2.width == 13 * kProgressFlagRows && g_progress_table_3.width == 4 * kProgressFlagRows &&
              g_progress_table_4.width == 8 * kProgressFlagRows && g_progress_table_5.width == 9 * kProgressFlagRows &&
              g_progress_table_6.width == 5 * kProgressFlagRows && g_progress_table_7.width == 6 * kProgressFlagRows);

// grid_column_any_*: a0 column; v0 1 when any present player's byte in it is set.
void grid_column_any_w19(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void grid_column_any_w4(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// grid_byte_get_*: a0 row, a1 column; v0 the signed byte.
void grid_byte_get_w13(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void grid_byte_get_w8(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void grid_byte_get_w9(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void grid_byte_get_w5(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void grid_byte_get_w6(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// player_byte_set: a0 row, a1 column (signed bytes), a2 amount added to the score byte.
void player_byte_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// stats_accumulate: a0 the save cell whose loaded records are added into the totals.
void stats_accumulate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows progress_table_rows();

}  // namespace game
