// A vehicle's model is a record of scene nodes (body, shared and option parts), a 256-colour
// palette and its 2D markers. The palette keeps the loaded colours but for three ramps from the
// vehicle's three colour choices down to black, and greys the first 31 colours when the first
// choice is 0. Choosing a model swaps the body's object and shows or hides the option pieces for the
// camera mode; an absent vehicle (choice 13) is flagged while the simulation thread is stopped,
// so the thread never sees half of the change.
//
// A heap with no room for the palette's work buffer, or a palette the loaded slots do not hold,
// leaves the slot's palette as it was, with one record, instead of writing at address 0.
#include "game/world/vehicle_models.h"

#include <cstdio>

#include "game/core_services/asset_instances.h"
#include "game/core_services/game_objects.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::uint32_t kBody = 0x00;
constexpr std::uint32_t kPartOne = 0x10;
// Offsets of the four parts that use one common object. The first of them alone is given a texture
// in this code.
constexpr std::uint32_t kSharedParts[] = {0x1C, 0x20, 0x24, 0x28};
constexpr std::uint32_t kOptionParts[] = {0x2C, 0x30, 0x34, 0x38, 0x3C};
// Models are numbered 0 to 12, so 13 is the first value that names none.
constexpr std::uint8_t kAbsent = 13;
constexpr std::uint32_t kAbsentFlag = 0x10u;
constexpr std::uint32_t kAbsentFlags = 0x60u;
// Object handles lie in threes for each model: body, part one and decal, in that order.
constexpr std::uint32_t kHandlesPerModel = 3;
// Both are indexes into kWheelTextures: entry 16 is the shared image, and the variant images start
// at entry 3.
constexpr std::uint32_t kSharedTextureImage = 16;
constexpr std::uint32_t kFirstVariantImage = 3;
constexpr std::int8_t kFirstLargeTrack = 6;
constexpr std::uint32_t kHide = 1;
// Used on the body, which is the parent of a model's other parts, when the model is released.
constexpr std::uint32_t kHideTree = 2;

// 256 colours of two bytes each.
constexpr std::uint32_t kPaletteBytes = 512;
constexpr std::uint32_t kPaletteColours = 32;
constexpr std::uint32_t kModelSlotSize = 24;
constexpr std::uint32_t kModelSlotPalette = 0x14;
constexpr std::uint32_t kPaletteEntryData = 0x14;
// Room for the formatted palette name with its end byte. The word that receives the handle follows
// directly in the same stack frame, so a longer name would run into it.
constexpr std::uint32_t kNameBuffer = 32;

// The node index held in the low halfword of a ModelRecord word.
std::int16_t node_at(const std::uint8_t* rdram, std::uint32_t m, std::uint32_t offset) {
    // create_node stores the index sign-extended to a full word, so an absent node, written as
    // 0xFFFFFFFF, reads back as -1 here.
    return mem_s16(rdram, model_record(m) + offset + 2);
}

void set_flags(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node, std::uint32_t mode) {
    GuestCall(rdram, ctx).s32(node).u32(mode).u32(kAllViews).call(routine::scene_node_set_flags);
}

// Swaps the object a node draws without making a new node. An index that is no scene node is
// passed over, so callers need not check that a part exists.
void set_node_kind(std::uint8_t* rdram, std::int16_t node, std::uint16_t handle) {
    if (is_scene_node(node)) write_u16(rdram, scene_node_address(node) + scene_node::kKind, handle);
}

// Runs `change` with the simulation thread stopped.
template <typename Change>
void with_simulation_stopped(std::uint8_t* rdram, GuestCpuContext* ctx, Change change) {
    // The change is passed in as a callable, so a return inside it still comes back to the start
    // call. Keep it short and free of calls that wait on the stopped thread.
    GuestCall(rdram, ctx).u32(g_simulation_thread.address).call(os::kStopThread);
    change();
    GuestCall(rdram, ctx).u32(g_simulation_thread.address).call(os::kStartThread);
}

