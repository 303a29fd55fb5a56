// The table is cleared only the first time it is set up in a run, so a routine registered before
// any explicit set-up stays. A routine goes into the first free entry; with all ten taken it is
// left out without a word, and the ten keep running. Registering a routine twice runs it twice.
#include "game/ui/frame_callbacks.h"

#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void init_once(std::uint8_t* rdram) {
    if (runtime::mem_u8(rdram, g_frame_callbacks_ready.address) != 0) return;
    runtime::write_u8(rdram, g_frame_callbacks_ready.address, 1);
    for (std::uint32_t i = 0; i < kFrameCallbackCount; ++i)
        runtime::write_u32(rdram, g_frame_callbacks.address + 4 * i, 0);
}

}  // namespace

void frame_callback_table_init(std::uint8_t* rdram, runtime::GuestCpuContext*) { init_once(rdram); }

void frame_callback_register(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    init_once(rdram);
    const std::uint32_t routine = runtime::arg_u32(rdram, ctx, 0);
    for (std::uint32_t i = 0; i < kFrameCallbackCount; ++i) {
        const std::uint32_t entry = g_frame_callbacks.address + 4 * i;
        if (runtime::mem_u32(rdram, entry) != 0) continue;
        runtime::write_u32(rdram, entry, routine);
        return;
    }
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kFrameCallbackRows[] = {
    {routine::frame_callback_table_init, frame_callback_table_init, 0},
    {routine::frame_callback_register, frame_callback_register, 0},
};

}  // namespace

runtime::GuestFunctionRows frame_callback_rows() { return kFrameCallbackRows; }

}  // namespace game
