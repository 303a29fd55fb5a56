// The missing-controller message over a table of game types, player counts, answering ports
// and modes: which player is named, the line built from the text bank's messages with the
// game's own formatter, where it is drawn (or not), and how it scrolls and starts again.
#include "game/world/controller_missing_message.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/flow/mode_switching.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/system/c_library/os_calls.h"
#include "game/system_services/memory/game_strings.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_s32;
using runtime::write_u32;

// Guest addresses the tests own. The pointer table uses entries 124 to 128, so it ends 0x204 bytes
// in, well short of the texts 0x1000 further on.
constexpr std::uint32_t kMessageTable = 0x80300000u;
constexpr std::uint32_t kStrings = 0x80301000u;

// Copies a guest string up to its zero byte. The 256 cap ends the loop when no terminator was
// written, so a broken line shows up as a failed comparison and not as an endless read.
std::string guest_text(const std::uint8_t* rdram, std::uint32_t address) {
    std::string text;
    for (std::uint32_t i = 0; i < 256; ++i) {
        const char c = static_cast<char>(runtime::mem_u8(rdram, address + i));
        if (c == 0) break;
        text += c;
    }
    return text;
}

// Runs the message update over guest memory while its queue, font, colour, draw and width calls go
// to recorders. A test sets the globals, calls run(), then compares the call log, the captured
// texts and the globals left behind.
class MissingControllerMessage : public ::testing::Test {
protected:
    MissingControllerMessage() {
        test_support::GuestMachine::register_rows(game::controller_missing_message_rows());
        test_support::GuestMachine::register_rows(game::formatted_output_rows());
        test_support::GuestMachine::register_rows(game::game_string_rows());
        // Makes a logger that writes its label only when the first argument is the text lock's
        // queue. A lock taken on another queue is logged as "other queue" and fails the
        // comparison.
        auto queue = [](const char* name) {
            return [name](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                return runtime::arg_u32(rdram, ctx, 0) == game::g_text_lock_queue.address ? std::string(name)
                                                                                          : std::string("other queue");
            };
        };
        calls_.add("lock", game::os::kRecvMesg, queue("lock"));
        calls_.add("unlock", game::os::kSendMesg, queue("unlock"));
        // The font number is read from saved register s2, not from an argument slot, so the log
        // depends on the caller holding it there at the call.
        calls_.add("font", game::routine::font_select, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "font(" + std::to_string(static_cast<std::int64_t>(ctx->r[runtime::kS2])) + ")";
        });
        calls_.add("colour", game::routine::text_set_color_index, 1);
        // The x position is narrowed to a signed 16-bit value before it is logged, so a line
        // partly off the left edge reads as a negative number.
        calls_.add("draw", game::routine::text_draw, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "draw(" + std::to_string(static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0))) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 1)) + ")";
        });
        calls_.add("width", game::routine::text_width, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "width(" + std::to_string(static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1))) + ")";
        });
        // The text is copied during the call, so the check does not depend on what the guest
        // buffer holds once the update has returned.
        calls_.on("draw", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            drawn_ = guest_text(rdram, runtime::arg_u32(rdram, ctx, 2));
        });
        // Besides capturing the text, this answers with width_, which lets a test choose the x at
        // which the line has left the screen.
        calls_.on("width", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            measured_ = guest_text(rdram, runtime::arg_u32(rdram, ctx, 0));
            runtime::return_u32(ctx, static_cast<std::uint32_t>(width_));
        });
        // The formatter reads its format strings from guest memory, so they must be in place
        // before the first run.
        place(game::kMissingPlayerFormat, "%d");
        place(game::kMissingMessageFormat, "%s%s%s%s%s%d%s");
        const std::array<const char*, 5> messages = {"CONTROLLER ", " IS MISSING. PLAYER ",
                                                     ": PLEASE CONNECT. PLAYERS: ", ".", " THANK YOU"};
        std::uint32_t at = kStrings;
        for (std::uint32_t i = 0; i < messages.size(); ++i) {
            // Each table entry is a 4-byte pointer, so entry 124 lies at offset 0x1F0. The texts
            // are packed one after another: "CONTROLLER " takes 11 bytes and its terminator, which
            // puts the next text at kStrings + 12.
            write_u32(rdram(), kMessageTable + 4 * (124 + i), at);
            at += place(at, messages[i]);
        }
        write_u32(rdram(), game::g_text_bank.address + game::kTextBankMessages, kMessageTable);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // The loop runs one step past the text to write the terminating zero, and the returned size
    // counts that byte, so a caller can add it to find the next free address.
    std::uint32_t place(std::uint32_t address, const std::string& text) {
        for (std::uint32_t i = 0; i <= text.size(); ++i) {
            runtime::write_u8(rdram(), address + i, i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
        }
        return static_cast<std::uint32_t>(text.size() + 1);
    }
    // A nonzero first byte in a port's state record means its controller answers. The four ports
    // are written together so that none keeps its value from an earlier row.
    void ports(std::array<std::uint8_t, 4> answering) {
        for (std::uint32_t p = 0; p < 4; ++p) {
            runtime::write_u8(rdram(), game::g_controller_states.address + game::kControllerStateSize * p,
                              answering[p]);
        }
    }
    void run() { machine_.call().call(game::routine::controller_missing_message_update); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::string drawn_;
    std::string measured_;
    // With this width a line at x 99 still reaches onto the screen, so the placement rows see a
    // plain one-pixel step and no restart.
    std::int32_t width_ = 200;
};

TEST_F(MissingControllerMessage, TheFirstMissingPlayerIsNamedAndTheLineDrawnWhereTheModeWantsIt) {
    struct Row {
        const char* shows;
        std::int32_t game_type;
        std::int16_t players;
        std::array<std::uint8_t, 4> answering;
        std::uint32_t mode;
        // The stored index counts from 0 while the text counts from 1: index 1 is shown as player
        // 2.
        std::int32_t index;
        std::string draw;  // empty: nothing drawn
        std::string text;
    };
    const std::string line2of3 = "CONTROLLER 2 IS MISSING. PLAYER 2: PLEASE CONNECT. PLAYERS: 3. THANK YOU";
    const std::string line1of1 = "CONTROLLER 1 IS MISSING. PLAYER 1: PLEASE CONNECT. PLAYERS: 1. THANK YOU";
    // In the first row ports 1 and 2 are both silent and the lower one is named. The 0x1 row also
    // sets the start-screen bit, which shows that a mode change wins over a mode that would draw.
    // In the last row the line says one player although the count is 3.
    const std::vector<Row> rows = {
        {"second player missing, racing: bottom line", 0, 3, {1, 0, 0, 1}, 0x00400000u, 1, "draw(100,205)", line2of3},
        {"start screen: top line", 0, 3, {1, 0, 1, 1}, 0x40000000u, 1, "draw(100,8)", line2of3},
        {"front-end bit 0x4: top line", 0, 3, {1, 0, 1, 1}, 0x4u, 1, "draw(100,8)", line2of3},
        {"front-end bit 0x8: top line", 0, 3, {1, 0, 1, 1}, 0x8u, 1, "draw(100,8)", line2of3},
        {"during mode change 0x1 nothing is drawn", 0, 3, {1, 0, 1, 1}, 0x1u | 0x40000000u, 1, "", line2of3},
        {"during mode change 0x2 nothing is drawn", 0, 3, {1, 0, 1, 1}, 0x2u, 1, "", line2of3},
        {"game type 2 counts only player 1, even with more players",
         2,
         3,
         {0, 1, 1, 1},
         0x00400000u,
         0,
         "draw(100,205)",
         line1of1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        calls_.clear();
        // Rows that draw nothing would otherwise still hold the text of the row before. measured_
        // needs no clearing, as the log proves the width call ran.
        drawn_.clear();
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(row.game_type));
        runtime::write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(row.players));
        write_u32(rdram(), game::g_game_mode.address, row.mode);
        write_u32(rdram(), game::g_scroll_message_x.address, 100);
        ports(row.answering);
        run();
        // The log is compared in order: the font is chosen between lock and unlock, and the width
        // is measured last, even when the draw is left out.
        std::vector<std::string> expected = {"lock", "font(11)", "unlock", "colour(22)"};
        if (!row.draw.empty()) expected.push_back(row.draw);
        expected.push_back("width(-1)");
        EXPECT_EQ(calls_.log(), expected);
        EXPECT_EQ(drawn_, row.draw.empty() ? "" : row.text);
        EXPECT_EQ(measured_, row.text);
        EXPECT_EQ(mem_s32(rdram(), game::g_missing_controller_index.address), row.index);
        EXPECT_EQ(mem_s32(rdram(), game::g_scroll_message_x.address), 99) << "one pixel left a frame, drawn or not";
    }
}

