// The records screen's objects live from its first frame until it is left: a scene node per
// model record (placed through the record's own transform), four textured fixed models, the
// frame box and the descriptor group whose callbacks draw the texts. Releasing frees each of
// them once and marks it gone, so a second release does nothing.
#include "game/frontend/records_screen_setup.h"

#include "game/core_services/scene_nodes.h"
#include "game/frontend/model_textures.h"
#include "game/frontend/records_screen_tables.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using namespace records;
namespace pe = panel_entry;

// Upper bound for the index into kRecordsModelNames. Kinds are compared unsigned, so a negative
// word in a record also counts as too large.
constexpr std::uint32_t kModelKinds = 14;
// Nine four-byte floats, a 3x3 matrix without a position, which is why place writes the position
// separately.
constexpr std::uint32_t kMatrixBytes = 36;
constexpr float kFixedZ = 100.0f;
constexpr float kHalfSize = 0.5f;
constexpr float kPositionScale = 1.0f;

// The set-up floats from kRecordsSetupFloats.
namespace setup {
// Indices into the float table, not values: setup_float multiplies by four, so kX19 is read 8
// bytes past the start.
constexpr std::uint32_t kTilt = 0;
constexpr std::uint32_t kY = 1;
constexpr std::uint32_t kX19 = 2;
constexpr std::uint32_t kTurn20 = 3;
constexpr std::uint32_t kX20 = 4;
constexpr std::uint32_t kX21 = 5;
constexpr std::uint32_t kX22 = 6;
}  // namespace setup
float setup_float(const std::uint8_t* rdram, std::uint32_t index) {
    return mem_f32(rdram, kRecordsSetupFloats + 4 * index);
}

// Kinds 0 to 2 and 7 to 11 get pe::kRaisedNodeFlags when their node is added; 3 to 6, 12 and 13
// get no flags.
bool raised_kind(std::uint32_t kind) { return kind <= 2 || (kind >= 7 && kind <= 11); }

// Must come before the rotations in place: those multiply onto what the matrix holds, so without
// the reset a second setup would add its tilt to the first one's.
void identity(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    GuestCall(rdram, ctx).u32(record + pe::kMatrix).u32(kIdentityMatrix).u32(kMatrixBytes).call(routine::memcpy);
}

// Expects a record whose node is absent. The matrix is reset even for a kind that gets no node, so
// place can still write to that record later.
void create_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    identity(rdram, ctx, record);
    const std::uint32_t kind = mem_u32(rdram, record + pe::kKind);
    // A kind outside the name table has no name to look up: its model stays absent.
    if (kind >= kModelKinds) return;
    const std::uint32_t definition = GuestCall(rdram, ctx)
                                         .u32(mem_u32(rdram, kRecordsModelNames + 4 * kind))
                                         .u32(0)
                                         .u32(last_loaded_resource_slot(rdram))
                                         .u32(1)
                                         .call(routine::object_def_find);
    // The node is given the address of the record's matrix, the same memory that place fills in
    // after all nodes have been made.
    const std::uint32_t node = GuestCall(rdram, ctx)
                                   .u32(definition)
                                   .u32(record + pe::kMatrix)
                                   .s32(-1)
                                   .u32(raised_kind(kind) ? pe::kRaisedNodeFlags : 0)
                                   .call(routine::scene_node_add);
    // Only the low 16 bits of the result count, sign-extended: 0xFFFF is stored as -1, the value
    // that setup and release take as "no node".
    const std::int32_t index = static_cast<std::int16_t>(node);
    runtime::write_u32(rdram, record + pe::kNode, static_cast<std::uint32_t>(index));
    GuestCall(rdram, ctx).s32(index).u32(kRecordsNodeColour).call(routine::scene_node_set_colour);
    GuestCall(rdram, ctx).s32(index).u32(1).u32(kAllViews).call(routine::scene_node_set_flags);
    GuestCall(rdram, ctx).s32(index).u32(0).u32(kAllViews).call(routine::scene_node_clear_flags);
}

// Builds the transform from scratch: identity, the shared tilt about x, an optional turn about z,
// then position and size. It touches only the record, never the node, so it needs no check that a
// node exists.
void place(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t index, float x, float y, float z, float turn,
           float size) {
    const std::uint32_t record = model(index);
    identity(rdram, ctx, record);
    GuestCall(rdram, ctx)
        .f32(setup_float(rdram, setup::kTilt))
        .u32(record + pe::kMatrix)
        .call(routine::mat3_post_rotate_x);
    // No turn and a size of one would leave the matrix as it is, so both guest calls are skipped
    // for them.
    if (turn != 0.0f) GuestCall(rdram, ctx).f32(turn).u32(record + pe::kMatrix).call(routine::mat3_post_rotate_z);
    runtime::write_f32(rdram, record + pe::kPosition, x * kPositionScale);
    runtime::write_f32(rdram, record + pe::kPosition + 4, y * kPositionScale);
    runtime::write_f32(rdram, record + pe::kPosition + 8, z * kPositionScale);
    if (size != 1.0f) {
        // Source and destination are the same matrix, so the scaling happens in place; kHalfSize
        // halves models 19 and 21.
        GuestCall(rdram, ctx).u32(record + pe::kMatrix).u32(record + pe::kMatrix).f32(size).call(routine::mat3_scale);
    }
}

}  // namespace

