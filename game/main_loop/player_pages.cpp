// With several players on one screen each has a settings page in his own view. A player
// without a controller gets none; outside the race a page that is not open shows nothing, in
// the race a hint. The flat list ends its labels at a column near the view's left edge and
// leaves row 8 out; the rumble row shows whether the player's port has a rumble pak and greys
// out when it has none. The drum form draws its rows where the page logic turned them in the
// 3D scene, shifted left by a share of the view's scale, and leaves out rows in a depth band
// behind the drum. Names are shortened to the view's width before they go into the title.
// Beside the rows small icons show an arrow or the row's value as a cell of an image sheet; an
// icon keeps the value it shows in its parameter word and changes its cell only when the value
// changes.
#include "game/main_loop/player_pages.h"

#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/flow/game_mode.h"
#include "game/main_loop/screen_text.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/system_services/pak_saves/save_records.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_draw.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Four views at most; ports are held to the same bound, so one constant serves both range checks.
constexpr std::uint32_t kViews = 4;
// The port value of a player without a controller. It also fails every `port < kViews` test, so
// such a player counts as having no rumble pak.
constexpr std::uint8_t kNoController = 5;
constexpr std::int32_t kPageFont = 11;
constexpr std::uint32_t kGreyColour = 3;
constexpr std::uint32_t kLabelGroup = 19;
constexpr std::uint32_t kNoRumbleGroup = 16;
constexpr std::uint32_t kRumbleGroup = 17;
constexpr std::uint32_t kNameTitleMessage = 37;
constexpr std::uint32_t kHintMessage = 38;
// The flat list and the icons both skip this row and must agree on it, or icons would stand beside
// the wrong labels.
constexpr std::int32_t kHiddenRow = 8;
constexpr std::int32_t kRumbleRow = 10;
constexpr std::int32_t kCentredRow = 11;
constexpr std::int32_t kRowStep = 16;
constexpr std::uint32_t kBufferBytes = 256;
// Records 12 and 13 follow the twelve label rows (0 to 11) in a view's drum: 12 places the rumble
// value, 13 the title.
constexpr std::uint32_t kTitleRecord = 13;
constexpr std::uint32_t kValueRecord = 12;
// Byte offsets inside a 64-byte drum record. The point is three floats at 0x30, 0x34 and 0x38, and
// the alpha byte follows directly at 0x3C.
constexpr std::uint32_t kRowDepth = 0x08;
constexpr std::uint32_t kRowPoint = 0x30;
constexpr std::uint32_t kRowAlpha = 0x3C;
constexpr float kShiftBase = 300.0f;

std::uint32_t player(std::uint32_t view) { return player_record(view); }
std::uint8_t port_of(const std::uint8_t* rdram, std::uint32_t view) {
    return mem_u8(rdram, player(view) + player_field::kPort);
}
// Clamped to 0..4, because the result bounds loops and indexes tables that have four entries; a
// negative halfword counts as no views.
std::int32_t view_count(const std::uint8_t* rdram) {
    const std::int32_t n = runtime::mem_s16(rdram, g_view_count.address);
    return n < 0 ? 0 : (n > static_cast<std::int32_t>(kViews) ? kViews : n);
}
bool race_modes(const std::uint8_t* rdram) {
    return (mem_u32(rdram, g_game_mode.address) & mode_mask::kRaceModes) != 0;
}
// State 0 is a closed page. State 1 shows the page in any mode, while another nonzero state shows
// it only in the race modes.
std::uint8_t page_state(const std::uint8_t* rdram, std::uint32_t view) {
    return mem_u8(rdram, g_player_page_state.address + view);
}
// The table has 96 bytes per view count, four views of 24 bytes each. With two views, kX of view 1
// is at 96 * 1 + 24 * 1 + 0x10 = 136. A count of 0 is raised to 1 so that n - 1 can't wrap below
// the table.
std::int32_t layout(const std::uint8_t* rdram, std::uint32_t view, std::uint32_t field) {
    const std::int32_t n = view_count(rdram) < 1 ? 1 : view_count(rdram);
    return mem_s32(rdram, kPlayerPageLayouts + 96 * static_cast<std::uint32_t>(n - 1) + 24 * view + field);
}

// The range test must come first: it keeps the no-controller port 5 from being turned into a
// record address.
bool has_rumble_pak(const std::uint8_t* rdram, std::uint8_t port) {
    return port < kViews && mem_u8(rdram, port_record(port) + port_field::kRumblePak) != 0;
}

