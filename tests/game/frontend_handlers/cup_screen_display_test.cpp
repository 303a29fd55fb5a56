// The progress screen's cup pages drawn by the real text library with the synthetic font, a text
// bank written into guest memory and the screen's own line builders; the projection (a point
// lands at its own x and y) and the frame box are recording fakes. Each page's texts, places,
// colours and box, the label rules, the standings table and the state every callback restores.
#include "game/frontend_handlers/cup_screen_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/frontend/entrant_records.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/progress_screen.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/frontend_handlers/handler_text_machine.h"

namespace frontend_handlers_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace bank = game::text_bank_index;
namespace pe = game::panel_entry;
using Log = std::vector<std::string>;

// The bank page holds three tables: group starts at +0, message pointers at +0x100 and string
// pointers at +0x800. Message 176 ends at +0x3C4, below the third table. Strings grow from
// kStrings and have 0x4000 bytes before they would reach kBox.
constexpr std::uint32_t kBank = 0x80240000u;
constexpr std::uint32_t kStrings = 0x80241000u;
constexpr std::uint32_t kBox = 0x80245000u;
constexpr std::uint32_t kRecord = 0x80246000u;
constexpr std::uint32_t kCharset = 0x80247000u;
constexpr std::uint32_t kCells = 0x80248000u;
constexpr std::uint32_t kProfiles = 0x80249000u;

// Address of one panel entry. The tests place cards in entries 0 to 3, the race line in entry 4
// and the title in entry 6.
std::uint32_t entry(std::uint32_t i) { return game::g_progress_models.address + pe::kBytes * i; }

class CupScreenDisplay : public HandlerTextTest {
protected:
    CupScreenDisplay() {
        for (auto rows : {game::cup_screen_display_rows(), game::progress_text_rows()})
            test_support::GuestMachine::register_rows(rows);
        install_font(5, test_support::synthetic_font());
        calls_.add("project", game::routine::project_point_to_screen, 4);
        // Reads x and y from the point and stores them as signed halfwords at the output address.
        // The conversion truncates toward zero, so 100.5 lands at 100, and a test can choose a
        // screen position by writing it straight into an entry's position.
        calls_.on("project", [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            const std::uint32_t point = runtime::arg_u32(m, ctx, 1);
            const std::uint32_t out = runtime::arg_u32(m, ctx, 4);
            write_u16(m, out, static_cast<std::uint16_t>(static_cast<std::int16_t>(mem_f32(m, point))));
            write_u16(m, out + 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(mem_f32(m, point + 4))));
        });
        // Recorded with its five arguments, the box address and four edges, which boxes() later
        // picks out of the log.
        calls_.add("box", game::routine::ui_box_set_rect, 5);

