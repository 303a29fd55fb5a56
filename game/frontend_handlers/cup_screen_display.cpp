// What the progress screen shows in 2D, drawn every frame from the screen's state: the title
// and the labels of the cards where the cards land on screen (labels of cards far back are left
// out, the ones nearest pulse), and in front of the scene one page in a frame box sized to its
// widest line: the code keyboard with the code so far, the yes/no question before starting
// anew, the final placing of a finished game, the cup information, the standings table, or the
// summary of the game in progress. Without a page the box is parked off screen.
#include "game/frontend_handlers/cup_screen_display.h"

#include "game/core_services/player_records.h"
#include "game/frontend/entrant_records.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/progress_screen.h"
#include "game/frontend_handlers/handler_text_calls.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_colours.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_cpu_context.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace pe = panel_entry;
namespace ht = handler_text;

constexpr std::int32_t kCentre = 160;
constexpr std::int32_t kPlain = 1;
constexpr std::uint32_t kLineBytes = 256;
// Starting width of a page: with nothing wider than 20, `Page::box` spans x 146 to 174.
constexpr std::uint16_t kNarrowest = 20;
constexpr float kLabelShift = 35.0f;
// The first four scene entries are the labelled cards. Entries 4 to 6 serve here as anchors, read
// for their position alone.
constexpr std::uint32_t kLabels = 4;
constexpr std::uint32_t kRaceAnchor = 4;
constexpr std::uint32_t kCupAnchor = 5;
constexpr std::uint32_t kTitleAnchor = 6;
constexpr std::uint32_t kCupNamesGroup = 44;
constexpr std::uint32_t kPlacesGroup = 54;

std::uint32_t message(const std::uint8_t* rdram, std::uint32_t n) { return text_bank_message(rdram, n); }
std::uint32_t group(const std::uint8_t* rdram, std::uint32_t g, std::uint32_t i) {
    return text_bank_group_string(rdram, g, i);
}
void font(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t f) { ht::select_font(rdram, ctx, f); }
void colour(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t c) { ht::colour_index(rdram, ctx, c); }

// Text address 0 stands for no text and is skipped before it is measured. The font has to be
// selected beforehand, because the centring works from the measured text.
void draw_centred(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t centre, std::int32_t y, std::uint32_t text) {
    if (text == 0) return;
    ht::draw(rdram, ctx, ht::centre_x(rdram, ctx, text, centre), y, text);
}
// The measure of an empty text comes out below 0; held unsigned it would stretch the box across
// the whole coordinate range, so it counts as 0 and the box keeps its least width.
std::uint16_t width(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t text) {
    if (text == 0) return 0;
    const auto measured = static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(text).s32(-1).call(routine::text_width));
    // Clamp while the value is still signed: -1 cast straight to 16 bits would be 65535 and would
    // win every comparison in `wider`.
    return static_cast<std::uint16_t>(measured < 0 ? 0 : measured);
}
std::uint16_t wider(std::uint16_t a, std::uint16_t b) { return a > b ? a : b; }

// The routine returns its result through guest memory, two signed halfwords with x at offset 0 and
// y at offset 2. The word is zeroed first, so both read as 0 if nothing is written there.
void project(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t entry, std::int32_t* x, std::int32_t* y) {
    runtime::GuestStackFrame screen(ctx, 8);
    runtime::write_u32(rdram, screen.address(), 0);
    GuestCall(rdram, ctx)
        .u32(0)
        .u32(entry + pe::kPosition)
        .u32(g_view_records.address)
        .u32(0)
        .u32(screen.address())
        .call(routine::project_point_to_screen);
    *x = mem_s16(rdram, screen.address());
    *y = mem_s16(rdram, screen.address() + 2);
}

std::uint32_t scene_entry(std::uint32_t index) { return g_progress_models.address + pe::kBytes * index; }
// With no progress record each field reads as 0, so callers need no check of their own. A race
// index of 0 then counts as equal to the completed count.
std::int32_t record_byte(const std::uint8_t* rdram, std::uint32_t field) {
    const std::uint32_t record = progress_record_address(rdram);
    return record == 0 ? 0 : mem_u8(rdram, record + field);
}
// Zero-based race index: labels show it plus one, and the standings use it as a byte offset into
// each entrant's per-race results.
std::int32_t race(const std::uint8_t* rdram) { return mem_s16(rdram, g_progress_start_from.address); }

