// After a race the results screen shows its tables every frame from one descriptor routine:
// nothing is kept between frames, so each frame paints the cells again under the texts and
// reads the players, vehicles and times afresh. Every table shares one grid: a pass of filled
// cells, then a pass of centred texts on top of them, then the text state every screen leaves
// behind. The cells go through the bounded cursor of the library list, so a screen drawn while
// no list is open, or into a full one, writes nothing where it should not.
#include "game/main_loop/results_screen.h"

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/screen_text.h"
#include "game/render/display_list.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_draw.h"
#include "runtime/base/float_conversion.h"

namespace game {

namespace {

// Draws one of two result pages. func_80102F30 reads the page number: page 1 is the title, the
// menu and a standings table, page 2 a detailed table, and the game type picks the table on both.
// A table function fills in a Grid, hands paint_cells a colour rule and hands write_cells a
// callback that draws one cell. Standings rows go through the finish order to find their entry,
// while the detailed tables give each player a column. The callbacks share the font and colour
// state, so what one cell leaves selected is what the next one starts with.
constexpr std::uint32_t kBlack = cell_rgba(0, 0, 0);
constexpr std::uint32_t kEventRecordSize = 120;
constexpr std::uint32_t kEventScore = 0x14;     // word
constexpr std::uint32_t kEventCount = 0x08;     // word
// Rows 3 to 12 give offsets 0x48 to 0x5A, inside the 120-byte record.
constexpr std::uint32_t kEventCounters = 0x42;  // + 2 x row: s16 counter of rows 3 to 12
constexpr std::uint32_t kLapsKept = 8;
constexpr std::int32_t kNameWidth = 60;

// Text colour indices and fonts of the tables.
constexpr std::int32_t kComputerColour = 4;
constexpr std::int32_t kTableFont = 11;
constexpr std::int32_t kTimeFont = 3;
constexpr std::int32_t kHeaderFont = 12;

// Messages and choice groups of the text bank.
constexpr std::uint32_t kNoValue = 215;
constexpr std::uint32_t kTotalLabel = 208;
constexpr std::uint32_t kBestLabel = 210;
constexpr std::uint32_t kLapLabel = 205;
constexpr std::uint32_t kVehicleLabel = 22;
constexpr std::uint32_t kScoreLabel = 130;
constexpr std::uint32_t kCountLabel = 213;
constexpr std::uint32_t kSideLabel = 12;
constexpr std::uint32_t kResultsTitle = 63;
constexpr std::uint32_t kFirstItemMessage = 0;
constexpr std::uint32_t kMenuGroup = 45;
constexpr std::uint32_t kVehicleTextGroup = 54;
constexpr std::uint32_t kEventGroup = 37;

// The cells of a table: `rows` x `columns`, row 0 the headers and column 0 the labels. Rows from
// `band_row` on sit `band_height` lower, under a black band of that height.
struct Grid {
    std::int32_t rows;
    std::int32_t columns;
    std::int32_t x0;
    std::int32_t y0;
    std::int32_t cell_height;
    // -1 means no band. Row 0 cannot carry one: the rows would shift, but paint_cells skips the
    // corner cell at which the band is painted.
    std::int32_t band_row = -1;
    std::int32_t band_height = 0;

    std::int32_t x(std::int32_t c) const { return x0 + static_cast<std::int32_t>(kResultsCellWidth) * c; }
    std::int32_t y(std::int32_t r) const {
        // The band pushes down its own row and those below it. With 5 laps the lap table has y0 46
        // and 16-pixel cells: row 2 is at 78, the band fills 94 to 102, and row 3 starts at 46 +
        // 48 + 8 = 102.
        return y0 + cell_height * r + (band_row >= 0 && r >= band_row ? band_height : 0);
    }
};

std::int32_t centred_x0(std::int32_t columns) {
    // Centres the table on x 160: with 60-pixel cells, three columns start at 70 and five at 10.
    return 160 - columns * static_cast<std::int32_t>(kResultsCellWidth) / 2;
}

template <class Colour>
void paint_cells(std::uint8_t* rdram, const Grid& grid, Colour data_colour) {
    const auto width = static_cast<std::int32_t>(kResultsCellWidth);
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            if (r == 0 && c == 0) continue;
            if (r == grid.band_row && c == 0) {
                // Painted once, along with the first cell of its row, across the full table width.
                // The top is worked out without grid.y, which already adds the band's height for
                // this row.
                fill_screen_rect(rdram, grid.x0, grid.columns * width, grid.y0 + grid.cell_height * r, grid.band_height,
                                 kBlack);
            }
            // data_colour is asked only for rows and columns from 1 up, so callers can use c - 1
            // as a player and r as a finishing place.
            const std::uint32_t rgba = r == 0 || c == 0 ? kBlack : data_colour(r, c);
            fill_screen_rect(rdram, grid.x(c), width, grid.y(r), grid.cell_height, rgba);
        }
    }
}

