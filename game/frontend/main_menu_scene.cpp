// The main menu's 3D scene. Every size and offset is scaled by the screen scale S of the game
// data. The entries stack down from the top y, a line each, hidden entries taking none; the one
// under the cursor tilts up to its full angle at a fixed rate and shows its raised image once
// past the tilt, the others fall back to 0. The pointer spins beside the cursor entry and the
// player-count marker slides along the numbers beside entry 0; both ease there the faster the
// farther they are (between 180 and 540 units a second times S). On the frame after the
// set-up everything stands at its target at once.
#include "game/frontend/main_menu_scene.h"

#include "game/core_services/scene_nodes.h"
#include "game/frontend/button_codes.h"
#include "game/frontend/menu_layout_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace mm = menu_model;

constexpr std::uint32_t kSetFlagsNodeOnly = 0;
constexpr std::uint32_t kClearFlagsNodeOnly = 0;
constexpr std::uint32_t kLitNodeFlags = 0x42000;  // model numbers 0 and 1
constexpr std::int32_t kMusicOffFrom = 13;        // settings byte 14 from this value on: no menu music
// Twelve words, 48 bytes, so the copy takes in more than the nine floats of a 3x3 matrix.
constexpr std::uint32_t kIdentityTransformWords = 12;
constexpr float kHalf = 0.5f;
// In unscaled units, like the other offsets here; the code multiplies each by the layout's scale
// before use.
constexpr float kCountSignOffset = 160.0f;
constexpr float kPointerOffset = -60.0f;
// The place for a count of zero, which the first number lies one step beyond: one player gives 72
// + 22.5 = 94.5, four give 72 + 90 = 162.
constexpr float kMarkerFirstNumber = 72.0f;
constexpr float kMarkerNumberStep = 22.5f;
constexpr float kMarkerWidth = 0.6f;
// Rate over divisor makes the wanted speed six times the gap per second. At scale 1 a gap up to 30
// units gets the slowest speed and one from 90 up the fastest.
constexpr float kEaseRatePerUnit = 60.0f;
constexpr float kEaseRateDivisor = 10.0f;
constexpr float kEaseSlowest = 180.0f;
constexpr float kEaseFastest = 540.0f;

using Layout = MenuLayout;
Layout layout(const std::uint8_t* rdram) { return menu_layout_at(rdram, kMainMenuLayout); }

// The animation's constants of the game data: RATE, TILT, SIGN, MAX, SPIN, PTR.
struct Motion {
    // `rate` is angle per second. `tilt` is both the lean of a sign at rest and the angle past
    // which the raised image shows. `spin` is both the pointer's angle per second and the angle at
    // which it wraps. `sign` and `pointer` are plain factors, on the count sign's position and on
    // the size of the pointer and marker.
    float rate, tilt, sign, max, spin, pointer;
};
Motion motion(const std::uint8_t* rdram) {
    const std::uint32_t c = kMainMenuConstants;
    return {mem_f32(rdram, c),      mem_f32(rdram, c + 4),  mem_f32(rdram, c + 8),
            mem_f32(rdram, c + 12), mem_f32(rdram, c + 16), mem_f32(rdram, c + 20)};
}
float constant(const std::uint8_t* rdram, std::uint32_t address) { return mem_f32(rdram, address); }
// Offsets of the set-up's constants from kMainMenuConstants.
constexpr std::uint32_t kSetupMusicSecond = 0x18;
constexpr std::uint32_t kDecorationTilt = 0x1C;
constexpr std::uint32_t kNearRowY = 0x20;
constexpr std::uint32_t kFirstNearX = 0x24;
constexpr std::uint32_t kZTurn = 0x28;
constexpr std::uint32_t kSecondNearX = 0x2C;
constexpr std::uint32_t kFarRowY = 0x30;
constexpr std::uint32_t kThirdNearX = 0x34;
constexpr std::uint32_t kFourthNearX = 0x38;

// The scene routines that take a node index get this signed halfword, while the tests for "no
// node" compare the whole word at kNode with -1.
std::int32_t node_index(const std::uint8_t* rdram, std::uint32_t record) {
    return runtime::mem_s16(rdram, record + mm::kNodeHalf);
}
std::uint32_t matrix_of(std::uint32_t record) { return record + mm::kMatrix; }