        write_u32(rdram(), game::g_text_bank.address + bank::kMessages, kBank + 0x100);
        write_u32(rdram(), game::g_text_bank.address + bank::kList1, kBank);
        write_u32(rdram(), game::g_text_bank.address + bank::kTable2, kBank + 0x800);
        const std::pair<std::uint32_t, const char*> messages[] = {
            {42, "CUP"},  {44, "CODE"},  {67, "GOING"}, {70, "ONE"}, {71, "MANY"}, {72, "LEFT"}, {73, "."},
            {74, "DONE"}, {75, "!"},     {76, "OVER"},  {77, "CAR"}, {78, "YOU"},  {80, "NO"},   {81, "DNF"},
            {82, "RACE"}, {96, "SURE?"}, {129, ";"},    {130, "PT"}, {134, "BAD"}, {176, "ALL"}};
        for (const auto& [m, text] : messages) write_u32(rdram(), kBank + 0x100 + 4 * m, next_string(text));
        // A group's text is found in two steps: the halfword at group g gives the first index, and
        // the pointer at first + i gives the string. Groups 24, 43, 44 and 54 start at 0, 4, 8 and
        // 12, so "G44I1" sits at index 9. The name in the drawn text thus tells which group and
        // item were looked up.
        std::uint16_t first = 0;
        for (std::uint32_t g : {24u, 43u, 44u, 54u}) {
            write_u16(rdram(), kBank + 2 * g, first);
            for (std::uint32_t i = 0; i < 4; ++i) {
                write_u32(rdram(), kBank + 0x800 + 4 * (first + i),
                          next_string("G" + std::to_string(g) + "I" + std::to_string(i)));
            }
            first = static_cast<std::uint16_t>(first + 4);
        }
        // The separators are chosen to be visible in the result: a count line reads "10/MANY" and
        // a title "G44I1/OVER". The first pair is spelled out so that the list's element type can
        // be deduced; the others convert to it.
        for (auto [at, text] : {std::pair{game::kCupRaceFormat, "%s%d"},
                                {game::kCupPlacingFormat, "%s/%s"},
                                {game::kCupInfoFormat, "%s/%s"},
                                {game::kCupCountFormat, "%d/%s"},
                                {game::kCupCountsTitleFormat, "%s/%s"},
                                {game::kCupSummaryTitleFormat, "%s/%s"},
                                {game::kStandingsPlaceFormat, ""},
                                {game::kStandingsPointsFormat, "%d"},
                                {game::kCompletedCountFormat, "%d"},
                                {game::kRemainingCountFormat, "%d"},
                                {game::kEntrantNameSeparator, ","},
                                {game::kEntrantNumberFormat, "%d"},
                                {game::kCupPlacingText, "TH"}}) {
            put_text(text, at);
        }
        // The defaults give a frame box, a record and a live scene, with no page flag set here. A
        // test then sets the flag or cursor of the page it wants, or clears one of these words.
        write_u32(rdram(), game::g_progress_box.address, kBox);
        write_u32(rdram(), game::g_progress_record.address, kRecord);
        write_u32(rdram(), game::g_progress_scene_live.address, 1);
        // Key k shows the character 'A' + k, so key 13 is 'N' and the keys from 26 on run past 'Z'
        // into punctuation.
        for (std::uint32_t k = 0; k < 32; ++k) write_u8(rdram(), kCharset + k, static_cast<std::uint8_t>('A' + k));
        write_u32(rdram(), game::g_code_alphabet.address, kCharset);
        write_u32(rdram(), game::kCodeDeleteText, next_string("DEL"));
        write_u32(rdram(), game::g_pulse_colors_default.address, test_support::kSyntheticPulseHigh);
        write_u32(rdram(), game::g_pulse_colors_default.address + 4, test_support::kSyntheticPulseLow);
        // Title anchor at (160, 20).
        write_f32(rdram(), entry(6) + pe::kPosition, 160.0f);
        write_f32(rdram(), entry(6) + pe::kPosition + 4, 20.0f);
    }
    // Stores the text at the next free place and returns its guest address. The step is the length
    // plus the terminator, rounded up to a multiple of four: 3 characters take 4 bytes, 4 take 8,
    // and an empty string still takes 4, so addresses stay distinct and word-aligned. There is no
    // check against the end of the area.
    std::uint32_t next_string(const std::string& text) {
        const std::uint32_t at = strings_;
        put_text(text, at);
        strings_ += static_cast<std::uint32_t>(text.size() + 4) & ~3u;
        return at;
    }
    std::vector<TextRun> draw() { return drawn_by(game::routine::fe_cup_screen_draw); }
    // Keeps just the box calls, in order; the projection is recorded in the same log. The log
    // grows across draws, so a test that draws more than once must clear it before comparing exact
    // boxes.
    Log boxes() {
        Log out;
        for (const std::string& line : calls_.log())
            if (line.rfind("box(", 0) == 0) out.push_back(line);
        return out;
    }
    // The guest address has its top bit set, so it is cast to a signed word to give the negative
    // decimal number that the log prints.
    static std::string box(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        return "box(" + std::to_string(static_cast<std::int32_t>(kBox)) + "," + std::to_string(x0) + "," +
               std::to_string(y0) + "," + std::to_string(x1) + "," + std::to_string(y1) + ")";
    }
    // Returns the first run whose whole text matches, or null. The pointer leads into the caller's
    // vector, so that vector must be kept while the run is used. Where the same text can appear
    // twice, as a code letter and a key do, tests also filter by y.
    const TextRun* find(const std::vector<TextRun>& runs, const std::string& text) {
        const auto it = std::find_if(runs.begin(), runs.end(), [&](const TextRun& r) { return r.text == text; });
        return it == runs.end() ? nullptr : &*it;
    }
    // Checks depth, alpha and both alignments, but not the font or the colour, so a test may
    // select a font for measuring before calling this. It also wants a result of 1, so it belongs
    // after a draw.
    void expect_text_state_restored() {
        EXPECT_EQ(mem_f32(rdram(), game::g_text_depth.address), -1.0f);
        EXPECT_LT(mem_f32(rdram(), game::g_text_alpha.address), 0.0f);
        EXPECT_EQ(mem_s32(rdram(), game::g_text_align_h.address), 0);
        EXPECT_EQ(mem_s32(rdram(), game::g_text_align_v.address), 3);
        EXPECT_EQ(result_, 1u);
    }
    // Declared last but already set when the constructor body runs, because member initialisers
    // come first; next_string depends on that.
    std::uint32_t strings_ = kStrings;
};

