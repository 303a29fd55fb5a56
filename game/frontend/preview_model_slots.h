#pragma once
// The vehicle models the set-up screen shows: one display slot per model index (52 of them,
// four groups of the 13 vehicles) that loads the vehicle's model resource when it is first
// drawn, creates the model once the loader thread has read it, keeps its colours, texture,
// tyres and placement current, hides it on the first frame it is not drawn and releases it on
// the second. Sixteen resource entries are shared by all the slots.
#include <cstdint>

#include "game/symbols/first_overlay_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kPreviewModelSlots = 52;
inline constexpr std::uint32_t kPreviewVehicles = 13;
inline constexpr std::uint32_t kModelResourceEntries = 16;
inline constexpr std::uint32_t kModelEntryCount = 13;

// DisplaySlot: 24 bytes, slot m of g_display_slots belongs to model index m.
namespace display_slot {
inline constexpr std::uint32_t kCreated = 0;
inline constexpr std::uint32_t kHidden = 1;
inline constexpr std::uint32_t kPartsLoaded = 2;
inline constexpr std::uint32_t kRequested = 3;
inline constexpr std::uint32_t kHandle = 4;       // s32, -1 = none
inline constexpr std::uint32_t kColours = 8;      // three bytes, 0xFF = none
inline constexpr std::uint32_t kTexture = 12;     // s32, -1 = none
inline constexpr std::uint32_t kFrontScale = 16;  // float, -1.0 = none
inline constexpr std::uint32_t kRearScale = 20;   // float, -1.0 = none
inline constexpr std::uint32_t kBytes = 24;
}  // namespace display_slot

// ModelResourceEntry: 12 bytes, 16 of them in g_model_resources.
namespace model_resource_entry {
inline constexpr std::uint32_t kHandle = 0;     // s32, -1 = none
inline constexpr std::uint32_t kRequested = 4;  // byte
inline constexpr std::uint32_t kOwner = 5;      // s8 model index, -1 = free
inline constexpr std::uint32_t kBytes = 12;
}  // namespace model_resource_entry

inline constexpr std::uint32_t display_slot_address(std::uint32_t model) {
    return g_display_slots.address + display_slot::kBytes * model;
}
inline constexpr std::uint32_t model_resource_entry_address(std::uint32_t entry) {
    return g_model_resources.address + model_resource_entry::kBytes * entry;
}

// fe_preview_model_update: a0 model index, a1 view, a2, a3, sp+16 colour bytes, sp+20 parts
// selection, sp+24 position address, sp+28 matrix address, sp+32 alpha (0 = not drawn).
void fe_preview_model_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_preview_resource_request: a0 model index, a1 vehicle, a2 address receiving the handle;
// v0 1 when a handle was stored, 0 when every entry is taken.
void fe_preview_resource_request(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_preview_resource_release: a0 model index; waits for the loader's read, then unloads.
void fe_preview_resource_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_preview_wheels_place: a0 model index; the view comes in the caller's s3.
void fe_preview_wheels_place(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_display_slots_reset, fe_model_entries_reset: no arguments.
void fe_display_slots_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_model_entries_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows preview_model_slot_rows();

}  // namespace game