void set_position(std::uint8_t* rdram, std::uint32_t record, float x, float y, float z) {
    write_f32(rdram, record + mm::kPosition, x);
    write_f32(rdram, record + mm::kPosition + 4, y);
    write_f32(rdram, record + mm::kPosition + 8, z);
}

// Highest slot number, given to the lookups as their search bound. The subtraction is unsigned, so
// a count of 0 would give 0xFFFFFFFF.
std::uint32_t last_resource_slot(const std::uint8_t* rdram) {
    return runtime::mem_u8(rdram, g_resource_slot_count.address) - 1u;
}

// The lookup wants a guest address as its second argument, so an 8-byte stack frame is held until
// the function ends. What lands there is not read; the returned entry is what goes to the node.
// The record must already own a node.
void put_texture(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint32_t name) {
    runtime::GuestStackFrame handle(ctx, 8);
    const std::uint32_t entry = GuestCall(rdram, ctx)
                                    .u32(name)
                                    .u32(handle.address())
                                    .u32(0)
                                    .u32(last_resource_slot(rdram))
                                    .u32(1)
                                    .call(routine::image_asset_find);
    GuestCall(rdram, ctx).s32(node_index(rdram, record)).u32(entry).s32(-1).call(routine::scene_node_set_texture);
}

// Scaling and rotating below work on the record's matrix in place, so each rebuild has to begin
// here; otherwise every frame would add its tilt and scale to those of the frame before.
void identity_matrix(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(matrix_of(record)).call(routine::mat3_copy);
}
void scale_matrix(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, float factor) {
    GuestCall(rdram, ctx).u32(matrix_of(record)).u32(matrix_of(record)).f32(factor).call(routine::mat3_scale);
}
void rotate_x(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, float angle) {
    GuestCall(rdram, ctx).f32(angle).u32(matrix_of(record)).call(routine::mat3_post_rotate_x);
}
void rotate_z(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, float angle) {
    GuestCall(rdram, ctx).f32(angle).u32(matrix_of(record)).call(routine::mat3_post_rotate_z);
}

// --- Set-up ---

void copy_identity_transform(std::uint8_t* rdram, std::uint32_t record) {
    // Copied as raw words, so the floats keep their exact bits.
    for (std::uint32_t w = 0; w < kIdentityTransformWords; ++w) {
        write_u32(rdram, matrix_of(record) + 4 * w, mem_u32(rdram, kIdentityMatrix + 4 * w));
    }
}

// Overwrites the node field without freeing anything, so call it only for a record whose node is
// -1, as the set-up does; a live node would be lost.
void create_model_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    copy_identity_transform(rdram, record);
    const std::int32_t model = mem_s32(rdram, record + mm::kModel);
    // The model number from the record, not the record's own index, picks the name, so several
    // records can share one model.
    const std::uint32_t name = mem_u32(rdram, kMainMenuModelNames + 4 * static_cast<std::uint32_t>(model));
    const std::uint32_t definition =
        GuestCall(rdram, ctx).u32(name).u32(0).u32(last_resource_slot(rdram)).u32(1).call(routine::object_def_find);
    const std::uint32_t flags = (model == 0 || model == 1) ? kLitNodeFlags : 0;
    const std::uint32_t node =
        GuestCall(rdram, ctx).u32(definition).u32(matrix_of(record)).s32(-1).u32(flags).call(routine::scene_node_add);
    // From here on the record owns the node, and main_menu_release frees it.
    write_u32(rdram, record + mm::kNode, node);
    // The colour routine takes an address, so the colour word is first copied into a guest stack
    // frame.
    runtime::GuestStackFrame colour(ctx, 8);
    write_u32(rdram, colour.address(), mem_u32(rdram, kMainMenuModelColour));
    GuestCall(rdram, ctx).u32(node).u32(colour.address()).call(routine::scene_node_set_colour);
}