// The text pass: cell_text(r, c, x, y) draws the cell's text centred on (x, y).
template <class CellText>
void write_cells(const ScreenText& text, const Grid& grid, std::int32_t first_font, CellText cell_text) {
    text.depth(0.0f);
    text.align(text_align::kCentre, text_align::kCentre);
    // Selected once, not per cell. A callback that changes the font must set it in each branch
    // that draws or put it back before it returns, or the next cell inherits the wrong one.
    text.font(first_font);
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        for (std::int32_t c = 0; c < grid.columns; ++c) {
            if (r == 0 && c == 0) continue;
            cell_text(r, c, grid.x(c) + static_cast<std::int32_t>(kResultsCellWidth) / 2,
                      grid.y(r) + grid.cell_height / 2);
        }
    }
    text.depth(-1.0f);
    text.align(text_align::kLeft, text_align::kTop);
}

std::int32_t player_count(const std::uint8_t* rdram) { return mem_s16(rdram, g_player_count.address); }
std::int32_t lap_target(const std::uint8_t* rdram) { return mem_s16(rdram, g_race_laps.address); }
std::uint32_t laps_done(const std::uint8_t* rdram, std::int32_t vehicle) {
    return mem_u8(rdram, g_vehicle_laps_done.address + static_cast<std::uint32_t>(vehicle));
}
std::uint32_t vehicle_at(std::int32_t vehicle) { return vehicle_record(static_cast<std::uint32_t>(vehicle)); }
std::int32_t colour_index_of(const std::uint8_t* rdram, std::int32_t player) {
    return mem_s32(rdram, g_player_colour_index.address + 4 * static_cast<std::uint32_t>(player));
}
// Player and vehicle numbers are separate: laps done and race times are looked up with the vehicle
// number read here, names and colours with the player.
std::int32_t vehicle_of_player(const std::uint8_t* rdram, std::int32_t player) {
    return mem_u8(rdram, player_record(static_cast<std::uint32_t>(player)) + player_field::kIndex);
}
// Places count from 1, so a standings row number serves as the place. Place 0 would read the byte
// before the table.
std::int32_t entry_at_place(const std::uint8_t* rdram, std::int32_t place) {
    return mem_s8(rdram, g_finish_order.address + static_cast<std::uint32_t>(place - 1));
}
std::int32_t side_of(const std::uint8_t* rdram, std::int32_t entry) {
    return mem_s8(rdram, kVehicleSides + static_cast<std::uint32_t>(entry));
}
std::uint32_t event_record(std::int32_t entry) {
    return g_vehicle_event_records.address + kEventRecordSize * static_cast<std::uint32_t>(entry);
}
// Keeps the two's-complement bits for the formatter, so -3 is passed as 0xFFFFFFFD.
std::uint32_t signed_word(std::int32_t value) { return static_cast<std::uint32_t>(value); }

void draw_message(const ScreenText& text, std::int32_t x, std::int32_t y, std::uint32_t number) {
    text.draw(x, y, screen_message(text.rdram(), number));
}

void draw_time(const ScreenText& text, std::int32_t x, std::int32_t y, std::uint32_t format, float seconds) {
    const ResultsTime time = results_time(seconds);
    ScreenLine line(text);
    text.draw(x, y, line.format(format, {time.minutes, time.seconds, time.thousandths}));
}

void draw_number(const ScreenText& text, std::int32_t x, std::int32_t y, std::uint32_t format, std::int32_t value) {
    ScreenLine line(text);
    text.draw(x, y, line.format(format, {signed_word(value)}));
}

