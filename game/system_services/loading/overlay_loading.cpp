// The two code overlays share one area of guest memory. Each load goes through the
// rendering code's overlay loader, which takes its inputs in callee-saved registers (load
// address, area end, ROM address, the zero-filled range and the loaded-flag byte) and does
// nothing when the flag is already set. Those registers belong to the caller, so they are
// put back afterwards.
#include "game/system_services/loading/overlay_loading.h"

#include <array>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/sections.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

struct OverlayImage {
    std::uint32_t rom_address_word;
    std::uint32_t clear_start;
    std::uint32_t clear_end;
    std::uint32_t loaded_flag;
};

constexpr OverlayImage kOverlayA{g_overlay_a_rom.address, kOverlayABssStart, kOverlayABssEnd,
                                 g_overlay_a_loaded.address};
constexpr OverlayImage kOverlayB{g_overlay_b_rom.address, kSecondOverlayBssStart, kSecondOverlayBssEnd,
                                 g_overlay_b_loaded.address};

void load(std::uint8_t* rdram, GuestCpuContext* ctx, const OverlayImage& overlay) {
    constexpr std::array<int, 5> kInputs{runtime::kS0, runtime::kS1, runtime::kS2, runtime::kS3, runtime::kS4};
    std::array<std::uint64_t, kInputs.size()> saved{};
    for (std::size_t i = 0; i < kInputs.size(); ++i) saved[i] = ctx->r[kInputs[i]];
    ctx->r[runtime::kS0] = runtime::sign_extend(kOverlayAddress);
    ctx->r[runtime::kA2] = runtime::sign_extend(kOverlayAreaEnd);
    ctx->r[runtime::kS4] = runtime::sign_extend(runtime::mem_u32(rdram, overlay.rom_address_word));
    ctx->r[runtime::kS2] = runtime::sign_extend(overlay.clear_start);
    ctx->r[runtime::kS1] = runtime::sign_extend(overlay.clear_end);
    ctx->r[runtime::kS3] = runtime::sign_extend(overlay.loaded_flag);
    runtime::get_function(routine::overlay_load)(rdram, ctx);
    for (std::size_t i = 0; i < kInputs.size(); ++i) ctx->r[kInputs[i]] = saved[i];
}

}  // namespace

void overlay_b_load(std::uint8_t* rdram, GuestCpuContext* ctx) { load(rdram, ctx, kOverlayB); }

void overlay_a_load(std::uint8_t* rdram, GuestCpuContext* ctx) { load(rdram, ctx, kOverlayA); }

void overlay_a_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (runtime::mem_u8(rdram, g_overlay_a_loaded.address) == 0) return;
    heap_free_locked(rdram, ctx, kOverlayAddress);
    runtime::write_u8(rdram, g_overlay_a_loaded.address, 0);
}

namespace {

constexpr runtime::GuestFunctionRow kOverlayLoadingRows[] = {
    {routine::overlay_b_load, overlay_b_load, 0x88},
    {routine::overlay_a_release, overlay_a_release, 0x70},
    {routine::overlay_a_load, overlay_a_load, 0x88},
};

}  // namespace

runtime::GuestFunctionRows overlay_loading_rows() { return kOverlayLoadingRows; }

}  // namespace game