TEST_F(MissingControllerMessage, WithEveryControllerAnsweringTheLineWaitsAtTheRightEdge) {
    struct Row {
        const char* shows;
        std::int32_t game_type;
        std::int16_t players;
        std::array<std::uint8_t, 4> answering;
        std::int32_t index;
    };
    // When nobody is missing, the index ends equal to the number of players counted: 2 for two
    // players, 0 for a count of -1, 1 for game type 2. A count of 6 is stored as 6 although the
    // search stops after four ports.
    const std::vector<Row> rows = {
        {"all players answer", 0, 2, {1, 1, 0, 0}, 2},
        {"no players", 0, 0, {0, 0, 0, 0}, 0},
        {"a negative count", 0, -1, {0, 0, 0, 0}, 0},
        {"game type 2 with player 1 answering", 2, 4, {1, 0, 0, 0}, 1},
        {"more players than ports: only the four ports are looked at", 0, 6, {1, 1, 1, 1}, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        calls_.clear();
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(row.game_type));
        runtime::write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(row.players));
        // Starting from 40 makes the jump to the start position visible.
        write_u32(rdram(), game::g_scroll_message_x.address, 40);
        ports(row.answering);
        run();
        // An empty log means that not even the text lock is taken.
        EXPECT_TRUE(calls_.log().empty());
        EXPECT_EQ(mem_s32(rdram(), game::g_missing_controller_index.address), row.index);
        EXPECT_EQ(mem_s32(rdram(), game::g_scroll_message_x.address), game::kScrollMessageStartX);
    }
}

