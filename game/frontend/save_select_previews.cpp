// Each player's list is a column of boards in that player's view. The board under the cursor
// tilts up; the column slides so that the cursor's board sits at its place in the window (in
// proportion when the list is taller than the window), easing with a speed that grows with the
// distance; boards outside the window fade out over one line height. A refresh (a new list or
// layout) puts everything in its place at once. The boards' models, images and constants come
// with the overlay's data.
#include "game/frontend/save_select_previews.h"

#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "game/core_services/scene_nodes.h"
#include "game/frontend/save_select_tables.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using namespace save_select;
namespace pe = panel_entry;

// Creation gives each of a player's preview records a scene node, places the boards that never
// move and marks the set ready; the update does nothing before that. Each frame the update first
// picks the models that suit the player's state, then finds the height for the cursor's row and
// moves the pak model, the entry boards and last the two markers, which copy from the entries.
// Position, matrix, tilt and alpha live in the records and carry over from frame to frame. The
// refresh word is cleared only by a frame that gets through all these steps.
constexpr std::uint32_t kMatrixBytes = 36;
constexpr std::uint32_t kBillboardFlags = 0x42000;
// Models 0 to 13 are the boards of the fourteen list entries, indexed by entry number, so the
// other models are numbered from 14.
constexpr std::int32_t kOptionsMarker = 14;
constexpr std::int32_t kPortMarker = 15;
constexpr std::int32_t kPicture = 16;
constexpr std::int32_t kPakModel = 17;
constexpr std::int32_t kDecorationFirst = 18;

// Float words of the overlay data, by their offset from kPreviewFloats.
enum FloatWord : std::uint32_t {
    kSpinRate = 0x00,
    kRestTilt = 0x04,
    kPakScale = 0x08,
    kTiltRate = 0x0C,
    kTiltRaised = 0x10,
    kBoardTilt = 0x4C,
    kDecorationX18 = 0x50,
    kDecorationYSeveral = 0x54,
    kDecorationYOne = 0x5C,
    kDecorationTurn = 0x64,
    kDecorationX19 = 0x68,
    kDecorationX20 = 0x6C,
    kDecorationX21 = 0x70,
};

// The values are read from guest memory at each use, so the overlay's data must be loaded before
// these routines run.
float constant(const std::uint8_t* rdram, FloatWord word) { return mem_f32(rdram, kPreviewFloats + word); }

// As used below: l[1] is the overall scale, l[2] the line height before scaling, l[3] the column's
// x, l[4] and l[5] the upper and lower edges of the window, l[6] the depth of the boards and l[7]
// that of the pak model.
struct Layout {
    float l[8];
};
Layout layout(const std::uint8_t* rdram) {
    Layout out{};
    for (std::uint32_t i = 0; i < 8; ++i) out.l[i] = mem_f32(rdram, g_save_select_layout.address + 4 * i);
    return out;
}

// The player comes in the low byte of the word at the guest stack pointer, read as signed: 0xFF
// becomes -1, which the callers' range checks turn away.
std::int32_t player_from_stack(const std::uint8_t* rdram, const GuestCpuContext* ctx) {
    return static_cast<std::int8_t>(runtime::mem_u32(rdram, runtime::guest_address(ctx->r[runtime::kSp])) & 0xFF);
}

// The index is the low half of the big-endian node word. A word of -1 means that there is no node,
// so has_node must be asked before the index is used.
std::int32_t node_of(const std::uint8_t* rdram, std::uint32_t record) {
    return runtime::mem_s16(rdram, record + pe::kNode + 2);
}
bool has_node(const std::uint8_t* rdram, std::uint32_t record) {
    return runtime::mem_s32(rdram, record + pe::kNode) != -1;
}

// Visibility is a flag per view, and only the bit of player p's view is touched: player 2 uses
// mask 4. The flag hides, so showing clears it.
void show(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p, std::uint32_t record, bool visible) {
    if (!has_node(rdram, record)) return;
    const std::uint32_t view = 1u << p;
    if (visible) {
        GuestCall(rdram, ctx).s32(node_of(rdram, record)).u32(0).u32(view).call(routine::scene_node_clear_flags);
    } else {
        GuestCall(rdram, ctx).s32(node_of(rdram, record)).u32(1).u32(view).call(routine::scene_node_set_flags);
    }
}

