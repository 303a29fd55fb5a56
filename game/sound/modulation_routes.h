#pragma once
// Modulation routes: each engine instance carries nine routes that combine up to four
// controller-like sources of its channel into one 14-bit parameter (0..16383, 8192 centre).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// What the instance tick and the scripts use each route for.
enum class Route : std::uint32_t {
    kVolume = 0,
    kPan = 1,
    kSendA = 2,
    kBend = 3,
    kPitchScale = 4,
    kModulation = 5,
    kHold = 6,
    kPortamento = 7,
    kSendB = 8,
};
// A switch route counts as on from this value.
inline constexpr std::uint32_t kRouteSwitchOn = 8065;

// Guest routines.
// a0 instance. Also sound_routings_default.
void sound_routes_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance, a1 route; v0 the 14-bit value. Also sound_routing_evaluate.
void sound_route_evaluate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance; v0 route n's value.
void sound_route_cc7(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_route_cc10(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_route_cc131(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_route_cc128(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_route_cc132(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_route_cc1(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_route_cc64(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_route_cc65(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_route_cc91(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void reset_routes(std::uint8_t* rdram, std::uint32_t instance);
std::uint32_t evaluate_route(const std::uint8_t* rdram, std::uint32_t instance, std::uint32_t route_address);
std::uint32_t route_address(std::uint32_t instance, Route route);
std::uint32_t route_value(const std::uint8_t* rdram, std::uint32_t instance, Route route);

runtime::GuestFunctionRows modulation_route_rows();

}  // namespace game
