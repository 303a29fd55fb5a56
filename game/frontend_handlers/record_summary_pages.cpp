// The record screen's two summary pages of a chosen note (nothing for everything stored): the
// totals over its records (distance, points, series counted, marks collected out of what there
// is to collect), and the list of courses and cups its progress has reached, in one centred
// column or, when it has reached some of both kinds, in two columns with a box twice as wide.
#include "game/core_services/player_records.h"
#include "game/frontend_handlers/record_pages.h"
#include "game/frontend_handlers/record_screen_data.h"
#include "game/frontend_handlers/save_panel_text.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"

namespace game {

namespace {

using save_panels::group_string;
using save_panels::message;

// Both pages draw through Text, which pairs the panel text with a formatter that writes into its
// buffer. The totals page reads the save data directly, once the whole span it needs is known to
// lie in guest RAM, and always prints seven rows. The progress page instead has the progress
// tables counted for the note, then looks through them twice: first to choose the layout, then to
// draw the lines. Both frame their text last, when its extent is known.
constexpr std::uint32_t kCourseOffset = 140;
constexpr std::uint32_t kCourseBytes = 96;
constexpr std::uint32_t kEventOffset = 12;
constexpr std::uint32_t kEventBytes = 64;
constexpr std::uint32_t kCountOffset = 0x57C;
constexpr std::uint32_t kCountBytes = 12;
// The three areas read follow one another: courses 0 to 11 fill bytes 140 to 1291, events 20 to 23
// fill 1292 to 1547, and counts 12 to 19 fill 1548 to 1643. The end of the last count, 1644,
// therefore covers every read of the totals page.
constexpr std::uint32_t kSaveDataReadBytes = kCountOffset + kCountBytes * 20;
constexpr std::uint32_t kUnitSetting = 9;
constexpr std::uint32_t kCourses = 19;
constexpr std::uint32_t kCups = 4;

// Masks are passed unshifted, so all 16 bits have to be looked at: marks of 0x0703 give 2 for the
// low byte and 3 for the high one.
std::uint32_t bits(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t value) {
    return GuestCall(rdram, ctx).u32(value).u32(16).call(routine::bit_count);
}

class Text {
public:
    Text(std::uint8_t* rdram, GuestCpuContext* ctx) : rdram_(rdram), ctx_(ctx), text_(rdram, ctx) {}
    save_panels::PanelText& text() { return text_; }
    // Returns the panel's text buffer, which the next call overwrites, so each result is drawn
    // before another is made. Arguments a format does not use are passed as 0.
    std::uint32_t format(std::uint32_t format, std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0) {
        GuestCall(rdram_, ctx_).u32(text_.buffer()).u32(format).u32(a).u32(b).u32(c).call(routine::text_sprintf);
        return text_.buffer();
    }

private:
    std::uint8_t* rdram_;
    GuestCpuContext* ctx_;
    save_panels::PanelText text_;
};

}  // namespace

void overlay_a_func_803ABEC8(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (record_screen::selected(rdram) == 0) return;
    Text t(rdram, ctx);
    t.text().align(0, 3);
    const std::uint32_t base = record_screen::save_base(rdram);
    // save_base vouches for the first 4 bytes only; this test covers the rest, so the loops below
    // need no checks of their own.
    if (base == 0 || runtime::guest_ram_bytes_from(base) < kSaveDataReadBytes) return;
    std::int32_t total = 0;
    std::int32_t w = 0;
    std::uint16_t h86 = 0, h84 = 0, h82 = 0, h80 = 0, h7e = 0;
    for (std::uint32_t c = 0; c < 12; ++c) {
        const std::uint32_t course = base + kCourseOffset + kCourseBytes * c;
        total += mem_s32(rdram, course + 0x58);
        // Marks are taken from the first six courses only: 6 times 8 bits per byte gives the 48
        // shown as the most there is. The four events below give 32 in the same way.
        if (c < 6) {
            const std::uint32_t marks = mem_u16(rdram, course + 0x5C);
            h84 = static_cast<std::uint16_t>(h84 + bits(rdram, ctx, marks & 0xFF));
            h82 = static_cast<std::uint16_t>(h82 + bits(rdram, ctx, marks & 0xFF00));
        }
    }
    for (std::uint32_t i = 20; i < 24; ++i) {
        const std::uint32_t event = base + kEventOffset + kEventBytes * i;
        w += mem_s32(rdram, event + 0x0C);
        const std::uint32_t marks = mem_u16(rdram, event + 0x3C);
        h80 = static_cast<std::uint16_t>(h80 + bits(rdram, ctx, marks & 0xFF));
        h7e = static_cast<std::uint16_t>(h7e + bits(rdram, ctx, marks & 0xFF00));
    }
    for (std::uint32_t i = 12; i < 20; ++i) {
        // The sum is kept to 16 bits, so it wraps at 65536.
        h86 = static_cast<std::uint16_t>(h86 + mem_u16(rdram, base + kCountOffset + kCountBytes * i + 8));
    }
    const bool other_unit = runtime::mem_s8(rdram, g_settings.address + kUnitSetting) != 0;
    t.text().font(11);
    t.text().colour(1);
    std::uint32_t distance = static_cast<std::uint32_t>(total);
    // The total is in tenths of the shown unit. 1234 prints as the pair 123 and 4; in the other
    // unit 12340 / 6 gives 2056, printed as 205 and 6.
    if (other_unit) distance = 10u * distance / 6u;
    const std::uint32_t values[7][2] = {{distance / 10u, distance % 10u},
                                        {static_cast<std::uint32_t>(w), 0},
                                        {h86, 0},
                                        {h84, 48},
                                        {h82, 48},
                                        {h80, 32},
                                        {h7e, 32}};
    std::int32_t y = 90;
    for (std::uint32_t row = 0; row < 7; ++row) {
        const std::uint32_t label = row == 0 && other_unit ? group_string(rdram, 28, 7) : group_string(rdram, 33, row);
        t.text().draw_ending_at(label, 176, y);
        std::uint32_t format = kRecordSummaryFormats[row];
        // The first row changes its label and its format together with the unit; the other rows do
        // not depend on the setting.
        if (row == 0 && other_unit) format = kRecordSummaryOtherUnitFormat;
        t.text().draw(184, y, t.format(format, values[row][0], values[row][1]));
        y += t.text().line_height();
    }
    t.text().box(runtime::mem_u32(rdram, g_records_box.address), 12, 86, 308, 94 + 7 * t.text().line_height());
}

void fe_record_draw_progress(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (record_screen::selected(rdram) == 0) return;
    Text t(rdram, ctx);
    t.text().align(0, 3);
    // Has to run before the two tests below read the tables, which until then do not hold this
    // note's progress alone.
    record_screen::chosen_note_progress(rdram, ctx);
    const auto course = [&](std::uint32_t e) { return mem_u8(rdram, g_progress_table_1.address + e) != 0; };
    const auto cup = [&](std::uint32_t e) { return mem_u8(rdram, g_progress_table_3.address + e) != 0; };
    bool a = false;
    // These entries and those of the next loop are exactly the ones the drawing loop lets through,
    // so a and b tell beforehand whether each group will have lines.
    for (std::uint32_t e : {4u, 5u, 10u, 11u, 12u, 13u}) a = a || course(e);
    bool b = false;
    for (std::uint32_t e = 15; e <= 18; ++e) b = b || course(e);
    for (std::uint32_t e = 1; e < kCups; ++e) b = b || cup(e);
    t.text().font(12);
    t.text().colour(1);
    std::int32_t y = 90;
    std::int32_t bottom = 90;
    std::uint32_t widest = 20;
    // The first column moves to the left half only when both groups have lines; a single group
    // stays centred at 160.
    std::int32_t x = !a ? 160 : (b ? 80 : 160);
    const auto line = [&](std::uint32_t text) {
        t.text().draw_centred(text, x, y);
        const std::uint32_t width = static_cast<std::uint32_t>(t.text().width(text));
        if (width > widest) widest = width;
        y += t.text().line_height();
    };
    for (std::uint32_t e = 0; e < kCourses; ++e) {
        // Entry 14 is never listed itself, but the change of column has to come before the skip
        // below. With both groups present the second column starts again at the top.
        if (e == 14) {
            x = 160;
            if (a && b) {
                x = 240;
                y = 90;
            }
        }
        if (e <= 3 || (e >= 6 && e <= 9) || e == 14 || !course(e)) continue;
        line(runtime::mem_u32(rdram, kUnlockNamesA + 4 * e));
        // Keeps the foot of the first column before y goes back to 90: five lines of height 10
        // leave 140, and a second column ending at 110 does not shorten the box.
        if (y >= bottom) bottom = y;
    }
    // Cups carry on under the courses in whatever column is current, and numbering starts at 1.
    for (std::uint32_t e = 1; e < kCups; ++e) {
        if (!cup(e)) continue;
        line(t.format(kRecordProgressFormat, group_string(rdram, 44, e), message(rdram, 42)));
    }
    if (!a && !b) {
        x = 160;
        for (std::uint32_t n = 57; n <= 60; ++n) line(message(rdram, n));
    }
    // 160 is the distance between the columns. A widest line of 60 gives 220 and a box from 42 to
    // 278, which leaves 8 beside the columns' text at 50 and 270.
    if (a && b) widest += 160;
    if (y > bottom) bottom = y;
    // The guest's 32-bit sums: a width the text library cannot measure wraps as it would there.
    const std::uint32_t half = widest / 2;
    t.text().box(runtime::mem_u32(rdram, g_records_box.address), static_cast<std::int32_t>(152u - half), 86,
                 static_cast<std::int32_t>(168u + half), bottom + 4);
}

}  // namespace game
