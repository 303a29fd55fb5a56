// The panel of a player deleting a note: under its title either the question whether to delete
// the note (its name, then the two answers with the chosen one pulsing), the message that it
// was deleted, or the list of the port's notes with the ones that may not be chosen drawn
// apart. The question and the message size the player's box around their lines; the list
// moves it off screen.
#include "game/frontend/save_select_previews.h"
#include "game/frontend/save_select_tables.h"
#include "game/frontend_handlers/save_panel_text.h"
#include "game/frontend_handlers/save_panels.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/record_names.h"
#include "runtime/base/float_conversion.h"

namespace game {

namespace {

using namespace save_select;
using namespace save_panels;
namespace pe = panel_entry;

// The entry routine checks the player number and builds a ConfirmPanel for one draw. draw() places
// the title, then takes one of three ways, with the asking flag tested before the done flag. The
// question and the message share a sequence: open_block() fixes the top, the text is formatted
// into the buffer, draw_block() draws and counts it, and size_box() closes the frame at the y_
// reached. The list works from the model record of each row and leaves y_ alone.
constexpr std::uint32_t kTitleMessage = 140;
constexpr std::uint32_t kQuestionStart = 141;
constexpr std::uint32_t kQuestionEnd = 142;
constexpr std::uint32_t kDeletedFormat = 145;
constexpr std::uint32_t kAnswerGroup = 24;
constexpr std::uint32_t kLabelGroup = 21;
constexpr std::uint32_t kPictureModel = 16;
constexpr std::uint32_t kPortMarkerModel = 15;

// Everything is looked up by the player number p, which must already be in range: the constructor
// reads that player's layout at once.
class ConfirmPanel {
public:
    ConfirmPanel(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p)
        : rdram_(rdram),
          ctx_(ctx),
          p_(p),
          text_(rdram, ctx),
          count_(player_count(rdram)),
          s_(panel_scale(rdram)),
          d_(offset_divisor(rdram)),
          layout_(panel_layout(rdram, p)) {}

    void draw() {
        text_.font(count_ == 1 ? 13 : 12);
        text_.colour(runtime::mem_s32(rdram_, word_of(g_player_colour_index, p_)));
        text_.align(0, 1);
        const std::uint32_t picture = preview_model(p_, kPictureModel);
        const auto [tx, ty] = text_.project(p_, picture + pe::kPosition);
        tx_ = tx;
        text_.depth_curve(mem_f32(rdram_, picture + pe::kPosition + 8) - 10.0f);
        text_.colour(kWhite);
        text_.draw_centred(message(rdram_, kTitleMessage), tx_, ty);
        y_ = ty + text_.line_height();
        // A single player gets separate fonts for title and body; with more players both use font
        // 12. The title's line height is added before this change.
        text_.font(count_ == 1 ? 10 : 12);
        if (flag(g_save_delete_asking)) {
            question();
            size_box();
        } else if (flag(g_save_delete_done)) {
            deleted();
            size_box();
        } else {
            list();
        }
        // The three ways leave different settings behind, so alignment, alpha and depth are set
        // here for all of them.
        text_.align(0, 3);
        text_.alpha(-1.0f);
        text_.depth(0.0f);
    }

private:
    // Only the value 1 counts as set.
    bool flag(const GuestGlobal& table) const { return runtime::mem_u8(rdram_, byte_of(table, p_)) == 1; }
    // Each player has a name slot of fixed size. The question and the deleted message both read it
    // instead of the note's entry, so the message does not need the note to be there still.
    std::uint32_t asked_name() const {
        return g_save_delete_name.address + kNameBytes * static_cast<std::uint32_t>(p_);
    }
    // The layout keeps the width as a 32-bit word; in the guest's big-endian order +2 is its low
    // half, the 16-bit width the text routines are given. size_box() reads the whole word.
    std::int16_t block_width() const { return runtime::mem_s16(rdram_, layout_ + kLayoutWidth + 2); }
    std::int32_t offx(std::int32_t px, float k) const { return row_offset(px, k, s_, d_); }

