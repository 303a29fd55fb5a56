#pragma once
// Trace records of a race of game type 6 (items and hit points), printed by the main loop's hook
// after each frame.
#include <cstdint>

namespace velkor {

// After one main-loop frame that left game mode `after`, with the trace stages on, in a race of
// game type 6 while it is racing and the second overlay is resident: every projectile in flight
// ("GUEST_TYPE_SIX_PROJECTILE": its pool item, shooter, item kind, age and seconds left, position
// and direction of travel), and each vehicle whose overlay fields changed since the frame before
// or whose racing just started ("GUEST_TYPE_SIX_VEHICLE": hit points, damage of the last hit,
// item kind and uses, fire counter, out of play) or whose hit-point bar moved or changed length
// ("GUEST_TYPE_SIX_BAR": the bar's left edge and top, and the first and last column it shows),
// and every course part whose object runs a pickup's or a mine's routine ("GUEST_COURSE_PART":
// the part's address, kind row, flags, test centre, age, the first row's x and z of its
// orientation, for a mine ring 0's step, else -1, and the vehicle that last touched it, -1 for
// none).
void trace_type_six_frame(const std::uint8_t* rdram, std::uint32_t after);

}  // namespace velkor
