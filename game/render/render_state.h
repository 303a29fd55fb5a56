#pragma once
// The render state of the 2D library: the five render modes, the state bits, the colour
// source, the alpha, the clip rectangle and the primitive depth, each appended to the library
// list only when it changes, and a solid rectangle. Every routine appends to the library
// list (g_gfx_dl_ptr).
#include <cstdint>

#include "game/shared_facts/texture_formats.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kGfxAlphaByte = g_gfx_prim_color_block.address + 3;

// GfxStateBits.
namespace gfx_state {
inline constexpr std::uint32_t kAlphaCompare = 0x1;
inline constexpr std::uint32_t kMirrorX = 0x4;
inline constexpr std::uint32_t kMirrorY = 0x8;
inline constexpr std::uint32_t kPrimitiveDepth = 0x10;
inline constexpr std::uint32_t kPrimitiveModulation = 0x20;
inline constexpr std::uint32_t kFlatPrimitive = 0x4000;
inline constexpr std::uint32_t kDoubleHeight = 0x8000;
}  // namespace gfx_state

inline constexpr std::int32_t kNoRenderMode = -1;

// Colour-source kinds: the TextureFormat of the texture to be drawn, signed, as the render state
// keeps it beside kNone.
namespace colour_kind {
inline constexpr std::int32_t kRgba = static_cast<std::int32_t>(texture_format::kRgba);
inline constexpr std::int32_t kIndexed = static_cast<std::int32_t>(texture_format::kIndexed);
inline constexpr std::int32_t kIntensityAlpha = static_cast<std::int32_t>(texture_format::kIntensityAlpha);
inline constexpr std::int32_t kIntensity = static_cast<std::int32_t>(texture_format::kIntensity);
inline constexpr std::int32_t kIndexedWithView = static_cast<std::int32_t>(texture_format::kIndexedWithView);
inline constexpr std::int32_t kNone = -1;
}  // namespace colour_kind

// --- For resident code calling them directly ---
void guest_gfx_render_mode(std::uint8_t* rdram, std::int32_t mode);
void guest_gfx_state_set(std::uint8_t* rdram, std::uint32_t bits);
void guest_gfx_state_clear(std::uint8_t* rdram, std::uint32_t bits);
void guest_gfx_set_color_source(std::uint8_t* rdram, std::uint32_t source, std::int32_t kind, std::int32_t size,
                                std::int32_t palette);
void guest_gfx_set_alpha(std::uint8_t* rdram, std::uint32_t alpha);
void guest_gfx_set_clip_rect(std::uint8_t* rdram, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
void guest_gfx_set_prim_depth(std::uint8_t* rdram, std::uint32_t depth);
void guest_gfx_fill_rect(std::uint8_t* rdram, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                         std::uint32_t colour);
std::int32_t gfx_mask_bit_count(std::int32_t size);
// The four bytes at `address` as one word, first byte highest.
std::uint32_t guest_rgba(const std::uint8_t* rdram, std::uint32_t address);

// --- Guest routines ---
// func_80086A50: a0 render mode (signed; only 0..4 append).
void func_80086A50(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// gfx_state_set, gfx_state_clear: a0 GfxStateBits.
void gfx_state_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void gfx_state_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// gfx_set_color_source: a0 source, a1 kind, a2 texel size, a3 palette number.
void gfx_set_color_source(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// gfx_set_alpha: a0 alpha (low 16 bits).
void gfx_set_alpha(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// gfx_set_clip_rect: a0..a3 x0, y0, x1, y1 (inclusive).
void gfx_set_clip_rect(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// gfx_set_prim_depth: a0 depth (low 16 bits).
void gfx_set_prim_depth(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// gfx_fill_rect: a0..a3 x0, y0, x1, y1 (inclusive), sp+16 address of the colour R, G, B, A.
void gfx_fill_rect(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// gfx_mask_bits: a0 size in texels; v0 the bits of the smallest power of two that holds it.
void gfx_mask_bits(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows render_state_rows();

}  // namespace game
