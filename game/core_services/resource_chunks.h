#pragma once
// Chunk directories of loaded resources and the object definitions found through them. A
// resource's data starts with a directory of tagged chunks ("OBHD" object definitions,
// "TXHD" image entries, "PLHD" palette entries, "PTHD" model parts, "TXLD" texture loads,
// "IMAG" image data); linking turns its offsets into guest addresses, records the slot's
// tables and prepares its models. Everything linking follows from the ROM data is checked
// against the slot's block: what does not fit is skipped with one record, and a valid
// resource links unchanged.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kDefaultObjectNameLength = 11;

inline constexpr std::uint32_t chunk_tag(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) << 24 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 8 | static_cast<std::uint8_t>(d);
}
inline constexpr std::uint32_t kChunkObjects = chunk_tag('O', 'B', 'H', 'D');
inline constexpr std::uint32_t kChunkImages = chunk_tag('T', 'X', 'H', 'D');
inline constexpr std::uint32_t kChunkPalettes = chunk_tag('P', 'L', 'H', 'D');
inline constexpr std::uint32_t kChunkModelParts = chunk_tag('P', 'T', 'H', 'D');
inline constexpr std::uint32_t kChunkTextureLoads = chunk_tag('T', 'X', 'L', 'D');
inline constexpr std::uint32_t kChunkImageData = chunk_tag('I', 'M', 'A', 'G');

// Directory at the data's start, its 12-byte entries, and the 12-byte directory record.
namespace chunk_directory {
inline constexpr std::uint32_t kEntries = 0x0;  // offset, absolute (negative as s32) once linked
inline constexpr std::uint32_t kCount = 0x4;
inline constexpr std::uint32_t kEntrySize = 12;
inline constexpr std::uint32_t kEntryTag = 0x0;
inline constexpr std::uint32_t kEntryOffset = 0x4;
inline constexpr std::uint32_t kEntryLength = 0x8;
inline constexpr std::uint32_t kRecordBase = 0x0;
inline constexpr std::uint32_t kRecordCount = 0x4;
inline constexpr std::uint32_t kRecordEntries = 0x8;
inline constexpr std::uint32_t kRecordSize = 12;
}  // namespace chunk_directory

// Entry sizes of the table chunks and the fields linking changes.
inline constexpr std::uint32_t kObjectDefSize = 88;
inline constexpr std::uint32_t kObjectDefPartCount = 0x16;  // s16
inline constexpr std::uint32_t kObjectDefParts = 0x20;      // four 16-byte parts
inline constexpr std::uint32_t kObjectDefPartSize = 16;
inline constexpr std::uint32_t kObjectDefMaxParts = 4;
inline constexpr std::uint32_t kImageEntrySize = 36;
inline constexpr std::uint32_t kImageEntryAddress = 0x18;
inline constexpr std::uint32_t kPaletteEntrySize = 24;
inline constexpr std::uint32_t kPaletteEntryAddress = 0x14;
inline constexpr std::uint32_t kModelPartEntrySize = 36;
inline constexpr std::uint32_t kModelPartIdFirst = 101;
inline constexpr std::uint32_t kModelPartIdLast = 119;

// The level-of-detail flags of the current player count and model option.
std::uint32_t level_of_detail_flags(const std::uint8_t* rdram);
// Links the slot's data (mode 1 fresh data, 0 data block moved).
void link_resource_chunks(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t slot, std::uint32_t mode);
// The address of the ObjectDef a ResourceHandle names (no bounds beyond its slot's table).
std::uint32_t object_def_of_handle(const std::uint8_t* rdram, std::uint16_t handle);
// object_def_find for resident code; `key_name` 0 or empty = the default name.
std::int32_t guest_object_def_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t name,
                                   std::int32_t first_slot, std::int32_t last_slot);

// resource_link_chunks: slot in s8, mode in t0.
void resource_link_chunks(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// bank_dir_relocate: a0 directory record, a1 data.
void bank_dir_relocate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// bank_dir_rebase: a0 directory record, a1 data, a2 distance moved.
void bank_dir_rebase(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// bank_chunk_lookup: a0 record, a1 tag; v0 the 12-byte entry or 0.
void bank_chunk_lookup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// bank_chunk_find: a0 record (0 allowed), a1 tag, a2 address of a length word (0 = none);
// v0 the chunk address or 0.
void bank_chunk_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// object_def_find: a0 name (0 or empty = default), a1 first slot, a2 last slot (signed
// bytes); v0 ResourceHandle or -1.
void object_def_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows resource_chunk_rows();

}  // namespace game
