// The deferred text replay over command lists written here from the command format, against
// recording fakes of the text routines and of the lock's message calls: the order of the
// calls, each command's operands, the cursor's -32768 for "keep", empty strings, unknown
// opcodes skipped as one byte, and a list left as it was.
#include "game/world/deferred_text_replay.h"

#include <gtest/gtest.h>

#include <sstream>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Bytes = std::vector<std::uint8_t>;
using Log = std::vector<std::string>;
namespace os = game::os;

// Joins the first count arguments with commas as unsigned numbers, so a byte operand such as 0xFE
// would read 254 and not -2.
std::string arguments(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, int count) {
    std::ostringstream out;
    for (int i = 0; i < count; ++i) out << (i == 0 ? "" : ",") << runtime::arg_u32(rdram, ctx, i);
    return out.str();
}

class DeferredTextReplay : public ::testing::Test {
protected:
    // The lock's two message calls and the text routines are all fakes writing to one log, which
    // is what lets the tests check their order relative to each other.
    DeferredTextReplay() {
        test_support::GuestMachine::register_rows(game::deferred_text_replay_rows());
        // Builds the fake for either message call. A call on any other queue logs the name with a
        // question mark, so it fails the comparison with the expected log.
        const auto lock = [](std::string name) {
            return [name](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                return runtime::arg_u32(rdram, ctx, 0) == game::g_text_lock_queue.address ? name : name + "?";
            };
        };
        calls_.add("recv", os::kRecvMesg, lock("lock"));
        calls_.add("send", os::kSendMesg, lock("unlock"));
        // Leaves 0xFF in the font number; read as a signed byte this is the -1 that kReset expects
        // in the font call after it.
        calls_.add("style", game::routine::text_style_reset, [](std::uint8_t* rdram, runtime::GuestCpuContext*) {
            write_u8(rdram, game::g_text_font_number.address, 0xFF);
            return std::string("style");
        });
        // This routine takes its font number in register s2 and not in an argument register, so
        // the fake reads the register directly, keeping the sign.
        calls_.add("font", game::routine::font_select, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "font(" + std::to_string(static_cast<std::int64_t>(ctx->r[runtime::kS2])) + ")";
        });
        calls_.add("line", game::routine::text_set_line_spacing, 1);
        calls_.add("char", game::routine::text_set_char_spacing, 1);
        // The operand is a float passed in floating-point register 12, which the integer argument
        // helpers do not read.
        calls_.add("alpha", game::routine::text_set_alpha, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            std::ostringstream out;
            out << "alpha(" << runtime::fpr_float(*ctx, 12) << ")";
            return out.str();
        });
        calls_.add("colour", game::routine::text_set_color, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "colour(" + arguments(rdram, ctx, 4) + ")";
        });
        // The length comes in s0 and the text address in s2. The count alone ends the text, since
        // strings in the list carry no terminator.
        calls_.add("glyphs", game::routine::text_glyphs_draw, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const auto count = static_cast<std::uint32_t>(ctx->r[runtime::kS0]);
            const auto at = static_cast<std::uint32_t>(ctx->r[runtime::kS2]);
            std::string text;
            for (std::uint32_t i = 0; i < count; ++i) text += static_cast<char>(mem_u8(rdram, at + i));
            return "glyphs(" + text + ")";
        });
        // Replay does nothing while this byte is 0, so the fixture sets it for every test and the
        // last one clears it again.
        write_u8(rdram(), game::g_text_queue_started.address, 1);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Sets the length along with the bytes. A shorter list leaves the tail of a longer one in
    // memory, and only the length keeps the replay from reading it.
    void list(const Bytes& bytes) {
        runtime::copy_to_guest(rdram(), game::g_text_queue.address, bytes.data(), bytes.size());
        write_u32(rdram(), game::g_text_queue_used.address, static_cast<std::uint32_t>(bytes.size()));
    }
    // The replay is entered through the routine constant world_velocity_integrate. Its argument
    // ends up in g_text_byte_8011473C, where the tests look for it.
    Log replay(std::int32_t mark = 1) {
        calls_.clear();
        machine_.call().s32(mark).call(game::routine::world_velocity_integrate);
        return calls_.log();
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// Every replay that gets past the started byte opens with these calls, even for an empty list.
const Log kReset{"lock", "style", "font(-1)"};

// Puts the commands between the opening calls and the unlock, so a replay that returned without
// releasing the lock would fail each comparison.
Log with_reset(const Log& commands) {
    Log log = kReset;
    log.insert(log.end(), commands.begin(), commands.end());
    log.push_back("unlock");
    return log;
}

TEST_F(DeferredTextReplay, EachCommandCallsItsRoutineWithItsOperands) {
    // 100.5f is 0x42C90000.
    const Bytes bytes{0,  7,  1,  3, 2, 0xFE, 4,    0x42, 0xC9, 0, 0,   5,  10,
                      20, 30, 40, 3, 0, 12,   0xFF, 0xF6, 6,    2, 'h', 'i'};
    // Multi-byte operands are big-endian and unaligned. Opcode 3 reads 0x000C and 0xFFF6 as the
    // cursor 12, -10, and opcode 6 reads a length of 2 followed by that many characters.
    list(bytes);
    // With the low sixteen bits set beforehand, the 0x8000 expected below shows that the replay
    // drops the other fifteen.
    write_u32(rdram(), game::g_text_flags.address, 0xFFFFu);
    EXPECT_EQ(replay(-2),
              with_reset({"font(7)", "line(3)", "char(254)", "alpha(100.5)", "colour(10,20,30,40)", "glyphs(hi)"}));
    EXPECT_EQ(mem_s16(rdram(), game::g_text_cursor_x.address), 12);
    EXPECT_EQ(mem_s16(rdram(), game::g_text_cursor_y.address), -10);
    EXPECT_EQ(mem_u32(rdram(), game::g_text_flags.address), 0x8000u);
    EXPECT_EQ(static_cast<std::int8_t>(mem_u8(rdram(), game::g_text_byte_8011473C.address)), -2);
    // The list, its length and the started byte are left for the next replay.
    EXPECT_EQ(mem_u32(rdram(), game::g_text_queue_used.address), bytes.size());
    EXPECT_EQ(mem_u8(rdram(), game::g_text_queue_started.address), 1u);
    EXPECT_EQ(mem_u8(rdram(), game::g_text_queue.address + 24), 'i');
}

TEST_F(DeferredTextReplay, EdgeCasesOfTheCommandList) {
    struct Case {
        const char* what;
        Bytes bytes;
        Log calls;
        std::int16_t x, y;
    };
    // Each case starts from the cursor 5, 6. The bytes 0x80, 0x00 are -32768 and leave that
    // coordinate alone. In the last case 9, 7 and 255 are each passed over as a single byte, so
    // the commands after them are still read correctly.
    for (const Case& c : {
             Case{"an empty list", {}, {}, 5, 6},
             Case{"the cursor keeps x", {3, 0x80, 0x00, 0, 40}, {}, 5, 40},
             Case{"the cursor keeps y", {3, 0, 9, 0x80, 0x00}, {}, 9, 6},
             Case{"an empty string", {6, 0, 6, 1, 'x'}, {"glyphs()", "glyphs(x)"}, 5, 6},
             Case{"unknown opcodes", {9, 6, 1, 'a', 7, 255, 2, 5}, {"glyphs(a)", "char(5)"}, 5, 6},
         }) {
        list(c.bytes);
        // The cursor outlives a replay, so it is set again for each case; otherwise the second
        // case's y of 40 would carry over into the third.
        write_u16(rdram(), game::g_text_cursor_x.address, 5);
        write_u16(rdram(), game::g_text_cursor_y.address, 6);
        EXPECT_EQ(replay(), with_reset(c.calls)) << c.what;
        EXPECT_EQ(mem_s16(rdram(), game::g_text_cursor_x.address), c.x) << c.what;
        EXPECT_EQ(mem_s16(rdram(), game::g_text_cursor_y.address), c.y) << c.what;
    }
}

TEST_F(DeferredTextReplay, NothingHappensUntilTextIsQueued) {
    list({6, 1, 'a'});
    write_u8(rdram(), game::g_text_queue_started.address, 0);
    // Not even the lock is taken, although the list holds a valid command.
    EXPECT_TRUE(replay().empty());
    // replay() passed a mark of 1, so a 0 here shows that the early return comes before the mark
    // is stored.
    EXPECT_EQ(mem_u8(rdram(), game::g_text_byte_8011473C.address), 0u);
}

}  // namespace
}  // namespace world_test
