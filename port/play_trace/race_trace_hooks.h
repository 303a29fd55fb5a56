#pragma once
// Trace records of a race, printed by the main loop's hook after each frame.
#include <cstdint>

namespace velkor {

// After one main-loop frame that began in game mode `before` and left `after`, with the trace
// stages on: where the vehicles stand when the racing starts and ends ("GUEST_RACE_VEHICLE"),
// the race's lap count at its start ("GUEST_RACE_LAPS"), each rise of the number of vehicles past
// their last line while racing ("GUEST_RACE_FINISHERS"), where each player-driven vehicle is
// after every racing frame ("GUEST_RACE_DRIVE"), what view 0 is drawn from after every racing
// frame ("GUEST_VIEW_CAMERA"), each mark a player-driven vehicle's wheel is laying after every
// racing frame ("GUEST_WHEEL_MARK": its colour, alpha and quad corners) and, when the race has
// ended, every
// vehicle's result ("GUEST_RACE_RESULT": place from 1, laps completed, finish time).
void trace_race_frame(const std::uint8_t* rdram, std::uint32_t before, std::uint32_t after);

}  // namespace velkor
