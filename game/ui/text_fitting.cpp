// A line too wide for its field keeps its start and its last two characters with the game's
// three-character marker between them, the start shortened until the whole fits (the first
// pass always takes one character off). The shortening works on the characters themselves,
// then writes the result into the destination with its bound, so the 128-byte buffer of
// text_draw_fitted receives at most what it holds, cut and terminated.
//
// Word wrap: a line ends at the end of the text, at a newline or carriage return, or, once
// its width passes the box's and a space has been seen, at the last break space; a run of
// spaces breaks at its first, and the spaces that start a line are skipped. A word wider than
// the box is never split. A block lays its lines out page by page: pages before the shown one
// are laid out but not drawn (with a line of room kept for what follows them), the shown
// page's first lines can be left out, and a negative page number shows the first page with one
// line more room.
#include "game/ui/text_fitting.h"

#include <vector>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/fonts.h"
#include "game/ui/text_draw.h"
#include "game/ui/text_encoding.h"
#include "game/ui/text_measure.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kMostMarkerCharacters = 8;
constexpr std::int32_t kMostLines = 0x7FFF;
constexpr std::uint32_t kKeptLastCharacters = 2;

// A string's characters, read out of guest memory.
struct Characters {
    bool two_byte = false;
    std::vector<std::uint32_t> codes;
};

Characters read_characters(const std::uint8_t* rdram, std::uint32_t string, std::uint32_t most) {
    Characters text;
    TextCursor cursor(rdram, string);
    text.two_byte = cursor.two_byte();
    for (; !cursor.at_end() && text.codes.size() < most; cursor.advance()) text.codes.push_back(cursor.code());
    return text;
}

std::int32_t width_of(const std::uint8_t* rdram, const FontMetrics& font, const std::vector<std::uint32_t>& codes,
                      std::int32_t spacing) {
    std::size_t at = 0;
    const auto next = [&](std::uint32_t& code) {
        if (at == codes.size()) return false;
        code = codes[at++];
        return true;
    };
    return measured_width(rdram, font, next, kNoCharacterLimit, spacing);
}

// The line shortened to `max_width`, or the line itself when it fits or is too short to shorten.
Characters shortened(std::uint8_t* rdram, Characters text, std::int32_t max_width) {
    const FontMetrics font = activate_font(rdram, false);
    const std::int32_t spacing = char_spacing(rdram);
    if (width_of(rdram, font, text.codes, spacing) <= max_width) return text;
    if (text.codes.size() < kKeptLastCharacters) return text;
    std::vector<std::uint32_t> tail = read_characters(rdram, g_text_fit_marker.address, kMostMarkerCharacters).codes;
    tail.insert(tail.end(), text.codes.end() - kKeptLastCharacters, text.codes.end());
    text.codes.resize(text.codes.size() - kKeptLastCharacters);
    const std::int32_t room = max_width - width_of(rdram, font, tail, spacing) - spacing;
    while (!text.codes.empty()) {
        text.codes.pop_back();
        if (text.codes.empty() || width_of(rdram, font, text.codes, spacing) <= room) break;
    }
    text.codes.insert(text.codes.end(), tail.begin(), tail.end());
    return text;
}

// One line of a wrapped text: where it starts, how many characters it has, and whether the
// text ends with it.
struct TextLine {
    std::uint32_t start;
    std::int32_t characters;
    bool last;
};

class LineBreaker {
public:
    LineBreaker(std::uint8_t* rdram, std::uint32_t string, std::int32_t box_width)
        : rdram_(rdram),
          font_(activate_font(rdram, false)),
          spacing_(char_spacing(rdram)),
          box_width_(box_width),
          text_(rdram, string) {}

    TextLine next() {
        while (!text_.at_end() && text_.code() == kSpace) text_.advance();
        const std::uint32_t start = text_.position();
        std::int32_t width = 0;
        std::uint32_t break_at = 0;
        bool breakable = false;
        for (;; text_.advance()) {
            if (text_.at_end()) return line(start, text_.position(), true);
            const std::uint32_t code = text_.code();
            const std::uint32_t at = text_.position();
            if (code == kNewline || code == kCarriageReturn) {
                text_.advance();
                return line(start, at, false);
            }
            if (code == kSpace) {
                if (!breakable || break_at + text_.step() != at) break_at = at;
                breakable = true;
                width += char_advance(rdram_, font_, code);
            } else {
                width += char_advance(rdram_, font_, code) + spacing_;
            }
            if (width > box_width_ && breakable) {
                text_.seek(break_at + text_.step());
                return line(start, break_at, false);
            }
        }
    }

    bool two_byte() const { return text_.two_byte(); }

private:
    TextLine line(std::uint32_t start, std::uint32_t end, bool last) const {
        return {start, static_cast<std::int32_t>((end - start) / text_.step()), last};
    }

    std::uint8_t* rdram_;
    FontMetrics font_;
    std::int32_t spacing_;
    std::int32_t box_width_;
    TextCursor text_;
};

