#pragma once
// The settings panel of the race settings screen: a label and a value tile per item kind, a
// spinning cursor marker and fixed parts, scrolled with the cursor and faded at the band's ends.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Panel entries besides the tiles (0..20 labels, 21..41 values).
inline constexpr std::uint32_t kPanelValueTiles = 21;
inline constexpr std::uint32_t kPanelBackdrop = 42;
inline constexpr std::uint32_t kPanelMarker = 43;

// fe_settings_panel_build: creates the panel's nodes once; no arguments.
void fe_settings_panel_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_race_settings_display_update: animates the panel, then lists the offered items again.
void fe_race_settings_display_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_settings_panel_animate: scrolls, flips, fades and shows the tiles and moves the marker.
void fe_settings_panel_animate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_settings_panel_rows();

}  // namespace game
