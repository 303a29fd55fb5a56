#pragma once
// Trace records of the sparks a race makes at its vehicles and of the ground marks they leave,
// printed by the main loop's hook after each frame.
#include <cstdint>

namespace velkor {

// After one main-loop frame that left game mode `after`, with the trace stages on, while racing:
// each spark object at a vehicle whose frame counter is new or has changed since the frame before
// ("GUEST_EFFECT_SPARK": the object, its vehicle, its frame counter, its scene node and the
// vehicle's position, which the spark follows and a mark is laid around), and, while the second
// overlay is resident, each slot of its ring of ground marks filled since the frame before
// ("GUEST_GROUND_MARK": the slot, the ring's next slot and whether it has wrapped as that mark
// left them, the slot's element, the colour its first part takes from the parameter word and the
// mark's four corners in world units, in the order the mark lays them).
void trace_ground_marks(const std::uint8_t* rdram, std::uint32_t after);

}  // namespace velkor
