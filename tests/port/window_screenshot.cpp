// The end-to-end tests look at the program's window the way a player does, from the X server:
// this reads the screenshots and compares a line of text with where the game's screen places
// it, allowing for the scaled edges the output filter rounds either way.
#include "tests/port/window_screenshot.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace test_support {

namespace {

constexpr int kScreenWidth = 320;
constexpr int kPictureLines = 224;
// Window pixels this close to a glyph's edge are left out.
constexpr double kEdgeBand = 2.0;

constexpr std::array<unsigned char, 8> kPngSignature = {137, 'P', 'N', 'G', 13, 10, 26, 10};
constexpr std::size_t kPngHeaderBytes = 13;

std::string whole_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool starts_with_png_signature(const std::string& bytes) {
    return bytes.size() >= kPngSignature.size() && std::memcmp(bytes.data(), kPngSignature.data(), 8) == 0;
}

std::uint32_t big_endian_32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The chunks of a PNG file that the reader needs: the header's data and every IDAT's data joined.
struct PngChunks {
    std::string header;
    std::string image_data;
};

std::optional<PngChunks> png_chunks(const std::string& bytes) {
    PngChunks chunks;
    for (std::size_t at = kPngSignature.size(); at + 12 <= bytes.size();) {
        const std::uint32_t length = big_endian_32(bytes, at);
        if (length > bytes.size() - at - 12) return std::nullopt;
        const std::string type = bytes.substr(at + 4, 4);
        const std::string data = bytes.substr(at + 8, length);
        if (type == "IEND") return chunks;
        if (type == "IHDR") chunks.header = data;
        if (type == "IDAT") chunks.image_data += data;
        at += 12 + std::size_t(length);
    }
    return std::nullopt;
}

}  // namespace

Screenshot read_ppm(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    Screenshot shot;
    std::string magic;
    int maximum = 0;
    in >> magic >> shot.width >> shot.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255 || shot.width <= 0 || shot.height <= 0) return {};
    shot.rgb.assign(std::size_t(shot.width) * std::size_t(shot.height) * 3, 0);
    in.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
    if (!in) return {};
    return shot;
}

Screenshot read_png(const std::filesystem::path& file) {
    const std::string bytes = whole_file(file);
    if (!starts_with_png_signature(bytes)) return {};
    const std::optional<PngChunks> chunks = png_chunks(bytes);
    if (!chunks || chunks->header.size() != kPngHeaderBytes) return {};
    const std::string& header = chunks->header;
    // 8 bits, colour type 2 (RGB), deflate, adaptive filtering's method, not interlaced.
    if (header.compare(8, 5, std::string("\x08\x02\x00\x00\x00", 5)) != 0) return {};
    Screenshot shot;
    shot.width = static_cast<int>(big_endian_32(header, 0));
    shot.height = static_cast<int>(big_endian_32(header, 4));
    if (shot.width <= 0 || shot.height <= 0) return {};
    const std::size_t row_bytes = std::size_t(shot.width) * 3 + 1;
    std::vector<std::uint8_t> rows(row_bytes * std::size_t(shot.height));
    uLongf inflated = static_cast<uLongf>(rows.size());
    if (uncompress(rows.data(), &inflated, reinterpret_cast<const Bytef*>(chunks->image_data.data()),
                   static_cast<uLong>(chunks->image_data.size())) != Z_OK ||
        inflated != rows.size())
        return {};
    shot.rgb.reserve(rows.size() - std::size_t(shot.height));
    for (std::size_t row = 0; row < std::size_t(shot.height); ++row) {
        const auto start = rows.begin() + static_cast<std::ptrdiff_t>(row * row_bytes);
        if (*start != 0) return {};
        shot.rgb.insert(shot.rgb.end(), start + 1, start + static_cast<std::ptrdiff_t>(row_bytes));
    }
    return shot;
}

