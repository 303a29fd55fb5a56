// The table g_sprite_desc_table lists all 200 records of the pool: the first count entries are
// the live descriptors, the rest the free ones, and it stays a permutation of the pool. A new
// descriptor takes the record at entry count; a freed one swaps places with the last live entry,
// so the others keep their order except for the one moved into the gap.
//
// A descriptor that cannot get a sprite slot is given back at once and the allocation answers
// 0, as for a full pool: a descriptor without a slot would point at no slot, and freeing it
// would mark a byte far outside the slot table. A named image that is not loaded leaves the
// descriptor without an image entry and of size 0. A group stops at the first descriptor that
// cannot be made and keeps those made before it. Freeing follows the chain at most the pool's
// 200 steps and passes over a descriptor that is not live (freed twice), so a slot that has
// gone to another descriptor meanwhile is never freed again. Records are reached through guest
// pointers, each checked to lie in guest RAM.
#include "game/ui/sprite_descriptors.h"

#include <algorithm>

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/sprite_slots.h"
#include "game/render/texture_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace sd = sprite_desc;
namespace st = sprite_template;

constexpr std::uint32_t kNoImage = 0xFFFFFFFFu;
constexpr std::uint32_t kDefaultImage = 0;
constexpr std::uint32_t kParameterBits = 0x7FFFFFFFu;

std::uint32_t table_entry(std::uint32_t index) { return g_sprite_desc_table.address + 4 * index; }

bool is_record(std::uint32_t desc) { return runtime::guest_ram_bytes_from(desc) >= kSpriteDescRecordBytes; }

std::uint32_t live_count(const std::uint8_t* rdram) {
    const std::int32_t count = runtime::mem_s32(rdram, g_sprite_desc_count.address);
    return static_cast<std::uint32_t>(std::clamp<std::int32_t>(count, 0, kSpriteDescCapacity));
}

void set_live_count(std::uint8_t* rdram, std::uint32_t count) { write_u32(rdram, g_sprite_desc_count.address, count); }

void bind_image(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t desc) {
    const std::uint32_t image = mem_u32(rdram, desc + sd::kImageId);
    std::uint32_t entry = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t colour = 0;
    write_u16(rdram, desc + sd::kHandle, 0);
    if (image == kDefaultImage) {
        colour = kDefaultSpriteColour;
    } else if (image != kNoImage) {
        const std::uint32_t last = runtime::mem_u8(rdram, g_resource_slot_count.address) - 1u;
        entry = GuestCall(rdram, ctx)
                    .u32(image)
                    .u32(desc + sd::kHandle)
                    .u32(0)
                    .u32(last)
                    .u32(1)
                    .call(routine::image_asset_find);
        if (entry != 0) {
            width = mem_u16(rdram, entry + image_entry::kWidth);
            height = mem_u16(rdram, entry + image_entry::kHeight);
        }
    }
    write_u32(rdram, desc + sd::kWord04, colour);
    write_u32(rdram, desc + sd::kWord08, entry);
    write_u16(rdram, desc + sd::kWidth, width);
    write_u16(rdram, desc + sd::kHeight, height);
    write_u16(rdram, desc + sd::kDepth, 0);
    write_u8(rdram, desc + sd::kAlpha, 255);
    for (std::uint32_t range : {sd::kFirstRow, sd::kLastRow, sd::kFirstColumn, sd::kLastColumn, sd::kHalf24}) {
        write_u16(rdram, desc + range, 0xFFFF);
    }
}

void publish(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t desc) {
    GuestCall(rdram, ctx).u32(desc).call(routine::sprite_set);
}

// Copies a template's fields over a new descriptor.
void apply_template(std::uint8_t* rdram, std::uint32_t desc, std::uint32_t t) {
    write_u8(rdram, desc + sd::kAlpha, static_cast<std::uint8_t>(mem_u32(rdram, t + st::kAlpha)));
    write_u16(rdram, desc + sd::kDepth, static_cast<std::uint16_t>(mem_u32(rdram, t + st::kDepth)));
    for (std::uint32_t k = 0; k < 4; ++k)
        write_u16(rdram, desc + sd::kFirstRow + 2 * k, mem_u16(rdram, t + st::kRanges + 2 * k));
    if (mem_s16(rdram, t + st::kWidth) >= 0) write_u16(rdram, desc + sd::kWidth, mem_u16(rdram, t + st::kWidth));
    if (mem_s16(rdram, t + st::kHeight) >= 0) write_u16(rdram, desc + sd::kHeight, mem_u16(rdram, t + st::kHeight));
}

// Sets the template's update routine up; false when the routine, run at once, ends the descriptor.
bool start_update(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t desc, std::uint32_t t) {
    const std::uint32_t update = mem_u32(rdram, t + st::kUpdate);
    if (update == 0) return true;
    write_u32(rdram, desc + sd::kParameter, mem_u32(rdram, t + st::kFlags) & kParameterBits);
    if (mem_u32(rdram, desc + sd::kImageId) == kNoImage) {
        write_u32(rdram, desc + sd::kWord04, desc);
        write_u32(rdram, desc + sd::kWord08, update);
        publish(rdram, ctx, desc);
        return true;
    }
    write_u32(rdram, desc + sd::kUpdate, update);
    if (GuestCall(rdram, ctx).u32(desc).call(update) != 0) return true;
    guest_sprite_desc_group_free(rdram, desc);
    return false;
}

}  // namespace

