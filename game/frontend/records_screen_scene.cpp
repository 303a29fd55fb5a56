// The records screen's scene, laid out again every frame from the screen's state. The cards of
// the shown rows stack down a window from its top; when they do not fit, the window scrolls in
// proportion to the cursor's place among them. Cards ease towards their places with a speed
// that grows with the distance (one speed shared by all cards, dropped when none had to move),
// fade out beyond the window's edges, and the card under the cursor tilts up at a fixed rate.
// The pointer spins beside the cursor's card and follows it with its own easing. A snap request
// puts everything at its place at once. The note menu adds a companion card for the port row
// and an erase marker beside the selected note; its prompt hides all but four fixed models.
#include "game/frontend/records_screen_scene.h"

#include "game/core_services/scene_nodes.h"
#include "game/frontend/model_textures.h"
#include "game/frontend/records_screen_tables.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using namespace records;
namespace pe = panel_entry;

constexpr std::uint32_t kPointerModel = 18;
constexpr std::uint32_t kEraseMarkerModel = 13;
constexpr std::uint32_t kPortCompanionModel = 14;
constexpr std::uint32_t kFirstViewCardModel = 11;
constexpr std::uint32_t kFirstViewCompanionModel = 15;
constexpr std::uint32_t kIdentityWords = 9;

struct Layout {
    float k, spacing, column_x, top, bottom, card_depth, pointer_depth;
};
Layout layout(const std::uint8_t* rdram) {
    const auto f = [&](std::uint32_t i) { return mem_f32(rdram, kRecordsLayout + 4 * i); };
    return {f(0), f(1), f(2), f(3), f(4), f(5), f(6)};
}

// The five scene floats of a state: pointer spin, tilt rest (also the pointer's tilt), pointer
// size, card tilt rate and tilt max.
struct SceneFloats {
    float spin, tilt_rest, pointer_size, tilt_rate, tilt_max;
};
SceneFloats scene_floats(const std::uint8_t* rdram, std::uint32_t at) {
    const auto f = [&](std::uint32_t i) { return mem_f32(rdram, at + 4 * i); };
    return {f(0), f(1), f(2), f(3), f(4)};
}

struct Images {
    std::uint32_t normal, tilted;
};

class Scene {
public:
    Scene(std::uint8_t* rdram, GuestCpuContext* ctx, const SceneFloats& floats)
        : rdram_(rdram),
          ctx_(ctx),
          l_(layout(rdram)),
          s_(floats),
          dt_(mem_f32(rdram, g_frame_seconds.address)),
          snap_(word(rdram, g_records_snap) != 0),
          colour_(ctx, 8) {}

    std::int32_t node(std::uint32_t index) const { return mem_s32(rdram_, model(index) + pe::kNode); }

    void show(std::uint32_t index, bool shown) {
        const std::int32_t n = node(index);
        if (n == -1) return;
        if (shown) {
            GuestCall(rdram_, ctx_).s32(n).u32(0).u32(kAllViews).call(routine::scene_node_clear_flags);
        } else {
            GuestCall(rdram_, ctx_).s32(n).u32(1).u32(kAllViews).call(routine::scene_node_set_flags);
        }
    }

    // Where the cursor's card and the first shown card stand: the cards of `n` rows fill the
    // window from its top, scrolled in proportion to `before` (the shown rows above the cursor)
    // when they do not fit. One row or none never scrolls.
    void stack(std::int32_t n, std::int32_t before) {
        const float span = l_.top - l_.bottom;
        const float need = static_cast<float>(n - 1) * l_.spacing * l_.k;
        const float step = static_cast<float>(before) * l_.spacing * l_.k;
        float offset = step;
        if (span < need && n > 1) offset = static_cast<float>(before) * span / static_cast<float>(n - 1);
        cursor_y_ = l_.top - offset;
        running_y_ = cursor_y_ + step;
    }

