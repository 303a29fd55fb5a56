// Checks of the code the guest decompresses. The game inflates its main section and, later,
// one of two overlays into guest memory with its own decoder; before any function of that
// code may be dispatched, the inflated bytes must equal the verified image. Only then are the
// section's translated functions registered in the function table, in place of those of the
// overlay that held the area before.
#include <cstdio>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/sections.h"
#include "port/diagnostic_stages.h"
#include "port/guest_hooks/boot_checks.h"
#include "port/guest_hooks/boot_expectations.h"
#include "port/guest_hooks/boot_progress.h"
#include "port/guest_hooks/expected_digests.h"
#include "port/guest_hooks/guest_hooks.h"
#include "port/guest_hooks/wrapped_bodies.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"

namespace velkor {

namespace {

using boot::ExpectedOverlay;

const ExpectedOverlay* overlay_loaded_from(std::uint32_t rom_source) {
    if (rom_source == boot::kFirstOverlay.rom_source) return &boot::kFirstOverlay;
    if (rom_source == boot::kSecondOverlay.rom_source) return &boot::kSecondOverlay;
    return nullptr;
}

std::string_view overlay_digest(const ExpectedOverlay& overlay) {
    return &overlay == &boot::kFirstOverlay ? expected_digests().first_overlay_sha256
                                            : expected_digests().second_overlay_sha256;
}

// The overlay area holds one overlay at a time: once another is loaded over it, the functions of
// the one before must no longer answer, or a stale address would run code that is not there.
void forget_overlay_area_functions() {
    for (const runtime::RecompiledSection& section : runtime::code_sections()) {
        if (section.vram != game::kOverlayAddress) continue;
        for (std::uint64_t i = 0; i < section.function_count; ++i)
            runtime::unregister_function(game::kOverlayAddress + section.functions[i].offset);
    }
}

void verify_and_register_overlay(const std::uint8_t* rdram, std::uint32_t rom_source) {
    const ExpectedOverlay* overlay = overlay_loaded_from(rom_source);
    if (overlay == nullptr || !guest_range_matches_sha256(rdram, physical_address(game::kOverlayAddress),
                                                          overlay->length, overlay_digest(*overlay))) {
        fail_boot_check("guest overlay differs from verified image");
    }
    forget_overlay_area_functions();
    runtime::register_overlays_in_rom_range(overlay->section_key, game::kOverlayAddress, overlay->length);
}

bool guest_range_is_zero(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t length) {
    for (std::uint32_t i = 0; i < length; ++i) {
        if (runtime::mem_u8(rdram, address + i) != 0) return false;
    }
    return true;
}

void verify_main_section(const std::uint8_t* rdram) {
    const BootProgress& progress = boot_progress();
    if (!progress.scheduler_thread_created.load() || !progress.scheduler_queue_waited.load()) {
        fail_boot_check("scheduler did not execute before decompression");
    }
    if (!guest_range_matches_sha256(rdram, physical_address(game::kMainSectionAddress), boot::kMainSectionLength,
                                    expected_digests().main_code_sha256)) {
        fail_boot_check("guest-decompressed game differs");
    }
    if (!guest_range_is_zero(rdram, game::kMainSectionBss, boot::kMainSectionBssLength)) {
        fail_boot_check("game BSS not cleared");
    }
}

void register_main_section() {
    runtime::register_overlays_in_rom_range(boot::kMainSectionKey, game::kMainSectionAddress, boot::kMainSectionLength);
    std::printf("Native decompression used %u bounded ROM DMA transfers.\n", boot_progress().rom_dma_transfers.load());
    std::puts(
        "GUEST_CODE_DECOMPRESSED: native guest decompressor output matches all 647072 verified bytes; game BSS "
        "cleared.");
    print_native_phase("game_code_verified");
    boot_progress().game_code_verified.store(true);
    if (!stage_at(StageLevel::game_code)) {
        stop_at_diagnostic_point(
            "Game section function dispatch registered. Diagnostic stop before calling decompressed game code.", 46);
    }
    std::puts("Game section dispatch registered; continuing into loaded guest code.");
}

}  // namespace

// a0 = ROM source of the stream, a1 = destination. Overlays are checked in every stage.
void guest_load_code(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t rom_source = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t destination = runtime::arg_u32(rdram, ctx, 1);
    run_wrapped_body(WrappedBody::load_code, rdram, ctx);
    if (destination != game::kOverlayAddress) return;
    verify_and_register_overlay(rdram, rom_source);
}

// a0 = address, a1 = length. Clearing the main section's BSS is the last step of its
// decompression, so that is where the section is verified.
void guest_clear_memory(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t address = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t length = runtime::arg_u32(rdram, ctx, 1);
    run_wrapped_body(WrappedBody::clear_memory, rdram, ctx);
    if (!stage_at(StageLevel::decompress) || address != game::kMainSectionBss ||
        length != boot::kMainSectionBssLength) {
        return;
    }
    verify_main_section(rdram);
    register_main_section();
}

}  // namespace velkor
