// A player keeps the model chosen in the front end; a computer driver draws a model no earlier
// vehicle has. When the heap is short the choice gives way: a player takes the lowest model
// that fits, a computer driver the next one that fits (first among those not loaded yet), and
// at last an earlier vehicle's model and resource slot. A model "fits" when the heap's free
// blocks hold the model and a palette; a load the loader refuses counts as not fitting, so a
// vehicle never keeps a slot that was not given.
//
// Free bytes are a sum over blocks, so a palette allocation can fail even when the sum passes;
// the vehicle then shares the palette of an earlier vehicle with the same model instead of
// pointing at address 0.
#include "game/race_support/vehicle_models.h"

#include "game/core_services/heap.h"
#include "game/core_services/random_numbers.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kModelEntryCount = 13;
constexpr std::uint32_t kEntryModel = 0x01;
constexpr std::uint32_t kEntryColours = 0x02;  // three bytes
constexpr std::uint32_t kModeKeepsMemory = 0x8;
constexpr std::int8_t kDriverComputer = 1;
constexpr std::int8_t kDriverPlayer = 2;
constexpr std::uint32_t kBlockWalkLimit = 1u << 16;
constexpr std::uint32_t kRedrawLimit = 64;

std::uint32_t entry(std::uint32_t i) { return model_entry_address(i); }
std::uint8_t model_of(const std::uint8_t* rdram, std::uint32_t i) { return mem_u8(rdram, entry(i) + kEntryModel); }
std::uint32_t resource_slot_cell(std::uint32_t i) { return g_model_resource_handles.address + 2 * i; }

std::uint32_t free_bytes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    return runtime::GuestCall(rdram, ctx).u32(0).call(routine::heap_free_bytes);
}

bool fits(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t model) {
    const std::uint32_t size = mem_u32(rdram, kResourceSizes + 4 * (model + kFirstVehicleModelResource));
    return free_bytes(rdram, ctx) >= size + kModelPaletteBytes;
}

// Loads `model` when it fits; false when it does not or the loader refuses it.
bool load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t i, std::uint32_t model,
          std::uint32_t& loaded) {
    if (!fits(rdram, ctx, model)) return false;
    const auto slot = static_cast<std::int32_t>(runtime::GuestCall(rdram, ctx)
                                                    .u32(model + kFirstVehicleModelResource)
                                                    .u32(1)
                                                    .u32(0)
                                                    .u32(0)
                                                    .u32(0)
                                                    .call(routine::resource_load));
    if (slot < 0) return false;
    write_u16(rdram, resource_slot_cell(i), static_cast<std::uint16_t>(slot));
    ++loaded;
    return true;
}

void take_entry(std::uint8_t* rdram, std::uint32_t i, std::uint32_t from) {
    write_u8(rdram, entry(i) + kEntryModel, model_of(rdram, from));
    write_u16(rdram, resource_slot_cell(i), static_cast<std::uint16_t>(mem_s16(rdram, resource_slot_cell(from))));
}

void bind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t i) {
    runtime::GuestCall(rdram, ctx).u32(i).u32(model_of(rdram, i)).u32(0).call(routine::model_slot_bind);
}

std::uint32_t draw(std::uint8_t* rdram, float range) {
    return static_cast<std::uint32_t>(
        runtime::guest_convert_to_s32(guest_rand_float(rdram, range), runtime::GuestRoundingMode::TowardZero));
}

void player_model(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t i, std::uint32_t& loaded) {
    std::uint32_t m = model_of(rdram, i) % kVehicleModelCount;
    if (!load(rdram, ctx, i, m, loaded)) {
        bool done = false;
        for (std::uint32_t k = 0; k < kVehicleModelCount && !done; ++k) {
            if (!load(rdram, ctx, i, k, loaded)) continue;
            m = k;
            done = true;
        }
        if (!done) {
            take_entry(rdram, i, 0);
            bind(rdram, ctx, i);
            return;
        }
    }
    write_u8(rdram, entry(i) + kEntryModel, static_cast<std::uint8_t>(m));
    bind(rdram, ctx, i);
}

