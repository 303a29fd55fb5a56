// The text tests' machine.
#include "tests/game/ui/text_machine.h"

#include <iomanip>
#include <sstream>

#include "game/core_services/queue_lock.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/render/display_list.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/fonts.h"
#include "game/ui/text_colours.h"
#include "game/ui/text_draw.h"
#include "game/ui/text_fitting.h"
#include "game/ui/text_measure.h"
#include "game/ui/text_queue.h"
#include "game/ui/text_strings.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/core_services/core_services_machine.h"

namespace ui_test {

namespace {

using runtime::write_u32;
using runtime::write_u8;
namespace rs = game::resource_slot;

// Expects hexadecimal digits only at the start of the text. std::stoul throws when there are none,
// which fails the test instead of yielding a zero word.
std::uint32_t hex_word(const std::string& text) { return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16)); }

void write_resource(std::uint8_t* rdram, std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
    runtime::copy_to_guest(rdram, address, bytes.data(), bytes.size());
}

}  // namespace

// Lets a failed comparison print rectangles as coordinates rather than raw bytes.
std::ostream& operator<<(std::ostream& out, const GlyphRect& rect) {
    return out << "(" << rect.x0 << "," << rect.y0 << ")-(" << rect.x1 << "," << rect.y1 << ") texel (" << rect.s << ","
               << rect.t << ")";
}

