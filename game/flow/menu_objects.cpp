// Each page's rows glide towards their places instead of jumping, the selected row's pair tilts
// towards the viewer, and the pointer spins while it follows the cursor, faster the farther it
// has to go (six times the distance per second, at least 180 and at most 540 units a second). The
// first frame after the set-up puts everything at rest where it belongs, so a page never opens
// with its rows flying in. Every rate is scaled by the frame's duration and nothing is allocated
// per frame.
//
// On the options page only the enabled entries take room: the rows below a disabled one close up,
// and rows scrolled out of the band fade to nothing (over 40 units past 100 and -120) before they
// are hidden. With a single enabled entry the pointer has nothing to spread over and stands at
// the top row's height.
#include "game/flow/menu_objects.h"

#include <cmath>

#include "game/core_services/scene_nodes.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace mo = menu_object;

// Passed to page_object_create for records whose kind is 0, 1 or 2; higher kinds are created with
// flags 0. The comparison is unsigned, so a kind word of -1 counts as a high kind.
constexpr std::uint32_t kFlagsFirstKinds = 0x42000;
constexpr std::uint32_t kLastFlaggedKind = 2;
constexpr float kPointerX = -160.0f;
constexpr float kPointerZ = 225.0f;
constexpr float kPointerScale = 0.4f;
constexpr float kSlowest = 180.0f;
constexpr float kFastest = 540.0f;
constexpr float kLabelX = -90.0f;
constexpr float kLabelZ = 300.0f;
constexpr float kValueX = 150.0f;
constexpr float kDecorationZ = 100.0f;

// What tells the two members apart.
struct Family {
    // Guest address of the record array. Its order is fixed for both pages: the row labels, then
    // as many row values, then the pointer and three decorations, so record_count must stay 2 *
    // rows + 4 (12 for 4 rows, 32 for 14).
    std::uint32_t records;
    std::uint32_t record_count;
    std::uint32_t rows;
    std::uint32_t names;
    std::uint32_t colour;
    std::uint32_t shown;
    std::uint32_t first;
    std::uint32_t images[3];  // pointer, the decoration after it, the title
    // These are guest addresses of floats, not the floats themselves; the code reads them through
    // mem_f32 at each use, so a change in guest memory takes effect on the next frame.
    std::uint32_t tilt_threshold, rate, maximum, spin;
    std::uint32_t static_tilt, static_y, x_after_pointer, x_second;
    std::uint32_t row_raised, row_lowered;
};

constexpr Family kSound{g_sound_page_drum_rows.address,
                        12,
                        4,
                        kSoundPageObjectNames,
                        g_sound_page_object_colour.address,
                        g_sound_page_drum_form.address,
                        g_sound_page_3d_first.address,
                        {kSoundPageImageNames, kSoundPageImageNames + 8, kSoundPageImageNames + 12},
                        kSoundPageObjectFloats,
                        kSoundPageObjectFloats + 4,
                        kSoundPageObjectFloats + 8,
                        kSoundPageObjectFloats + 12,
                        kSoundPageObjectFloats + 16,
                        kSoundPageObjectFloats + 20,
                        kSoundPageObjectFloats + 24,
                        kSoundPageObjectFloats + 28,
                        kSoundPageRowImageRaised,
                        kSoundPageRowImageLowered};

// Kept outside Family because the options page alone uses it. The two float tables are ordered
// differently (spin comes first here but fourth on the sound page), so the fields cannot be
// derived from one common layout.
constexpr std::uint32_t kOptionsFirstRowFactor = kOptionsPageObjectFloats + 8;
constexpr Family kOptions{g_options_page_objects.address,
                          32,
                          14,
                          kOptionsPageObjectNames,
                          g_options_page_object_colour.address,
                          g_options_page_3d.address,
                          g_options_page_3d_first.address,
                          {kOptionsPageImageNames, kOptionsPageImageNames + 8, kOptionsPageImageNames + 12},
                          kOptionsPageObjectFloats + 4,
                          kOptionsPageObjectFloats + 12,
                          kOptionsPageObjectFloats + 16,
                          kOptionsPageObjectFloats,
                          kOptionsPageObjectFloats + 20,
                          kOptionsPageObjectFloats + 24,
                          kOptionsPageObjectFloats + 28,
                          kOptionsPageObjectFloats + 32,
                          kOptionsPageRowImageRaised,
                          kOptionsPageRowImageLowered};

// A value other than kSound selects the options family, so a third page would need its own case
// here.
const Family& family_of(MenuPage page) { return page == MenuPage::kSound ? kSound : kOptions; }

