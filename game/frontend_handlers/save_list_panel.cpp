// The panel of a choosing player: the player's title over the picture board, a prompt while no
// entry is under the cursor, the texts of the fourteen list entries at their boards (the note
// names of the window counted out from the note under the cursor) and the marker text beside
// the cursor. A board whose depth key lies inside the panel's window, or that has faded out,
// has no text; names wider than the panel's limit are drawn tight and wrapped.
#include "game/frontend/save_select_previews.h"
#include "game/frontend/save_select_tables.h"
#include "game/frontend_handlers/save_panel_text.h"
#include "game/frontend_handlers/save_panels.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"

namespace game {

namespace {

using namespace save_select;
using namespace save_panels;
namespace pe = panel_entry;

constexpr std::uint32_t kTitleMessage = 29;
constexpr std::uint32_t kPromptMessage = 95;
constexpr std::uint32_t kMarkerMessage = 51;
constexpr std::uint32_t kFullMessage = 161;
constexpr std::uint32_t kLabelGroup = 21;
constexpr std::uint32_t kMarkerModel = 14;
constexpr std::uint32_t kPortMarkerModel = 15;
constexpr std::uint32_t kPictureModel = 16;

// The constructor reads the cursor row, player count, scales and depth window once, and every step
// of draw works from those values. Font, colour, alpha and depth live in the text library and
// carry over from step to step, so the order of the steps matters.
class ListPanel {
public:
    ListPanel(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p)
        : rdram_(rdram),
          ctx_(ctx),
          p_(p),
          text_(rdram, ctx),
          count_(player_count(rdram)),
          s_(panel_scale(rdram)),
          d_(offset_divisor(rdram)),
          window_(depth_window(rdram, kSaveListDepthWindow)),
          row_(cursor(rdram, p)),
          steady_(runtime::mem_u8(rdram, byte_of(g_save_select_options, p)) != 0) {}

    void draw() {
        // This is the same box that the chosen and keyboard panels size around their texts; here
        // it gets a small rectangle left of x 0.
        text_.box(runtime::mem_u32(rdram_, word_of(g_save_select_boxes, p_)), -20, 0, -10, 10);
        title();
        text_.font(12);
        if (row_ == 0) prompt();
        text_.line_height();
        // Set after the prompt, which uses font 12 for any player count. The entries and the
        // marker are then drawn in this font.
        text_.font(count_ == 1 ? 10 : 12);
        for (std::int32_t r = 0; r < kEntries; ++r) entry_row(r);
        marker();
        text_.align(0, 3);
        // The rows leave the last drawn board's alpha and depth in the text library; without this
        // reset, later text that sets neither would take them over.
        text_.alpha(-1.0f);
        text_.depth(0.0f);
    }

private:
    std::uint32_t model(std::uint32_t m) const { return preview_model(p_, m); }
    float z(std::uint32_t record) const { return mem_f32(rdram_, record + pe::kPosition + 8); }
    // The shift grows with the scale: px 200, k 45, scale 1 and divisor 100 give 200 - 135 = 65.
    std::int32_t offx(std::int32_t px, float k) const { return row_offset(px, k, s_, d_); }

    void title() {
        text_.font(count_ == 1 ? 13 : (count_ == 2 ? 11 : 12));
        // The title is formatted into the frame's buffer, with the player number counted from 1.
        // The projection below uses other parts of the frame, so the text is still whole when it
        // is drawn at the end.
        GuestCall(rdram_, ctx_)
            .u32(text_.buffer())
            .u32(kSaveTitleFormat)
            .u32(message(rdram_, kTitleMessage))
            .s32(p_ + 1)
            .call(routine::text_sprintf);
        text_.colour(runtime::mem_s32(rdram_, word_of(g_player_colour_index, p_)));
        text_.align(0, 1);
        const auto [tx, ty] = text_.project(p_, model(kPictureModel) + pe::kPosition);
        text_.depth_curve(z(model(kPictureModel)) - 10.0f);
        text_.colour(kWhite);
        text_.draw_centred(text_.buffer(), tx, ty);
    }

    void prompt() {
        const float depth = z(model(0));
        // The prompt has no board of its own: it stands at x 0 and a fixed height, at the depth of
        // entry 0's board, and moves in depth with it.
        const auto [qx, qy] = text_.project(p_, 0.0f, count_ == 1 ? 130.0f : 115.0f, depth);
        text_.depth_curve(depth - 10.0f);
        text_.colour(kWhite);
        text_.colour(kPulsingTextColour);
        text_.draw_centred(message(rdram_, kPromptMessage), qx, qy);
    }

    std::uint32_t label(std::int32_t r) const {
        // Rows 0 to 3 take the string of their own number and the note rows share string 3. A row
        // past the notes takes its number less 7, so a row 12 there would take string 5.
        const std::int32_t index = r <= 3 ? r : (r <= kLastNoteEntry ? 3 : r - 7);
        return group_string(rdram_, kLabelGroup, static_cast<std::uint32_t>(index));
    }