// The player's profile, or 0 when the player has none.
std::uint32_t profile_of(const std::uint8_t* rdram, std::uint32_t view) {
    // The player holds the address of a cell that in turn holds the profile's address. Each hop is
    // checked for enough guest memory before it is followed, and callers take 0 to mean that there
    // is no profile.
    const std::uint32_t cell = mem_u32(rdram, player(view) + player_field::kSaveContext);
    if (runtime::guest_ram_bytes_from(cell) < 4) return 0;
    const std::uint32_t profile = mem_u32(rdram, cell);
    return runtime::guest_ram_bytes_from(profile) >= kSaveProfileSize ? profile : 0;
}

// Without a pak the text is entry 0 of its own group, whatever the profile says. With one, the
// profile's signed setting picks the entry, and a player without a profile gets entry 0.
std::uint32_t rumble_value(const std::uint8_t* rdram, std::uint32_t view) {
    if (!has_rumble_pak(rdram, port_of(rdram, view))) return text_bank_group_string(rdram, kNoRumbleGroup, 0);
    const std::uint32_t profile = profile_of(rdram, view);
    const std::int32_t setting = profile != 0 ? runtime::mem_s8(rdram, profile + save_profile::kControlsFlag) : 0;
    return text_bank_group_string(rdram, kRumbleGroup, setting);
}

// The player's name shortened to `width` into `buffer`; an empty text without a profile.
std::uint32_t wrapped_name(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t view, std::int32_t width,
                           std::uint32_t buffer) {
    // The terminator goes in first, so the buffer is a valid empty string when no profile fills
    // it.
    runtime::write_u8(rdram, buffer, 0);
    const std::uint32_t profile = profile_of(rdram, view);
    if (profile != 0) {
        GuestCall(rdram, ctx).u32(buffer).u32(profile + save_profile::kName).s32(width).call(routine::text_fit_width);
    }
    return buffer;
}

// The caller chooses the width: the drum form passes the whole layout width, the flat form half of
// it. The alignment is put back to left and top even when there is no message, but the colour
// stays plain.
void hint_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t view, std::int32_t width) {
    const std::uint32_t hint = text_bank_message(rdram, kHintMessage);
    use_text_colour(rdram, ctx, kPlainColour);
    set_text_alignment(rdram, text_align::kCentre, text_align::kTop);
    if (hint != 0) {
        GuestCall(rdram, ctx)
            .s32(layout(rdram, view, player_layout::kX))
            .s32(layout(rdram, view, player_layout::kSecondY))
            .s32(width)
            .s32(layout(rdram, view, player_layout::kHeight))
            .s32(-1)
            .s32(0)
            .u32(hint)
            .call(routine::text_draw_block);
    }
    set_text_alignment(rdram, text_align::kLeft, text_align::kTop);
}

// `buffers` must hold two blocks of kBufferBytes. The shortened name goes into the first and the
// formatted title into the second, so the formatter never reads from the block it writes.
void flat_title(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t view, std::uint32_t buffers) {
    const std::uint32_t name = buffers;
    const std::uint32_t title = buffers + kBufferBytes;
    const std::uint8_t port = port_of(rdram, view);
    // A player may have a port whose controller is not connected. The title then falls back to the
    // player message with a number counted from 1, so view 0 shows 1.
    const bool answers =
        port < kViews && mem_u8(rdram, controller_state_address(port) + controller_state::kConnected) != 0;
    if (!answers) {
        GuestCall(rdram, ctx)
            .u32(title)
            .u32(kPlayerPageTitleFormat)
            .s32(static_cast<std::int32_t>(view) + 1)
            .u32(text_bank_message(rdram, kPlayerMessage))
            .call(routine::text_sprintf);
    } else {
        wrapped_name(rdram, ctx, view, 69, name);
        GuestCall(rdram, ctx)
            .u32(title)
            .u32(text_bank_message(rdram, kNameTitleMessage))
            .u32(name)
            .call(routine::text_sprintf);
    }
    use_text_colour(rdram, ctx, static_cast<std::uint32_t>(mem_s32(rdram, g_player_colour_index.address + 4 * view)));
    set_text_alignment(rdram, text_align::kCentre, text_align::kTop);
    draw_string_at(rdram, ctx, layout(rdram, view, player_layout::kX), layout(rdram, view, player_layout::kY) + 10,
                   title);
}

