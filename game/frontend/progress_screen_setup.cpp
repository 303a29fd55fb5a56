// Building and releasing the progress screen. The set-up stores the chosen game type in every
// player's save, settles the record (a game in progress with nothing completed is no game),
// puts up the turning model of a finished game, measures the text panel and creates the menu
// cards, the frame box and the descriptor group; the release frees all of it again, except the
// cards' nodes once the game has left the front end (the scene they lived in is gone already).
#include "game/core_services/player_records.h"
#include "game/core_services/scene_nodes.h"
#include "game/frontend/entrant_records.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/progress_screen.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace pe = panel_entry;

// Setup settles the progress record, then has the row availability updated and the text panel
// measured, and only then creates the models, the box and the descriptor group. What it creates is
// remembered in guest memory, where -1 stands for no node and 0 for no box or group. The model
// set-up fills only slots that hold -1, and release frees only what these values say is there and
// then puts the empty value back, so either can run again without doubling its work. The ready
// byte is written last on both paths: 1 once everything has been built, 0 once everything has been
// let go.
constexpr std::uint32_t kModelNameCount = 9;
// Bounds the index into the two preview name tables, which are read as 4-byte words, so choices 0
// to 2 are valid.
constexpr std::uint32_t kPreviewChoices = 3;
constexpr std::uint32_t kPreviewAttachFlags = 0x2C6084;
constexpr std::uint32_t kPreviewNodeDetail = 0x10;
// Mask tested against the game mode, covering bits 1 to 17 and 26 to 30. One matching bit is
// enough to count as the front end; a mode of 0 or 1 matches none.
constexpr std::uint32_t kFrontEndModes = 0x7C03FFFE;
constexpr float kPreviewY = -13.0f;
constexpr float kPreviewZ = 65.0f;
constexpr float kDecorZ = 100.0f;
constexpr float kDecorScale = 0.5f;
constexpr float kPictureY = 115.0f;
constexpr float kPictureZ = 200.0f;

// The index is not checked, so callers must stay below kProgressModels; index 2 lies two panel
// entries after the start of the array.
std::uint32_t model(std::uint32_t index) { return g_progress_models.address + pe::kBytes * index; }
std::int32_t node_of(const std::uint8_t* rdram, std::uint32_t record) { return mem_s32(rdram, record + pe::kNode); }
float constant(const std::uint8_t* rdram, std::uint32_t offset) {
    return mem_f32(rdram, kProgressSceneConstants + offset);
}
// The count is a single byte, so a count of 3 gives slot 2, while a count of 0 wraps to
// 0xFFFFFFFF.
std::uint32_t last_resource_slot(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(mem_u8(rdram, g_resource_slot_count.address)) - 1u;
}

std::uint32_t definition(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t name) {
    return GuestCall(rdram, ctx).u32(name).u32(0).u32(last_resource_slot(rdram)).u32(1).call(routine::object_def_find);
}
std::int32_t add_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t def, std::uint32_t transform,
                      std::int32_t parent, std::uint32_t flags) {
    return static_cast<std::int32_t>(
        GuestCall(rdram, ctx).u32(def).u32(transform).s32(parent).u32(flags).call(routine::scene_node_add));
}
// The lookup is given the address of an 8-byte scratch slot on the guest stack. Nothing here reads
// that slot back; only the returned value is used, so the frame need not outlive the call.
std::uint32_t image(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t name) {
    runtime::GuestStackFrame handle(ctx, 8);
    return GuestCall(rdram, ctx)
        .u32(name)
        .u32(handle.address())
        .u32(0)
        .u32(last_resource_slot(rdram))
        .u32(1)
        .call(routine::image_asset_find);
}
// An absent model holds -1, and the early return then skips the image lookup as well as the
// texture change. This lets callers texture fixed slots without checking whether a node was made
// for them.
void texture(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node, std::uint32_t name) {
    if (node == -1) return;
    const std::uint32_t entry = image(rdram, ctx, name);
    GuestCall(rdram, ctx).s32(node).u32(entry).s32(-1).call(routine::scene_node_set_texture);
}
// Resets the rotation part before anything is multiplied into it. Both place and create_preview
// write the position separately afterwards.
void identity(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t matrix) {
    GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(matrix).call(routine::mat3_copy);
}
// With free false the node is only forgotten, not handed to the scene. Either way the slot ends as
// -1, which makes a second release do nothing and lets fe_progress_models_setup fill the slot
// again.
void free_node_at(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t at, bool free) {
    const std::int32_t node = mem_s32(rdram, at);
    if (node == -1) return;
    if (free) GuestCall(rdram, ctx).s32(node).call(routine::scene_node_free_single);
    write_u32(rdram, at, static_cast<std::uint32_t>(-1));
}

