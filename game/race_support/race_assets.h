#pragma once
// The race's assets: the track's own resources (graphics, world, track data, route data), the
// shared race resources and the race-time records built from them, loaded over several frames
// and released when the race is left.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// RaceAssetsRecord (44 bytes at g_race_assets): stage flags (1 = done) and resource slots.
namespace race_assets {
inline constexpr std::uint32_t kFinalDone = 0x00;
inline constexpr std::uint32_t kGraphicsRequested = 0x04;
inline constexpr std::uint32_t kGraphicsLoaded = 0x05;  // +0x06, +0x07 set with it
inline constexpr std::uint32_t kGraphicsSlot = 0x08;    // s32
inline constexpr std::uint32_t kWorldRequested = 0x0C;
inline constexpr std::uint32_t kWorldLoaded = 0x0D;
inline constexpr std::uint32_t kWorldRelocated = 0x0E;
inline constexpr std::uint32_t kWorldChunksFound = 0x0F;
inline constexpr std::uint32_t kWorldSlot = 0x10;
inline constexpr std::uint32_t kTrackDataRequested = 0x14;
inline constexpr std::uint32_t kTrackDataLoaded = 0x15;  // +0x16 with it
inline constexpr std::uint32_t kTrackDataBound = 0x17;
inline constexpr std::uint32_t kTrackDataSlot = 0x18;
inline constexpr std::uint32_t kRouteRequested = 0x1C;
inline constexpr std::uint32_t kRouteLoaded = 0x1D;  // +0x1E with it
inline constexpr std::uint32_t kRouteBound = 0x1F;
inline constexpr std::uint32_t kRouteSlot = 0x20;
inline constexpr std::uint32_t kSharedLoaded = 0x24;  // +0x25 .. +0x27 with it
inline constexpr std::uint32_t kSize = 44;
}  // namespace race_assets

// The track's own resources, by track number t.
inline constexpr std::uint32_t kTrackGraphicsResource = 101;
inline constexpr std::uint32_t kTrackWorldResource = 120;
inline constexpr std::uint32_t kTrackDataResource = 139;
inline constexpr std::uint32_t kTrackRouteResource = 158;
inline constexpr std::uint32_t kTrackSecondRouteResource = 177;

// World directory ("WHDR"): u32 count, then 20-byte entries sorted by name.
namespace world_dir {
inline constexpr std::uint32_t kEntrySize = 20;
inline constexpr std::uint32_t kData = 0x00;  // u32 world data (absolute once relocated)
inline constexpr std::uint32_t kName = 0x04;  // 16 bytes, zero-padded
inline constexpr std::uint32_t kNameBytes = 16;
}  // namespace world_dir

// race_assets_load: a0 track, a1 1 = read the track's own resources in the background, a2 1 =
// leave the vehicle models out; v0 1 once everything is built, 0 while a read is pending.
void race_assets_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_assets_release: unloads the track's graphics, world and track data and clears the record.
void race_assets_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_assets_reload: repeats only the final stage from the resources already loaded.
void race_assets_reload(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_records_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void race_slot_tables_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void view_object_nodes_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void view_object_nodes_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void track_start_point_next(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void track_images_bind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void settings_live_flag_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_asset_rows();

}  // namespace game