// Walks the rows from the view's first row and stops after the row limit. A skipped row takes no
// vertical step, so no gap is left: with first row 6 and limit 4, rows 6, 7, 9 and 10 are drawn at
// 24, 40, 56 and 72 below kY. icon_row counts in the same way.
void flat_list(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t view) {
    std::int32_t y = layout(rdram, view, player_layout::kY) + 24;
    const std::int32_t right = layout(rdram, view, player_layout::kX) + 10;
    const std::int32_t first = runtime::mem_s16(rdram, g_player_page_first_row.address + 2 * view);
    const std::int32_t selected = runtime::mem_s16(rdram, g_player_page_selected.address + 2 * view);
    const std::int32_t limit = runtime::mem_s16(rdram, g_player_page_row_limit.address);
    const bool rumble = has_rumble_pak(rdram, port_of(rdram, view));
    std::int32_t shown = 0;
    for (std::int32_t r = 0; r < static_cast<std::int32_t>(kPlayerPageRows); ++r) {
        if (r < first || r == kHiddenRow) continue;
        std::uint32_t colour = r == selected ? kPulsingColour : kPlainColour;
        // This comes after the selection colour on purpose: without a pak the rumble row stays
        // grey even while it is selected.
        if (r == kRumbleRow && !rumble) colour = kGreyColour;
        use_text_colour(rdram, ctx, colour);
        const bool centred = r == kCentredRow;
        // Labels are right-aligned so that they end at `right`, which leaves the space after it
        // for values and icons; only row 11 is centred, on kX itself.
        set_text_alignment(rdram, centred ? text_align::kCentre : text_align::kRight, text_align::kTop);
        draw_string_if_any(rdram, ctx, centred ? layout(rdram, view, player_layout::kX) : right, y,
                           text_bank_group_string(rdram, kLabelGroup, r));
        if (r == kRumbleRow) {
            set_text_alignment(rdram, text_align::kLeft, text_align::kTop);
            draw_string_if_any(rdram, ctx, right + 20, y, rumble_value(rdram, view));
        }
        y += kRowStep;
        // The count is compared after drawing, so it is at least 1 here; a limit of 0 never
        // matches and caps nothing.
        if (++shown == limit) break;
    }
    set_text_alignment(rdram, text_align::kLeft, text_align::kTop);
}

// A view's block is 17 records of 64 bytes, so row 12 of view 1 lies 1088 + 768 = 1856 bytes in.
// The row must stay below 17 or the address falls into the next view's block.
std::uint32_t drum_record(std::uint32_t view, std::uint32_t row) {
    return g_player_page_drum_rows.address + kPlayerDrumBytes * view + 64 * row;
}

// Moves x left by 300 * scale * share / divisor and drops the fraction toward zero. With x 160,
// scale 0.5, share 45 and a divisor of 100 the shift is 67.5, and 92.5 becomes 92. pushed_right is
// the counterpart for the icons.
std::int32_t shifted(float x, float scale, float share, float divisor) {
    return runtime::guest_convert_to_s32(static_cast<float>(x) - (kShiftBase * scale * share) / divisor,
                                         runtime::GuestRoundingMode::TowardZero);
}

