#pragma once
// Screenshots of the game program's window, read back from the X server as binary PPM files
// (ImageMagick's import) or written by a lockstep run itself as PNG files, and the checks the
// end-to-end tests make of them: where a pixel of the game's screen lands in the window, and
// whether a line of text shows its glyphs where the game places them.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// The title of the program's window, which import finds it by.
inline constexpr const char* kProgramWindowTitle = "Velkor Zenvar Original";

// An RGB image read from a screenshot file; empty (width 0) when the file is missing or not one.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* at(int x, int y) const { return &rgb[(std::size_t(y) * std::size_t(width) + x) * 3]; }
};

// A binary PPM file (maximum 255).
Screenshot read_ppm(const std::filesystem::path& file);
// A PNG file as a lockstep run writes it: 8-bit RGB, not interlaced, every row of filter 0.
// Any other PNG reads empty.
Screenshot read_png(const std::filesystem::path& file);
// Either, told by the file's first bytes: a walk keeps the names of its screenshot files in both
// kinds of run.
Screenshot read_screenshot(const std::filesystem::path& file);

// The shell words that write a screenshot of the program's window to `file` (which may be a
// shell expression such as "$shot$i.ppm": it is put in double quotes), for a shell that runs
// on the program's display.
std::string import_window_command(const std::string& file);

// The synthetic game's 320 x 220 screen as the video output shows it: a 320 x 224 picture (the
// lines rounded up to whole fours), scaled to the window's width and centred vertically.
struct PictureMapping {
    double scale = 1.0;
    double top = 0.0;  // window line of the picture's first line
    explicit PictureMapping(const Screenshot& shot);
    double screen_x(int window_x) const { return (window_x + 0.5) / scale; }
    double screen_y(int window_y) const { return (window_y + 0.5 - top) / scale; }
    int window_x(double screen_x) const { return int(screen_x * scale); }
    int window_y(double screen_y) const { return int(top + screen_y * scale); }
};

// One glyph of a line of text: its columns on the screen (inclusive).
struct GlyphColumns {
    char glyph;
    int x0, x1;
};

// A line of glyphs on the screen, all on rows `top` to `bottom` (inclusive); `band` lines above
// and below the rows, whose pixels away from every glyph must satisfy `background` (when given).
struct TextLine {
    std::vector<GlyphColumns> glyphs;
    std::vector<GlyphColumns> unchecked;  // glyphs whose pixels may be either (a pulsing cursor's)
    int top = 0;
    int bottom = 0;
    int band = 8;
    std::function<bool(const std::uint8_t*)> text;
    std::function<bool(const std::uint8_t*)> background;
    // When given, the glyphs' shapes: whether glyph `glyph` inks the pixel at (column, row) of
    // its box, counted from its first column and the line's top. The box's pixels are then
    // compared one by one: inked ones must show the text colour, the others must not.
    std::function<bool(char glyph, int column, int row)> ink;
    // Glyphs drawn with the bilinear texture filter in place of point sampling: the filter moves
    // each texel's colour up and left, towards its box's top left corner, and spreads it over its
    // neighbours, while the glyph's rectangle still clips it. The shape is then read at those
    // corners, where `text` must take what an inked texel keeps of its colour and refuse what a
    // blank one takes of its neighbours'.
    bool filtered = false;
};

// How a screenshot differs from a line of text: pixels of a glyph's inside not in the text
// colour, pixels of the band clear of every glyph that are not the background, and the glyphs
// whose centre pixel shows the text colour. Window pixels near a glyph's edge are left out: the
// scaled edges depend on the output filter's rounding. A line with the glyphs' shapes is read
// instead pixel by pixel of the screen, each at the window pixel under the screen pixel's centre:
// a glyph pixel is wrong when it shows the text colour and the glyph does not ink it or the
// other way round, and a glyph is seen when none of its pixels is wrong (a filtered line is read
// at each pixel's top left corner instead, at the window pixel nearest it inside the glyph).
struct TextLineCheck {
    int wrong_glyph_pixels = 0;
    int wrong_background_pixels = 0;
    int glyphs_seen = 0;
    std::string first;  // the first wrong pixel, for the failure message
    bool shows(const TextLine& line) const {
        return wrong_glyph_pixels == 0 && wrong_background_pixels == 0 && glyphs_seen == int(line.glyphs.size());
    }
    std::string describe() const;
};

TextLineCheck check_text_line(const Screenshot& shot, const TextLine& line);

// A place on the game's screen: a column and a line.
struct ScreenPlace {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPlace&) const = default;
};

// Every place of the screen where a line of glyphs with shapes (`ink` given) reads, as the
// place of its first glyph's left column and the line's top: the line moved over the whole
// screen, each glyph's pixels compared with its shape (the band is not looked at).
std::vector<ScreenPlace> find_text_line(const Screenshot& shot, const TextLine& line);

// The synthetic game's title screen: the title's name in the pulsing colour on black, with the
// synthetic font's glyph shapes.
TextLine title_name_line();

}  // namespace test_support