// Each table entry is a word with its 5551 colour in the low halfword. A choice of 32 or more
// gives 0, which makes the whole ramp start from black.
std::uint16_t ramp_base(const std::uint8_t* rdram, std::uint32_t index) {
    return index < kPaletteColours ? mem_u16(rdram, g_palette_colours.address + 4 * index + 2) : 0;
}

// Colours first+1 .. first+steps: the base colour blended toward black in steps of 8.
void ramp(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buf, std::uint32_t first, std::uint16_t base,
          std::uint32_t steps) {
    write_u16(rdram, buf + 2 * first, base);
    // The blend weight is 8 * s, so 31 steps run from 0 to 240 and 30 steps end at 232. With the
    // base itself a ramp fills steps + 1 colours, a count the callers rely on to keep the ramps
    // apart.
    for (std::uint32_t s = 0; s < steps; ++s) {
        const std::uint32_t c = GuestCall(rdram, ctx).u32(8 * s).u32(base).u32(1).call(routine::color5551_blend);
        write_u16(rdram, buf + 2 * (first + 1 + s), static_cast<std::uint16_t>(c));
    }
}

// The grey level comes from the red channel alone, widened to eight bits and brightened by a
// quarter. Red 16 becomes 128, then 160, which packs as 20 in all three channels with the alpha
// bit set: 0xA529. Colour 0 keeps its loaded value.
void grey_first_colours(std::uint8_t* rdram, std::uint32_t buf) {
    for (std::uint32_t i = 1; i < 32; ++i) {
        const std::uint32_t c = mem_u16(rdram, buf + 2 * i);
        std::int32_t x = runtime::guest_convert_to_s32(static_cast<float>((c >> 11) << 3) * 1.25f,
                                                       runtime::GuestRoundingMode::TowardZero);
        // Red 26 and above pass 255 after the brightening. Unclamped, red 31 would give 310, whose
        // top bit falls outside the mask and leaves a dark red of 6.
        if (x >= 256) x = 255;
        const auto u = static_cast<std::uint32_t>(x);
        write_u16(rdram, buf + 2 * i,
                  static_cast<std::uint16_t>(((u << 8) & 0xF800u) | ((u * 8) & 0x7C0u) | ((u >> 2) & 0x3Eu) | 1u));
    }
}

// The heap lock is held just for the free and must be given back on the way out, or the next taker
// would wait for good.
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
    // Entries count from 0 and palette names from 1, so entry 0 asks for palette 1. The printed
    // record uses the same number.
    GuestCall(rdram, ctx).u32(name).u32(kVehiclePaletteName).s32(entry + 1).call(routine::sprintf);
    const std::uint32_t found = GuestCall(rdram, ctx)
                                    .u32(name)
                                    .u32(handle)
                                    .u32(0)
                                    .s32(static_cast<std::int32_t>(mem_u8(rdram, g_resource_slot_count.address)) - 1)
                                    .call(routine::palette_asset_find);
    const std::uint32_t data = found != 0 ? mem_u32(rdram, found + kPaletteEntryData) : 0;
    // The full 512 bytes must be readable before the copy starts, so a failed load leaves buf
    // unwritten and the caller just has to free it.
    if (found == 0 || runtime::guest_ram_bytes_from(data) < kPaletteBytes) {
        std::printf("PALETTE_NOT_FOUND: palette of entry %d is in no loaded slot\n", entry + 1);
        std::fflush(stdout);
        return false;
    }
    for (std::uint32_t b = 0; b < kPaletteBytes; b += 4) write_u32(rdram, buf + b, mem_u32(rdram, data + b));
    return true;
}

