// The generator's state is stored back on every step, so every user of the game (and the
// routines that step it inline) draws from one sequence.
#include "game/core_services/random_numbers.h"

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

std::uint32_t guest_rand_step(std::uint8_t* rdram) {
    const std::uint32_t state = runtime::mem_u32(rdram, g_rand_state.address) * 1103515245u + 12345u;
    runtime::write_u32(rdram, g_rand_state.address, state);
    return (state >> 16) & 0x7FFFu;
}

float guest_rand_float(std::uint8_t* rdram, float range) {
    const auto n = static_cast<float>(guest_rand_step(rdram));
    return (range * n) / 32768.0f;
}

void rand_int(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, guest_rand_step(rdram)); }

void rand_float(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_f32(ctx, guest_rand_float(rdram, runtime::fpr_float(*ctx, 12)));
}

void bit_count(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t value = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t bits = runtime::arg_u32(rdram, ctx, 1) & 0xFFu;
    std::uint32_t count = 0;
    for (; bits > 0 && value != 0; --bits) {
        count += value & 1u;
        value >>= 1;
    }
    runtime::return_u32(ctx, count);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRandomNumberRows[] = {
    {routine::rand_int, rand_int, 0},
    {routine::rand_float, rand_float, 0},
    {routine::bit_count, bit_count, 0},
};

}  // namespace

runtime::GuestFunctionRows random_number_rows() { return kRandomNumberRows; }

}  // namespace game
