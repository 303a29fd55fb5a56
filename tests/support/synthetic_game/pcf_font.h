#pragma once
// Bitmap fonts of the X server's portable compiled format (gzip-compressed as the packaged core
// fonts ship): each glyph's metrics and its ink as rows of pixels, by character code.
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

namespace test_support {

struct BitmapGlyph {
    int left_bearing = 0;   // ink's first column, from the pen
    int right_bearing = 0;  // one past the ink's last column, from the pen
    int advance = 0;
    int ascent = 0;  // ink rows above the baseline
    int descent = 0;
    // Rows from the top of the ink, each right_bearing - left_bearing pixels (1 = ink).
    std::vector<std::vector<std::uint8_t>> rows;
    int width() const { return right_bearing - left_bearing; }
};

struct BitmapFont {
    int ascent = 0;  // the font's rows above and below the baseline
    int descent = 0;
    std::map<std::uint32_t, BitmapGlyph> glyphs;  // by character code
};

// Throws std::runtime_error with one sentence when the file cannot be read as such a font.
BitmapFont read_pcf_font(const std::filesystem::path& file);

}  // namespace test_support
