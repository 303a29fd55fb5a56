#pragma once
// The text tests' machine: the rendering tests' guest machine (a 320 x 220 screen, the library
// list, the decoder)
// with the core services and the text library registered at their addresses, the text lock
// made, a recording fake of the frame-callback registration, and fonts of the tests' font
// writer installed in resource slots as the resource loader leaves them. What a routine drew
// is read back from the library list through the tests' decoder as glyph rectangles and the
// images of the texture loads.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/game/render/render_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"
#include "tests/support/synthetic_game/font_writer.h"

namespace ui_test {

// Installed fonts' data, one 64 KiB area per font.
inline constexpr std::uint32_t kFontArea = 0x80300000u;
inline constexpr std::uint32_t kFontAreaBytes = 0x10000u;
// Test strings.
inline constexpr std::uint32_t kText = 0x80280000u;

// A glyph's screen rectangle (inclusive) and the texel of its upper-left corner.
struct GlyphRect {
    std::int32_t x0, y0, x1, y1, s, t;
    bool operator==(const GlyphRect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const GlyphRect& rect);

// What a routine appended to the library list.
struct Drawn {
    std::vector<GlyphRect> glyphs;
    std::vector<std::uint32_t> images;  // the image address of each texture load, in order
};

// A small font worked by hand (glyph index: code, page, columns x rows):
//   0 'I' page 0, 0..1 x 0..7      1 'A' page 0, 4..8 x 0..7      2 'B' page 0, 10..15 x 0..7
//   3 'V' page 1, 0..4 x 0..7      4 'o' page 1, 8..11 x 2..7     5 'Z' page 0, 16..18 x 0..7
//   6 'Z' page 0, 20..26 x 0..7 (the later 'Z' is the one used)
//   7 'Q' page 2, 0..3 x 0..7 (a page the font lacks)
//   8 'W' page 0, 28..37 x 0..7 (wider than the cell)
// Pages 48 x 8 and 16 x 8; height 8, line gap 2, line spacing 1, cell 8, space 4, character
// spacing 1; kerning 'A' after 'V' 1, 'o' after 'V' 2, 'A' after 'I' 3 (never applied: 'I' is
// the font's first glyph).
test_support::FontDescription hand_font(bool four_bit = true);

// A two-byte string of the characters (each one-byte character c as the pair (0, c)).
std::vector<std::uint8_t> two_byte(const std::string& text);
std::vector<std::uint8_t> one_byte(const std::string& text);

class TextTest : public render_test::RenderTest {
protected:
    TextTest();

    // `font` as font `number`: its metrics and bitmaps in two resource slots, linked.
    void install_font(std::int32_t number, const test_support::FontDescription& font);
    // font_select with the number in s2; v0.
    std::int32_t select_font(std::int32_t number);
    std::uint32_t put_text(const std::string& text, std::uint32_t at = kText);
    std::uint32_t put_bytes(const std::vector<std::uint8_t>& bytes, std::uint32_t at = kText);
    std::vector<std::uint8_t> bytes_at(std::uint32_t address, std::size_t length);
    // The texel address of a page of an installed font.
    std::uint32_t page_texels(std::int32_t number, std::size_t page) const;

    // Closes the library list and opens the next one, with the render state and the texture
    // load cache reset as at the start of a frame.
    void next_library_list();
    Drawn drawn_since(std::uint32_t mark);
    // text_draw(x, y, string) and what it drew.
    Drawn draw(std::int32_t x, std::int32_t y, std::uint32_t string);

    // Guard bytes around the stack frames of the next call: from the harness's stack top to the
    // end of RAM (above the call's own argument area) and a stretch well below the frames a
    // routine takes. guards_intact() tells whether a routine wrote into any of them.
    void place_guards();
    bool guards_intact();

    test_support::RecordedCalls calls_;

private:
    struct Installed {
        std::int32_t number;
        std::uint32_t bitmaps;
        test_support::FontDescription font;
    };
    std::vector<Installed> installed_;
    std::uint32_t next_slot_ = 8;
};

// The library's own row lists, registered at their addresses.
void register_text_rows();

// `font` as font `number`, as the resource loader leaves it: its metrics and bitmaps in the 64 KiB
// at `area`, in resource slots `slot` and `slot` + 1, linked. Returns the bitmaps' address.
std::uint32_t install_font_in_slots(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t number,
                                    const test_support::FontDescription& font, std::uint32_t area, std::uint32_t slot);

}  // namespace ui_test