TEST_F(CupScreenDisplay, WithoutTheSceneNothingIsDrawnAndTheStateIsUntouched) {
    write_u32(rdram(), game::g_progress_scene_live.address, 0);
    // 0.5 differs from the -1 that a finished page leaves, so finding it unchanged shows that the
    // callback returned before touching the text state.
    write_f32(rdram(), game::g_text_depth.address, 0.5f);
    EXPECT_TRUE(draw().empty());
    EXPECT_EQ(mem_f32(rdram(), game::g_text_depth.address), 0.5f);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(result_, 1u);
}

TEST_F(CupScreenDisplay, CodePageShowsTheCodeTheKeysAndTheCursor) {
    write_u8(rdram(), game::g_progress_code_entry.address, 1);
    // Twenty different letters, so each position in the code can be recognised by its letter. K is
    // the eleventh and opens the second line at y 100.
    put_text("ABCDEFGHIJKLMNOPQRST", game::g_progress_code_text.address);
    // With twelve keys to a row, key 13 is row 1, column 1. Steps of 11 pixels put its centre at
    // 94 + 11 + 5 = 110 and its y at 126 + 11 = 137.
    write_u16(rdram(), game::g_code_key.address, 13);
    write_u8(rdram(), game::g_code_refused.address, 1);
    const std::vector<TextRun> runs = draw();
    ASSERT_NE(find(runs, "CUP"), nullptr);
    EXPECT_TRUE(centred_on(*find(runs, "CUP"), 160));
    ASSERT_NE(find(runs, "CODE"), nullptr);
    EXPECT_EQ(find(runs, "CODE")->y, 59);
    ASSERT_NE(find(runs, "BAD"), nullptr);
    EXPECT_EQ(find(runs, "BAD")->y, 75);
    // Key 13 ('N') on the second row, second column, pulsing; key 30 ('_') plain.
    std::vector<const TextRun*> keys;
    for (const TextRun& run : runs) {
        // N is also the code's fourteenth letter, so the y test separates the key from the code
        // text.
        if (run.y == 126 + 11 && run.text == "N") keys.push_back(&run);
    }
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_TRUE(centred_on(*keys[0], 94 + 11 + 5));
    EXPECT_EQ(keys[0]->colour, pulse_);
    // The code's eleventh character starts the second line.
    bool found_k = false;
    for (const TextRun& run : runs) {
        if (run.text == "K" && run.y == 100) found_k = centred_on(run, 119);
    }
    EXPECT_TRUE(found_k);
    ASSERT_NE(find(runs, "DEL"), nullptr);
    EXPECT_TRUE(centred_on(*find(runs, "DEL"), 199));
    EXPECT_EQ(find(runs, "DEL")->y, 148);
    EXPECT_EQ(boxes(), (Log{box(80, 55, 240, 165)}));
    expect_text_state_restored();
}

TEST_F(CupScreenDisplay, QuestionPageSwapsTheHighlightWithTheAnswer) {
    write_u8(rdram(), game::g_progress_prompt.address, 1);
    for (bool yes : {false, true}) {
        write_u8(rdram(), game::g_progress_answer.address, yes ? 1 : 0);
        // Without this the second pass would see both passes' boxes and the one-element comparison
        // would fail.
        calls_.clear();
        const std::vector<TextRun> runs = draw();
        const TextRun* left = find(runs, "G24I1");
        const TextRun* right = find(runs, "G24I0");
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        // Item 1 is lit when the answer byte is 1 and item 0 when it is 0, so exactly one of the
        // two pulses in each pass.
        EXPECT_EQ(left->colour, yes ? pulse_ : white());
        EXPECT_EQ(right->colour, yes ? white() : pulse_);
        EXPECT_EQ(left->y, right->y);
        EXPECT_EQ(boxes(), (Log{box(60, 55, 260, 130)}));
        expect_text_state_restored();
    }
}

