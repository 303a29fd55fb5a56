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
// item kind and uses, fire counter, out of play, score) or whose hit-point bar moved, changed
// length or colour ("GUEST_TYPE_SIX_BAR": the bar's left edge and top, the first and last column
// it shows, and the first colour its image is drawn in), each slot of the score events' ring whose
// flying message starts, moves or is booked ("GUEST_TYPE_SIX_SCORE_EVENT": active, progress,
// owner, source, value, start and end of its flight),
// and every course part whose object runs a pickup's or a mine's routine ("GUEST_COURSE_PART":
// the part's address, kind row, flags, test centre, age, the first row's x and z of its
// orientation, for a mine ring 0's step, else -1, and the vehicle that last touched it, -1 for
// none).
//
// After the first frame of the menu after a match's results (the results' evaluation has run by
// then), the versus record of the match's arena as each player's loaded save data holds it
// ("GUEST_TYPE_SIX_VERSUS: player=... on_pak=...": matches, wins, score for and score against;
// on_pak 1 when the save is a note on a Controller Pak) and as the records screen's totals hold it
// ("GUEST_TYPE_SIX_VERSUS: totals ..."), with the score bytes of the match, row by row
// ("GUEST_TYPE_SIX_SCORES").
void trace_type_six_frame(const std::uint8_t* rdram, std::uint32_t after);

}  // namespace velkor