// The image is looked up by name on every call, over resource slots 0 to count - 1. The guest
// stack frame provides the address that the lookup takes as its second argument.
void texture(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint32_t image_name) {
    if (!has_node(rdram, record)) return;
    runtime::GuestStackFrame scratch(ctx, 8);
    const std::uint32_t entry = GuestCall(rdram, ctx)
                                    .u32(image_name)
                                    .u32(scratch.address(0))
                                    .s32(0)
                                    .s32(runtime::mem_s8(rdram, g_resource_slot_count.address) - 1)
                                    .u32(1)
                                    .call(routine::image_asset_find);
    GuestCall(rdram, ctx).s32(node_of(rdram, record)).u32(entry).s32(-1).call(routine::scene_node_set_texture);
}

void identity(std::uint8_t* rdram, std::uint32_t record) {
    runtime::copy_guest_to_guest(rdram, record + pe::kMatrix, kIdentityMatrix, kMatrixBytes);
}
void rotate_x(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, float angle) {
    GuestCall(rdram, ctx).f32(angle).u32(record + pe::kMatrix).call(routine::mat3_post_rotate_x);
}
void rotate_z(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, float angle) {
    GuestCall(rdram, ctx).f32(angle).u32(record + pe::kMatrix).call(routine::mat3_post_rotate_z);
}
// The factor travels as a raw bit pattern because mat3_scale is given it as an integer argument; a
// numeric cast would turn 0.5 into 0. Source and destination are the same matrix.
void scale(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, float factor) {
    std::uint32_t bits;
    std::memcpy(&bits, &factor, sizeof(bits));
    GuestCall(rdram, ctx).u32(record + pe::kMatrix).u32(record + pe::kMatrix).u32(bits).call(routine::mat3_scale);
}
void place(std::uint8_t* rdram, std::uint32_t record, float x, float y, float z) {
    write_f32(rdram, record + pe::kPosition, x);
    write_f32(rdram, record + pe::kPosition + 4, y);
    write_f32(rdram, record + pe::kPosition + 8, z);
}
float height(const std::uint8_t* rdram, std::uint32_t record) { return mem_f32(rdram, record + pe::kPosition + 4); }

// ---- creation ----

void create_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p, std::uint32_t record) {
    // The matrix is made valid before its address is handed to scene_node_add.
    identity(rdram, record);
    const std::uint32_t kind = runtime::mem_u32(rdram, record + pe::kKind);
    const std::uint32_t name = runtime::mem_u32(rdram, kPreviewModelNames + 4 * (kind & 0xFF));
    const std::uint32_t definition = GuestCall(rdram, ctx)
                                         .u32(name)
                                         .s32(0)
                                         .s32(runtime::mem_s8(rdram, g_resource_slot_count.address) - 1)
                                         .u32(1)
                                         .call(routine::object_def_find);
    // Kinds 0 to 2 and 7 to 9 get the billboard flags; the others are added with no flags.
    const bool billboard = kind <= 2 || (kind >= 7 && kind <= 9);
    const std::uint32_t node = GuestCall(rdram, ctx)
                                   .u32(definition)
                                   .u32(record + pe::kMatrix)
                                   .s32(-1)
                                   .u32(billboard ? kBillboardFlags : 0)
                                   .call(routine::scene_node_add);
    runtime::write_u32(rdram, record + pe::kNode, node);
    const std::int32_t index = node_of(rdram, record);
    GuestCall(rdram, ctx).s32(index).u32(kPreviewColour).call(routine::scene_node_set_colour);
    // Hidden in all views first, then shown in the player's own. In the opposite order the board
    // would be hidden from its owner too.
    GuestCall(rdram, ctx).s32(index).u32(1).u32(kAllViews).call(routine::scene_node_set_flags);
    GuestCall(rdram, ctx).s32(index).u32(0).u32(1u << p).call(routine::scene_node_clear_flags);
}