constexpr std::uint32_t kDecal = 0x14;
constexpr std::uint32_t kOptionPartHandle = 0x184;  // in the object handle table: the option parts' object
constexpr std::uint32_t kTextureEntrySize = 36;
constexpr std::uint32_t kDecalImage = 8;
constexpr std::uint32_t kMarkerImage = 6;
constexpr std::uint32_t kViewMarkerImage = 7;
// Part record 10 holds the vehicle's own marker; records from 11 on hold its markers in the other
// players' views.
constexpr std::uint32_t kOwnMarker = 10;
constexpr std::uint32_t kFirstViewMarker = 11;
constexpr std::uint32_t kLastMarkerEnd = 0x248;  // the pieces cleared after the markers end here
constexpr std::int32_t kViews = 4;
// Byte 1 of a model entry, the one enter_ghost fills with the model number; vehicle_palette_build
// receives it as the palette entry.
constexpr std::uint32_t kEntryNumber = 1;

// Creation flags for the body, part one, the decal and the four shared parts. The values are given
// by position, so the order of the members matters.
struct PartFlags {
    std::uint32_t body, part_one, decal, shared;
};

std::uint16_t course_image_handle(const std::uint8_t* rdram, std::uint32_t index) {
    return mem_u16(rdram, g_point_effect_frames.address + 2 * index);
}

// The ImageAssetEntry a handle names (slot << 10 | index), 0 when its slot holds no such entry.
std::uint32_t texture_entry(const std::uint8_t* rdram, std::uint16_t handle) {
    // The handle's top six bits are the slot and its low ten the index: 0x0C05 is slot 3, index 5,
    // thus 180 bytes into that slot's entries.
    const std::uint32_t slot = handle >> 10;
    const std::uint32_t index = handle & 0x3FFu;
    // Each slot has an address word and then a count word. The slot is checked against the table's
    // width first, since the count is itself read from the table.
    if (8 * slot >= g_texture_tables.width || index >= mem_u32(rdram, g_texture_tables.address + 8 * slot + 4))
        return 0;
    return mem_u32(rdram, g_texture_tables.address + 8 * slot) + kTextureEntrySize * index;
}

// The texture of part 3: one shared image on a small console's small tracks, otherwise the
// variant image of the model's row.
std::uint32_t part_three_texture(const std::uint8_t* rdram, std::uint32_t m) {
    // vehicle_model_select makes the same choice between shared and variant image, so the two
    // tests must change together.
    if (mem_u8(rdram, g_ram_expanded.address) == 0 &&
        runtime::mem_s8(rdram, g_current_track.address) < kFirstLargeTrack) {
        return mem_u32(rdram, kWheelTextures + 4 * kSharedTextureImage);
    }
    const std::uint32_t r = m % 13;
    // Settings rows are 13 wide. A player's entry reads its own row r + 1 and any other entry the
    // defaults in row 0: for r = 4 that is offset 4 + 65 = 69 or offset 4.
    const std::uint32_t row =
        mem_u8(rdram, model_entry_address(r) + model_entry::kSelection) == model_entry::kPlayer ? r + 1 : 0;
    const std::int32_t c = runtime::mem_s8(rdram, kRowDefaultsColumn8 + r + 13 * row);
    return mem_u32(rdram,
                   kWheelTextures + 4 * static_cast<std::uint32_t>(static_cast<std::int32_t>(kFirstVariantImage) + c));
}

// Creates one part of model m and files its node index in the model record at offset, where
// node_at finds it later. The index is stored even when negative, so the record shows that the
// part is absent.
std::int16_t create_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t m, std::uint32_t offset,
                         std::uint16_t handle, std::uint32_t mask, std::int32_t parent, std::uint32_t flags,
                         std::int32_t part, std::uint32_t race) {
    const auto node = static_cast<std::int16_t>(GuestCall(rdram, ctx)
                                                    .u32(handle)
                                                    .u32(mask)
                                                    .s32(parent)
                                                    .u32(flags)
                                                    .u32(m)
                                                    .s32(part)
                                                    .u32(race)
                                                    .call(routine::model_part_node_create));
    write_u32(rdram, model_record(m) + offset, static_cast<std::uint32_t>(static_cast<std::int32_t>(node)));
    return node;
}

// The element index of a UiElement address, -1 when there is none.
std::int16_t element_index(std::uint32_t element) {
    // The range test also turns the 0 of a failed creation into -1, the mark for a part record
    // that holds nothing.
    if (element < g_ui_elements.address || element >= g_ui_elements.address + g_ui_elements.width) return -1;
    return static_cast<std::int16_t>((element - g_ui_elements.address) / kUiElementSize);
}

