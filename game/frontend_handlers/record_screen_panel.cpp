// The record screen's note menu panel, drawn at the points of the menu's cards seen through the
// first view: its title, then the erase question (its box sized for the message, a blank line
// and the answers), the notice that the records were erased, or the eleven menu rows. The note
// rows show the port's notes counted from the selected one (above it those before it, below
// those after it) or, with none selected, from the head of the list; the walks over the notes
// are bounded. A row whose card lies inside the depth window or has faded out draws nothing.
#include "game/frontend_handlers/record_screen_panel.h"

#include "game/frontend/panel_entry_records.h"
#include "game/frontend/save_select_tables.h"
#include "game/frontend_handlers/record_screen_data.h"
#include "game/frontend_handlers/save_panel_text.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_colours.h"

namespace game {

namespace {

using save_panels::group_string;
using save_panels::message;
namespace pe = panel_entry;

// One Panel is built per draw and carries the pen position: draw() sets x_ and y_ from the title's
// projected model, and the question and the notice lay their lines out downwards from there. The
// menu rows ignore that pen and take a fresh point from their own model records. The prompt flag
// is tested first, so the question wins when both flags are 1. Text settings stay in force between
// calls, so block(), marker() and row() put back the alignment, font and spacing they change.
constexpr std::uint32_t kTitleModel = 17;
constexpr std::uint32_t kMarkerModel = 13;
constexpr std::uint32_t kPortValueModel = 14;
constexpr std::int32_t kNameWrap = 98;
constexpr std::int32_t kTightNameWidth = 141;

// The records of menu rows 0 to 10 stand first in the table, so list() passes the row number as
// the index; the title and the two markers use the higher indexes above.
std::uint32_t model(std::uint32_t index) { return g_records_models.address + pe::kBytes * index; }

std::int32_t distance(std::int32_t a, std::int32_t b) { return a > b ? a - b : b - a; }

// The note numbered `wanted` among the port's notes met walking from `from` (itself included).
std::uint32_t numbered_note(const std::uint8_t* rdram, std::uint32_t from, bool forward, std::int32_t wanted,
                            std::int32_t port) {
    // Counting starts at -1 so that the first note of the port is number 0: with `wanted` 0 the
    // answer is `from` itself when it belongs to the port, otherwise the first one after it that
    // does. A negative `wanted` matches nothing and gives 0.
    std::int32_t number = -1;
    std::uint32_t at = from;
    // The links are read from guest memory, and a chain that closes on itself would never give 0;
    // the step limit ends such a walk with the same result as running out of notes.
    for (std::int32_t step = 0; at != 0 && step < save_select::kEntryWalkLimit; ++step) {
        // The port test must come first: the number goes up only for notes of this port, so notes
        // of other ports are passed over without being counted.
        if (save_select::note_port(rdram, at) == port && ++number == wanted) return at;
        at = save_select::neighbour_cell(rdram, at, forward);
    }
    return 0;
}

class Panel {
public:
    Panel(std::uint8_t* rdram, GuestCpuContext* ctx)
        : rdram_(rdram),
          ctx_(ctx),
          text_(rdram, ctx),
          scale_(mem_f32(rdram, kRecordsLayout)),
          divisor_(mem_f32(rdram, kRecordsLayout + 20)),
          window_(save_panels::depth_window(rdram, kRecordPanelDepthWindow)),
          port_(runtime::mem_s8(rdram, g_records_port.address) & 3) {}

    void draw() {
        text_.align(0, 1);
        const std::uint32_t title = model(kTitleModel);
        const auto [x, y] = text_.project(0, title + pe::kPosition);
        x_ = x;
        y_ = y;
        text_.depth_curve(mem_f32(rdram_, title + pe::kPosition + 8) - 10.0f);
        text_.colour(1);
        text_.font(13);
        text_.colour(1);
        text_.draw_centred(message(rdram_, 47), x_, y_);
        // The title's line height is taken before the font changes, which leaves one blank line of
        // the title's font under it.
        y_ += 2 * text_.line_height();
        text_.font(10);
        if (runtime::mem_u8(rdram_, g_records_prompt.address) == 1) {
            question();
        } else if (runtime::mem_u8(rdram_, g_records_done.address) == 1) {
            notice();
        } else {
            list();
        }
    }

private:
    std::int16_t box_width() const { return runtime::mem_s16(rdram_, kRecordTextBox + 4); }
    std::int16_t box_height() const { return runtime::mem_s16(rdram_, kRecordTextBox + 6); }
    std::uint32_t box() const { return mem_u32(rdram_, g_records_box.address); }

