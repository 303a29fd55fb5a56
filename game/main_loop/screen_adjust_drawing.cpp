// While a player moves the picture on the television, a test chart (a white-to-black ramp and
// red, green and blue blocks between white and black) shows where its edges and levels fall.
// The chart is appended to the library display list as one whole group through the list's
// bounded cursor: with no list open, or no room left in it, no chart is drawn this frame, and
// the list can never be written past its end or through a null pointer. The items of the page
// are drawn as a flat list under a header in the race and as a drum of projected rows from the
// front end; two message boxes of the drum form are made when they first show and freed when
// they go, their text heights measured once per showing.
#include "game/main_loop/screen_adjust_drawing.h"

#include <vector>

#include "game/core_services/display_list_commands.h"
#include "game/main_loop/screen_text.h"
#include "game/main_loop/sound_page.h"
#include "game/render/display_list.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/ui/text_draw.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

// Tested as a mask against the whole mode word: bits 1 to 17 and 26 to 30 must all be clear for
// the race form, while bits 0, 18 to 25 and 31 have no say.
constexpr std::uint32_t kRaceForm = 0x7C03FFFEu;  // no front-end bit of these: the race form
constexpr std::int32_t kListFont = 11;
constexpr std::int32_t kBoxFont = 10;
constexpr std::uint32_t kTitleMessage = 53;
constexpr std::uint32_t kInfoMessage = 217;
constexpr std::uint32_t kQuestionMessage = 218;
constexpr std::uint32_t kLabelGroup = 41;
constexpr std::uint32_t kChoiceGroup = 24;
constexpr std::uint32_t kItems = 4;
// The drum's row table holds the labels in rows 0 to 3 and the values from row 4 on, so the value
// of item k sits in row k + 4.
constexpr std::uint32_t kValueRows = 4;
constexpr std::uint32_t kTitleRow = 11;
constexpr std::uint32_t kBoxAlpha = 176;
constexpr std::int32_t kMessageBoxWidth = 160;
constexpr float kHalfTransparent = 128.0f;

struct Rect {
    std::int32_t x1, y1, x2, y2;
};

DlCommand colour(std::uint32_t rgba) { return {gfx::opcode_word(gfx::kOpPrimitiveColour), rgba}; }

// Corners are whole pixels in the fill command's 10.2 fixed-point fields: the lower right corner
// goes in the first word, the upper left in the second. {24, 140, 32, 160} gives 0x80280 below the
// opcode and 0x60230. The mask keeps a coordinate out of its neighbour's bits, so -1 would wrap to
// 1023.
DlCommand rectangle(Rect r) {
    auto field = [](std::int32_t v) { return static_cast<std::uint32_t>(v) & 0x3FFu; };
    return {gfx::opcode_word(gfx::kOpFillRectangle) | field(r.x2) << 14 | field(r.y2) << 2,
            field(r.x1) << 14 | field(r.y1) << 2};
}

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0x000000FFu;

// Builds 45 rectangles of two commands each, plus three commands before and one after: 94 in all.
// append_chart tests the room with kAdjustChartCommands before it builds this list, so a rectangle
// added here must be counted there too.
std::vector<DlCommand> chart_commands() {
    std::vector<DlCommand> commands = {
        gfx::kPipeSync, gfx::kCombinePrimitive, {gfx::opcode_word(gfx::kOpPrimitiveDepth), 0x00100000u}};
    // The rectangle takes whatever primitive colour was set last, so the colour command has to
    // come first.
    auto add = [&](std::uint32_t rgba, Rect r) {
        commands.push_back(colour(rgba));
        commands.push_back(rectangle(r));
    };
    add(kWhite, {24, 140, 32, 160});
    // Step 0 is black beside the white bar and step 31 is level 248, at x 280 to 288, beside the
    // black bar, so both ends of the ramp meet their opposite. Step 5 is 0x282828FF at x 72 to 80.
    for (std::int32_t i = 0; i < 32; ++i) {
        const auto level = static_cast<std::uint32_t>(8 * i);
        add(level << 24 | level << 16 | level << 8 | 0xFFu, {32 + 8 * i, 140, 40 + 8 * i, 160});
    }
    add(kBlack, {288, 140, 296, 160});
    const std::uint32_t blocks[3] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu};
    // Each white-over-black column is 32 wide and each colour block fills the 48 up to the next
    // column. The fourth column spans 264 to 296, level with the ramp's right end; the test on b
    // keeps the index inside the three blocks.
    for (std::int32_t b = 0; b < 4; ++b) {
        const std::int32_t x = 24 + 80 * b;
        add(kWhite, {x, 160, x + 32, 180});
        add(kBlack, {x, 180, x + 32, 200});
        if (b < 3) add(blocks[b], {x + 32, 160, x + 80, 200});
    }
    commands.push_back(gfx::kPipeSync);
    return commands;
}