// A page's lines: each centred on the screen's middle, the widest remembered for the box.
class Page {
public:
    // `top_` stays put while `y_` moves down with each line, so `box` knows both edges once the
    // page is complete.
    Page(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t top)
        : rdram_(rdram), ctx_(ctx), top_(top), y_(top), line_(ctx, kLineBytes) {}

    // One buffer serves the whole page. `formatted` and `built` both overwrite it, so their result
    // has to be passed to `line` before the next text is made.
    std::uint32_t buffer() const { return line_.address(); }
    // A text address of 0 draws nothing and adds no width, yet still takes up a line, so the lines
    // below keep their places.
    void line(std::uint32_t text) {
        widest_ = wider(widest_, width(rdram_, ctx_, text));
        draw_centred(rdram_, ctx_, kCentre, y_, text);
        y_ += ht::line_height(rdram_, ctx_);
    }
    // The first line: no narrower than the box's least width.
    void first_line(std::uint32_t text) {
        // This assigns the width instead of comparing it, so calling it after other lines would
        // forget how wide they were.
        widest_ = kNarrowest;
        line(text);
    }
    void skip(std::int32_t lines) { y_ += lines * ht::line_height(rdram_, ctx_); }
    // Fills the buffer with a format of two strings.
    std::uint32_t formatted(std::uint32_t format, std::uint32_t a, std::uint32_t b) {
        GuestCall(rdram_, ctx_).u32(buffer()).u32(format).u32(a).u32(b).call(routine::text_sprintf);
        return buffer();
    }
    // Runs a line builder into the buffer (s0), for player 0 (s1, s2).
    std::uint32_t built(std::uint32_t builder) {
        // The builders take their input in s0 to s2, registers a MIPS routine must hand back
        // unchanged. They are saved here and restored after the call so that the guest caller
        // finds its own values again.
        const std::uint64_t kept[3] = {ctx_->r[runtime::kS0], ctx_->r[runtime::kS0 + 1], ctx_->r[runtime::kS0 + 2]};
        ctx_->r[runtime::kS0] = runtime::sign_extend(buffer());
        ctx_->r[runtime::kS0 + 1] = 0;
        ctx_->r[runtime::kS0 + 2] = 0;
        GuestCall(rdram_, ctx_).call(builder);
        for (int i = 0; i < 3; ++i) ctx_->r[runtime::kS0 + i] = kept[i];
        return buffer();
    }
    // Call this after the last line, when `y_` is already one line height below it. The halving is
    // integer division: a widest line of 101 gives 50, so x runs from 106 to 214, with 4 units of
    // margin above and below.
    void box() { set_box(rdram_, ctx_, 156 - widest_ / 2, top_ - 4, 164 + widest_ / 2, y_ + 4); }
    std::int32_t y() const { return y_; }
    // Static so that pages with a fixed layout can place the box without building a `Page`. A box
    // pointer of 0 means there is no box to move, and the call does nothing.
    static void set_box(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                        std::int32_t y1) {
        const std::uint32_t box = mem_u32(rdram, g_progress_box.address);
        if (box != 0) GuestCall(rdram, ctx).u32(box).s32(x0).s32(y0).s32(x1).s32(y1).call(routine::ui_box_set_rect);
    }

private:
    std::uint8_t* rdram_;
    GuestCpuContext* ctx_;
    std::int32_t top_;
    std::int32_t y_;
    runtime::GuestStackFrame line_;
    std::uint16_t widest_ = 0;
};

// The shift to the left grows with the layout scale, and the fraction is cut off: sx 200 at scale
// 0.5 gives 200 - 17.5 = 182.5, hence 182.
std::int32_t label_x(const std::uint8_t* rdram, std::int32_t sx) {
    const float scale = mem_f32(rdram, kProgressLayout + progress_layout::kScale);
    return runtime::guest_convert_to_s32(static_cast<float>(sx) - scale * kLabelShift,
                                         runtime::GuestRoundingMode::TowardZero);
}

