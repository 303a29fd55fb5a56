// The names are looked up across every loaded resource slot. A name that is not found leaves
// its record as it was (its address stays what the data held), so a missing palette or image
// only stops that one animation. Flip-books are bound only for a freshly loaded track: when the
// track stays loaded for a retry they keep their frames and timers from the race before.
//
// A frame whose display list draws no image binds 0, which the frame step takes as "leave the
// target as it is".
#include "game/race_support/texture_animation_binding.h"

#include "game/race_support/texture_animation.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace ta = texture_anim;
namespace tf = texture_flip;

// Kinds 9 and 10, the scrolls, need a display list; the lower kinds change palette colours.
constexpr std::uint32_t kFirstImageKind = 9;
constexpr std::uint32_t kPaletteColours = 0x14;
constexpr std::uint32_t kEntryDisplayList = 0x18;
constexpr std::uint32_t kEntryFlags = 0x1C;
constexpr std::uint32_t kDisplayListFlag = 0x08000000;
// The opcodes have to match those of the frame step: the image command found here is the one
// guest_texture_image_set later rewrites.
constexpr std::uint32_t kOpSetTextureImage = 0xFD;
constexpr std::uint32_t kOpEnd = 0xDF;
constexpr std::uint32_t kCommandLimit = 4096;

// Looks `name` up with `finder` over every loaded slot; the entry or 0.
std::uint32_t find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t finder, std::uint32_t name) {
    // The finder takes a guest address here, so the space comes from the guest stack and is held
    // until the call returns. Its content is not read afterwards.
    runtime::GuestStackFrame handle(ctx, 8);
    const std::int32_t last = static_cast<std::int32_t>(mem_u8(rdram, g_resource_slot_count.address)) - 1;
    runtime::GuestCall call(rdram, ctx);
    call.u32(name).u32(handle.address()).s32(0).s32(last);
    if (finder == routine::palette_asset_find) call.u32(1);
    return call.call(finder);
}

// Restarts the timers and points each record at the palette or display list its name resolves to.
// The kind and step counter are not touched, so a traffic light or bar goes on from whatever state
// its record holds.
void bind_animations(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t list = current_track_list(rdram, g_texture_anim_lists.address);
    if (list == 0) return;
    for (std::uint32_t i = 0;; ++i) {
        const std::uint32_t record = list + ta::kSize * i;
        if (i >= kTextureAnimRecordLimit || runtime::guest_ram_bytes_from(record) < ta::kSize) {
            report_texture_data_bounded("texture animation list without its end record", record);
            return;
        }
        const std::uint32_t name = mem_u32(rdram, record + ta::kName);
        if (name == 0) return;
        // Set before the lookup, so the timer restarts even when the name is not found.
        write_f32(rdram, record + ta::kTime, runtime::mem_f32(rdram, kTextureAnimStartTime));
        const bool image = mem_u8(rdram, record + ta::kKind) >= kFirstImageKind;
        const std::uint32_t found =
            find(rdram, ctx, image ? routine::image_asset_find : routine::palette_asset_find, name);
        if (found != 0)
            write_u32(rdram, record + ta::kTarget,
                      mem_u32(rdram, found + (image ? kEntryDisplayList : kPaletteColours)));
    }
}

void bind_flip_books(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t list = current_track_list(rdram, g_texture_flip_lists.address);
    if (list == 0) return;
    const bool low_memory = mem_u8(rdram, g_ram_expanded.address) == 0;
    const bool negative_track = runtime::mem_s8(rdram, g_current_track.address) < 0;
    for (std::uint32_t i = 0;; ++i) {
        const std::uint32_t record = list + tf::kSize * i;
        if (i >= kTextureAnimRecordLimit || runtime::guest_ram_bytes_from(record) < tf::kSize) {
            report_texture_data_bounded("flip-book list without its end record", record);
            return;
        }
        const std::int32_t count = mem_s16(rdram, record + tf::kCount);
        if (count == 0) return;
        const std::uint32_t frames = mem_u32(rdram, record + tf::kFrames);
        // Without expanded RAM a negative track binds no flip-book at all; other tracks leave out
        // just the one that flip_book_skipped picks.
        if ((low_memory && negative_track) || flip_book_skipped(rdram, frames)) continue;
        for (std::int32_t k = 0; k < count; ++k) {
            const std::uint32_t entry = frames + tf::kFrameBytes * static_cast<std::uint32_t>(k);
            const std::uint32_t image = find(rdram, ctx, routine::image_asset_find, mem_u32(rdram, entry));
            // A missing image leaves this row's entry and image as they were, and the other rows
            // are still bound.
            if (image == 0) continue;
            write_u32(rdram, entry + tf::kFrameEntry, image);
            const std::uint32_t display_list = mem_u32(rdram, image + kEntryDisplayList);
            // Stores the form the frame step will write into the target: a whole display list for
            // a flagged entry, otherwise the image address found inside its list.
            write_u32(rdram, entry + tf::kFrameImage,
                      (mem_u32(rdram, image + kEntryFlags) & kDisplayListFlag) != 0
                          ? display_list
                          : guest_display_list_find_image(rdram, display_list));
            // Repeated with the same values for each image found, so a book with none keeps its
            // old timer and frame.
            write_f32(rdram, record + tf::kTime, runtime::mem_f32(rdram, record + tf::kDuration));
            // Starts on the target's own row, since the target still shows its own image: with
            // target 2 of 4 frames, the first step forwards shows frame 3.
            write_u16(rdram, record + tf::kFrame, runtime::mem_u16(rdram, record + tf::kTarget));
        }
    }
}

}  // namespace

// Gives the address in the first set-texture-image command. A result of 0 means either that the
// list ended without one or that the walk was cut short, and the second case alone is reported.
std::uint32_t guest_display_list_find_image(const std::uint8_t* rdram, std::uint32_t list) {
    for (std::uint32_t k = 0; k < kCommandLimit; ++k) {
        const std::uint32_t at = list + 8 * k;
        if (runtime::guest_ram_bytes_from(at) < 8) break;
        const std::uint32_t op = mem_u32(rdram, at) >> 24;
        if (op == kOpEnd) return 0;
        if (op == kOpSetTextureImage) return mem_u32(rdram, at + 4);
    }
    report_texture_data_bounded("display list without its end command", list);
    return 0;
}

void track_texture_anims_bind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (!texture_animations_enabled(rdram)) return;
    bind_animations(rdram, ctx);
    // Stepping a book changes the target's display-list field or the image address in its list,
    // and binding reads those same places. Binding again without a reload could record the last
    // frame shown as the target's own image.
    if (mem_u8(rdram, g_race_restart.address) == 0) bind_flip_books(rdram, ctx);
}

void display_list_find_image(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, guest_display_list_find_image(rdram, runtime::arg_u32(rdram, ctx, 0)));
}

namespace {

constexpr runtime::GuestFunctionRow kTextureAnimationBindingRows[] = {
    {routine::display_list_find_image, display_list_find_image, 0},
    {routine::track_texture_anims_bind, track_texture_anims_bind, 0},
};

}  // namespace

runtime::GuestFunctionRows texture_animation_binding_rows() { return kTextureAnimationBindingRows; }

}  // namespace game
