#pragma once
// Loading the game's two code overlays into the shared overlay area, once each.
#include <cstdint>

#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr GuestGlobal g_overlay_a_loaded{0x8011ED00u, 1, "g_overlay_a_loaded"};
inline constexpr GuestGlobal g_overlay_b_loaded{0x8011ED04u, 1, "g_overlay_b_loaded"};
// Section-0 data words holding the overlays' ROM addresses.
inline constexpr std::uint32_t kOverlayARomAddress = 0x8002B020u;
inline constexpr std::uint32_t kOverlayBRomAddress = 0x8002B024u;
inline constexpr std::uint32_t kOverlayLoadAddress = 0x8038A400u;
inline constexpr std::uint32_t kOverlayAreaEnd = 0x803BB380u;

void overlay_b_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void overlay_a_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void overlay_a_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows overlay_loading_rows();
GuestGlobals overlay_loading_globals();

}  // namespace game
