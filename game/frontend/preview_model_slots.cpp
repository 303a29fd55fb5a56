// The set-up screen draws up to 52 vehicle models but a console holds far fewer model
// resources at once, so each model index gets a display slot that loads its resource only while
// it is drawn and gives it back one frame after it stops being drawn (a single missed frame,
// as when the selection moves, only hides it). The loader thread reads the resource; nothing is
// created from it, and nothing is unloaded under it, before it reports the read done. That wait
// gives the processor away on each pass, so the loader gets to finish its read.
#include "game/frontend/preview_model_slots.h"

#include <array>

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"
#include "runtime/os/completion_dependency.h"

namespace game {

namespace {

namespace ds = display_slot;
namespace mre = model_resource_entry;

// Resource number of vehicle 0; the others follow in order, so vehicle 3 loads resource 91.
constexpr std::int32_t kVehicleModelResource = 88;
constexpr std::uint32_t kNoColour = 0xFF;
// Stands for no scale applied yet. It differs from a real tyre scale, so the first comparison
// fails and the wheels get placed.
constexpr float kNoScale = -1.0f;
constexpr float kWheelLift = 1.25f;
// The wheel positions start 112 bytes into a vehicle's data, three floats per wheel: wheel 2 is at
// 112 + 2 * 12 = 136.
constexpr std::uint32_t kWheelDataFirst = 112;
constexpr std::uint32_t kWheelDataStride = 12;
constexpr std::uint32_t kTableColumns = 13;
constexpr std::uint32_t kMatrixBytes = 36;
constexpr std::int32_t kFewViews = 3;
// Tracks 0 to 5 use the small wheel texture when the expanded memory is absent.
constexpr std::int8_t kLastSmallMemoryTrack = 5;
constexpr std::uint32_t kModelEntryBytes = 8;
constexpr std::uint32_t kModelEntryVehicle = 1;
constexpr std::uint32_t kNodeDrawnBits = 0x10 | 0x20;

// ModelRecord fields read here.
constexpr std::uint32_t kMainNode = 2;         // s16, low half of word +0
constexpr std::uint32_t kSecondNodeWord = 16;  // low half: the node kept hidden in the views
constexpr std::uint32_t kFirstWheelNode = 30;  // s16, then +34, +38, +42
// Releasing a model clears words +0 to +20 and +28 to +40 of its record and keeps word +24. The
// wheel nodes at +30, +34, +38 and +42 are the low halves of the words in the second run.
constexpr std::uint32_t kFirstClearedWords = 0;
constexpr std::uint32_t kLastClearedFirstRun = 20;
constexpr std::uint32_t kSecondClearedWords = 28;
constexpr std::uint32_t kLastCleared = 40;

// Keeps the low 16 bits of the argument and extends the sign, so 0xFFFF arrives as -1 and the
// callers' range checks can reject it.
std::int16_t s16_arg(const std::uint8_t* rdram, const GuestCpuContext* ctx, int index) {
    return static_cast<std::int16_t>(arg_u32(rdram, ctx, index));
}

// A record whose word +0 is 0 has no nodes (not created, or its creation made none): no node
// of it is touched, so node 0 of someone else is never hidden, moved or freed.
bool has_nodes(const std::uint8_t* rdram, std::uint32_t model) {
    return mem_u32(rdram, model_record(static_cast<std::int32_t>(model))) != 0;
}

std::int32_t model_node(const std::uint8_t* rdram, std::uint32_t model, std::uint32_t halfword) {
    return mem_s16(rdram, model_record(static_cast<std::int32_t>(model)) + halfword);
}

// The hide bit of view `view`: with fewer than three views the spare views 2 and 3 share the
// bits of views 0 and 1.
std::uint32_t view_mask(const std::uint8_t* rdram, std::int32_t view) {
    // With two views, view 3 becomes bit 1 and gives mask 2; with four views it keeps bit 3 and
    // gives mask 8.
    std::int32_t bit = view;
    if (mem_s16(rdram, g_view_count.address) < kFewViews && bit >= 2) bit -= 2;
    return 1u << (static_cast<std::uint32_t>(bit) & 31u);
}

// Row `view` + 1 (row 0 holds the defaults), column `vehicle` of a 13-column table.
std::uint32_t view_cell(std::uint32_t table, std::int32_t view, std::uint32_t vehicle, std::uint32_t element) {
    // For view 1, vehicle 4 and 4-byte elements the offset is 4 * (13 * 2 + 4) = 120.
    return table + element * (kTableColumns * static_cast<std::uint32_t>(view + 1) + vehicle);
}

bool resource_ready(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t handle) {
    return GuestCall(rdram, ctx).s32(handle).call(routine::resource_slot_state_get) != 0;
}

void set_flags(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node, std::uint32_t mode, std::uint32_t mask) {
    GuestCall(rdram, ctx).s32(node).u32(mode).u32(mask).call(routine::scene_node_set_flags);
}
void clear_flags(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node, std::uint32_t mode, std::uint32_t mask) {
    GuestCall(rdram, ctx).s32(node).u32(mode).u32(mask).call(routine::scene_node_clear_flags);
}

// fe_preview_wheels_place with the view in s3, as its callers pass it.
void place_wheels(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t model, std::int32_t view) {
    const std::uint64_t saved = ctx->r[runtime::kS3];
    ctx->r[runtime::kS3] = runtime::sign_extend(static_cast<std::uint32_t>(view));
    GuestCall(rdram, ctx).u32(model).call(routine::fe_preview_wheels_place);
    ctx->r[runtime::kS3] = saved;
}

// Returns a slot to the state before any request. The remembered colours, texture and scales get
// values that stand for nothing applied, so the next model created in this slot has them all
// applied again instead of being taken for up to date.
void reset_display_slot(std::uint8_t* rdram, std::uint32_t model, std::uint8_t hidden) {
    const std::uint32_t slot = display_slot_address(model);
    write_u8(rdram, slot + ds::kCreated, 0);
    write_u8(rdram, slot + ds::kHidden, hidden);
    write_u8(rdram, slot + ds::kPartsLoaded, 0);
    write_u8(rdram, slot + ds::kRequested, 0);
    write_u32(rdram, slot + ds::kHandle, 0xFFFFFFFFu);
    for (std::uint32_t i = 0; i < 3; ++i) write_u8(rdram, slot + ds::kColours + i, kNoColour);
    write_u32(rdram, slot + ds::kTexture, 0xFFFFFFFFu);
    write_f32(rdram, slot + ds::kFrontScale, kNoScale);
    write_f32(rdram, slot + ds::kRearScale, kNoScale);
}

// Owner 0xFF reads back as -1 through the signed byte read, which is how the request recognises a
// free entry.
void reset_resource_entry(std::uint8_t* rdram, std::uint32_t entry) {
    const std::uint32_t address = model_resource_entry_address(entry);
    write_u32(rdram, address + mre::kHandle, 0xFFFFFFFFu);
    write_u8(rdram, address + mre::kRequested, 0);
    write_u8(rdram, address + mre::kOwner, 0xFF);
}

// The entry model `model` holds, or the number of entries when none.
std::uint32_t entry_of(const std::uint8_t* rdram, std::int32_t model) {
    for (std::uint32_t e = 0; e < kModelResourceEntries; ++e) {
        if (mem_s8(rdram, model_resource_entry_address(e) + mre::kOwner) == model) return e;
    }
    return kModelResourceEntries;
}

// Not drawn this frame: hidden on the first such frame, released on the next once loaded.
void hide_or_release(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t model, std::int32_t view) {
    const std::uint32_t slot = display_slot_address(model);
    // Reset slots start out hidden, so a model that was never drawn skips this step and stops at
    // the negative handle below.
    if (mem_u8(rdram, slot + ds::kHidden) == 0) {
        write_u8(rdram, slot + ds::kHidden, 1);
        if (has_nodes(rdram, model))
            set_flags(rdram, ctx, model_node(rdram, model, kMainNode), 0, view_mask(rdram, view));
        return;
    }
    const std::int32_t handle = mem_s32(rdram, slot + ds::kHandle);
    // A model still being read is left alone; the test is repeated on each later undrawn frame
    // until the read is done.
    if (handle < 0 || !resource_ready(rdram, ctx, handle) || mem_u8(rdram, slot + ds::kCreated) == 0) return;
    GuestCall(rdram, ctx).u32(model).call(routine::fe_preview_resource_release);
    reset_display_slot(rdram, model, 1);
    // The node must be freed before the record is cleared, since both the test and the node number
    // come from its words.
    if (has_nodes(rdram, model)) {
        GuestCall(rdram, ctx).s32(model_node(rdram, model, kMainNode)).u32(1).call(routine::scene_node_free);
    }
    const std::uint32_t record = model_record(static_cast<std::int32_t>(model));
    for (std::uint32_t w = kFirstClearedWords; w <= kLastClearedFirstRun; w += 4) write_u32(rdram, record + w, 0);
    for (std::uint32_t w = kSecondClearedWords; w <= kLastCleared; w += 4) write_u32(rdram, record + w, 0);
}

// The display slot's wanted texture and tyres for view `view`.
void apply_texture(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t model, std::int32_t view,
                   std::uint32_t vehicle) {
    const std::uint32_t slot = display_slot_address(model);
    const std::int32_t wheel_node = model_node(rdram, model, kFirstWheelNode);
    const std::uint32_t choice = mem_u8(rdram, view_cell(kRowDefaultsColumn8, view, vehicle, 1));
    // The slot remembers the last choice sent, so the node is touched only on a change. A choice
    // is a byte, 0 to 255, and thus never equals the reset value -1.
    if (static_cast<std::int32_t>(choice) != mem_s32(rdram, slot + ds::kTexture)) {
        write_u32(rdram, slot + ds::kTexture, choice);
        // The table's entries begin 12 bytes in: choice 0 reads offset 12, choice 2 reads offset
        // 20.
        const std::uint32_t texture = mem_u32(rdram, kWheelTextures + 4 * choice + 12);
        GuestCall(rdram, ctx).s32(wheel_node).u32(texture).s32(-1).call(routine::scene_node_set_texture);
    }
    const std::int8_t track = mem_s8(rdram, g_current_track.address);
    // Comes after the chosen texture so that it overrides it. It is not remembered in the slot and
    // is therefore set again on every drawn frame.
    if (mem_u8(rdram, g_ram_expanded.address) == 0 && track >= 0 && track <= kLastSmallMemoryTrack) {
        const std::uint32_t texture = mem_u32(rdram, kSmallMemoryWheelTexture);
        GuestCall(rdram, ctx).s32(wheel_node).u32(texture).s32(-1).call(routine::scene_node_set_texture);
    }
}

// Compares the wanted scales with those last applied and places the wheels again only on a
// difference. The slot's copies serve this comparison alone: the placing routine reads the same
// tables itself, with the view handed over in s3.
void apply_tyre_scales(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t model, std::int32_t view,
                       std::uint32_t vehicle) {
    const std::uint32_t slot = display_slot_address(model);
    const float front = mem_f32(rdram, view_cell(kFrontScales, view, vehicle, 4));
    const float rear = mem_f32(rdram, view_cell(kRearScales, view, vehicle, 4));
    if (mem_f32(rdram, slot + ds::kFrontScale) == front && mem_f32(rdram, slot + ds::kRearScale) == rear) return;
    write_f32(rdram, slot + ds::kFrontScale, front);
    write_f32(rdram, slot + ds::kRearScale, rear);
    place_wheels(rdram, ctx, model, view);
}

// Places the model: the caller's matrix with its second column stretched by the frame scale
// cheat's factor, at the caller's position.
void apply_transform(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node, std::uint32_t position,
                     std::uint32_t matrix, std::uint32_t copy) {
    // Works on a copy in guest memory, so the caller's matrix stays as it was and the factor is
    // not multiplied in again on the next frame.
    for (std::uint32_t i = 0; i < 9; ++i) write_u32(rdram, copy + 4 * i, mem_u32(rdram, matrix + 4 * i));
    const std::uint32_t setting = mem_u8(rdram, g_body_scale_setting.address);
    if (setting != 0) {
        const float factor = mem_f32(rdram, kFrameScaleFactors + 4 * setting);
        // Elements 1, 4 and 7 are the second column of the 3x3 matrix stored row by row. Setting 0
        // skips the stretch, while setting 2 takes the factor at offset 8 of the table.
        for (std::uint32_t i : {1u, 4u, 7u}) write_f32(rdram, copy + 4 * i, mem_f32(rdram, copy + 4 * i) * factor);
    }
    GuestCall(rdram, ctx).s32(node).u32(position).u32(copy).call(routine::scene_node_set_transform);
}

}  // namespace

// One frame of one model in one view. A drawn model passes through request, wait, parts and
// creation, each guarded by a byte of its display slot, and then has its colours, place, texture
// and tyres brought up to date. The request ends its frame and an unfinished read ends the frames
// after it; once the read is done, the remaining steps run in a single call. Alpha 0 means not
// drawn and leads to hiding or releasing instead.
void fe_preview_model_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t model = s16_arg(rdram, ctx, 0);
    const std::int32_t view = s16_arg(rdram, ctx, 1);
    // Both numbers index tables in guest memory, so values out of range stop here before any
    // address is formed from them.
    if (model < 0 || model >= static_cast<std::int32_t>(kPreviewModelSlots) || view < 0 || view > 3) return;
    const auto m = static_cast<std::uint32_t>(model);
    // The model indices repeat the vehicles, so two models kPreviewVehicles apart show the same
    // vehicle but have their own slots and nodes.
    const std::uint32_t vehicle = m % kPreviewVehicles;
    const std::uint8_t colours[3] = {static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2)),
                                     static_cast<std::uint8_t>(arg_u32(rdram, ctx, 3)),
                                     static_cast<std::uint8_t>(arg_u32(rdram, ctx, 4))};
    const std::int16_t parts = s16_arg(rdram, ctx, 5);
    const std::uint32_t position = arg_u32(rdram, ctx, 6);
    const std::uint32_t matrix = arg_u32(rdram, ctx, 7);
    const std::uint8_t alpha = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 8));
    const std::uint32_t slot = display_slot_address(m);
    const std::uint32_t mask = view_mask(rdram, view);

    if (alpha == 0) {
        hide_or_release(rdram, ctx, m, view);
        return;
    }
    if (mem_u8(rdram, slot + ds::kRequested) == 0) {
        const std::uint32_t stored = GuestCall(rdram, ctx)
                                         .s32(model)
                                         .u32(vehicle)
                                         .u32(slot + ds::kHandle)
                                         .call(routine::fe_preview_resource_request);
        // The request returns 0 when all resource entries are taken. The byte then stays 0 and the
        // model asks again on its next drawn frame, when another may have given its entry back.
        write_u8(rdram, slot + ds::kRequested, static_cast<std::uint8_t>(stored));
        return;
    }
    // Everything below uses the loaded resource, so an unfinished read just ends this frame
    // without waiting.
    if (!resource_ready(rdram, ctx, mem_s32(rdram, slot + ds::kHandle))) return;
    if (mem_u8(rdram, slot + ds::kPartsLoaded) == 0) {
        write_u8(rdram, slot + ds::kPartsLoaded, 1);
        // This halfword was stored by the request, so it holds a handle only after the request has
        // succeeded.
        const std::int16_t resource = mem_s16(rdram, g_model_resource_handles.address + 2 * m);
        GuestCall(rdram, ctx).s32(model).u32(vehicle).s32(resource).call(routine::asset_name_format_load);
    }
    if (mem_u8(rdram, slot + ds::kCreated) == 0) {
        // Set before the outcome is known: a creation that makes no nodes is not repeated every
        // frame, and the byte still lets the release path give the resource back.
        write_u8(rdram, slot + ds::kCreated, 1);
        write_u8(rdram, slot + ds::kHidden, 0);
        GuestCall(rdram, ctx).s32(model).u32(mask).u32(0).call(routine::vehicle_model_create);
        if (has_nodes(rdram, m)) {
            clear_flags(rdram, ctx, model_node(rdram, m, kMainNode), 1, mask);
            // The second node is the low halfword of its word, hence + 2. It gets this view's hide
            // bit while the main node loses it.
            set_flags(rdram, ctx, model_node(rdram, m, kSecondNodeWord + 2), 1, mask);
            place_wheels(rdram, ctx, m, view);
        }
        GuestCall(rdram, ctx).u32(vehicle).s32(view).s32(parts).call(routine::model_parts_apply_by_name);
    }
    // A model without nodes ends here on every frame, so none of the steps below reaches node 0.
    if (!has_nodes(rdram, m)) return;
    // The model missed a frame but was not released. Clearing the hide bit is enough, with no new
    // load.
    if (mem_u8(rdram, slot + ds::kHidden) != 0) {
        clear_flags(rdram, ctx, model_node(rdram, m, kMainNode), 0, mask);
        write_u8(rdram, slot + ds::kHidden, 0);
    }
    // The palette is rebuilt only when one of the three colours differs from those last built.
    if (mem_u8(rdram, slot + ds::kColours) != colours[0] || mem_u8(rdram, slot + ds::kColours + 1) != colours[1] ||
        mem_u8(rdram, slot + ds::kColours + 2) != colours[2]) {
        GuestCall(rdram, ctx)
            .s32(model)
            .u32(vehicle)
            .u32(colours[0])
            .u32(colours[1])
            .u32(colours[2])
            .call(routine::vehicle_palette_build);
        for (std::uint32_t i = 0; i < 3; ++i) write_u8(rdram, slot + ds::kColours + i, colours[i]);
    }
    // Room on the guest stack for the colour word at offset 0 and the matrix copy at offset 4,
    // because the called routines take guest addresses and cannot reach host variables.
    runtime::GuestStackFrame frame(ctx, 4 + kMatrixBytes);
    const std::uint32_t colour = frame.address();
    // Alpha replaces the lowest byte only: a base colour of 0xC0D0E0FF with alpha 0x80 gives
    // 0xC0D0E080.
    write_u32(rdram, colour, (mem_u32(rdram, kPreviewModelColour) & 0xFFFFFF00u) | alpha);
    GuestCall(rdram, ctx).s32(model).u32(colour).call(routine::model_set_colour);
    const std::int32_t main_node = model_node(rdram, m, kMainNode);
    apply_transform(rdram, ctx, main_node, position, matrix, frame.address(4));
    apply_texture(rdram, ctx, m, view, vehicle);
    apply_tyre_scales(rdram, ctx, m, view, vehicle);
    // The node number is checked before it is turned into an address to write to. The two flag
    // bits are cleared on every drawn frame and the other flags kept: 0x35 becomes 0x05.
    if (is_scene_node(main_node)) {
        const std::uint32_t node = scene_node_address(main_node);
        write_u32(rdram, node + scene_node::kBounds, 0);
        write_u32(rdram, node + scene_node::kFlags, mem_u32(rdram, node + scene_node::kFlags) & ~kNodeDrawnBits);
    }
}