struct Block {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    std::int32_t page;
    std::int32_t skipped_lines;
    std::uint32_t string;
};

std::int32_t block_top(std::uint8_t* rdram, const Block& block, std::int32_t line_height) {
    const std::int32_t mode = mem_s32(rdram, g_text_align_v.address);
    if (mode == text_align::kTop) return block.y;
    const std::int32_t lines = count_text_lines(rdram, block.width, block.string);
    return mode == text_align::kCentre ? block.y - lines * line_height / 2 : block.y - lines * line_height;
}

// A two-byte line reads as a string of its own once the byte before its first pair is the
// two-byte mark; that byte is put back afterwards.
void draw_line(std::uint8_t* rdram, GuestCpuContext* ctx, const Block& block, const TextLine& line, bool two_byte,
               std::int32_t y) {
    const std::uint32_t string = two_byte ? line.start - 1 : line.start;
    const std::uint8_t displaced = mem_u8(rdram, string);
    if (two_byte) runtime::write_u8(rdram, string, kTwoByteMark);
    const std::int32_t width = text_width_of(rdram, string, line.characters);
    std::int32_t x = block.x;
    const std::int32_t mode = mem_s32(rdram, g_text_align_h.address);
    if (mode == text_align::kCentre) x -= width >> 1;
    if (mode == text_align::kRight) x -= width;
    set_text_cursor(rdram, x, y);
    render_text(rdram, ctx, string, line.characters);
    if (two_byte) runtime::write_u8(rdram, string, displaced);
}

void draw_block(std::uint8_t* rdram, GuestCpuContext* ctx, const Block& block) {
    const std::int32_t line_height = text_line_height_of(rdram);
    std::int32_t y = block_top(rdram, block, line_height);
    std::int32_t bottom = y + block.height;
    std::int32_t page = 0;
    if (block.page < 0) {
        page = block.page;
        bottom += line_height;
    }
    std::int32_t reserve = page < block.page ? line_height : 0;
    std::int32_t skipped = 0;
    LineBreaker lines(rdram, block.string, block.width);
    for (;;) {
        const TextLine line = lines.next();
        if (page < block.page) {
            y += line_height;
        } else if (skipped < block.skipped_lines) {
            ++skipped;
        } else {
            if (line.characters > 0) draw_line(rdram, ctx, block, line, lines.two_byte(), y);
            y += line_height;
        }
        if (line.last) return;
        if (y > bottom - line_height - reserve) {
            ++page;
            y = block.y;
            if (page > block.page) return;
            if (page == block.page) reserve = 0;
        }
    }
}

}  // namespace

void fit_text(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t capacity, std::uint32_t string,
              std::int32_t max_width) {
    const Characters text =
        shortened(rdram, read_characters(rdram, string, runtime::guest_ram_bytes_from(string)), max_width);
    TextWriter out = TextWriter::into(rdram, destination, capacity, text.two_byte);
    for (std::uint32_t code : text.codes) {
        if (!out.put(code)) break;
    }
    out.finish();
}

std::int32_t count_text_lines(std::uint8_t* rdram, std::int32_t box_width, std::uint32_t string) {
    LineBreaker lines(rdram, string, box_width);
    std::int32_t count = 1;
    while (!lines.next().last && count < kMostLines) ++count;
    return count;
}

void text_fit_width(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t destination = runtime::arg_u32(rdram, ctx, 0);
    fit_text(rdram, destination, runtime::guest_ram_bytes_from(destination), runtime::arg_u32(rdram, ctx, 1),
             static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 2)));
}

void text_draw_fitted(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t x = runtime::arg_s32(rdram, ctx, 0);
    const std::int32_t y = runtime::arg_s32(rdram, ctx, 1);
    const auto max_width = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 2));
    const std::uint32_t string = runtime::arg_u32(rdram, ctx, 3);
    runtime::GuestStackFrame buffer(ctx, kFittedTextBytes);
    fit_text(rdram, buffer.address(), kFittedTextBytes, string, max_width);
    draw_text(rdram, ctx, x, y, buffer.address());
}

void text_count_lines(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, count_text_lines(rdram, static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0)),
                                              runtime::arg_u32(rdram, ctx, 1)));
}

void text_draw_block(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto number = [rdram, ctx](int index) {
        return static_cast<std::int32_t>(static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, index)));
    };
    draw_block(rdram, ctx,
               {number(0), number(1), number(2), number(3), number(4), number(5), runtime::arg_u32(rdram, ctx, 6)});
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kTextFittingRows[] = {
    {routine::text_count_lines, text_count_lines, 0},
    {routine::text_draw_block, text_draw_block, 0},
    {routine::text_fit_width, text_fit_width, 0},
    {routine::text_draw_fitted, text_draw_fitted, 0},
};

}  // namespace

runtime::GuestFunctionRows text_fitting_rows() { return kTextFittingRows; }

}  // namespace game
