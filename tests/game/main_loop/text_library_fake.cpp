// The screens of the main loop are checked by what they draw, not by how the text library draws
// it: this fake stands at the library's addresses and keeps the state a real library would.
#include "tests/game/main_loop/text_library_fake.h"

#include <ostream>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/guest_calling_convention.h"

namespace main_loop_test {

// Stands in for the text library by turning guest calls into plain records a test can compare. The
// setter fakes store font, colour, depth and alpha in fields, and the draw, block and printf fakes
// copy those fields, together with the alignment held in guest memory, into a new row of drawn_.
// TestTextBank works the other way: it lays out tables and strings in guest memory for the screens
// to read. guest_string and place_string are the two directions of that string traffic.
std::string guest_string(const std::uint8_t* rdram, std::uint32_t address) {
    std::string text;
    // A null pointer gives a visible marker instead of a read, so it stands out in a compared row.
    if (address == 0) return "<null>";
    // The bound ends the read when no terminator turns up; a longer string is cut to its first 256
    // characters.
    for (std::uint32_t i = 0; i < 256; ++i) {
        const char c = static_cast<char>(runtime::mem_u8(rdram, address + i));
        if (c == 0) break;
        text += c;
    }
    return text;
}

std::uint32_t place_string(std::uint8_t* rdram, std::uint32_t address, const std::string& text) {
    // The loop runs one past the last character to write the terminator, so "OK" takes 3 bytes and
    // an empty string takes 1.
    for (std::uint32_t i = 0; i <= text.size(); ++i) {
        runtime::write_u8(rdram, address + i, i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
    return address + static_cast<std::uint32_t>(text.size()) + 1;
}

namespace {

// The gaps between these addresses set the room: 0x800 bytes hold 512 message pointers, 0x100
// bytes hold 128 group halfwords and 0x700 bytes hold 448 choice pointers. Nothing checks this, so
// a larger index would write into the next table.
constexpr std::uint32_t kBankMessages = 0x80300000u;
constexpr std::uint32_t kBankGroups = 0x80300800u;
constexpr std::uint32_t kBankChoices = 0x80300900u;
constexpr std::uint32_t kBankStrings = 0x80301000u;

}  // namespace

// Binds the three tables but leaves their entries and the two counts as memory has them. The
// memory is borrowed, so it must outlive the bank.
TestTextBank::TestTextBank(std::uint8_t* rdram) : rdram_(rdram), next_(kBankStrings) {
    runtime::write_u32(rdram, game::g_text_bank.address + game::text_bank_index::kMessages, kBankMessages);
    runtime::write_u32(rdram, game::g_text_bank.address + 0x0C, kBankGroups);
    runtime::write_u32(rdram, game::g_text_bank.address + 0x10, kBankChoices);
}

std::uint32_t TestTextBank::text(const std::string& text) {
    const std::uint32_t at = next_;
    // Strings are packed end to end without alignment and their space is not reused: after "OK" at
    // 0x80301000 the next one starts at 0x80301003.
    next_ = place_string(rdram_, at, text);
    return at;
}

void TestTextBank::message(std::uint32_t number, const std::string& message) {
    runtime::write_u32(rdram_, kBankMessages + 4 * number, text(message));
}

void TestTextBank::group(std::uint32_t group, std::uint16_t first) {
    runtime::write_u16(rdram_, kBankGroups + 2 * group, first);
    const std::uint32_t count = game::g_text_bank.address + game::text_bank_index::kList1Count;
    // The count grows to cover the highest group and does not shrink, so groups may be given in
    // any order: group 2 on a count of 0 makes it 3, and group 1 afterwards leaves it at 3.
    if (runtime::mem_u16(rdram_, count) <= group)
        runtime::write_u16(rdram_, count, static_cast<std::uint16_t>(group + 1));
}

void TestTextBank::choices(const std::vector<std::string>& strings) {
    for (std::uint32_t i = 0; i < strings.size(); ++i)
        runtime::write_u32(rdram_, kBankChoices + 4 * i, text(strings[i]));
    // The count is replaced, not added to, so a second call starts again at index 0 and a shorter
    // list hides the rest of the longer one.
    runtime::write_u16(rdram_, game::g_text_bank.address + game::text_bank_index::kTable2Count,
                       static_cast<std::uint16_t>(strings.size()));
}

void add_projection_fake(test_support::RecordedCalls& calls) {
    calls.add("project", game::routine::project_point_to_screen, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
        const std::uint32_t point = runtime::arg_u32(r, c, 1);
        const std::uint32_t out = runtime::arg_u32(r, c, 4);
        for (std::uint32_t k = 0; k < 2; ++k) {
            // The cast drops the fraction towards zero, so 12.75 becomes 12 and -3.5 becomes -3.
            // Coordinates must fit 16 signed bits.
            const auto value = static_cast<std::int16_t>(runtime::mem_f32(r, point + 4 * k));
            runtime::write_u16(r, out + 2 * k, static_cast<std::uint16_t>(value));
        }
        // Turns the record's address back into its index by the record size of 152 bytes: an
        // offset of 304 is logged as 2.
        const std::uint32_t record = (runtime::arg_u32(r, c, 2) - game::g_view_records.address) / 152;
        return "project(" + std::to_string(runtime::arg_s32(r, c, 0)) + "," + std::to_string(record) + "," +
               std::to_string(runtime::arg_s32(r, c, 3)) + ")";
    });
}

std::ostream& operator<<(std::ostream& out, const DrawnText& d) {
    return out << "{font " << d.font << ", colour " << d.colour << ", align " << d.align_h << "/" << d.align_v
               << ", depth " << d.depth << ", alpha " << d.alpha << ", at " << d.x << "," << d.y << ", \"" << d.text
               << "\"}";
}

TextLibraryFake::TextLibraryFake(test_support::GuestMachine&) {
    using runtime::GuestCpuContext;
    // Builds the handler for either side of the lock. The inner lambda keeps its own copy of take,
    // so it stays valid after this local is gone.
    auto lock_queue = [this](bool take) {
        return [this, take](std::uint8_t* rdram, GuestCpuContext* ctx) {
            // The two message calls serve other queues as well; those are logged but must not move
            // the lock depth.
            if (runtime::arg_u32(rdram, ctx, 0) != game::g_text_lock_queue.address) return std::string("other queue");
            if (take) {
                // The flag is sticky, and clear() leaves it set, so one bad take anywhere fails
                // lock_balanced() even if the depth later returns to 0.
                if (lock_depth_ != 0) lock_nested_ = true;
                ++lock_depth_;
            } else {
                --lock_depth_;
            }
            return std::string(take ? "lock" : "unlock");
        };
    };
    fakes_.add("lock", game::os::kRecvMesg, lock_queue(true));
    fakes_.add("unlock", game::os::kSendMesg, lock_queue(false));
    fakes_.add("font", game::routine::font_select, [this](std::uint8_t*, GuestCpuContext* ctx) {
        if (lock_depth_ != 1) lock_nested_ = true;  // a font chosen outside the lock
        // The font number is read from register s2, not from an argument register.
        font_ = static_cast<std::int32_t>(ctx->r[runtime::kS2]);
        calls_.push_back("font " + std::to_string(font_));
        return std::string("font");
    });
    fakes_.add("colour", game::routine::text_set_color_index, [this](std::uint8_t* rdram, GuestCpuContext* ctx) {
        colour_ = runtime::arg_s32(rdram, ctx, 0);
        return std::string("colour");
    });
    fakes_.add("depth", game::routine::text_set_depth, [this](std::uint8_t*, GuestCpuContext* ctx) {
        // A first float argument arrives in register f12, so it is read there and not through the
        // integer arguments.
        depth_ = runtime::fpr_float(*ctx, 12);
        calls_.push_back("depth " + std::to_string(depth_));
        return std::string("depth");
    });
    fakes_.add("alpha", game::routine::text_set_alpha, [this](std::uint8_t*, GuestCpuContext* ctx) {
        alpha_ = runtime::fpr_float(*ctx, 12);
        return std::string("alpha");
    });
    fakes_.add("draw", game::routine::text_draw, [this](std::uint8_t* rdram, GuestCpuContext* ctx) {
        // Positions are the low 16 bits taken as signed: 0xFFFF becomes -1, whatever the upper
        // half holds.
        drawn(rdram, static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0)),
              static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1)), runtime::arg_u32(rdram, ctx, 2));
        return std::string("draw");
    });
    fakes_.add("block", game::routine::text_draw_block, [this](std::uint8_t* rdram, GuestCpuContext* ctx) {
        // The box has no place in DrawnText, so it goes to calls_ while the text and position go
        // to drawn_; a test of a block needs both.
        calls_.push_back("block " + std::to_string(runtime::arg_s32(rdram, ctx, 2)) + "x" +
                         std::to_string(runtime::arg_s32(rdram, ctx, 3)) + " page " +
                         std::to_string(runtime::arg_s32(rdram, ctx, 4)) + " skip " +
                         std::to_string(runtime::arg_s32(rdram, ctx, 5)));
        drawn(rdram, static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0)),
              static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1)), runtime::arg_u32(rdram, ctx, 6));
        return std::string("block");
    });
    fakes_.add("width", game::routine::text_width,
               [](std::uint8_t*, GuestCpuContext*) { return std::string("width"); });
    // The handler supplies the result, while the function given to add supplies the log text.
    fakes_.on("width", [](std::uint8_t* rdram, GuestCpuContext* ctx) {
        const std::int32_t limit = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1));
        std::int32_t length = static_cast<std::int32_t>(guest_string(rdram, runtime::arg_u32(rdram, ctx, 0)).size());
        // A negative limit means the whole string: "HELLO" is 40 wide with -1, 24 with 3 and 0
        // with 0.
        if (limit >= 0 && limit < length) length = limit;
        runtime::return_s32(ctx, length * kFakeCharWidth);
    });
    fakes_.add("char width", game::routine::text_char_width,
               [](std::uint8_t*, GuestCpuContext*) { return std::string("char width"); });
    fakes_.on("char width", [this](std::uint8_t* rdram, GuestCpuContext* ctx) {
        const std::uint32_t c = runtime::arg_u32(rdram, ctx, 0) & 0xFFFFu;
        const std::int32_t width = c == '\n' ? 0 : (c == ':' && !fixed_width_) ? kFakeNarrowColon : kFakeCharWidth;
        runtime::return_s32(ctx, width);
    });
    fakes_.add("fixed width", game::routine::text_set_fixed_width,
               [](std::uint8_t*, GuestCpuContext*) { return std::string("fixed width"); });
    fakes_.on("fixed width", [this](std::uint8_t* rdram, GuestCpuContext* ctx) {
        // The old setting is read before it is overwritten, because the caller gets it back and
        // can restore it.
        const bool before = fixed_width_;
        fixed_width_ = runtime::arg_u32(rdram, ctx, 0) != 0;
        runtime::return_u32(ctx, before ? 1 : 0);
    });
    fakes_.add("rgb", game::routine::text_set_color, [this](std::uint8_t* rdram, GuestCpuContext* ctx) {
        colour_ = kRgbColour;
        for (int k = 0; k < 3; ++k)
            colour_ |= static_cast<std::int32_t>(runtime::arg_u32(rdram, ctx, k) & 0xFFu) << (16 - 8 * k);
        return std::string("rgb");
    });
    fakes_.add("printf", game::routine::text_printf, [this](std::uint8_t* rdram, GuestCpuContext* ctx) {
        const std::string format = guest_string(rdram, runtime::arg_u32(rdram, ctx, 2));
        std::string text;
        // Arguments 0 to 2 are x, y and the format, so the values to fill in begin at 3.
        int argument = 3;
        for (std::size_t k = 0; k < format.size(); ++k) {
            // Other specifiers are copied as they stand and use up no argument: "%02d" appears
            // literally, which shows up in the compared text.
            if (format[k] == '%' && k + 1 < format.size() && (format[k + 1] == 'd' || format[k + 1] == 's')) {
                const std::uint32_t word = runtime::arg_u32(rdram, ctx, argument++);
                text +=
                    format[k + 1] == 'd' ? std::to_string(static_cast<std::int32_t>(word)) : guest_string(rdram, word);
                ++k;
            } else {
                text += format[k];
            }
        }
        // Added here and not through drawn(), since the finished text exists on the host and has
        // no guest address.
        drawn_.push_back({font_, colour_, runtime::mem_s32(rdram, game::g_text_align_h.address),
                          runtime::mem_s32(rdram, game::g_text_align_v.address), depth_, alpha_,
                          static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0)),
                          static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1)), text});
        return std::string("printf");
    });
    fakes_
        .add("line height", game::routine::text_line_height,
             [](std::uint8_t*, GuestCpuContext*) { return std::string("line height"); })
        .returns({static_cast<std::uint32_t>(kFakeLineHeight)});
}

void TextLibraryFake::drawn(std::uint8_t* rdram, std::int32_t x, std::int32_t y, std::uint32_t string) {
    // Alignment is read at the moment of drawing because it lives in guest globals with no setter
    // faked here. The text is copied, so a buffer the game reuses later does not change earlier
    // rows.
    drawn_.push_back({font_, colour_, runtime::mem_s32(rdram, game::g_text_align_h.address),
                      runtime::mem_s32(rdram, game::g_text_align_v.address), depth_, alpha_, x, y,
                      guest_string(rdram, string)});
}

}  // namespace main_loop_test