// Moves each wheel node to its place on the vehicle and sets its size for the view. The model
// comes as the first argument but the view in s3, so a caller has to set that register, as
// place_wheels does.
void fe_preview_wheels_place(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t model = s16_arg(rdram, ctx, 0);
    const auto view = static_cast<std::int32_t>(ctx->r[runtime::kS3]);
    if (model < 0 || model >= static_cast<std::int32_t>(kPreviewModelSlots) || view < 0 || view > 3) return;
    const auto m = static_cast<std::uint32_t>(model);
    if (!has_nodes(rdram, m)) return;
    const std::uint32_t vehicle = m % kPreviewVehicles;
    const std::uint32_t wheels = mem_u32(rdram, kWheelData + 4 * vehicle) + kWheelDataFirst;
    // The address comes from a table in guest memory. Unless the data of all wheels fits between
    // it and the end of guest memory, no wheel is moved.
    if (runtime::guest_ram_bytes_from(wheels) < kWheelDataStride * kWheels) return;
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        const std::int32_t node = model_node(rdram, m, kFirstWheelNode + 4 * k);
        const std::uint32_t transform = GuestCall(rdram, ctx).s32(node).call(routine::scene_node_get_transform);
        // A wheel whose model had no object definition got no node (and so no transform).
        if (transform == 0) continue;
        const std::uint32_t wheel = wheels + kWheelDataStride * k;
        write_f32(rdram, transform + kTransformPosition, mem_f32(rdram, wheel));
        // Only the height gets the lift: a stored 2.0 becomes 3.25.
        write_f32(rdram, transform + kTransformPosition + 4, mem_f32(rdram, wheel + 4) + kWheelLift);
        write_f32(rdram, transform + kTransformPosition + 8, mem_f32(rdram, wheel + 8));
        // Wheels 0 and 1 take the front scale, the rest the rear one.
        const float scale = mem_f32(rdram, view_cell(k < 2 ? kFrontScales : kRearScales, view, vehicle, 4));
        // Both branches start from the identity matrix and not from the wheel's present one, so
        // placing the wheels repeatedly does not multiply the scales together. At exactly 1 a
        // plain copy gives the same result.
        if (scale == 1.0f) {
            GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(transform).call(routine::mat3_copy);
        } else {
            GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(transform).f32(scale).call(routine::mat3_scale);
        }
    }
}