// There is no bounds check: k must stay below record_count, or the address falls outside the
// page's array.
std::uint32_t record(const Family& f, std::uint32_t k) { return f.records + mo::kSize * k; }
// Labels and values take two records per row, so the pointer is record 8 on the sound page and
// record 28 on the options page.
std::uint32_t pointer_index(const Family& f) { return 2 * f.rows; }
void show(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t rec, bool shown) {
    if (shown) {
        page_object_show(rdram, ctx, rec, kAllViews);
    } else {
        page_object_hide(rdram, ctx, rec, 0, kAllViews);
    }
}
// The animations read kPosition + 4 after this call to learn where the object stood last frame, so
// they depend on the position surviving the reset.
void identity(std::uint8_t* rdram, std::uint32_t rec) { page_object_identity(rdram, rec); }
void rotate_x(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t rec, float angle) {
    page_object_rotate_x(rdram, ctx, rec, angle);
}
void place(std::uint8_t* rdram, std::uint32_t rec, float x, float y, float z) {
    page_object_place(rdram, rec, x, y, z);
}

// Rounds towards zero on both sides: 39.9 becomes 39 and -39.9 becomes -39.
std::int32_t truncated(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

// The spin value is both the speed per second and the wrap limit, so one turn takes one second
// whatever its size. With a spin of 360 and a frame of 0.05 s the angle grows by 18, and 350
// becomes 368 and then 8. One subtraction is enough as long as a frame lasts no more than a
// second.
float spun(float angle, float spin, float dt) {
    angle = angle + dt * spin;
    if (angle > spin) angle = angle - spin;
    return angle;
}

// Moves the angle in a straight line towards maximum for the selected row and towards 0 for the
// others, clamped at the end it heads for. With rate 300, maximum 60 and a frame of 0.02 s it
// moves 6 per frame and needs ten frames. The first frame jumps straight to the end value.
float tilted(float angle, bool selected, bool first, float rate, float maximum, float dt) {
    if (selected) {
        if (first) return maximum;
        angle = angle + rate * dt;
        return angle > maximum ? maximum : angle;
    }
    if (first) return 0.0f;
    angle = angle - rate * dt;
    return angle < 0.0f ? 0.0f : angle;
}

// The pointer's speed rule: the wanted speed is six times the distance; a faster want raises the
// speed within [slowest, fastest]; arriving drops it to the slowest. Returns the new y.
float pointer_glide(float old, float target, float* speed, float slowest, float fastest, float dt) {
    // The speed is not lowered on the way, so the pointer does not slow down as it gets near. From
    // a stored 180, a distance of 50 wants 300, which gives a step of 6 at 0.02 s; the next
    // distance of 44 wants 264, and 300 is kept. A distance of 100 wants 600 and is held at 540.
    const float want = 60.0f * std::fabs(target - old) / 10.0f;
    float v = *speed;
    if (want > v) v = want < slowest ? slowest : (want > fastest ? fastest : want);
    const float step = v * dt;
    // Both tests are strict and compare against a full step, so a target within one step is
    // returned exactly and the pointer can neither overshoot nor tremble around it.
    if (target > old + step) {
        *speed = v;
        return old + step;
    }
    if (old - step > target) {
        *speed = v;
        return old - step;
    }
    *speed = slowest;
    return target;
}

// Shared by both pages; each passes its own speed word and limits. On the first frame the speed
// word is neither read nor written, and y is the target itself.
void pointer_frame(std::uint8_t* rdram, GuestCpuContext* ctx, const Family& f, float target, bool first,
                   std::uint32_t speed_word, float slowest, float fastest, float dt) {
    const std::uint32_t p = record(f, pointer_index(f));
    // The angle lives in the record and the orientation is rebuilt from it each frame, so rounding
    // errors do not pile up in the matrix.
    const float angle = spun(mem_f32(rdram, p + mo::kAngle), mem_f32(rdram, f.spin), dt);
    write_f32(rdram, p + mo::kAngle, angle);
    identity(rdram, p);
    float y = target;
    if (!first) {
        float speed = mem_f32(rdram, speed_word);
        // The old height is the one the previous frame placed, so this read has to come before
        // place() overwrites it.
        y = pointer_glide(mem_f32(rdram, p + mo::kPosition + 4), target, &speed, slowest, fastest, dt);
        write_f32(rdram, speed_word, speed);
    }
    place(rdram, p, kPointerX, y, kPointerZ);
    // Rotations do not commute: swapping the spin about z with the tilt about x would change the
    // axis the pointer appears to turn on.
    page_object_rotate_z(rdram, ctx, p, angle);
    rotate_x(rdram, ctx, p, mem_f32(rdram, f.tilt_threshold));
    page_object_scale(rdram, ctx, p, kPointerScale);
}

// Gives 255 inside the band and a straight ramp of 6.375 per unit at either edge: y = 120 gives
// 127 and y = -130 gives 191. The outer limits must be tested first; without them y = 150 would
// come to -63, which wraps to 193 in a byte and makes the row visible again.
std::uint8_t fade(float y) {
    if (y > 140.0f || y < -160.0f) return 0;
    if (y > 100.0f) return static_cast<std::uint8_t>(truncated(255.0f - (y - 100.0f) * 255.0f / 40.0f));
    if (y < -120.0f) return static_cast<std::uint8_t>(truncated(255.0f - (-120.0f - y) * 255.0f / 40.0f));
    return 255;
}

}  // namespace