    void pointer() {
        const std::uint32_t record = model(kPointerModel);
        float angle = mem_f32(rdram_, record + pe::kValue) + dt_ * s_.spin;
        if (angle > s_.spin) angle = angle - s_.spin;
        write_f32(rdram_, record + pe::kValue, angle);
        const float target = cursor_y_ * l_.pointer_depth / l_.card_depth;
        float y = target;
        if (!snap_) y = pointer_eased(mem_f32(rdram_, record + pe::kPosition + 4), target);
        set_position(record, l_.column_x * l_.pointer_depth / l_.card_depth - 165.0f * l_.k, y, l_.pointer_depth);
        identity(record);
        rotate_z(record, angle);
        rotate_x(record, s_.tilt_rest);
        scale(record, s_.pointer_size * l_.k);
    }

    // The tilt of a card: up to tilt max while raised, down to 0 otherwise.
    float tilted(std::uint32_t record, bool raised) {
        const float end = raised ? s_.tilt_max : 0.0f;
        float angle = mem_f32(rdram_, record + pe::kValue);
        if (snap_) {
            angle = end;
        } else if (raised) {
            angle = angle + dt_ * s_.tilt_rate;
            if (angle > end) angle = end;
        } else {
            angle = angle - dt_ * s_.tilt_rate;
            if (angle < end) angle = end;
        }
        write_f32(rdram_, record + pe::kValue, angle);
        return angle;
    }

    // A card at x and the running y (eased unless snapping), scaled by k and tilted by its
    // angle less the rest tilt, with the image of its tilt; its y.
    float card(std::uint32_t record, float x, float angle, const Images& images) {
        float y = running_y_;
        if (!snap_) y = card_eased(mem_f32(rdram_, record + pe::kPosition + 4), running_y_);
        set_position(record, x, y, l_.card_depth);
        card_matrix(record, angle, images);
        return y;
    }

    // The same matrix, image and angle on a card placed beside another.
    void beside(std::uint32_t record, float x, float y, float angle, const Images& images) {
        write_f32(rdram_, record + pe::kValue, angle);
        set_position(record, x, y, l_.card_depth);
        card_matrix(record, angle, images);
    }

    // A card's alpha by its place in the window (fading over one row beyond each edge).
    std::uint8_t window_alpha(float y) const {
        const float fade = l_.spacing * l_.k;
        if (y > l_.top + fade || y < l_.bottom - fade) return 0;
        float a = 255.0f;
        if (y > l_.top) {
            a = 255.0f - 255.0f * (y - l_.top) / fade;
        } else if (y < l_.bottom) {
            a = 255.0f - 255.0f * (l_.bottom - y) / fade;
        }
        const std::int32_t value = runtime::guest_convert_to_s32(a);
        return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
    }

    void set_alpha(std::uint32_t index, std::uint8_t alpha, std::uint32_t colour_word) {
        const std::uint32_t record = model(index);
        runtime::write_u8(rdram_, record + pe::kAlpha, alpha);
        const std::int32_t n = node(index);
        if (n == -1) return;
        runtime::write_u32(rdram_, colour_.address(), (mem_u32(rdram_, colour_word) & 0xFFFFFF00u) | alpha);
        GuestCall(rdram_, ctx_).s32(n).u32(colour_.address()).call(routine::scene_node_set_colour);
    }

    void next_row() { running_y_ = running_y_ - l_.spacing * l_.k; }
    float running_y() const { return running_y_; }
    const Layout& l() const { return l_; }
    const SceneFloats& s() const { return s_; }
    float dt() const { return dt_; }
    bool snap() const { return snap_; }

    void finish() {
        if (!card_moved_) write_f32(rdram_, g_records_card_speed.address, 0.0f);
        set_word(rdram_, g_records_snap, 0);
    }

private:
    void set_position(std::uint32_t record, float x, float y, float z) {
        write_f32(rdram_, record + pe::kPosition, x);
        write_f32(rdram_, record + pe::kPosition + 4, y);
        write_f32(rdram_, record + pe::kPosition + 8, z);
    }
    void identity(std::uint32_t record) {
        for (std::uint32_t w = 0; w < kIdentityWords; ++w) {
            runtime::write_u32(rdram_, record + pe::kMatrix + 4 * w, mem_u32(rdram_, kIdentityMatrix + 4 * w));
        }
    }
    void rotate_x(std::uint32_t record, float angle) {
        GuestCall(rdram_, ctx_).f32(angle).u32(record + pe::kMatrix).call(routine::mat3_post_rotate_x);
    }
    void rotate_z(std::uint32_t record, float angle) {
        GuestCall(rdram_, ctx_).f32(angle).u32(record + pe::kMatrix).call(routine::mat3_post_rotate_z);
    }
    void scale(std::uint32_t record, float factor) {
        GuestCall(rdram_, ctx_)
            .u32(record + pe::kMatrix)
            .u32(record + pe::kMatrix)
            .f32(factor)
            .call(routine::mat3_scale);
    }
    void texture(std::uint32_t record, std::uint32_t image_name) {
        model_texture_set(rdram_, ctx_, record, image_name);
    }
    void card_matrix(std::uint32_t record, float angle, const Images& images) {
        identity(record);
        scale(record, l_.k);
        rotate_x(record, angle - s_.tilt_rest);
        texture(record, angle > s_.tilt_rest ? images.tilted : images.normal);
    }

