#pragma once
// The records and numbers the race settings screen's topics share: the item kinds and the
// settings they edit, the track preview records and the generated course meshes, and the
// player's save link through which every save-data call of the screen goes.
#include <cstdint>

#include "game/core_services/player_records.h"
#include "game/core_services/resource_chunks.h"
#include "game/symbols/first_overlay_globals.h"
#include "runtime/base/guest_memory.h"

namespace game {

inline constexpr std::int32_t kSettingsItemKinds = 21;
inline constexpr std::int32_t kSettingsFirstEdited = 21;  // live settings 21..40
inline constexpr std::int32_t kSettingsLastEdited = 40;
inline constexpr std::int32_t kRaceTracks = 19;   // 0..18
inline constexpr std::int32_t kCourseTracks = 6;  // 0..5 get generated outlines
inline constexpr std::uint32_t kSettingsPanelEntries = 48;
inline constexpr std::uint32_t kTrackPreviewRecords = 20;  // 19 tracks and the map model
inline constexpr std::uint32_t kMapPreviewRecord = 19;
inline constexpr std::uint32_t kMapMeshEntry = 6;  // mesh, block and saved-word entry of the map model

// Item kinds with a meaning of their own to the screen.
namespace settings_item {
inline constexpr std::int32_t kTrack = 0;
inline constexpr std::int32_t kRecords = 1;
inline constexpr std::int32_t kEntrants = 2;
inline constexpr std::int32_t kMapDirection = 12;
inline constexpr std::int32_t kMirror = 13;
inline constexpr std::int32_t kColour = 14;
inline constexpr std::int32_t kScorePenalty = 20;
}  // namespace settings_item

// TrackPreviewRecord: one per track and one for the map model.
namespace track_preview {
inline constexpr std::uint32_t kBytes = 72;
inline constexpr std::uint32_t kNode = 0x00;      // s32, -1 = none
inline constexpr std::uint32_t kPlaceX = 0x04;    // float
inline constexpr std::uint32_t kPlaceY = 0x08;    // float
inline constexpr std::uint32_t kTurn = 0x0C;      // float, applied negated
inline constexpr std::uint32_t kScale = 0x10;     // float
inline constexpr std::uint32_t kMapScale = 0x14;  // float
inline constexpr std::uint32_t kMatrix = 0x18;    // 3x3 floats, then the position
inline constexpr std::uint32_t kPosition = 0x3C;
}  // namespace track_preview

inline constexpr std::uint32_t track_preview_record(std::uint32_t index) {
    return g_track_previews.address + track_preview::kBytes * index;
}

// CourseMeshRecord: the 16 bytes copied over a model definition's words +0x18..+0x24.
namespace course_mesh {
inline constexpr std::uint32_t kBytes = 16;
inline constexpr std::uint32_t kDisplayList = 0x08;
inline constexpr std::uint32_t kVertices = 0x0C;
inline constexpr std::uint32_t kDefinitionWords = 0x18;  // where the record goes in the definition
inline constexpr std::uint32_t kVertexBytes = 16;
}  // namespace course_mesh

inline constexpr std::uint32_t course_mesh_record(std::uint32_t entry) {
    return g_course_meshes.address + course_mesh::kBytes * entry;
}

// Sizes of one outline's blocks for N segments: (N + 1) cross-sections of four vertices, and a
// list of four head, per segment one load and four triangle pairs, an extra load and two tail
// commands.
inline constexpr std::uint32_t course_vertex_bytes(std::uint32_t segments) { return segments * 64 + 64; }
inline constexpr std::uint32_t course_list_bytes(std::uint32_t segments) { return segments * 40 + 56; }

// The save link of player `player` (the word the save-data routines take).
inline std::uint32_t player_save_link(const std::uint8_t* rdram, std::uint32_t player) {
    return runtime::mem_u32(rdram, player_record(player) + player_field::kSaveContext);
}

// The model definition record of an object_def_find handle, 0 when the handle names none in
// guest RAM.
inline std::uint32_t model_definition_address(const std::uint8_t* rdram, std::uint32_t handle) {
    if (static_cast<std::int32_t>(handle) < 0 || handle > 0xFFFFu) return 0;
    if ((handle >> 10) >= 64) return 0;
    const std::uint32_t definition = object_def_of_handle(rdram, static_cast<std::uint16_t>(handle));
    return runtime::guest_ram_bytes_from(definition) < kObjectDefSize ? 0 : definition;
}

}  // namespace game
