// Checks of the guest's cartridge reads. Every ROM DMA of a decompressing run must stay
// inside the ROM and inside guest RAM; a transfer that does not is a sign that the guest is
// no longer running the verified code, and is refused before the runtime copies anything.
// A single-word read the runtime cannot answer stops the run: no later result would mean
// anything.
#include <cstdio>

#include "port/diagnostic_stages.h"
#include "port/guest_hooks/boot_checks.h"
#include "port/guest_hooks/boot_expectations.h"
#include "port/guest_hooks/boot_progress.h"
#include "port/guest_hooks/guest_hooks.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"
#include "runtime/entries/os_entries.h"
#include "runtime/os/thread_scheduler.h"
#include "runtime/start/stored_rom.h"

namespace velkor {

namespace {

constexpr std::uint32_t kTracedTransfers = 3;

struct RomTransfer {
    std::uint32_t direction;
    std::uint32_t offset;
    std::uint32_t destination;
    std::uint32_t size;
};

void check_rom_transfer(const RomTransfer& t) {
    if (std::uint64_t{t.offset} + t.size > runtime::get_rom().size()) {
        std::fprintf(stderr,
                     "DMA_RANGE_FAILURE: direction=%u offset=0x%08X destination=0x%08X size=0x%X caller=0x%08X\n",
                     t.direction, t.offset, t.destination, t.size, guestos::get_current_guest_thread());
        fail_boot_check("guest DMA exceeds ROM bytes");
    }
    if (std::uint64_t{physical_address(t.destination)} + t.size > runtime::kGuestRamSize) {
        fail_boot_check("guest DMA exceeds RDRAM");
    }
    std::uint32_t number = boot_progress().rom_dma_transfers.fetch_add(1) + 1;
    if (number <= kTracedTransfers) {
        std::printf("Guest ROM DMA: offset=0x%08X destination=0x%08X size=0x%X\n", t.offset, t.destination, t.size);
    }
}

}  // namespace

// osPiStartDma arguments: a2 = direction, a3 = cartridge address, sp+16 = guest address,
// sp+20 = size.
void guest_rom_dma(std::uint8_t* rdram, GuestCpuContext* ctx) {
    bool checked = stage_at(StageLevel::decompress);
    if (checked) {
        check_rom_transfer({runtime::arg_u32(rdram, ctx, 2), runtime::arg_u32(rdram, ctx, 3) & 0x0FFFFFFFu,
                            runtime::arg_u32(rdram, ctx, 4), runtime::arg_u32(rdram, ctx, 5)});
    }
    guestos::osPiStartDma(rdram, ctx);
    if (checked && static_cast<std::uint32_t>(ctx->r[runtime::kV0]) != 0) fail_boot_check("guest ROM DMA failed");
}

// a0 = ROM offset, a1 = destination word.
void guest_pi_read_io(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t offset = runtime::arg_u32(rdram, ctx, 0);
    guestos::osPiReadIo(rdram, ctx);
    if (static_cast<std::int32_t>(ctx->r[runtime::kV0]) != -1) return;
    std::printf("BOOT_BLOCKED: osPiReadIo offset=0x%08X ROM_size=0x%08zX\n", offset, runtime::get_rom().size());
    std::puts("Real runtime entered guest boot and main. Cartridge behavior for this read is unresolved.");
    stop_at_diagnostic_point(
        "Diagnostic stop before continuing with an unsupported cartridge read. No game frame or audio playback "
        "verified.",
        42);
}

}  // namespace velkor
