// The record screen's pages draw one record each as a column of labels (a text group, right
// aligned against the column) and values (left aligned after it), then fit the screen's frame
// box around them. Times are minutes, seconds and thousandths, converted as the console's
// compiler converts floats to unsigned numbers; distances in tenths may be shown in the second
// unit. Rows that only a chosen note keeps are left out for everything stored.
#include "game/frontend_handlers/record_pages.h"
#include "game/system/c_library/float_to_unsigned.h"

#include "game/frontend_handlers/record_screen_data.h"
#include "game/frontend_handlers/save_panel_text.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"

namespace game {

namespace {

using save_panels::group_string;

constexpr std::int32_t kLabelFont = 11;
constexpr std::int32_t kTimeFont = 2;
constexpr std::int32_t kWhite = 1;
// Four units above y 90, where the pages put their first line.
constexpr std::int32_t kBoxTop = 86;
constexpr std::uint32_t kUnitSetting = 9;

// Record sizes and offsets in the save data.
constexpr std::uint32_t kCourseBytes = 96;
constexpr std::uint32_t kCourseOffset = 140;
constexpr std::uint32_t kCountBytes = 12;
constexpr std::uint32_t kCountOffset = 0x57C;
constexpr std::uint32_t kEventBytes = 64;
constexpr std::uint32_t kEventOffset = 12;
constexpr std::uint32_t kArenaBytes = 24;
constexpr std::uint32_t kArenaOffset = 0x42C;
constexpr std::uint32_t kSeriesBytes = 28;
constexpr std::uint32_t kSeriesOffset = 0;

bool other_unit(const std::uint8_t* rdram) { return runtime::mem_s8(rdram, g_settings.address + kUnitSetting) != 0; }

// A page being drawn: the column's x and the line's y, a label of the page's group ending left of
// the column and a value starting right of it, in font 11 (font 2 for times).
class Page {
public:
    // group picks the text group that label() takes its strings from; the column and line start at
    // 0, so at() has to come before the first label or value.
    Page(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t group)
        : rdram_(rdram), ctx_(ctx), group_(group), text_(rdram, ctx) {}

