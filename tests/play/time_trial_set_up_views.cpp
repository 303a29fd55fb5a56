#include "tests/play/time_trial_set_up_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "tests/play/synthetic_font_text.h"
#include "tests/play/vehicle_shades.h"
#include "tests/support/synthetic_game/synthetic_decorations.h"
#include "tests/support/synthetic_game/synthetic_set_up_screens.h"

namespace test_support::time_trial_set_up_views {

namespace {

namespace decorations = test_support::decorations;
namespace set_up = test_support::set_up_screens;
using synthetic_font_text::centred;
using synthetic_font_text::glyphs_from;
using synthetic_font_text::kHalfLine;
using synthetic_font_text::width_of;

// What a look found wrong, a sentence a fault: none when it shows what its check wants.
using Faults = std::vector<std::string>;
void add_fault(Faults& faults, const Screenshot& shot, const TextLine& line, const std::string& what) {
    const TextLineCheck check = check_text_line(shot, line);
    if (!check.shows(line)) faults.push_back(what + ": " + check.describe());
}
void expect_none(const Faults& faults, const std::string& look) {
    for (const std::string& fault : faults) ADD_FAILURE() << look << ", " << fault;
}

// The time trial's vehicle set-up has four views of 160 x 110 (the lower two 112 high): view v's
// centre is at x 81 (views 0 and 2) or 238 (1 and 3), y 56 (0 and 1) or 167 (2 and 3), and at
// its right angle a point (x, y, z) projects to (cx + 80 x / z, cy - 80 y / z). The views' labels
// hang from the panel's fixed part 38, which stands at (0, 105 / L, 200 / L) with the depth
// divisor L 200: (0, 0.525, 1.0), nearer than the near plane, so projected at depth 2.5.
constexpr int kLeftCentre = 81;
constexpr int kRightCentre = 238;
// The player's name (view 0) and each slot's number stand on the part, 80 x 0.525 / 2.5 = 16.8
// above the upper views' centre line: on trunc(39.2) = 39. The slot's name or empty text stands
// on the part's point with its height halved and negated, 8.4 below the centre: trunc(64.4) =
// 64, 25 lines below the number; a run's time one line (11) below its name. The lower views'
// lines are 111 lower (167 - 56).
constexpr int kNumberLine = 39;
constexpr int kNameBelowNumber = 25;
constexpr int kLine = 11;
constexpr int kLowerViews = 111;

// A slot's label box around its texts: w / 2 + 4 either side of the part's point, w the width
// of the label's width text for a run whose name is narrower, of the empty slot's text for an
// empty one. The box's frame crosses the texts' rows at its two sides, which are not looked at.
std::vector<GlyphColumns> box_sides(int centre, const std::string& width_text) {
    const int half = width_of(width_text) / 2;
    return {{'|', centre - half - 5, centre - half - 3}, {'|', centre + half + 3, centre + half + 5}};
}

// The texts are white. The label boxes are at present drawn after the texts, their dark interior
// at alpha 192 dimming them to a grey of about 63, 63, 75; the check takes either, so it holds
// whichever way round the two are drawn.
bool white_or_under_the_box(const std::uint8_t* p) {
    const int low = std::min({p[0], p[1], p[2]});
    const int high = std::max({p[0], p[1], p[2]});
    return low >= 0x30 && high - low <= 0x20;
}
bool dark(const std::uint8_t* p) { return p[0] < 0x20 && p[1] < 0x20 && p[2] < 0x20; }

// Behind view 0's texts the screen's preview draws the chosen vehicle (vehicle 2, its model the
// vehicle's number), from the view's middle up over the player's name and across the item list's
// rows; the other views show none (the time trial makes no larger copy), and the preview is
// clipped to its own view. Where no text draws, view 0 is dark or shows that vehicle (its body's
// colour lit, its band, its wheels); a text at a board's alpha shows that alpha of white over
// either. No other colour passes: a text where no glyph should stand is still white, another
// vehicle's preview another colour.
constexpr int kChosenVehicle = 2;  // as on the one view's set-up
bool dark_or_preview(const std::uint8_t* p) {
    return dark(p) || test_support::vehicle_shades::shows_model(p, kChosenVehicle);
}

// A row of the upper views is looked at in one of them when the other shows texts on rows
// close to it: the columns of the other view (the views are 160 wide, one column apart) are not.
constexpr GlyphColumns kLeftViews{'|', 0, 159};
constexpr GlyphColumns kRightViews{'|', 161, 319};

struct Centred {
    std::string text;
    int centre;
};
void row_faults(Faults& faults, const Screenshot& shot, const std::vector<Centred>& texts, int y,
                const std::vector<GlyphColumns>& sides, const std::string& what,
                bool (*background)(const std::uint8_t*) = dark) {
    TextLine line;
    for (const Centred& t : texts)
        for (const GlyphColumns& g : glyphs_from(t.text, centred(t.text, t.centre))) line.glyphs.push_back(g);
    line.unchecked = sides;
    line.top = y - kHalfLine;
    line.bottom = line.top + synthetic_font_text::kGlyphRows - 1;
    line.band = 1;
    line.ink = synthetic_font_text::inked;
    line.text = white_or_under_the_box;
    line.background = background;
    add_fault(faults, shot, line, what);
}

// The decorations, as the synthetic game's data places them (tests/support/synthetic_game/synthetic_decorations.h)
// in each of the four views: the first quad's band, its layout's values times the depth at that
// depth, over columns cx -+ 80 x 0.6 = 48 and lines cy - 80 x 0.42 = 33.6 to cy - 80 x 0.36 =
// 28.8 (the upper views' lines 22.4 to 27.2, the lower ones' 133.4 to 138.2), its colour over
// black a pixel clear of its border, black two lines clear of it above and below; and the two
// corner marks of the plain screens, the image "I" of 8 x 8 at (16, 200) and (296, 200) in the
// sprites' colour (its red stays high).
void decoration_faults(Faults& faults, const Screenshot& shot) {
    const PictureMapping picture(shot);
    const auto at = [&](int x, int y) { return shot.at(picture.window_x(x + 0.5), picture.window_y(y + 0.5)); };
    const std::uint8_t* colour = decorations::kFirstQuadOverBlack;
    for (const int cx : {kLeftCentre, kRightCentre}) {
        for (const int band_top : {24, 24 + kLowerViews}) {
            int wrong = 0;
            for (int y = band_top; y <= band_top + 1; ++y)
                for (int x = cx - 46; x <= cx + 46; ++x)
                    for (int c = 0; c < 3; ++c) wrong += std::abs(at(x, y)[c] - colour[c]) > 3;
            for (int x : {cx - 40, cx, cx + 40})
                for (int y : {band_top - 4, band_top + 5}) wrong += !dark(at(x, y));
            if (wrong != 0)
                faults.push_back("the first decoration quad of the view centred on column " + std::to_string(cx) +
                                 ", its band from " + std::to_string(band_top) + " on: " + std::to_string(wrong) +
                                 " wrong");
        }
    }
    TextLine marks;
    for (const decorations::Mark& mark : decorations::kPlainMarks) marks.glyphs.push_back({'I', mark.x, mark.x + 7});
    marks.top = decorations::kPlainMarks[0].y;
    marks.bottom = marks.top + 7;
    marks.band = 1;
    marks.text = [](const std::uint8_t* p) { return p[0] >= 0xC0; };
    marks.background = dark;
    add_fault(faults, shot, marks, "the corner marks");
}

void record_slot_faults(Faults& faults, const Screenshot& shot, const StoredRun& run) {
    // The time's minutes, seconds and thousandths, each truncated, in the synthetic time format
    // ("%d:%d.%d"), single precision as the game works them out.
    const int whole = static_cast<int>(run.time);
    const int thousandths = static_cast<int>(run.time * 1000.0f) % 1000;
    char time[32];
    std::snprintf(time, sizeof time, "%d:%d.%d", whole / 60, whole % 60, thousandths);
    row_faults(faults, shot, {{run.player, kLeftCentre}, {"1", kRightCentre}}, kNumberLine, {},
               "the player's name and the first slot's number", dark_or_preview);
    // The run's name and time share their rows with view 0's item list, looked at on its own.
    std::vector<GlyphColumns> run_box = box_sides(kRightCentre, set_up::kRecordLabelWidth);
    run_box.push_back(kLeftViews);
    row_faults(faults, shot, {{run.name, kRightCentre}}, kNumberLine + kNameBelowNumber, run_box,
               "the first slot's run: its name");
    row_faults(faults, shot, {{time, kRightCentre}}, kNumberLine + kNameBelowNumber + kLine, run_box,
               std::string("the first slot's run: its time ") + time);
    row_faults(faults, shot, {{"2", kLeftCentre}, {"3", kRightCentre}}, kNumberLine + kLowerViews, {},
               "the second and third slots' numbers");
    // The records row offered, an empty slot says so with message 224's text.
    std::vector<GlyphColumns> empty_boxes = box_sides(kLeftCentre, set_up::kFreeRecordSlot);
    for (const GlyphColumns& side : box_sides(kRightCentre, set_up::kFreeRecordSlot)) empty_boxes.push_back(side);
    row_faults(faults, shot, {{set_up::kFreeRecordSlot, kLeftCentre}, {set_up::kFreeRecordSlot, kRightCentre}},
               kNumberLine + kLowerViews + kNameBelowNumber, empty_boxes, "the second and third slots, empty");
}

// View 0's item list under the player's name. With more than one view the panel layout is S
// 0.059, window top T 1.05 and bottom Bt -7.0 (the synthetic game's), the boards at depth 15 a
// line of D S = 40 x 0.059 = 2.36 apart. The time trial offers items 0 to 5, 11 (the port's
// memory is expanded) and the records row, 16 to 18 (items 6 to 10 are for other game types or
// vehicles with features, 12 and 15 never, 13 and 14 with the tuning items only): ten, whose
// nine lines (21.24) overflow the window's 8.05, so the list scrolls in proportion to the cursor
// c: the cursor's board stands at T - 8.05 c / 9 and the list's r-th at T - 8.05 c / 9 + 2.36 (c
// - r). A board's alpha is 255 inside the window and falls off over one line (2.36) beyond it,
// truncated; a board at 0 is not drawn. A board at height y projects to line trunc(56 - 80 y /
// 15).
//
// The labels (group 3) hang from the first boards at x -120 S = -7.08, which project to
// trunc(81 - 80 x 7.08 / 15) = trunc(43.24) = 43, and start the half scale S / 2 x 45 x 300 / 15
// = 26.55 left of it: on trunc(16.45) = 16. The values stand on the second boards at 120 S,
// projected to trunc(118.76) = 118, from S / 2 x 50 x 300 / 15 = 29.5 left of it: on trunc(88.5)
// = 88. Item 0's value is the chosen vehicle's name (vehicle 2, as on the one view's set-up),
// items 1 to 5 the value their tables' byte (0) chooses; item 11's group has no texts, so it
// shows its label alone; items 16 to 18 the run in record slots 1 to 3: the stored run's name,
// then group 15's text for the empty two. The item under the cursor (its board tilted to 1.2,
// past the texts' pulse depth 0.3) pulses, the others (lying flat) are white, each at its
// board's alpha.
constexpr int kLabelsLeft = 16;
constexpr int kValuesLeft = 88;

struct ItemRow {
    std::uint32_t item;
    int line;
    int alpha;
    bool under_cursor;
};

std::string item_value(std::uint32_t item, const StoredRun& run) {
    if (item == 0) return set_up::kVehicleNames[kChosenVehicle];
    if (item >= 1 && item <= 5) return set_up::vehicle_item_value(item, 0);
    if (item == 16) return run.name;
    if (item == 17 || item == 18) return set_up::kNoRecordItem;
    return "";
}

bool grey_at(const std::uint8_t* p, int alpha) {
    const double a = alpha;
    return test_support::vehicle_shades::shows_model(p, kChosenVehicle, {{a, a, a}, 1.0 - a / 255.0});
}

// The player's name stands on line 39 in view 0 (rows 34 to 41), where a row near the window's
// top reaches: its columns are left to the name's own check.
std::vector<GlyphColumns> besides_the_name(const std::string& player, int line) {
    std::vector<GlyphColumns> unchecked = {kRightViews};
    if (std::abs(line - kNumberLine) <= synthetic_font_text::kGlyphRows + 2) {
        const int left = centred(player, kLeftCentre);
        unchecked.push_back({'|', left - 1, left + width_of(player)});
    }
    return unchecked;
}

// `rows` drawn, and nothing of view 0's list on the lines `blank` (where the next boards would
// stand, at alpha 0).
void item_list_faults(Faults& faults, const Screenshot& shot, const StoredRun& run, const std::vector<ItemRow>& rows,
                      const std::vector<int>& blank) {
    for (const ItemRow& row : rows) {
        TextLine line;
        line.glyphs = glyphs_from(set_up::vehicle_item_name_in_views(row.item), kLabelsLeft);
        for (const GlyphColumns& g : glyphs_from(item_value(row.item, run), kValuesLeft)) line.glyphs.push_back(g);
        line.unchecked = besides_the_name(run.player, row.line);
        line.top = row.line - kHalfLine;
        line.bottom = line.top + synthetic_font_text::kGlyphRows - 1;
        line.band = 1;
        line.ink = synthetic_font_text::inked;
        const int alpha = row.alpha;
        if (row.under_cursor)
            line.text = [alpha](const std::uint8_t* p) { return p[0] >= alpha - 5 && p[2] <= 5; };
        else if (alpha == 255)
            line.text = synthetic_font_text::white;
        else
            line.text = [alpha](const std::uint8_t* p) { return grey_at(p, alpha); };
        line.background = dark_or_preview;
        add_fault(faults, shot, line,
                  "view 0's item " + std::to_string(row.item) + " on line " + std::to_string(row.line) +
                      ", its label and value");
    }
    const PictureMapping picture(shot);
    for (const int y0 : blank) {
        int lit = 0;
        for (int y = y0 - kHalfLine; y < y0 - kHalfLine + synthetic_font_text::kGlyphRows; ++y)
            for (int x = kLabelsLeft; x < kRightViews.x0 - 1; ++x)
                lit += !dark_or_preview(shot.at(picture.window_x(x + 0.5), picture.window_y(y + 0.5)));
        if (lit != 0) faults.push_back("view 0's list drawn on line " + std::to_string(y0) + ", beyond its window");
    }
}

// The cursor on item 0: the list stands still, items 0 to 5 at 1.05, -1.31, -3.67, -6.03, -8.39
// and -10.75, on lines trunc(50.4) = 50, trunc(62.99) = 62, 75, 88 and trunc(100.75) = 100.
// Items 0 to 3 lie within the window (alpha 255); item 4 is 1.39 below Bt, alpha
// trunc(255 - 1.39 x 255 / 2.36) = 104; item 5, more than a line below Bt, is not drawn (on
// line 113).
Faults first_look_faults(const Screenshot& shot, const StoredRun& run) {
    Faults faults;
    record_slot_faults(faults, shot, run);
    item_list_faults(
        faults, shot, run,
        {{0, 50, 255, true}, {1, 62, 255, false}, {2, 75, 255, false}, {3, 88, 255, false}, {4, 100, 104, false}},
        {113});
    decoration_faults(faults, shot);
    return faults;
}

// The cursor on item 1: the list has scrolled up by 2.36 - 8.05 / 9 = 1.4656, items 0 to 5 at
// 2.5156 (1.4656 above T: alpha trunc(255 - 1.4656 x 255 / 2.36) = trunc(96.6) = 96), 0.1556,
// -2.2044, -4.5644, -6.9244 (inside the window) and -9.2844 (2.2844 below Bt: trunc(8.18) = 8),
// on lines trunc(42.58) = 42, trunc(55.17) = 55, trunc(67.76) = 67, trunc(80.34) = 80,
// trunc(92.93) = 92 and trunc(105.52) = 105; item 11, at -11.6444, more than a line below, is not
// drawn (on line 118). Item 1 pulses now, item 0 is white at its alpha.
Faults cursor_moved_faults(const Screenshot& shot, const StoredRun& run) {
    Faults faults;
    item_list_faults(faults, shot, run,
                     {{0, 42, 96, false},
                      {1, 55, 255, true},
                      {2, 67, 255, false},
                      {3, 80, 255, false},
                      {4, 92, 255, false},
                      {5, 105, 8, false}},
                     {118});
    return faults;
}

// Up twice from item 1 goes round from the first item to the last, item 18: the cursor's board
// stands at Bt, the list's end, and the list's r-th at -7.0 + 2.36 (9 - r). The records row, 16
// to 18, at -2.28, -4.64 and -7.0, and item 11 at 0.08 lie inside the window (item 18 on its
// edge, where the single-precision sum of the lines leaves it a hair below Bt: alpha 254); item 5
// at 2.44 is 1.39 above T (alpha 104), items 0 to 4 more than a line above (not drawn). They
// project to lines trunc(68.16) = 68, trunc(80.75) = 80, trunc(93.33) = 93, trunc(55.57) = 55 and
// trunc(42.99) = 42; below item 18, on line 105, nothing. Item 18 pulses, its value group 15's
// text like item 17's; item 16 shows the stored run's name.
Faults records_row_faults(const Screenshot& shot, const StoredRun& run) {
    Faults faults;
    item_list_faults(
        faults, shot, run,
        {{5, 42, 104, false}, {11, 55, 255, false}, {16, 68, 255, false}, {17, 80, 255, false}, {18, 93, 254, true}},
        {105});
    return faults;
}

}  // namespace

void expect_the_four_views(const Screenshot& shot, const StoredRun& run) {
    expect_none(first_look_faults(shot, run), "before any press");
}

void expect_the_cursor_moved(const Screenshot& shot, const StoredRun& run) {
    expect_none(cursor_moved_faults(shot, run), "after the press down");
}

void expect_the_records_row(const Screenshot& shot, const StoredRun& run) {
    expect_none(records_row_faults(shot, run), "after the presses up");
}

bool shows(const std::filesystem::path& file, const StoredRun& run) {
    const Screenshot shot = read_screenshot(file);
    const std::string name = file.filename().string();
    if (name == kFirstLook) return first_look_faults(shot, run).empty();
    if (name == kCursorMovedLook) return cursor_moved_faults(shot, run).empty();
    if (name == kRecordsRowLook) return records_row_faults(shot, run).empty();
    return true;
}

}  // namespace test_support::time_trial_set_up_views
