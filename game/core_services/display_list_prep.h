#pragma once
// Preparation of the models' display lists of a linked resource: addresses made absolute, the
// game's level-of-detail markers resolved, texture coordinates mirrored in mirror mode, the
// texture-load commands relocated against the image data, and the triangle winding reversed
// whenever the mirror mode differs from the one a slot was prepared for. Display lists are
// arrays of 8-byte commands (words w0 and w1; the command byte is w0's top byte).
#include <cstdint>

#include "game/core_services/guest_span.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

namespace display_list {
inline constexpr std::uint8_t kVertexLoad = 0x01;
inline constexpr std::uint8_t kDepthBranch = 0x04;
inline constexpr std::uint8_t kTriangle = 0x05;
inline constexpr std::uint8_t kTwoTriangles = 0x06;
inline constexpr std::uint8_t kQuad = 0x07;
inline constexpr std::uint8_t kMatrix = 0xDA;
inline constexpr std::uint8_t kMoveMemory = 0xDC;
inline constexpr std::uint8_t kLoadMicrocode = 0xDD;
inline constexpr std::uint8_t kCallOrBranch = 0xDE;
inline constexpr std::uint8_t kEnd = 0xDF;
inline constexpr std::uint8_t kNoOp = 0xE0;
inline constexpr std::uint8_t kAddressHolder = 0xE1;
inline constexpr std::uint8_t kSetImage = 0xFD;
inline constexpr std::uint32_t kCommandBytes = 8;
}  // namespace display_list

// Walk flags of display_list_walk.
inline constexpr std::uint32_t kWalkFollowDepthBranches = 1;
inline constexpr std::uint32_t kWalkTakeDepthBranches = 2;
inline constexpr std::uint32_t kWalkSkipCalls = 4;
inline constexpr std::uint32_t kWalkReplaceCalls = 8;

// Calls nest at most this deep in a walk; deeper calls are skipped with a record.
inline constexpr std::uint32_t kDisplayListCallDepth = 16;

// --- For resident code calling them directly; every address followed must lie in `bounds`
// and faults are noted in `faults` ---
// Relocates w1 against base and segment (negative = keep the word's own segment); bits 28 to
// 31 become 0.
std::uint32_t relocate_address_word(std::uint32_t word, std::uint32_t base, std::int32_t segment);
void prepare_display_list(std::uint8_t* rdram, std::uint32_t list, std::uint32_t base, std::int32_t segment,
                          bool mirror, std::uint32_t lod_flags, GuestSpan bounds, WalkFaults& faults);
void relocate_texture_loads(std::uint8_t* rdram, std::uint32_t first, std::uint32_t end, std::uint32_t base,
                            GuestSpan bounds);
void walk_display_list(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t list, std::uint32_t match,
                       std::uint32_t replacement, std::uint32_t flags, std::uint32_t callback, GuestSpan bounds,
                       WalkFaults& faults);
void refresh_slot_objects(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t slot);

// --- Guest routines ---
// entity_lod_select: a0 list, a1 base, a2 segment, a3 mirror, sp+16 level-of-detail flags.
void entity_lod_select(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vertex_run_prepare: a0 vertex address (its top bit is set before use), a1 mirror.
void vertex_run_prepare(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// texture_list_relocate: a0 first command, a1 end (exclusive), a2 base.
void texture_list_relocate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// display_list_walk: a0 list, a1 address to match, a2 replacement, a3 walk flags, sp+16
// command callback (guest address, 0 = none; its v0 is the command's length in words).
void display_list_walk(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// resource_refresh_objects: a0 slot.
void resource_refresh_objects(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// gfx_tri_flip_winding: a0 command address; v0 2.
void gfx_tri_flip_winding(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows display_list_prep_rows();

}  // namespace game