std::uint32_t create_element(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t image, std::uint32_t colour,
                             std::uint32_t flags) {
    return GuestCall(rdram, ctx)
        .u32(4)
        .u32(kVehicleMarkerShape)
        .u32(image)
        .u32(colour)
        .u32(flags)
        .u32(1)
        .call(routine::ui_element_create);
}

// A part record keeps its update routine at +0x14 and its node or element index at +6. Routine 0
// with index -1 marks it unused, which vehicle_models_release passes over.
void set_part(std::uint8_t* rdram, std::uint32_t part, std::uint32_t routine, std::int16_t node) {
    write_u32(rdram, part + 0x14, routine);
    write_u16(rdram, part + 6, static_cast<std::uint16_t>(node));
}

// Fills the marker part records of one vehicle: its own marker in record 10, then one record for
// each other view that must show this vehicle, and last the unused records cleared.
void create_markers(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v) {
    const std::uint32_t vehicle = vehicle_record(v);
    const std::uint32_t own = vehicle + vehicle::kModelParts + vehicle::kPartRecordSize * kOwnMarker;
    write_u32(rdram, own + 0x14, routine::vehicle_shadow_update);
    write_u16(rdram, own + 8, static_cast<std::uint16_t>(v));
    write_u32(rdram, own + 0x10, mem_u32(rdram, g_race_clock.address));
    runtime::write_u8(rdram, kShadowColour + 3, 0xC0);
    // With mode bit 0x100 set the marker is made for view 0 alone, otherwise for all views.
    const std::uint32_t views = (mem_u32(rdram, g_game_mode.address) & 0x100u) != 0 ? 1u : kAllViews;
    write_u16(rdram, own + 6,
              static_cast<std::uint16_t>(element_index(create_element(
                  rdram, ctx, course_image_handle(rdram, kMarkerImage), kShadowColour, views | 0x8200u))));

    std::uint32_t next = vehicle + vehicle::kModelParts + vehicle::kPartRecordSize * kFirstViewMarker;
    const bool type6 = runtime::mem_s32(rdram, g_game_type.address) == 6;
    // View markers exist only for vehicles driven by players, and only with two or more players.
    if (mem_s16(rdram, g_player_count.address) >= 2 &&
        mem_u8(rdram, model_entry_address(v) + model_entry::kSelection) == model_entry::kPlayer) {
        // In game type 6 the colour follows the vehicle's side, limited to 0 to 3, so vehicles of
        // one side share it. Otherwise it follows the vehicle number.
        const std::uint32_t k = type6 ? mem_u8(rdram, kVehicleSides + v) & 3u : v;
        const std::uint32_t colour = kMarkerTeamColours + 4 * k;
        for (std::int32_t s = 0; s < mem_s16(rdram, g_view_count.address) && s < kViews; ++s) {
            // A vehicle gets no marker in its own view. The record pointer moves only when a
            // marker is made, so with four views vehicle 1 fills records 11, 12 and 13 for views
            // 0, 2 and 3 without a gap.
            if (static_cast<std::uint32_t>(s) == v) continue;
            write_u32(rdram, next + 0x14, routine::vehicle_marker_update);
            write_u16(rdram, next + 8, static_cast<std::uint16_t>(v));
            write_u16(rdram, next + 4, static_cast<std::uint16_t>(s));
            const std::uint32_t e = create_element(rdram, ctx, course_image_handle(rdram, kViewMarkerImage), colour,
                                                   (1u << s) | (type6 ? 0x3200u : 0x1200u));
            // A failed creation gives address 0; the write is skipped and the record below gets
            // index -1.
            if (e != 0) write_u16(rdram, e + 6, 1);
            write_u16(rdram, next + 6, static_cast<std::uint16_t>(element_index(e)));
            next += vehicle::kPartRecordSize;
        }
    }
    // Goes on from the first record not used above, so a vehicle without view markers has all of
    // them cleared and no earlier routine stays in place to be called.
    for (; next < vehicle + kLastMarkerEnd; next += vehicle::kPartRecordSize) set_part(rdram, next, 0, -1);
}
}  // namespace