void draw_name(const ScreenText& text, std::int32_t x, std::int32_t y, std::uint32_t string) {
    ScreenLine line(text);
    text.draw(x, y, line.fitted(string, kNameWidth));
}

// A player's name in the player's colour, or the table's computer name in colour 4.
void draw_entry_label(const ScreenText& text, std::int32_t x, std::int32_t y, std::int32_t entry,
                      std::int32_t colour_player, std::uint32_t computer_name) {
    std::uint8_t* rdram = text.rdram();
    text.font(kTableFont);
    // Entries below the player count are players; with two players, entry 2 is a computer's. The
    // name comes from the entry but the colour from colour_player, which lets the type 6 table
    // pass a side and show its members in one colour.
    if (entry < player_count(rdram)) {
        text.colour(colour_index_of(rdram, colour_player));
        draw_name(text, x, y, player_name(rdram, entry));
    } else {
        text.colour(kComputerColour);
        draw_name(text, x, y, computer_name);
    }
}

void draw_no_value(const ScreenText& text, std::int32_t x, std::int32_t y) {
    text.font(kTableFont);
    text.colour(kPlainColour);
    draw_message(text, x, y, kNoValue);
}

void lap_time_table(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Headers, total and best take three rows, then comes one row per lap. Three laps make 6 rows
    // of 16 pixels, so y0 is 110 - 48 = 62; the 8 pixels of the band are not counted in the
    // centring.
    const std::int32_t rows = lap_target(rdram) + 3;
    const std::int32_t columns = player_count(rdram) + 1;
    const Grid grid{rows, columns, centred_x0(columns), 110 - rows * 16 / 2, 16, 3, 8};
    paint_cells(rdram, grid, [](std::int32_t, std::int32_t c) { return player_cell_colour(c - 1); });
    const ScreenText text(rdram, ctx);
    write_cells(text, grid, kTableFont, [&](std::int32_t r, std::int32_t c, std::int32_t x, std::int32_t y) {
        const std::int32_t q = c - 1;
        if (r == 0) {
            text.font(kTableFont);
            text.colour(colour_index_of(rdram, q));
            draw_name(text, x, y, player_name(rdram, q));
            return;
        }
        if (c == 0) {
            text.font(kTableFont);
            text.colour(kPlainColour);
            if (r == 1) {
                draw_message(text, x, y, kTotalLabel);
            } else if (r == 2) {
                draw_message(text, x, y, kBestLabel);
            } else {
                draw_number(text, x, y, screen_message(rdram, kLapLabel), r - 2);
            }
            return;
        }
        const std::int32_t vehicle = vehicle_of_player(rdram, q);
        const std::uint32_t done = laps_done(rdram, vehicle);
        // Wraps to a huge number for rows 1 and 2, which is harmless because r >= 3 is tested
        // before it is used.
        const auto lap = static_cast<std::uint32_t>(r - 3);
        float time = 0.0f;
        // 0 stands for no time. The total needs the laps done to equal the target and the best
        // needs at least one lap done; a cell that misses its condition keeps 0 and shows the
        // no-value text.
        std::uint32_t format = 0;
        if (r == 1 && static_cast<std::int32_t>(done) == lap_target(rdram)) {
            time = runtime::mem_f32(rdram, vehicle_at(vehicle) + vehicle::kRaceTime);
            format = kLapTableTotalFormat;
        } else if (r == 2 && done != 0) {
            time = runtime::mem_f32(rdram, g_best_lap_times.address + 4 * static_cast<std::uint32_t>(q));
            // A lap not yet completed fails lap < done. The third lap of player 1, row 5, has lap
            // 2 and is read at 32 + 8 = 40 bytes.
            format = kLapTableBestFormat;
        } else if (r >= 3 && lap < done && lap < kLapsKept) {
            // Eight laps are kept per player; later laps show as without a time.
            time = runtime::mem_f32(rdram, g_lap_times.address + 32 * static_cast<std::uint32_t>(q) + 4 * lap);
            format = kLapTableLapFormat;
        }
        if (format == 0) {
            draw_no_value(text, x, y);
            return;
        }
        text.font(kTimeFont);
        text.colour(kPlainColour);
        draw_time(text, x, y, format, time);
    });
}

// The standings' common geometry: 60 x 14 cells from y 36, centred columns.
Grid standings_grid(std::int32_t rows, std::int32_t columns) {
    return Grid{rows, columns, centred_x0(columns), 36, 14};
}