void draw_labels(std::uint8_t* rdram, GuestCpuContext* ctx) {
    font(rdram, ctx, 11);
    // Three consecutive floats: the lower and upper bound of the hidden range, then the value from
    // which a label pulses.
    const float low = mem_f32(rdram, kCupLabelHideRange);
    const float high = mem_f32(rdram, kCupLabelHideRange + 4);
    const float pulse_depth = mem_f32(rdram, kCupLabelHideRange + 8);
    for (std::uint32_t i = 0; i < kLabels; ++i) {
        const std::uint32_t entry = scene_entry(i);
        const float key = mem_f32(rdram, entry + pe::kValue);
        const std::uint8_t alpha = mem_u8(rdram, entry + pe::kAlpha);
        // Both bounds are exclusive, so a key equal to either one is still drawn. Skipping a card
        // also drops the second line that cards 1 and 2 carry.
        if ((low < key && key < high) || alpha == 0) continue;
        // The alpha stays in force for the card's second line too, so both fade together.
        ht::alpha(rdram, ctx, static_cast<float>(alpha));
        std::int32_t sx = 0;
        std::int32_t sy = 0;
        project(rdram, ctx, entry, &sx, &sy);
        ht::default_pulse_colours(rdram, ctx);
        colour(rdram, ctx, pulse_depth > key ? kPlain : kPulsingTextColour);
        ht::draw(rdram, ctx, label_x(rdram, sx), sy, group(rdram, 43, i));
        // Card 1 has a second line at the race anchor: message 176 when the completed count equals
        // the race index, otherwise message 82 with the race number, so index 2 is shown as 3.
        if (i == 1) {
            project(rdram, ctx, scene_entry(kRaceAnchor), &sx, &sy);
            // Declared outside the inner condition because `line` may point into this buffer and
            // is drawn after that block ends.
            runtime::GuestStackFrame text(ctx, kLineBytes);
            std::uint32_t line = message(rdram, 176);
            if (record_byte(rdram, progress_record::kCompleted) != race(rdram)) {
                GuestCall(rdram, ctx)
                    .u32(text.address())
                    .u32(kCupRaceFormat)
                    .u32(message(rdram, 82))
                    .s32(race(rdram) + 1)
                    .call(routine::text_sprintf);
                line = text.address();
            }
            ht::draw(rdram, ctx, label_x(rdram, sx), sy, line);
        } else if (i == 2) {
            // Card 2 adds the name of the currently selected level, placed at its own anchor.
            project(rdram, ctx, scene_entry(kCupAnchor), &sx, &sy);
            ht::draw(rdram, ctx, label_x(rdram, sx), sy,
                     group(rdram, kCupNamesGroup, mem_u32(rdram, g_progress_level.address)));
        }
    }
    // Alpha is shared drawing state. Without this reset the page drawn next would take on the last
    // card's fade.
    ht::alpha(rdram, ctx, ht::kOpaque);
}

// Resets what the title and labels left behind, including their vertical alignment of 1. It has to
// run before any line is added, since widths and line heights are taken from the selected font.
void page_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    ht::align(rdram, ctx, ht::kAlignLeft, ht::kAlignDefaultVertical);
    font(rdram, ctx, 11);
    colour(rdram, ctx, kPlain);
}

void final_placing_page(std::uint8_t* rdram, GuestCpuContext* ctx) {
    page_start(rdram, ctx);
    Page page(rdram, ctx, 153);
    // The cup comes from the stored record here, while the cup information page uses the level
    // selected on screen.
    const std::uint32_t cup = static_cast<std::uint32_t>(record_byte(rdram, progress_record::kLevel));
    page.first_line(page.formatted(kCupPlacingFormat, group(rdram, kCupNamesGroup, cup), message(rdram, 76)));
    page.skip(1);
    const std::uint32_t b = page.buffer();
    // The title has already been drawn, so its buffer can be reused. The zero byte makes it an
    // empty string for the appends below to build on.
    runtime::write_u8(rdram, b, 0);
    // The sentence is joined in this order. Entrant 0's overall place picks its wording from the
    // places group, and a part with address 0 is left out.
    const std::uint32_t parts[] = {message(rdram, 78),
                                   group(rdram, kPlacesGroup, mem_u8(rdram, entrant_record(0) + entrant::kChoice)),
                                   kCupPlacingText, message(rdram, 129)};
    for (std::uint32_t part : parts) {
        if (part != 0) GuestCall(rdram, ctx).u32(b).u32(part).call(routine::text_strcat);
    }
    page.line(b);
    page.line(page.built(routine::fe_text_line_msg80));
    page.box();
}

