#pragma once
// The script commands that shape a running instance: level (with curves and ramps), pan (key
// scaling and slides), vibrato, frequency ramps, bend range, glide, the two LFOs, the nine
// modulation routes and the second effect send. They only store parameters; the instance
// tick turns them into the voice's settings.
#include <cstdint>

#include "game/sound/script_commands.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 level 16.16, a1 curve id; v0 the mapped level.
void sound_curve_map(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance, a1 command, a2 start level.
void sound_level_ramp_begin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance, a1 route record, a2 command, a3 flag bit; v0 0.
void sound_routing_entry_add(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
std::uint32_t map_curve(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t level, std::uint16_t curve);

// Handlers.
std::uint32_t script_level_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                               std::uint32_t command, std::uint32_t sub);
std::uint32_t script_level_ramp(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                std::uint32_t command, std::uint32_t sub);
std::uint32_t script_level_fade_in(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                   std::uint32_t command, std::uint32_t sub);
std::uint32_t script_pan_keyscale(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                  std::uint32_t command, std::uint32_t sub);
std::uint32_t script_pan_slide(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                               std::uint32_t command, std::uint32_t sub);
std::uint32_t script_vibrato(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                             std::uint32_t command, std::uint32_t sub);
std::uint32_t script_ramp_wait(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                               std::uint32_t command, std::uint32_t sub);
std::uint32_t script_lfo_period(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                std::uint32_t command, std::uint32_t sub);
// sub = the route (0..8) the op's term is added to.
std::uint32_t script_route_term(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                std::uint32_t command, std::uint32_t sub);
std::uint32_t script_bend_range(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                std::uint32_t command, std::uint32_t sub);
std::uint32_t script_send_scale(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                std::uint32_t command, std::uint32_t sub);
std::uint32_t script_bend_always(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                 std::uint32_t command, std::uint32_t sub);
std::uint32_t script_portamento(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                std::uint32_t command, std::uint32_t sub);

// The route each of ops 64..72 adds a term to, in op order.
inline constexpr std::uint32_t kRouteOfTermOp[9] = {0, 1, 3, 5, 6, 7, 8, 2, 4};

runtime::GuestFunctionRows parameter_command_rows();

}  // namespace game