// A type not listed gets no table. Page 2 in func_80102F30 groups the types in the same way, so a
// change to the grouping concerns both switches.
void standings_type(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t type) {
    switch (type) {
        case 0:
        case 2:
        case 3:
        case 5:
            results_table_race(rdram, ctx);
            break;
        case 4:
            results_table_type4(rdram, ctx);
            break;
        case 6:
            results_table_type6(rdram, ctx);
            break;
        default:
            break;
    }
}

}  // namespace

// Takes a player, a finishing entry or a side. A value outside 0 to 3 gives black, so in the
// standings an entry from 4 up has cells that look like the header cells.
std::uint32_t player_cell_colour(std::int32_t k) {
    switch (k) {
        case 0:
            return cell_rgba(0, 0, 128);
        case 1:
            return cell_rgba(128, 0, 0);
        case 2:
            return cell_rgba(128, 128, 0);
        case 3:
            return cell_rgba(0, 128, 0);
        default:
            return kBlack;
    }
}

// Turns a corner and a size into two corners: x 70 with width 60 ends at 130, where the next cell
// begins. The sync, depth, colour and combiner commands must precede the rectangle, as they decide
// how it is drawn.
void fill_screen_rect(std::uint8_t* rdram, std::int32_t x, std::int32_t width, std::int32_t y, std::int32_t height,
                      std::uint32_t rgba) {
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uy = static_cast<std::uint32_t>(y);
    const bool appended = append_library(
        rdram,
        {gfx::kPipeSync, gfx::primitive_depth(16, 0), gfx::primitive_colour(rgba), gfx::kCombinePrimitive,
         gfx::fill_rectangle(ux, uy, ux + static_cast<std::uint32_t>(width), uy + static_cast<std::uint32_t>(height))});
    // Written only after a successful append; when the list took no commands, the drawing state
    // was not changed by them either.
    if (appended) runtime::write_u32(rdram, g_gfx_render_mode.address, 0xFFFFFFFFu);
}

// 125.25 gives 2, 5 and 250. A part that truncates below zero becomes 0xFFFFFFFF before the
// remainder is taken, so -1.5 gives 0, 15 and 295, where save_dialog_time would keep the signs.
ResultsTime results_time(float seconds) {
    const auto truncate = [](float value) {
        const std::int64_t whole = runtime::guest_convert_to_s64(value, runtime::GuestRoundingMode::TowardZero);
        return whole < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(whole);
    };
    return {truncate(seconds / 60.0f), truncate(seconds) % 60, truncate(seconds * 1000.0f) % 1000};
}

// Guest entry to fill_screen_rect with a register layout of its own: t1 to t4 hold x, width, y and
// height, and argument 2 is the address of the colour word, not the colour.
void screen_fill_rect(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t colour = runtime::arg_u32(rdram, ctx, 2);
    const auto reg = [ctx](int t) { return static_cast<std::int32_t>(ctx->r[runtime::kT0 + t]); };
    fill_screen_rect(rdram, reg(1), reg(2), reg(3), reg(4), mem_u32(rdram, colour));
}

// A page other than 1 or 2, or a type without a table, draws nothing, and v0 is 1 all the same.
void func_80102F30(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t page = mem_s32(rdram, g_results_page.address);
    if (page == 1) {
        func_8010221C(rdram, ctx);
    } else if (page == 2) {
        switch (game_type(rdram)) {
            case 0:
            case 2:
            case 3:
            case 5:
                lap_time_table(rdram, ctx);
                break;
            case 4:
                results_events_type4(rdram, ctx);
                break;
            case 6:
                results_matrix_type6(rdram, ctx);
                break;
            default:
                break;
        }
    }
    runtime::return_u32(ctx, 1);
}

