// The records screen after a race draws one of five states from a single descriptor routine,
// every frame and from guest memory alone; the logic that moves between the states, takes the
// keys and writes the records lives elsewhere. Its texts are placed by measuring them here (the
// screen keeps the alignment the other screens leave: left, top), and every string it reaches
// through a table of the game's data is checked against guest RAM before it is drawn.
#include "game/main_loop/records_screen.h"

#include "game/main_loop/screen_text.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_draw.h"
#include "game/ui/text_register_calls.h"
#include "runtime/base/float_conversion.h"

namespace game {

namespace {

// Paints the picture for the current state word, once per call. func_80105480 sets the depth,
// branches on the state and puts the depth back. The helpers share a ScreenText and leave font and
// colour as they last set them, so one that sets no font depends on its caller. Unlock panels and
// keyboards find their player's place through panel_layout, which follows the view count. A
// keyboard is reached by a guest call with the player in s5, and the save dialogue reads its
// records through record_block, which checks both pointers first.
constexpr std::int32_t kCommandKeyColour = 16;
constexpr std::int32_t kDimmedColour = 4;
constexpr std::int32_t kKeptRecordColour = 5;

constexpr std::uint32_t kPanelLayoutBytes = 12;
constexpr std::uint32_t kPanelLayoutsPerViewCount = 48;
constexpr std::uint32_t kRecordValueBytes = 10;
constexpr std::uint32_t kRecordName = 10;    // string in the record block
constexpr std::uint32_t kRecordTime = 0x20;  // float seconds
constexpr std::uint32_t kNewRecordSlot = 4;
// In pixels. Names start at x 69, so a fitted one ends by x 229 and leaves the rest of the line to
// the value that ends at 304.
constexpr std::int32_t kTopFiveNameWidth = 160;

// Where a player's panel goes for the current number of views.
struct PanelLayout {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t centre_x;
    std::int32_t centre_y;
};

// Indexed by view count, then player: with 2 views, player 1 is at 2 x 48 + 1 x 12 = 108 bytes.
// The player must be 0 to 3 to stay in the block of its view count. The halfword at offset 6 is
// not read.
PanelLayout panel_layout(const std::uint8_t* rdram, std::int32_t player) {
    const std::uint32_t entry =
        kPanelLayouts +
        kPanelLayoutsPerViewCount *
            static_cast<std::uint32_t>(static_cast<std::int32_t>(mem_s16(rdram, g_view_count.address))) +
        kPanelLayoutBytes * static_cast<std::uint32_t>(player);
    return {mem_s16(rdram, entry), mem_s16(rdram, entry + 2), mem_s16(rdram, entry + 4), mem_s16(rdram, entry + 8),
            mem_s16(rdram, entry + 10)};
}

// ---- Code display ----

void code_display(const ScreenText& text) {
    std::uint8_t* rdram = text.rdram();
    text.font(11);
    text.colour(kPlainColour);
    text.draw_centred(160, 80, screen_message(rdram, 64));
    text.draw_centred(160, 120, screen_message(rdram, 65));
    auto length = static_cast<std::int32_t>(
        runtime::GuestCall(rdram, text.ctx()).u32(g_code_text.address).call(routine::text_strlen));
    if (length > static_cast<std::int32_t>(kCodeShownCharacters)) length = kCodeShownCharacters;
    // Rounded up, so the first row of an odd code is the longer one: 7 characters give rows of 4
    // and 3, both starting at 160 - 20 = 140. An empty code makes this 0, but the loop that
    // divides by it then does not run.
    const std::int32_t per_row = (length + 1) / 2;
    const std::int32_t row_start = 160 - per_row * 10 / 2;
    std::int32_t x = row_start;
    std::int32_t y = 95;
    for (std::int32_t i = 0; i < length; ++i) {
        ScreenLine line(text);
        text.draw_centred(x + 5, y, line.character(mem_u8(rdram, g_code_text.address + static_cast<std::uint32_t>(i))));
        x += 10;
        if ((i + 1) % per_row == 0) {
            x = row_start;
            y += 10;
        }
    }
}

// ---- Name entry ----

std::int32_t cursor_of(const std::uint8_t* rdram, std::int32_t player) {
    // Signed: 0 to 53 point at a character key and -3 to -1 at a command key, so one cursor covers
    // the whole keyboard.
    return mem_s16(rdram, g_name_entry_cursor.address + 2 * static_cast<std::uint32_t>(player));
}

// Command key `key` (-3, -2 or -1) of the player's keyboard.
void draw_command_key(const ScreenText& text, std::int32_t player, std::int32_t key) {
    // With a centre_x of 80, keys -3, -2 and -1 land at 44, 80 and 116, and key + 3 makes them
    // label indices 0, 1 and 2. Another key would index outside the three labels.
    const PanelLayout panel = panel_layout(text.rdram(), player);
    const std::uint32_t labels[] = {kNameEntryKeyLabelC, kNameEntryKeyLabelA, kNameEntryKeyLabelB};
    text.colour(cursor_of(text.rdram(), player) == key ? kPulsingColour : kCommandKeyColour);
    text.draw_centred(panel.centre_x + 36 * (key + 2), panel.y + 90, labels[key + 3]);
}

// Shared by the full keyboard and by name_entry_keyboard_tail. No font is set here, so the keys
// use the one already selected.
void keyboard_tail(const ScreenText& text, std::int32_t player) {
    draw_command_key(text, player, -2);
    draw_command_key(text, player, -1);
}

std::int32_t player_in_s5(const GuestCpuContext* ctx) { return static_cast<std::int32_t>(ctx->r[runtime::kS5]); }

void keyboards(const ScreenText& text) {
    std::uint8_t* rdram = text.rdram();
    const std::int32_t players = mem_s16(rdram, g_player_count.address);
    for (std::int32_t p = 0; p < players; ++p) {
        if (mem_u8(rdram, g_name_entry_active.address + static_cast<std::uint32_t>(p)) != 1) continue;
        // name_entry_keyboard_draw takes its player from s5, not from its argument. By the MIPS
        // calling convention s5 belongs to the caller of this routine, so it is saved before it is
        // overwritten.
        SavedGuestRegisters saved(text.ctx(), {runtime::kS5});
        text.ctx()->r[runtime::kS5] = runtime::sign_extend(static_cast<std::uint32_t>(p));
        runtime::GuestCall(rdram, text.ctx()).s32(p).call(routine::name_entry_keyboard_draw);
    }
}

// ---- Top five ----

std::int32_t rank_colour(const std::uint8_t* rdram, std::int32_t category, std::int32_t rank) {
    // Five signed bytes per category: rank index 3 of category 2 is byte 13. A holder of -1 names
    // no player and gets the plain colour; another value is used as the player index into the
    // colour table.
    const std::int32_t holder =
        mem_s8(rdram, g_records_holders.address + static_cast<std::uint32_t>(5 * category + rank));
    return holder == -1 ? kPlainColour
                        : mem_s32(rdram, g_player_colour_index.address + 4 * static_cast<std::uint32_t>(holder));
}

void top_five(const ScreenText& text) {
    std::uint8_t* rdram = text.rdram();
    const std::int32_t category = mem_s8(rdram, g_records_category.address);
    text.font(13);
    text.colour(kPlainColour);
    text.draw_centred(160, 10, screen_choice(rdram, 27, category));
    for (std::int32_t i = 0; i < 5; ++i) {
        ScreenLine line(text);
        const std::uint32_t number = line.format(kRecordsRankFormat, {static_cast<std::uint32_t>(i + 1)});
        text.font(5);
        text.colour(rank_colour(rdram, category, i));
        text.draw(16, 76 + 24 * i, number);
        // Measured while font 5 is still selected. After font(11) the width would belong to
        // another font and the text that follows would not meet the number.
        const std::int32_t width = text.width(number);
        text.font(11);
        text.draw(16 + width, 78 + 24 * i, screen_choice(rdram, 55, i));
    }
    for (std::int32_t i = 0; i < 5; ++i) {
        ScreenLine line(text);
        text.font(10);
        text.colour(rank_colour(rdram, category, i));
        text.draw(69, 80 + 24 * i, line.fitted(string_at(rdram, g_records_names.address, i), kTopFiveNameWidth));
    }
    for (std::int32_t i = 0; i < 5; ++i) {
        ScreenLine line(text);
        text.font(2);
        text.colour(rank_colour(rdram, category, i));
        // The values lie one after another as 10-byte fields, not behind pointers like the names,
        // so entry 3 is at byte 30. The copy is given the same size to stay within its entry.
        const std::uint32_t value = g_records_values.address + kRecordValueBytes * static_cast<std::uint32_t>(i);
        text.draw_ending_at(304, 80 + 24 * i, line.copy(value, kRecordValueBytes));
    }
}

// ---- Unlock panels ----

struct ProgressTable {
    // Entries per player, and so also the byte step from one player to the next.
    std::uint32_t width;
    std::uint32_t live;
    std::uint32_t snapshot;
};
// The order matters: progress_line picks the wording by index, with plain names for 0 and 1 and
// kProgressLines[index - 2] for 2 to 6. It is also the order of the lines in a panel.
constexpr ProgressTable kProgress[kProgressTables] = {
    {19, g_progress_table_1.address, g_progress_snapshot_1.address},
    {13, g_progress_table_2.address, g_progress_snapshot_2.address},
    {4, g_progress_table_3.address, g_progress_snapshot_3.address},
    {8, g_progress_table_4.address, g_progress_snapshot_4.address},
    {9, g_progress_table_5.address, g_progress_snapshot_5.address},
    {5, g_progress_table_6.address, g_progress_snapshot_6.address},
    {6, g_progress_table_7.address, g_progress_snapshot_7.address},
};
// The formatted lines of tables 3 to 7: the group of the entry's choice, and the second text.
struct ProgressLine {
    std::uint32_t entry_group;
    bool second_is_message;
    std::uint32_t second;  // message number, or choice of group 2
};
constexpr ProgressLine kProgressLines[] = {{44, true, 42}, {4, false, 1}, {6, false, 3}, {7, false, 4}, {8, false, 5}};

// New means set now and clear in the snapshot. Both arrays use the same offset: in a table of
// width 13, entry 4 of player 1 is byte 17. unlock_panel relies on this test both to count and to
// draw.
bool entry_is_new(const std::uint8_t* rdram, const ProgressTable& table, std::int32_t player, std::uint32_t j) {
    const std::uint32_t offset = table.width * static_cast<std::uint32_t>(player) + j;
    return mem_u8(rdram, table.live + offset) != 0 && mem_u8(rdram, table.snapshot + offset) == 0;
}

// The caller owns `line` because a formatted text is returned from it and has to last until it is
// drawn. The names of the first two tables do not use it.
std::uint32_t progress_line(const ScreenText& text, ScreenLine& line, std::uint32_t table, std::uint32_t j) {
    std::uint8_t* rdram = text.rdram();
    if (table == 0) return string_at(rdram, kUnlockNamesA, static_cast<std::int32_t>(j));
    if (table == 1) return string_at(rdram, kUnlockNamesB, static_cast<std::int32_t>(j));
    const ProgressLine& kind = kProgressLines[table - 2];
    const std::uint32_t name = screen_choice(rdram, kind.entry_group, static_cast<std::int32_t>(j));
    const std::uint32_t second = kind.second_is_message
                                     ? screen_message(rdram, kind.second)
                                     : screen_choice(rdram, 2, static_cast<std::int32_t>(kind.second));
    // A choice or message the bank lacks leaves the line empty.
    if (name == 0 || second == 0) return 0;
    return line.format(kUnlockLineFormats + 8 * (table - 2), {name, second});
}

// The new entries are counted before they are drawn, because the box and the centring need the
// full height first. The caller must have selected the font, since the line height is measured
// here.
void unlock_panel(const ScreenText& text, std::int32_t player) {
    std::uint8_t* rdram = text.rdram();
    // Two heading lines and a blank one. With 2 new entries and a line height of 12 there are 5
    // lines, 60 pixels: top is centre_y - 30, the box spans top - 4 to top + 64, and the first
    // entry sits at top + 36.
    std::int32_t lines = 3;
    for (const ProgressTable& table : kProgress) {
        for (std::uint32_t j = 0; j < table.width; ++j) lines += entry_is_new(rdram, table, player, j) ? 1 : 0;
    }
    const std::int32_t lh = text.line_height();
    const PanelLayout panel = panel_layout(rdram, player);
    std::int32_t top = panel.centre_y - lines * lh / 2;
    const std::uint32_t box = mem_u32(rdram, g_unlock_panel_boxes.address + 4 * static_cast<std::uint32_t>(player));
    if (box != 0) {
        runtime::GuestCall(rdram, text.ctx())
            .u32(box)
            .s32(panel.x)
            .s32(top - 4)
            .s32(panel.x + panel.width)
            .s32(top + lines * lh + 4)
            .call(routine::ui_box_set_rect);
    }
    text.colour(kPlainColour);
    text.draw_centred(panel.centre_x, top, screen_message(rdram, 55));
    top += lh;
    text.draw_centred(panel.centre_x, top, screen_message(rdram, 56));
    top += 2 * lh;
    text.colour(kPulsingColour);
    for (std::uint32_t t = 0; t < kProgressTables; ++t) {
        for (std::uint32_t j = 0; j < kProgress[t].width; ++j) {
            if (!entry_is_new(rdram, kProgress[t], player, j)) continue;
            ScreenLine line(text);
            text.draw_centred(panel.centre_x, top, progress_line(text, line, t, j));
            // Advances even when progress_line returned 0, so the drawn height stays equal to the
            // counted one.
            top += lh;
        }
    }
}

// ---- Save dialogue ----

// The record block of slot `slot` (0..3 a port, 4 the new record), or 0.
std::uint32_t record_block(const std::uint8_t* rdram, std::int32_t slot) {
    // Two pointers are followed, slot to holder and holder to block. The holder needs 4 bytes of
    // guest RAM and the block 0x24, up to the end of the time field, so callers may read name and
    // time from a nonzero result.
    const std::uint32_t holder = string_at(rdram, g_record_slots.address, slot);
    if (runtime::guest_ram_bytes_from(holder) < 4) return 0;
    const std::uint32_t block = mem_u32(rdram, holder);
    return runtime::guest_ram_bytes_from(block) >= kRecordTime + 4 ? block : 0;
}

std::uint32_t record_name(const std::uint8_t* rdram, std::int32_t slot) {
    const std::uint32_t block = record_block(rdram, slot);
    return block == 0 ? 0 : block + kRecordName;
}

void draw_record_time(const ScreenText& text, std::int32_t y, std::uint32_t format, std::int32_t slot) {
    const std::uint32_t block = record_block(text.rdram(), slot);
    if (block == 0) return;
    const SignedTime time = save_dialog_time(runtime::mem_f32(text.rdram(), block + kRecordTime));
    ScreenLine line(text);
    text.draw_centred(
        160, y,
        line.format(format, {static_cast<std::uint32_t>(time.minutes), static_cast<std::uint32_t>(time.seconds),
                             static_cast<std::uint32_t>(time.thousandths)}));
}

void text_block(const ScreenText& text, std::int32_t height, std::uint32_t string) {
    // Returns before the alignment is touched. Otherwise centring holds for this block alone, and
    // left and top are set again because the texts drawn afterwards count on them.
    if (string == 0) return;
    text.align(text_align::kCentre, text_align::kTop);
    runtime::GuestCall(text.rdram(), text.ctx())
        .s32(160)
        .s32(110)
        .s32(130)
        .s32(height)
        .s32(-1)
        .s32(0)
        .u32(string)
        .call(routine::text_draw_block);
    text.align(text_align::kLeft, text_align::kTop);
}

// Row 1 of the port menu by the port's record status; 0 for a status without a text.
std::uint32_t status_text(const std::uint8_t* rdram, std::int32_t status, std::int32_t port) {
    switch (status) {
        case -5:
            return screen_message(rdram, 160);
        case -4:
            return screen_message(rdram, 165);
        case -3:
            return screen_message(rdram, 169);
        case -2:
            return screen_message(rdram, 166);
        case -1:
            return screen_message(rdram, 168);
        case 0:
            return screen_choice(rdram, 46, 1);
        case 1:
        case 2:
            return record_name(rdram, port);
        default:
            return 0;
    }
}

// Row 1 also reserves a line for the time, used or not, so rows 2 and 3 stay put when the status
// changes. With a line height of 12 the rows are at 110, 122, 146 and 158, and the time is at 134.
void port_menu(const ScreenText& text, std::int32_t port, std::int32_t lh) {
    std::uint8_t* rdram = text.rdram();
    const std::int32_t status = mem_s32(rdram, g_record_slot_status.address + 4 * static_cast<std::uint32_t>(port));
    const std::int32_t highlighted = mem_s32(rdram, g_save_dialog_row.address);
    text.font(10);
    std::int32_t y = 110;
    for (std::int32_t row = 0; row < 4; ++row) {
        text.colour(row == highlighted ? kPulsingColour : kPlainColour);
        if (row == 0) {
            text.draw(95, y, screen_choice(rdram, 46, 0));
            text.draw_ending_at(225, y, string_at(rdram, kPakPortLabels, port));
        } else if (row == 1) {
            // Replaces the highlight, so a record with status 2 keeps this colour even on the
            // selected row, and its time below follows.
            if (status == 2) text.colour(kKeptRecordColour);
            text.draw_centred(160, y, status_text(rdram, status, port));
            y += lh;
            if (status == 1 || status == 2) {
                text.font(2);
                draw_record_time(text, y, kSaveMenuTimeFormat, port);
                text.font(10);
            }
        } else if (row == 2) {
            // The cast turns negative statuses into large numbers (-1 becomes 4294967295), so one
            // test dims this row for every status but 0 and 1. It too overrides the highlight.
            if (static_cast<std::uint32_t>(status) > 1) text.colour(kDimmedColour);
            text.draw(95, y, screen_choice(rdram, 46, 2));
        } else {
            text.draw(95, y, screen_choice(rdram, 46, 3));
        }
        text.colour(kPlainColour);
        y += lh;
    }
}

// Title, name and time of the new record are drawn in every case; one of four views follows below
// them. The flags are tested in order: the message comes before the question, and both before the
// port notice. The port menu is what remains when none of them is 1.
void save_dialog(const ScreenText& text) {
    std::uint8_t* rdram = text.rdram();
    text.font(13);
    text.colour(kPlainColour);
    text.draw_centred(160, 10, screen_message(rdram, 219));
    text.font(11);
    text.draw_centred(160, 55, screen_message(rdram, 220));
    text.font(10);
    // Measured in font 10, then used to space the time as well, although that is drawn in font 2.
    const std::int32_t lh = text.line_height();
    std::int32_t y = 55 + lh;
    text.draw_centred(160, y, record_name(rdram, kNewRecordSlot));
    y += lh;
    text.font(2);
    draw_record_time(text, y, kSaveDialogTimeFormat, kNewRecordSlot);

    const std::int32_t port = mem_s8(rdram, g_save_port.address);
    if (mem_u8(rdram, g_save_dialog_message.address) == 1) {
        text.font(10);
        ScreenLine line(text);
        const std::uint32_t name = record_name(rdram, port);
        // A missing name is replaced here so that the format does not receive 0 as a string
        // address.
        text_block(text, 6 * lh, line.format(screen_message(rdram, 223), {name != 0 ? name : line.empty()}));
    } else if (mem_u8(rdram, g_save_dialog_question.address) == 1) {
        text.font(10);
        text_block(text, 4 * lh, screen_message(rdram, 221));
        // Choice 0 highlights the second answer, another value the first.
        const bool second = mem_u8(rdram, g_save_dialog_choice.address) == 0;
        text.colour(second ? kPlainColour : kPulsingColour);
        text.draw_centred(145, 110 + 2 * lh, screen_choice(rdram, 24, 0));
        text.colour(second ? kPulsingColour : kPlainColour);
        text.draw_centred(175, 110 + 2 * lh, screen_choice(rdram, 24, 1));
    } else if (mem_u8(rdram, g_save_dialog_port_notice.address) != 1) {
        port_menu(text, port, lh);
    } else {
        text.font(10);
        ScreenLine line(text);
        const std::uint32_t label = string_at(rdram, kPakPortLabels, port);
        text_block(text, 6 * lh, line.format(screen_message(rdram, 222), {label != 0 ? label : line.empty()}));
    }
}

}  // namespace

SignedTime save_dialog_time(float seconds) {
    const auto truncate = [](float value) {
        return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
    };
    return {truncate(seconds / 60.0f), truncate(seconds) % 60, truncate(seconds * 1000.0f) % 1000};
}

// A state outside 1 to 5 draws nothing, yet the depth is still set and put back and v0 is still 1.
void func_80105480(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const ScreenText text(rdram, ctx);
    text.depth(0.0f);
    switch (mem_s32(rdram, g_records_state.address)) {
        case 1:
            unlock_panels_draw(rdram, ctx);
            break;
        case 2:
            code_display(text);
            break;
        case 3:
            keyboards(text);
            break;
        case 4:
            func_80104B14(rdram, ctx);
            break;
        case 5:
            top_five(text);
            break;
        default:
            break;
    }
    text.depth(-1.0f);
    runtime::return_u32(ctx, 1);
}

void name_entry_keyboard_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const ScreenText text(rdram, ctx);
    const std::int32_t player = player_in_s5(ctx);
    const PanelLayout panel = panel_layout(rdram, player);
    text.font(12);
    text.colour(kPlainColour);
    text.draw_centred(panel.centre_x, panel.y + 4, screen_message(rdram, 150));
    text.colour(kPulsingColour);
    {
        ScreenLine line(text);
        const std::uint32_t name = g_name_entry_names.address + kNameEntryBytes * static_cast<std::uint32_t>(player);
        text.draw_centred(panel.centre_x, panel.y + 15, line.copy(name, kNameEntryBytes));
    }
    const std::uint32_t characters = mem_u32(rdram, g_name_entry_charset.address);
    // The whole character set must lie in guest RAM before the grid is drawn. If it does not, the
    // grid is left out but the command keys still appear.
    if (runtime::guest_ram_bytes_from(characters) >= kNameEntryKeys) {
        const std::int32_t cursor = cursor_of(rdram, player);
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(kNameEntryKeys); ++k) {
            ScreenLine line(text);
            text.colour(k == cursor ? kPulsingColour : kPlainColour);
            // Nine columns by six rows: key 22 is column 4, row 2, and sits at centre_x and
            // panel.y + 50. The last row is at + 80, just above the command keys at + 90.
            text.draw_centred(panel.centre_x - 48 + 12 * (k % 9), panel.y + 30 + 10 * (k / 9),
                              line.character(mem_u8(rdram, characters + static_cast<std::uint32_t>(k))));
        }
    }
    draw_command_key(text, player, -3);
    keyboard_tail(text, player);
}