// Gives a model one of the few resource entries and starts its load, writing the handle to the
// address in the third argument. Returns 1 when the model has a handle and 0 when no entry is
// free; in that case nothing is written.
void fe_preview_resource_request(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t model = s16_arg(rdram, ctx, 0);
    const std::int32_t vehicle = s16_arg(rdram, ctx, 1);
    const std::uint32_t out = arg_u32(rdram, ctx, 2);
    for (std::uint32_t e = 0; e < kModelResourceEntries; ++e) {
        const std::uint32_t entry = model_resource_entry_address(e);
        // A model that already asked gets its existing handle back, so asking twice does not load
        // the resource twice.
        if (mem_s8(rdram, entry + mre::kOwner) == model && mem_u8(rdram, entry + mre::kRequested) != 0) {
            write_u32(rdram, out, mem_u32(rdram, entry + mre::kHandle));
            runtime::return_u32(ctx, 1);
            return;
        }
    }
    // An entry the model already owns is used first; only without one is the first entry with a
    // negative owner taken.
    std::uint32_t e = entry_of(rdram, model);
    if (e == kModelResourceEntries) {
        for (e = 0; e < kModelResourceEntries; ++e) {
            if (mem_s8(rdram, model_resource_entry_address(e) + mre::kOwner) < 0) break;
        }
        if (e == kModelResourceEntries) {
            runtime::return_u32(ctx, 0);
            return;
        }
        write_u8(rdram, model_resource_entry_address(e) + mre::kOwner, static_cast<std::uint8_t>(model));
    }
    const std::uint32_t entry = model_resource_entry_address(e);
    const std::uint32_t handle = GuestCall(rdram, ctx)
                                     .s32(kVehicleModelResource + vehicle)
                                     .u32(1)
                                     .u32(1)
                                     .u32(0)
                                     .u32(0)
                                     .call(routine::resource_load);
    write_u32(rdram, entry + mre::kHandle, handle);
    write_u32(rdram, out, handle);
    write_u8(rdram, entry + mre::kRequested, 1);
    // The entry accepts any model number, but this table has one halfword per preview slot, so the
    // write is limited to that range.
    if (model >= 0 && model < static_cast<std::int32_t>(kPreviewModelSlots)) {
        write_u16(rdram, g_model_resource_handles.address + 2 * static_cast<std::uint32_t>(model),
                  static_cast<std::uint16_t>(handle));
    }
    GuestCall(rdram, ctx).s32(model).s32(vehicle).u32(0).call(routine::model_slot_bind);
    runtime::return_u32(ctx, 1);
}