Screenshot read_screenshot(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string start(kPngSignature.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    return starts_with_png_signature(start) ? read_png(file) : read_ppm(file);
}

std::string import_window_command(const std::string& file) {
    return "'" VELKOR_IMPORT "' -window '" + std::string(kProgramWindowTitle) + "' -depth 8 ppm:\"" + file + "\"";
}

PictureMapping::PictureMapping(const Screenshot& shot)
    : scale(double(shot.width) / kScreenWidth), top((shot.height - kPictureLines * scale) / 2.0) {}

std::string TextLineCheck::describe() const {
    std::ostringstream text;
    text << glyphs_seen << " glyphs seen, " << wrong_glyph_pixels << " glyph pixels not in the text colour, "
         << wrong_background_pixels << " pixels of the band away from the glyphs not the background; first " << first;
    return text.str();
}

TextLineCheck check_text_line(const Screenshot& shot, const TextLine& line) {
    TextLineCheck check;
    if (shot.width == 0) {
        check.first = "no screenshot";
        check.wrong_glyph_pixels = 1;
        return check;
    }
    const PictureMapping picture(shot);
    const double band = kEdgeBand / picture.scale;
    const double upper = line.top, lower = line.bottom + 1.0;
    for (int y = 0; y < shot.height; ++y) {
        const double sy = picture.screen_y(y);
        if (sy < line.top - line.band || sy >= line.bottom + 1 + line.band) continue;
        for (int x = 0; x < shot.width; ++x) {
            const double sx = picture.screen_x(x);
            bool inside = false;
            bool near = false;
            bool unchecked = false;
            for (const GlyphColumns& g : line.unchecked)
                unchecked = unchecked || (sx >= g.x0 - band && sx < g.x1 + 1.0 + band);
            if (unchecked) continue;
            for (const GlyphColumns& g : line.glyphs) {
                const double left = g.x0, right = g.x1 + 1.0;
                if (sx >= left - band && sx < right + band && sy >= upper - band && sy < lower + band) near = true;
                if (sx >= left + band && sx < right - band && sy >= upper + band && sy < lower - band) inside = true;
            }
            const std::uint8_t* p = shot.at(x, y);
            const auto note = [&] {
                if (!check.first.empty()) return;
                std::ostringstream where;
                where << "window " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
                check.first = where.str();
            };
            if (inside && !line.text(p)) {
                ++check.wrong_glyph_pixels;
                note();
            } else if (!inside && !near && line.background && !line.background(p)) {
                ++check.wrong_background_pixels;
                note();
            }
        }
    }
    for (const GlyphColumns& g : line.glyphs) {
        const int x = picture.window_x((g.x0 + g.x1 + 1) / 2.0);
        const int y = picture.window_y((line.top + line.bottom + 1) / 2.0);
        if (x < shot.width && y < shot.height && line.text(shot.at(x, y))) ++check.glyphs_seen;
    }
    return check;
}

// "VELKOR ZENVAR" in the synthetic font (glyph width 3 + code % 5, one pixel of spacing, a space
// of 4, 'A' one pixel left after 'V'): 72 pixels wide, centred on x 160 from 124; one line of
// the block centred on y 185 with line height 11, from 180, eight rows. Inside the glyphs the
// pulse colour (full red, no blue); the band of eight lines around the name black away from them.
TextLine title_name_line() {
    TextLine line;
    line.glyphs = {{'V', 124, 127}, {'E', 129, 135}, {'L', 137, 140}, {'K', 142, 144},
                   {'O', 146, 152}, {'R', 154, 158}, {'Z', 164, 166}, {'E', 168, 174},
                   {'N', 176, 181}, {'V', 183, 186}, {'A', 187, 189}, {'R', 191, 195}};
    line.top = 180;
    line.bottom = 187;
    line.band = 8;
    line.text = [](const std::uint8_t* p) { return p[0] >= 250 && p[2] <= 5; };
    line.background = [](const std::uint8_t* p) { return (p[0] | p[1] | p[2]) == 0; };
    return line;
}

}  // namespace test_support
