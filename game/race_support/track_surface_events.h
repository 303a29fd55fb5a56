#pragma once
// What touching a special surface does to a vehicle: kind 4 scores (in the game types that keep
// score events), kinds 3 and 7 put the vehicle back on the track, kind 3 with a sound.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kSurfaceKindPutBackLoud = 3;
inline constexpr std::uint32_t kSurfaceKindScore = 4;
inline constexpr std::uint32_t kSurfaceKindPutBack = 7;

// The event of surface `kind` for the vehicle of race record `race_record`, when the vehicle is
// racing and not already being put back. `shown_vehicle_only`: the put-back sound plays only for
// the vehicle whose lap times are shown.
void track_surface_event(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record,
                         std::uint32_t kind, bool shown_vehicle_only);

// race_overlay_forward: a0, a1, a2 bytes (sign-extended) passed on to the overlay's score event
// in game types 4 and 6.
void race_overlay_forward(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows track_surface_event_rows();

}  // namespace game