// Draws each visible label at its projected point. The text alpha is set per row and not put back
// here; draw_drum sets it again afterwards.
void drum_rows(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t view, float scale, bool one_view) {
    font_under_text_lock(rdram, ctx, one_view ? 11 : 12);
    const float divisor = mem_f32(rdram, kPlayerPageDivisor);
    const bool rumble = has_rumble_pak(rdram, port_of(rdram, view));
    for (std::uint32_t r = 0; r < kPlayerPageRows; ++r) {
        const std::uint32_t record = drum_record(view, r);
        const float depth = mem_f32(rdram, record + kRowDepth);
        const std::uint8_t alpha = mem_u8(rdram, record + kRowAlpha);
        // Both comparisons are strict, so a row exactly on either edge of the band is still drawn.
        if (mem_f32(rdram, kPlayerDrumHiddenLower) < depth && depth < mem_f32(rdram, kPlayerDrumHiddenUpper)) continue;
        if (alpha == 0) continue;
        set_text_alpha(rdram, ctx, static_cast<float>(alpha));
        // Runs for every drawn row, since the argument is taken from that row's own third
        // coordinate, less 10.
        GuestCall(rdram, ctx).f32(mem_f32(rdram, record + kRowPoint + 8) - 10.0f).call(routine::depth_curve_apply);
        const ScreenPoint at = project_to_screen(rdram, ctx, view, record + kRowPoint);
        // A larger share moves the label further left: the rumble row moves least and row 11 most.
        const float share = static_cast<std::int32_t>(r) == kRumbleRow    ? 35.0f
                            : static_cast<std::int32_t>(r) == kCentredRow ? 55.0f
                                                                          : 45.0f;
        restore_option_pulse(rdram);
        std::uint32_t colour = kPulsingColour;
        // Unlike the flat list, the drum marks a row by its depth and not by the selected index. A
        // row at or past the threshold pulses, and this includes the rumble row without a pak,
        // which turns grey only below the threshold.
        if (depth < mem_f32(rdram, kPlayerDrumHighlight)) {
            colour = static_cast<std::int32_t>(r) == kRumbleRow && !rumble ? kGreyColour : kPlainColour;
        }
        use_text_colour(rdram, ctx, colour);
        draw_string_if_any(rdram, ctx, shifted(static_cast<float>(at.x), scale, share, divisor), at.y,
                           text_bank_group_string(rdram, kLabelGroup, r));
        // The value has a point of its own in record 12 but uses the alpha and colour just set for
        // row 10. It is therefore left out whenever that row is skipped above.
        if (static_cast<std::int32_t>(r) == kRumbleRow) {
            const ScreenPoint value_at =
                project_to_screen(rdram, ctx, view, drum_record(view, kValueRecord) + kRowPoint);
            draw_string_if_any(rdram, ctx, shifted(static_cast<float>(value_at.x), scale, 25.0f, divisor), value_at.y,
                               rumble_value(rdram, view));
        }
    }
}

void draw_drum(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t view) {
    const bool one_view = view_count(rdram) < 2;
    float scale = mem_f32(rdram, kPlayerPageScale);
    // With several views the scale is halved, which halves the sideways shift of the labels.
    // icon_scale applies the same rule, so the two must change together.
    if (!one_view) scale = scale * 0.5f;
    font_under_text_lock(rdram, ctx, kPageFont);
    set_text_alignment(rdram, text_align::kCentre, text_align::kCentre);
    // Only the alignment has to be undone on this path, because text alpha and depth have not been
    // touched yet.
    if (port_of(rdram, view) == kNoController || (page_state(rdram, view) != 1 && !race_modes(rdram))) {
        set_text_alignment(rdram, text_align::kLeft, text_align::kTop);
        return;
    }
    // The name needs a guest address, because the guest routine that shortens it writes there; the
    // frame lends the space for the length of this call.
    runtime::GuestStackFrame name(ctx, kBufferBytes);
    // The title is placed by its own drum record, so it moves with the scene and not with the flat
    // layout table.
    const ScreenPoint title_at = project_to_screen(rdram, ctx, view, drum_record(view, kTitleRecord) + kRowPoint);
    font_under_text_lock(rdram, ctx, one_view ? 13 : 11);
    use_text_colour(rdram, ctx, kPlainColour);
    draw_string_at(rdram, ctx, title_at.x, title_at.y,
                   wrapped_name(rdram, ctx, view, one_view ? 150 : 69, name.address()));
    if (page_state(rdram, view) == 0) {
        if (race_modes(rdram)) {
            font_under_text_lock(rdram, ctx, one_view ? 10 : 11);
            hint_block(rdram, ctx, view, layout(rdram, view, player_layout::kWidth));
        }
    } else {
        drum_rows(rdram, ctx, view, scale, one_view);
    }
    set_text_alignment(rdram, text_align::kLeft, text_align::kTop);
    set_text_alpha(rdram, ctx, kTextDeferred);
    // player_pages_draw sets this same depth once before its loop, so a view handled after a drum
    // starts from the depth it expects.
    set_text_depth(rdram, ctx, kTextOverBoxes);
}

