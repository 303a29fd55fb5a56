// The settings pages keep their 3D objects in records of one layout and move them the same way,
// so the calls into the scene nodes, the matrix routines and the image lookup live here once. A
// node index outside the node table gets no colour written: the record is data, and damaged
// data must not send a write elsewhere.
#include "game/flow/page_objects.h"

#include "game/core_services/scene_nodes.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace po = page_object;

// The slot count is read as a signed byte and turned into the last index of a range that starts at
// slot 0: a count of 5 gives 4. A count of 0 gives -1, which becomes 0xFFFFFFFF in the unsigned
// result.
std::uint32_t last_slot(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(runtime::mem_s8(rdram, g_resource_slot_count.address)) -
                                      1);
}

}  // namespace

// Reads the low half of the big-endian word at kNode, sign-extended, so a word of 0xFFFFFFFF comes
// back as -1 and 0x00000005 as 5.
std::int32_t page_object_node(const std::uint8_t* rdram, std::uint32_t record) {
    return runtime::mem_s16(rdram, record + po::kNodeHalf);
}

// The record's kind must be set before this call, and any earlier node freed, because kNode is
// overwritten without a look at its old value. The position is left as it was.
void page_object_create(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint32_t names,
                        std::uint32_t flags, std::uint32_t colour) {
    page_object_identity(rdram, record);
    const std::uint32_t kind = runtime::mem_u32(rdram, record + po::kKind);
    // The name table holds one 4-byte word per kind, so kind 3 takes the word at names + 12. The
    // search range runs from slot 0 to the last one.
    const std::uint32_t definition = GuestCall(rdram, ctx)
                                         .u32(runtime::mem_u32(rdram, names + 4 * kind))
                                         .u32(0)
                                         .u32(last_slot(rdram))
                                         .u32(1)
                                         .call(routine::object_def_find);
    const std::uint32_t node = GuestCall(rdram, ctx)
                                   .u32(definition)
                                   .u32(record + po::kMatrix)
                                   .s32(-1)
                                   .u32(flags)
                                   .call(routine::scene_node_create);
    // The index must be stored before the colour is set, since page_object_colour reads it back
    // from the record.
    runtime::write_u32(rdram, record + po::kNode, node);
    page_object_colour(rdram, record, colour);
}

void page_object_free(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    // The whole word is tested, so freeing a record twice does nothing the second time.
    if (runtime::mem_s32(rdram, record + po::kNode) == -1) return;
    GuestCall(rdram, ctx).s32(page_object_node(rdram, record)).u32(0).u32(0).call(routine::scene_node_free_recursive);
    runtime::write_u32(rdram, record + po::kNode, 0xFFFFFFFFu);
}

// The nine words fill 0x0C to 0x2F and stop right before kPosition at 0x30, so a reset never moves
// the object.
void page_object_identity(std::uint8_t* rdram, std::uint32_t record) {
    for (std::uint32_t i = 0; i < 9; ++i) {
        runtime::write_u32(rdram, record + po::kMatrix + 4 * i, runtime::mem_u32(rdram, kIdentityMatrix + 4 * i));
    }
}

// The turn is applied to whatever the matrix already holds. To set an absolute angle, call
// page_object_identity first; otherwise turns add up from call to call.
void page_object_rotate_x(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, float angle) {
    GuestCall(rdram, ctx).f32(angle).u32(record + po::kMatrix).call(routine::mat3_post_rotate_x);
}

void page_object_rotate_z(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, float angle) {
    GuestCall(rdram, ctx).f32(angle).u32(record + po::kMatrix).call(routine::mat3_post_rotate_z);
}

// The record's matrix is passed as both matrix arguments, so the scaling happens in place.
void page_object_scale(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, float factor) {
    GuestCall(rdram, ctx).u32(record + po::kMatrix).u32(record + po::kMatrix).f32(factor).call(routine::mat3_scale);
}

// Replaces the position outright and leaves the matrix alone, so it can come before or after the
// rotations and scaling.
void page_object_place(std::uint8_t* rdram, std::uint32_t record, float x, float y, float z) {
    runtime::write_f32(rdram, record + po::kPosition, x);
    runtime::write_f32(rdram, record + po::kPosition + 4, y);
    runtime::write_f32(rdram, record + po::kPosition + 8, z);
}

std::uint32_t page_image_find(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t name) {
    // The lookup needs an address for a second result; this scratch frame supplies it, and its
    // contents are not read afterwards.
    runtime::GuestStackFrame found(ctx, 8);
    return GuestCall(rdram, ctx)
        .u32(name)
        .u32(found.address())
        .u32(0)
        .u32(last_slot(rdram))
        .u32(1)
        .call(routine::image_asset_find);
}

// Needs the node index stored by page_object_create; the entry is the kind of value
// page_image_find returns.
void page_object_texture(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint32_t entry) {
    GuestCall(rdram, ctx).s32(page_object_node(rdram, record)).u32(entry).s32(-1).call(routine::scene_node_set_texture);
}

void page_object_colour(std::uint8_t* rdram, std::uint32_t record, std::uint32_t colour) {
    const std::int32_t node = page_object_node(rdram, record);
    // This writes straight into the node's memory instead of calling a scene routine, so the index
    // is checked here first.
    if (is_scene_node(node)) runtime::write_u32(rdram, scene_node_address(node) + scene_node::kColour, colour);
}

void page_object_hide(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint32_t mode,
                      std::uint32_t views) {
    GuestCall(rdram, ctx).s32(page_object_node(rdram, record)).u32(mode).u32(views).call(routine::scene_node_set_flags);
}

// Passes 0 where page_object_hide passes its mode, so only the views vary between calls.
void page_object_show(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint32_t views) {
    GuestCall(rdram, ctx).s32(page_object_node(rdram, record)).u32(0).u32(views).call(routine::scene_node_clear_flags);
}

}  // namespace game
