// The course binds its objects to the loaded resources by name once per load: the colour
// table becomes the palettes' RGBA5551 words, each model's three object definitions are found
// from its entry's name and three suffixes, and the course images and their handles are looked
// up in the loaded slots. On a front-end screen the models' handles are cleared instead. A
// model's decal is hidden, or given one of eleven named images and shown, per view group.
#include "game/world/course_objects.h"

#include <algorithm>

#include "game/flow/game_mode.h"
#include "game/render/texture_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/race_model_entries.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::uint32_t kPaletteColours = 32;
constexpr std::uint8_t kSideColours[4] = {11, 5, 26, 16};
// The sizes nest: 13 models of 64 bytes make a group of 832, and 4 groups make the 3328 bytes
// cleared on load. Changing one means changing the others.
constexpr std::uint32_t kModelsBytes = 3328;
constexpr std::uint32_t kGroupBytes = 832;
constexpr std::uint32_t kModelBytes = 64;
constexpr std::uint32_t kModelsPerGroup = 13;
constexpr std::uint32_t kModelDecalNode = 0x14;     // s32
// Guest words are big-endian, so the low half of the word at 0x14 lies two bytes further on.
constexpr std::uint32_t kModelDecalNodeLow = 0x16;  // s16, the same node
// 52 models are the 13 models of all 4 groups, with three 16-bit handles each: 156 handles in 312
// bytes.
constexpr std::uint32_t kFrontEndHandles = 52 * 3;  // the first 52 models' handles
constexpr std::uint32_t kHandlesPerModel = 3;
constexpr std::uint32_t kCourseImages = 24;
constexpr std::uint32_t kCourseImageHandles = 10;
constexpr std::int32_t kDecalChoices = 11;
constexpr std::uint32_t kNameBuffer = 28;
constexpr std::uint32_t kNameScanLimit = 256;
constexpr std::uint32_t kHandleNotFound = 0xFFFF;
constexpr std::uint32_t kNotFoundArgument = 1;

// Searches take an inclusive range of slots, so the last one is the count less 1: 5 loaded slots
// give 4, and none gives -1, a range that ends before it starts.
std::int32_t last_slot(const std::uint8_t* rdram) {
    return static_cast<std::int8_t>(mem_u8(rdram, g_resource_slot_count.address) - 1);
}

// image_asset_find over every loaded slot; the handle lands in `handle`. A name table entry of
// 0 names nothing: not found, handle 0.
std::uint32_t find_image(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t name, std::uint32_t handle) {
    if (name == 0) {
        write_u16(rdram, handle, 0);
        return 0;
    }
    return GuestCall(rdram, ctx).u32(name).u32(handle).s32(0).s32(last_slot(rdram)).call(routine::image_asset_find);
}

// Searches the slots from `first` to `last`, both included. The result is cut to 16 bits because
// the callers store it in 16-bit tables; a name of 0 gives 0xFFFF without a search.
std::uint32_t object_def(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t name, std::int32_t first,
                         std::int32_t last) {
    if (name == 0) return kHandleNotFound;
    return GuestCall(rdram, ctx).u32(name).s32(first).s32(last).u32(kNotFoundArgument).call(routine::object_def_find) &
           0xFFFFu;
}

// The length of a guest string, or kNameScanLimit when it does not end that soon.
std::uint32_t text_length(const std::uint8_t* rdram, std::uint32_t text) {
    // The scan also stops at the end of RAM. Either way an unended string reports 256, which is
    // longer than the name buffer, so asset_name_format_load refuses it.
    const std::uint32_t reach = std::min<std::uint32_t>(runtime::guest_ram_bytes_from(text), kNameScanLimit);
    for (std::uint32_t i = 0; i < reach; ++i) {
        if (mem_u8(rdram, text + i) == 0) return i;
    }
    return kNameScanLimit;
}

}  // namespace