// These five boards get their matrix and position only here; the frame's update just shows or
// hides them. They therefore keep the layout chosen from the player count at creation.
void place_fixed_boards(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    const bool several = player_count(rdram) >= 2;
    const float y = constant(rdram, several ? kDecorationYSeveral : kDecorationYOne);
    const float tilt = constant(rdram, kBoardTilt);
    struct Board {
        std::int32_t model;
        float x, y, z;
        float scale;
        bool turned;
    };
    const Board boards[] = {
        {kPicture, 0.0f, several ? 105.0f : 115.0f, 200.0f, 1.0f, false},
        {kDecorationFirst, constant(rdram, kDecorationX18), y, 100.0f, 0.5f, false},
        {kDecorationFirst + 1, constant(rdram, kDecorationX19), y, 100.0f, 1.0f, true},
        {kDecorationFirst + 2, constant(rdram, kDecorationX20), y, 100.0f, 0.5f, false},
        {kDecorationFirst + 3, constant(rdram, kDecorationX21), y, 100.0f, 1.0f, false},
    };
    for (const Board& board : boards) {
        const std::uint32_t record = preview_model(p, static_cast<std::uint32_t>(board.model));
        identity(rdram, record);
        rotate_x(rdram, ctx, record, tilt);
        // The turn comes after tilt and scale, and as a post-rotation it acts in the board's own
        // axes, so the board turns within its tilted plane.
        if (board.scale != 1.0f) scale(rdram, ctx, record, board.scale);
        if (board.turned) rotate_z(rdram, ctx, record, constant(rdram, kDecorationTurn));
        place(rdram, record, board.x, board.y, board.z);
    }
}

// ---- the frame's update ----

struct Easing {
    bool refresh;
    float frame_seconds;
    float scale;  // L1
};

// Moves `value` toward `target` with the stored speed at `speed_at`; true while still moving.
bool ease(std::uint8_t* rdram, const Easing& e, float* value, float target, std::uint32_t speed_at, float gain) {
    // The speed word is left alone on a refresh; for the entry list, fe_preview_models_update sets
    // it to 0 afterwards because nothing is moving.
    if (e.refresh) {
        *value = target;
        return false;
    }
    const float distance = target - *value;
    float speed = mem_f32(rdram, speed_at);
    // The speed can rise on the way but does not fall until the target is reached. With scale 1,
    // gain 6 and a distance of 100, 600 is wanted and 540 allowed, a step of 9 in a frame of 1/60
    // second. From rest at a distance of 10, 60 is wanted and raised to 180, a step of 3.
    const float wanted = gain * std::fabs(distance);
    if (wanted > speed) speed = wanted;
    const float low = 180.0f * e.scale;
    const float high = 540.0f * e.scale;
    if (speed < low) speed = low;
    if (speed > high) speed = high;
    const float step = speed * e.frame_seconds;
    // A step that would reach or pass the target ends on it exactly, so the value cannot swing
    // around the target.
    if (std::fabs(distance) <= step) {
        *value = target;
        write_f32(rdram, speed_at, low);
        return false;
    }
    *value = distance > 0.0f ? *value + step : *value - step;
    write_f32(rdram, speed_at, speed);
    return true;
}

// Moves a tilt value toward `up` (raised) or 0 at the tilt rate.
float tilt_toward(const std::uint8_t* rdram, float tilt, bool up, const Easing& e) {
    const float raised = constant(rdram, kTiltRaised);
    if (e.refresh) return up ? raised : 0.0f;
    const float step = e.frame_seconds * constant(rdram, kTiltRate);
    if (up) return tilt + step > raised ? raised : tilt + step;
    return tilt - step < 0.0f ? 0.0f : tilt - step;
}

// With a line of 40, a board 10 beyond an edge gets 255 - 63.75, cut to 191; at 40 or more it gets
// 0.
std::uint8_t fade_alpha(float y, const Layout& L) {
    const float line = L.l[2] * L.l[1];
    float outside = 0.0f;
    if (y > L.l[4]) outside = y - L.l[4];
    if (y < L.l[5]) outside = L.l[5] - y;
    if (outside == 0.0f) return 255;
    // Also keeps a line height of 0 away from the division below, since any distance outside is
    // then larger than the line.
    if (outside > line) return 0;
    return static_cast<std::uint8_t>(
        runtime::guest_convert_to_s32(255.0f - 255.0f * outside / line, runtime::GuestRoundingMode::TowardZero));
}

// The alpha is stored even without a node, because follow reads it from the record of the entry
// that it copies.
void apply_alpha(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint8_t alpha) {
    runtime::write_u8(rdram, record + pe::kAlpha, alpha);
    if (has_node(rdram, record)) {
        GuestCall(rdram, ctx).s32(node_of(rdram, record)).u32(record + pe::kAlpha).call(routine::scene_node_set_colour);
    }
}