    // One easing step from p towards t at the speed kept in `speed_at`, raised towards the
    // wanted speed within 180 k .. 540 k.
    float eased(float p, float t, std::uint32_t speed_at, float wanted, bool* landed) {
        float speed = mem_f32(rdram_, speed_at);
        if (wanted > speed) {
            speed = wanted;
            if (speed < 180.0f * l_.k) speed = 180.0f * l_.k;
            if (speed > 540.0f * l_.k) speed = 540.0f * l_.k;
            write_f32(rdram_, speed_at, speed);
        }
        const float step = dt_ * speed;
        *landed = false;
        if (t > p + step) return p + step;
        if (t < p - step) return p - step;
        *landed = true;
        return t;
    }
    float card_eased(float p, float t) {
        if (p != t) card_moved_ = true;
        const float distance = t - p < 0.0f ? p - t : t - p;
        bool landed = false;
        return eased(p, t, g_records_card_speed.address, 60.0f * distance / 10.0f, &landed);
    }
    float pointer_eased(float p, float t) {
        const float distance = t - p < 0.0f ? p - t : t - p;
        bool landed = false;
        const float y = eased(p, t, g_records_pointer_speed.address, 60.0f * distance / 10.0f * l_.k, &landed);
        if (landed) write_f32(rdram_, g_records_pointer_speed.address, 180.0f * l_.k);
        return y;
    }

    std::uint8_t* rdram_;
    GuestCpuContext* ctx_;
    Layout l_;
    SceneFloats s_;
    float dt_;
    bool snap_;
    runtime::GuestStackFrame colour_;
    float cursor_y_ = 0.0f;
    float running_y_ = 0.0f;
    bool card_moved_ = false;
};

void view_scene(std::uint8_t* rdram, GuestCpuContext* ctx) {
    Scene scene(rdram, ctx, scene_floats(rdram, kRecordsViewSceneFloats));
    // The view's layout counts the last two of the four row-enable bytes.
    const auto enabled = [&](std::int32_t row) { return view_row_enabled(rdram, 2 + row); };
    const std::int32_t cursor = word(rdram, g_records_view_row);
    std::int32_t n = 0;
    std::int32_t before = 0;
    for (std::int32_t row = 0; row < kViewRows; ++row) {
        if (!enabled(row)) continue;
        ++n;
        if (row < cursor) ++before;
    }
    scene.stack(n, before);
    scene.pointer();
    for (std::uint32_t i = 0; i <= static_cast<std::uint32_t>(kLastNoteRow); ++i) scene.show(i, false);
    const Images images{kRecordsViewCardImage, kRecordsViewCardTiltedImage};
    const Layout& l = scene.l();
    for (std::int32_t row = 0; row < kViewRows; ++row) {
        const std::uint32_t card = kFirstViewCardModel + static_cast<std::uint32_t>(row);
        const std::uint32_t companion = kFirstViewCompanionModel + static_cast<std::uint32_t>(row);
        const float angle = scene.tilted(model(card), row == cursor);
        const float y = scene.card(model(card), l.column_x - 140.0f * l.k, angle, images);
        const std::uint8_t alpha = enabled(row) ? scene.window_alpha(y) : 0;
        scene.set_alpha(card, alpha, kRecordsViewCardColour);
        scene.show(card, enabled(row) && alpha != 0);
        scene.beside(model(companion), l.column_x + 100.0f * l.k, y, angle, images);
        scene.set_alpha(companion, alpha, kRecordsViewCardColour);
        if (enabled(row)) scene.next_row();
    }
    scene.show(13, false);
    scene.show(14, false);
    for (std::uint32_t i = 15; i < kModels; ++i) scene.show(i, true);
    scene.finish();
}

}  // namespace

