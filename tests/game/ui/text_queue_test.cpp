// The deferred text queue: the bytes queued text leaves for tables of style changes, the one
// string entry of a moved string, the 800-byte bound, the string longer than an entry holds,
// and a replay written here from the entry format alone, which draws what drawing at once
// draws, as the game's own replay does.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_queue.h"
#include "game/world/deferred_text_replay.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/ui/text_machine.h"

namespace ui_test::queue {
namespace {

using Bytes = std::vector<std::uint8_t>;
using runtime::mem_u32;
using runtime::mem_u8;

// Both numbers get the same glyphs and spacings, so switching between them changes the font number
// in the queue and no spacing entry. Their bitmaps lie in separate areas, so a replay with the
// wrong font shows up in the texture loads.
constexpr std::int32_t kFont = 2;
constexpr std::int32_t kOtherFont = 9;

class TextQueue : public TextTest {
protected:
    TextQueue() {
        install_font(kFont, hand_font());
        install_font(kOtherFont, hand_font());
        // A negative depth makes text_draw add to the queue instead of drawing; the replay test
        // sets 0 to draw at once.
        set_depth(-1.0f);
    }
    void set_depth(float depth) { call().f32(depth).call(game::text_set_depth); }
    void set_alpha(float alpha) { call().f32(alpha).call(game::text_set_alpha); }
    void set_colour(std::uint32_t rgba) {
        // Red is in the top byte, so 0x0A141E28 is passed as 10, 20, 30, 40.
        call().u32(rgba >> 24).u32(rgba >> 16 & 0xFF).u32(rgba >> 8 & 0xFF).u32(rgba & 0xFF).call(game::text_set_color);
    }
    std::uint32_t used() { return mem_u32(rdram(), game::g_text_queue_used.address); }
    // `from` must not exceed used(), since the unsigned difference would wrap to a huge length.
    Bytes queue_bytes(std::uint32_t from = 0) { return bytes_at(game::g_text_queue.address + from, used() - from); }
    // text_draw(x, y, text); the bytes it added to the queue.
    Bytes queued(std::int32_t x, std::int32_t y, const std::string& text) {
        // The count is read before the draw, so this helper fits only draws that extend the queue.
        // If the draw itself restarts the queue, the old count may lie past the new end.
        const std::uint32_t before = used();
        call().s32(x).s32(y).u32(put_text(text)).call(game::text_draw);
        return queue_bytes(before);
    }
    // A replay written from the entry format alone: the style reset, then each entry through
    // the library's routines at their guest addresses; opcodes from 7 are one byte.
    void replay() {
        // Entries hold changes of style alone, so the replay has to begin from the same reset
        // style that the queue was compared with when it started. A style left over from earlier
        // drawing would otherwise show in strings that carry no entry for it.
        game::reset_text_style(rdram(), game::kCurrentTextStyle);
        select_font(-1);
        runtime::write_u32(rdram(), game::g_text_flags.address, mem_u32(rdram(), game::g_text_flags.address) & 0x8000);
        const std::uint32_t queue = game::g_text_queue.address;
        for (std::uint32_t at = 0; at < used();) {
            // `at` moves past the opcode here, so byte(0) is the first operand. The lambdas
            // capture `at` by reference, which is why it may move past the operands only after
            // every branch has read them.
            const std::uint8_t op = mem_u8(rdram(), queue + at++);
            const auto byte = [&](std::uint32_t i) { return std::uint32_t{mem_u8(rdram(), queue + at + i)}; };
            // Operands are big-endian and signed: 0xFF, 0xFB reads as -5.
            const auto half = [&](std::uint32_t i) { return static_cast<std::int16_t>(byte(i) << 8 | byte(i + 1)); };
            if (op == game::text_queue_op::kFont) select_font(static_cast<std::int8_t>(byte(0)));
            if (op == game::text_queue_op::kLineSpacing) call().u32(byte(0)).call(game::text_set_line_spacing);
            if (op == game::text_queue_op::kCharSpacing) call().u32(byte(0)).call(game::text_set_char_spacing);
            if (op == game::text_queue_op::kCursor) call().s32(half(0)).s32(half(2)).call(game::text_set_cursor);
            if (op == game::text_queue_op::kAlpha) {
                // The float travels as its four raw bytes, 0x43000000 for 128.0. The low half is
                // masked because a negative int16 would otherwise spread its sign bits over the
                // high half.
                const std::uint32_t bits = static_cast<std::uint32_t>(half(0)) << 16 | (half(2) & 0xFFFF);
                float alpha;
                std::memcpy(&alpha, &bits, sizeof(alpha));
                set_alpha(alpha);
            }
            if (op == game::text_queue_op::kColour)
                call().u32(byte(0)).u32(byte(1)).u32(byte(2)).u32(byte(3)).call(game::text_set_color);
            if (op == game::text_queue_op::kString) {
                // The glyph routine takes the text address in s2 and the byte count in s0. It is
                // called directly because text_draw would queue the string again while the depth
                // is negative. The count includes the terminator's place: "IBIB" limited to 2 is
                // stored with a count of 3 and draws two glyphs.
                ctx().r[runtime::kS2] = runtime::sign_extend(queue + at + 1);
                ctx().r[runtime::kS0] = byte(0);
                call().call(game::text_glyphs_draw);
            }
            // Operand bytes by opcode 0 to 5: font, line spacing and character spacing take one,
            // cursor, alpha and colour four. A string takes its length byte plus that many bytes,
            // so "AB" moves `at` on by 1 + 3.
            static constexpr std::uint32_t kOperands[] = {1, 1, 1, 4, 4, 4};
            if (op < game::text_queue_op::kString) at += kOperands[op];
            if (op == game::text_queue_op::kString) at += 1 + byte(0);
        }
    }
    // As the frame start leaves the queue: not started, the style reset.
    void start_over() {
        // The used count is cleared along with the started byte because queued() reads it before
        // the next draw has a chance to restart the queue.
        runtime::write_u8(rdram(), game::g_text_queue_started.address, 0);
        runtime::write_u32(rdram(), game::g_text_queue_used.address, 0);
        game::reset_text_style(rdram(), game::kCurrentTextStyle);
    }
    // The style of the first entry of the table below.
    void base_style() {
        // Selecting the font also brings in its line and character spacing of 1 each, which is why
        // the first string carries those two entries although neither is set here.
        select_font(kFont);
        set_alpha(128.0f);
        set_colour(0x0A141E28);
    }
};

TEST_F(TextQueue, TheFirstStringAfterAResetWritesEveryChangedStyle) {
    base_style();
    // In order: font 2, line spacing 1, character spacing 1, cursor (100, 50), alpha 128.0, the
    // colour, then the string with its terminator. That is 2 + 2 + 2 + 5 + 5 + 5 + 5 = 26 bytes,
    // the starting size the bound test below builds on.
    EXPECT_EQ(queued(100, 50, "AB"),
              (Bytes{0, 2, 1, 1, 2, 1, 3, 0, 100, 0, 50, 4, 0x43, 0, 0, 0, 5, 10, 20, 30, 40, 6, 3, 'A', 'B', 0}));
    EXPECT_EQ(mem_u8(rdram(), game::g_text_queue_started.address), 1u);
    EXPECT_EQ(used(), 26u);
    EXPECT_EQ(mem_u32(rdram(), game::g_text_queue_color.address), 0x0A141E28u) << "the queue's state follows";
    EXPECT_EQ(runtime::mem_s8(rdram(), game::g_text_queue_font.address), kFont);
}

TEST_F(TextQueue, TheResetStyleWritesOnlyTheString) {
    EXPECT_EQ(queued(0, 0, "A"), (Bytes{6, 2, 'A', 0})) << "font, spacings, cursor, alpha and colour as reset";
}

TEST_F(TextQueue, EachStyleChangeWritesItsOwnEntry) {
    struct Case {
        const char* name;
        std::function<void()> change;
        Bytes bytes;
    };
    // What counts is the difference from the style last queued, not the setter calls: selecting
    // the same font again writes nothing. Alpha -1.0 is stored as 0xBF800000.
    const Case cases[] = {
        {"Nothing", [] {}, {6, 3, 'A', 'B', 0}},
        {"Font", [this] { select_font(kOtherFont); }, {0, 9, 6, 3, 'A', 'B', 0}},
        {"LineSpacing", [this] { call().u32(0xFE).call(game::text_set_line_spacing); }, {1, 0xFE, 6, 3, 'A', 'B', 0}},
        {"CharacterSpacing", [this] { call().u32(4).call(game::text_set_char_spacing); }, {2, 4, 6, 3, 'A', 'B', 0}},
        {"Alpha", [this] { set_alpha(-1.0f); }, {4, 0xBF, 0x80, 0, 0, 6, 3, 'A', 'B', 0}},
        {"Colour", [this] { set_colour(0x11223344); }, {5, 0x11, 0x22, 0x33, 0x44, 6, 3, 'A', 'B', 0}},
        {"SameFontAgain", [this] { select_font(kFont); }, {6, 3, 'A', 'B', 0}},
        {"AllButTheCursor",
         [this] {
             // The setters run in a different order from the expected bytes: entries come out in
             // opcode order when the string is queued, whatever the order of the calls.
             select_font(kOtherFont);
             set_colour(0x01020304);
             call().u32(7).call(game::text_set_char_spacing);
             call().u32(6).call(game::text_set_line_spacing);
             set_alpha(12.0f);
         },
         {0, 9, 1, 6, 2, 7, 4, 0x41, 0x40, 0, 0, 5, 1, 2, 3, 4, 6, 3, 'A', 'B', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_over();
        base_style();
        // This first string brings the queue's state level with the base style, so the second one,
        // at the same place, shows just the change under test.
        queued(100, 50, "AB");
        c.change();
        EXPECT_EQ(queued(100, 50, "AB"), c.bytes);
    }
}

TEST_F(TextQueue, AMovedStringWritesOnlyTheCursorAndTheString) {
    base_style();
    queued(100, 50, "AB");
    // A cursor entry holds both coordinates even when one changed. The comparison is with the
    // start point of the last queued string, so repeating a string at the same place writes no
    // cursor.
    EXPECT_EQ(queued(100, 62, "BA"), (Bytes{3, 0, 100, 0, 62, 6, 3, 'B', 'A', 0}));
    EXPECT_EQ(queued(-5, 62, "A"), (Bytes{3, 0xFF, 0xFB, 0, 62, 6, 2, 'A', 0}));
    EXPECT_EQ(queued(-5, 62, "A"), (Bytes{6, 2, 'A', 0}));
}

// 26 bytes for the first entry, then strings of 254, 254 and n characters at the same place
// (n + 3 bytes each) bring the queue to 797 or 796 bytes; an empty string needs 3 more.
TEST_F(TextQueue, AStringThatWouldBringTheQueueTo800BytesIsDropped) {
    struct Case {
        std::size_t third;
        std::uint32_t used_before;
        bool kept;
    };
    // The bound is strict: 796 + 3 = 799 is kept, while 797 + 3 = 800 is dropped.
    for (const Case& c : {Case{253, 796, true}, Case{254, 797, false}}) {
        SCOPED_TRACE(c.used_before);
        start_over();
        base_style();
        queued(100, 50, "AB");
        queued(100, 50, std::string(254, 'A'));
        queued(100, 50, std::string(254, 'B'));
        queued(100, 50, std::string(c.third, 'A'));
        ASSERT_EQ(used(), c.used_before);
        EXPECT_EQ(queued(100, 50, ""), c.kept ? (Bytes{6, 1, 0}) : Bytes{});
        EXPECT_EQ(used(), c.kept ? 799u : 797u);
        set_colour(0x55667788);
        EXPECT_EQ(queued(100, 50, ""), Bytes{}) << "a style change makes it longer still";
        // The queued colour must stay the old one here. If it followed the dropped entry, a later
        // string in the new colour would carry no colour entry and replay in the wrong one.
        EXPECT_EQ(mem_u32(rdram(), game::g_text_queue_color.address), 0x0A141E28u)
            << "a dropped entry changes no state";
    }
}

TEST_F(TextQueue, AStringOver255BytesIsDroppedWholeWithOneRecord) {
    base_style();
    queued(100, 50, "AB");
    // The length is one byte and counts the terminator, so 254 characters are the most a whole
    // one-byte string can have.
    EXPECT_EQ(queued(100, 50, std::string(254, 'A')).size(), 2u + 255u) << "255 bytes still fit an entry";
    // Both overlong draws fall inside the capture, so the comparison shows that the second, of 601
    // bytes, adds no record of its own.
    testing::internal::CaptureStdout();
    EXPECT_EQ(queued(100, 90, std::string(255, 'B')), Bytes{}) << "256 bytes with the terminator";
    EXPECT_EQ(queued(100, 91, std::string(600, 'B')), Bytes{});
    const std::string records = testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        records,
        "TEXT_QUEUE_BOUND: a deferred string of 256 bytes is longer than a queue entry holds (255); it is left out "
        "of this frame.\n")
        << "one record for the queue";
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_text_queue_cursor_y.address), 50) << "nothing of it is queued";
    EXPECT_EQ(queued(100, 50, "A"), (Bytes{6, 2, 'A', 0})) << "later strings still fit";
    const std::uint32_t long_text = put_text(std::string(600, 'B'));
    const std::uint32_t before = used();
    // A limit of 3 gives a size of 3 + 1 = 4, and the four bytes are copied as they stand, so the
    // last is the next 'B' and not a zero.
    call().u32(long_text).s32(3).call(game::text_render);
    EXPECT_EQ(queue_bytes(before), (Bytes{6, 4, 'B', 'B', 'B', 'B'})) << "a limit keeps it short";
}

TEST_F(TextQueue, TheQueueStartsOverOnceItsStartedByteIsCleared) {
    base_style();
    queued(100, 50, "AB");
    runtime::write_u8(rdram(), game::g_text_queue_started.address, 0);
    // Draws directly instead of through queued(): the count still says 26 here and drops to 25
    // during the call, one character less than "AB" took.
    call().s32(100).s32(50).u32(put_text("B")).call(game::text_draw);
    EXPECT_EQ(used(), 25u) << "the queue starts over, with every changed style again";
    EXPECT_EQ(queue_bytes().front(), 0u);
}

// The same calls drawn at once and queued, then replayed, give the same commands: every style a
// string needs travels with it.
TEST_F(TextQueue, TheReplayDrawsWhatDrawingAtOnceDraws) {
    // The scene changes font, colour, spacings, alpha and alignment between strings and mixes both
    // encodings, a newline and a length limit, so a style that failed to travel with its string
    // would alter the commands.
    const auto scene = [this] {
        select_font(kFont);
        set_colour(0x10203040);
        call().s32(10).s32(20).u32(put_text("AB", kText)).call(game::text_draw);
        call().u32(0xFE).call(game::text_set_line_spacing);
        call().s32(30).s32(40).u32(put_text("V\nA", kText + 0x10)).call(game::text_draw);
        set_alpha(100.0f);
        select_font(kOtherFont);
        call().u32(3).call(game::text_set_char_spacing);
        set_colour(0x50607080);
        call().s32(1).s32(1).call(game::text_set_align);
        call().s32(150).s32(60).u32(put_bytes(two_byte("ZoA"), kText + 0x20)).call(game::text_draw);
        call().s32(0).s32(3).call(game::text_set_align);
        call().u32(put_text("IBIB", kText + 0x30)).s32(2).call(game::text_render);
        set_alpha(255.0f);
        call().s32(200).s32(100).u32(put_text("oo", kText + 0x40)).call(game::text_draw);
    };
    set_depth(0.0f);
    const std::uint32_t at_once_mark = library_pointer();
    scene();
    const std::vector<std::string> at_once = library_words_since(at_once_mark);

    // Both runs of the scene must start from the same style; without this reset the second would
    // begin with the alpha, colour and spacing the first one ended on.
    game::reset_text_style(rdram(), game::kCurrentTextStyle);
    set_depth(-1.0f);
    // A fresh list also resets the render state and texture cache. Otherwise loads could be left
    // out because of earlier drawing, and the command words would differ although the text is the
    // same.
    next_library_list();
    const std::uint32_t deferred_mark = library_pointer();
    scene();
    EXPECT_EQ(drawn_since(deferred_mark).glyphs.size(), 0u) << "nothing drawn while queueing";
    next_library_list();
    const std::uint32_t replay_mark = library_pointer();
    replay();
    // The glyph counts of the five strings in order; they also rule out that the comparison below
    // passes on two empty lists.
    EXPECT_EQ(drawn_since(replay_mark).glyphs.size(), 2u + 2u + 3u + 2u + 2u);
    EXPECT_EQ(library_words_since(replay_mark), at_once);

    // The game's own replay, as the frame submit runs it, draws the same.
    test_support::GuestMachine::register_rows(game::deferred_text_replay_rows());
    game::reset_text_style(rdram(), game::kCurrentTextStyle);
    next_library_list();
    const std::uint32_t game_replay_mark = library_pointer();
    call().u32(1).call(game::routine::world_velocity_integrate);
    EXPECT_EQ(library_words_since(game_replay_mark), at_once);
}

}  // namespace
}  // namespace ui_test::queue