// One fixed part: its texture name (0 = none), what follows the X tilt, and its position: x and
// y either given here or floats of the game data at these offsets from kMainMenuConstants.
enum class After : std::uint8_t { nothing, half_size, z_turn };
// `from_data` switches x and y together; z comes from the table in either case. The two offsets
// are ignored when it is false, and `x` and `y` when it is true.
struct FixedPart {
    std::uint32_t record;
    std::uint32_t texture;
    After after;
    bool from_data;
    std::uint32_t x_offset, y_offset;
    float x, y, z;
};
constexpr FixedPart kFixedParts[] = {
    {11, kMainMenuTextureNames[0], After::nothing, false, 0, 0, 0.0f, 115.0f, 200.0f},
    {12, kMainMenuTextureNames[1], After::half_size, true, kFirstNearX, kNearRowY, 0.0f, 0.0f, 100.0f},
    {13, 0, After::z_turn, true, kSecondNearX, kNearRowY, 0.0f, 0.0f, 100.0f},
    {14, kMainMenuTextureNames[2], After::half_size, true, kThirdNearX, kFarRowY, 0.0f, 0.0f, 100.0f},
    {15, 0, After::nothing, true, kFourthNearX, kFarRowY, 0.0f, 0.0f, 100.0f},
};

// Needs the part's node to exist when it has a texture. The matrix is built in a fixed order,
// identity, X tilt, then the half size or the Z turn; the two rotations do not commute, so
// swapping them would turn the part differently.
void place_fixed_part(std::uint8_t* rdram, GuestCpuContext* ctx, const FixedPart& part) {
    const std::uint32_t record = menu_model_record(part.record);
    if (part.texture != 0) put_texture(rdram, ctx, record, part.texture);
    identity_matrix(rdram, ctx, record);
    rotate_x(rdram, ctx, record, constant(rdram, kMainMenuConstants + kDecorationTilt));
    if (part.after == After::half_size) scale_matrix(rdram, ctx, record, kHalf);
    if (part.after == After::z_turn) rotate_z(rdram, ctx, record, constant(rdram, kMainMenuConstants + kZTurn));
    const float x = part.from_data ? constant(rdram, kMainMenuConstants + part.x_offset) : part.x;
    const float y = part.from_data ? constant(rdram, kMainMenuConstants + part.y_offset) : part.y;
    set_position(rdram, record, x, y, part.z);
}

// --- Animation ---

// One coordinate eased from `from` towards `to` with the speed variable at `speed_at`.
float ease(std::uint8_t* rdram, std::uint32_t speed_at, float from, float to, float scale, float dt) {
    // Example at scale 1: from 0 to 50 with a stored speed of 180 asks for 300 units a second, so
    // a frame of 0.02 s moves 6 units.
    const float gap = to - from;
    const float wanted = (gap < 0.0f ? -gap : gap) * kEaseRatePerUnit / kEaseRateDivisor;
    float speed = mem_f32(rdram, speed_at);
    // The stored speed can rise but does not drop as the gap closes, so a long slide keeps its
    // pace up to the target instead of crawling in.
    if (wanted > speed) speed = wanted;
    if (speed > kEaseFastest * scale) speed = kEaseFastest * scale;
    // Applied after the upper limit. Both limits grow with the scale, so a slide takes the same
    // time at any screen scale.
    if (speed < kEaseSlowest * scale) speed = kEaseSlowest * scale;
    float result = to;
    // A step is taken only if it stops short of the target, upwards here or downwards below. With
    // 4 units left and a step of 6 neither test holds, and the result is the target itself, so it
    // cannot overshoot and swing back.
    if (from + speed * dt < to) {
        result = from + speed * dt;
    } else if (from - speed * dt > to) {
        result = from - speed * dt;
    } else {
        // On arrival the speed drops to the slowest, so the next slide starts from its own gap and
        // not from the pace of the last one.
        speed = kEaseSlowest * scale;
    }
    write_f32(rdram, speed_at, speed);
    return result;
}

// Moves by at most rate * dt and then clamps, so a long frame ends on `max` or 0 and not beyond.
// `snap` skips the movement and gives the end angle at once.
float next_angle(float angle, bool selected, bool snap, const Motion& m, float dt) {
    if (selected) {
        if (angle < m.max) angle = angle + m.rate * dt;
        return (angle > m.max || snap) ? m.max : angle;
    }
    if (angle > 0.0f) angle = angle - m.rate * dt;
    return (angle < 0.0f || snap) ? 0.0f : angle;
}

