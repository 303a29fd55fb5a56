#pragma once
// The race entrants (EntrantRecord, 76 bytes, six from kEntrantRecords): the world fills them
// for a race or a cup; the progress screen and the cup pages read the driver, placings and
// points, so the layout lives here with its lowest reader.
#include <cstdint>

#include "game/symbols/main_section_globals.h"

namespace game {

inline constexpr std::uint32_t kEntrants = 6;

namespace entrant {
inline constexpr std::uint32_t kBytes = 76;
inline constexpr std::uint32_t kDriver = 0x00;        // u8, index of the entrant names
inline constexpr std::uint32_t kChoice = 0x01;        // u8, choice index; the overall position in a cup
inline constexpr std::uint32_t kNumber = 0x02;        // u16, number shown; the overall points in a cup
inline constexpr std::uint32_t kRacePosition = 0x04;  // u8 per race
inline constexpr std::uint32_t kRacePoints = 0x1C;    // u8 per race
}  // namespace entrant

inline constexpr std::uint32_t entrant_record(std::uint32_t index) { return kEntrantRecords + entrant::kBytes * index; }

}  // namespace game