// Arguments are the model, the palette entry and three colour choices. The palette is made in a
// heap buffer and copied to the model's slot as a whole once it is complete, so a failure on the
// way cannot leave it half changed.
void vehicle_palette_build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto m = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    const auto entry = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1));
    const auto a = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 2));
    const auto b = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 3));
    const auto c = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 4));
    if (m < 0 || static_cast<std::uint32_t>(m) >= kModelRecordCount) return;
    const auto model = static_cast<std::uint32_t>(m);
    // Set before the allocation, so the model is flagged even when its palette cannot be built.
    runtime::write_u8(rdram, g_model_flags.address + model, 1);

    const std::uint32_t buf = GuestCall(rdram, ctx).u32(0).u32(kPaletteBytes).call(routine::mem_alloc);
    if (buf == 0) {
        std::printf("PALETTE_SKIPPED: model %d has no heap room for its palette\n", m);
        std::fflush(stdout);
    } else {
        if (load_palette(rdram, ctx, buf, entry)) {
            if (a == 0) grey_first_colours(rdram, buf);
            // The ramps fill colours 32 to 63, 64 to 95 and 96 to 126. The last has one step
            // fewer, which keeps the loaded colour 127. All of them must follow load_palette,
            // which overwrites the whole buffer.
            ramp(rdram, ctx, buf, 32, ramp_base(rdram, a), 31);
            ramp(rdram, ctx, buf, 64, ramp_base(rdram, b), 31);
            ramp(rdram, ctx, buf, 96, ramp_base(rdram, c), 30);
            const std::uint32_t palette = mem_u32(rdram, kModelSlots + kModelSlotSize * model + kModelSlotPalette);
            if (runtime::guest_ram_bytes_from(palette) >= kPaletteBytes) {
                for (std::uint32_t k = 0; k < kPaletteBytes; k += 4)
                    write_u32(rdram, palette + k, mem_u32(rdram, buf + k));
            }
        }
        // Reached whether or not the palette was found, so the buffer is freed on both paths.
        free_block(rdram, ctx, buf);
    }
    // Body and part one are pointed at the model's slot even when the build failed; they then use
    // the palette the slot already held. Nodes that do not exist yet are skipped, so the parts
    // must be created before this call.
    for (const std::uint32_t part : {kBody, kPartOne}) {
        const std::int16_t node = node_at(rdram, model, part);
        if (is_scene_node(node)) {
            write_u32(rdram, scene_node_address(node) + scene_node::kOverride, kModelSlots + kModelSlotSize * model);
        }
    }
}