// The turning model of a finished game: a root for the entrant's choice and a part hung on it.
void create_preview(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The byte is set before the choice is tested, so it reads 1 even when a choice of 3 or more
    // ends the function with no nodes made.
    write_u8(rdram, g_progress_preview_shown.address, 1);
    const std::uint32_t choice = mem_u8(rdram, entrant_record(0) + entrant::kChoice);
    if (choice >= kPreviewChoices) return;
    const std::int32_t root =
        add_node(rdram, ctx, definition(rdram, ctx, mem_u32(rdram, kProgressPreviewRootNames + 4 * choice)),
                 g_progress_preview_matrix.address, -1, 0);
    // The part is parented to the root and given the identity matrix, so the preview's own matrix,
    // filled in below, is given only to the root.
    const std::int32_t attached =
        add_node(rdram, ctx, definition(rdram, ctx, mem_u32(rdram, kProgressPreviewAttachedNames + 4 * choice)),
                 kIdentityMatrix, root, kPreviewAttachFlags);
    // The two handles go into neighbouring words, root first, and fe_progress_release frees them
    // at the same offsets 0 and 4.
    write_u32(rdram, g_progress_preview_nodes.address, static_cast<std::uint32_t>(root));
    write_u32(rdram, g_progress_preview_nodes.address + 4, static_cast<std::uint32_t>(attached));
    texture(rdram, ctx, attached, kProgressPreviewImage);
    // The detail value is written straight into the node's memory, so the handle is checked before
    // an address is computed from it.
    if (is_scene_node(attached)) {
        write_f32(rdram, scene_node_address(attached) + kPreviewNodeDetail,
                  constant(rdram, progress_constant::kPreviewDetail));
    }
    GuestCall(rdram, ctx).s32(attached).u32(kProgressPreviewColour).call(routine::scene_node_set_colour);
    GuestCall(rdram, ctx).s32(attached).u32(kProgressPreviewColour).call(routine::scene_node_set_colour_b);
    GuestCall(rdram, ctx).s32(root).u32(0).u32(kAllViews).call(routine::scene_node_clear_flags);
    identity(rdram, ctx, g_progress_preview_matrix.address);
    const std::uint32_t position = g_progress_preview_matrix.address + kTransformPosition;
    write_f32(rdram, position, 0.0f);
    write_f32(rdram, position + 4, kPreviewY);
    write_f32(rdram, position + 8, kPreviewZ);
    GuestCall(rdram, ctx).call(routine::views_reset_all);
}

void place(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t index, float x, float y, float z, float scale,
           const float* turn) {
    // The rotations and the scale work on what the matrix already holds, so the identity has to
    // come first. The tilt about x is followed by the optional turn about z and then the scale; a
    // null turn or a scale of exactly 1 leaves its step out. The record is filled in even if its
    // node is -1.
    const std::uint32_t record = model(index);
    identity(rdram, ctx, record + pe::kMatrix);
    GuestCall(rdram, ctx)
        .f32(constant(rdram, progress_constant::kDecorTilt))
        .u32(record + pe::kMatrix)
        .call(routine::mat3_post_rotate_x);
    if (turn != nullptr) GuestCall(rdram, ctx).f32(*turn).u32(record + pe::kMatrix).call(routine::mat3_post_rotate_z);
    if (scale != 1.0f) {
        GuestCall(rdram, ctx).u32(record + pe::kMatrix).u32(record + pe::kMatrix).f32(scale).call(routine::mat3_scale);
    }
    write_f32(rdram, record + pe::kPosition, x);
    write_f32(rdram, record + pe::kPosition + 4, y);
    write_f32(rdram, record + pe::kPosition + 8, z);
}

}  // namespace