// Title and menu share one centre x, taken from the first of two position bytes; the second is the
// title's y. The standings come last, after depth and alignment are put back, and write_cells sets
// both again for itself.
void func_8010221C(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const ScreenText text(rdram, ctx);
    const std::int32_t x = mem_u8(rdram, g_results_title_pos.address);
    const std::int32_t title_y = mem_u8(rdram, g_results_title_pos.address + 1);
    const std::int32_t type = game_type(rdram);
    text.depth(0.0f);
    text.align(text_align::kCentre, text_align::kTop);
    text.font(13);
    text.colour(kPlainColour);
    draw_message(text, x, title_y, kResultsTitle);
    text.font(10);
    const std::int32_t highlighted = mem_s32(rdram, g_results_menu_item.address);
    std::int32_t y = 118;
    for (std::int32_t item = 0; item <= 6; ++item) {
        // A refused item takes no space, because y moves only after an item is drawn. If 0, 2 and
        // 5 are allowed at a line height of 12, they sit at 118, 130 and 142. The highlight
        // compares item numbers, not positions on screen.
        if (runtime::GuestCall(rdram, ctx).s32(item).call(routine::game_type_allows) == 0) continue;
        text.colour(item == highlighted ? kPulsingColour : kPlainColour);
        const bool own_first_item = item == 0 && type != 4 && type != 6;
        text.draw(x, y,
                  own_first_item ? screen_message(rdram, kFirstItemMessage) : screen_choice(rdram, kMenuGroup, item));
        y += text.line_height();
    }
    text.depth(-1.0f);
    text.align(text_align::kLeft, text_align::kTop);
    standings_type(rdram, ctx, type);
}

// The fourth column, the vehicle, is left out when a single vehicle races, and in type 3 until the
// vehicle numbered by kCoursePlayer has finished. There is one row per player, so only that many
// places are listed even when more vehicles race.
void results_table_race(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool one_vehicle = mem_s16(rdram, g_race_vehicle_count.address) == 1;
    const bool menu_player_racing =
        game_type(rdram) == 3 && mem_u8(rdram, vehicle_at(mem_u8(rdram, kCoursePlayer)) + vehicle::kFinished) == 0;
    const std::int32_t columns = one_vehicle || menu_player_racing ? 3 : 4;
    const Grid grid = standings_grid(player_count(rdram) + 1, columns);
    paint_cells(rdram, grid,
                [rdram](std::int32_t r, std::int32_t) { return player_cell_colour(entry_at_place(rdram, r)); });
    const ScreenText text(rdram, ctx);
    write_cells(text, grid, kTableFont, [&](std::int32_t r, std::int32_t c, std::int32_t x, std::int32_t y) {
        if (r == 0) {
            text.font(kTableFont);
            text.colour(kPlainColour);
            draw_message(text, x, y, c == 1 ? kTotalLabel : c == 2 ? kBestLabel : kVehicleLabel);
            return;
        }
        const std::int32_t entry = entry_at_place(rdram, r);
        // Here the finish order's entry is used directly as the vehicle number, without
        // vehicle_of_player.
        const std::uint32_t done = laps_done(rdram, entry);
        if (c == 0) {
            draw_entry_label(text, x, y, entry, entry, kRaceTableComputerName);
        } else if (c == 1 && static_cast<std::int32_t>(done) == lap_target(rdram)) {
            text.font(kTimeFont);
            text.colour(kPlainColour);
            draw_time(text, x, y, kRaceTableTotalFormat,
                      runtime::mem_f32(rdram, vehicle_at(entry) + vehicle::kRaceTime));
        } else if (c == 2 && done != 0) {
            text.font(kTimeFont);
            text.colour(kPlainColour);
            draw_time(text, x, y, kRaceTableBestFormat,
                      runtime::mem_f32(rdram, g_best_lap_times.address + 4 * static_cast<std::uint32_t>(entry)));
        } else if (c == 3) {
            text.font(kTableFont);
            text.colour(kPlainColour);
            // Two steps: the entry's race record gives a vehicle number, and that vehicle's record
            // gives the choice to print. A number out of range leaves the cell blank, not marked
            // as without a value.
            const std::uint32_t vehicle =
                runtime::mem_u16(rdram, vehicle_race_record(static_cast<std::uint32_t>(entry)) + race::kVehicleNumber);
            // A vehicle number past the six vehicles names no record: no text.
            if (vehicle < kVehicleCount) {
                const std::int32_t choice = mem_s8(rdram, vehicle_record(vehicle) + vehicle::kResultChoice);
                text.draw(x, y, screen_choice(rdram, kVehicleTextGroup, choice));
            }
        } else {
            // Reached by the total of a vehicle short of the lap target and by the best lap of one
            // with no lap done, since both fail their conditions above.
            draw_no_value(text, x, y);
        }
    });
}

