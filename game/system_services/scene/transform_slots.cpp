// Node transforms come from a fixed table counted from 1 after every scene reset; nothing in the
// game checks the count, and the table's area ends where other data begins. A race that asks for
// more than the area holds gets its last record again (shared by the late askers, which then
// move together) instead of records written over the data behind the table, and the first such
// request of a race says so once. The race asset load takes fifty records for the vehicle pieces and
// effects that follow the vehicles, frees every vehicle's effect entries and glow records, and
// starts the sparks at the first of them.
#include "game/system_services/scene/transform_slots.h"

#include <cstdio>

#include "game/core_services/scene_nodes.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kLastSlot = kTransformSlotCapacity - 1;
constexpr std::uint32_t kEffectRecordSize = 400;
constexpr std::uint32_t kEffectEntryStride = 0x54;
constexpr std::uint32_t kEffectEntries = 5;
constexpr std::uint32_t kGlowRecordSize = 60;
constexpr std::uint32_t kFreeWord = 0xFFFFFFFFu;

std::uint32_t take_slot(std::uint8_t* rdram) {
    const std::uint32_t count = mem_u32(rdram, g_transform_slot_count.address);
    std::uint32_t n = count + 1;
    if (count >= kLastSlot) {
        if (count == kLastSlot) {
            std::printf("TRANSFORM_SLOTS_EXHAUSTED: the %u transform records are in use; the last is shared\n",
                        kLastSlot);
            std::fflush(stdout);
        }
        n = kTransformSlotCapacity;
    }
    write_u32(rdram, g_transform_slot_count.address, n);
    if (mem_u32(rdram, g_transform_slot_high.address) < n) write_u32(rdram, g_transform_slot_high.address, n);
    return n < kTransformSlotCapacity ? n : kLastSlot;
}

std::uint32_t alloc_transform(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t record = g_transform_slots.address + kTransformSlotSize * take_slot(rdram);
    for (std::uint32_t k = 0; k < 3; ++k) runtime::write_f32(rdram, record + kTransformPosition + 4 * k, 0.0f);
    GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(record).call(routine::mat3_copy);
    return record;
}

}  // namespace

std::uint32_t object_transform_record(const std::uint8_t* rdram, std::uint32_t index) {
    const std::uint32_t record = mem_u32(rdram, g_box_transforms.address) + object_transform::kSize * index;
    if (runtime::guest_ram_bytes_from(record) < object_transform::kSize) {
        std::printf("OBJECT_TRANSFORM_OUTSIDE_RAM: record %u at 0x%08X is not written\n", index, record);
        std::fflush(stdout);
        return 0;
    }
    return record;
}

void transform_slot_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, alloc_transform(rdram, ctx));
}

void transform_slots_fill(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < kPartTransformCount; ++i)
        write_u32(rdram, g_part_transforms.address + 4 * i, alloc_transform(rdram, ctx));
    for (std::uint32_t v = 0; v < 6; ++v) {
        const std::uint32_t record = g_vehicle_effect_records.address + kEffectRecordSize * v;
        for (std::uint32_t e = 0; e < kEffectEntries; ++e) write_u32(rdram, record + kEffectEntryStride * e, kFreeWord);
        write_u32(rdram, g_effect_objects.address + kGlowRecordSize * v, kFreeWord);
    }
    runtime::write_u16(rdram, g_effect_slot_next.address, 0);
}

void object_set_transform(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t position = arg_u32(rdram, ctx, 1);
    const std::uint32_t motion = arg_u32(rdram, ctx, 2);
    const std::uint32_t matrix = arg_u32(rdram, ctx, 3);
    const std::uint32_t record = object_transform_record(rdram, arg_u32(rdram, ctx, 0));
    if (record == 0) return;
    GuestCall(rdram, ctx).u32(matrix).u32(record + object_transform::kMatrix).call(routine::mat3_copy);
    for (std::uint32_t k = 0; k < 3; ++k) {
        write_u32(rdram, record + object_transform::kPosition + 4 * k, mem_u32(rdram, position + 4 * k));
        write_u32(rdram, record + object_transform::kMotion + 4 * k, mem_u32(rdram, motion + 4 * k));
    }
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kTransformSlotRows[] = {
    {routine::transform_slot_alloc, transform_slot_alloc, 0},
    {routine::object_set_transform, object_set_transform, 0},
    {routine::transform_slots_fill, transform_slots_fill, 0},
};

}  // namespace

runtime::GuestFunctionRows transform_slot_rows() { return kTransformSlotRows; }

}  // namespace game