TEST_F(MissingControllerMessage, TheLineStartsAgainOnceItHasLeftTheScreen) {
    runtime::write_u16(rdram(), game::g_player_count.address, 1);
    ports({0, 0, 0, 0});
    width_ = 200;
    // With a width of 200, -199 steps to -200 and stays, since the line's right end is then
    // exactly at 0. From -200 the next step would put that end at -1, so x goes back to 320.
    for (const auto& [x, next] : {std::pair{-199, -200}, std::pair{-200, 320}, std::pair{0, -1}}) {
        write_u32(rdram(), game::g_scroll_message_x.address, static_cast<std::uint32_t>(x));
        run();
        EXPECT_EQ(mem_s32(rdram(), game::g_scroll_message_x.address), next) << "from " << x;
    }
}

// Until a text bank is bound its message table reads 0: the line is not built from address 0.
TEST_F(MissingControllerMessage, WithoutABoundTextBankNothingIsBuiltOrDrawn) {
    // Undoes the binding made by the fixture's constructor.
    write_u32(rdram(), game::g_text_bank.address + game::kTextBankMessages, 0);
    runtime::write_u16(rdram(), game::g_player_count.address, 2);
    ports({1, 0, 0, 0});
    write_u32(rdram(), game::g_scroll_message_x.address, 50);
    run();
    EXPECT_TRUE(calls_.log().empty());
    // The search for the missing player still runs without a bank. The position neither scrolls
    // nor returns to the start, so it is still 50.
    EXPECT_EQ(mem_s32(rdram(), game::g_missing_controller_index.address), 1);
    EXPECT_EQ(mem_s32(rdram(), game::g_scroll_message_x.address), 50);
}

}  // namespace
}  // namespace world_test
