// The Controller Pak message pages frame by frame: every kind answered by tables of pressed
// words, the drawing each frame logs (title, text block, answer lines with their fonts and
// colours), stacked pages answered newest first with each page's saved input flags given
// back, a poll that closes the page, timed pages on injected ticks, and the modal loop on the
// main thread and on another one. The text routines, sounds and the frame are recording fakes;
// the input flags are the real controller-input routines'.
#include "game/flow/controller_message_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/core_services/pak_port_records.h"
#include "game/core_services/queue_lock.h"
#include "game/flow/controller_input.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/thread_routines.h"
#include "runtime/entries/os_entries.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace flow_test {
namespace {

using Log = std::vector<std::string>;
using runtime::GuestCpuContext;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace page = game::control_page;

// Fixed guest addresses, spaced so that nothing overlaps: 240 message pointers of 4 bytes fill
// 0x3C0 bytes, well short of kIndex, and the packed strings take little more than 1 KB of the room
// before kAnswers.
constexpr std::uint32_t kMessages = 0x80400000u;  // the main string table
constexpr std::uint32_t kIndex = 0x80401000u;     // the second table's index (halfwords)
constexpr std::uint32_t kTable2 = 0x80401100u;
constexpr std::uint32_t kStrings = 0x80402000u;
// The three answer bytes lie next to each other, which lets frame() reset them with one loop from
// kAnswers.
constexpr std::uint32_t kAnswers = 0x80410000u;  // choice A, choice B, done
constexpr std::uint32_t kA = kAnswers, kB = kAnswers + 1, kDone = kAnswers + 2;
constexpr std::uint32_t kPoll = 0x80001000u;
constexpr std::uint32_t kGroup = 0x80420000u;
// Neither 0 nor 1, so an answer byte that was not written can be told from one answered with 0.
constexpr std::uint32_t kUntouched = 0x77;

// Reads up to the terminator and stops after 256 characters, so an unterminated string still ends.
std::string guest_string(const std::uint8_t* rdram, std::uint32_t address) {
    std::string text;
    for (std::uint32_t i = 0; i < 256 && mem_u8(rdram, address + i) != 0; ++i) text += char(mem_u8(rdram, address + i));
    return text;
}

// Holds done first and then the two choices, although control_settings takes their addresses as a,
// b, done. `{1, 0, 1}` therefore means finished with a = 0 and b = 1.
struct Answer {
    std::uint32_t done, a, b;
    bool operator==(const Answer&) const = default;
};

class MessagePages : public ::testing::Test {
protected:
    // The page and input routines are registered as the real ones and everything they call outward
    // is a recorder. The text fakes must really write and measure strings, because the expected
    // positions and texts are worked out from guest memory.
    MessagePages() {
        test_support::GuestMachine::register_rows(game::controller_message_page_rows());
        test_support::GuestMachine::register_rows(game::controller_input_rows());
        calls_.add("recv", game::os::kRecvMesg);
        calls_.add("send", game::os::kSendMesg);
        // The font number is taken from register s2, not from an argument slot.
        calls_.add("font", game::routine::font_select, [](std::uint8_t*, GuestCpuContext* ctx) {
            return "font(" + std::to_string(static_cast<std::int32_t>(ctx->r[runtime::kS2])) + ")";
        });
        calls_.add("colour", game::routine::text_set_color_index, 1);
        calls_.add("sprintf", game::routine::sprintf);
        // Ignores the format and writes "P" with the third argument. Controller 2 shows as "P3",
        // so the number passed in is the controller index plus one. The loop runs to `i == size`
        // to write the terminator too.
        calls_.on("sprintf", [](std::uint8_t* rdram, GuestCpuContext* ctx) {
            const std::string title = "P" + std::to_string(runtime::arg_u32(rdram, ctx, 2));
            for (std::size_t i = 0; i <= title.size(); ++i)
                write_u8(rdram, runtime::arg_u32(rdram, ctx, 0) + i, i < title.size() ? title[i] : 0);
        });
        calls_.add("width", game::routine::text_width);
        // Eight units a character keeps centring easy to check: "P3" is 16 wide, half of that is
        // 8, and the title lands at 10 + 150 - 8 = 152.
        calls_.on("width", [](std::uint8_t* rdram, GuestCpuContext* ctx) {
            runtime::return_u32(ctx, 8 * guest_string(rdram, runtime::arg_u32(rdram, ctx, 0)).size());
        });
        calls_.add("height", game::routine::text_line_height).returns({12});
        // Logs the horizontal alignment global as it stands at the moment of the call. The frame
        // puts the alignment back before it returns, so reading it afterwards would not show what
        // the text was drawn with.
        calls_.add("draw", game::routine::text_draw, [](std::uint8_t* rdram, GuestCpuContext* ctx) {
            return "draw(" + std::to_string(runtime::arg_s32(rdram, ctx, 0)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 1)) + "," +
                   guest_string(rdram, runtime::arg_u32(rdram, ctx, 2)) + " h" +
                   std::to_string(mem_u32(rdram, game::g_text_align_h.address)) + ")";
        });
        // Logs centre x, centre y, width and height, then the text from argument 6 and both
        // alignments. Arguments 4 and 5 are left out of the log.
        calls_.add("block", game::routine::text_draw_block, [](std::uint8_t* rdram, GuestCpuContext* ctx) {
            std::string text = "block(";
            for (int a = 0; a < 4; ++a) text += std::to_string(runtime::arg_s32(rdram, ctx, a)) + ",";
            return text + guest_string(rdram, runtime::arg_u32(rdram, ctx, 6)) + " h" +
                   std::to_string(mem_u32(rdram, game::g_text_align_h.address)) + "v" +
                   std::to_string(mem_u32(rdram, game::g_text_align_v.address)) + ")";
        });
        calls_.add("strcpy", game::routine::text_strcpy);
        calls_.on("strcpy", [](std::uint8_t* rdram, GuestCpuContext* ctx) { copy(rdram, ctx, 0); });
        calls_.add("strcat", game::routine::text_strcat);
        // Appends by copying to the current end of the destination: with "t101" there already, the
        // offset is 4 and the old terminator is overwritten.
        calls_.on("strcat", [](std::uint8_t* rdram, GuestCpuContext* ctx) {
            copy(rdram, ctx, guest_string(rdram, runtime::arg_u32(rdram, ctx, 0)).size());
        });
        calls_.add("choice_sound", game::routine::menu_sound_choice, 1);
        calls_.add("adjust_sound", game::routine::menu_sound_adjust, 1);
        calls_.add("move_sound", game::routine::menu_sound_move, 1);
        calls_.add("sound", game::routine::sound_play, 4);
        calls_.add("input_update", game::routine::players_input_update);