void name_entry_keyboard_tail(std::uint8_t* rdram, GuestCpuContext* ctx) {
    keyboard_tail(ScreenText(rdram, ctx), player_in_s5(ctx));
}

// Font 11 has to be selected before the loop, since unlock_panel takes its line height from it.
// The notice byte alone decides whether a panel appears; with no new entry it holds just the two
// headings.
void unlock_panels_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const ScreenText text(rdram, ctx);
    text.font(11);
    const std::int32_t players = mem_s16(rdram, g_player_count.address);
    for (std::int32_t p = 0; p < players; ++p) {
        if (mem_u8(rdram, g_unlock_notice.address + static_cast<std::uint32_t>(p)) != 0) unlock_panel(text, p);
    }
}

void func_80104B14(std::uint8_t* rdram, GuestCpuContext* ctx) { save_dialog(ScreenText(rdram, ctx)); }

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRecordsScreenRows[] = {
    {routine::unlock_panels_draw, unlock_panels_draw, 0},
    {routine::name_entry_keyboard_draw, name_entry_keyboard_draw, 0},
    {routine::name_entry_keyboard_tail, name_entry_keyboard_tail, 0},
    {routine::func_80104B14, func_80104B14, 0},
    {routine::func_80105480, func_80105480, 0},
};

}  // namespace

runtime::GuestFunctionRows records_screen_rows() { return kRecordsScreenRows; }

}  // namespace game