    save_panels::PanelText& text() { return text_; }
    void at(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    std::int32_t y() const { return y_; }
    std::int32_t line_height() { return text_.line_height(); }

    // The label ends 4 units left of the column and values start 4 units right of it, which leaves
    // a gap of 8.
    void label(std::uint32_t index) { text_.draw_ending_at(group_string(rdram_, group_, index), x_ - 4, y_); }
    // Formats into the one buffer of text_ and draws it at once; the next number or time
    // overwrites it. The value is passed as raw 32 bits, so the format decides whether it is shown
    // as signed.
    void number(std::uint32_t format, std::uint32_t value) {
        GuestCall(rdram_, ctx_).u32(text_.buffer()).u32(format).u32(value).call(routine::text_sprintf);
        text_.draw(x_ + 4, y_, text_.buffer());
    }
    void two_numbers(std::uint32_t format, std::uint32_t a, std::uint32_t b) {
        GuestCall(rdram_, ctx_).u32(text_.buffer()).u32(format).u32(a).u32(b).call(routine::text_sprintf);
        text_.draw(x_ + 4, y_, text_.buffer());
    }
    // Switches to the time font for the value only and ends in font 11, so the next label and line
    // height are again taken in that font.
    void time(float seconds) {
        format_time(text_.buffer(), seconds);
        text_.font(kTimeFont);
        text_.draw(x_ + 4, y_, text_.buffer());
        text_.font(kLabelFont);
    }
    // Shows how many bits are set under the mask, not the word itself. For 0x0301 the mask 0xFF
    // gives 1 and the mask 0xFF00 gives 2.
    void bits(std::uint32_t format, std::uint32_t word, std::uint32_t mask) {
        number(format, GuestCall(rdram_, ctx_).u32(word & mask).u32(16).call(routine::bit_count));
    }
    void next_line() { y_ += text_.line_height(); }
    void box(std::int32_t left, std::int32_t right, std::int32_t bottom) {
        text_.box(runtime::mem_u32(rdram_, g_records_box.address), left, kBoxTop, right, bottom);
    }
    // fe_time_format takes its time from float register 12 and the buffer as its first argument,
    // so the register has to be loaded before the call.
    void format_time(std::uint32_t buffer, float seconds) {
        runtime::set_fpr_float(*ctx_, 12, seconds);
        GuestCall(rdram_, ctx_).u32(buffer).call(routine::fe_time_format);
    }

private:
    std::uint8_t* rdram_;
    GuestCpuContext* ctx_;
    std::uint32_t group_;
    save_panels::PanelText text_;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
};

// Pages alternate plain and mirrored, but the records hold the six plain courses first and the six
// mirrored ones after them. Page 4 becomes record 2 and page 5 becomes record 2 + 6 = 8.
std::int32_t course_index(const std::uint8_t* rdram) {
    const std::int32_t i = record_screen::page_index(rdram);
    return i / 2 + (i % 2 != 0 ? 6 : 0);
}
std::uint32_t course_record(const std::uint8_t* rdram) {
    return record_screen::record(rdram, kCourseOffset, kCourseBytes, course_index(rdram), g_group_records.address);
}

}  // namespace

// Writes the time as text into the buffer given in a0. Exactly 0 means no time is recorded: the
// placeholder is copied instead and g_fe_time_last keeps its earlier value.
void fe_time_format(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t buffer = runtime::arg_u32(rdram, ctx, 0);
    const float t = runtime::fpr_float(*ctx, 12);
    if (t == 0.0f) {
        GuestCall(rdram, ctx).u32(buffer).u32(kRecordTimePlaceholder).call(routine::text_strcpy);
        return;
    }
    runtime::write_f32(rdram, g_fe_time_last.address, t);
    // Each part is cut from the whole time and then reduced: 125.5 seconds gives 2 minutes, 125 %
    // 60 = 5 seconds and 125500 % 1000 = 500 thousandths. Minutes wrap at 100, so 6000 seconds
    // shows 0 minutes.
    const std::uint32_t minutes = guest_float_to_unsigned(t / 60.0f);
    const std::uint32_t seconds = guest_float_to_unsigned(t);
    const std::uint32_t thousandths = guest_float_to_unsigned(t * 1000.0f);
    GuestCall(rdram, ctx)
        .u32(buffer)
        .u32(kRecordTimeFormat)
        .u32(minutes % 100)
        .u32(seconds % 60)
        .u32(thousandths % 1000)
        .call(routine::text_sprintf);
}

// Draws the course page in two columns: total time, count, average and seven counters, with the
// distance and, for a chosen note, two bit counts at the upper right. Without a record nothing is
// drawn.
void overlay_a_func_803AD0D4(std::uint8_t* rdram, GuestCpuContext* ctx) {
    Page page(rdram, ctx, 28);
    page.text().align(0, 3);
    const std::uint32_t r = course_record(rdram);
    if (r == 0) return;
    std::uint32_t tenths = static_cast<std::uint32_t>(mem_s32(rdram, r + 0x58));
    // Divides by 0.6 in whole numbers, dropping the remainder: 1600 tenths become 16000 / 6 =
    // 2666, shown as 266 and 6.
    if (other_unit(rdram)) tenths = 10u * tenths / 6u;
    page.text().font(kLabelFont);
    // Eight lines high: three rows, one empty line and four rows in the left column. The font is
    // set first because the height depends on the line height.
    page.box(12, 308, 94 + 8 * page.line_height());
    page.text().colour(kWhite);
    const float total = mem_f32(rdram, r + 0x40);
    const std::uint32_t count = mem_u16(rdram, r + 0x44);
    page.at(100, 90);
    page.label(0);
    page.time(total);
    page.next_line();
    page.label(1);
    page.number(kRecordCourseFormats[0], count);
    page.next_line();
    page.label(2);
    // A count of 0 would divide by zero; passing 0 shows the placeholder for the average instead.
    // A total of 90 seconds over 4 gives 22.5.
    page.time(count == 0 ? 0.0f : total / static_cast<float>(count));
    page.next_line();
    for (std::uint32_t row = 3; row <= 9; ++row) {
        // Row 3 skips one line below the average, which puts it at 90 plus four line heights. Row
        // 7 starts the right column at that same height, so the two blocks line up.
        if (row == 3) page.at(110, page.y() + page.line_height());
        if (row == 7) page.at(270, 90 + 4 * page.line_height());
        page.label(row);
        // Format 0 belongs to the count above, so rows 3 to 9 use formats 1 to 7. Their 16-bit
        // values run from 0x46 for row 3 to 0x52 for row 9.
        page.number(kRecordCourseFormats[row - 2], mem_u16(rdram, r + 0x46 + 2 * (row - 3)));
        page.next_line();
    }
    page.at(260, 90);  // row 10 only moves the column
    // The label changes with the unit setting, in step with the conversion of tenths above.
    page.label(other_unit(rdram) ? 14 : 11);
    page.two_numbers(kRecordCourseTenthsFormat, tenths / 10u, tenths % 10u);
    page.next_line();
    if (record_screen::selected(rdram) != 0) {
        // One 16-bit word holds two sets of marks, eight bits each, counted separately on the two
        // lines below.
        const std::uint32_t marks = mem_u16(rdram, r + 0x5C);
        page.label(12);
        page.bits(kRecordCourseBitsLowFormat, marks, 0xFF);
        page.next_line();
        page.label(13);
        page.bits(kRecordCourseBitsHighFormat, marks, 0xFF00);
        page.next_line();
    }
}

// Draws one of the record's three lists of five times. The list number comes in register s4, which
// the caller must set to 0, 1 or 2; a negative value turns into a large unsigned one and is
// refused together with the others above 2.
void fe_record_draw_time_list(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t k = static_cast<std::uint32_t>(ctx->r[runtime::kS4]);
    Page page(rdram, ctx, 27);
    page.text().align(1, 3);
    const std::uint32_t r = course_record(rdram);
    if (r == 0 || k > 2) return;
    page.text().font(kLabelFont);
    page.text().colour(kWhite);
    // x 160 is the middle of the frame drawn below, which runs from 100 to 220.
    page.text().draw(160, 90, group_string(rdram, 27, k));
    std::int32_t y = 90 + page.line_height();
    page.text().font(kTimeFont);
    for (std::uint32_t j = 0; j < 5; ++j) {
        // A list takes 20 bytes and the first starts at offset 4, so list 2 runs from 44 to its
        // last time at 4 + 40 + 16 = 60, just before the total at 0x40.
        page.format_time(page.text().buffer(), mem_f32(rdram, r + 20 * k + 4 + 4 * j));
        page.text().draw(160, y, page.text().buffer());
        y += page.line_height();
    }
    // Six lines: the heading and five times.
    page.box(100, 220, 94 + 6 * page.line_height());
}

// Three 16-bit counts, at offsets 4, 6 and 8 of a 12-byte record, each with its own format.
void fe_record_draw_count_list(std::uint8_t* rdram, GuestCpuContext* ctx) {
    Page page(rdram, ctx, 29);
    const std::uint32_t r =
        record_screen::record(rdram, kCountOffset, kCountBytes, record_screen::page_index(rdram), kRecordCountTable);
    if (r == 0) return;
    page.text().font(kLabelFont);
    page.text().colour(kWhite);
    page.at(190, 90);
    for (std::uint32_t row = 0; row < 3; ++row) {
        page.label(row);
        page.number(kRecordCountFormats[row], mem_u16(rdram, r + 4 + 2 * row));
        page.next_line();
    }
    // y has already moved past the last row, so adding 4 leaves the same margin as above the first
    // line.
    page.box(80, 240, page.y() + 4);
}

// Draws three 32-bit values at offsets 4, 8 and 12 and a 16-bit one at 16, then two bit counts if
// a note is chosen. The frame is drawn last because its height depends on how many rows were
// shown.
void overlay_a_func_803ACA94(std::uint8_t* rdram, GuestCpuContext* ctx) {
    Page page(rdram, ctx, 30);
    const std::uint32_t r =
        record_screen::record(rdram, kEventOffset, kEventBytes, record_screen::page_index(rdram), kRecordEventTable);
    if (r == 0) return;
    page.text().font(kLabelFont);
    page.text().colour(kWhite);
    page.at(190, 90);
    std::int32_t rows = 0;
    for (std::uint32_t row = 0; row < 3; ++row) {
        page.label(row);
        page.number(kRecordEventFormats[row], static_cast<std::uint32_t>(mem_s32(rdram, r + 4 + 4 * row)));
        page.next_line();
        ++rows;
    }
    page.label(3);
    page.number(kRecordEventFormats[3], mem_u16(rdram, r + 16));
    page.next_line();
    ++rows;
    if (record_screen::selected(rdram) != 0) {
        const std::uint32_t marks = mem_u16(rdram, r + 60);
        // The bit counts use labels 6 and 7 of the group; 4 and 5 are not drawn on this page.
        page.label(6);
        page.bits(kRecordEventBitsLowFormat, marks, 0xFF);
        page.next_line();
        page.label(7);
        page.bits(kRecordEventBitsHighFormat, marks, 0xFF00);
        page.next_line();
        rows += 2;
    }
    // rows is 4 for everything stored and 6 for a chosen note.
    page.box(80, 240, 94 + rows * page.line_height());
}

// Two times at offsets 4 and 8, then two 16-bit counts at 12 and 14. A time of 0 shows as the
// placeholder.
void overlay_a_func_803AC7F4(std::uint8_t* rdram, GuestCpuContext* ctx) {
    Page page(rdram, ctx, 31);
    const std::uint32_t r =
        record_screen::record(rdram, kArenaOffset, kArenaBytes, record_screen::page_index(rdram), kRecordArenaTable);
    if (r == 0) return;
    page.text().font(kLabelFont);
    page.text().colour(kWhite);
    page.at(190, 90);
    for (std::uint32_t row = 0; row < 2; ++row) {
        page.label(row);
        page.time(mem_f32(rdram, r + 4 + 4 * row));
        page.next_line();
    }
    for (std::uint32_t row = 2; row < 4; ++row) {
        // The label index keeps counting from the times, while formats and offsets start again at
        // 0, hence row - 2.
        page.label(row);
        page.number(kRecordArenaFormats[row - 2], mem_u16(rdram, r + 12 + 2 * (row - 2)));
        page.next_line();
    }
    page.box(40, 280, 94 + 4 * page.line_height());
}

void overlay_a_func_803AC54C(std::uint8_t* rdram, GuestCpuContext* ctx) {
    Page page(rdram, ctx, 32);
    // This page is indexed by the signed byte g_records_value_sub, not by page_index. The head
    // line for category 4 reads the same byte, so heading and record agree.
    const std::int32_t sub = runtime::mem_s8(rdram, g_records_value_sub.address);
    const std::uint32_t r = record_screen::record(rdram, kSeriesOffset, kSeriesBytes, sub, g_ranking_entries.address);
    if (r == 0) return;
    page.text().font(kLabelFont);
    page.text().colour(kWhite);
    page.at(180, 90);
    for (std::uint32_t row = 0; row < 7; ++row) {
        page.label(row);
        // Seven 16-bit values fill offsets 4 to 17; the time below is a float at 20, after two
        // bytes this page does not read.
        page.number(kRecordSeriesFormats[row], mem_u16(rdram, r + 4 + 2 * row));
        page.next_line();
    }
    page.label(7);
    page.time(mem_f32(rdram, r + 20));
    page.next_line();
    page.box(50, 270, page.y() + 4);
}

namespace {

// Pairs each routine value with the function of the same name. record_display.cpp and
// Page::format_time call these routines by that value, so a wrong pairing would bring up a
// different page or text.
constexpr runtime::GuestFunctionRow kRecordPageRows[] = {
    {routine::fe_record_draw_progress, fe_record_draw_progress, 0},
    {routine::overlay_a_func_803ABEC8, overlay_a_func_803ABEC8, 0},
    {routine::fe_time_format, fe_time_format, 0},
    {routine::overlay_a_func_803AC54C, overlay_a_func_803AC54C, 0},
    {routine::overlay_a_func_803AC7F4, overlay_a_func_803AC7F4, 0},
    {routine::overlay_a_func_803ACA94, overlay_a_func_803ACA94, 0},
    {routine::fe_record_draw_count_list, fe_record_draw_count_list, 0},
    {routine::fe_record_draw_time_list, fe_record_draw_time_list, 0},
    {routine::overlay_a_func_803AD0D4, overlay_a_func_803AD0D4, 0},
};

}  // namespace

runtime::GuestFunctionRows record_page_rows() { return kRecordPageRows; }

}  // namespace game