void fe_records_menu_scene(std::uint8_t* rdram, GuestCpuContext* ctx) {
    Scene scene(rdram, ctx, scene_floats(rdram, kRecordsMenuSceneFloats));
    if (flag(rdram, g_records_prompt) == 1 || flag(rdram, g_records_done) == 1) {
        for (std::uint32_t i = 0; i < kModels; ++i) scene.show(i, i == 17 || i == 19 || i == 21 || i == 22);
        return;
    }
    for (std::uint32_t i = 0; i < kModels; ++i) scene.show(i, !(i == 12 || i == 15 || i == 16));
    const std::int32_t cursor = word(rdram, g_records_cursor);
    std::int32_t n = 0;
    std::int32_t before = 0;
    for (std::int32_t row = 0; row < kMenuRows; ++row) {
        if (!row_shown(rdram, row)) continue;
        ++n;
        if (row < cursor) ++before;
    }
    scene.stack(n, before);
    scene.pointer();
    const bool erasing = flag(rdram, g_records_erase_mode) != 0;
    const Images cards{kRecordsMenuCardImage, kRecordsMenuCardTiltedImage};
    const Images marker_images{kRecordsMarkerImage, kRecordsMarkerTiltedImage};
    const Layout& l = scene.l();
    for (std::int32_t row = 0; row < kMenuRows; ++row) {
        const std::uint32_t card = static_cast<std::uint32_t>(row);
        const bool shown = row_shown(rdram, row);
        const float angle = scene.tilted(model(card), row == cursor && !erasing);
        const std::int32_t kind = mem_s32(rdram, model(card) + pe::kKind);
        const float c = kind == 11 ? 0.0f : (kind == 9 ? -80.0f : -120.0f);
        const float y = scene.card(model(card), l.column_x + c * l.k, angle, cards);
        const std::uint8_t alpha = shown ? scene.window_alpha(y) : 0;
        scene.set_alpha(card, alpha, kRecordsMenuCardColour);
        scene.show(card, shown && alpha != 0);
        if (row == kPortRow) {
            scene.beside(model(kPortCompanionModel), l.column_x + 160.0f * l.k, y, angle, cards);
            scene.set_alpha(kPortCompanionModel, alpha, kRecordsMenuCardColour);
            scene.show(kPortCompanionModel, shown && alpha != 0);
        } else if (!is_note_row(cursor)) {
            write_f32(rdram, model(kEraseMarkerModel) + pe::kValue, 0.0f);
            scene.show(kEraseMarkerModel, false);
        } else if (row == cursor) {
            const float marker_angle = scene.tilted(model(kEraseMarkerModel), erasing);
            scene.beside(model(kEraseMarkerModel), l.column_x + 120.0f * l.k, y, marker_angle, marker_images);
            scene.set_alpha(kEraseMarkerModel, alpha, kRecordsMenuCardColour);
            scene.show(kEraseMarkerModel, shown && alpha != 0);
        }
        if (shown) scene.next_row();
    }
    scene.show(11, false);
    scene.show(12, false);
    scene.finish();
}

void fe_records_scene_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (word(rdram, g_records_scene_live) == 0) return;
    const std::int32_t state = word(rdram, g_fe_record_view);
    if (state == kNoteMenu) {
        GuestCall(rdram, ctx).call(routine::fe_records_menu_scene);
    } else if (state == kRecordsView) {
        view_scene(rdram, ctx);
    }
}

namespace {

constexpr runtime::GuestFunctionRow kRecordsScreenSceneRows[] = {
    {routine::fe_records_menu_scene, fe_records_menu_scene, 0},
    {routine::fe_records_scene_update, fe_records_scene_update, 0},
};

}  // namespace

runtime::GuestFunctionRows records_screen_scene_rows() { return kRecordsScreenSceneRows; }

}  // namespace game