// The flags hide the node in the views they name: setting them for all views hides it, clearing
// them shows it. The node itself stays allocated, so an entry can come and go from frame to frame.
void show_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, bool shown) {
    const std::int32_t node = mem_s32(rdram, record + mm::kNode);
    if (shown) {
        GuestCall(rdram, ctx).s32(node).u32(kClearFlagsNodeOnly).u32(kAllViews).call(routine::scene_node_clear_flags);
    } else {
        GuestCall(rdram, ctx).s32(node).u32(kSetFlagsNodeOnly).u32(kAllViews).call(routine::scene_node_set_flags);
    }
}

// The sign is turned by angle - tilt: it leans back by the full tilt at angle 0, stands straight
// when the angle equals the tilt and leans the other way beyond. The callers swap the image at
// that same point, as the sign passes through straight.
void tilt_sign(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, float angle, const Layout& l,
               const Motion& m) {
    identity_matrix(rdram, ctx, record);
    scale_matrix(rdram, ctx, record, l.scale);
    rotate_x(rdram, ctx, record, angle - m.tilt);
}

// Takes its angle and position from entry 0's record, so it must run after both have been written
// for this frame.
void place_player_count_sign(std::uint8_t* rdram, GuestCpuContext* ctx, const Layout& l, const Motion& m) {
    const std::uint32_t sign = menu_model_record(0);
    const std::uint32_t count = menu_model_record(mm::kPlayerCountSign);
    const float angle = mem_f32(rdram, sign + mm::kAngle);
    write_f32(rdram, count + mm::kAngle, angle);
    const float x = mem_f32(rdram, sign + mm::kPosition);
    const float y = mem_f32(rdram, sign + mm::kPosition + 4);
    const float z = mem_f32(rdram, sign + mm::kPosition + 8);
    // x, y and z share the one factor, which moves the sign along the line through the origin
    // instead of sideways.
    set_position(rdram, count, (x + kCountSignOffset * l.scale) * m.sign, y * m.sign, z * m.sign);
    tilt_sign(rdram, ctx, count, angle, l, m);
    put_texture(rdram, ctx, count, angle > m.tilt ? kMainMenuCountRaised : kMainMenuCountLowered);
}

// Asks the same routine as the cursor search, so the signs shown match the entries the cursor can
// stop on.
bool entry_enabled(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t entry) {
    return GuestCall(rdram, ctx).u32(entry).call(routine::fe_menu_entry_enabled) != 0;
}

// The entries' signs; returns the y of the cursor entry (the top y when none is shown).
float animate_entries(std::uint8_t* rdram, GuestCpuContext* ctx, bool snap, const Layout& l, const Motion& m,
                      float dt) {
    const std::int32_t cursor = mem_s32(rdram, g_main_menu_cursor.address);
    float y = l.top_y;
    // Stays at the top y if the cursor's entry is hidden, which sends the pointer to the first
    // line.
    float selected_y = l.top_y;
    for (std::uint32_t i = 0; i < 10; ++i) {
        const std::uint32_t record = menu_model_record(i);
        if (!entry_enabled(rdram, ctx, i)) {
            // A hidden entry keeps its last angle and takes it up again when it is next shown.
            show_node(rdram, ctx, record, false);
            continue;
        }
        show_node(rdram, ctx, record, true);
        const bool selected = cursor == static_cast<std::int32_t>(i);
        const float angle = next_angle(mem_f32(rdram, record + mm::kAngle), selected, snap, m, dt);
        write_f32(rdram, record + mm::kAngle, angle);
        // Must be taken before y moves down to the next line.
        if (selected) selected_y = y;
        set_position(rdram, record, l.column_x, y, l.depth);
        tilt_sign(rdram, ctx, record, angle, l, m);
        put_texture(rdram, ctx, record, angle > m.tilt ? kMainMenuSignRaised : kMainMenuSignLowered);
        if (i == 0) place_player_count_sign(rdram, ctx, l, m);
        // Reached only by shown entries. With a top y of 100, a step of 30, scale 1 and entry 1
        // hidden, entry 0 stands at 100 and entry 2 at 70.
        y = y - l.line_step * l.scale;
    }
    return selected_y;
}