// Keeps the top five bits of each colour, red at bit 11, green at bit 6 and blue at bit 1, with
// the alpha bit set. Red 255, green 128, blue 64 gives 0xF800 + 0x400 + 0x10 + 1 = 0xFC11.
std::uint32_t palette_colour_word(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return ((static_cast<std::uint32_t>(r) << 8) & 0xF800u) | ((static_cast<std::uint32_t>(g >> 3) << 6) & 0x7C0u) |
           ((static_cast<std::uint32_t>(b) >> 2) & 0x3Eu) | 1u;
}

void course_objects_load(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Each source colour takes four bytes, of which the first three are read; each result fills a
    // whole 32-bit word with its upper half 0.
    for (std::uint32_t i = 0; i < kPaletteColours; ++i) {
        const std::uint32_t triple = kFePalette + 4 * i;
        write_u32(rdram, g_palette_colours.address + 4 * i,
                  palette_colour_word(mem_u8(rdram, triple), mem_u8(rdram, triple + 1), mem_u8(rdram, triple + 2)));
    }
    for (std::uint32_t side = 0; side < 4; ++side) write_u8(rdram, kSideColourTable + side, kSideColours[side]);
    // With a0 of 0 only the palette and the side colours are refreshed; models, handles and images
    // keep their state.
    if (runtime::arg_u32(rdram, ctx, 0) == 0) return;

    // All four groups are cleared before either branch below, so no model record keeps values from
    // the previous load.
    GuestCall(rdram, ctx).u32(g_models.address).u32(0).u32(kModelsBytes).call(routine::memset);
    if ((mem_u32(rdram, g_game_mode.address) & mode_bit::kOptionsControls) != 0) {
        GuestCall(rdram, ctx).call(routine::fe_display_slots_reset);
        // Handles are cleared to 0 here, not to the 0xFFFF that a failed lookup stores.
        for (std::uint32_t h = 0; h < kFrontEndHandles; ++h) write_u16(rdram, g_object_handle_table.address + 2 * h, 0);
    } else {
        // Loads the handles for models 0 to 12. Byte 1 of a model's entry picks the name, and its
        // resource handle is passed on as the single slot to search.
        for (std::uint32_t k = 0; k < kModelsPerGroup; ++k) {
            write_u8(rdram, g_model_flags.address + k, 0);
            GuestCall(rdram, ctx)
                .u32(k)
                .u32(mem_u8(rdram, g_model_entries.address + model_entry::kSize * k + 1))
                .s32(runtime::mem_s16(rdram, g_model_resource_handles.address + 2 * k))
                .call(routine::asset_name_format_load);
        }
    }

    runtime::GuestStackFrame local(ctx, 8);
    for (std::uint32_t i = 0; i < kCourseImages; ++i) {
        const std::uint32_t found = find_image(rdram, ctx, mem_u32(rdram, kCourseImageNames + 4 * i), local.address());
        std::uint32_t entry = 0;
        // A handle packs two indices: the upper 6 bits pick a texture table and the lower 10 an
        // image in it. Handle 0x0C05 means table 3, image 5. An image that was not found stores 0,
        // so the entry does not keep an address from an earlier load.
        if (found != 0) {
            const std::uint32_t handle = mem_u16(rdram, local.address());
            entry =
                mem_u32(rdram, g_texture_tables.address + 8 * (handle >> 10)) + image_entry::kBytes * (handle & 0x3FFu);
        }
        write_u32(rdram, kWheelTextures + 4 * i, entry);
    }
    write_u16(rdram, kCourseObjectDefs,
              static_cast<std::uint16_t>(object_def(rdram, ctx, mem_u32(rdram, kSharedPartName), 0, last_slot(rdram))));
    // These ten keep the handle itself, written straight into the table, so the return value is
    // not needed. A name of 0 leaves handle 0.
    for (std::uint32_t i = 0; i < kCourseImageHandles; ++i) {
        find_image(rdram, ctx, mem_u32(rdram, kCourseImageHandleNames + 4 * i), g_point_effect_frames.address + 2 * i);
    }
}

