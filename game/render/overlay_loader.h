#pragma once
// The two code overlays of the game share one area of guest memory: overlay a (the front-end
// screens) and overlay b (the code of game types 4 and 6). Loading one claims the whole area
// as one heap block at its fixed address, inflates the overlay's image from the ROM into it
// and clears its zero-initialised data.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/guest_global.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/sections.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// What overlay_load is given for an overlay (in s0, a2, s2, s1, s3 and s4).
struct CodeOverlay {
    std::uint32_t start;  // the area's start and the image's destination
    std::uint32_t area_end;
    std::uint32_t data_start;  // the zero-initialised data, after the image
    std::uint32_t data_end;
    std::uint32_t loaded_flag;  // byte
    std::uint32_t rom_word;     // word holding the ROM address of the compressed image
};
inline constexpr CodeOverlay kCodeOverlayA{
    kOverlayAddress,        kOverlayAreaEnd, kOverlayABssStart, kOverlayABssEnd, g_overlay_a_loaded.address,
    g_overlay_a_rom.address};
inline constexpr CodeOverlay kCodeOverlayB{
    kOverlayAddress,        kOverlayAreaEnd, kSecondOverlayBssStart, kSecondOverlayBssEnd, g_overlay_b_loaded.address,
    g_overlay_b_rom.address};

// For resident code: the load of overlay_load with its inputs, `rom` the ROM address.
void load_overlay(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const CodeOverlay& overlay, std::uint32_t rom);
// mem_alloc_at for resident code (takes the heap lock itself).
std::uint32_t allocate_at(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t address,
                          std::uint32_t size);

// overlay_load: s0 start, a2 end of the area, s2 and s1 start and end of the zero-initialised
// data, s3 the loaded-flag byte, s4 the ROM address of the compressed image. No result.
void overlay_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mem_alloc_at: a0 the data address the block must start at, a1 size; v0 the data address.
void mem_alloc_at(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_unload: frees overlay b's block when it is loaded.
void overlay_b_unload(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows overlay_loader_rows();

}  // namespace game