// Can run again while objects exist: nodes are kept, while textures, decoration places and the two
// flags are set anew. The pointer gets just its texture here; its place comes from the first
// animated frame.
void menu_objects_setup(std::uint8_t* rdram, GuestCpuContext* ctx, MenuPage page) {
    const Family& f = family_of(page);
    for (std::uint32_t k = 0; k < f.record_count; ++k) {
        const std::uint32_t rec = record(f, k);
        // A node word of -1 marks a record without a node. Skipping the others prevents a second
        // node for the same record.
        if (mem_s32(rdram, rec + mo::kNode) != -1) continue;
        const std::uint32_t kind = mem_u32(rdram, rec + mo::kKind);
        page_object_create(rdram, ctx, rec, f.names, kind <= kLastFlaggedKind ? kFlagsFirstKinds : 0,
                           mem_u32(rdram, f.colour));
    }
    const std::uint32_t p = pointer_index(f);
    // Record p + 2 is left out: it is placed below but gets no image here.
    const std::uint32_t textured[3] = {p, p + 1, p + 3};
    for (std::uint32_t i = 0; i < 3; ++i)
        page_object_texture(rdram, ctx, record(f, textured[i]), page_image_find(rdram, ctx, f.images[i]));
    const float tilt = mem_f32(rdram, f.static_tilt);
    const float y = mem_f32(rdram, f.static_y);
    const std::uint32_t after = record(f, p + 1), second = record(f, p + 2), title = record(f, p + 3);
    identity(rdram, after);
    rotate_x(rdram, ctx, after, tilt);
    page_object_scale(rdram, ctx, after, 0.5f);
    // The two lower decorations share one height and tilt and differ in x; the title shares the
    // tilt but has a fixed place.
    place(rdram, after, mem_f32(rdram, f.x_after_pointer), y, kDecorationZ);
    identity(rdram, second);
    rotate_x(rdram, ctx, second, tilt);
    place(rdram, second, mem_f32(rdram, f.x_second), y, kDecorationZ);
    identity(rdram, title);
    rotate_x(rdram, ctx, title, tilt);
    place(rdram, title, 0.0f, 115.0f, 200.0f);
    write_u32(rdram, f.shown, 1);
    // The next animated frame reads this flag, snaps everything to its target and clears it again.
    write_u32(rdram, f.first, 1);
    GuestCall(rdram, ctx).call(routine::views_reset_all);
}

void menu_objects_free(std::uint8_t* rdram, GuestCpuContext* ctx, MenuPage page) {
    const Family& f = family_of(page);
    // Walks the same record range as the set-up. If the page leaves its shown flag at 1, the
    // animation goes on working on records that no longer have nodes.
    for (std::uint32_t k = 0; k < f.record_count; ++k) page_object_free(rdram, ctx, record(f, k));
}