// The chart whole, or nothing when no library list is open or it has no room for it.
void append_chart(std::uint8_t* rdram) {
    if (runtime::mem_u32(rdram, g_gfx_dl_ptr.address) == 0) return;
    DisplayListCursor cursor(rdram, g_gfx_dl_ptr.address);
    // The room is tested once for the whole group, so a nearly full list gets none of the chart
    // instead of its first rectangles.
    if (!cursor.fits(kAdjustChartCommands)) {
        note_bound_reached(RenderBound::library_list);
        return;
    }
    for (const DlCommand& command : chart_commands()) cursor.append(command);
    cursor.store();
}

// Yields a guest address, not coordinates; project_to_screen takes the point by address.
std::uint32_t drum_row_point(std::uint32_t row) { return g_adjust_items.address + kDrumRowBytes * row + kDrumRowPoint; }

float drum_row_depth(const std::uint8_t* rdram, std::uint32_t row) {
    return mem_f32(rdram, g_adjust_items.address + kDrumRowBytes * row + kDrumRowDepth);
}

// Every item other than 0 reads the second offset, so callers ask only for items 0 and 1.
std::int32_t offset(const std::uint8_t* rdram, std::uint32_t item) {
    return mem_s32(rdram, (item == 0 ? g_screen_adjust_offset0 : g_screen_adjust_offset1).address);
}

// The value text of item 0 or 1 from a pair of formats (16 bytes apart, the sign strings at +8
// for a positive value and +12 for zero or a negative one).
std::uint32_t value_text(ScreenLine& line, const std::uint8_t* rdram, std::uint32_t formats, std::uint32_t item) {
    const std::uint32_t format = formats + 16 * item;
    const std::int32_t value = offset(rdram, item);
    // For item 1 the formats start 16 bytes on: a value of 5 takes the sign string at formats +
    // 24, a value of -3 the one at formats + 28. The number itself is passed with its sign, as
    // 0xFFFFFFFD for -3.
    return line.format(format, {value > 0 ? format + 8 : format + 12, static_cast<std::uint32_t>(value)});
}

std::uint32_t box_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, Rect r) {
    return GuestCall(rdram, ctx)
        .s32(r.x1)
        .s32(r.y1)
        .s32(r.x2)
        .s32(r.y2)
        .u32(kBoxAlpha)
        .u32(0)
        .u32(0)
        .u32(0)
        .call(routine::ui_box_create);
}

// The globals carry one box's state from frame to frame. A box handle of 0 means no box exists,
// and the height belongs to the current showing only. extra_lines reserves room below the message
// for text the caller draws.
struct MessageBox {
    GuestGlobal shown;
    GuestGlobal box;
    GuestGlobal height;
    GuestGlobal width;
    std::uint32_t message;
    std::int32_t extra_lines;
};

// Makes the box when it first shows (measuring its text once), or frees it when it has gone;
// true while it shows.
bool message_box(const ScreenText& text, const MessageBox& m) {
    std::uint8_t* rdram = text.rdram();
    runtime::GuestCpuContext* ctx = text.ctx();
    // Only the value 1 counts as shown. Clearing the handle after the free prevents a second free
    // on the next frame and makes the next showing measure its text again.
    if (mem_u8(rdram, m.shown.address) != 1) {
        const std::uint32_t box = runtime::mem_u32(rdram, m.box.address);
        if (box != 0) {
            GuestCall(rdram, ctx).u32(box).call(routine::ui_box_free);
            runtime::write_u32(rdram, m.box.address, 0);
        }
        return false;
    }
    // Selected before the lines are counted and the line height is read. It stays selected on
    // return, and the drum routine relies on that when it places the answers by line height.
    text.font(kBoxFont);
    const std::int32_t w = runtime::mem_s16(rdram, m.width.address);
    const std::uint32_t message = screen_message(rdram, m.message);
    if (runtime::mem_u32(rdram, m.box.address) == 0) {
        const auto lines =
            static_cast<std::int32_t>(GuestCall(rdram, ctx).s32(w).u32(message).call(routine::text_count_lines));
        // Three lines plus one extra at a line height of 12 give 48. The height is narrowed to 16
        // bits because it is stored and read back as such.
        const auto height = static_cast<std::int16_t>((lines + m.extra_lines) * text.line_height());
        runtime::write_u16(rdram, m.height.address, static_cast<std::uint16_t>(height));
        const std::int32_t half = runtime::guest_div(w, 2).quotient;
        // The frame leaves 8 units beside the text and 4 above and below it. A width of 160 gives
        // x 72 to 248 around text centred on 160; a height of 48 gives y 51 to 107 around text
        // from 55 to 103.
        runtime::write_u32(rdram, m.box.address, box_create(rdram, ctx, {152 - half, 51, 168 + half, height + 59}));
    }
    if (message != 0) {
        GuestCall(rdram, ctx)
            .s32(160)
            .s32(55)
            .s32(w)
            .s32(runtime::mem_s16(rdram, m.height.address))
            .s32(-1)
            .s32(0)
            .u32(message)
            .call(routine::text_draw_block);
    }
    return true;
}

}  // namespace

