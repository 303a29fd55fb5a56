// A released instance below the count leaves a hole (its kind is 0) that the next creation
// takes before the count grows; the count and its high-water mark only grow here. The count
// comes from guest memory and is read as at most the table's 200 records, so a full table
// answers 0 and nothing outside it is touched.
#include "game/system_services/scene/ui_element_creation.h"

#include <algorithm>

#include "game/core_services/asset_instances.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ue = ui_element;

}  // namespace

void ui_element_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t kind = arg_u32(rdram, ctx, 0);
    const std::uint32_t positions = arg_u32(rdram, ctx, 1);
    const std::uint16_t handle = static_cast<std::uint16_t>(arg_u32(rdram, ctx, 2));
    const std::uint32_t colour = arg_u32(rdram, ctx, 3);
    const std::uint16_t flags = static_cast<std::uint16_t>(arg_u32(rdram, ctx, 4));
    const std::uint32_t store_handle = arg_u32(rdram, ctx, 5);

    const std::uint32_t count = mem_u32(rdram, g_ui_element_count.address);
    std::uint32_t index = std::min(count, kUiElementCount);
    for (std::uint32_t i = 0; i < std::min(count, kUiElementCount); ++i) {
        if (runtime::mem_s16(rdram, ui_element_address(i) + ue::kPartCount) == 0) {
            index = i;
            break;
        }
    }
    if (index >= kUiElementCount) {
        runtime::return_u32(ctx, 0);
        return;
    }
    if (index >= count) {
        write_u32(rdram, g_ui_element_count.address, index + 1);
        if (mem_u32(rdram, g_ui_element_high_water.address) < index + 1)
            write_u32(rdram, g_ui_element_high_water.address, index + 1);
    }
    const std::uint32_t element = ui_element_address(index);
    write_u16(rdram, element + ue::kFlags, flags);
    if (store_handle != 0) {
        write_u16(rdram, element + ue::kFlags, static_cast<std::uint16_t>(flags | ue::kHasHandle));
        write_u16(rdram, element + ue::kHandle, handle);
    }
    runtime::GuestCall(rdram, ctx)
        .u32(element)
        .u32(kind)
        .u32(positions)
        .u32(handle)
        .u32(colour)
        .u32(0)
        .u32(store_handle)
        .call(routine::func_8008C074);
    runtime::return_u32(ctx, element);
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kUiElementCreationRows[] = {
    {routine::ui_element_create, ui_element_create, 0},
};

}  // namespace

runtime::GuestFunctionRows ui_element_creation_rows() { return kUiElementCreationRows; }

}  // namespace game