        // Message n reads "tN", the second table's entries are reached through the index.
        std::uint32_t at = kStrings;
        // Each message names its own number, so a drawn "t111" proves that entry 111 of the table
        // was looked up.
        for (std::uint32_t n = 0; n < 240; ++n) {
            write_u32(rdram(), kMessages + 4 * n, at);
            at = put(at, "t" + std::to_string(n));
        }
        const char* second[] = {"yes", "keep", "drop"};
        for (std::uint32_t k = 0; k < 3; ++k) {
            // Byte offset 0x32 is halfword 25 of the index. Halfwords 25, 26 and 27 hold 5, 6 and
            // 7, and those entries of the second table point to "yes", "keep" and "drop". Index
            // and entry numbers differ on purpose, so skipping the index would not find the text.
            write_u16(rdram(), kIndex + 0x32 + 2 * k, static_cast<std::uint16_t>(5 + k));
            write_u32(rdram(), kTable2 + 4 * (5 + k), at);
            at = put(at, second[k]);
        }
        // The text bank reaches the three tables through pointers at offsets 0x04, 0x0C and 0x10.
        write_u32(rdram(), game::g_text_bank.address + 0x04, kMessages);
        write_u32(rdram(), game::g_text_bank.address + 0x0C, kIndex);
        write_u32(rdram(), game::g_text_bank.address + 0x10, kTable2);
        // Each separator gets a visible name of its own, so "t101/a/t102" shows which one joined
        // the two messages, and "t104t103" shows that none did.
        const std::uint32_t separators[] = {game::kMessageSeparatorA, game::kMessageSeparatorB,
                                            game::kMessageSeparatorC, game::kMessageSeparatorD,
                                            game::kMessageSeparatorE, game::kMessageSeparatorF};
        const char* names[] = {"/a/", "/b/", "/c/", "/d/", "/e/", "/f/"};
        for (int s = 0; s < 6; ++s) put(separators[s], names[s]);

        // Sixty ticks a second makes a three-second page last 180 ticks, the figure the deadline
        // test relies on.
        write_f32(rdram(), game::g_ticks_per_second.address, 60.0f);
        write_u32(rdram(), game::g_game_mode.address, 0x00200000u);  // racing
        set_flags({1, 1, 1, 1}, {1, 1, 1, 1});
        // Port 2 is given a rumble pak so that kind 3 can be seen choosing between its two texts:
        // t106 for controller 2, t107 for controller 1.
        write_u8(rdram(), game::port_record(2) + game::port_field::kRumblePak, 1);
    }