TEST_F(CupScreenDisplay, LabelsFollowTheirCardsAndSkipHiddenOnes) {
    write_f32(rdram(), game::kProgressLayout, 1.0f);
    // The three words act as two limits and a threshold: a key between 0.1 and 0.3 hides the
    // label, and one above 0.5 makes it pulse.
    write_f32(rdram(), game::kCupLabelHideRange, 0.1f);
    write_f32(rdram(), game::kCupLabelHideRange + 4, 0.3f);
    write_f32(rdram(), game::kCupLabelHideRange + 8, 0.5f);
    struct Card {
        float key;
        std::uint8_t alpha;
        float x, y;
    };
    // Each card isolates one rule. Key 0 is drawn plain, 0.6 pulses, 0.2 is hidden although its
    // alpha is 255, and the last has the same key as the first but alpha 0. The x of 100.5 also
    // passes through the truncating projection.
    const Card cards[4] = {
        {0.0f, 255, 100.0f, 40.0f}, {0.6f, 255, 100.5f, 60.0f}, {0.2f, 255, 100.0f, 80.0f}, {0.0f, 0, 100.0f, 100.0f}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        write_f32(rdram(), entry(i) + pe::kValue, cards[i].key);
        write_u8(rdram(), entry(i) + pe::kAlpha, cards[i].alpha);
        write_f32(rdram(), entry(i) + pe::kPosition, cards[i].x);
        write_f32(rdram(), entry(i) + pe::kPosition + 4, cards[i].y);
    }
    write_f32(rdram(), entry(4) + pe::kPosition, 200.0f);
    write_f32(rdram(), entry(4) + pe::kPosition + 4, 62.0f);
    // Start-from equals the completed count, the case that shows "ALL"; the standings test uses 1
    // of 5 to get a single race instead.
    write_u8(rdram(), kRecord + game::progress_record::kCompleted, 3);
    write_u16(rdram(), game::g_progress_start_from.address, 3);
    const std::vector<TextRun> runs = draw();
    // x = trunc(100 - 1 x 35) = 65; the label nearer than the pulse depth stays plain.
    ASSERT_NE(find(runs, "G43I0"), nullptr);
    EXPECT_EQ(find(runs, "G43I0")->x0, 65);
    EXPECT_EQ(find(runs, "G43I0")->colour, white());
    ASSERT_NE(find(runs, "G43I1"), nullptr);
    EXPECT_EQ(find(runs, "G43I1")->colour, pulse_);
    EXPECT_EQ(find(runs, "G43I2"), nullptr);  // inside the hide range
    EXPECT_EQ(find(runs, "G43I3"), nullptr);  // alpha 0
    // The race line under label 1: the overall standings.
    ASSERT_NE(find(runs, "ALL"), nullptr);
    // The race line gets the same shift of 35 as the labels, 200 - 35 = 165. Its y is 2 below
    // label 1 because entry 4 is at 62 and entry 1 at 60.
    EXPECT_EQ(find(runs, "ALL")->x0, 165);
    EXPECT_EQ(find(runs, "ALL")->y, find(runs, "G43I1")->y + 2);
    expect_text_state_restored();
}

TEST_F(CupScreenDisplay, SummaryBoxIsParkedWithoutAGameAndFitsItsLinesWithOne) {
    calls_.clear();
    draw();
    // With no game in progress the box is still set once, but to a rectangle wholly left of x 0,
    // so no frame is visible.
    EXPECT_EQ(boxes(), (Log{box(-20, 100, -10, 120)}));
    write_u8(rdram(), game::g_progress_in_progress.address, 1);
    write_u8(rdram(), kRecord + game::progress_record::kLevel, 1);
    calls_.clear();
    const std::vector<TextRun> runs = draw();
    ASSERT_NE(find(runs, "G44I1/OVER"), nullptr);
    EXPECT_EQ(find(runs, "G44I1/OVER")->y, 129);
    const TextRun* car = find(runs, "CARG54I0,;");
    ASSERT_NE(car, nullptr);
    // Both ends of a run are inclusive, hence the 1. Half of this width plus the margin of 4 is
    // taken from the centre 160, which gives the left edge 156 - widest / 2 looked for below.
    const std::int32_t widest = car->x1 - car->x0 + 1;
    ASSERT_EQ(boxes().size(), 1u);
    // The heading, an empty line, then the two player lines; the box 4 pixels around them.
    const std::int32_t line = car->y - 129 - 0;
    EXPECT_GT(line, 0);
    EXPECT_NE(boxes()[0].find(std::to_string(156 - widest / 2)), std::string::npos) << boxes()[0];
    expect_text_state_restored();
}