// Rows follow the race entry count rather than the player count, so computer entries are listed
// too.
void results_table_type4(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const Grid grid = standings_grid(mem_s8(rdram, g_race_entry_count.address) + 1, 3);
    paint_cells(rdram, grid,
                [rdram](std::int32_t r, std::int32_t) { return player_cell_colour(entry_at_place(rdram, r)); });
    const ScreenText text(rdram, ctx);
    write_cells(text, grid, kTableFont, [&](std::int32_t r, std::int32_t c, std::int32_t x, std::int32_t y) {
        // The header row has no place, and asking for place 0 would read before the finish order;
        // the 0 used instead is never drawn.
        const std::int32_t entry = r == 0 ? 0 : entry_at_place(rdram, r);
        if (r == 0) {
            text.font(kHeaderFont);
            text.colour(kPlainColour);
            draw_message(text, x, y, c == 1 ? kScoreLabel : kCountLabel);
        } else if (c == 0) {
            draw_entry_label(text, x, y, entry, entry, kType4TableComputerName);
        } else {
            text.colour(kPlainColour);
            const std::uint32_t field = c == 1 ? kEventScore : kEventCount;
            draw_number(text, x, y, c == 1 ? kType4TableScoreFormat : kType4TableCountFormat,
                        mem_s32(rdram, event_record(entry) + field));
        }
        // The number cells set no font, so the header font must not carry over into them.
        text.font(kTableFont);
    });
}

// Rows are places, as in the other standings, but cells and player names are coloured by side, so
// entries of one side look alike.
void results_table_type6(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const Grid grid = standings_grid(mem_s8(rdram, g_race_entry_count.address) + 1, 3);
    paint_cells(rdram, grid, [rdram](std::int32_t r, std::int32_t) {
        return player_cell_colour(side_of(rdram, entry_at_place(rdram, r)));
    });
    const ScreenText text(rdram, ctx);
    write_cells(text, grid, kTableFont, [&](std::int32_t r, std::int32_t c, std::int32_t x, std::int32_t y) {
        if (r == 0) {
            text.colour(kPlainColour);
            draw_message(text, x, y, c == 1 ? kScoreLabel : kSideLabel);
            return;
        }
        const std::int32_t entry = entry_at_place(rdram, r);
        if (c == 0) {
            draw_entry_label(text, x, y, entry, side_of(rdram, entry), kType6TableComputerName);
            return;
        }
        text.colour(kPlainColour);
        std::int32_t value = 0;
        if (c == 1) {
            value = mem_s8(rdram, vehicle_at(vehicle_of_player(rdram, entry)) + vehicle::kTypeSixCount);
        } else {
            // Adds the sizes of one entry's scores over all players, ignoring the sign: 2, -1 and
            // 3 add up to 6. The bytes lie four to a player, with the entry as the inner index, so
            // this sums one row of results_matrix_type6.
            for (std::int32_t i = 0; i < player_count(rdram); ++i) {
                const std::int32_t score =
                    mem_s8(rdram, g_player_score_bytes.address + 4 * static_cast<std::uint32_t>(i) +
                                      static_cast<std::uint32_t>(entry));
                value += score < 0 ? -score : score;
            }
        }
        draw_number(text, x, y, kType6TableNumberFormat, value);
    });
}