void computer_model(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t i, std::uint32_t& loaded) {
    const auto taken = [&](std::uint32_t m) {
        for (std::uint32_t j = 0; j < i; ++j)
            if (model_of(rdram, j) == m) return true;
        return false;
    };
    std::uint32_t m = draw(rdram, 13.0f);
    // Six vehicles among 13 models: a free model always exists.
    while (i > 0 && taken(m)) m = draw(rdram, 13.0f);
    const auto set_model = [&] { write_u8(rdram, entry(i) + kEntryModel, static_cast<std::uint8_t>(m)); };
    set_model();
    write_u8(rdram, entry(i) + kEntryColours, mem_u8(rdram, kRowDefaultsColumn5 + m));
    write_u8(rdram, entry(i) + kEntryColours + 1, mem_u8(rdram, kRowDefaultsColumn6 + m));
    write_u8(rdram, entry(i) + kEntryColours + 2, mem_u8(rdram, kRowDefaultsColumn7 + m));
    bool done = load(rdram, ctx, i, m, loaded);
    for (std::uint32_t k = 0; k < kVehicleModelCount && !done; ++k) {
        const auto present = static_cast<std::int32_t>(
            runtime::GuestCall(rdram, ctx).u32(m + kFirstVehicleModelResource).s32(-1).call(routine::resource_find));
        if (present < 0 && load(rdram, ctx, i, m, loaded)) {
            done = true;
            break;
        }
        m = (m + 1) % kVehicleModelCount;
        set_model();
    }
    for (std::uint32_t k = 0; k < kVehicleModelCount && !done; ++k) {
        if (load(rdram, ctx, i, m, loaded)) {
            done = true;
            break;
        }
        m = (m + 1) % kVehicleModelCount;
        set_model();
    }
    if (!done) {
        std::uint32_t j = draw(rdram, static_cast<float>(loaded));
        const std::int16_t players = mem_s16(rdram, g_player_count.address);
        for (std::uint32_t tries = 0; tries < kRedrawLimit && players < static_cast<std::int32_t>(loaded) &&
                                      model_of(rdram, j) >= kVehicleModelCount;
             ++tries)
            j = draw(rdram, static_cast<float>(loaded));
        take_entry(rdram, i, j % kModelEntryCount);
    }
    bind(rdram, ctx, i);
}

}  // namespace

std::uint32_t guest_heap_free_bytes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t heap) {
    take_heap_lock(rdram, ctx);
    const std::uint32_t h = heap_or_default(rdram, heap);
    std::uint32_t sum = 0;
    std::uint32_t block = h == 0 ? 0 : mem_u32(rdram, h + heap_record::kFirstBlock);
    // The chain is the heap's own; a damaged link ends the walk at the end of RAM or a bound.
    for (std::uint32_t steps = 0; block != 0 && steps < kBlockWalkLimit; ++steps) {
        if (runtime::guest_ram_bytes_from(block) < heap_block::kHeaderSize) break;
        if (mem_u8(rdram, block + heap_block::kUsed) == 0) sum += mem_u32(rdram, block + heap_block::kSize);
        block = mem_u32(rdram, block + heap_block::kNext);
    }
    give_heap_lock(rdram, ctx);
    return sum;
}

void heap_free_bytes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, guest_heap_free_bytes(rdram, ctx, runtime::arg_u32(rdram, ctx, 0)));
}

void model_slot_bind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t s = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t m = runtime::arg_u32(rdram, ctx, 1) & 0xFF;
    const std::uint32_t data = runtime::arg_u32(rdram, ctx, 2);
    if (s >= kModelEntryCount) return;
    const std::uint32_t slot = kModelSlots + model_slot::kSize * s;
    write_u8(rdram, slot, 0);
    write_u8(rdram, slot + 0x10, 0);
    write_u8(rdram, slot + 0x11, 255);
    write_u16(rdram, slot + 0x12, 0x8000);
    if (data != 0) {
        write_u32(rdram, slot + model_slot::kPalette, data);
        return;
    }
    if (free_bytes(rdram, ctx) >= kModelPaletteBytes) {
        const std::uint32_t buffer =
            runtime::GuestCall(rdram, ctx).u32(0).u32(kModelPaletteBytes).call(routine::mem_alloc);
        if (buffer != 0) {
            write_u32(rdram, slot + model_slot::kPalette, buffer);
            return;
        }
    }
    for (std::uint32_t j = 0; j < s; ++j) {
        if (model_of(rdram, j) != m) continue;
        write_u32(rdram, slot + model_slot::kPalette,
                  mem_u32(rdram, kModelSlots + model_slot::kSize * j + model_slot::kPalette));
        for (std::uint32_t k = 0; k < 3; ++k)
            write_u8(rdram, entry(s) + kEntryColours + k, mem_u8(rdram, entry(j) + kEntryColours + k));
        return;
    }
}

void vehicle_models_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (runtime::arg_u32(rdram, ctx, 0) != 0) {
        runtime::GuestCall(rdram, ctx).call(routine::fe_model_entries_reset);
        return;
    }
    const bool keeps_memory = (mem_u32(rdram, g_game_mode.address) & kModeKeepsMemory) != 0;
    std::uint32_t loaded = 0;
    for (std::uint32_t i = 0; i < kModelEntryCount; ++i) {
        const std::int8_t driver =
            i < kVehicleCount ? runtime::mem_s8(rdram, vehicle_race_record(i) + race::kDriverKind) : 0;
        if (i < kVehicleCount && keeps_memory) {
            computer_model(rdram, ctx, i, loaded);
        } else if (i < kVehicleCount && driver == kDriverPlayer) {
            player_model(rdram, ctx, i, loaded);
        } else if (i < kVehicleCount && driver == kDriverComputer) {
            computer_model(rdram, ctx, i, loaded);
        } else {
            take_entry(rdram, i, 0);
        }
    }
}

namespace {

constexpr runtime::GuestFunctionRow kVehicleModelRows[] = {
    {routine::heap_free_bytes, heap_free_bytes, 0},
    {routine::model_slot_bind, model_slot_bind, 0},
    {routine::vehicle_models_load, vehicle_models_load, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_model_rows() { return kVehicleModelRows; }

}  // namespace game