// The terminator is part of the vector, so its size is the number of bytes to copy and a result
// can be compared together with its end.
std::vector<std::uint8_t> one_byte(const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// A lead byte 0xFF marks the encoding, then each character is a pair with the high byte first, and
// a zero pair ends the string. "AB" becomes FF 00 41 00 42 00 00.
std::vector<std::uint8_t> two_byte(const std::string& text) {
    std::vector<std::uint8_t> bytes{0xFF};
    for (char c : text) {
        bytes.push_back(0);
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// A glyph is its character, page and inclusive texel corners, so 'A' is 5 pixels wide. Several
// entries are there for edge cases: 'Q' names page 2 of a font with pages 0 and 1, and 'Z' appears
// twice with different widths.
test_support::FontDescription hand_font(bool four_bit) {
    test_support::FontDescription font;
    font.four_bit = four_bit;
    font.pages = {{48, 8}, {16, 8}};
    font.glyphs = {{'I', 0, 0, 0, 1, 7},   {'A', 0, 4, 0, 8, 7},  {'B', 0, 10, 0, 15, 7},
                   {'V', 1, 0, 0, 4, 7},   {'o', 1, 8, 2, 11, 7}, {'Z', 0, 16, 0, 18, 7},
                   {'Z', 0, 20, 0, 26, 7}, {'Q', 2, 0, 0, 3, 7},  {'W', 0, 28, 0, 37, 7}};
    // Pairs name glyphs by their place in the list above: the later glyph, the one before it and
    // the pixels to close up. {1, 3, 1} draws 'A' one pixel nearer after 'V'. The last pair
    // follows glyph 0, 'I', and the drawing tests expect it to have no effect. Reordering the
    // glyphs changes what the pairs mean.
    font.kerning_pairs = {{1, 3, 1}, {4, 3, 2}, {1, 0, 3}};
    return font;
}

void register_text_rows() {
    for (runtime::GuestFunctionRows rows :
         {game::font_rows(), game::text_measure_rows(), game::text_draw_rows(), game::text_queue_rows(),
          game::text_colour_rows(), game::text_string_rows(), game::text_fitting_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
}

// The function rows are registered before any guest routine is called. Frame callback registration
// is replaced by an entry in the call log with its one argument, so a test can count
// registrations. The display list is opened last, ready for the first draw.
TextTest::TextTest() {
    core_services_test::register_core_service_rows();
    core_services_test::register_runtime_entries();
    register_text_rows();
    game::create_queue_lock(rdram(), &ctx(), game::g_text_lock_queue.address, game::g_text_lock_buffer.address);
    calls_.add("register", game::routine::frame_callback_register, 1);
    game::reset_text_style(rdram(), game::kCurrentTextStyle);
    set_screen(320, 220);
    open_library_list();
}

std::uint32_t install_font_in_slots(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t number,
                                    const test_support::FontDescription& font, std::uint32_t area, std::uint32_t slot) {
    // The area starts with a one-word handle, the metrics follow at 0x10 and the bitmaps take the
    // second half. The metrics therefore have to fit in half the area less 16 bytes, or the
    // bitmaps written after them would overwrite their end.
    const std::uint32_t handle = area;
    const std::uint32_t metrics = area + 0x10;
    const std::uint32_t bitmaps = area + kFontAreaBytes / 2;
    const std::vector<std::uint8_t> metrics_bytes = test_support::font_metrics_resource(font);
    const std::vector<std::uint8_t> bitmap_bytes = test_support::font_bitmaps_resource(font);
    write_resource(rdram, metrics, metrics_bytes);
    write_resource(rdram, bitmaps, bitmap_bytes);
    write_u32(rdram, handle, metrics);

    const std::uint32_t metrics_slot = game::resource_slot_address(slot);
    // The metrics slot is marked relocatable and holds the address of the handle, which in turn
    // points to the data. The bitmaps slot below holds the address of its data directly.
    write_u32(rdram, metrics_slot + rs::kData, handle);
    write_u32(rdram, metrics_slot + rs::kBlockSize, static_cast<std::uint32_t>(metrics_bytes.size()));
    // The two resources of a font are told apart by their ids: font 2 has metrics id 40 and
    // bitmaps id 24.
    write_u8(rdram, metrics_slot + rs::kId, static_cast<std::uint8_t>(number + 38));
    write_u8(rdram, metrics_slot + rs::kRelocatable, 1);
    write_u8(rdram, metrics_slot + rs::kReadDone, 1);
    write_u8(rdram, metrics_slot + rs::kLinked, 1);

    const std::uint32_t bitmaps_slot = game::resource_slot_address(slot + 1);
    write_u32(rdram, bitmaps_slot + rs::kData, bitmaps);
    // The size is rounded up to a multiple of 32: 100 bytes give 131 with the low five bits
    // cleared, which is 128.
    write_u32(rdram, bitmaps_slot + rs::kBlockSize, static_cast<std::uint32_t>(bitmap_bytes.size() + 31) & ~31u);
    write_u8(rdram, bitmaps_slot + rs::kId, static_cast<std::uint8_t>(number + 22));
    write_u8(rdram, bitmaps_slot + rs::kHasChunks, 1);
    write_u8(rdram, bitmaps_slot + rs::kReadDone, 1);
    // Linking comes last, once the slot's data address, size and flags are in place for it to work
    // from.
    game::link_resource_chunks(rdram, ctx, slot + 1, 1);
    return bitmaps;
}

void TextTest::install_font(std::int32_t number, const test_support::FontDescription& font) {
    // The area is chosen by the number of fonts installed so far, so it has to be computed before
    // this font joins the list. Each font also uses up two neighbouring slots.
    const std::uint32_t area = kFontArea + kFontAreaBytes * static_cast<std::uint32_t>(installed_.size());
    const std::uint32_t bitmaps = install_font_in_slots(rdram(), &ctx(), number, font, area, next_slot_);
    next_slot_ += 2;
    installed_.push_back({number, bitmaps, font});
}

std::int32_t TextTest::select_font(std::int32_t number) {
    // font_select takes the font number in s2 rather than as an ordinary argument, so the register
    // is set before the call.
    ctx().r[runtime::kS2] = runtime::sign_extend(static_cast<std::uint32_t>(number));
    return static_cast<std::int32_t>(call().call(game::font_select));
}

std::uint32_t TextTest::put_text(const std::string& text, std::uint32_t at) { return put_bytes(one_byte(text), at); }

// Returns the address it wrote to, so a call can be used directly as a string argument. A later
// string put at the same address overwrites the earlier one.
std::uint32_t TextTest::put_bytes(const std::vector<std::uint8_t>& bytes, std::uint32_t at) {
    runtime::copy_to_guest(rdram(), at, bytes.data(), bytes.size());
    return at;
}

std::vector<std::uint8_t> TextTest::bytes_at(std::uint32_t address, std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    runtime::copy_from_guest(rdram(), address, bytes.data(), length);
    return bytes;
}

// Finds the address a load of this page must name: the bitmaps' start, plus the offset of the
// image data, plus the page's offset within it. A font that was not installed gives 0.
std::uint32_t TextTest::page_texels(std::int32_t number, std::size_t page) const {
    for (const Installed& font : installed_) {
        if (font.number != number) continue;
        return font.bitmaps + test_support::FontBitmapsLayout::image_data(font.font) +
               test_support::FontBitmapsLayout::page_texels(font.font, page);
    }
    return 0;
}

// A textured rectangle is the command E4 (lower-right corner, exclusive, in quarter pixels)
// with its upper-left corner in its second word, followed by E1 with the texel of that corner
// in 1/32 texel. A texture load starts with FD, whose second word is the image.
namespace {

constexpr std::uint8_t kGuardByte = 0xA5;
struct GuardRange {
    std::uint32_t begin;
    std::uint32_t end;
};
// The first range runs from the stack top to the end of memory, the second from 0x3000 to 0x1000
// below the top. The 0x1000 bytes between them are left free for the frames of the routine under
// test, so a call that uses more stack than that also breaks the guard.
constexpr GuardRange kGuards[] = {{test_support::kGuestStackTop, runtime::kGuestRamEnd},
                                  {test_support::kGuestStackTop - 0x3000, test_support::kGuestStackTop - 0x1000}};

}  // namespace

void TextTest::place_guards() {
    for (const GuardRange& range : kGuards)
        runtime::fill_guest(rdram(), range.begin, kGuardByte, range.end - range.begin);
}

bool TextTest::guards_intact() {
    for (const GuardRange& range : kGuards) {
        for (std::uint32_t at = range.begin; at < range.end; ++at) {
            if (runtime::mem_u8(rdram(), at) != kGuardByte) return false;
        }
    }
    return true;
}

// Closes the current list and opens another. A mark taken before this belongs to the old list, so
// take it afterwards.
void TextTest::next_library_list() {
    game::close_library_list(rdram());
    open_library_list();
}

// For 'A' at (100, 50) the words are E41A40E8 001900C8, then a second word 00800000. 0x190 / 4 =
// 100 and 0x0C8 / 4 = 50 give the upper left, 0x1A4 / 4 - 1 = 104 and 0x0E8 / 4 - 1 = 57 the
// inclusive lower right, and 0x80 / 32 = 4 the texel column.
Drawn TextTest::drawn_since(std::uint32_t mark) {
    Drawn drawn;
    const std::vector<std::string> words = library_words_since(mark);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint32_t w0 = hex_word(words[i].substr(0, 8));
        const std::uint32_t w1 = hex_word(words[i].substr(9));
        if (w0 >> 24 == 0xFD) drawn.images.push_back(w1);
        // The texel is in the command after the rectangle, so a rectangle at the very end of the
        // words is passed over rather than read past the vector.
        if (w0 >> 24 != 0xE4 || i + 1 == words.size()) continue;
        const std::uint32_t corner = hex_word(words[i + 1].substr(9));
        drawn.glyphs.push_back(
            {static_cast<std::int32_t>(w1 >> 12 & 0xFFF) / 4, static_cast<std::int32_t>(w1 & 0xFFF) / 4,
             static_cast<std::int32_t>(w0 >> 12 & 0xFFF) / 4 - 1, static_cast<std::int32_t>(w0 & 0xFFF) / 4 - 1,
             static_cast<std::int32_t>(corner >> 16) / 32, static_cast<std::int32_t>(corner & 0xFFFF) / 32});
    }
    return drawn;
}

Drawn TextTest::draw(std::int32_t x, std::int32_t y, std::uint32_t string) {
    // The mark has to be taken before the call, since everything written after it counts as this
    // draw. Text that is queued instead of drawn gives an empty result.
    const std::uint32_t mark = library_pointer();
    call().s32(x).s32(y).u32(string).call(game::text_draw);
    return drawn_since(mark);
}

}  // namespace ui_test
