#pragma once
// Vehicle effect particles: dust and spray behind the wheels, smoke around the body, bursts
// and two continuous trails. The emitter takes particle records from one pool, places them
// in the vehicle's frame with random spread and gives each a velocity, a lifetime, a scale,
// a colour and a scene node; per-vehicle switches pace the effects from frame to frame.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kEffectParticleCount = 100;
inline constexpr std::uint32_t kEffectParticleSize = 0x58;

namespace effect_particle {
inline constexpr std::uint32_t kTransform = 0x04;  // NodeTransform: Mat3 +0x04, position +0x28
inline constexpr std::uint32_t kPosition = 0x28;
inline constexpr std::uint32_t kNode = 0x34;  // s32
inline constexpr std::uint32_t kLifetime = 0x3C;
inline constexpr std::uint32_t kConstant = 0x40;
inline constexpr std::uint32_t kVelocity = 0x44;
inline constexpr std::uint32_t kKind = 0x50;     // kind << 17, bit 0 alternate, bit 4 burst
inline constexpr std::uint32_t kVehicle = 0x54;  // s16
inline constexpr std::uint32_t kVariant = 0x56;  // s16
}  // namespace effect_particle

// For resident code calling it directly: `offset` is the address of a Vec3 (kinds 6 and 7).
void guest_entity_spawn_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t vehicle,
                             std::uint32_t kind, bool single_burst, std::uint32_t offset);
std::uint32_t guest_effect_trail_reset(std::uint8_t* rdram, std::int32_t vehicle, bool second_trail);

// entity_spawn_init: a0 vehicle (s16), a1 kind 0..7, a2 single-burst switch, a3 offset Vec3.
void entity_spawn_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// effect_burst_once: a0 vehicle, a1 wheel 0..3.
void effect_burst_once(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// effect_trail_reset: a0 vehicle, a1 trail (0 = kind 6, else kind 7); v0 the new flag word.
void effect_trail_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows effect_particle_rows();

// The widths in the address home, checked against the layouts here.
static_assert(g_effect_particles.width == kEffectParticleSize * kEffectParticleCount);

}  // namespace game