// Builds a model's node tree and textures, for a race or, with a2 = 0, for the front end. A
// front-end model leaves the vehicle and race records alone, which is why the tighter limit of
// kVehicleCount applies only in a race.
void vehicle_model_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto m = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    const std::uint32_t mask = runtime::arg_u32(rdram, ctx, 1) & 0xFFFFu;
    const std::uint32_t race = runtime::arg_u32(rdram, ctx, 2);
    if (m < 0 || static_cast<std::uint32_t>(m) >= kModelRecordCount ||
        (race != 0 && m >= static_cast<std::int16_t>(kVehicleCount))) {
        return;
    }
    const auto model = static_cast<std::uint32_t>(m);
    // The shared parts carry the extra bits 0x5 unless there is exactly one player.
    const std::uint32_t shared_flags = mem_s16(rdram, g_player_count.address) != 1 ? 0x2005u : 0x2000u;
    const PartFlags flags = race != 0 ? PartFlags{0x2018u, 0x2080u, 0x286080u, shared_flags}
                                      : PartFlags{0x4201Cu, 0x42084u, 0x2C6084u, 0x42004u};
    const std::uint32_t handles = g_object_handle_table.address + 2 * kHandlesPerModel * model;
    const std::uint16_t shared = mem_u16(rdram, kCourseObjectDefs);
    // The body has to be made first, because its index is the parent of every other part. Its own
    // parent is -1, none.
    const std::int16_t body =
        create_node(rdram, ctx, model, kBody, mem_u16(rdram, handles), mask, -1, flags.body, 0, race);
    create_node(rdram, ctx, model, kPartOne, mem_u16(rdram, handles + 2), mask, body, flags.part_one, -1, race);
    const std::int16_t decal =
        create_node(rdram, ctx, model, kDecal, mem_u16(rdram, handles + 4), mask, body, flags.decal, -1, race);
    // Part numbers go on from 3 to 6 here and from 7 to 11 for the option parts.
    for (std::uint32_t k = 0; k < 4; ++k) {
        create_node(rdram, ctx, model, kSharedParts[k], shared, mask, body, flags.shared,
                    static_cast<std::int32_t>(3 + k), race);
    }
    for (std::uint32_t k = 0; k < 5; ++k) {
        if (race != 0) {
            create_node(rdram, ctx, model, kOptionParts[k],
                        mem_u16(rdram, g_object_handle_table.address + kOptionPartHandle), mask, body, 0xF00u,
                        static_cast<std::int32_t>(7 + k), race);
        } else {
            // The front end has no option parts. The words are still set to -1, so an index left
            // by an earlier race model is not taken for a live node.
            write_u32(rdram, model_record(model) + kOptionParts[k], 0xFFFFFFFFu);
        }
    }
    GuestCall(rdram, ctx)
        .s32(decal)
        .u32(texture_entry(rdram, course_image_handle(rdram, kDecalImage)))
        .s32(-1)
        .call(routine::scene_node_set_texture);
    if (is_scene_node(decal)) {
        // In a race each track has a pair of colour words: track 3 reads at offsets 24 and 28. The
        // front end uses its single model colour for both.
        const std::uint32_t colours = race != 0 ? kTrackPartColours + 8 * mem_u8(rdram, g_current_track.address) : 0;
        write_u32(rdram, scene_node_address(decal) + scene_node::kColour,
                  mem_u32(rdram, race != 0 ? colours : kFrontEndModelColour));
        write_u32(rdram, scene_node_address(decal) + scene_node::kColourB,
                  mem_u32(rdram, race != 0 ? colours + 4 : kFrontEndModelColour));
    }
    GuestCall(rdram, ctx)
        .s32(node_at(rdram, model, kSharedParts[0]))
        .u32(part_three_texture(rdram, model))
        .s32(-1)
        .call(routine::scene_node_set_texture);
    if (race != 0) {
        const std::uint32_t vehicle = vehicle_record(model);
        const std::uint32_t record = vehicle_race_record(model);
        write_u32(rdram, vehicle + vehicle::kFadeLevel, 255);
        // The table holds an address for each track, not the colour itself. An address outside
        // guest RAM gives colour 0 instead of a stray read.
        const std::uint32_t surface = mem_u32(rdram, kTrackSurfaceColours + 4 * mem_u8(rdram, g_current_track.address));
        const std::uint32_t colour = runtime::guest_ram_bytes_from(surface) >= 4 ? mem_u32(rdram, surface) : 0;
        write_u32(rdram, vehicle + vehicle::kBodyColour, colour);
        // Current and previous colour start out equal, so a new model shows no change between
        // them.
        write_u32(rdram, vehicle + vehicle::kPreviousBodyColour, colour);
        // Must come after the nodes are made, since the palette routine writes the slot address
        // into the body and part one. The three model bytes are the colour choices.
        GuestCall(rdram, ctx)
            .u32(model)
            .u32(mem_u8(rdram, model_entry_address(model) + kEntryNumber))
            .u32(mem_u8(rdram, record + race::kModelBytes))
            .u32(mem_u8(rdram, record + race::kModelBytes + 1))
            .u32(mem_u8(rdram, record + race::kModelBytes + 2))
            .call(routine::vehicle_palette_build);
    }
    GuestCall(rdram, ctx).u32(model).u32(kFrontEndModelColour).call(routine::model_set_colour);
}