    // Shared by the strcpy and strcat fakes, which differ in the offset alone. The source is read
    // completely before the first byte is written, so overlapping strings copy correctly.
    static void copy(std::uint8_t* rdram, GuestCpuContext* ctx, std::size_t offset) {
        const std::string source = guest_string(rdram, runtime::arg_u32(rdram, ctx, 1));
        for (std::size_t i = 0; i <= source.size(); ++i)
            write_u8(rdram, runtime::arg_u32(rdram, ctx, 0) + offset + i, i < source.size() ? source[i] : 0);
    }
    // Writes the text with its terminator and returns the address just after it, so calls can be
    // chained to pack strings: "t0" takes 3 bytes and "t1" starts at kStrings + 3.
    std::uint32_t put(std::uint32_t address, const std::string& text) {
        for (std::size_t i = 0; i <= text.size(); ++i) write_u8(rdram(), address + i, i < text.size() ? text[i] : 0);
        return address + static_cast<std::uint32_t>(text.size()) + 1;
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    void set_flags(std::array<std::uint8_t, 4> events, std::array<std::uint8_t, 4> stick) {
        for (std::uint32_t n = 0; n < 4; ++n) {
            write_u8(rdram(), game::g_controller_button_events.address + n, events[n]);
            write_u8(rdram(), game::g_controller_stick_to_buttons.address + n, stick[n]);
        }
    }
    // Prints the button event flags, a slash, then the stick flags, in controller order:
    // "0010/0010" means controller 2 alone is let in for both.
    std::string flags() {
        std::string text;
        for (std::uint32_t n = 0; n < 4; ++n)
            text += std::to_string(mem_u8(rdram(), game::g_controller_button_events.address + n));
        text += "/";
        for (std::uint32_t n = 0; n < 4; ++n)
            text += std::to_string(mem_u8(rdram(), game::g_controller_stick_to_buttons.address + n));
        return text;
    }

    // Opens with the rectangle x 10, y 50, width 300, height 140. The coordinates expected by the
    // drawing tests follow from it: centre x 160, foot at 190.
    void open(std::uint32_t controller, std::uint32_t kind) {
        machine_.call()
            .u32(controller)
            .u32(kind)
            .u32(10)
            .u32(50)
            .u32(300)
            .u32(140)
            .call(game::routine::control_page_open);
    }

    // One frame of controller c's top page with `pressed` this frame.
    Answer frame(std::uint32_t controller, std::uint32_t pressed, std::uint32_t poll = 0) {
        write_u32(rdram(), game::g_menu_buttons_pressed.address, pressed);
        // The held word carries an extra bit, so it differs from the pressed word and is non-zero
        // even in a frame without a press. A page that read held in place of pressed would see a
        // different word.
        write_u32(rdram(), game::g_menu_buttons_held.address, pressed | 0x8000u);
        // Answer bytes and log are reset each frame, so the returned Answer and drawn() describe
        // this one frame and nothing left from earlier ones.
        for (std::uint32_t i = 0; i < 3; ++i) write_u8(rdram(), kAnswers + i, kUntouched);
        calls_.clear();
        machine_.call().u32(controller).u32(kA).u32(kB).u32(kDone).u32(poll).call(game::routine::control_settings);
        return {mem_u8(rdram(), kDone), mem_u8(rdram(), kA), mem_u8(rdram(), kB)};
    }
    // The drawing and sound calls of the last frame (the lock calls left out).
    Log drawn() {
        // Besides the lock calls, string building and measuring are dropped, because their results
        // already show in the logged texts and positions. Polls, sounds and input_update stay in.
        Log log;
        for (const std::string& line : calls_.log()) {
            if (line != "recv" && line != "send" && line != "strcpy" && line != "strcat" && line != "width" &&
                line != "sprintf" && line != "height")
                log.push_back(line);
        }
        return log;
    }

    // Members are built in this order and destroyed in reverse, so the machine exists before the
    // recorder and outlives it.
    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// googletest prints a failed comparison through this. The fields are 32-bit, so an untouched byte
// appears as the number 119 and not as a character.
std::ostream& operator<<(std::ostream& out, const Answer& a) {
    return out << "done " << a.done << " (" << a.a << ", " << a.b << ")";
}

TEST_F(MessagePages, EveryKindAnswersAsItsInputSays) {
    struct Case {
        const char* what;
        std::uint32_t kind;
        std::vector<std::uint32_t> presses;  // the last frame is the one that finishes
        std::uint32_t a, b;
    };
    // A yes/no page starts at 1 and each move flips it, so two moves confirm as 1 again. The
    // three-way page steps next through (1, 0), (0, 1), (0, 0) and back to (1, 0), and previous
    // goes the other way round. Next and previous together cancel out there, but count as a single
    // flip on a yes/no page. A move in the same frame as the confirm is applied first, hence 0x802
    // answers 0.
    const Case cases[] = {
        {"notice dismissed by back", 4, {0, 0x800, 0x4}, 1, 0},
        {"notice dismissed by pause", 9, {0x1000, 0x1}, 1, 0},
        {"damaged notice dismissed by confirm", 15, {0x2}, 1, 0},
        {"yes/no toggled twice", 5, {0x800, 0x800, 0x2}, 1, 0},
        {"yes/no toggled and confirmed in one frame", 7, {0x802}, 0, 0},
        {"yes/no by previous", 8, {0x400, 0x2}, 0, 0},
        {"yes/no with both move bits toggles once", 3, {0xC00, 0x2}, 0, 0},
        {"hidden yes/no", 6, {0x400, 0x4, 0x2}, 0, 0},
        {"any-pak question", 1, {0x2}, 1, 0},
        {"three-way next once", 10, {0x800, 0x2}, 0, 1},
        {"three-way next twice", 10, {0x800, 0x800, 0x2}, 0, 0},
        {"three-way next three times", 10, {0x800, 0x800, 0x800, 0x2}, 1, 0},
        {"three-way previous once", 10, {0x400, 0x2}, 0, 0},
        {"three-way previous twice", 10, {0x400, 0x400, 0x2}, 0, 1},
        {"three-way next and previous in one frame", 10, {0xC00, 0x2}, 1, 0},
        {"title only", 14, {0}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zeroed before each open, so each case opens its page from the same ready state whatever
        // the case before left behind.
        write_u8(rdram(), game::g_control_pages_ready.address, 0);
        open(1, c.kind);
        // Written as `f + 1 < size` so that a case with a single press runs no early frames. Until
        // the page finishes, done is written as 0 while both choice bytes stay untouched.
        for (std::size_t f = 0; f + 1 < c.presses.size(); ++f) {
            const Answer a = frame(1, c.presses[f]);
            ASSERT_EQ(a, (Answer{0, kUntouched, kUntouched})) << "frame " << f;
        }
        EXPECT_EQ(frame(1, c.presses.back()), (Answer{1, c.a, c.b}));
        EXPECT_EQ(mem_u32(rdram(), game::control_page_record(1, 0) + page::kKind), 0u) << "reported and cleared";
        // A confirm that arrives after the answer was reported leaves even the done byte alone, so
        // a caller must not take an unwritten done for 0.
        EXPECT_EQ(frame(1, 0x2), (Answer{kUntouched, kUntouched, kUntouched})) << "nothing shows afterwards";
    }
}

TEST_F(MessagePages, KindsWithoutInputFinishOnlyFromOutside) {
    open(0, 20);
    // Tries the confirm, back, pause and move bits, none of which may end a page of this kind.
    for (std::uint32_t pressed : {0x0u, 0x2u, 0x7u, 0xC00u}) EXPECT_EQ(frame(0, pressed).done, 0u);
    EXPECT_EQ(drawn(), (Log{"font(11)", "colour(1)", "draw(152,50,P1 h0)"})) << "the title alone";
    // Closing marks the page and the next frame reports it. The choices come back as 0, 0, unlike
    // a dismissed notice, which answers 1, 0.
    machine_.call().u32(0).call(game::routine::control_page_close);
    EXPECT_EQ(frame(0, 0), (Answer{1, 0, 0})) << "closed from outside: answers 0, 0";
}

TEST_F(MessagePages, AYesNoFrameDrawsTitleQuestionAndBothAnswers) {
    open(2, 5);
    frame(2, 0);
    // Title at 10 + 150 - 8; the question in the rectangle less 20 above and 20 below; the
    // answers 3 and 2 lines from the foot (line height 12), the chosen one a pixel higher.
    EXPECT_EQ(drawn(), (Log{"font(11)", "colour(1)", "draw(152,50,P3 h0)", "colour(1)", "font(11)",
                            "block(160,120,300,100,t111 h1v1)", "font(10)", "colour(22)", "draw(160,153,yes h1)",
                            "font(11)", "colour(1)", "draw(160,166,t236 h1)"}));
    frame(2, 0x800);
    // The move is handled after the title and before the question, so the same frame already shows
    // the new choice: font 10 and colour 22 pass to the second line, now at 165, and the first
    // drops back to 154. 2048 is the pressed word 0x800.
    EXPECT_EQ(drawn(), (Log{"font(11)", "colour(1)", "draw(152,50,P3 h0)", "adjust_sound(2048)", "colour(1)",
                            "font(11)", "block(160,120,300,100,t111 h1v1)", "font(11)", "colour(1)",
                            "draw(160,154,yes h1)", "font(10)", "colour(22)", "draw(160,165,t236 h1)"}));
    // A finished frame leaves the alignment globals at 3 and 0, not at the 1 and 1 it used for the
    // question.
    EXPECT_EQ(mem_u32(rdram(), game::g_text_align_v.address), 3u);
    EXPECT_EQ(mem_u32(rdram(), game::g_text_align_h.address), 0u);
    frame(2, 0x2);
    EXPECT_EQ(calls_["sound"].calls().size(), 1u);
    EXPECT_EQ(calls_["sound"].calls()[0].args[0], 37u);
    EXPECT_EQ(calls_["sound"].calls()[0].args[2], 1u);
}

TEST_F(MessagePages, EachKindShowsItsOwnTexts) {
    struct Case {
        std::uint32_t kind;
        std::uint32_t controller;
        // Three layouts appear. A full page keeps height 140 around y 120; a page with answer
        // lines loses 20 at both ends and is 100 high around 120; kind 1 loses 20 at the top
        // alone, giving 120 high around 50 + 20 + 60 = 130.
        std::string block;
    };
    // The page rectangle (10, 50, 300, 140): a full block is centred on (160, 120).
    const Case cases[] = {
        {1, 0, "block(160,130,300,120,t101/a/t102 h1v1)"},
        {3, 2, "block(160,120,300,100,t106/b/t108 h1v1)"},  // controller 2 has a rumble pak
        {3, 1, "block(160,120,300,100,t107/b/t108 h1v1)"},
        {4, 0, "block(160,120,300,140,t109/c/t110 h1v1)"},
        {6, 0, "block(160,120,300,140,t113/d/t114 h1v1)"},
        {8, 0, "block(160,120,300,100,t112 h1v1)"},
        {9, 0, "block(160,120,300,140,t115/e/t110 h1v1)"},
        {10, 0, "block(160,120,300,100,t118 h1v1)"},
        {11, 0, "block(160,120,300,140,t119 h1v1)"},
        {12, 0, "block(160,120,300,140,t120 h1v1)"},
        {13, 0, "block(160,120,300,140,t121 h1v1)"},
        {15, 0, "block(160,120,300,140,t111/f/t102 h1v1)"},
    };
    for (const Case& c : cases) {
        write_u8(rdram(), game::g_control_pages_ready.address, 0);
        open(c.controller, c.kind);
        frame(c.controller, 0);
        // Comparing the filtered list as a whole also checks that exactly one block is drawn per
        // frame.
        Log blocks;
        for (const std::string& line : drawn())
            if (line.rfind("block", 0) == 0) blocks.push_back(line);
        EXPECT_EQ(blocks, (Log{c.block})) << "kind " << c.kind;
    }
}

TEST_F(MessagePages, TheThreeWayPageHighlightsTheLineItHolds) {
    open(0, 10);
    // One move from the first line selects the second. The lines stand at 190 - 36, 190 - 24 and
    // 190 - 12, and the chosen one is raised from 166 to 165. The first two colour(1) entries
    // expected below belong to the title and the question.
    frame(0, 0x800);
    Log lines;
    for (const std::string& line : drawn())
        if (line.rfind("draw(160", 0) == 0 || line.rfind("colour", 0) == 0) lines.push_back(line);
    EXPECT_EQ(lines, (Log{"colour(1)", "colour(1)", "colour(1)", "draw(160,154,t236 h1)", "colour(22)",
                          "draw(160,165,keep h1)", "colour(1)", "draw(160,178,drop h1)"}));
    // Opening a page of kind 10 leaves this byte set to 1.
    EXPECT_EQ(mem_u8(rdram(), game::g_control_page_kind10_opened.address), 1u);
}

TEST_F(MessagePages, TheChangedPakNoticeAsksOnlyInTheRace) {
    open(0, 2);
    frame(0, 0);
    Log race = drawn();
    // Entry 3 follows the title's font, colour and draw. The total of 11 is those three, the
    // block, three calls for each of two answers and a closing font call.
    EXPECT_EQ(race[3], "block(160,120,300,100,t104t103 h1v1)");
    EXPECT_EQ(race.size(), 11u) << "two answer lines and the final font";
    EXPECT_EQ(frame(0, 0x4).done, 0u) << "yes/no input in the race";
    EXPECT_EQ(frame(0, 0x2), (Answer{1, 1, 0}));

    // The same kind behaves as a notice once the mode is not the race: no answer lines, a taller
    // text block, and 0x4 now ends it where it was ignored before.
    write_u32(rdram(), game::g_game_mode.address, 0x00000010u);  // a front-end screen
    open(0, 2);
    frame(0, 0);
    EXPECT_EQ(drawn(),
              (Log{"font(11)", "colour(1)", "draw(152,50,P1 h0)", "block(160,130,300,120,t104t102 h1v1)", "font(11)"}));
    EXPECT_EQ(frame(0, 0x4), (Answer{1, 1, 0})) << "dismissed in the front end";
    EXPECT_EQ(calls_.log().back(), "input_update");
}

TEST_F(MessagePages, APageLetsOnlyItsControllerInAndGivesTheFlagsBack) {
    struct Case {
        std::uint32_t kind;
        std::string while_open;
    };
    const Case cases[] = {{1, "1111/1111"}, {2, "1111/1111"}, {5, "0010/0010"}, {11, "0010/0010"}};
    for (const Case& c : cases) {
        // An uneven pattern, so the check after closing would fail if the flags were merely set to
        // all ones or kept as the page had them.
        set_flags({1, 0, 1, 1}, {0, 1, 1, 0});
        write_u8(rdram(), game::g_control_pages_ready.address, 0);
        open(2, c.kind);
        // Kinds 1 and 2 let all four controllers in, raising even flags that were 0. Kinds 5 and
        // 11 clear the flags of the controllers other than 2.
        EXPECT_EQ(flags(), c.while_open) << "kind " << c.kind;
        // Kind 1 records owner 0 although controller 2 opened it. Kind 2 lets everyone in but
        // still records its opener.
        EXPECT_EQ(mem_u8(rdram(), game::control_page_record(2, 0) + page::kOwner), c.kind == 1 ? 0u : 2u);
        machine_.call().u32(2).call(game::routine::control_page_close);
        // The flags are checked after one more frame, the one that reports the closed page, and
        // input_update is the last call it logs.
        frame(2, 0);
        EXPECT_EQ(flags(), "1011/0110") << "kind " << c.kind;
        EXPECT_EQ(calls_.log().back(), "input_update");
    }
}

TEST_F(MessagePages, ASecondPageIsAnsweredFirstThenTheFirstResumes) {
    // Saved flags nest like a stack: page 0 saves 1101/1111 and leaves 0001/0001, page 1 saves
    // that in turn. Finishing them newest first gives each state back in the right order.
    set_flags({1, 1, 0, 1}, {1, 1, 1, 1});
    open(3, 5);
    frame(3, 0x800);  // page 0's choice toggled to 0
    open(3, 4);
    // The confirm reaches the top page alone. The notice answers 1, 0, and the 0 already chosen on
    // page 0 is neither reported nor lost.
    const Answer second = frame(3, 0x2);
    EXPECT_EQ(second, (Answer{1, 1, 0})) << "the notice on top answered first";
    EXPECT_EQ(flags(), "0001/0001") << "page 0's restriction is back";
    frame(3, 0);
    const Log resumed = drawn();
    // Height 165 is the raised position of the second answer, which proves that the choice made
    // before the interruption survived it.
    EXPECT_NE(std::find(resumed.begin(), resumed.end(), "draw(160,165,t236 h1)"), resumed.end())
        << "page 0 shows again with its own choice";
    EXPECT_EQ(frame(3, 0x2), (Answer{1, 0, 0}));
    EXPECT_EQ(flags(), "1101/1111");
}

TEST_F(MessagePages, AThirdPageTakesTheSecondPlace) {
    open(1, 4);
    open(1, 9);
    open(1, 15);
    // The third open overwrites record 1, replacing kind 9 with 15, while record 0 keeps kind 4.
    EXPECT_EQ(mem_u32(rdram(), game::control_page_record(1, 1) + page::kKind), 15u);
    EXPECT_EQ(mem_u32(rdram(), game::control_page_record(1, 0) + page::kKind), 4u);
    EXPECT_EQ(mem_u32(rdram(), game::control_page_record(2, 0) + page::kKind), 0u) << "other controllers untouched";
    // An empty record has kind 0 and done 1, so done alone does not tell that a page has something
    // to report.
    EXPECT_EQ(mem_u8(rdram(), game::control_page_record(2, 0) + page::kDone), 1u);
}

TEST_F(MessagePages, APollThatAnswersClosesThePageInThatFrame) {
    auto& poll = calls_.add("poll", kPoll, 4).returns({0, 1});
    (void)poll;
    open(0, 5);
    EXPECT_EQ(frame(0, 0, kPoll).done, 0u);
    // The poll's 1 ends the page before input is looked at: the 0x800 in this frame plays no
    // sound, and the answer is 0, 0 as for a page closed from outside.
    EXPECT_EQ(frame(0, 0x800, kPoll), (Answer{1, 0, 0}));
    // Guest addresses above 0x80000000 are logged as signed numbers, hence the casts. Standing
    // first in the log shows that the poll runs before any drawing.
    EXPECT_EQ(calls_.log().front(), "poll(0," + std::to_string(static_cast<std::int32_t>(kA)) + "," +
                                        std::to_string(static_cast<std::int32_t>(kB)) + "," +
                                        std::to_string(static_cast<std::int32_t>(kDone)) + ")");
    EXPECT_EQ(std::count(calls_.log().begin(), calls_.log().end(), "adjust_sound(2048)"), 0) << "no input read";
}

TEST_F(MessagePages, WithNoPageShowingTheCallersBytesStayAsTheyWere) {
    open(0, 4);
    EXPECT_EQ(frame(1, 0x2), (Answer{kUntouched, kUntouched, kUntouched})) << "another controller's page";
    // Looks at the raw log and not at drawn(), so with no page to show not even the lock calls are
    // made.
    EXPECT_TRUE(calls_.log().empty());
    EXPECT_EQ(frame(0, 0x2), (Answer{1, 1, 0}));
    EXPECT_EQ(frame(0, 0x2), (Answer{kUntouched, kUntouched, kUntouched})) << "reported once";
    EXPECT_TRUE(calls_.log().empty());
}

TEST_F(MessagePages, TimedPagesEndOnceTheirThreeSecondsHavePassed) {
    write_u32(rdram(), game::g_retrace_ticks.address, 1000);
    open(0, 12);
    // The deadline is fixed at opening: 1000 + 3 * 60 = 1180.
    EXPECT_EQ(mem_u32(rdram(), game::control_page_record(0, 0) + page::kDeadline), 1180u);
    // The deadline must be passed, not just reached: tick 1180 still shows the page and 1181 ends
    // it with 1, 0.
    for (std::uint32_t tick : {1000u, 1179u, 1180u}) {
        write_u32(rdram(), game::g_retrace_ticks.address, tick);
        EXPECT_EQ(frame(0, 0x7).done, 0u) << "tick " << tick << "; buttons do not end it";
    }
    write_u32(rdram(), game::g_retrace_ticks.address, 1181);
    EXPECT_EQ(frame(0, 0), (Answer{1, 1, 0}));
}

class MessageLoop : public MessagePages {
protected:
    MessageLoop() {
        calls_.add("thread_id", game::routine::thread_get_id);
        calls_.add("group", game::routine::sprite_desc_group_create, 4).returns({kGroup});
        calls_.add("group_free", game::routine::sprite_desc_group_free, 1);
        calls_.add("fog_get", game::routine::view_get_fog_color, [](std::uint8_t* rdram, GuestCpuContext* ctx) {
            return "fog_get(" + std::to_string(runtime::arg_u32(rdram, ctx, 6)) + ")";
        });
        // Gives each view its own fog values, so a restore that mixed up views or arguments would
        // show. View 1 yields 901, 991 and the bytes 12, 13, 14, 15.
        calls_.on("fog_get", [](std::uint8_t* rdram, GuestCpuContext* ctx) {
            const auto view = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 6));
            write_u16(rdram, runtime::arg_u32(rdram, ctx, 0), 900 + view);
            write_u16(rdram, runtime::arg_u32(rdram, ctx, 1), 990 + view);
            for (int a = 2; a < 6; ++a) write_u8(rdram, runtime::arg_u32(rdram, ctx, a), 10 * view + a);
        });
        calls_.add("fog_set", game::routine::view_set_fog_color, 7);
        calls_.add("pak_check", game::routine::controller_pak_check, 2);
        calls_.add("frame", game::routine::func_800C9AE0);
        // Two views, so the loop has to save, change and restore the fog twice.
        write_u16(rdram(), game::g_view_count.address, 2);
    }

    // Runs the loop for controller 1 and `kind`, each frame of the game pressing the next word.
    Log run(std::uint32_t kind, std::vector<std::uint32_t> presses, std::uint32_t poll = 0) {
        // The handler owns its copy of the presses and its counter, so each run starts at the
        // first word. After the list it presses nothing, and past 50 frames it throws, turning an
        // endless loop into a failed test.
        calls_.on("frame", [presses, n = std::size_t{0}](std::uint8_t* rdram, GuestCpuContext*) mutable {
            write_u32(rdram, game::g_menu_buttons_pressed.address, n < presses.size() ? presses[n] : 0);
            ++n;
            if (n > 50) throw std::runtime_error("the loop does not end");
        });
        calls_.clear();
        write_u8(rdram(), kA, kUntouched);
        write_u8(rdram(), kB, kUntouched);
        machine_.call().u32(1).u32(kind).u32(0).u32(0).u32(kA).u32(kB).u32(poll).call(
            game::routine::control_message_run);
        Log log;
        // The prefix "group" also matches group_free and "fog" matches both fog calls, so set-up
        // and clean-up stay in the log in order.
        for (const std::string& line : calls_.log()) {
            if (line.rfind("group", 0) == 0 || line.rfind("fog", 0) == 0 || line.rfind("pak_check", 0) == 0 ||
                line == "frame" || line.rfind("poll", 0) == 0)
                log.push_back(line);
        }
        return log;
    }
};

TEST_F(MessageLoop, OnTheMainThreadItRunsTheFramesUntilThePlayerAnswers) {
    calls_["thread_id"].returns({7});
    const Log log = run(5, {0, 0x800, 0x2});
    // Each view's fog is saved before it is changed, and both are restored after the page's group
    // is freed. Three presses take three frames, each followed by a pak check; the move in the
    // second turns the choice from 1 to 0.
    EXPECT_EQ(log, (Log{"group(0,0," + std::to_string(static_cast<std::int32_t>(game::kMessagePageTemplate)) + ",1)",
                        "fog_get(0)", "fog_set(1000,999,0,0,0,255,0)", "fog_get(1)", "fog_set(1000,999,0,0,0,255,1)",
                        "frame", "pak_check(0,0)", "frame", "pak_check(0,0)", "frame", "pak_check(0,0)",
                        "group_free(" + std::to_string(static_cast<std::int32_t>(kGroup)) + ")",
                        "fog_set(900,990,2,3,4,5,0)", "fog_set(901,991,12,13,14,15,1)"}));
    EXPECT_EQ(mem_u8(rdram(), kA), 0u);
    EXPECT_EQ(mem_u8(rdram(), kB), 0u);
    // The record keeps its rectangle after the page is answered, so it can be read here. This loop
    // opens its page at (10, 10), 300 by 180.
    const auto& opened = game::control_page_record(1, 0);
    EXPECT_EQ(runtime::mem_s16(rdram(), opened + page::kX), 10);
    EXPECT_EQ(runtime::mem_s16(rdram(), opened + page::kY), 10);
    EXPECT_EQ(runtime::mem_s16(rdram(), opened + page::kWidth), 300);
    EXPECT_EQ(runtime::mem_s16(rdram(), opened + page::kHeight), 180);
}

TEST_F(MessageLoop, TimedAndThreeWayPagesDoNotCheckThePaks) {
    calls_["thread_id"].returns({7});
    for (std::uint32_t kind : {10u, 11u, 12u, 13u}) {
        write_u32(rdram(), game::g_retrace_ticks.address, 0);
        // Each frame advances the clock by 100 and presses confirm, so pages ended by input and
        // pages ended by time both finish. For kind 12 the deadline of 180 is passed on the second
        // frame. The loop is called directly because run() would install its own frame handler.
        calls_.on("frame", [](std::uint8_t* rdram, GuestCpuContext*) {
            write_u32(rdram, game::g_retrace_ticks.address, mem_u32(rdram, game::g_retrace_ticks.address) + 100);
            write_u32(rdram, game::g_menu_buttons_pressed.address, 0x2);
        });
        calls_.clear();
        machine_.call().u32(1).u32(kind).u32(0).u32(0).u32(kA).u32(kB).u32(0).call(game::routine::control_message_run);
        EXPECT_EQ(std::count(calls_.log().begin(), calls_.log().end(), "pak_check(0,0)"), 0) << "kind " << kind;
    }
}

TEST_F(MessageLoop, MendOffTheMainThreadItLeavesTheFramesToTheMainThread) {
    // A thread other than the main one (id 7, priority 5) must not run the game's frame; the
    // page ends here through its poll routine, as the pak service's poll ends it.
    calls_["thread_id"].returns({3});
    // Two polls of 0 and one of 1 give exactly three polls. This poll gets the controller number
    // as its argument and writes no answer bytes; the loop itself reports 0, 0.
    calls_.add("poll", kPoll, 1).returns({0, 0, 1});
    const Log log = run(4, {}, kPoll);
    EXPECT_EQ(std::count(log.begin(), log.end(), "frame"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "poll(1)"), 3);
    EXPECT_EQ(mem_u8(rdram(), kA), 0u);
    EXPECT_EQ(mem_u8(rdram(), kB), 0u);
}

}  // namespace
}  // namespace flow_test