// Runs its body once per setup: the done flag stops later calls from making the boxes again, and
// the result is 1 either way. The race form gets a header and a frame round the item list; both
// forms get the frame round the chart.
void screen_adjust_boxes_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_adjust_setup_done.address) == 0) {
        if ((runtime::mem_u32(rdram, g_game_mode.address) & kRaceForm) == 0) {
            font_under_text_lock(rdram, ctx, kTitleFont);
            const auto player = runtime::mem_u32(rdram, g_race_control_player.address);
            // The range test comes first so that a player number outside 0 to 3 never indexes the
            // controller states. Such a player, or one whose controller is not connected, gets the
            // numbered header.
            const bool answers =
                player < 4 && mem_u8(rdram, controller_state_address(player) + controller_state::kConnected) != 0;
            runtime::write_u8(rdram, g_header_numbered.address, answers ? 0 : 1);
            GuestCall(rdram, ctx).call(routine::ui_header_box_update);
            // The list starts below two title lines plus 10, so the title font must be current
            // here. A line height of 16 gives 42, and the frame's top edge is then at 38.
            const auto h = static_cast<std::int16_t>(2 * line_height(rdram, ctx) + 10);
            const std::int32_t x = mem_s32(rdram, g_adjust_list_rect.address);
            const std::int32_t w = mem_s32(rdram, g_adjust_list_rect.address + 4);
            const std::int32_t height = mem_s32(rdram, g_adjust_list_rect.address + 8);
            box_create(rdram, ctx, {x - 8, h - 4, x + w + 8, height + h + 4});
        }
        // Leaves a margin of 4 on every side of the chart, which covers 24 to 296 by 140 to 200.
        box_create(rdram, ctx, {20, 136, 300, 204});
        runtime::write_u8(rdram, g_adjust_setup_done.address, 1);
    }
    runtime::return_u32(ctx, 1);
}

// The chart is appended in both forms. An active value of 1 hands the rest of the page to the drum
// routine; any other value draws the flat list here.
void screen_adjust_chart_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    append_chart(rdram);
    if (mem_s32(rdram, g_adjust_active.address) == 1) {
        screen_adjust_drum_draw(rdram, ctx);
        runtime::return_u32(ctx, 1);
        return;
    }
    const ScreenText text(rdram, ctx);
    ScreenLine line(text);
    std::int32_t y = flat_page_head(rdram, text, line, g_header_numbered.address, kAdjustNumberedFormat, kTitleMessage);
    text.font(kListFont);
    const std::int32_t column = mem_s32(rdram, g_adjust_column_x.address);
    const std::int32_t cursor = mem_s32(rdram, g_adjust_selected.address);
    for (std::uint32_t k = 0; k < kItems; ++k) {
        // A hidden item does not advance y, so the items below it close up. The selection is
        // compared with the item number, not with the position on screen.
        if (mem_u8(rdram, g_adjust_item_shown.address + k) == 0) continue;
        text.colour(static_cast<std::int32_t>(k) == cursor ? static_cast<std::int32_t>(kPulsingColour)
                                                           : static_cast<std::int32_t>(kPlainColour));
        // Labels end 5 left of the column and values start 5 right of it; items 2 and 3 have a
        // label only.
        text.draw_ending_at(column - 5, y, screen_choice(rdram, kLabelGroup, static_cast<std::int32_t>(k)));
        if (k < 2) text.draw(column + 5, y, value_text(line, rdram, kAdjustFlatValueFormats, k));
        y += text.line_height();
    }
    set_text_alpha(rdram, ctx, kTextDeferred);
    restore_option_pulse(rdram);
    text.depth(kTextDeferred);
    runtime::return_u32(ctx, 1);
}

