// What the note chosen on the record screen has achieved, drawn from the progress tables after
// they have been counted for that note alone: four headed lists in two columns (an empty one
// says so, and a line under them says when all are), or one centred list of awards whose box
// grows with the widest name. Nothing is drawn for everything stored.
#include "game/frontend_handlers/record_progress_lists.h"

#include "game/frontend_handlers/record_screen_data.h"
#include "game/frontend_handlers/save_panel_text.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"

namespace game {

namespace {

using save_panels::group_string;
using save_panels::message;

constexpr std::int32_t kHeadingFont = 11;
constexpr std::int32_t kListFont = 12;
constexpr std::uint32_t kEmptyGroup = 15;
constexpr std::uint32_t kHeadingGroup = 34;

struct Section {
    std::uint32_t table, first, last, names;
};

class Lists {
public:
    Lists(std::uint8_t* rdram, GuestCpuContext* ctx) : rdram_(rdram), text_(rdram, ctx) {}

    // One headed section at column x from line y; whether it listed anything.
    bool section(std::int32_t x, std::int32_t* y, std::uint32_t heading, const Section& s) {
        text_.font(kHeadingFont);
        text_.draw_centred(group_string(rdram_, kHeadingGroup, heading), x, *y);
        *y += text_.line_height();
        text_.font(kListFont);
        bool any = false;
        for (std::uint32_t i = s.first; i <= s.last; ++i) {
            if (runtime::mem_u8(rdram_, s.table + i) == 0) continue;
            text_.draw_centred(group_string(rdram_, s.names, i), x, *y);
            *y += text_.line_height();
            any = true;
        }
        if (!any) {
            text_.draw_centred(group_string(rdram_, kEmptyGroup, 0), x, *y);
            *y += text_.line_height();
        }
        return any;
    }
    save_panels::PanelText& text() { return text_; }

private:
    std::uint8_t* rdram_;
    save_panels::PanelText text_;
};

}  // namespace

void fe_record_draw_unlock_lists(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, 1);
    if (record_screen::selected(rdram) == 0) return;
    Lists lists(rdram, ctx);
    lists.text().align(0, 3);
    record_screen::chosen_note_progress(rdram, ctx);
    lists.text().colour(1);
    std::int32_t y = 90;
    bool any = lists.section(80, &y, 0, {g_progress_table_5.address, 3, 8, 6});
    y += lists.text().line_height();
    any = lists.section(80, &y, 1, {g_progress_table_7.address, 3, 5, 8}) || any;
    const std::int16_t left_bottom = static_cast<std::int16_t>(y + 4);
    y = 90;
    any = lists.section(240, &y, 2, {g_progress_table_4.address, 2, 7, 4}) || any;
    y += lists.text().line_height();
    any = lists.section(240, &y, 3, {g_progress_table_6.address, 1, 4, 7}) || any;
    if (!any) {
        y += lists.text().line_height();
        lists.text().draw_centred(message(rdram, 62), 160, y);
        y += lists.text().line_height();
    }
    const std::int32_t bottom = left_bottom > y + 4 ? left_bottom : y + 4;
    lists.text().box(runtime::mem_u32(rdram, g_records_box.address), 12, 86, 308, bottom);
    runtime::return_u32(ctx, 1);
}

void fe_record_draw_award_list(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, 1);
    if (record_screen::selected(rdram) == 0) return;
    save_panels::PanelText text(rdram, ctx);
    text.align(0, 3);
    record_screen::chosen_note_progress(rdram, ctx);
    text.font(kListFont);
    text.colour(1);
    std::int32_t y = 90;
    std::uint32_t widest = 20;
    const auto line = [&](std::uint32_t name) {
        const std::uint32_t width = static_cast<std::uint32_t>(text.width(name));
        if (width > widest) widest = width;
        text.draw_centred(name, 160, y);
        y += text.line_height();
    };
    for (std::uint32_t i = 6; i <= 12; ++i) {
        if (runtime::mem_u8(rdram, g_progress_table_2.address + i) == 0) continue;
        line(runtime::mem_u32(rdram, kUnlockNamesB + 4 * i));
    }
    if (y == 90) line(message(rdram, 61));
    // The guest's 32-bit sums: a width the text library cannot measure wraps as it would there.
    const std::uint32_t half = widest / 2;
    text.box(runtime::mem_u32(rdram, g_records_box.address), static_cast<std::int32_t>(152u - half), 86,
             static_cast<std::int32_t>(168u + half), y + 4);
    runtime::return_u32(ctx, 1);
}

namespace {

constexpr runtime::GuestFunctionRow kRecordProgressListRows[] = {
    {routine::fe_record_draw_unlock_lists, fe_record_draw_unlock_lists, 0},
    {routine::fe_record_draw_award_list, fe_record_draw_award_list, 0},
};

}  // namespace

runtime::GuestFunctionRows record_progress_list_rows() { return kRecordProgressListRows; }

}  // namespace game