    void entry_row(std::int32_t r) {
        const std::uint32_t record = model(static_cast<std::uint32_t>(r));
        const auto point = start_row(rdram_, text_, p_, record, window_);
        // A hidden board ends the row here, before any text call. For a visible one start_row has
        // already set alpha, depth and a colour, and the branches below replace only the colour.
        if (!point) return;
        const auto [px, py] = *point;
        const std::uint32_t kind = runtime::mem_u32(rdram_, record + pe::kKind);
        // Kind 9 keeps the projected x unshifted; the other kinds move left by the scaled offset,
        // kind 7 further than the rest.
        const std::int32_t x = kind == 9 ? px : offx(px, kind == 7 ? 65.0f : 45.0f);
        if (r == kNoPakEntry) {
            text_.colour(row_ != 0 || steady_ ? kWhite : kPulsingTextColour);
            text_.draw(x, py, label(r));
        } else if (r == kPortEntry) {
            // The port's value takes its x from a second board but its y from this row's board, so
            // both texts stay on one line.
            const std::int32_t vx = offx(text_.project(p_, model(kPortMarkerModel) + pe::kPosition).first, 25.0f);
            text_.colour(row_ == kPortEntry ? kPulsingTextColour : kWhite);
            text_.draw(x, py, label(r));
            text_.draw(vx, py,
                       runtime::mem_u32(rdram_, kPakPortLabels + 4 * static_cast<std::uint32_t>(port(rdram_, p_))));
        } else if (r == kStatusEntry) {
            const std::int32_t mode = runtime::mem_s8(rdram_, byte_of(g_save_select_port_status, p_));
            // Three sources in rising priority: the entry's own label when the status has no text,
            // then the status text, then the message for a full port, which replaces either.
            std::uint32_t line = status_text(rdram_, mode);
            if (line == 0) line = label(r);
            if (port_full(rdram_, port(rdram_, p_))) line = message(rdram_, kFullMessage);
            text_.colour(kGrey);
            text_.draw_centred(line, x, py);
        } else if (is_note_entry(r)) {
            note_row(r, x, py);
        } else {
            std::int32_t colour = r == row_ ? kPulsingTextColour : kWhite;
            // Grey is tested after the cursor colour and so wins: the create row under the cursor
            // does not pulse while another player is naming, nor the delete row while another is
            // deleting.
            if (r == kCreateEntry && call_other(kNaming)) colour = kGrey;
            if (r == kDeleteEntry && call_other(kDeleting)) colour = kGrey;
            text_.colour(colour);
            text_.draw(x, py, label(r));
        }
        text_.line_height();
    }

    // Only kDeleting selects the state 4 routine; any other argument asks about state 3, so a
    // further state would need its own case here.
    bool call_other(std::int32_t state) {
        const std::uint32_t routine =
            state == kDeleting ? routine::fe_other_player_in_state_4 : routine::fe_other_player_in_state_3;
        return GuestCall(rdram_, ctx_).u32(0).s32(p_).call(routine) != 0;
    }

    void note_row(std::int32_t r, std::int32_t x, std::int32_t y) {
        const std::uint32_t selected = note_cell(rdram_, p_);
        const std::int32_t mode = runtime::mem_s8(rdram_, byte_of(g_save_select_port_status, p_));
        const std::uint32_t cell = row_note(rdram_, r, row_, selected, port(rdram_, p_), mode);
        // No note is left for this row, for instance when the port has fewer notes than the window
        // has rows, so nothing is drawn.
        if (cell == 0) return;
        std::int32_t colour = kWhite;
        // The player's own selection is tested first, so the note under the cursor is not greyed
        // even if another player has taken it. The guest routine is asked only about the other
        // notes.
        if (r == row_ && cell == selected) {
            colour = steady_ ? kWhite : kPulsingTextColour;
        } else if (GuestCall(rdram_, ctx_).u32(cell).u32(0).s32(p_).call(routine::fe_value_taken_by_other_player) !=
                   0) {
            colour = kGrey;
        }
        text_.colour(colour);
        draw_note_name(text_, x, y, count_, entry_of(rdram_, cell) + save_entry::kName);
    }

    void marker() {
        // The marker belongs to row 0 and the note rows; with the cursor on another row there is
        // none.
        if (row_ != 0 && !is_note_entry(row_)) return;
        const std::uint32_t record = model(kMarkerModel);
        const auto [px, my] = text_.project(p_, record + pe::kPosition);
        const std::int32_t mx = offx(px, 45.0f);
        text_.colour(runtime::mem_u8(rdram_, byte_of(g_save_select_options, p_)) == 1 ? kPulsingTextColour : kWhite);
        const float key = mem_f32(rdram_, record + pe::kValue);
        const std::uint8_t alpha = runtime::mem_u8(rdram_, record + pe::kAlpha);
        // The same window as in start_row, with the bounds themselves visible: for w1 10 and w2
        // 20, keys 10 and 20 are drawn and 15 is not. Unlike start_row, this step sets no depth,
        // so the marker takes the one already in the library.
        if (!(key <= window_.w1 || key >= window_.w2) || alpha == 0) return;
        text_.alpha(static_cast<float>(alpha));
        text_.pulse_defaults();
        text_.colour(key < window_.k ? kWhite : kPulsingTextColour);
        text_.draw(mx, my, message(rdram_, kMarkerMessage));
    }

    std::uint8_t* rdram_;
    GuestCpuContext* ctx_;
    std::int32_t p_;
    PanelText text_;
    std::int32_t count_;
    float s_, d_;
    DepthWindow window_;
    std::int32_t row_;
    bool steady_;
};

}  // namespace

void overlay_a_func_803A7B58(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The calling guest code passes the player in register S2. The range is checked first because
    // the constructor already uses p to index the per-player tables.
    const std::int32_t p = static_cast<std::int32_t>(ctx->r[runtime::kS2]);
    if (p < 0 || p >= kMaxPlayers) return;
    // The temporary lives until draw returns, and its guest stack frame with it.
    ListPanel(rdram, ctx, p).draw();
}

}  // namespace game