// The board matrix: identity, scaled, tilted back by the rest tilt.
void board_matrix(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, float tilt, const Layout& L) {
    identity(rdram, record);
    scale(rdram, ctx, record, L.l[1]);
    // The rest tilt is subtracted, so a stored tilt of 0 leans the board back and a tilt equal to
    // the rest tilt leaves it level.
    rotate_x(rdram, ctx, record, tilt - constant(rdram, kRestTilt));
}

// Walks all models, so those missing from the list are hidden, and an empty list hides everything.
// The result is always false, which lets show_for_state return it directly as its sign to stop.
bool show_only(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p, std::initializer_list<std::int32_t> models) {
    for (std::uint32_t m = 0; m < kPreviewModelCount; ++m) {
        bool listed_model = false;
        for (std::int32_t model : models) listed_model = listed_model || model == static_cast<std::int32_t>(m);
        show(rdram, ctx, p, preview_model(p, m), listed_model);
    }
    return false;
}

// Step 1: which models the player's state shows; false when nothing more moves this frame.
bool show_for_state(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    const std::int32_t s = state(rdram, p);
    const bool question = runtime::mem_u8(rdram, byte_of(g_save_delete_asking, p)) != 0 ||
                          runtime::mem_u8(rdram, byte_of(g_save_delete_done, p)) != 0;
    if (s == kSettingsPage || s == kMessageA || s == kMessageB || s == 7) return show_only(rdram, ctx, p, {});
    if (s == kConfirmed) return show_only(rdram, ctx, p, {kPicture, 20, 21});
    if (s == kNaming || (s == kDeleting && question)) return show_only(rdram, ctx, p, {kPicture, 18, 19, 20, 21});
    // Everything is shown first; update_entries and update_markers then hide the boards that are
    // not drawn or have faded out.
    for (std::uint32_t m = 0; m < kPreviewModelCount; ++m) show(rdram, ctx, p, preview_model(p, m), true);
    return true;
}

// The deletion keeps a cursor of its own, so the list's cursor is not disturbed while the player
// picks a note to delete.
std::int32_t row_cursor(const std::uint8_t* rdram, std::int32_t p) {
    if (state(rdram, p) == kDeleting) return runtime::mem_u8(rdram, byte_of(g_save_delete_cursor, p));
    return cursor(rdram, p);
}

// Step 2: the cursor's target height.
float cursor_target(const std::uint8_t* rdram, std::int32_t p, std::int32_t row, const Layout& L) {
    // The gaps between drawn entries, one fewer than the entries. With none or one drawn, n is not
    // positive and the division below is skipped.
    const std::int32_t n = runtime::mem_u8(rdram, byte_of(g_save_select_shown_count, p)) - 1;
    const float window = L.l[4] - L.l[5];
    // With a scaled line of 30, ten drawn entries span 270. In a window of 200 the cursor is then
    // placed in proportion: row 0 at the upper edge, row 9 at the lower edge and row 3 about 67
    // below the top. A list that fits puts each row a full line below the one before.
    if (n > 0 && L.l[1] * L.l[2] * static_cast<float>(n) > window) {
        return L.l[4] - static_cast<float>(row) * window / static_cast<float>(n);
    }
    return L.l[4] - static_cast<float>(row) * L.l[2] * L.l[1];
}

void spin_pak(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p, float target, const Layout& L,
              const Easing& e) {
    const std::uint32_t record = preview_model(p, kPakModel);
    const float period = constant(rdram, kSpinRate);
    float spin = mem_f32(rdram, record + pe::kValue) + e.frame_seconds * period;
    // The same constant is the amount added per second and the point of wrapping, so the angle
    // wraps once a second whatever its value. One subtraction is enough while a frame lasts no
    // more than a second.
    if (spin > period) spin -= period;
    write_f32(rdram, record + pe::kValue, spin);
    identity(rdram, record);
    rotate_z(rdram, ctx, record, spin);
    rotate_x(rdram, ctx, record, constant(rdram, kRestTilt));
    scale(rdram, ctx, record, L.l[1] * constant(rdram, kPakScale));
    float y = height(rdram, record);
    // Multiplying by l[7] / l[6] carries a height from the boards' depth to the pak's, so that in
    // perspective it lines up with the cursor's row: 50 at depth 200 becomes 25 at depth 100. The
    // pak has its own speed word and does not disturb the list's.
    ease(rdram, e, &y, target * L.l[7] / L.l[6], word_of(g_preview_pak_speed, p), 6.0f * L.l[1]);
    place(rdram, record, L.l[3] * L.l[7] / L.l[6] - 165.0f * L.l[1], y, L.l[7]);
}

