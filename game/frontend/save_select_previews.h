#pragma once
// The 3D boards that draw each player's save list in that player's own view: one per list
// entry, two markers, a picture board, a spinning pak model and four decorations, 22 scene
// nodes per player placed from PanelEntry records.
#include <cstdint>

#include "game/frontend/panel_entry_records.h"
#include "game/symbols/first_overlay_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kPreviewModelCount = 22;
inline constexpr std::uint32_t kPreviewPlayerBytes = 1408;
inline constexpr std::uint32_t kPanelEntryBytes = panel_entry::kBytes;

inline constexpr std::uint32_t preview_model(std::int32_t player, std::uint32_t model) {
    return g_preview_models.address + kPreviewPlayerBytes * static_cast<std::uint32_t>(player) +
           kPanelEntryBytes * model;
}

// fe_preview_models_create / fe_preview_models_update: the player is the low byte (signed) of
// the word the caller left at its sp+0.
void fe_preview_models_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_preview_models_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows save_select_preview_rows();

}  // namespace game
