// The front end's screens read as words: in the frames a lockstep walk shows, the title's name and
// the main menu's entries are found by comparing every pixel of their glyphs' boxes with the
// synthetic font's shapes, where the screens put them. The same glyph boxes spelt with other
// letters are found nowhere: a look that only saw glyph-sized marks would take them too.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/play/front_end_walk.h"
#include "tests/play/synthetic_font_text.h"
#include "tests/play/window_screenshot.h"
#include "tests/support/formats/pak_format.h"

// A namespace of its own: the program tests are compiled together.
namespace screen_words_test {
namespace {

using namespace test_support::front_end_walk;
namespace font = test_support::synthetic_font_text;
namespace pak_format = test_support::pak_format;
namespace raw = test_support::raw_button;
using test_support::ScreenPlace;
using test_support::Screenshot;
using test_support::TextLine;

using Colour = bool (*)(const std::uint8_t*);

TextLine word_at(const std::string& text, int left, int top, Colour colour) {
    TextLine line = font::line_of(font::glyphs_from(text, left), top, 0);
    line.text = colour;
    return line;
}

// Another glyph of the font as wide as `c` and of another shape (`c` itself when there is none).
char look_alike(char c) {
    const test_support::FontDescription& f = font::font();
    const int index = f.glyph_of(static_cast<std::uint8_t>(c));
    if (index < 0) return c;
    const auto& glyph = f.glyphs[static_cast<std::size_t>(index)];
    for (std::size_t g = 0; g < f.glyphs.size(); ++g) {
        const auto& other = f.glyphs[g];
        if (other.right - other.left == glyph.right - glyph.left &&
            f.shapes[g] != f.shapes[static_cast<std::size_t>(index)] && f.glyph_of(other.code) == static_cast<int>(g))
            return static_cast<char>(other.code);
    }
    return c;
}

// The word's glyph boxes with each letter's look-alike in them.
TextLine spelt_otherwise(TextLine line) {
    for (test_support::GlyphColumns& g : line.glyphs) g.glyph = look_alike(g.glyph);
    return line;
}

std::string spelling(const TextLine& line) {
    std::string text;
    for (const test_support::GlyphColumns& g : line.glyphs) text += g.glyph;
    return text;
}

std::string places_text(const std::vector<ScreenPlace>& places) {
    std::string text;
    for (const ScreenPlace& p : places) text += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    return text.empty() ? " nowhere" : text;
}

// The places a word is found at, and none for its look-alike.
std::vector<ScreenPlace> places_of(const Screenshot& shot, const std::string& word, Colour colour) {
    const TextLine line = word_at(word, 0, 0, colour);
    const std::vector<ScreenPlace> found = test_support::find_text_line(shot, line);
    const TextLine other = spelt_otherwise(line);
    EXPECT_NE(spelling(other), spelling(line));
    const std::vector<ScreenPlace> false_finds = test_support::find_text_line(shot, other);
    EXPECT_TRUE(false_finds.empty()) << "\"" << spelling(other) << "\", spelt in the boxes of \"" << word
                                     << "\", is found at" << places_text(false_finds);
    return found;
}

// The title's name, "VELKOR ZENVAR" in its pulsing colour centred on x 160 from line 180 (see
// title_name_line), and nowhere else.
void expect_the_title(const Screenshot& shot) {
    const std::string name = "VELKOR ZENVAR";
    const std::vector<ScreenPlace> found = places_of(shot, name, font::pulsing);
    const std::vector<ScreenPlace> expected = {{font::centred(name, 160), 180}};
    EXPECT_EQ(found, expected) << "found at" << places_text(found);
}

// The labels of the signs the menu shows whole in light grey (224 in every channel), with the
// cursor on entry 0: "PLAY" and under it "AGAIN" at the same column, then "RECORDS" and to its
// right "OPTIONS" on one line further down, each once. (The other signs' labels overlap one
// another, and the heading is the front-end screenshots' test's.)
bool light_grey(const std::uint8_t* p) {
    for (int c = 0; c < 3; ++c) {
        if (p[c] < 0xC8 || p[c] > 0xF0) return false;
    }
    return true;
}

void expect_the_main_menu(const Screenshot& shot) {
    std::vector<ScreenPlace> places;
    for (const char* entry : {"PLAY", "AGAIN", "RECORDS", "OPTIONS"}) {
        const std::vector<ScreenPlace> found = places_of(shot, entry, light_grey);
        EXPECT_EQ(found.size(), 1u) << "\"" << entry << "\" is found at" << places_text(found);
        if (found.size() != 1) return;
        places.push_back(found[0]);
    }
    const ScreenPlace play = places[0], again = places[1], records = places[2], options = places[3];
    EXPECT_EQ(play.x, again.x);
    EXPECT_LT(play.y, again.y);
    EXPECT_LT(again.y, records.y);
    EXPECT_EQ(records.y, options.y);
    EXPECT_LT(records.x + font::width_of("RECORDS"), options.x);
}

// The walk from the title to the main menu and on to the records screen (down, A) and back (B),
// which ends the run; the window is looked at on the title before start is pressed and on the
// main menu before down is.
TEST_F(FrontEndWalkTest, TheTitlesNameAndTheMainMenusEntriesReadAsWords) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    if (std::string(VELKOR_IMPORT).empty()) GTEST_SKIP() << "import was not found when the build was configured";
    write_pak(pak_format::PakWriter().bytes());
    const std::vector<test_support::ScriptedStep> steps = {press_once_on(kToTitle, raw::kStart),
                                                           press_once_on(kToMainMenu, raw::kDown), press(raw::kA),
                                                           press_once_on(kToRecords, raw::kB)};
    walk_with_looks(steps, {{0, {"title.ppm", expect_the_title}}, {1, {"main_menu.ppm", expect_the_main_menu}}},
                    kRecordsToMainMenu);
}

}  // namespace
}  // namespace screen_words_test