namespace icon {
// Shifts for the fields of the icon's parameter word. The low four fields are one hex digit each
// and the shown value takes eight bits above them.
constexpr std::uint32_t kPositionMask = 0xFu;
constexpr std::uint32_t kArrowShift = 4;
constexpr std::uint32_t kPlaceShift = 8;
constexpr std::uint32_t kViewShift = 12;
constexpr std::uint32_t kShownShift = 16;
constexpr std::uint32_t kShownMask = 0xFFu << kShownShift;
// Stored in the shown field of an arrow icon. Arrows skip the value comparison, so it is never
// matched against a setting.
constexpr std::uint32_t kArrowShown = 28;
constexpr std::uint8_t kFlatAlpha = 254;
constexpr std::uint16_t kDrumDepth = 0x7F00;
// Rows 10 and 11 have no icon. The limit also keeps the row inside the ten settings stored per
// port.
constexpr std::int32_t kLastIconRow = 9;
constexpr std::uint32_t kSettingsPerPort = 10;
// Value 25 uses cell entry 26 in rows 0 and 1, and entry 25 in the other rows.
constexpr std::int32_t kWideValue = 25;
constexpr std::uint32_t kWideCell = 26;
}  // namespace icon

namespace sd = sprite_desc;

// The c-th row from the view's first row, row 8 not counted.
std::int32_t icon_row(const std::uint8_t* rdram, std::uint32_t view, std::uint32_t position) {
    // Positions count from 1. With first row 6, position 3 counts rows 6 and 7, passes over 8 and
    // returns 9. Position 0 gives the same row as 1. There is no upper bound here, so callers must
    // deal with rows past the last one.
    std::int32_t row = runtime::mem_s16(rdram, g_player_page_first_row.address + 2 * view);
    for (std::uint32_t counted = 0;; ++row) {
        if (row == kHiddenRow) continue;
        if (++counted >= position) return row;
    }
}

void publish(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t descriptor) {
    GuestCall(rdram, ctx).u32(descriptor).call(routine::sprite_set);
}

// Writes and publishes only on a change, so an icon that stays hidden costs no guest call.
void set_hidden(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t descriptor, bool hidden) {
    const std::uint8_t wanted = hidden ? 1 : 0;
    if (mem_u8(rdram, descriptor + sd::kHidden) == wanted) return;
    runtime::write_u8(rdram, descriptor + sd::kHidden, wanted);
    publish(rdram, ctx, descriptor);
}

void select_cell(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t descriptor, std::uint32_t cell) {
    const std::int16_t height = runtime::mem_s16(rdram, descriptor + sd::kHeight);
    // The height is passed for both sizes, so a cell is drawn square.
    GuestCall(rdram, ctx).u32(descriptor).u32(cell).s32(height).s32(height).call(routine::sprite_desc_select_cell);
}

float icon_scale(const std::uint8_t* rdram) {
    const float scale = mem_f32(rdram, kPlayerPageScale);
    return view_count(rdram) < 2 ? scale : scale * 0.5f;
}

// The opposite of `shifted`: with x 160, scale 0.5, share 55 and a divisor of 100 the icon moves
// right by 82.5, and 242.5 becomes 242.
std::int32_t pushed_right(float x, float share, const std::uint8_t* rdram) {
    return runtime::guest_convert_to_s32(
        x + (kShiftBase * icon_scale(rdram) * share) / mem_f32(rdram, kPlayerPageDivisor),
        runtime::GuestRoundingMode::TowardZero);
}

// The casts keep the low 16 bits, so a negative coordinate such as -5 is stored as 0xFFFB. The
// caller has to publish the descriptor afterwards.
void write_position(std::uint8_t* rdram, std::uint32_t descriptor, std::int32_t x, std::int32_t y) {
    runtime::write_u16(rdram, descriptor + sd::kX, static_cast<std::uint16_t>(x));
    runtime::write_u16(rdram, descriptor + sd::kY, static_cast<std::uint16_t>(y));
}

// Subtracted from the projected y to centre an icon on its row: at y 100 a height of 16 gives 92.
std::int32_t half_height(const std::uint8_t* rdram, std::uint32_t descriptor) {
    return runtime::mem_s16(rdram, descriptor + sd::kHeight) / 2;
}