namespace flow_test {
namespace {

// The modal loop on a real guest thread with the main thread's id: the thread's own record
// says it is the main thread, so the loop runs the game's frames itself until the answer.
TEST(MessageLoopOnGuestThreads, TheMainThreadRunsItsFramesUntilThePressesAnswer) {
    test_support::GuestThreadRunner runner;
    test_support::GuestMachine::register_rows(game::controller_message_page_rows());
    test_support::GuestMachine::register_rows(game::controller_input_rows());
    test_support::GuestMachine::register_rows(game::thread_routine_rows());
    // Queue creation, receive and send are real here, so taking the text lock truly goes through a
    // guest queue instead of a recorder.
    runtime::register_function(game::os::kCreateMesgQueue, guestos::osCreateMesgQueue);
    runtime::register_function(game::os::kRecvMesg, guestos::osRecvMesg);
    runtime::register_function(game::os::kSendMesg, guestos::osSendMesg);
    test_support::RecordedCalls calls;
    // These fakes are named by their addresses because the test does not read their log; they just
    // have to exist for the page to call.
    for (std::uint32_t vram :
         {game::routine::font_select, game::routine::text_set_color_index, game::routine::sprintf,
          game::routine::text_width, game::routine::text_line_height, game::routine::text_draw,
          game::routine::text_draw_block, game::routine::text_strcpy, game::routine::text_strcat,
          game::routine::menu_sound_adjust, game::routine::sound_play, game::routine::players_input_update,
          game::routine::sprite_desc_group_free, game::routine::view_get_fog_color, game::routine::view_set_fog_color,
          game::routine::controller_pak_check}) {
        calls.add(std::to_string(vram), vram);
    }
    calls.add("group", game::routine::sprite_desc_group_create).returns({0x80600000u});
    const std::vector<std::uint32_t> presses = {0, 0x800, 0x2};
    std::size_t frames = 0;
    calls.add("frame", game::routine::func_800C9AE0);
    // Captures by reference so that the frame count can be read after the run. More than 20 frames
    // throws, which keeps an unanswered page from looping for ever.
    calls.on("frame", [&](std::uint8_t* rdram, GuestCpuContext*) {
        write_u32(rdram, game::g_menu_buttons_pressed.address, frames < presses.size() ? presses[frames] : 0);
        if (++frames > 20) throw std::runtime_error("the page is never answered");
    });
    const std::uint32_t answers = runner.allocate(8);
    const std::uint32_t main_thread = runner.create_thread(7, 5, [&](std::uint8_t* rdram, GuestCpuContext* ctx) {
        // The lock has to be created before the loop starts, since the page code takes it through
        // the real queue routines.
        game::create_queue_lock(rdram, ctx, game::g_text_lock_queue.address, game::g_text_lock_buffer.address);
        runtime::GuestCall(rdram, ctx)
            .u32(1)
            .u32(5)
            .u32(0)
            .u32(0)
            .u32(answers)
            .u32(answers + 1)
            .u32(0)
            .call(game::routine::control_message_run);
        // Recorded after control_message_run returns, so its presence in the trace also proves
        // that the loop ended.
        runner.record("answered " + std::to_string(mem_u8(rdram, answers)) + "," +
                      std::to_string(mem_u8(rdram, answers + 1)));
        runner.finish_and_park(rdram);
    });
    ASSERT_TRUE(runner.run({main_thread}));
    EXPECT_EQ(runner.trace(), (std::vector<std::string>{"answered 0,0"}));
    // One frame for each press: nothing, a move that turns the choice to 0, and the confirm that
    // ends the page.
    EXPECT_EQ(frames, 3u);
}

}  // namespace
}  // namespace flow_test
