// A waiting object has state 2 and no target (-1). The chain is linked through each object's
// first word from g_object_chain; the walk stops at a link that leaves guest RAM and after a
// bounded number of objects, so a damaged or circular chain ends it instead of running on.
#include "game/ui/object_chain_reset.h"

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kNext = 0x00;
constexpr std::uint32_t kTarget = 0x60;
constexpr std::uint32_t kState = 100;
constexpr std::uint8_t kWaiting = 2;
constexpr std::uint32_t kObjectBytes = kState + 1;
// More objects than guest RAM could hold end the walk.
constexpr std::uint32_t kLongestChain = runtime::kGuestRamSize / kObjectBytes;

void reset(std::uint8_t* rdram, std::uint32_t object) {
    runtime::write_u8(rdram, object + kState, kWaiting);
    runtime::write_u32(rdram, object + kTarget, 0xFFFFFFFFu);
}

}  // namespace

void object_chain_entry_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    reset(rdram, runtime::arg_u32(rdram, ctx, 0));
}

void object_chain_reset_all(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t object = runtime::mem_u32(rdram, g_object_chain.address);
    for (std::uint32_t n = 0; n < kLongestChain && runtime::guest_ram_bytes_from(object) >= kObjectBytes; ++n) {
        reset(rdram, object);
        object = runtime::mem_u32(rdram, object + kNext);
    }
    runtime::return_u32(ctx, 0);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kObjectChainResetRows[] = {
    {routine::object_chain_entry_reset, object_chain_entry_reset, 0},
    {routine::object_chain_reset_all, object_chain_reset_all, 0},
};

}  // namespace

runtime::GuestFunctionRows object_chain_reset_rows() { return kObjectChainResetRows; }

}  // namespace game
