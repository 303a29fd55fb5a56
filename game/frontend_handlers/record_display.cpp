// The record screen's drawing callback. In the note menu it hands over to the menu's panel; in
// the records view it draws the title (the chosen note's name, or the text for everything
// stored) and the two head lines anchored on the view's cards (which table, which page of it),
// each faded and pulsing with its card, then the page the option of the table's category
// names. Ten counters of an event record are drawn here in two columns; every other page has
// its own routine. A page number the table does not have draws no page.
#include "game/frontend_handlers/record_display.h"

#include "game/frontend/panel_entry_records.h"
#include "game/frontend_handlers/record_pages.h"
#include "game/frontend_handlers/record_screen_data.h"
#include "game/frontend_handlers/save_panel_text.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_colours.h"
#include "runtime/base/float_conversion.h"

namespace game {

namespace {

using save_panels::group_string;
using save_panels::message;
namespace pe = panel_entry;

// Indexes into g_records_models. The title is placed from entry 17, the two head lines from
// entries 11 and 12, and entry 15 lends only its x, for the column of head values.
constexpr std::uint32_t kTitleModel = 17;
constexpr std::uint32_t kFirstHeadModel = 11;
constexpr std::uint32_t kValueColumnModel = 15;
constexpr std::uint32_t kEverythingTitle = 176;
constexpr std::uint32_t kMirroredText = 6;
constexpr std::uint32_t kCupText = 42;
// Doubles as the answer for "no page": ids 0 to 12 index the routine table in page(), and page_id
// gives 13 when the category is out of range.
constexpr std::uint32_t kPages = 13;
constexpr std::uint32_t kCounterPage = 6;

std::uint32_t model(std::uint32_t index) { return g_records_models.address + pe::kBytes * index; }

// Moves a projected x left by k units, scaled by scale * 300 / divisor, and drops the fraction
// toward zero. With scale 1 and divisor 300, x 100 and k 35 give 65; if the shift came to 35.5,
// the result 64.5 would become 64.
std::int32_t label_x(std::int32_t projected, float scale, float divisor, float k) {
    return runtime::guest_convert_to_s32(static_cast<float>(projected) - ((scale * k) * 300.0f) / divisor,
                                         runtime::GuestRoundingMode::TowardZero);
}

// Each category keeps its own chosen option as a 32-bit word, so category 2 reads the word at
// g_records_option + 8. The value read is not limited here; the caller compares it with kPages
// before using it as a page.
std::uint32_t page_id(const std::uint8_t* rdram) {
    std::int32_t c = runtime::mem_s32(rdram, g_fe_record_category.address);
    if (c < 0 || c > 5) return kPages;  // no such category: no page
    return mem_u32(rdram, g_records_option.address + 4 * static_cast<std::uint32_t>(c));
}

// The table holds one 32-bit string address per track. A negative track gives address 0 instead of
// a read in front of the table.
std::uint32_t track_name(const std::uint8_t* rdram, std::int32_t track) {
    if (track < 0) return 0;
    return mem_u32(rdram, kUnlockNamesA + 4 * static_cast<std::uint32_t>(track));
}

// The value of head line 0: the table shown.
std::uint32_t table_text(std::uint8_t* rdram, GuestCpuContext* ctx, save_panels::PanelText& text) {
    // The result is either a stored string or text's own buffer. That buffer is overwritten by the
    // next formatted text, so the caller has to draw the result before formatting anything else.
    const std::int32_t category = runtime::mem_s32(rdram, g_fe_record_category.address);
    if (category == 4) {
        const std::int32_t sub = runtime::mem_s8(rdram, g_records_value_sub.address);
        GuestCall(rdram, ctx)
            .u32(text.buffer())
            .u32(kRecordHeadTwoStringsFormat)
            .u32(group_string(rdram, 44, static_cast<std::uint32_t>(sub)))
            .u32(message(rdram, kCupText))
            .call(routine::text_sprintf);
        return text.buffer();
    }
    if (category == 5) return message(rdram, kEverythingTitle);
    // Page indexes 0 to 11 alternate between the plain and mirrored table of tracks 0 to 5: index
    // 6 is track 3 plain, index 7 is track 3 mirrored. From 12 on there is one index per track, so
    // 12 gives track 6 (12 / 2) and 13 gives track 7 (13 - 6).
    const std::int32_t i = record_screen::page_index(rdram);
    if (i < 12 && i % 2 != 0) {
        GuestCall(rdram, ctx)
            .u32(text.buffer())
            .u32(kRecordHeadTrackFormat)
            .u32(track_name(rdram, i / 2))
            .u32(message(rdram, kMirroredText))
            .call(routine::text_sprintf);
        return text.buffer();
    }
    if (i <= 12) return track_name(rdram, i / 2);
    return track_name(rdram, i - 6);
}

void head_lines(std::uint8_t* rdram, GuestCpuContext* ctx, save_panels::PanelText& text) {
    const float hide_low = mem_f32(rdram, kRecordHeadHideRange);
    const float hide_high = mem_f32(rdram, kRecordHeadHideRange + 4);
    const float steady = mem_f32(rdram, kRecordHeadHideRange + 8);
    const float scale = mem_f32(rdram, kRecordsLayout);
    const float divisor = mem_f32(rdram, kRecordsLayout + 20);
    for (std::uint32_t k = 0; k < 2; ++k) {
        const std::uint32_t entry = model(kFirstHeadModel + k);
        const float key = mem_f32(rdram, entry + pe::kValue);
        const std::uint8_t alpha = runtime::mem_u8(rdram, entry + pe::kAlpha);
        // A card whose key lies strictly inside the range is hidden, while a key equal to either
        // end is still drawn. Zero alpha skips the line too, before any text state is changed for
        // it.
        if ((key > hide_low && key < hide_high) || alpha == 0) continue;
        text.alpha(static_cast<float>(alpha));
        text.pulse_defaults();
        // Keys below the threshold get the plain colour 1; a key equal to it or above pulses.
        text.colour(steady > key ? 1 : kPulsingTextColour);
        text.depth_curve(mem_f32(rdram, entry + pe::kPosition + 8) - 10.0f);
        const auto [xk, yk] = text.project(0, entry + pe::kPosition);
        const std::int32_t lx = label_x(xk, scale, divisor, 35.0f);
        // Only x is taken from the value column's entry. The value reuses yk from the line's own
        // card, so label and value stay level while the card moves.
        const std::int32_t xv = text.project(0, model(kValueColumnModel) + pe::kPosition).first;
        // The same shift as label_x, with 55 in place of 35.
        const std::int32_t vx = runtime::guest_convert_to_s32(
            static_cast<float>(xv) - ((55.0f * scale) * 300.0f) / divisor, runtime::GuestRoundingMode::TowardZero);
        text.draw(lx, yk, group_string(rdram, 51, k));
        const std::uint32_t value = k == 0 ? table_text(rdram, ctx, text) : group_string(rdram, 52, page_id(rdram));
        text.draw(vx, yk, value);
    }
}

// Page 6: ten counters of the event record, five to a column.
void counter_page(std::uint8_t* rdram, GuestCpuContext* ctx, save_panels::PanelText& text) {
    // Event records are 64 bytes each, starting at offset 12. A result of 0 means there is no
    // record, and the page is left without text or frame.
    const std::uint32_t r = record_screen::record(rdram, 12, 64, record_screen::page_index(rdram), kRecordEventTable);
    if (r == 0) return;
    text.font(11);
    text.colour(1);
    std::int32_t x = 110, y = 90;
    for (std::uint32_t row = 0; row < 10; ++row) {
        // Rows 0 to 4 fill the column at x 110; row 5 goes back to the top line and starts the
        // column at x 250.
        if (row == 5) {
            x = 250;
            y = 90;
        }
        // Label and value go through the same buffer, so each is drawn before the next one is
        // formatted.
        GuestCall(rdram, ctx)
            .u32(text.buffer())
            .u32(kRecordCounterLabelFormat)
            .u32(group_string(rdram, 37, row))
            .call(routine::text_sprintf);
        text.draw_ending_at(text.buffer(), x - 4, y);
        GuestCall(rdram, ctx)
            .u32(text.buffer())
            .u32(kRecordCounterFormat)
            .s32(runtime::mem_s32(rdram, r + 0x14 + 4 * row))
            .call(routine::text_sprintf);
        text.draw(x + 4, y, text.buffer());
        y += text.line_height();
    }
    // The bottom follows from the five lines of a column: text starts at 90, and the frame leaves
    // 4 units above and below. A line height of 10 gives 94 + 50 = 144.
    text.box(mem_u32(rdram, g_records_box.address), 20, 86, 300, 94 + 5 * text.line_height());
}

// Requires id < kPages, since id indexes the table without a further check. The entry for page 6
// is 0 and must not be called, which is why that page is handled before the lookup.
void page(std::uint8_t* rdram, GuestCpuContext* ctx, save_panels::PanelText& text, std::uint32_t id) {
    static constexpr std::uint32_t kRoutines[kPages] = {routine::overlay_a_func_803AD0D4,
                                                        routine::fe_record_draw_time_list,
                                                        routine::fe_record_draw_time_list,
                                                        routine::fe_record_draw_time_list,
                                                        routine::fe_record_draw_count_list,
                                                        routine::overlay_a_func_803ACA94,
                                                        0,
                                                        routine::overlay_a_func_803AC7F4,
                                                        routine::overlay_a_func_803AC54C,
                                                        routine::overlay_a_func_803ABEC8,
                                                        routine::fe_record_draw_progress,
                                                        routine::fe_record_draw_award_list,
                                                        routine::fe_record_draw_unlock_lists};
    if (id == kCounterPage) {
        counter_page(rdram, ctx, text);
        return;
    }
    // Pages 1 to 3 share one routine, which reads the number of its list, 0 to 2, from register s4
    // instead of an argument. The caller's s4 is put back afterwards so that its value survives
    // this call.
    const std::uint64_t saved_s4 = ctx->r[runtime::kS4];
    if (id >= 1 && id <= 3) ctx->r[runtime::kS4] = id - 1;
    GuestCall(rdram, ctx).call(kRoutines[id]);
    ctx->r[runtime::kS4] = saved_s4;
}

}  // namespace

void overlay_a_func_803AD57C(std::uint8_t* rdram, GuestCpuContext* ctx) {
    save_panels::PanelText text(rdram, ctx);
    text.depth(0.0f);
    // View 0 is the note menu and view 1 the records. Another value draws nothing, but still sets
    // the closing depth and returns 1.
    const std::int32_t view = runtime::mem_s32(rdram, g_fe_record_view.address);
    if (view == 0) {
        GuestCall(rdram, ctx).u32(0).call(routine::overlay_a_func_803AA3D8);
    } else if (view == 1) {
        text.align(1, 1);
        const std::uint32_t title = model(kTitleModel);
        const auto [x, y] = text.project(0, title + pe::kPosition);
        text.depth_curve(mem_f32(rdram, title + pe::kPosition + 8) - 10.0f);
        text.colour(1);
        text.font(13);
        text.colour(1);
        // A selection of 0 stands for everything stored. Otherwise the selection points to a word
        // holding the entry's address, which is read only if four bytes of guest RAM remain there.
        const std::uint32_t entry = record_screen::selected(rdram) == 0
                                        ? 0
                                        : (runtime::guest_ram_bytes_from(record_screen::selected(rdram)) < 4
                                               ? 0
                                               : mem_u32(rdram, record_screen::selected(rdram)));
        std::uint32_t name = message(rdram, kEverythingTitle);
        // The name starts 0x14 bytes into the entry. If the entry lies too close to the end of RAM
        // for that, the name address becomes 0.
        if (record_screen::selected(rdram) != 0) name = runtime::guest_ram_bytes_from(entry) > 0x14 ? entry + 0x14 : 0;
        text.draw_wrapped(x, y, 140, name);
        text.align(0, 1);
        text.line_height();
        text.font(11);
        head_lines(rdram, ctx, text);
        text.align(0, 3);
        // head_lines leaves the alpha and depth of the last card it drew in text, so both are set
        // again before the page is drawn.
        text.alpha(-1.0f);
        text.depth(0.0f);
        const std::uint32_t id = page_id(rdram);
        // Keeps kPages, and any larger option value, from indexing past the routine table.
        if (id < kPages) page(rdram, ctx, text, id);
        text.align(0, 3);
    }
    text.depth(-1.0f);
    runtime::return_u32(ctx, 1);
}

namespace {

constexpr runtime::GuestFunctionRow kRecordDisplayRows[] = {
    {routine::overlay_a_func_803AD57C, overlay_a_func_803AD57C, 0},
};

}  // namespace

runtime::GuestFunctionRows record_display_rows() { return kRecordDisplayRows; }

}  // namespace game