// Gives back the resource a model holds. It may wait across several passes for the read to end, so
// a caller must expect other guest threads to run in between.
void fe_preview_resource_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t model = s16_arg(rdram, ctx, 0);
    const std::uint32_t e = entry_of(rdram, model);
    // A model that holds no entry has nothing to give back, so a repeated release does nothing.
    if (e == kModelResourceEntries) return;
    const std::uint32_t entry = model_resource_entry_address(e);
    const std::int32_t handle = mem_s32(rdram, entry + mre::kHandle);
    // A handle of -1 was never given to the loader: there is no read to wait for.
    while (handle >= 0 && !resource_ready(rdram, ctx, handle)) {
        guestos::completion_dependency_yield(rdram, ctx, routine::fe_preview_resource_release);
    }
    GuestCall(rdram, ctx).s32(handle).call(routine::resource_unload);
    GuestCall(rdram, ctx).s32(model).call(routine::asset_slot_release);
    // Done last: the entry keeps its owner during the wait and the unload, so no other model can
    // claim it while its resource is still in use.
    reset_resource_entry(rdram, e);
}

// Marks every slot as empty and hidden and clears the model flags. It writes state only: no node
// is freed and no resource unloaded, so anything still held is merely forgotten here.
void fe_display_slots_reset(std::uint8_t* rdram, GuestCpuContext* /*ctx*/) {
    for (std::uint32_t m = 0; m < kPreviewModelSlots; ++m) {
        reset_display_slot(rdram, m, 1);
        write_u8(rdram, g_model_flags.address + m, 0);
    }
}