// The 13 rows are fixed: names, score, count and ten event counters, with the band between the
// totals and the counters. Starting at y 19, 13 rows of 14 pixels plus the 7 of the band end at
// 208.
void results_events_type4(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t columns = player_count(rdram) + 1;
    const Grid grid{13, columns, centred_x0(columns), 19, 14, 3, 7};
    paint_cells(rdram, grid, [](std::int32_t, std::int32_t c) { return player_cell_colour(c - 1); });
    const ScreenText text(rdram, ctx);
    write_cells(text, grid, kTableFont, [&](std::int32_t r, std::int32_t c, std::int32_t x, std::int32_t y) {
        const std::int32_t q = c - 1;
        if (r == 0) {
            text.colour(colour_index_of(rdram, q));
            draw_name(text, x, y, player_name(rdram, q));
        } else if (c == 0) {
            text.font(kHeaderFont);
            text.colour(kPlainColour);
            if (r == 1) {
                draw_message(text, x, y, kScoreLabel);
            } else if (r == 2) {
                draw_message(text, x, y, kCountLabel);
            } else {
                ScreenLine line(text);
                // Counter rows start at 3, so r - 3 picks the choices 0 to 9 of the event group.
                text.draw(x, y, line.format(screen_choice(rdram, kEventGroup, r - 3), {}));
            }
        } else {
            text.colour(kPlainColour);
            const std::uint32_t record = event_record(q);
            if (r == 1) {
                draw_number(text, x, y, kType4EventsScoreFormat, mem_s32(rdram, record + kEventScore));
            } else if (r == 2) {
                draw_number(text, x, y, kType4EventsCountFormat, mem_s32(rdram, record + kEventCount));
            } else {
                draw_number(text, x, y, kType4EventsFormat,
                            mem_s16(rdram, record + kEventCounters + 2 * static_cast<std::uint32_t>(r)));
            }
        }
        text.font(kTableFont);
    });
}

// Names and totals take two rows, then each player has a row as well as a column. Four players
// give 6 rows and 5 columns, with y0 62, and the band falls between the totals and the scores.
void results_matrix_type6(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t players = player_count(rdram);
    const std::int32_t rows = players + 2;
    const std::int32_t columns = players + 1;
    const Grid grid{rows, columns, centred_x0(columns), 110 - rows * 16 / 2, 16, 2, 8};
    paint_cells(rdram, grid, [rdram](std::int32_t r, std::int32_t c) {
        // Row r belongs to player r - 2 and column c to player c - 1, so r == c + 1 is where a
        // player meets itself. That diagonal is painted at half brightness; otherwise the column
        // player's side sets the colour.
        const std::uint32_t level = r == c + 1 ? 64 : 128;
        switch (side_of(rdram, c - 1)) {
            case 0:
                return cell_rgba(0, 0, level);
            case 1:
                return cell_rgba(level, 0, 0);
            case 2:
                return cell_rgba(level, level, 0);
            case 3:
                return cell_rgba(0, level, 0);
            default:
                return kBlack;
        }
    });
    const ScreenText text(rdram, ctx);
    write_cells(text, grid, kTableFont, [&](std::int32_t r, std::int32_t c, std::int32_t x, std::int32_t y) {
        const std::int32_t q = c - 1;
        // Both name headers are handled together. Their colour is that of the player's side, so
        // names on one side match.
        if (r == 0 || (c == 0 && r >= 2)) {
            const std::int32_t player = r == 0 ? q : r - 2;
            text.colour(colour_index_of(rdram, side_of(rdram, player)));
            draw_name(text, x, y, player_name(rdram, player));
        } else if (c == 0) {
            text.colour(kPlainColour);
            draw_message(text, x, y, kScoreLabel);
        } else if (r == 1) {
            text.colour(kPlainColour);
            draw_number(text, x, y, kType6MatrixTotalFormat,
                        mem_s8(rdram, vehicle_at(vehicle_of_player(rdram, q)) + vehicle::kTypeSixCount));
        } else {
            text.colour(r == c + 1 ? kComputerColour : kPlainColour);
            // The column player selects the group of four bytes and the row player the byte within
            // it: column 3, row 3 reads 4 x 2 + 1 = 9. The sign is kept here, unlike in the type 6
            // standings.
            draw_number(text, x, y, kType6MatrixScoreFormat,
                        mem_s8(rdram, g_player_score_bytes.address + 4 * static_cast<std::uint32_t>(q) +
                                          static_cast<std::uint32_t>(r - 2)));
        }
    });
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kResultsScreenRows[] = {
    {routine::screen_fill_rect, screen_fill_rect, 0},
    {routine::results_table_race, results_table_race, 0},
    {routine::results_table_type6, results_table_type6, 0},
    {routine::results_table_type4, results_table_type4, 0},
    {routine::func_8010221C, func_8010221C, 0},
    {routine::results_events_type4, results_events_type4, 0},
    {routine::results_matrix_type6, results_matrix_type6, 0},
    {routine::func_80102F30, func_80102F30, 0},
};

}  // namespace

runtime::GuestFunctionRows results_screen_rows() { return kResultsScreenRows; }

}  // namespace game
