// Two panels of the save selection drawn in a player's box: the chosen note (its name, a line
// saying the player waits, and the one player still choosing or the general waiting text), and
// the name keyboard (the name typed so far, the 54 characters in six rows of nine with the
// cursor's one pulsing, and the three keys under them).
#include "game/frontend/save_select_previews.h"
#include "game/frontend/save_select_tables.h"
#include "game/frontend_handlers/save_panel_text.h"
#include "game/frontend_handlers/save_panels.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/record_names.h"

namespace game {

namespace {

using namespace save_select;
using namespace save_panels;
namespace pe = panel_entry;

constexpr std::uint32_t kChosenMessage = 151;
constexpr std::uint32_t kWaitingMessage = 31;
constexpr std::uint32_t kKeyboardMessage = 150;
constexpr std::uint32_t kPictureModel = 16;
constexpr std::int32_t kColumns = 9;
// The grid must stay a whole number of rows: the row step in draw_keyboard fires after each ninth
// cell, and the three keys take the height it leaves after the last one.
constexpr std::int32_t kCells = 54;

struct PanelLayout {
    std::int32_t top, centre;
};
// The layout record depends on the player count as well as on p, so the same player gets other
// positions when the count changes.
PanelLayout layout_of(const std::uint8_t* rdram, std::int32_t p) {
    const std::uint32_t at = panel_layout(rdram, p);
    return {runtime::mem_s32(rdram, at + kLayoutTop), runtime::mem_s32(rdram, at + kLayoutCentre)};
}

std::int32_t player_colour(const std::uint8_t* rdram, std::int32_t p) {
    return runtime::mem_s32(rdram, word_of(g_player_colour_index, p));
}

// The picture board's point in the player's view, with the text depth set in front of it.
std::pair<std::int32_t, std::int32_t> over_picture(std::uint8_t* rdram, PanelText& text, std::int32_t p) {
    const std::uint32_t picture = preview_model(p, kPictureModel);
    const auto at = text.project(p, picture + pe::kPosition);
    // Offset 8 is the z of the board's position; a board at z 200 gives the text depth 190. This
    // depth stays in the text library until it is set again, so both callers go back to 0 before
    // drawing their other texts.
    text.depth_curve(runtime::mem_f32(rdram, picture + pe::kPosition + 8) - 10.0f);
    return at;
}

// The box is set last because its width comes from the two lines under the name, and the second
// line is known only after the other players' states are read. The name itself does not widen the
// box.
void draw_chosen(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    const std::int32_t count = player_count(rdram);
    PanelText text(rdram, ctx);
    text.font(count < 2 ? 13 : 11);
    text.colour(player_colour(rdram, p));
    text.align(1, 1);
    const auto [x, y] = over_picture(rdram, text, p);
    text.colour(kWhite);
    text.draw_wrapped(x, y, 69, player_note_name(rdram, p));
    // With y 100 and a line height of 12, the first line is at 124, the box top at 120, the second
    // line at 136 and the box bottom at 120 + 24 + 8 = 152.
    const std::int32_t y1 = y + 2 * text.line_height();
    const auto top = static_cast<std::int16_t>(y1 - 4);
    text.align(0, 3);
    text.depth_curve(0.0f);
    text.colour(kWhite);
    const std::uint32_t chosen = message(rdram, kChosenMessage);
    text.draw_centred(chosen, x, y1);
    std::int32_t w = static_cast<std::int16_t>(text.width(chosen));
    const std::int32_t y2 = y1 + text.line_height();
    std::int32_t waiting = 0;
    std::int32_t last = -1;
    // Counts the other players who have not confirmed. The loop also stops at kMaxPlayers,
    // whatever count the game's memory holds. The index in last is used only when exactly one
    // player was found: with three players, p 0 and player 1 confirmed, waiting is 1 and last is
    // 2.
    for (std::int32_t i = 0; i < count && i < kMaxPlayers; ++i) {
        if (i == p || state(rdram, i) == kConfirmed) continue;
        ++waiting;
        last = i;
    }
    std::uint32_t line = message(rdram, kWaitingMessage);
    // One remaining player is named in that player's own colour. With none or several, the general
    // message stays, still in white.
    if (waiting == 1) {
        text.colour(player_colour(rdram, last));
        line = player_note_name(rdram, last);
    }
    text.draw_centred(line, x, y2);
    if (text.width(line) > w) w = text.width(line);
    // The lines are centred on the board's projected x, but the box on the layout's centre, so
    // moving one does not move the other. Widths 90 and 121 around centre 160 give half 60 and a
    // box from 96 to 224.
    const std::int32_t centre = layout_of(rdram, p).centre;
    const std::int32_t half = w / 2;
    text.box(runtime::mem_u32(rdram, word_of(g_save_select_boxes, p)), centre - half - 4, top, centre + half + 4,
             top + 2 * text.line_height() + 8);
}

void draw_keyboard(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    const std::int32_t count = player_count(rdram);
    PanelText text(rdram, ctx);
    text.font(count < 2 ? 13 : 11);
    text.align(1, 1);
    const auto [x, y] = over_picture(rdram, text, p);
    text.colour(kPulsingTextColour);
    // Each player's typed name has its own kNameBytes in the shared name buffer. A single player
    // gets the wider limit of 150.
    text.draw_wrapped(x, y, count == 1 ? 150 : 69,
                      g_save_name_buffer.address + kNameBytes * static_cast<std::uint32_t>(p));
    text.align(0, 1);
    text.font(11);
    text.depth_curve(0.0f);
    text.align(0, 3);
    const PanelLayout layout = layout_of(rdram, p);
    std::int32_t box_top = layout.top + 16;
    std::int32_t row_y = layout.top + 20;
    // A single player also gets a message above the grid, so the box and the rows start lower: the
    // message is at top + 32 and the first row at top + 46 instead of top + 20.
    if (count == 1) {
        box_top = layout.top + 28;
        row_y = layout.top + 46;
        text.colour(kWhite);
        text.draw_centred(message(rdram, kKeyboardMessage), layout.centre, layout.top + 32);
    }
    text.font(12);
    // The cursor is signed: 0 to 53 is a cell of the grid, and -3, -2 and -1 are the three keys
    // below it. Any other value highlights nothing.
    const std::int32_t key = runtime::mem_s16(rdram, g_save_name_cursor.address + 2 * static_cast<std::uint32_t>(p));
    const std::uint32_t characters = runtime::mem_u32(rdram, g_name_entry_charset.address);
    const std::uint32_t one = text.buffer();
    // Nine columns 12 apart span 96, so starting 48 left of the centre puts the fifth column
    // exactly on it.
    const std::int32_t x0 = layout.centre - 48;
    std::int32_t cell_x = x0;
    // The character table is reached through a pointer in guest memory, so all 54 bytes must lie
    // in guest RAM before any is read. Otherwise the cells become empty strings and the keys are
    // still drawn.
    const bool readable = runtime::guest_ram_bytes_from(characters) >= static_cast<std::uint32_t>(kCells);
    for (std::int32_t i = 0; i < kCells; ++i) {
        runtime::write_u8(rdram, one,
                          readable ? runtime::mem_u8(rdram, characters + static_cast<std::uint32_t>(i)) : 0);
        runtime::write_u8(rdram, one + 1, 0);
        text.colour(i == key ? kPulsingTextColour : kWhite);
        text.draw_centred(one, cell_x, row_y);
        cell_x += 12;
        // This also fires after cell 53, so row_y ends 60 below the first row. For one player the
        // keys are then at top + 106 and the box ends at top + 120.
        if ((i + 1) % kColumns == 0) {
            cell_x = x0;
            row_y += 10;
        }
    }
    const struct {
        std::int32_t key, dx;
        std::uint32_t name;
    } keys[] = {{-3, -36, kNameKeySpaceText}, {-2, 0, kNameKeyDeleteText}, {-1, 36, kNameKeyFinishText}};
    for (const auto& k : keys) {
        text.colour(key == k.key ? kPulsingTextColour : kKeyColour);
        text.draw_centred(k.name, layout.centre + k.dx, row_y);
    }
    text.box(runtime::mem_u32(rdram, word_of(g_save_select_boxes, p)), layout.centre - 56, box_top, layout.centre + 56,
             row_y + 14);
}

}  // namespace

void fe_profile_panel_draw_chosen(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The calling guest code holds the player in register S3; a number outside the player range
    // draws nothing.
    const std::int32_t p = static_cast<std::int32_t>(ctx->r[runtime::kS3]);
    if (p >= 0 && p < kMaxPlayers) draw_chosen(rdram, ctx, p);
}

void fe_profile_panel_draw_name_entry(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Here the player is the word at the guest stack pointer, read before draw_keyboard makes its
    // own guest stack frame.
    const std::int32_t p = runtime::mem_s32(rdram, runtime::guest_address(ctx->r[runtime::kSp]));
    if (p >= 0 && p < kMaxPlayers) draw_keyboard(rdram, ctx, p);
}

}  // namespace game
