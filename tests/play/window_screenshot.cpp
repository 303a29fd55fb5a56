// The end-to-end tests look at the program's window the way a player does, from the X server:
// this reads the screenshots and compares a line of text with where the game's screen places
// it, allowing for the scaled edges the output filter rounds either way, or, given the glyphs'
// shapes, reads the glyphs pixel by pixel of the screen.
#include "tests/play/window_screenshot.h"

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "tests/play/synthetic_font_text.h"

namespace test_support {

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 220;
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

namespace {

void note_wrong_glyph_pixel(TextLineCheck& check, char glyph, bool inked, int x, int y, const std::uint8_t* p) {
    ++check.wrong_glyph_pixels;
    if (!check.first.empty()) return;
    std::ostringstream where;
    where << "'" << glyph << "' " << (inked ? "ink not in the text colour" : "blank inked") << " at window " << x << ","
          << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    check.first = where.str();
}

// The window pixel a glyph's texel is read at along one axis, from the window coordinate `at` of
// the screen point read: the pixel whose middle is nearest it, and for a filtered glyph, whose
// point is the texel's corner, never one whose middle lies before the glyph's first edge `start`.
int texel_pixel(double at, double start) {
    const int pixel = int(std::floor(at));
    return pixel + 0.5 < start ? pixel + 1 : pixel;
}

// Each glyph's box, moved by (dx, dy), compared with its shape one screen pixel at a time; a glyph
// is seen when its whole box is on the screen and every pixel of it right.
void check_glyph_shapes(const Screenshot& shot, const PictureMapping& picture, const TextLine& line,
                        TextLineCheck& check, int dx = 0, int dy = 0) {
    const double shift = line.filtered ? 0.0 : 0.5;  // where in a texel's box its colour shows whole
    const auto window_x = [&](double screen_x) { return screen_x * picture.scale; };
    const auto window_y = [&](double screen_y) { return picture.top + screen_y * picture.scale; };
    for (const GlyphColumns& g : line.glyphs) {
        bool matches = true;
        const double left = window_x(g.x0 + dx);
        const double top = window_y(line.top + dy);
        for (int row = 0; row <= line.bottom - line.top; ++row) {
            const int y = texel_pixel(window_y(line.top + dy + row + shift), top);
            for (int column = 0; column <= g.x1 - g.x0; ++column) {
                const int x = texel_pixel(window_x(g.x0 + dx + column + shift), left);
                if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) {
                    matches = false;
                    continue;
                }
                const std::uint8_t* p = shot.at(x, y);
                const bool inked = line.ink(g.glyph, column, row);
                if (inked == line.text(p)) continue;
                matches = false;
                note_wrong_glyph_pixel(check, g.glyph, inked, x, y, p);
            }
        }
        if (matches) ++check.glyphs_seen;
    }
}

}  // namespace

TextLineCheck check_text_line(const Screenshot& shot, const TextLine& line) {
    TextLineCheck check;
    if (shot.width == 0) {
        check.first = "no screenshot";
        check.wrong_glyph_pixels = 1;
        return check;
    }
    const PictureMapping picture(shot);
    if (line.ink) check_glyph_shapes(shot, picture, line, check);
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
            if (inside && line.ink) continue;  // read against the glyph's shape
            if (inside && !line.text(p)) {
                ++check.wrong_glyph_pixels;
                note();
            } else if (!inside && !near && line.background && !line.background(p)) {
                ++check.wrong_background_pixels;
                note();
            }
        }
    }
    if (line.ink) return check;
    for (const GlyphColumns& g : line.glyphs) {
        const int x = picture.window_x((g.x0 + g.x1 + 1) / 2.0);
        const int y = picture.window_y((line.top + line.bottom + 1) / 2.0);
        if (x < shot.width && y < shot.height && line.text(shot.at(x, y))) ++check.glyphs_seen;
    }
    return check;
}

std::vector<ScreenPlace> find_text_line(const Screenshot& shot, const TextLine& line) {
    std::vector<ScreenPlace> places;
    if (shot.width == 0 || line.glyphs.empty() || !line.ink) return places;
    const PictureMapping picture(shot);
    const int left = line.glyphs.front().x0;
    const int right = line.glyphs.back().x1;
    for (int y = 0; y + (line.bottom - line.top) < kScreenHeight; ++y) {
        for (int x = 0; x + (right - left) < kScreenWidth; ++x) {
            TextLineCheck check;
            check_glyph_shapes(shot, picture, line, check, x - left, y - line.top);
            if (check.glyphs_seen == static_cast<int>(line.glyphs.size())) places.push_back({x, y});
        }
    }
    return places;
}

// "VELKOR ZENVAR" centred on x 160; one line of the block centred on y 185 with line height 11,
// from 180. Its glyphs in the pulse colour (full red, no blue); the band of eight lines around the
// name black away from them.
TextLine title_name_line() {
    namespace font = synthetic_font_text;
    const std::string name = "VELKOR ZENVAR";
    TextLine line = font::line_of(font::glyphs_from(name, font::centred(name, 160)), 180, 8);
    line.text = font::pulsing;
    line.background = [](const std::uint8_t* p) { return (p[0] | p[1] | p[2]) == 0; };
    return line;
}

}  // namespace test_support
