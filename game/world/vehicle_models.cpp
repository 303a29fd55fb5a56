// A vehicle's model is a record of scene nodes (body, shared and option parts), a 256-colour
// palette and its 2D markers. The palette keeps the loaded colours but for three ramps from the
// vehicle's three colour choices down to black, and greys the first 31 colours when the first
// choice is 0. Choosing a model swaps the body's object and shows or hides the parts for the
// camera mode; an absent vehicle (choice 13) is flagged while the simulation thread is stopped,
// so the thread never sees half of the change.
//
// A heap with no room for the palette's work buffer, or a palette the loaded slots do not hold,
// leaves the slot's palette as it was, with one record, instead of writing at address 0.
#include "game/world/vehicle_models.h"

#include <cstdio>

#include "game/core_services/queue_lock.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/os_calls.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

using runtime::GuestCall;
using runtime::GuestCpuContext;
using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;

constexpr std::uint32_t kModelRecordSize = 64;
constexpr std::uint32_t kModelRecords = 52;
constexpr std::uint32_t kBody = 0x00;
constexpr std::uint32_t kPartOne = 0x10;
constexpr std::uint32_t kSharedParts[] = {0x1C, 0x20, 0x24, 0x28};
constexpr std::uint32_t kOptionParts[] = {0x2C, 0x30, 0x34, 0x38, 0x3C};
constexpr std::uint8_t kAbsent = 13;
constexpr std::uint32_t kAbsentFlag = 0x10u;
constexpr std::uint32_t kAbsentFlags = 0x60u;
constexpr std::uint32_t kHandlesPerModel = 3;
constexpr std::uint32_t kSharedTextureImage = 16;
constexpr std::uint32_t kFirstVariantImage = 3;
constexpr std::int8_t kFirstLargeTrack = 6;
constexpr std::uint32_t kHide = 1;
constexpr std::uint32_t kHideTree = 2;

constexpr std::uint32_t kPaletteBytes = 512;
constexpr std::uint32_t kPaletteColours = 32;
constexpr std::uint32_t kModelSlotSize = 24;
constexpr std::uint32_t kModelSlotPalette = 0x14;
constexpr std::uint32_t kPaletteEntryData = 0x14;
constexpr std::uint32_t kNameBuffer = 32;

std::uint32_t model_record(std::uint32_t m) { return g_models.address + kModelRecordSize * m; }
// The node index held in the low halfword of a ModelRecord word.
std::int16_t node_at(const std::uint8_t* rdram, std::uint32_t m, std::uint32_t offset) {
    return mem_s16(rdram, model_record(m) + offset + 2);
}

void set_flags(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node, std::uint32_t mode) {
    GuestCall(rdram, ctx).s32(node).u32(mode).u32(kAllViews).call(routine::scene_node_set_flags);
}

void set_node_kind(std::uint8_t* rdram, std::int16_t node, std::uint16_t handle) {
    if (is_scene_node(node)) write_u16(rdram, scene_node_address(node) + scene_node::kKind, handle);
}

// Runs `change` with the simulation thread stopped.
template <typename Change>
void with_simulation_stopped(std::uint8_t* rdram, GuestCpuContext* ctx, Change change) {
    GuestCall(rdram, ctx).u32(g_simulation_thread.address).call(os::kStopThread);
    change();
    GuestCall(rdram, ctx).u32(g_simulation_thread.address).call(os::kStartThread);
}

std::uint16_t ramp_base(const std::uint8_t* rdram, std::uint32_t index) {
    return index < kPaletteColours ? mem_u16(rdram, g_palette_colours.address + 4 * index + 2) : 0;
}

// Colours first+1 .. first+steps: the base colour blended toward black in steps of 8.
void ramp(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buf, std::uint32_t first, std::uint16_t base,
          std::uint32_t steps) {
    write_u16(rdram, buf + 2 * first, base);
    for (std::uint32_t s = 0; s < steps; ++s) {
        const std::uint32_t c = GuestCall(rdram, ctx).u32(8 * s).u32(base).u32(1).call(routine::color5551_blend);
        write_u16(rdram, buf + 2 * (first + 1 + s), static_cast<std::uint16_t>(c));
    }
}

void grey_first_colours(std::uint8_t* rdram, std::uint32_t buf) {
    for (std::uint32_t i = 1; i < 32; ++i) {
        const std::uint32_t c = mem_u16(rdram, buf + 2 * i);
        std::int32_t x = runtime::guest_convert_to_s32(static_cast<float>((c >> 11) << 3) * 1.25f,
                                                       runtime::GuestRoundingMode::TowardZero);
        if (x >= 256) x = 255;
        const auto u = static_cast<std::uint32_t>(x);
        write_u16(rdram, buf + 2 * i,
                  static_cast<std::uint16_t>(((u << 8) & 0xF800u) | ((u * 8) & 0x7C0u) | ((u >> 2) & 0x3Eu) | 1u));
    }
}

void free_block(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t block) {
    take_queue_lock(rdram, ctx, g_heap_lock.address);
    GuestCall(rdram, ctx).u32(0).u32(block).u32(0).call(routine::mem_free_block);
    give_queue_lock(rdram, ctx, g_heap_lock.address);
}