    void open_block() {
        text_.align(0, 3);
        text_.depth_curve(0.0f);
        y_ += text_.line_height();
        // Taken before the text moves y_ down, because size_box() needs the top of the block after
        // y_ has reached its end.
        top_ = static_cast<std::int16_t>(y_ - 4);
    }

    // The formatted lines in the layout's block; the number of lines they took.
    std::int32_t draw_block() {
        text_.colour(kWhite);
        text_.align(1, 3);
        // What is left between the pen and the bottom of the layout: top 60, height 100 and y_ 90
        // leave 70.
        const std::int32_t height =
            runtime::mem_s32(rdram_, layout_ + kLayoutHeight) + runtime::mem_s32(rdram_, layout_ + kLayoutTop) - y_;
        GuestCall(rdram_, ctx_)
            .s32(static_cast<std::int16_t>(tx_))
            .s32(static_cast<std::int16_t>(y_))
            .s32(block_width())
            .s32(static_cast<std::int16_t>(height))
            .s32(-1)
            .u32(0)
            .u32(text_.buffer())
            .call(routine::text_draw_block);
        text_.align(0, 3);
        // Counted at the width used for drawing, so callers can advance y_ by the wrapped lines;
        // this method does not move y_ itself.
        return static_cast<std::int32_t>(
            GuestCall(rdram_, ctx_).s32(block_width()).u32(text_.buffer()).call(routine::text_count_lines));
    }

    void question() {
        open_block();
        GuestCall(rdram_, ctx_)
            .u32(text_.buffer())
            .u32(kSaveQuestionFormat)
            .u32(message(rdram_, kQuestionStart))
            .u32(asked_name())
            .u32(message(rdram_, kQuestionEnd))
            .call(routine::text_sprintf);
        // One blank line separates the question from the answers. From y_ 90, 3 lines of height 10
        // put the answers at 130 and y_ ends at 140, so the box reaches from 86 to 144.
        y_ += (draw_block() + 1) * text_.line_height();
        const bool yes = flag(g_save_delete_choice);
        text_.colour(yes ? kPulsingTextColour : kWhite);
        text_.draw_ending_at(group_string(rdram_, kAnswerGroup, 0), tx_ - 5, y_);
        text_.colour(yes ? kWhite : kPulsingTextColour);
        text_.draw(tx_ + 5, y_, group_string(rdram_, kAnswerGroup, 1));
        y_ += text_.line_height();
    }

    void deleted() {
        open_block();
        const std::uint32_t format = message(rdram_, kDeletedFormat);
        if (format == 0) {
            // Without a format the buffer is made an empty string, as draw_block() would otherwise
            // draw whatever was formatted there last.
            runtime::write_u8(rdram_, text_.buffer(), 0);
        } else {
            GuestCall(rdram_, ctx_).u32(text_.buffer()).u32(format).u32(asked_name()).call(routine::text_sprintf);
        }
        y_ += draw_block() * text_.line_height();
    }

    // Valid only after open_block() and the text, since it frames from top_ to the final y_ with a
    // margin of 4 on each side.
    void size_box() {
        const std::int32_t half = runtime::mem_s32(rdram_, layout_ + kLayoutWidth) / 2;
        text_.box(runtime::mem_u32(rdram_, word_of(g_save_select_boxes, p_)), tx_ - half - 4, top_, tx_ + half + 4,
                  y_ + 4);
    }

    void list() {
        text_.box(runtime::mem_u32(rdram_, word_of(g_save_select_boxes, p_)), -20, 0, -10, 10);
        const DepthWindow window = depth_window(rdram_, kSaveConfirmDepthWindow);
        for (std::int32_t r = 0; r < kEntries; ++r) {
            const std::uint32_t record = preview_model(p_, static_cast<std::uint32_t>(r));
            const auto point = start_row(rdram_, text_, p_, record, window);
            // A row for which start_row gives no point is left out completely.
            if (!point) continue;
            const auto [px, py] = *point;
            const std::uint32_t kind = runtime::mem_u32(rdram_, record + pe::kKind);
            // The row's kind sets how far its text stands from the projected point; kinds other
            // than 9 and 7 share the last value.
            const std::int32_t x = offx(px, kind == 9 ? 105.0f : (kind == 7 ? 65.0f : 45.0f));
            list_row(r, x, py);
            text_.line_height();
        }
    }