void fe_model_entries_reset(std::uint8_t* rdram, GuestCpuContext* /*ctx*/) {
    for (std::uint32_t k = 0; k < kModelEntryCount; ++k) {
        // Entry k gets vehicle k in its second byte, so entry 3 has 3 written at offset 8 * 3 + 1
        // = 25. The other bytes of the entry are left as they are.
        write_u8(rdram, g_model_entries.address + kModelEntryBytes * k + kModelEntryVehicle,
                 static_cast<std::uint8_t>(k));
    }
    // All resource entries become free without an unload. A handle still in one of them is lost,
    // so loaded models have to be released beforehand if their memory is to come back.
    for (std::uint32_t e = 0; e < kModelResourceEntries; ++e) reset_resource_entry(rdram, e);
}

namespace {
// The routines here also call one another by guest address: the update reaches the request, the
// release and the wheel placing that way. Each therefore needs its row, even where its only caller
// is in this file.
constexpr std::array<runtime::GuestFunctionRow, 6> kRows{{
    {routine::fe_preview_wheels_place, fe_preview_wheels_place, 0},
    {routine::fe_preview_resource_request, fe_preview_resource_request, 0},
    {routine::fe_preview_resource_release, fe_preview_resource_release, 0},
    {routine::fe_preview_model_update, fe_preview_model_update, 0},
    {routine::fe_display_slots_reset, fe_display_slots_reset, 0},
    {routine::fe_model_entries_reset, fe_model_entries_reset, 0},
}};
}  // namespace

runtime::GuestFunctionRows preview_model_slot_rows() { return kRows; }

}  // namespace game