void screen_adjust_drum_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Both widths are written on every call, before message_box reads them to wrap the text and
    // size the frame.
    runtime::write_u16(rdram, g_adjust_info_width.address, kMessageBoxWidth);
    runtime::write_u16(rdram, g_adjust_question_width.address, kMessageBoxWidth);
    const ScreenText text(rdram, ctx);
    ScreenLine line(text);
    text.depth(kTextOverBoxes);
    text.align(text_align::kLeft, text_align::kCentre);
    text.font(kTitleFont);
    text.colour(kPlainColour);
    const ScreenPoint title_at = project_to_screen(rdram, ctx, 0, drum_row_point(kTitleRow));
    text.draw_centred(title_at.x, title_at.y, screen_message(rdram, kTitleMessage));

    text.font(kListFont);
    for (std::uint32_t k = 0; k < kItems; ++k) {
        if (mem_u8(rdram, g_adjust_item_shown.address + k) == 0) continue;
        const float depth = drum_row_depth(rdram, k);
        // Both bands exclude their limits, and the hidden band is tested first, so it wins
        // wherever the two overlap.
        if (mem_f32(rdram, kAdjustDrumHiddenLower) < depth && depth < mem_f32(rdram, kAdjustDrumHiddenUpper)) continue;
        const bool faded = mem_f32(rdram, kAdjustDrumFadeLower) < depth && depth < mem_f32(rdram, kAdjustDrumFadeUpper);
        set_text_alpha(rdram, ctx, faded ? kHalfTransparent : kTextDeferred);
        restore_option_pulse(rdram);
        // The highlight follows the row's depth, not g_adjust_selected: a row at or beyond the
        // limit pulses, so the pulse moves as the drum turns.
        text.colour(depth < mem_f32(rdram, kAdjustDrumHighlight) ? static_cast<std::int32_t>(kPlainColour)
                                                                 : static_cast<std::int32_t>(kPulsingColour));
        const ScreenPoint label_at = project_to_screen(rdram, ctx, 0, drum_row_point(k));
        text.draw(label_at.x - 55, label_at.y, screen_choice(rdram, kLabelGroup, static_cast<std::int32_t>(k)));
        const ScreenPoint value_at = project_to_screen(rdram, ctx, 0, drum_row_point(k + kValueRows));
        if (k < 2) text.draw(value_at.x - 35, value_at.y, value_text(line, rdram, kAdjustDrumValueFormats, k));
    }
    // The message boxes are laid out for text centred on x 160 and starting at their top line,
    // unlike the left-aligned rows above.
    text.align(text_align::kCentre, text_align::kTop);
    set_text_alpha(rdram, ctx, kTextDeferred);
    restore_option_pulse(rdram);
    text.depth(kTextDeferred);

    message_box(text,
                {g_adjust_info_shown, g_adjust_info_box, g_adjust_info_height, g_adjust_info_width, kInfoMessage, 0});
    if (message_box(text, {g_adjust_question_shown, g_adjust_question_box, g_adjust_question_height,
                           g_adjust_question_width, kQuestionMessage, 1})) {
        // This is the extra line reserved under the question: with three lines of 12 and a stored
        // height of 48, y is 48 - 12 + 55 = 91, just below the text. A quarter of the width 160
        // puts the answers at x 120 and 200.
        const std::int32_t y = runtime::mem_s16(rdram, g_adjust_question_height.address) - text.line_height() + 55;
        const std::int32_t q = runtime::guest_div(runtime::mem_s16(rdram, g_adjust_question_width.address), 4).quotient;
        // Any nonzero choice makes the first answer pulse, and zero the second.
        const bool first = mem_u8(rdram, g_adjust_choice.address) != 0;
        text.colour(first ? static_cast<std::int32_t>(kPulsingColour) : static_cast<std::int32_t>(kPlainColour));
        text.draw(160 - q, y, screen_choice(rdram, kChoiceGroup, 0));
        text.colour(first ? static_cast<std::int32_t>(kPlainColour) : static_cast<std::int32_t>(kPulsingColour));
        text.draw(160 + q, y, screen_choice(rdram, kChoiceGroup, 1));
    }
    // Undoes the centring so that it does not carry over to text drawn after this page.
    text.align(text_align::kLeft, text_align::kTop);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kScreenAdjustDrawingRows[] = {
    {routine::screen_adjust_boxes_create, screen_adjust_boxes_create, 0},
    {routine::screen_adjust_drum_draw, screen_adjust_drum_draw, 0},
    {routine::screen_adjust_chart_draw, screen_adjust_chart_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows screen_adjust_drawing_rows() { return kScreenAdjustDrawingRows; }

}  // namespace game
