#pragma once
// The overlay's random numbers: drawn through the game's own rand_float by guest address, so the
// sequence is the game's and goes through the port's hooks like every other call.
#include <cstdint>

#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

// A random float in [0, range).
inline float overlay_b_random(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float range) {
    runtime::GuestCall call(rdram, ctx);
    call.f32(range).call(routine::rand_float);
    return call.result_f32();
}

}  // namespace game