// Fills buf with the palette of entry number `entry`; false (with a record) when no loaded
// slot holds it.
bool load_palette(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buf, std::int16_t entry) {
    runtime::GuestStackFrame local(ctx, kNameBuffer + 8);
    const std::uint32_t name = local.address();
    const std::uint32_t handle = local.address(kNameBuffer);
    GuestCall(rdram, ctx).u32(name).u32(kVehiclePaletteName).s32(entry + 1).call(routine::sprintf);
    const std::uint32_t found = GuestCall(rdram, ctx)
                                    .u32(name)
                                    .u32(handle)
                                    .u32(0)
                                    .s32(static_cast<std::int32_t>(mem_u8(rdram, g_resource_slot_count.address)) - 1)
                                    .call(routine::palette_asset_find);
    const std::uint32_t data = found != 0 ? mem_u32(rdram, found + kPaletteEntryData) : 0;
    if (found == 0 || runtime::guest_ram_bytes_from(data) < kPaletteBytes) {
        std::printf("PALETTE_NOT_FOUND: palette of entry %d is in no loaded slot\n", entry + 1);
        std::fflush(stdout);
        return false;
    }
    for (std::uint32_t b = 0; b < kPaletteBytes; b += 4) write_u32(rdram, buf + b, mem_u32(rdram, data + b));
    return true;
}

}  // namespace

void vehicle_palette_build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto m = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    const auto entry = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1));
    const auto a = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 2));
    const auto b = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 3));
    const auto c = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 4));
    if (m < 0 || static_cast<std::uint32_t>(m) >= kModelRecords) return;
    const auto model = static_cast<std::uint32_t>(m);
    runtime::write_u8(rdram, g_model_flags.address + model, 1);

    const std::uint32_t buf = GuestCall(rdram, ctx).u32(0).u32(kPaletteBytes).call(routine::mem_alloc);
    if (buf == 0) {
        std::printf("PALETTE_SKIPPED: model %d has no heap room for its palette\n", m);
        std::fflush(stdout);
    } else {
        if (load_palette(rdram, ctx, buf, entry)) {
            if (a == 0) grey_first_colours(rdram, buf);
            ramp(rdram, ctx, buf, 32, ramp_base(rdram, a), 31);
            ramp(rdram, ctx, buf, 64, ramp_base(rdram, b), 31);
            ramp(rdram, ctx, buf, 96, ramp_base(rdram, c), 30);
            const std::uint32_t palette = mem_u32(rdram, kModelSlots + kModelSlotSize * model + kModelSlotPalette);
            if (runtime::guest_ram_bytes_from(palette) >= kPaletteBytes) {
                for (std::uint32_t k = 0; k < kPaletteBytes; k += 4)
                    write_u32(rdram, palette + k, mem_u32(rdram, buf + k));
            }
        }
        free_block(rdram, ctx, buf);
    }
    for (const std::uint32_t part : {kBody, kPartOne}) {
        const std::int16_t node = node_at(rdram, model, part);
        if (is_scene_node(node)) {
            write_u32(rdram, scene_node_address(node) + scene_node::kOverride, kModelSlots + kModelSlotSize * model);
        }
    }
}