float entry_offset(std::uint32_t kind) {
    if (kind == 7) return -80.0f;
    if (kind == 9) return 0.0f;
    return -120.0f;
}

// Models 14 and 15 take the place, tilt, texture and alpha of the entry they mark.
void follow(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p, std::int32_t marker, std::int32_t entry, float x,
            float tilt, const Layout& L, std::uint32_t lowered, std::uint32_t raised) {
    const std::uint32_t record = preview_model(p, static_cast<std::uint32_t>(marker));
    const std::uint32_t followed = preview_model(p, static_cast<std::uint32_t>(entry));
    write_f32(rdram, record + pe::kValue, tilt);
    board_matrix(rdram, ctx, record, tilt, L);
    // Height and depth come from the followed entry's record, so the entry must already have been
    // moved this frame; otherwise the marker would trail it by one frame.
    place(rdram, record, x, height(rdram, followed), mem_f32(rdram, followed + pe::kPosition + 8));
    // Up to the rest tilt the board leans back or is level and carries the lowered image; the
    // raised image appears once it tips past level.
    texture(rdram, ctx, record, tilt <= constant(rdram, kRestTilt) ? lowered : raised);
    const std::uint8_t alpha = runtime::mem_u8(rdram, followed + pe::kAlpha);
    apply_alpha(rdram, ctx, record, alpha);
    show(rdram, ctx, p, record, alpha != 0 && shown(rdram, p, entry));
}

bool update_entries(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p, float target, std::int32_t row,
                    std::int32_t under, const Layout& L, const Easing& e) {
    const bool options = runtime::mem_u8(rdram, byte_of(g_save_select_options, p)) != 0;
    const float line = L.l[2] * L.l[1];
    // Works back from the cursor to the first drawn entry: with a target of 50, row 2 and a line
    // of 30, the column starts at 110 and the third drawn entry comes to rest at 50.
    float y = target + static_cast<float>(row) * L.l[2] * L.l[1];
    bool moving = false;
    for (std::int32_t i = 0; i < kEntries; ++i) {
        const std::uint32_t record = preview_model(p, static_cast<std::uint32_t>(i));
        // While the options are open, the entry under the cursor is lowered and update_markers
        // raises the options marker in its place.
        const float tilt = tilt_toward(rdram, mem_f32(rdram, record + pe::kValue), i == under && !options, e);
        write_f32(rdram, record + pe::kValue, tilt);
        float at = height(rdram, record);
        // ease stands first so that it runs for every entry; with moving on the left, || would
        // skip it after the first moving board. All entries share the player's one speed word,
        // each continuing from what the one before it stored.
        moving = ease(rdram, e, &at, y, word_of(g_preview_list_speed, p), 6.0f) || moving;
        board_matrix(rdram, ctx, record, tilt, L);
        const float x = L.l[3] + L.l[1] * entry_offset(runtime::mem_u32(rdram, record + pe::kKind));
        place(rdram, record, x, at, L.l[6]);
        texture(rdram, ctx, record, tilt <= constant(rdram, kRestTilt) ? kPreviewEntryImage : kPreviewEntryRaisedImage);
        // An entry the list does not draw gets no alpha as well as a hidden board: the panels draw
        // an entry's text wherever its alpha is not 0, and the spare entry, the status line of a
        // pak with notes or the delete entry of an empty pak would otherwise be written over the
        // entry that stands in their place.
        const std::uint8_t alpha = shown(rdram, p, i) ? fade_alpha(at, L) : 0;
        apply_alpha(rdram, ctx, record, alpha);
        show(rdram, ctx, p, record, shown(rdram, p, i) && alpha != 0);
        // Only drawn entries take up a line. A hidden one is kept at the height of the next drawn
        // entry, so it appears from there when it becomes visible.
        if (shown(rdram, p, i)) y -= line;
    }
    return moving;
}

