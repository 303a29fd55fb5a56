#pragma once
// Loading a texture image, or a rectangle of it, into texture memory as render tile 0 for
// the 2D library's textured rectangles: nine format and size variants, each as a whole-row
// block load or a rectangle tile load, appended to the library list only when the region
// differs from the last one loaded.
#include <cstdint>

#include "game/shared_facts/texture_formats.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

struct TextureLoad {
    std::uint32_t image;
    std::uint16_t format;
    std::uint16_t size;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t uls;
    std::uint16_t ult;
    std::uint16_t lrs;
    std::uint16_t lrt;
    std::uint16_t palette;
    std::uint32_t region;  // 0: whole rows ult..lrt; otherwise the rectangle uls..lrs by ult..lrt
};

// For resident code calling it directly.
void guest_gfx_load_texture(std::uint8_t* rdram, const TextureLoad& load);

// gfx_load_texture: a0 image, a1 format, a2 size, a3 width, sp+16 height, sp+20 uls,
// sp+24 ult, sp+28 lrs, sp+32 lrt, sp+36 palette (halfwords, low 16 bits), sp+40 region flag.
void gfx_load_texture(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows texture_loading_rows();

}  // namespace game