void animate_pointer(std::uint8_t* rdram, GuestCpuContext* ctx, float selected_y, bool snap, const Layout& l,
                     const Motion& m, float dt) {
    const std::uint32_t pointer = menu_model_record(mm::kPointer);
    // As `spin` is also the wrap angle, the pointer makes one turn a second whatever its value.
    // The single subtraction below is enough for frames of up to a second.
    float angle = mem_f32(rdram, pointer + mm::kAngle) + m.spin * dt;
    if (angle > m.spin) angle = angle - m.spin;
    write_f32(rdram, pointer + mm::kAngle, angle);
    const float z = l.marker_depth;
    // The column's x is carried from the signs' depth to the marker depth by the ratio z / depth,
    // then offset. With column x -100, depth 200, marker depth 100 and scale 1: -60 - 50 = -110.
    // The layout's depth must not be 0.
    const float x = kPointerOffset * l.scale + l.column_x * z / l.depth;
    const float target_y = selected_y * z / l.depth;
    // Last frame's y, read before set_position overwrites it; the record itself is the memory of
    // the slide.
    const float old_y = mem_f32(rdram, pointer + mm::kPosition + 4);
    const float y = snap ? target_y : ease(rdram, g_main_menu_pointer_speed.address, old_y, target_y, l.scale, dt);
    set_position(rdram, pointer, x, y, z);
    identity_matrix(rdram, ctx, pointer);
    scale_matrix(rdram, ctx, pointer, m.pointer * l.scale);
    rotate_z(rdram, ctx, pointer, angle);
    rotate_x(rdram, ctx, pointer, m.tilt);
}

void animate_player_count_marker(std::uint8_t* rdram, GuestCpuContext* ctx, bool snap, const Layout& l, const Motion& m,
                                 float dt) {
    const std::uint32_t marker = menu_model_record(mm::kPlayerCountMarker);
    const float players = static_cast<float>(runtime::mem_s16(rdram, g_player_count.address));
    const float z = l.marker_depth;
    // Two players at scale 1 give 72 + 45 = 117, added to the column's x carried to the marker
    // depth as for the pointer.
    const float target_x = l.scale * (kMarkerFirstNumber + kMarkerNumberStep * players) + l.column_x * z / l.depth;
    const float y = l.top_y * z / l.depth;
    const float old_x = mem_f32(rdram, marker + mm::kPosition);
    const float x = snap ? target_x : ease(rdram, g_main_menu_marker_speed.address, old_x, target_x, l.scale, dt);
    set_position(rdram, marker, x, y, z);
    // Entry 0's angle as animate_entries left it this frame, so the marker changes image and tilts
    // in step with that sign.
    const float sign_angle = mem_f32(rdram, menu_model_record(0) + mm::kAngle);
    put_texture(rdram, ctx, marker, sign_angle > m.tilt ? kMainMenuMarkerRaised : kMainMenuMarkerLowered);
    identity_matrix(rdram, ctx, marker);
    // Only the first row gets the narrower factor; the scale of the layout follows for all rows.
    GuestCall(rdram, ctx)
        .u32(matrix_of(marker))
        .u32(matrix_of(marker))
        .f32(kMarkerWidth)
        .f32(m.pointer)
        .f32(m.pointer)
        .call(routine::mat3_scale_rows);
    scale_matrix(rdram, ctx, marker, l.scale);
    rotate_x(rdram, ctx, marker, m.tilt + sign_angle);
}

}  // namespace

// No range check: k must be below kCount, or the address lies past the records.
std::uint32_t menu_model_record(std::uint32_t k) { return g_main_menu_models.address + mm::kBytes * k; }

// The volume setting is a signed byte in tenths, so 7 is posted as 0.7. `second` goes through
// unchanged as the other argument, since the set-up and the pass-through frame use different
// constants.
void main_menu_sound_setup(std::uint8_t* rdram, GuestCpuContext* ctx, float second) {
    const float volume = static_cast<float>(runtime::mem_s8(rdram, g_settings.address + 12));
    GuestCall(rdram, ctx).f32(volume / 10.0f).f32(second).call(routine::sound_level_post);
    GuestCall(rdram, ctx).u32(6).u32(1).call(routine::sound_cmd_post);
}

