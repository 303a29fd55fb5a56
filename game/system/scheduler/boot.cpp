// The first guest code that runs. The runtime has copied section 0 from the ROM; the boot
// entry zeroes the boot segment's BSS (which holds the scheduler record, the system threads'
// records, stacks and queues), moves to the boot stack and enters the guest main function,
// which starts the idle thread and returns. Everything after that happens on guest threads.
#include "game/system/scheduler/boot.h"

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/sections.h"
#include "game/system/scheduler/system_threads.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Two words per step, the count checked after the stores, so the last step clears the final
// eight bytes just below the stack top.
void clear_boot_bss(std::uint8_t* rdram) {
    std::uint32_t address = kBootBssStart;
    std::uint32_t count = kBootBssEnd - kBootBssStart - 8;
    for (;;) {
        runtime::write_u32(rdram, address, 0);
        runtime::write_u32(rdram, address + 4, 0);
        if (count == 0) break;
        address += 8;
        count -= 8;
    }
}

}  // namespace

void boot_entry(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    clear_boot_bss(rdram);
    ctx->r[runtime::kSp] = runtime::sign_extend(kBootStackTop);
    runtime::get_function(routine::game_main)(rdram, ctx);
}

void game_main(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t argument = runtime::arg_u32(rdram, ctx, 0);
    runtime::GuestCall(rdram, ctx).call(cache_invalidate_range);
    create_system_thread(rdram, ctx, kIdleThread, argument);
    start_system_thread(rdram, ctx, kIdleThread);
}

void cache_invalidate_range(std::uint8_t*, runtime::GuestCpuContext*) {}

void return_zero_stub(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

namespace {

constexpr std::uint32_t kStubBytes = 8;

// Section 0; sizes are the extent of each routine up to the next one.
constexpr runtime::GuestFunctionRow kBootRows[] = {
    {routine::boot_entry, boot_entry, 0x50},
    {routine::game_main, game_main, 0xB4},
    {routine::cache_invalidate_range, cache_invalidate_range, kStubBytes},
    // One routine, reached from three call sites' addresses (the RSP yield query among them).
    {routine::return_zero_stub_800146AC, return_zero_stub, kStubBytes},
    {routine::return_zero_stub_80007730, return_zero_stub, kStubBytes},
    {routine::return_zero_stub_8000D790, return_zero_stub, kStubBytes},
};

}  // namespace

runtime::GuestFunctionRows boot_rows() { return kBootRows; }

}  // namespace game