// Works in two passes over the active vehicles: first models and parts for all of them, then
// markers. The marker pass thus finds the part records already set up.
void race_vehicle_models_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t v = 0; v < kVehicleCount; ++v) {
        if (mem_s16(rdram, vehicle_race_record(v) + race::kActive) == 0) continue;
        GuestCall(rdram, ctx).u32(v).u32(kAllViews).u32(1).call(routine::vehicle_model_create);
        GuestCall(rdram, ctx).u32(v).call(routine::vehicle_model_parts_setup);
    }
    for (std::uint32_t v = 0; v < kVehicleCount; ++v) {
        if (mem_s16(rdram, vehicle_race_record(v) + race::kActive) != 0) create_markers(rdram, ctx, v);
    }
}

// Changes the model of vehicle a0 to choice a1 on its existing nodes. With a2 = 0 it swaps objects
// and texture and adjusts the body and part one; the other parts' visibility and the absent flag
// change only with a2 set.
void vehicle_model_select(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto v = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    const auto choice = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 1));
    const bool full = runtime::arg_u32(rdram, ctx, 2) != 0;
    if (v < 0 || v >= static_cast<std::int16_t>(kVehicleCount)) return;
    const auto vi = static_cast<std::uint32_t>(v);
    const std::uint32_t vehicle = vehicle_record(vi);
    const std::uint32_t record = vehicle_race_record(vi);

    // Runs only for a vehicle that was absent and now gets a model. Race record and vehicle record
    // receive the same mask within one stop, so the thread sees them agree.
    if (full && choice != kAbsent && (mem_u32(rdram, vehicle + vehicle::kFlags) & kAbsentFlag) != 0) {
        with_simulation_stopped(rdram, ctx, [&] {
            std::uint32_t mask = ~kAbsentFlag;
            if (mem_u8(rdram, model_entry_address(vi) + model_entry::kSelection) == model_entry::kPlayer) {
                const std::uint8_t option = mem_u8(rdram, g_player_options.address + vi);
                // For a player's entry the option byte picks the bits to clear: 0 clears 0x10, 2
                // clears 0x60, and any other value leaves both flag words unchanged. Entries not
                // driven by a player clear 0x10.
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
    // The body index is also kept sign-extended in the vehicle record; vehicle_models_release
    // takes a negative value there to mean that there is no model.
    write_u32(rdram, vehicle + vehicle::kBodyNodeWord, static_cast<std::uint32_t>(static_cast<std::int32_t>(body)));
    set_node_kind(rdram, node_at(rdram, vi, kPartOne),
                  mem_u16(rdram, g_object_handle_table.address + 2 * (kHandlesPerModel * vi + 1)));
    for (const std::uint32_t part : kSharedParts)
        set_node_kind(rdram, node_at(rdram, vi, part), mem_u16(rdram, kCourseObjectDefs));

    const bool small = mem_u8(rdram, g_ram_expanded.address) == 0 &&
                       runtime::mem_s8(rdram, g_current_track.address) < kFirstLargeTrack;
    // The variant number comes from the race record here, while part_three_texture takes it from
    // the settings rows.
    const std::uint32_t image =
        small ? kSharedTextureImage : kFirstVariantImage + mem_u8(rdram, record + race::kModelParameter);
    GuestCall(rdram, ctx)
        .s32(node_at(rdram, vi, kSharedParts[0]))
        .u32(mem_u32(rdram, kWheelTextures + 4 * image))
        .s32(-1)
        .call(routine::scene_node_set_texture);

    // The body is made visible in all views first, and the steps below then only add hide flags to
    // other parts.
    GuestCall(rdram, ctx).s32(body).u32(kHide).u32(kAllViews).call(routine::scene_node_clear_flags);
    const std::uint8_t camera = mem_u8(rdram, vehicle + vehicle::kCameraMode);
    // Part one is left as it stands in camera mode 1 and hidden in every other mode.
    if (camera != 1) set_flags(rdram, ctx, node_at(rdram, vi, kPartOne), kHide);
    if (!full) return;
    for (const std::uint32_t part : kOptionParts) set_flags(rdram, ctx, node_at(rdram, vi, part), kHide);
    // The shared parts escape hiding only with a real model in camera mode 2 or above. Model 5
    // keeps them in mode 2 but not in mode 1, and choice 13 hides them in all modes.
    if (!(choice != kAbsent && camera >= 2)) {
        for (const std::uint32_t part : kSharedParts) set_flags(rdram, ctx, node_at(rdram, vi, part), kHide);
    }
    if (choice == kAbsent) {
        // Needed for camera mode 1, where the earlier step left part one alone.
        set_flags(rdram, ctx, node_at(rdram, vi, kPartOne), kHide);
        with_simulation_stopped(rdram, ctx, [&] {
            write_u32(rdram, record + race::kFlags, mem_u32(rdram, record + race::kFlags) | kAbsentFlag);
            write_u32(rdram, vehicle + vehicle::kFlags, mem_u32(rdram, vehicle + vehicle::kFlags) | kAbsentFlag);
        });
    }
}

// Takes a model off the screen without deleting its nodes: the body's tree is hidden and each part
// record is then told to let go.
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
            // A part with an update routine cleans up after itself: the routine is called with 0
            // as its second argument.
            GuestCall(rdram, ctx).u32(part).u32(0).call(update);
        } else if (mem_s16(rdram, part + 6) >= 0) {
            set_flags(rdram, ctx, mem_s16(rdram, part + 6), kHide);
            // A part without a routine is hidden here and its index set to -1, so a second release
            // passes it by.
            write_u16(rdram, part + 6, 0xFFFF);
        }
    }
}