    // The message with the prompt's text, or the text without a note.
    std::uint32_t message_text(std::uint32_t with_note, std::uint32_t without_note) {
        // Without a selected note the message is returned where it lies, unformatted; otherwise
        // the result is the text buffer, which has to be drawn before anything else is formatted
        // into it.
        if (record_screen::selected(rdram_) == 0) return message(rdram_, without_note);
        const std::uint32_t format = message(rdram_, with_note);
        if (format == 0) return 0;
        GuestCall(rdram_, ctx_)
            .u32(text_.buffer())
            .u32(format)
            .u32(g_records_prompt_text.address)
            .call(routine::text_sprintf);
        return text_.buffer();
    }
    // Lines are counted at the same width that block() draws with, so the boxes sized from this
    // number agree with the wrapping. No text counts as 0 lines.
    std::int32_t lines(std::uint32_t text) {
        if (text == 0) return 0;
        return static_cast<std::int32_t>(
            GuestCall(rdram_, ctx_).s32(box_width()).u32(text).call(routine::text_count_lines));
    }
    // Draws at the pen but does not move it; the caller advances y_ by the counted lines.
    // Alignment is changed for the block alone and then set to the value the answers are drawn
    // with.
    void block(std::uint32_t text) {
        text_.colour(1);
        text_.align(1, 3);
        if (text != 0) {
            GuestCall(rdram_, ctx_)
                .s32(static_cast<std::int16_t>(x_))
                .s32(static_cast<std::int16_t>(y_))
                .s32(box_width())
                .s32(box_height())
                .s32(-1)
                .u32(0)
                .u32(text)
                .call(routine::text_draw_block);
        }
        text_.align(0, 3);
    }

    void question() {
        text_.depth(0.0f);
        y_ += text_.line_height();
        const std::uint32_t text = message_text(143, 144);
        const std::int32_t n = lines(text);
        const std::int32_t lh = text_.line_height();
        const std::int32_t h = box_width() / 2;
        // The two extra lines are the blank one and the answers. With 3 message lines of height 10
        // the box runs from y_ - 4 to y_ + 54, and the answers stand at y_ + 40, leaving 4 below
        // them.
        text_.box(box(), x_ - h - 4, y_ - 4, x_ + h + 4, y_ + (n + 2) * lh + 4);
        block(text);
        y_ += (lines(text) + 1) * text_.line_height();
        const bool first = runtime::mem_u8(rdram_, g_records_answer.address) == 1;
        // Exactly one answer pulses: the first when the answer byte is 1, the second for every
        // other value. They are set 5 to each side of the centre, the first ending there and the
        // second starting there.
        text_.colour(first ? kPulsingTextColour : 1);
        text_.draw_ending_at(group_string(rdram_, 24, 0), x_ - 5, y_);
        text_.colour(first ? 1 : kPulsingTextColour);
        text_.draw(x_ + 5, y_, group_string(rdram_, 24, 1));
    }

    void notice() {
        text_.depth(0.0f);
        y_ += text_.line_height();
        const std::uint32_t text = message_text(146, 147);
        const std::int32_t n = lines(text);
        const std::int32_t h = box_width() / 2;
        // No answers follow the notice, so the box covers just the message lines and the margin of
        // 4.
        text_.box(box(), x_ - h - 4, y_ - 4, x_ + h + 4, y_ + n * text_.line_height() + 4);
        block(text);
    }

    std::int32_t offx(std::int32_t px, float k) const { return save_panels::row_offset(px, k, scale_, divisor_); }

    // The note a note row stands for, 0 for none.
    std::uint32_t row_note(std::int32_t r) const {
        const std::uint32_t chosen = record_screen::selected(rdram_);
        // Rows 0 to 2 are not notes, so row 3 stands for note 0 of the port and row 10 for note 7.
        if (chosen == 0) return numbered_note(rdram_, save_select::first_cell(rdram_), true, r - 3, port_);
        const std::int32_t v = runtime::mem_s32(rdram_, g_records_cursor.address);
        // The chosen note sits on the cursor's row and the others are numbered by their distance
        // from it. With the cursor at 6, row 6 is the chosen note, row 4 the second one before it
        // and row 8 the second one after it.
        return numbered_note(rdram_, chosen, r >= v, distance(r, v), port_);
    }