// Moves the pointer first, then each label with its value. The rows have fixed heights of 100, 60,
// 20 and -20, so the cursor changes the tilt, the image and the pointer's height but not the rows'
// places.
void sound_page_animate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const Family& f = kSound;
    if (mem_s32(rdram, f.shown) != 1) return;
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    const bool first = mem_s32(rdram, f.first) != 0;
    const std::int32_t cursor = mem_s32(rdram, g_sound_page_cursor.address);
    const float s = mem_f32(rdram, g_sound_page_pointer_scale.address);
    // The factor 0.75 equals kPointerZ / kLabelZ (225 / 300), so the pointer's heights are the row
    // heights scaled to its own depth: 75, 45, 15 and -15 for cursors 0 to 3. Change the depths
    // and this factor together.
    const float target = 0.75f * (100.0f - 40.0f * static_cast<float>(cursor));
    pointer_frame(rdram, ctx, f, target, first, g_sound_page_pointer_speed.address, kSlowest * s, kFastest * s, dt);
    const float threshold = mem_f32(rdram, f.tilt_threshold);
    const float rate = mem_f32(rdram, f.rate), maximum = mem_f32(rdram, f.maximum);
    const std::uint32_t raised = page_image_find(rdram, ctx, f.row_raised);
    const std::uint32_t lowered = page_image_find(rdram, ctx, f.row_lowered);
    for (std::uint32_t k = 0; k < f.rows; ++k) {
        const std::uint32_t label = record(f, k), value = record(f, k + f.rows);
        // The comparison is signed, so a negative cursor selects no row. The label's angle is the
        // one read back; the value's copy is just kept equal.
        const float angle = tilted(mem_f32(rdram, label + mo::kAngle), static_cast<std::int32_t>(k) == cursor, first,
                                   rate, maximum, dt);
        write_f32(rdram, label + mo::kAngle, angle);
        write_f32(rdram, value + mo::kAngle, angle);
        identity(rdram, label);
        const float row_target = 100.0f - 40.0f * static_cast<float>(k);
        float y = row_target;
        if (!first) {
            // Rows move at a constant 180 units per second, 3.6 units in a frame of 0.02 s. The
            // pointer's scale word does not apply to them.
            float speed = kSlowest;
            const float old = mem_f32(rdram, label + mo::kPosition + 4);
            const float step = speed * dt;
            if (row_target > old + step) {
                y = old + step;
            } else if (old - step > row_target) {
                y = old - step;
            }
        }
        place(rdram, label, kLabelX, y, kLabelZ);
        rotate_x(rdram, ctx, label, angle - threshold);
        // Copies the label's nine matrix words so that the value gets the same tilt without a
        // rotation of its own. This must follow rotate_x on the label, or the value would receive
        // the untilted matrix.
        for (std::uint32_t i = 0; i < 9; ++i) {
            write_u32(rdram, value + mo::kMatrix + 4 * i, mem_u32(rdram, label + mo::kMatrix + 4 * i));
        }
        place(rdram, value, kValueX, y, kLabelZ);
        // The image changes when the angle passes the threshold, which is also where angle -
        // threshold changes sign, so the picture swaps as the row passes through the upright
        // position.
        const std::uint32_t image = angle > threshold ? raised : lowered;
        page_object_texture(rdram, ctx, label, image);
        page_object_texture(rdram, ctx, value, image);
        show(rdram, ctx, label, true);
        show(rdram, ctx, value, true);
    }
    write_u32(rdram, f.first, 0);
}