void vehicle_model_select(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto v = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    const auto choice = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 1));
    const bool full = runtime::arg_u32(rdram, ctx, 2) != 0;
    if (v < 0 || v >= static_cast<std::int16_t>(kVehicleCount)) return;
    const auto vi = static_cast<std::uint32_t>(v);
    const std::uint32_t vehicle = vehicle_record(vi);
    const std::uint32_t record = vehicle_race_record(vi);

    if (full && choice != kAbsent && (mem_u32(rdram, vehicle + vehicle::kFlags) & kAbsentFlag) != 0) {
        with_simulation_stopped(rdram, ctx, [&] {
            std::uint32_t mask = ~kAbsentFlag;
            if (mem_u8(rdram, model_entry_address(vi) + model_entry::kSelection) == model_entry::kPlayer) {
                const std::uint8_t option = mem_u8(rdram, g_player_options.address + vi);
                mask = option == 0 ? ~kAbsentFlag : option == 2 ? ~kAbsentFlags : 0xFFFFFFFFu;
            }
            write_u32(rdram, record + race::kFlags, mem_u32(rdram, record + race::kFlags) & mask);
            write_u32(rdram, vehicle + vehicle::kFlags, mem_u32(rdram, vehicle + vehicle::kFlags) & mask);
        });
    }
    const std::int16_t body = node_at(rdram, vi, kBody);
    set_node_kind(
        rdram, body,
        static_cast<std::uint16_t>(GuestCall(rdram, ctx).s32(v).u32(choice).call(routine::vehicle_shape_handle)));
    write_u32(rdram, vehicle + vehicle::kBodyNodeWord, static_cast<std::uint32_t>(static_cast<std::int32_t>(body)));
    set_node_kind(rdram, node_at(rdram, vi, kPartOne),
                  mem_u16(rdram, g_object_handle_table.address + 2 * (kHandlesPerModel * vi + 1)));
    for (const std::uint32_t part : kSharedParts)
        set_node_kind(rdram, node_at(rdram, vi, part), mem_u16(rdram, kCourseObjectDefs));

    const bool small = mem_u8(rdram, g_ram_expanded.address) == 0 &&
                       runtime::mem_s8(rdram, g_current_track.address) < kFirstLargeTrack;
    const std::uint32_t image =
        small ? kSharedTextureImage : kFirstVariantImage + mem_u8(rdram, record + race::kModelParameter);
    GuestCall(rdram, ctx)
        .s32(node_at(rdram, vi, kSharedParts[0]))
        .u32(mem_u32(rdram, kWheelTextures + 4 * image))
        .s32(-1)
        .call(routine::scene_node_set_texture);

    GuestCall(rdram, ctx).s32(body).u32(kHide).u32(kAllViews).call(routine::scene_node_clear_flags);
    const std::uint8_t camera = mem_u8(rdram, vehicle + vehicle::kCameraMode);
    if (camera != 1) set_flags(rdram, ctx, node_at(rdram, vi, kPartOne), kHide);
    if (!full) return;
    for (const std::uint32_t part : kOptionParts) set_flags(rdram, ctx, node_at(rdram, vi, part), kHide);
    if (!(choice != kAbsent && camera >= 2)) {
        for (const std::uint32_t part : kSharedParts) set_flags(rdram, ctx, node_at(rdram, vi, part), kHide);
    }
    if (choice == kAbsent) {
        set_flags(rdram, ctx, node_at(rdram, vi, kPartOne), kHide);
        with_simulation_stopped(rdram, ctx, [&] {
            write_u32(rdram, record + race::kFlags, mem_u32(rdram, record + race::kFlags) | kAbsentFlag);
            write_u32(rdram, vehicle + vehicle::kFlags, mem_u32(rdram, vehicle + vehicle::kFlags) | kAbsentFlag);
        });
    }
}

void vehicle_models_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto v = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    if (v < 0 || v >= static_cast<std::int16_t>(kVehicleCount)) return;
    const auto vi = static_cast<std::uint32_t>(v);
    const std::uint32_t vehicle = vehicle_record(vi);
    if (runtime::mem_s32(rdram, vehicle + vehicle::kBodyNodeWord) < 0) return;
    set_flags(rdram, ctx, node_at(rdram, vi, kBody), kHideTree);
    for (std::uint32_t k = 0; k < vehicle::kPartRecordCount; ++k) {
        const std::uint32_t part = vehicle + vehicle::kModelParts + vehicle::kPartRecordSize * k;
        const std::uint32_t update = mem_u32(rdram, part + 0x14);
        if (update != 0) {
            GuestCall(rdram, ctx).u32(part).u32(0).call(update);
        } else if (mem_s16(rdram, part + 6) >= 0) {
            set_flags(rdram, ctx, mem_s16(rdram, part + 6), kHide);
            write_u16(rdram, part + 6, 0xFFFF);
        }
    }
}

void vehicle_parts_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t vehicle = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t bytes = vehicle::kModelParts + vehicle::kPartRecordSize * vehicle::kPartRecordCount;
    if (runtime::guest_ram_bytes_from(vehicle) < bytes) return;
    for (std::uint32_t k = 0; k < vehicle::kPartRecordCount; ++k) {
        const std::uint32_t part = vehicle + vehicle::kModelParts + vehicle::kPartRecordSize * k;
        write_u32(rdram, part + 0x14, 0);
        write_u16(rdram, part + 6, 0xFFFF);
    }
}

void vehicle_model_random_bit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t mask = mem_u32(rdram, kModelVariantMasks + 4 * (runtime::arg_u32(rdram, ctx, 0) & 0xFFu));
    // A mask with no bit set has nothing to pick: bit 0, rather than a search that never ends.
    if (mask == 0) {
        runtime::return_u32(ctx, 0);
        return;
    }
    std::int32_t k = 0;
    do {
        const std::uint32_t state = mem_u32(rdram, g_rand_state.address) * 1103515245u + 12345u;
        write_u32(rdram, g_rand_state.address, state);
        const float r = static_cast<float>((state >> 16) & 0x7FFFu);
        k = runtime::guest_convert_to_s32(r * 32.0f / 32768.0f, runtime::GuestRoundingMode::TowardZero);
    } while ((mask & (1u << (k & 31))) == 0);
    runtime::return_s32(ctx, k);
}

namespace {

constexpr runtime::GuestFunctionRow kVehicleModelsRows[] = {
    {routine::vehicle_palette_build, vehicle_palette_build, 0},
    {routine::vehicle_models_release, vehicle_models_release, 0},
    {routine::vehicle_model_select, vehicle_model_select, 0},
    {routine::vehicle_model_random_bit, vehicle_model_random_bit, 0},
    {routine::vehicle_parts_init, vehicle_parts_init, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_models_rows() { return kVehicleModelsRows; }

}  // namespace game