// Frees what the set-up made and marks it gone. Clearing the ready byte makes the next menu frame
// run the set-up again, and clearing the live word makes fe_main_menu_animate do nothing until
// then.
void main_menu_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(mem_u32(rdram, g_main_menu_group.address)).call(routine::sprite_desc_group_free);
    write_u32(rdram, g_main_menu_group.address, 0);
    GuestCall(rdram, ctx).call(routine::screen_helpers_release);
    for (std::uint32_t k = 0; k < mm::kCount; ++k) {
        const std::uint32_t record = menu_model_record(k);
        if (mem_s32(rdram, record + mm::kNode) == -1) continue;
        GuestCall(rdram, ctx).s32(node_index(rdram, record)).call(routine::scene_node_free_single);
        // Back to -1, so a repeated release skips this record and the next set-up creates its node
        // anew.
        write_u32(rdram, record + mm::kNode, 0xFFFFFFFFu);
    }
    write_u32(rdram, g_main_menu_models_live.address, 0);
    runtime::write_u8(rdram, g_main_menu_ready.address, 0);
}

void fe_main_menu_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (runtime::mem_s8(rdram, g_settings.address + 14) < kMusicOffFrom) {
        main_menu_sound_setup(rdram, ctx, constant(rdram, kMainMenuConstants + kSetupMusicSecond));
    }
    GuestCall(rdram, ctx).call(routine::screen_helpers_create);
    for (std::uint32_t k = 0; k < mm::kCount; ++k) {
        const std::uint32_t record = menu_model_record(k);
        // A record that still has its node keeps it, so running the set-up again does not leak
        // nodes.
        if (mem_s32(rdram, record + mm::kNode) == -1) create_model_node(rdram, ctx, record);
    }
    // Has to follow the loop above, because setting a texture needs the node index.
    for (const FixedPart& part : kFixedParts) place_fixed_part(rdram, ctx, part);
    put_texture(rdram, ctx, menu_model_record(mm::kPointer), kMainMenuTextureNames[3]);
    write_u32(rdram, g_main_menu_models_live.address, 1);
    // Tells the first animated frame to put everything at its target, since the records hold no
    // useful earlier position or angle to ease from.
    write_u32(rdram, g_main_menu_snap.address, 1);
    GuestCall(rdram, ctx).call(routine::views_reset_all);
    const std::uint32_t group =
        GuestCall(rdram, ctx).u32(0).u32(0).u32(kMainMenuTemplate).u32(1).call(routine::sprite_desc_group_create);
    write_u32(rdram, g_main_menu_group.address, group);
    // Without this a choice left over from an earlier visit would close the menu on its first
    // frame.
    write_u32(rdram, g_main_menu_action.address, 0);
    GuestCall(rdram, ctx).call(routine::players_clear_input);
    // The menu's frame steps the button code only while this byte is 0, so the record is selected
    // under the same condition.
    if (runtime::mem_u8(rdram, kCheatMenuByte) == 0) select_code_record(rdram, kCheatMenuCodeRecord);
    runtime::write_u8(rdram, g_main_menu_ready.address, 1);
}

void fe_main_menu_animate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Returns before the snap word is cleared, so a pending snap waits for the first frame that
    // really animates.
    if (mem_u32(rdram, g_main_menu_models_live.address) == 0) return;
    const Layout l = layout(rdram);
    const Motion m = motion(rdram);
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    const bool snap = mem_u32(rdram, g_main_menu_snap.address) != 0;
    // Goes first: it yields the y the pointer heads for and updates entry 0's angle, which the
    // marker reads.
    const float selected_y = animate_entries(rdram, ctx, snap, l, m, dt);
    animate_pointer(rdram, ctx, selected_y, snap, l, m, dt);
    animate_player_count_marker(rdram, ctx, snap, l, m, dt);
    write_u32(rdram, g_main_menu_snap.address, 0);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kMainMenuSceneRows[] = {
    {routine::fe_main_menu_animate, fe_main_menu_animate, 0},
    {routine::fe_main_menu_setup, fe_main_menu_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows main_menu_scene_rows() { return kMainMenuSceneRows; }

}  // namespace game