bool icon_hidden(const std::uint8_t* rdram, std::uint32_t view, std::int32_t row, std::uint32_t position, bool arrow) {
    if (port_of(rdram, view) == kNoController) return true;
    // The arrow table has ten bytes per view, one per row, and a zero byte hides the arrow. The
    // row is checked first because icon_row can return a row beyond the table.
    if (arrow && row >= 0 && row < 10 &&
        mem_u8(rdram, g_player_page_arrows.address + 10 * view + static_cast<std::uint32_t>(row)) == 0) {
        return true;
    }
    // A closed page hides its icons even in the race, where the hint takes the place of the list.
    // With a row limit of 4, position 5 is hidden because the list ends before it.
    return row > icon::kLastIconRow || page_state(rdram, view) == 0 ||
           runtime::mem_s16(rdram, g_player_page_row_limit.address) < static_cast<std::int32_t>(position);
}

}  // namespace

void player_pages_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    set_text_depth(rdram, ctx, kTextOverBoxes);
    // One pair of buffers serves all views; each title is drawn before the next view overwrites
    // it.
    runtime::GuestStackFrame buffers(ctx, 2 * kBufferBytes);
    for (std::uint32_t view = 0; static_cast<std::int32_t>(view) < view_count(rdram); ++view) {
        // The choice of form is made per view, so flat and drum pages can share a screen. The drum
        // routine makes its own checks for controller and page state, which is why this branch
        // comes before them.
        if (mem_s32(rdram, g_player_page_form.address + 4 * view) == 1) {
            GuestCall(rdram, ctx).u32(view).call(player_page_drum_draw);
            continue;
        }
        font_under_text_lock(rdram, ctx, kPageFont);
        if (port_of(rdram, view) == kNoController) continue;
        const std::uint8_t state = page_state(rdram, view);
        if (state != 1 && !race_modes(rdram)) continue;
        flat_title(rdram, ctx, view, buffers.address());
        if (state == 0) {
            if (race_modes(rdram)) hint_block(rdram, ctx, view, layout(rdram, view, player_layout::kWidth) / 2);
            continue;
        }
        flat_list(rdram, ctx, view);
    }
    set_text_alignment(rdram, text_align::kLeft, text_align::kTop);
    set_text_depth(rdram, ctx, kTextDeferred);
    runtime::return_u32(ctx, 1);
}

void player_page_drum_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Only the low byte of the argument counts, taken as signed: 0x102 means view 2, while 0x80
    // becomes -128 and is rejected.
    const auto view = static_cast<std::int8_t>(runtime::arg_u32(rdram, ctx, 0));
    if (view < 0 || view >= static_cast<std::int8_t>(kViews)) return;
    draw_drum(rdram, ctx, static_cast<std::uint32_t>(view));
}