std::uint32_t guest_sprite_desc_alloc(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t image, std::int16_t x,
                                      std::int16_t y) {
    const std::uint32_t count = live_count(rdram);
    if (count >= kSpriteDescCapacity) return 0;
    const std::uint32_t desc = mem_u32(rdram, table_entry(count));
    if (!is_record(desc)) return 0;
    set_live_count(rdram, count + 1);
    write_u32(rdram, desc + sd::kImageId, image);
    write_u16(rdram, desc + sd::kX, static_cast<std::uint16_t>(x));
    write_u16(rdram, desc + sd::kY, static_cast<std::uint16_t>(y));
    write_u8(rdram, desc + sd::kRenderSwitch, 0);
    write_u8(rdram, desc + sd::kHidden, 0);
    write_u8(rdram, desc + sd::kByte1B, 1);
    write_u32(rdram, desc + sd::kNext, 0);
    write_u32(rdram, desc + sd::kUpdate, 0);
    write_u32(rdram, desc + sd::kParameter, 0xFFFFFFFFu);
    write_u32(rdram, desc + sd::kUser, 0xFFFFFFFFu);
    write_u32(rdram, desc + sd::kWord38, 0);
    bind_image(rdram, ctx, desc);
    const std::int32_t slot = static_cast<std::int32_t>(GuestCall(rdram, ctx)
                                                            .u32(mem_u16(rdram, desc + sd::kHandle))
                                                            .u32(0)
                                                            .u32(0)
                                                            .s32(x)
                                                            .s32(y)
                                                            .s32(-1)
                                                            .s32(-1)
                                                            .call(routine::sprite_slot_alloc));
    if (slot < 0 || slot >= static_cast<std::int32_t>(kSpriteSlotCount)) {
        set_live_count(rdram, count);
        return 0;
    }
    write_u16(rdram, desc + sd::kSlot, static_cast<std::uint16_t>(slot));
    publish(rdram, ctx, desc);
    return desc;
}

void guest_sprite_desc_group_free(std::uint8_t* rdram, std::uint32_t first) {
    std::uint32_t desc = first;
    for (std::uint32_t step = 0; is_record(desc) && step < kSpriteDescCapacity; ++step) {
        const std::uint32_t count = live_count(rdram);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (mem_u32(rdram, table_entry(i)) != desc) continue;
            const std::uint32_t slot = mem_u16(rdram, desc + sd::kSlot);
            if (slot < kSpriteSlotCount) {
                write_u8(rdram, sprite_slot_address(slot) + sprite_slot::kState, sprite_slot::kStateFree);
            }
            const std::uint32_t last = count - 1;
            set_live_count(rdram, last);
            write_u32(rdram, table_entry(i), mem_u32(rdram, table_entry(last)));
            write_u32(rdram, table_entry(last), desc);
            break;
        }
        desc = mem_u32(rdram, desc + sd::kNext);
    }
}

void sprite_desc_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, guest_sprite_desc_alloc(rdram, ctx, arg_u32(rdram, ctx, 0),
                                                     static_cast<std::int16_t>(arg_u32(rdram, ctx, 1)),
                                                     static_cast<std::int16_t>(arg_u32(rdram, ctx, 2))));
}

void sprite_desc_bind_image(std::uint8_t* rdram, GuestCpuContext* ctx) {
    bind_image(rdram, ctx, arg_u32(rdram, ctx, 0));
}

void sprite_desc_group_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t x = static_cast<std::int16_t>(arg_u32(rdram, ctx, 0));
    const std::int32_t y = static_cast<std::int16_t>(arg_u32(rdram, ctx, 1));
    const std::uint32_t templates = arg_u32(rdram, ctx, 2);
    const std::int32_t count = static_cast<std::int16_t>(arg_u32(rdram, ctx, 3));
    std::uint32_t first = 0;
    std::uint32_t previous = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::uint32_t t = templates + st::kBytes * static_cast<std::uint32_t>(k);
        if (runtime::guest_ram_bytes_from(t) < st::kBytes) break;
        const std::uint32_t desc = guest_sprite_desc_alloc(rdram, ctx, mem_u32(rdram, t + st::kImage),
                                                           static_cast<std::int16_t>(x + mem_s16(rdram, t + st::kX)),
                                                           static_cast<std::int16_t>(y + mem_s16(rdram, t + st::kY)));
        if (desc == 0) break;
        apply_template(rdram, desc, t);
        publish(rdram, ctx, desc);
        if (!start_update(rdram, ctx, desc, t)) break;
        if (first == 0) first = desc;
        if (previous != 0) write_u32(rdram, previous + sd::kNext, desc);
        previous = desc;
    }
    runtime::return_u32(ctx, first);
}

void sprite_desc_group_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_sprite_desc_group_free(rdram, arg_u32(rdram, ctx, 0));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSpriteDescriptorRows[] = {
    {routine::sprite_desc_group_free, sprite_desc_group_free, 0},
    {routine::sprite_desc_bind_image, sprite_desc_bind_image, 0},
    {routine::sprite_desc_alloc, sprite_desc_alloc, 0},
    {routine::sprite_desc_group_create, sprite_desc_group_create, 0},
};

}  // namespace

runtime::GuestFunctionRows sprite_descriptor_rows() { return kSpriteDescriptorRows; }

}  // namespace game