void cup_information_page(std::uint8_t* rdram, GuestCpuContext* ctx) {
    page_start(rdram, ctx);
    Page page(rdram, ctx, 129);
    const std::uint32_t cup = mem_u32(rdram, g_progress_level.address);
    page.first_line(page.formatted(kCupInfoFormat, group(rdram, kCupNamesGroup, cup), message(rdram, 42)));
    // The mask keeps the table index between 0 and 7 whatever the level holds.
    std::uint32_t count = mem_u32(rdram, kCodeLimits + 4 * (cup & 7u));
    // Without expanded memory the count is capped at 5 before it is multiplied: a table value of 8
    // becomes 5 and is shown as 10, or as 20 for cup 3.
    if (mem_u8(rdram, g_ram_expanded.address) == 0 && static_cast<std::int32_t>(count) >= 5) count = 5;
    const std::uint32_t multiplier = cup == 3 ? 4 : 2;
    GuestCall(rdram, ctx)
        .u32(page.buffer())
        .u32(kCupCountFormat)
        .u32(count * multiplier)
        .u32(message(rdram, 71))
        .call(routine::text_sprintf);
    page.line(page.buffer());
    page.box();
}

void summary_page(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_progress_in_progress.address) == 0) {
        // With no game in progress there is no text, but the box must still be moved: x -20 to -10
        // lies left of the screen.
        Page::set_box(rdram, ctx, -20, 100, -10, 120);
        return;
    }
    page_start(rdram, ctx);
    // The table has its own fixed coordinates, with columns at x 16 and 160 and rows from y 129,
    // so the box is a fixed rectangle around them. It is not measured line by line.
    if (mem_s32(rdram, g_progress_cursor.address) == 1) {
        GuestCall(rdram, ctx).call(routine::fe_standings_draw);
        Page::set_box(rdram, ctx, 12, 125, 308, 205);
        return;
    }
    Page page(rdram, ctx, 129);
    // This is the address of the cup's name, not its index as in the other pages. It points into
    // the text bank, so rewriting the page buffer leaves it intact.
    const std::uint32_t cup =
        group(rdram, kCupNamesGroup, static_cast<std::uint32_t>(record_byte(rdram, progress_record::kLevel)));
    // A game that cannot be continued gets a different title and no count lines. The last two
    // lines are common to both cases.
    if (mem_u8(rdram, g_progress_can_continue.address) == 0) {
        page.first_line(page.formatted(kCupSummaryTitleFormat, cup, message(rdram, 76)));
    } else {
        page.first_line(page.formatted(kCupCountsTitleFormat, cup, message(rdram, 67)));
        page.line(page.built(routine::fe_text_count_line_msg74));
        page.line(page.built(routine::fe_text_count_line_msg72));
    }
    page.skip(1);
    page.line(page.built(routine::fe_text_line_msg77));
    page.line(page.built(routine::fe_text_line_msg80));
    page.box();
}

// Builds a one-character string, so the buffer needs two bytes. Centring each character on its
// cell keeps the columns straight when glyphs differ in width; a zero character leaves the cell
// blank.
void one_character(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buffer, std::uint8_t c, std::int32_t x,
                   std::int32_t y) {
    runtime::write_u8(rdram, buffer, c);
    runtime::write_u8(rdram, buffer + 1, 0);
    draw_centred(rdram, ctx, x, y, buffer);
}

void code_page(std::uint8_t* rdram, GuestCpuContext* ctx) {
    page_start(rdram, ctx);
    draw_centred(rdram, ctx, kCentre, 59, message(rdram, 44));
    // Either flag brings up the same message, in colour 5. Its row at y 75 is reserved, so the
    // code below does not shift when it appears.
    if (mem_u8(rdram, g_code_invalid.address) != 0 || mem_u8(rdram, g_code_refused.address) != 0) {
        colour(rdram, ctx, 5);
        draw_centred(rdram, ctx, kCentre, 75, message(rdram, 134));
    }
    colour(rdram, ctx, 12);
    runtime::GuestStackFrame character(ctx, 8);
    std::int32_t x = 115;
    std::int32_t y = 91;
    // Two rows of ten cells, 9 apart: character 9 is centred at x 200 on y 91, and character 10
    // starts the next row at x 119 on y 100.
    for (std::uint32_t n = 0; n < 20; ++n) {
        one_character(rdram, ctx, character.address(), mem_u8(rdram, g_progress_code_text.address + n), x + 4, y);
        x += 9;
        if ((n + 1) % 10 == 0) {
            x = 115;
            y += 9;
        }
    }
    const std::int32_t cursor = mem_s16(rdram, g_code_key.address);
    const std::uint32_t charset = mem_u32(rdram, g_code_alphabet.address);
    // The whole 32-byte alphabet must lie within guest memory or no key is drawn. The loop still
    // runs in that case, because the end key's position comes from where it stops.
    const bool keys_present = runtime::guest_ram_bytes_from(charset) >= 32;
    x = 94;
    y = 126;
    // Remembers the row of the last key, as `y` moves on whenever a row of twelve fills up. With
    // 32 keys the last row holds eight, so the end key is centred at x 182 + 17 = 199 on y 148.
    std::int32_t last_y = y;
    for (std::int32_t n = 0; n < 32; ++n) {
        colour(rdram, ctx, n == cursor ? kPulsingTextColour : kPlain);
        if (keys_present) one_character(rdram, ctx, character.address(), mem_u8(rdram, charset + n), x + 5, y);
        last_y = y;
        x += 11;
        if ((n + 1) % 12 == 0) {
            x = 94;
            y += 11;
        }
    }
    colour(rdram, ctx, cursor == kCodeDeleteKey ? kPulsingTextColour : kPlain);
    const std::uint32_t end_text = mem_u32(rdram, kCodeDeleteText);
    if (runtime::guest_ram_bytes_from(end_text) != 0) draw_centred(rdram, ctx, x + 12 + 5, last_y, end_text);
    Page::set_box(rdram, ctx, 80, 55, 240, 165);
}