void fe_progress_models_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < kProgressModels; ++i) {
        const std::uint32_t record = model(i);
        // A slot that already has a node keeps it and its colour, so a repeated call creates only
        // the missing ones. The textures and placements after the loop are applied again in any
        // case.
        if (node_of(rdram, record) != -1) continue;
        identity(rdram, ctx, record + pe::kMatrix);
        // A kind outside the name table has no definition to show: its model stays absent.
        const std::uint32_t kind = mem_u32(rdram, record + pe::kKind);
        if (kind >= kModelNameCount) continue;
        // Kinds 0 to 2 are created with the raised flags and kinds 3 to 8 with none. The node is
        // given the address of the matrix inside its own record, the same matrix that place writes
        // later.
        const std::int32_t node =
            add_node(rdram, ctx, definition(rdram, ctx, mem_u32(rdram, kProgressModelNames + 4 * kind)),
                     record + pe::kMatrix, -1, kind <= 2 ? pe::kRaisedNodeFlags : 0);
        write_u32(rdram, record + pe::kNode, static_cast<std::uint32_t>(node));
        GuestCall(rdram, ctx).s32(node).u32(kProgressNodeColour).call(routine::scene_node_set_colour);
    }
    // These numbers are positions in the model array, not kinds; the kind stored in a record
    // chooses only its definition and flags.
    texture(rdram, ctx, node_of(rdram, model(6)), kProgressModel6Image);
    texture(rdram, ctx, node_of(rdram, model(7)), kProgressModel7Image);
    texture(rdram, ctx, node_of(rdram, model(8)), kProgressModel8Image);
    texture(rdram, ctx, node_of(rdram, model(10)), kProgressModel10Image);
    namespace c = progress_constant;
    const float y = constant(rdram, c::kDecorY);
    const float low_y = constant(rdram, c::kDecorLowY);
    const float turn = constant(rdram, c::kModel9Turn);
    // Model 7 is textured above but not placed here. Models 8 and 9 share one height, 10 and 11
    // the lower one, and only model 9 gets a turn about z.
    place(rdram, ctx, 6, 0.0f, kPictureY, kPictureZ, 1.0f, nullptr);
    place(rdram, ctx, 8, constant(rdram, c::kModel8X), y, kDecorZ, kDecorScale, nullptr);
    place(rdram, ctx, 9, constant(rdram, c::kModel9X), y, kDecorZ, 1.0f, &turn);
    place(rdram, ctx, 10, constant(rdram, c::kModel10X), low_y, kDecorZ, kDecorScale, nullptr);
    place(rdram, ctx, 11, constant(rdram, c::kModel11X), low_y, kDecorZ, 1.0f, nullptr);
    write_u32(rdram, g_progress_scene_live.address, 1);
    write_u32(rdram, g_progress_snap.address, 1);
    GuestCall(rdram, ctx).call(routine::views_reset_all);
}

