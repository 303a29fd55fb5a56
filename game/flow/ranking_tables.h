#pragma once
// The tables that rank the best times of every profile found on the Controller Paks together:
// for each of twelve tracks three rows of five times, ascending, each tagged with the save
// context of the profile it came from. Clearing, merging one profile's times in, and the reset
// at start-up; a profile's entries leave again through the core services' group lists.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kRankingTracks = 12;
inline constexpr std::uint32_t kRankingRows = 3;
inline constexpr std::uint32_t kRankingPlaces = 5;

// ranking_tables_clear, ranking_tables_reset: no arguments.
void ranking_tables_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void ranking_tables_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// ranking_tables_merge: a0 save context.
void ranking_tables_merge(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows ranking_tables_rows();

}  // namespace game