void question_page(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Centred alignment holds for the question and both answers, which makes 145 and 175 the
    // middles of the two words. It is set back to left before returning.
    ht::align(rdram, ctx, ht::kAlignCentred, ht::kAlignDefaultVertical);
    font(rdram, ctx, 11);
    colour(rdram, ctx, kPlain);
    const std::uint32_t question = message(rdram, 96);
    if (question != 0) {
        GuestCall(rdram, ctx)
            .s32(kCentre)
            .s32(59)
            .s32(140)
            .s32(78)
            .s32(-1)
            .s32(0)
            .u32(question)
            .call(routine::text_draw_block);
    }
    // The answers sit five line heights below the top of the question, however many lines its text
    // fills.
    const std::int32_t y = 59 + 5 * ht::line_height(rdram, ctx);
    // Any nonzero answer means yes. Exactly one of the two words pulses: entry 1 on the left for
    // yes, entry 0 on the right for no.
    const bool yes = mem_u8(rdram, g_progress_answer.address) != 0;
    colour(rdram, ctx, yes ? kPulsingTextColour : kPlain);
    ht::draw(rdram, ctx, 145, y, group(rdram, 24, 1));
    colour(rdram, ctx, yes ? kPlain : kPulsingTextColour);
    ht::draw(rdram, ctx, 175, y, group(rdram, 24, 0));
    ht::align(rdram, ctx, ht::kAlignLeft, ht::kAlignDefaultVertical);
    Page::set_box(rdram, ctx, 60, 55, 260, 130);
}

}  // namespace

void fe_cup_screen_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Set before the early return so that this path also reports 1, and again at the end because
    // the guest calls in between may change the return register.
    runtime::return_u32(ctx, 1);
    // Only the value 1 counts as a live scene. For anything else neither the text nor the box is
    // touched.
    if (mem_u32(rdram, g_progress_scene_live.address) != 1) return;
    ht::depth(rdram, ctx, 0.0f);
    ht::align(rdram, ctx, ht::kAlignLeft, 1);
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    // The title is placed by projecting its anchor each frame, so it follows the scene.
    project(rdram, ctx, scene_entry(kTitleAnchor), &sx, &sy);
    font(rdram, ctx, 13);
    colour(rdram, ctx, kPlain);
    draw_centred(rdram, ctx, sx, sy, message(rdram, 42));
    // Code entry takes precedence over the question, and both replace the card labels as well as
    // the page.
    if (mem_u8(rdram, g_progress_code_entry.address) != 0) {
        code_page(rdram, ctx);
    } else if (mem_u8(rdram, g_progress_prompt.address) != 0) {
        question_page(rdram, ctx);
    } else {
        draw_labels(rdram, ctx);
        // The final placing wins over the cursor. Cursor 2 shows the cup information, and every
        // other position goes to the summary, which itself separates out cursor 1 for the
        // standings.
        if (mem_u8(rdram, g_progress_preview_shown.address) != 0) {
            final_placing_page(rdram, ctx);
        } else if (mem_s32(rdram, g_progress_cursor.address) == 2) {
            cup_information_page(rdram, ctx);
        } else {
            summary_page(rdram, ctx);
        }
    }
    // Alignment and depth are shared drawing state, so they are put back for whatever is drawn
    // next.
    ht::align(rdram, ctx, ht::kAlignLeft, ht::kAlignDefaultVertical);
    ht::depth(rdram, ctx, ht::kNoDepth);
    runtime::return_u32(ctx, 1);
}