// Expects absent nodes to be marked -1, as release leaves them. The box and group words are
// overwritten without being looked at, so a release belongs between two setups, or the old handles
// are lost.
void fe_records_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_word(rdram, g_records_cursor, 0);
    set_word(rdram, g_records_selection, 0);
    GuestCall(rdram, ctx).s32(kNoteMenu).call(routine::fe_records_state_set);
    GuestCall(rdram, ctx).call(routine::screen_helpers_create);
    for (std::uint32_t i = 0; i < kModels; ++i) {
        // A record that already has a node keeps it, so no model gets a second one.
        if (mem_s32(rdram, model(i) + pe::kNode) == -1) create_node(rdram, ctx, model(i));
    }
    model_texture_set(rdram, ctx, model(17), kRecordsModel17Image);
    // Model 18 gets its image here but is not placed below; a newly made one keeps the identity
    // matrix from create_node.
    model_texture_set(rdram, ctx, model(18), kRecordsModel18Image);
    model_texture_set(rdram, ctx, model(19), kRecordsModel19Image);
    model_texture_set(rdram, ctx, model(21), kRecordsModel21Image);

    // Models 19 to 22 stand in one row: they share this height and kFixedZ and differ in x, turn
    // and size. Model 17 has its own fixed place.
    const float y = setup_float(rdram, setup::kY);
    place(rdram, ctx, 17, 0.0f, 115.0f, 200.0f, 0.0f, 1.0f);
    place(rdram, ctx, 19, setup_float(rdram, setup::kX19), y, kFixedZ, 0.0f, kHalfSize);
    place(rdram, ctx, 20, setup_float(rdram, setup::kX20), y, kFixedZ, setup_float(rdram, setup::kTurn20), 1.0f);
    place(rdram, ctx, 21, setup_float(rdram, setup::kX21), y, kFixedZ, 0.0f, kHalfSize);
    place(rdram, ctx, 22, setup_float(rdram, setup::kX22), y, kFixedZ, 0.0f, 1.0f);

    // Set only once the nodes exist and are placed, because the scene update does nothing until
    // this word is set.
    set_word(rdram, g_records_scene_live, 1);
    set_word(rdram, g_records_snap, 1);
    GuestCall(rdram, ctx).call(routine::views_reset_all);
    const std::uint32_t box = GuestCall(rdram, ctx)
                                  .s32(-20)
                                  .s32(0)
                                  .s32(-10)
                                  .s32(10)
                                  .s32(192)
                                  .s32(0)
                                  .s32(0)
                                  .s32(0)
                                  .call(routine::ui_box_create);
    runtime::write_u32(rdram, g_records_box.address, box);
    const std::uint32_t group =
        GuestCall(rdram, ctx).u32(0).u32(0).u32(kRecordsTemplate).u32(1).call(routine::sprite_desc_group_create);
    runtime::write_u32(rdram, g_records_group.address, group);
    // The screen's flags are cleared before the ready flag goes up, so whoever sees it ready finds
    // no prompt, answer or erase mode left from an earlier visit.
    set_flag(rdram, g_records_prompt, 0);
    set_flag(rdram, g_records_done, 0);
    set_flag(rdram, g_records_answer, 0);
    set_flag(rdram, g_records_erase_mode, 0);
    set_flag(rdram, g_records_ready, 1);
}

// Each kind of handle has its own mark for absent: -1 for nodes, since index 0 counts as a node,
// and 0 for the box and the group. Each is reset right after its free, which lets setup make it
// again.
void fe_records_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < kModels; ++i) {
        const std::int32_t node = mem_s32(rdram, model(i) + pe::kNode);
        if (node == -1) continue;
        // Narrowed to 16 bits just as create_node did with the index it stored.
        GuestCall(rdram, ctx).s32(static_cast<std::int16_t>(node)).call(routine::scene_node_free_single);
        runtime::write_u32(rdram, model(i) + pe::kNode, static_cast<std::uint32_t>(-1));
    }
    set_word(rdram, g_records_scene_live, 0);
    const std::uint32_t box = mem_u32(rdram, g_records_box.address);
    if (box != 0) {
        GuestCall(rdram, ctx).u32(box).call(routine::ui_box_free);
        runtime::write_u32(rdram, g_records_box.address, 0);
    }
    const std::uint32_t group = mem_u32(rdram, g_records_group.address);
    if (group != 0) {
        GuestCall(rdram, ctx).u32(group).call(routine::sprite_desc_group_free);
        runtime::write_u32(rdram, g_records_group.address, 0);
    }
    // There is no handle here to test for the helpers, so this call is made on each release.
    GuestCall(rdram, ctx).call(routine::screen_helpers_release);
    set_flag(rdram, g_records_ready, 0);
}

namespace {

// Pairs each guest routine with the host function that stands for it.
constexpr runtime::GuestFunctionRow kRecordsScreenSetupRows[] = {
    {routine::fe_records_release, fe_records_release, 0},
    {routine::fe_records_setup, fe_records_setup, 0},
};

}  // namespace

// The table has static storage, so the rows outlive this call.
runtime::GuestFunctionRows records_screen_setup_rows() { return kRecordsScreenSetupRows; }

}  // namespace game
