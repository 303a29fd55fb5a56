#pragma once
// A race series' entrants, standings and schedule, rebuilt from the few bytes and the seed the
// series player's save holds.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kEntrantCount = 6;
inline constexpr std::uint32_t kEntrantSize = 76;
inline constexpr std::uint32_t kSeriesSlots = 24;  // races a series can hold
inline constexpr std::uint32_t kSeriesRaceSize = 5;
inline constexpr std::uint8_t kNoResult = 6;
inline constexpr std::uint32_t entrant_record(std::uint32_t e) { return kEntrantRecords + kEntrantSize * e; }
inline constexpr std::uint32_t series_race(std::uint32_t r) { return kCourseEntries + kSeriesRaceSize * r; }

namespace entrant {
inline constexpr std::uint32_t kNameIndex = 0x00;
inline constexpr std::uint32_t kStanding = 0x01;
inline constexpr std::uint32_t kPoints = 0x02;  // u16
inline constexpr std::uint32_t kResults = 0x04;
inline constexpr std::uint32_t kResultPoints = 0x1C;
inline constexpr std::uint32_t kCoursePace = 0x34;  // u16 per course
}  // namespace entrant

namespace series_race_field {
inline constexpr std::uint32_t kTrack = 0;
inline constexpr std::uint32_t kMirrored = 1;
inline constexpr std::uint32_t kMirrorMode = 2;
inline constexpr std::uint32_t kFogLevel = 3;
inline constexpr std::uint32_t kExtraSetting = 4;
}  // namespace series_race_field

static_assert(entrant::kCoursePace + 2 * 12 == kEntrantSize);
static_assert(kCourseEntries + kSeriesRaceSize * kSeriesSlots == kEntrantRecords);

// race_entrants_setup: no arguments.
void race_entrants_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows series_entrant_rows();

}  // namespace game