    void list() {
        const std::int32_t cursor = runtime::mem_s32(rdram_, g_records_cursor.address);
        for (std::int32_t r = 0; r <= 10; ++r) {
            const std::uint32_t entry = model(static_cast<std::uint32_t>(r));
            // The box shared with the question and the notice is parked left of the screen, from x
            // -20 to -10, as the list has no frame.
            text_.box(box(), -20, 0, -10, 10);
            text_.depth_curve(mem_f32(rdram_, entry + pe::kPosition + 8) - 10.0f);
            const auto [px, py] = text_.project(0, entry + pe::kPosition);
            const std::int32_t kind = runtime::mem_s32(rdram_, entry + pe::kKind);
            const std::int32_t x = kind == 11 ? px : offx(px, kind == 9 ? 65.0f : 45.0f);
            // Only the port row puts its value at the port value model; the other rows get the
            // marker model's column, which is used when the cursor is on them.
            const std::int32_t vx = r == 1 ? offx(text_.project(0, model(kPortValueModel) + pe::kPosition).first, 25.0f)
                                           : offx(text_.project(0, model(kMarkerModel) + pe::kPosition).first, 45.0f);
            // Drawn before the row's own test, so the marker depends on its own key and alpha and
            // can show while the row itself is hidden. The alpha and colour it leaves are set
            // again below before the row's text.
            if (r >= 3 && r == cursor) marker(vx, py);
            const float key = mem_f32(rdram_, entry + pe::kValue);
            const std::uint8_t alpha = runtime::mem_u8(rdram_, entry + pe::kAlpha);
            // Both comparisons are strict: a row whose key equals an edge of the window is still
            // drawn.
            if ((window_.w1 < key && key < window_.w2) || alpha == 0) continue;
            text_.alpha(static_cast<float>(alpha));
            text_.pulse_defaults();
            text_.colour(key < window_.k ? 1 : kPulsingTextColour);
            row(r, x, vx, py);
            text_.line_height();
        }
    }

    void marker(std::int32_t vx, std::int32_t y) {
        const std::uint32_t m = model(kMarkerModel);
        const float key = mem_f32(rdram_, m + pe::kValue);
        const std::uint8_t alpha = runtime::mem_u8(rdram_, m + pe::kAlpha);
        // Here a key equal to either edge hides the marker, unlike the rows' test.
        if (!(key < window_.w1 || key > window_.w2) || alpha == 0) return;
        text_.alpha(static_cast<float>(alpha));
        text_.pulse_defaults();
        text_.colour(key < window_.k ? 1 : kPulsingTextColour);
        text_.font(11);
        text_.draw(vx, y, group_string(rdram_, 50, 2));
        text_.font(10);
    }

    void row(std::int32_t r, std::int32_t x, std::int32_t vx, std::int32_t y) {
        if (r == 0) {
            text_.draw(x, y, group_string(rdram_, 50, 0));
        } else if (r == 1) {
            text_.draw(x, y, group_string(rdram_, 50, 1));
            text_.draw(vx, y, mem_u32(rdram_, kPakPortLabels + 4 * static_cast<std::uint32_t>(port_)));
        } else if (r == 2) {
            // Only a port without usable notes shows this row; other statuses have no text.
            static constexpr std::uint32_t kTexts[] = {165, 169, 166, 168, 148};  // statuses -4 .. 0
            const std::int32_t m = runtime::mem_s32(rdram_, g_records_port_status.address + 4 * port_);
            if (m < -4 || m > 0) return;
            text_.colour(0);
            // Adding 4 turns status -4 to 0 into index 0 to 4, so status -3 shows message 169; the
            // range test above keeps the index inside the table.
            text_.draw_centred(message(rdram_, kTexts[m + 4]), x, y);
        } else {
            const std::uint32_t note = row_note(r);
            const std::uint32_t record = save_select::entry_of(rdram_, note);
            if (record == 0) return;
            const std::uint32_t name = record + save_entry::kName;
            // A name of width 141 or more is drawn with spacing 0. The spacing goes to -1 after
            // every name, so the next row's name is not measured with a wide one's setting.
            if (text_.width(name) >= kTightNameWidth) text_.char_spacing(0);
            text_.draw_wrapped(x, y, kNameWrap, name);
            text_.char_spacing(-1);
        }
    }

    std::uint8_t* rdram_;
    GuestCpuContext* ctx_;
    save_panels::PanelText text_;
    float scale_, divisor_;
    save_panels::DepthWindow window_;
    // Masked to 0..3 when the panel is built, since it indexes the port labels and the port
    // statuses; a stored -1 becomes 3.
    std::int32_t port_;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
};

}  // namespace

void overlay_a_func_803AA3D8(std::uint8_t* rdram, GuestCpuContext* ctx) {
    Panel(rdram, ctx).draw();
    // Set after drawing, so v0 is 1 whatever the guest calls made on the way returned.
    runtime::return_u32(ctx, 1);
}

namespace {

constexpr runtime::GuestFunctionRow kRecordScreenPanelRows[] = {
    {routine::overlay_a_func_803AA3D8, overlay_a_func_803AA3D8, 0},
};

}  // namespace

runtime::GuestFunctionRows record_screen_panel_rows() { return kRecordScreenPanelRows; }

}  // namespace game
