// Small routines over sprite descriptors that many screens reach through pointers in their
// templates. A sprite sheet is cut into equal cells numbered row by row; a mirrored descriptor
// counts its columns from the right edge, so the cells of a sheet whose width is not a whole
// number of cells line up with that edge. A chain walk stops after the descriptor table's
// capacity, so a chain whose link loops back cannot hold the frame forever.
#include "game/main_loop/sprite_routines.h"

#include "game/core_services/sprite_desc_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

namespace sd = sprite_desc;

constexpr std::uint32_t kImageWidth = 0x10;  // s16 of the image record
constexpr std::uint32_t kImageIdIsName = 1;

void publish(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t descriptor) {
    runtime::GuestCall(rdram, ctx).u32(descriptor).call(routine::sprite_set);
}

std::int32_t image_width(const std::uint8_t* rdram, std::uint32_t descriptor) {
    const std::uint32_t image = runtime::mem_u32(rdram, descriptor + sd::kWord08);
    if (image == 0 || runtime::guest_ram_bytes_from(image) < kImageWidth + 2) return 0;
    return mem_s16(rdram, image + kImageWidth);
}

bool has_image(const std::uint8_t* rdram, std::uint32_t descriptor) {
    return runtime::mem_u32(rdram, descriptor + sd::kWord08) != 0;
}

}  // namespace

void sprite_desc_fill_fixed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t descriptor = runtime::arg_u32(rdram, ctx, 0);
    runtime::write_u32(rdram, descriptor + sd::kWord04, kFixedFillColour);
    publish(rdram, ctx, descriptor);
    runtime::return_u32(ctx, 1);
}

void sprite_desc_chain_move(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto dx = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1));
    const auto dy = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 2));
    std::uint32_t descriptor = runtime::arg_u32(rdram, ctx, 0);
    for (std::uint32_t step = 0; descriptor != 0 && step < kSpriteDescCapacity; ++step) {
        write_u16(rdram, descriptor + sd::kX, static_cast<std::uint16_t>(mem_s16(rdram, descriptor + sd::kX) + dx));
        write_u16(rdram, descriptor + sd::kY, static_cast<std::uint16_t>(mem_s16(rdram, descriptor + sd::kY) + dy));
        publish(rdram, ctx, descriptor);
        descriptor = runtime::mem_u32(rdram, descriptor + sd::kNext);
    }
}

void sprite_desc_select_cell(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t descriptor = runtime::arg_u32(rdram, ctx, 0);
    const std::int32_t cell = runtime::arg_s32(rdram, ctx, 1);
    const std::int32_t width = runtime::arg_s32(rdram, ctx, 2);
    const std::int32_t height = runtime::arg_s32(rdram, ctx, 3);
    if (descriptor == 0) return;
    if (!has_image(rdram, descriptor) || image_width(rdram, descriptor) == 0) {
        runtime::GuestCall(rdram, ctx)
            .u32(descriptor)
            .u32(runtime::mem_u32(rdram, descriptor + sd::kImageId))
            .u32(kImageIdIsName)
            .call(routine::sprite_set_image);
        if (!has_image(rdram, descriptor)) return;
    }
    const std::int32_t sheet = image_width(rdram, descriptor);
    std::int32_t columns = runtime::guest_div(sheet, width).quotient;
    if (columns == 0) columns = 1;
    const auto [row, column] = runtime::guest_div(cell, columns);
    const std::int32_t first_row = row * height;
    write_u16(rdram, descriptor + sd::kFirstRow, static_cast<std::uint16_t>(first_row));
    write_u16(rdram, descriptor + sd::kLastRow, static_cast<std::uint16_t>(first_row + height - 1));
    std::int32_t first_column = column * width;
    if (runtime::mem_u8(rdram, descriptor + sd::kRenderSwitch) != 0) {
        first_column = width * (columns - column - 1) + runtime::guest_div(sheet, width).remainder;
    }
    write_u16(rdram, descriptor + sd::kFirstColumn, static_cast<std::uint16_t>(first_column));
    write_u16(rdram, descriptor + sd::kLastColumn, static_cast<std::uint16_t>(first_column + width - 1));
    publish(rdram, ctx, descriptor);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSpriteRoutineRows[] = {
    {routine::sprite_desc_chain_move, sprite_desc_chain_move, 0},
    {routine::sprite_desc_select_cell, sprite_desc_select_cell, 0},
    {routine::sprite_desc_fill_fixed, sprite_desc_fill_fixed, 0},
};

}  // namespace

runtime::GuestFunctionRows sprite_routine_rows() { return kSpriteRoutineRows; }

}  // namespace game