void fe_progress_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t players = runtime::mem_s16(rdram, g_player_count.address);
    // The count is signed and capped by kMaxPlayers, so zero or a negative count stores nothing
    // and a larger count stops at the last player record.
    for (std::int32_t p = 0; p < players && p < kMaxPlayers; ++p) {
        GuestCall(rdram, ctx)
            .u32(mem_u32(rdram, player_record(static_cast<std::uint32_t>(p)) + player_field::kSaveContext))
            .u32(mem_u32(rdram, g_game_type.address))
            .call(routine::save_game_type_set);
    }
    write_u32(rdram, g_progress_level.address, 0);
    const std::uint32_t record = progress_record_address(rdram);
    const bool has_record = record != 0;
    // Without a record the count is taken as 0, and the has_record tests below keep address 0 from
    // being read or written as a record.
    const std::int32_t completed = has_record ? mem_s8(rdram, record + progress_record::kCompleted) : 0;
    // The byte is cleared in the save data itself. The later test reads it again, so with a count
    // of 0 it finds no game and skips both the entrants and the preview.
    if (has_record && mem_u8(rdram, record + progress_record::kInProgress) != 0 && completed == 0)
        write_u8(rdram, record + progress_record::kInProgress, 0);
    // The starting number begins at the completed count: with 5 completed it is 5, and with no
    // record it is 0.
    runtime::write_u16(rdram, g_progress_start_from.address, static_cast<std::uint16_t>(completed));
    if (has_record && mem_u8(rdram, record + progress_record::kInProgress) != 0) {
        GuestCall(rdram, ctx).call(routine::race_entrants_setup);
        // With a total of 8, a count of 8 brings up the preview and a count of 7 does not. The
        // entrants are set up beforehand because create_preview reads the choice of entrant 0.
        if (completed >= mem_s8(rdram, g_progress_total.address)) create_preview(rdram, ctx);
    }
    // This runs after the in-progress byte is settled, as the levels it opens come from the
    // record.
    GuestCall(rdram, ctx).call(routine::fe_progress_rows_update);
    write_u32(rdram, g_progress_cursor.address, 0);
    write_u8(rdram, g_progress_code_entry.address, 0);
    write_u8(rdram, g_progress_prompt.address, 0);
    write_u8(rdram, g_progress_answer.address, 0);
    GuestCall(rdram, ctx).call(routine::fe_progress_text_layout);
    GuestCall(rdram, ctx).call(routine::screen_helpers_create);
    GuestCall(rdram, ctx).call(routine::fe_progress_models_setup);
    const std::uint32_t box = GuestCall(rdram, ctx)
                                  .s32(-20)
                                  .s32(0)
                                  .s32(-10)
                                  .s32(10)
                                  .u32(192)
                                  .u32(0)
                                  .u32(0)
                                  .u32(0)
                                  .call(routine::ui_box_create);
    write_u32(rdram, g_progress_box.address, box);
    const std::uint32_t group =
        GuestCall(rdram, ctx).u32(0).u32(0).u32(kProgressTemplate).u32(1).call(routine::sprite_desc_group_create);
    write_u32(rdram, g_progress_group.address, group);
    write_u8(rdram, g_progress_ready.address, 1);
}

void fe_progress_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The mode is read once, so all model slots are treated alike during one release.
    const bool in_front_end = (mem_u32(rdram, g_game_mode.address) & kFrontEndModes) != 0;
    for (std::uint32_t i = 0; i < kProgressModels; ++i) free_node_at(rdram, ctx, model(i) + pe::kNode, in_front_end);
    write_u32(rdram, g_progress_scene_live.address, 0);
    const std::uint32_t group = mem_u32(rdram, g_progress_group.address);
    // Zero means no group was made; writing zero back after the free keeps a later release from
    // freeing it twice. The box below follows the same rule.
    if (group != 0) {
        GuestCall(rdram, ctx).u32(group).call(routine::sprite_desc_group_free);
        write_u32(rdram, g_progress_group.address, 0);
    }
    const std::uint32_t box = mem_u32(rdram, g_progress_box.address);
    if (box != 0) {
        GuestCall(rdram, ctx).u32(box).call(routine::ui_box_free);
        write_u32(rdram, g_progress_box.address, 0);
    }
    // The preview nodes are freed whatever the game mode. This relies on both words holding -1
    // when there is no preview, because fe_progress_setup does not write them itself.
    free_node_at(rdram, ctx, g_progress_preview_nodes.address, true);
    free_node_at(rdram, ctx, g_progress_preview_nodes.address + 4, true);
    GuestCall(rdram, ctx).call(routine::screen_helpers_release);
    write_u8(rdram, g_progress_ready.address, 0);
}

namespace {

// Pairs each guest routine with the function that carries it out. fe_progress_setup itself calls
// the model set-up by its routine address, not as a direct C++ call.
constexpr runtime::GuestFunctionRow kProgressScreenSetupRows[] = {
    {routine::fe_progress_release, fe_progress_release, 0},
    {routine::fe_progress_models_setup, fe_progress_models_setup, 0},
    {routine::fe_progress_setup, fe_progress_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows progress_setup_rows() { return kProgressScreenSetupRows; }

}  // namespace game