TEST_F(CupScreenDisplay, AnEmptyFirstLineStillGetsTheLeastWidth_NegativeMeasureCountsAsZero) {
    // Empties the "CUP" message and both line formats, so the information page has no text from
    // them to widen its box.
    write_u32(rdram(), kBank + 0x100 + 4 * 42, next_string(""));
    put_text("", game::kCupInfoFormat);
    put_text("", game::kCupCountFormat);
    write_u32(rdram(), game::g_progress_cursor.address, 2);
    calls_.clear();
    draw();
    ASSERT_EQ(boxes().size(), 1u);
    // The box keeps a half width of 10 plus the margin of 4 on each side of 160, so it runs from
    // 146 to 174. The top, 125, is the same margin above the first line at 129.
    EXPECT_NE(boxes()[0].find("," + std::to_string(156 - 10) + ",125," + std::to_string(164 + 10) + ","),
              std::string::npos)
        << boxes()[0];
}

TEST_F(CupScreenDisplay, CupInformationCountsTheRaces) {
    struct Case {
        std::uint32_t cup, table;
        bool expanded;
        std::string line;
    };
    // The expected counts fit one rule: the limit word, held to 5 when memory is not expanded,
    // times 2, or times 4 for cup 3. So 6 gives 5 x 2 = 10 or 6 x 2 = 12, 7 gives 7 x 4 = 28, 9
    // gives 5 x 4 = 20, and 3 stays below the cap at 6.
    const Case cases[] = {{0, 6, false, "10/MANY"},
                          {0, 6, true, "12/MANY"},
                          {3, 7, true, "28/MANY"},
                          {3, 9, false, "20/MANY"},
                          {1, 3, false, "6/MANY"}};
    write_u32(rdram(), game::g_progress_cursor.address, 2);
    // Each case rewrites the cup, its limit and the memory flag, so nothing carries over from the
    // case before.
    for (const Case& c : cases) {
        write_u32(rdram(), game::g_progress_level.address, c.cup);
        write_u32(rdram(), game::kCodeLimits + 4 * c.cup, c.table);
        write_u8(rdram(), game::g_ram_expanded.address, c.expanded ? 1 : 0);
        const std::vector<TextRun> runs = draw();
        EXPECT_NE(find(runs, c.line), nullptr) << c.line;
        EXPECT_NE(find(runs, "G44I" + std::to_string(c.cup) + "/CUP"), nullptr);
    }
}