void update_markers(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p, std::int32_t under, const Layout& L,
                    const Easing& e) {
    const std::uint32_t options_marker = preview_model(p, kOptionsMarker);
    // The options marker belongs only to the no-pak entry and the notes, and only while choosing.
    // Elsewhere it is hidden and its tilt stays as it was.
    const bool follows = state(rdram, p) == kChoosing && (under == kNoPakEntry || is_note_entry(under));
    if (follows) {
        const bool options = runtime::mem_u8(rdram, byte_of(g_save_select_options, p)) != 0;
        const float tilt = tilt_toward(rdram, mem_f32(rdram, options_marker + pe::kValue), options, e);
        follow(rdram, ctx, p, kOptionsMarker, under, L.l[3] + 120.0f * L.l[1], tilt, L, kPreviewMarkerImage,
               kPreviewMarkerRaisedImage);
    } else {
        show(rdram, ctx, p, options_marker, false);
    }
    // The port marker has no tilt of its own: it takes the one update_entries has just stored for
    // the port entry, so the two boards move as one.
    const float port_tilt = mem_f32(rdram, preview_model(p, kPortEntry) + pe::kValue);
    follow(rdram, ctx, p, kPortMarker, kPortEntry, L.l[3] + 160.0f * L.l[1], port_tilt, L, kPreviewEntryImage,
           kPreviewEntryRaisedImage);
}

}  // namespace

void fe_preview_models_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t p = player_from_stack(rdram, ctx);
    if (p < 0 || p >= kMaxPlayers) return;
    for (std::uint32_t m = 0; m < kPreviewModelCount; ++m) {
        // Models that already have a node are left as they are, so a repeated call adds no second
        // node; textures and fixed boards are set again.
        if (!has_node(rdram, preview_model(p, m))) create_node(rdram, ctx, p, preview_model(p, m));
    }
    texture(rdram, ctx, preview_model(p, kPicture), kPreviewPictureImage);
    texture(rdram, ctx, preview_model(p, kPakModel), kPreviewPakImage);
    texture(rdram, ctx, preview_model(p, kDecorationFirst), kPreviewDecorationImageA);
    texture(rdram, ctx, preview_model(p, kDecorationFirst + 2), kPreviewDecorationImageB);
    place_fixed_boards(rdram, ctx, p);
    // Written after all nodes and fixed boards exist, because the update works only when this word
    // is 1. The refresh makes the first frame place the boards without sliding.
    runtime::write_u32(rdram, word_of(g_preview_models_ready, p), 1);
    set_refresh(rdram, p);
    GuestCall(rdram, ctx).call(routine::views_reset_all);
}

void fe_preview_models_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t p = player_from_stack(rdram, ctx);
    if (p < 0 || p >= kMaxPlayers || runtime::mem_u32(rdram, word_of(g_preview_models_ready, p)) != 1) return;
    // Leaving here keeps a pending refresh, so a list that comes back after the keyboard or a
    // message is laid out at once.
    if (!show_for_state(rdram, ctx, p)) return;
    const Layout L = layout(rdram);
    const Easing e{runtime::mem_u32(rdram, word_of(g_preview_refresh, p)) != 0, mem_f32(rdram, g_frame_seconds.address),
                   L.l[1]};
    const std::int32_t under = row_cursor(rdram, p);
    std::int32_t row = 0;
    // The row counts only drawn entries above the cursor: on the first note, with the status line
    // hidden, the no-pak and port entries give row 2.
    for (std::int32_t i = 0; i < under && i < kEntries; ++i) row += shown(rdram, p, i) ? 1 : 0;
    const float target = cursor_target(rdram, p, row, L);
    spin_pak(rdram, ctx, p, target, L, e);
    const bool moving = update_entries(rdram, ctx, p, target, row, under, L, e);
    update_markers(rdram, ctx, p, under, L, e);
    // With every board at rest the speed returns to 0, so the next move builds up from its own
    // distance.
    if (!moving) write_f32(rdram, word_of(g_preview_list_speed, p), 0.0f);
    runtime::write_u32(rdram, word_of(g_preview_refresh, p), 0);
}

namespace {

// Each row pairs a guest routine address with the function here that carries it out; the written
// size has to match the number of rows.
constexpr std::array<runtime::GuestFunctionRow, 2> kRows{{
    {routine::fe_preview_models_update, fe_preview_models_update, 0},
    {routine::fe_preview_models_create, fe_preview_models_create, 0},
}};

}  // namespace

runtime::GuestFunctionRows save_select_preview_rows() { return kRows; }

}  // namespace game