void fe_standings_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    font(rdram, ctx, 10);
    colour(rdram, ctx, kPlain);
    ht::font_height(rdram, ctx);
    const std::int32_t r = race(rdram);
    // When the completed count equals the race index, the table shows overall places and totals;
    // otherwise it shows the results of that single race.
    const bool overall = record_byte(rdram, progress_record::kCompleted) == r;
    const std::int32_t players = mem_s16(rdram, g_player_count.address);
    runtime::GuestStackFrame text(ctx, kLineBytes);
    for (std::uint32_t e = 0; e < kEntrants; ++e) {
        const std::uint32_t entrant = entrant_record(e);
        // Places count from 0. A single race is read from a byte array in the entrant's record,
        // indexed by race.
        const std::int32_t place =
            overall ? mem_u8(rdram, entrant + entrant::kChoice) : mem_u8(rdram, entrant + entrant::kRacePosition + r);
        // In a single race, the first entrant found with a place of 6 or more ends the table with
        // message 81 in place of further rows.
        if (!overall && place >= 6) {
            font(rdram, ctx, 10);
            colour(rdram, ctx, kPlain);
            draw_centred(rdram, ctx, kCentre, 165, message(rdram, 81));
            return;
        }
        // The place decides the cell, so entrants can be visited in any order. Places 0 to 2 fill
        // the left column and 3 to 5 the right: place 4 lands at x 160, y 24 + 129 = 153.
        const std::int32_t x0 = place < 3 ? 16 : 160;
        const std::int32_t y0 = 24 * (place % 3) + 129;
        // The first entrants are the players, who get colour 17 and the name from their save
        // profile. The others take theirs from a table indexed by driver.
        const bool player = static_cast<std::int32_t>(e) < players;
        colour(rdram, ctx, player ? 17 : kPlain);
        font(rdram, ctx, 5);
        ht::format_number(rdram, ctx, text.address(), kStandingsPlaceFormat, place + 1);
        draw_centred(rdram, ctx, x0 + 6, y0 + 1, text.address());
        font(rdram, ctx, 11);
        std::uint32_t name = 0;
        if (player) {
            // The name is two pointers away: the player's save context holds the address of the
            // profile, and the name lies inside that. Each address is checked against guest memory
            // before use, and a failed check leaves the name at 0, so the row appears without one.
            const std::uint32_t cell = mem_u32(rdram, player_record(e) + player_field::kSaveContext);
            const std::uint32_t profile = runtime::guest_ram_bytes_from(cell) < 4 ? 0 : mem_u32(rdram, cell);
            if (runtime::guest_ram_bytes_from(profile) > save_entry::kName) name = profile + save_entry::kName;
        } else {
            name = mem_u32(rdram, kEntrantNames + 4 * mem_u8(rdram, entrant + entrant::kDriver));
        }
        if (runtime::guest_ram_bytes_from(name) != 0) {
            // The name is copied into the row's buffer, and the fitted draw gets that copy, not
            // the stored name.
            GuestCall(rdram, ctx).u32(text.address()).u32(name).call(routine::text_strcpy);
            GuestCall(rdram, ctx).s32(x0 + 15).s32(y0 + 2).s32(120).u32(text.address()).call(routine::text_draw_fitted);
        }
        // Overall totals are 16-bit, while the points of one race are a single byte per race.
        const std::int32_t points = overall ? runtime::mem_u16(rdram, entrant + entrant::kNumber)
                                            : mem_u8(rdram, entrant + entrant::kRacePoints + r);
        ht::format_number(rdram, ctx, text.address(), kStandingsPointsFormat, points);
        const std::uint32_t unit = message(rdram, 130);
        if (unit != 0) GuestCall(rdram, ctx).u32(text.address()).u32(unit).call(routine::text_strcat);
        ht::draw(rdram, ctx, x0 + 15, y0 + 11, text.address());
    }
}

namespace {

// Pairs each guest routine address with the function that implements it; `summary_page` calls the
// standings by that address, not by a direct C++ call.
constexpr runtime::GuestFunctionRow kCupScreenDisplayRows[] = {
    {routine::fe_standings_draw, fe_standings_draw, 0},
    {routine::fe_cup_screen_draw, fe_cup_screen_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows cup_screen_display_rows() { return kCupScreenDisplayRows; }

}  // namespace game