    void list_row(std::int32_t r, std::int32_t x, std::int32_t y) {
        // The cursor is the row number this player stands on; rows are compared with it to find
        // the one that pulses.
        const std::int32_t v = runtime::mem_s8(rdram_, byte_of(g_save_delete_cursor, p_));
        if (r == kPortEntry) {
            const std::int32_t vx =
                offx(text_.project(p_, preview_model(p_, kPortMarkerModel) + pe::kPosition).first, 25.0f);
            text_.colour(v == kPortEntry ? kPulsingTextColour : kWhite);
            text_.draw(x, y, group_string(rdram_, kLabelGroup, 1));
            text_.draw(vx, y,
                       runtime::mem_u32(rdram_, kPakPortLabels + 4 * static_cast<std::uint32_t>(port(rdram_, p_))));
        } else if (r == kStatusEntry) {
            const std::int32_t mode = runtime::mem_s8(rdram_, byte_of(g_save_select_port_status, p_));
            std::uint32_t line = status_text(rdram_, mode);
            // A status without a text of its own falls back to the general label.
            if (line == 0) line = group_string(rdram_, kLabelGroup, 2);
            // Moves the centre of the line right of the row's x by 19500 * s_ / d_, cut toward
            // zero: with s_ 1 and d_ 300 that is 65.
            const std::int32_t x2 = runtime::guest_convert_to_s32(static_cast<float>(x) + (300.0f * (65.0f * s_)) / d_,
                                                                  runtime::GuestRoundingMode::TowardZero);
            text_.colour(kGrey);
            text_.draw_centred(line, x2, y);
        } else if (is_note_entry(r)) {
            note_row(r, v, x, y);
        }
    }

    void note_row(std::int32_t r, std::int32_t v, std::int32_t x, std::int32_t y) {
        const std::uint32_t selected = note_cell(rdram_, p_);
        const std::int32_t mode = runtime::mem_s8(rdram_, byte_of(g_save_select_port_status, p_));
        const std::uint32_t cell = row_note(rdram_, r, v, selected, port(rdram_, p_), mode);
        if (cell == 0) return;
        std::int32_t colour = kWhite;
        // Both must hold: a note under the cursor that is not yet the selected one is coloured
        // like any other row.
        if (r == v && cell == selected) {
            colour = kPulsingTextColour;
        } else {
            if (GuestCall(rdram_, ctx_).u32(cell).u32(0).s32(p_).call(routine::fe_value_taken_by_other_player) != 0) {
                colour = kGrey;
            }
            // Tested last, so a note that may not be chosen keeps this colour even when another
            // player has taken it.
            if (!enabled(rdram_, p_, r)) colour = kUnavailable;
        }
        text_.colour(colour);
        draw_note_name(text_, x, y, count_, entry_of(rdram_, cell) + save_entry::kName);
    }

    std::uint8_t* rdram_;
    GuestCpuContext* ctx_;
    std::int32_t p_;
    PanelText text_;
    std::int32_t count_;
    float s_, d_;
    std::uint32_t layout_;
    std::int32_t tx_ = 0;
    std::int32_t y_ = 0;
    std::int16_t top_ = 0;
};

}  // namespace

void overlay_a_func_803A9088(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The player number comes in s2, not in an argument register. Outside 0 to kMaxPlayers - 1
    // nothing is drawn, which keeps the per-player tables from being read past their ends.
    const std::int32_t p = static_cast<std::int32_t>(ctx->r[runtime::kS2]);
    if (p >= 0 && p < kMaxPlayers) ConfirmPanel(rdram, ctx, p).draw();
}

}  // namespace game