TEST_F(CupScreenDisplay, StandingsPlaceEntrantsByPositionAndStopAtTheFirstNonFinisher) {
    write_u8(rdram(), game::g_progress_in_progress.address, 1);
    write_u32(rdram(), game::g_progress_cursor.address, 1);
    runtime::write_u16(rdram(), game::g_player_count.address, 1);
    // The player's name is reached through two pointers: the record's save context leads to a
    // cell, whose first word leads to the profile, with the name at +0x14. This gives entrant 0
    // "ME" in place of the driver name "DRVA".
    write_u32(rdram(), kCells, kProfiles);
    write_u32(rdram(), game::player_record(0) + game::player_field::kSaveContext, kCells);
    put_text("ME", kProfiles + 0x14);
    for (std::uint32_t d = 0; d < 6; ++d)
        write_u32(rdram(), game::kEntrantNames + 4 * d, next_string(std::string("DRV") + static_cast<char>('A' + d)));
    // Race 1: entrants 0..2 placed 4, 0, 2; entrant 3 did not finish.
    write_u8(rdram(), kRecord + game::progress_record::kCompleted, 5);
    write_u16(rdram(), game::g_progress_start_from.address, 1);
    // Places count from 0, so 6 lies outside the six entrants and marks entrant 3 as not
    // finishing. Entrants 4 and 5 have valid places but come later in the list, which is why DRVE
    // must be absent.
    const std::uint8_t places[6] = {4, 0, 2, 6, 1, 3};
    for (std::uint32_t e = 0; e < 6; ++e) {
        const std::uint32_t r = game::entrant_record(e);
        write_u8(rdram(), r + game::entrant::kDriver, static_cast<std::uint8_t>(e));
        // Positions and points are bytes indexed by race; the + 1 matches the start-from value of
        // 1 set above.
        write_u8(rdram(), r + game::entrant::kRacePosition + 1, places[e]);
        write_u8(rdram(), r + game::entrant::kRacePoints + 1, static_cast<std::uint8_t>(10 - e));
    }
    calls_.clear();
    const std::vector<TextRun> runs = draw();
    const TextRun* me = find(runs, "ME");
    ASSERT_NE(me, nullptr);
    // Three places fill a column, so place 4 is 3 + 1: the column at 160 and one row of 24 down.
    // The name sits 15 right and 2 below its cell's corner.
    EXPECT_EQ(me->x0, 160 + 15);  // place 4: the right column, second row
    EXPECT_EQ(me->y, 24 + 129 + 2);
    EXPECT_EQ(me->colour, test_support::kSyntheticTextColours[17]);
    ASSERT_NE(find(runs, "DRVB"), nullptr);
    EXPECT_EQ(find(runs, "DRVB")->x0, 16 + 15);
    EXPECT_EQ(find(runs, "DRVB")->y, 129 + 2);
    EXPECT_EQ(find(runs, "DRVB")->colour, white());
    // Entrant 1 has 10 - 1 = 9 points, drawn 11 below the top of its cell and so 9 below its name.
    ASSERT_NE(find(runs, "9PT"), nullptr);
    EXPECT_EQ(find(runs, "9PT")->y, 129 + 11);
    EXPECT_EQ(find(runs, "DRVE"), nullptr);  // after the non-finisher
    ASSERT_NE(find(runs, "DNF"), nullptr);
    EXPECT_EQ(find(runs, "DNF")->y, 165);
    EXPECT_EQ(boxes(), (Log{box(12, 125, 308, 205)}));
    expect_text_state_restored();
}

TEST_F(CupScreenDisplay, NoBoxWordMeansNoFrame) {
    write_u32(rdram(), game::g_progress_box.address, 0);
    write_u8(rdram(), game::g_progress_prompt.address, 1);
    // The page's text must still appear without a box. The vector is a temporary here, which is
    // fine because the pointer is only compared with null.
    EXPECT_NE(find(draw(), "G24I0"), nullptr);
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace frontend_handlers_test

namespace frontend_handlers_test {
namespace {

// The reopened unnamed namespace is the same one within this source file, so the fixture above is
// usable here.
TEST_F(CupScreenDisplay, FinalPlacingPageFramesItsThreeLines) {
    write_u8(rdram(), game::g_progress_preview_shown.address, 1);
    write_u8(rdram(), kRecord + game::progress_record::kLevel, 2);
    write_u8(rdram(), game::entrant_record(0) + game::entrant::kChoice, 3);
    write_u16(rdram(), game::entrant_record(0) + game::entrant::kNumber, 12);
    calls_.clear();
    const std::vector<TextRun> runs = draw();
    const TextRun* a = find(runs, "G44I2/OVER");
    // Message "YOU", item 3 of group 54 from the entrant's choice, the placing text "TH" and
    // message 129; the last line puts the entrant's number 12 between "NO" and "PT".
    const TextRun* b = find(runs, "YOUG54I3TH;");
    const TextRun* c = find(runs, "NO12PT");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    const std::int32_t line = c->y - b->y;
    EXPECT_GT(line, 0);
    // Two line steps separate the heading from the next text, so one empty line lies between them.
    EXPECT_EQ(b->y - a->y, 2 * line);
    for (const TextRun* run : {a, b, c}) EXPECT_TRUE(centred_on(*run, 160)) << *run;
    // The box from the widest line as the library measures it in the page's font.
    call().s32(11).call(game::routine::font_select_locked);
    const std::uint32_t widest = put_text("YOUG54I3TH;", 0x8024F000u);
    const auto w = static_cast<std::int32_t>(call().u32(widest).s32(-1).call(game::routine::text_width));
    // Four lines from y 153, counting the empty one, plus the margin of 4; the same margin puts
    // the top at 149.
    const std::int32_t bottom = 153 + 4 * line + 4;
    EXPECT_EQ(boxes(), (Log{box(156 - w / 2, 149, 164 + w / 2, bottom)}));
    expect_text_state_restored();
}

}  // namespace
}  // namespace frontend_handlers_test