// a0 is the address of the vehicle record, not its number. The span up to the last part record
// must lie in guest RAM, or nothing is written. Each record is set to the unused state, so a
// release before any setup finds no stale routine to call.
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

// Picks one of the set bits of a model's variant mask by drawing bit numbers until one hits. A
// mask of 0x5 returns 0 or 2, each equally likely, as all 32 numbers have the same share of the
// draw.
void vehicle_model_random_bit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t mask = mem_u32(rdram, kModelVariantMasks + 4 * (runtime::arg_u32(rdram, ctx, 0) & 0xFFu));
    // A mask with no bit set has nothing to pick: bit 0, rather than a search that never ends.
    if (mask == 0) {
        runtime::return_u32(ctx, 0);
        return;
    }
    std::int32_t k = 0;
    do {
        // The random state is shared guest memory and is written back on each draw, so the number
        // of misses also shifts the sequence for its other users.
        const std::uint32_t state = mem_u32(rdram, g_rand_state.address) * 1103515245u + 12345u;
        write_u32(rdram, g_rand_state.address, state);
        const float r = static_cast<float>((state >> 16) & 0x7FFFu);
        // Scales the 15-bit value to 0 to 31: 16384 gives 16 and 32767 gives 31, so the shift
        // below stays within the word.
        k = runtime::guest_convert_to_s32(r * 32.0f / 32768.0f, runtime::GuestRoundingMode::TowardZero);
    } while ((mask & (1u << (k & 31))) == 0);
    runtime::return_s32(ctx, k);
}

namespace {

constexpr runtime::GuestFunctionRow kVehicleModelsRows[] = {
    {routine::vehicle_palette_build, vehicle_palette_build, 0},
    {routine::vehicle_model_create, vehicle_model_create, 0},
    {routine::race_vehicle_models_setup, race_vehicle_models_setup, 0},
    {routine::vehicle_models_release, vehicle_models_release, 0},
    {routine::vehicle_model_select, vehicle_model_select, 0},
    {routine::vehicle_model_random_bit, vehicle_model_random_bit, 0},
    {routine::vehicle_parts_init, vehicle_parts_init, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_models_rows() { return kVehicleModelsRows; }

}  // namespace game