// Works out the pointer's height from the cursor's rank among the enabled rows, then stacks the
// rows from a running height chosen so that the selected row lines up with the pointer.
void options_page_animate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const Family& f = kOptions;
    if (mem_s32(rdram, f.shown) != 1) return;
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    const bool first = mem_s32(rdram, f.first) != 0;
    const std::int32_t cursor = mem_s16(rdram, g_options_page_cursor.address);
    const auto enabled = [rdram](std::uint32_t k) {
        return mem_u32(rdram, g_options_page_enabled.address + 4 * k) != 0;
    };
    // Counts the enabled rows above the cursor: cursor 5 with rows 2 and 3 disabled gives 3. The
    // second bound keeps a cursor past the last row from reading beyond the table.
    std::int32_t c = 0;
    for (std::int32_t k = 0; k < cursor && k < static_cast<std::int32_t>(f.rows); ++k)
        c += enabled(static_cast<std::uint32_t>(k)) ? 1 : 0;
    // Spreads the enabled rows evenly from 75 down to -90. With six enabled and c = 3 the target
    // is 75 - 165 * 3 / 5 = -24. A count of 1 would divide by zero, hence the separate case.
    const std::int32_t spread = mem_s16(rdram, g_options_page_count.address) - 1;
    const float target = spread == 0 ? 75.0f : 75.0f - 165.0f * static_cast<float>(c) / static_cast<float>(spread);
    pointer_frame(rdram, ctx, f, target, first, g_options_page_pointer_speed.address, kSlowest, kFastest, dt);

    const float threshold = mem_f32(rdram, f.tilt_threshold);
    const float rate = mem_f32(rdram, f.rate), maximum = mem_f32(rdram, f.maximum);
    const std::uint32_t raised = page_image_find(rdram, ctx, f.row_raised);
    const std::uint32_t lowered = page_image_find(rdram, ctx, f.row_lowered);
    const std::uint32_t row_colour = mem_u32(rdram, g_options_page_row_colour.address);
    // The height of the top row. Each enabled row above the cursor takes 40 off again in the loop,
    // so the 40 * c added here cancels out and an enabled selected row ends at the pointer's
    // height times the factor, cut to a whole number.
    std::int32_t running = truncated(target * mem_f32(rdram, kOptionsFirstRowFactor) + 40.0f * static_cast<float>(c));
    // One speed serves all rows and carries over between frames. A row that raises it also speeds
    // up the rows after it in the same frame, which helps the list move as a block.
    float row_speed = mem_f32(rdram, g_options_page_row_speed.address);
    bool limited = false;
    for (std::uint32_t k = 0; k < f.rows; ++k) {
        const std::uint32_t label = record(f, k), value = record(f, k + f.rows);
        const float angle = tilted(mem_f32(rdram, label + mo::kAngle), static_cast<std::int32_t>(k) == cursor, first,
                                   rate, maximum, dt);
        write_f32(rdram, label + mo::kAngle, angle);
        write_f32(rdram, value + mo::kAngle, angle);
        identity(rdram, label);
        identity(rdram, value);
        const float row_target = static_cast<float>(running);
        float y = row_target;
        if (!first) {
            const float old = mem_f32(rdram, label + mo::kPosition + 4);
            const float want = 60.0f * std::fabs(row_target - old) / 10.0f;
            // Capped at 540 but with no lower limit, unlike the pointer. A distance of 40 wants
            // 240, or 4.8 units in a frame of 0.02 s, and the speed holds while the distance
            // shrinks.
            if (want > row_speed) row_speed = want < kFastest ? want : kFastest;
            const float step = row_speed * dt;
            if (row_target > old + step) {
                y = old + step;
                limited = true;
            } else if (old - step > row_target) {
                y = old - step;
                limited = true;
            }
        }
        place(rdram, label, kLabelX, y, kLabelZ);
        // The factor 31 / 30 is the ratio of the depths 310 and 300, so the value's height is
        // scaled like its depth: a label at 60 has its value at 62.
        place(rdram, value, kValueX, 31.0f * y / 30.0f, 310.0f);
        rotate_x(rdram, ctx, label, angle - threshold);
        rotate_x(rdram, ctx, value, angle - threshold);
        const std::uint32_t image = angle > threshold ? raised : lowered;
        page_object_texture(rdram, ctx, label, image);
        page_object_texture(rdram, ctx, value, image);
        const std::uint8_t alpha = fade(y);
        write_u8(rdram, label + mo::kAlpha, alpha);
        write_u8(rdram, value + mo::kAlpha, alpha);
        // The fade replaces the low byte of the shared row colour, so the alpha stored in that
        // colour is ignored.
        page_object_colour(rdram, label, (row_colour & 0xFFFFFF00u) | alpha);
        page_object_colour(rdram, value, (row_colour & 0xFFFFFF00u) | alpha);
        if (enabled(k)) {
            show(rdram, ctx, label, alpha != 0);
            show(rdram, ctx, value, alpha != 0);
            // Enabled rows alone use up height. A disabled row is given the height of the next
            // enabled one, which closes the gap and is where it starts from when it is enabled
            // again.
            running = truncated(static_cast<float>(running) - 40.0f);
        } else {
            show(rdram, ctx, label, false);
            show(rdram, ctx, value, false);
            // Overwrites the fade stored above, so a disabled row keeps alpha 0 in its record even
            // when its height lies inside the band.
            write_u8(rdram, label + mo::kAlpha, 0);
            write_u8(rdram, value + mo::kAlpha, 0);
        }
    }
    // Once no row was held back by its step, the speed falls to 0 and the next scroll starts
    // afresh. The first frame ends here with 0 as well, since nothing is limited then.
    write_f32(rdram, g_options_page_row_speed.address, limited ? row_speed : 0.0f);
    write_u32(rdram, f.first, 0);
}

namespace {

// The set-up and the free routine are not listed: they take a MenuPage argument, which does not
// fit the handlers' signature.
constexpr runtime::GuestFunctionRow kMenuObjectRows[] = {
    {routine::sound_page_animate, sound_page_animate, 0},
    {routine::options_page_animate, options_page_animate, 0},
};

}  // namespace

runtime::GuestFunctionRows menu_objects_rows() { return kMenuObjectRows; }

}  // namespace game