// Runs in stages: set the hidden flag, place the icon once if asked, refresh its alpha (and its
// position on a drum), then choose a new cell if the setting changed. A hidden icon stops after
// the first stage and keeps its place flag, so it is placed when it first becomes visible.
void player_page_icon_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    runtime::return_u32(ctx, 1);
    std::uint32_t parameter = mem_u32(rdram, d + sd::kParameter);
    // A parameter of 0x1103, for example, is position 3, no arrow, place now, view 1, and nothing
    // shown yet.
    const std::uint32_t position = parameter & icon::kPositionMask;
    const bool arrow = ((parameter >> icon::kArrowShift) & 0xFu) != 0;
    const bool place = ((parameter >> icon::kPlaceShift) & 0xFu) != 0;
    const std::uint32_t view = (parameter >> icon::kViewShift) & 0x3u;
    const bool drum = mem_s32(rdram, g_player_page_form.address + 4 * view) == 1;
    const std::int32_t row = icon_row(rdram, view, position);
    // The remainder keeps the record inside the view's 17 even when icon_row runs far past the
    // list: row 20 gives 3. Such a row is hidden below before the record is used.
    const std::uint32_t drum_row_record = drum_record(view, static_cast<std::uint32_t>(row) % 17);

    const bool hidden = icon_hidden(rdram, view, row, position, arrow);
    set_hidden(rdram, ctx, d, hidden);
    if (hidden) {
        runtime::return_u32(ctx, 1);
        return;
    }
    if (place) {
        // The image has to be switched before any cell is selected, because the cell chosen below
        // belongs to the new sheet.
        if (view_count(rdram) >= 2) {
            GuestCall(rdram, ctx).u32(d).u32(kPlayerPageIconImage).u32(0).call(routine::sprite_set_image);
        }
        if (!drum) {
            // Position 1 gives kY + 24, the height of the first label in flat_list, and both go on
            // in steps of 16.
            write_position(rdram, d, layout(rdram, view, player_layout::kX) + 20,
                           layout(rdram, view, player_layout::kY) + 16 * static_cast<std::int32_t>(position) + 8);
        } else {
            const ScreenPoint at = project_to_screen(rdram, ctx, view, drum_row_record + kRowPoint);
            write_position(rdram, d, pushed_right(static_cast<float>(at.x), 55.0f, rdram),
                           at.y - half_height(rdram, d));
            runtime::write_u8(rdram, d + sd::kAlpha, mem_u8(rdram, drum_row_record + kRowAlpha));
        }
        publish(rdram, ctx, d);
        // Clearing the flag makes placement happen once. A flat icon then keeps its position until
        // the flag is set again, while a drum icon is moved on each visible call.
        parameter &= ~(0xFu << icon::kPlaceShift);
        if (arrow) {
            parameter = (parameter & ~icon::kShownMask) | (icon::kArrowShown << icon::kShownShift);
            runtime::write_u32(rdram, d + sd::kParameter, parameter);
            // An arrow's cell is chosen only here, since the value stage at the end leaves arrows
            // out.
            select_cell(rdram, ctx, d, mem_u32(rdram, kPlayerArrowCell));
        }
        runtime::write_u32(rdram, d + sd::kParameter, parameter);
    }
    if (!drum) {
        runtime::write_u8(rdram, d + sd::kAlpha, icon::kFlatAlpha);
        publish(rdram, ctx, d);
    } else {
        const ScreenPoint at = project_to_screen(rdram, ctx, view, drum_row_record + kRowPoint);
        // Puts the arrow further right than a value icon of the same row; the distance is halved
        // with several views, like the scale.
        const float extra = arrow ? (view_count(rdram) < 2 ? 20.0f : 10.0f) : 0.0f;
        write_position(rdram, d,
                       pushed_right(static_cast<float>(at.x), 75.0f, rdram) + static_cast<std::int32_t>(extra),
                       at.y - half_height(rdram, d));
        runtime::write_u16(rdram, d + sd::kDepth, icon::kDrumDepth);
        std::uint8_t alpha = mem_u8(rdram, drum_row_record + kRowAlpha);
        // Caps the alpha at 254, the value flat icons use.
        if (alpha == 255) alpha = 254;
        runtime::write_u8(rdram, d + sd::kAlpha, alpha);
        // Written directly and not through set_hidden, because the descriptor is published right
        // after in any case.
        runtime::write_u8(rdram, d + sd::kHidden, alpha == 0 ? 1 : 0);
        publish(rdram, ctx, d);
        // The shown field is left alone here, so a setting changed while the row is invisible is
        // still noticed when the row returns.
        if (alpha == 0) {
            runtime::return_u32(ctx, 1);
            return;
        }
    }
    if (!arrow) {
        const std::uint8_t port = port_of(rdram, view);
        // Ten bytes per port: port 2, row 4 is byte 24. icon_hidden has already ruled out rows
        // above 9.
        const std::uint32_t value = mem_u8(rdram, g_control_mappings.address + icon::kSettingsPerPort * (port & 0x3u) +
                                                      static_cast<std::uint32_t>(row));
        // The field holds the value plus 1, so 0 means nothing shown and yields -1, which no
        // setting equals; the first visible pass thus selects a cell. After value 7 the field
        // holds 8, and the next call compares with 7.
        const auto last = static_cast<std::int32_t>((parameter & icon::kShownMask) >> icon::kShownShift) - 1;
        if (static_cast<std::int32_t>(value) != last) {
            parameter = (parameter & ~icon::kShownMask) | (((value + 1) & 0xFFu) << icon::kShownShift);
            runtime::write_u32(rdram, d + sd::kParameter, parameter);
            // The exchange applies to the cell only. The field above keeps the real setting,
            // otherwise 25 would look changed on every call.
            const std::uint32_t cell =
                value == static_cast<std::uint32_t>(icon::kWideValue) && row < 2 ? icon::kWideCell : value;
            select_cell(rdram, ctx, d, mem_u32(rdram, kPlayerValueCells + 4 * cell));
        }
    }
    runtime::return_u32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kPlayerPageFunctionRows[] = {
    {routine::player_page_icon_update, player_page_icon_update, 0},
    {routine::player_page_drum_draw, player_page_drum_draw, 0},
    {routine::player_pages_draw, player_pages_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows player_pages_rows() { return kPlayerPageFunctionRows; }

}  // namespace game