// Fills one model's three handles by joining its entry's name with each suffix in turn. The
// arguments are cut to 16, 16 and 8 bits and read as signed.
void asset_name_format_load(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto model = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    const auto entry = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1));
    const auto slot = static_cast<std::int8_t>(runtime::arg_u32(rdram, ctx, 2));
    // The limit comes from the table's own size at 6 bytes per model: 312 bytes would hold 52
    // models. A model outside it, or a negative entry, returns with the table untouched.
    const std::uint32_t handles_end = g_object_handle_table.width / (2 * kHandlesPerModel);
    if (model < 0 || static_cast<std::uint32_t>(model) >= handles_end || entry < 0) return;
    const std::uint32_t name = mem_u32(rdram, kModelEntryNames + 4 * static_cast<std::uint32_t>(entry));
    runtime::GuestStackFrame buffer(ctx, kNameBuffer);
    for (std::uint32_t k = 0; k < kHandlesPerModel; ++k) {
        const std::uint32_t suffix = mem_u32(rdram, kModelNameSuffixes + 4 * k);
        // Stays as it is when the text does not fit, so an overlong name is stored as not found.
        // The format's conversion characters are counted too, which makes the sum an upper
        // estimate, and "less than" leaves a byte for the ending zero.
        std::uint32_t handle = kHandleNotFound;
        // The name and its suffix must fit the buffer with the format's own characters.
        if (text_length(rdram, name) + text_length(rdram, suffix) + text_length(rdram, kModelNameFormat) <
            kNameBuffer) {
            GuestCall(rdram, ctx)
                .u32(buffer.address())
                .u32(kModelNameFormat)
                .u32(name)
                .u32(suffix)
                .call(routine::sprintf);
            handle = object_def(rdram, ctx, buffer.address(), slot, slot);
        }
        // The handles lie model by model: model 2 with suffix 1 is handle 7, at byte 14.
        write_u16(rdram, g_object_handle_table.address + 2 * (kHandlesPerModel * static_cast<std::uint32_t>(model) + k),
                  static_cast<std::uint16_t>(handle));
    }
}

// Takes the model (0 to 12), the view group (0 to 3) and the choice, where -1 hides the decal and
// 0 to 10 pick an image.
void model_parts_apply_by_name(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto model = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    const auto group = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1));
    const auto choice = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 2));
    // Only the four view groups have a mask; anything else changes nothing.
    if (choice < -1 || choice >= kDecalChoices || group < 0 || group > 3 || model < 0 ||
        static_cast<std::uint32_t>(model) >= kModelsPerGroup) {
        return;
    }
    // The group selects both the flag bit and the record: group 2, model 3 uses mask 4 and the
    // record at 2 * 832 + 3 * 64 = 1856 bytes into g_models.
    const std::uint32_t mask = 1u << group;
    const std::uint32_t record = g_models.address + kGroupBytes * static_cast<std::uint32_t>(group) +
                                 kModelBytes * static_cast<std::uint32_t>(model);
    const std::uint32_t node = mem_u32(rdram, record + kModelDecalNode);
    // Hiding sets the group's bit on the node and leaves its texture alone; the bits of the other
    // groups are not in the mask.
    if (choice == -1) {
        GuestCall(rdram, ctx).u32(node).u32(0).u32(mask).call(routine::scene_node_set_flags);
        return;
    }
    runtime::GuestStackFrame local(ctx, 8);
    const std::uint32_t image = find_image(
        rdram, ctx, mem_u32(rdram, kDecalImageNames + 4 * static_cast<std::uint32_t>(choice)), local.address());
    GuestCall(rdram, ctx)
        .s32(runtime::mem_s16(rdram, record + kModelDecalNodeLow))
        .u32(image)
        .s32(-1)
        .call(routine::scene_node_set_texture);
    // The bit is cleared after the new texture is set, so the decal is not shown with its former
    // image in between.
    GuestCall(rdram, ctx).u32(node).u32(0).u32(mask).call(routine::scene_node_clear_flags);
}

namespace {

constexpr runtime::GuestFunctionRow kCourseObjectsRows[] = {
    {routine::model_parts_apply_by_name, model_parts_apply_by_name, 0},
    {routine::asset_name_format_load, asset_name_format_load, 0},
    {routine::course_objects_load, course_objects_load, 0},
};

}  // namespace

runtime::GuestFunctionRows course_objects_rows() { return kCourseObjectsRows; }

}  // namespace game
