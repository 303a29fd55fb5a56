// The Controller Pak screen frame by frame on the game's pak service with paks written by the
// tests' pak format and read back from their images; the screen's other neighbours (sounds, the
// sprite group, the mode request, the message pages) are recording fakes.
#include "game/frontend/pak_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/system_services/pak_service_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace frontend_test {
namespace {

namespace fmt = test_support::pak_format;
using Bytes = std::vector<std::uint8_t>;
using Log = std::vector<std::string>;
using pak_test::NoteNames;
using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;

constexpr std::uint32_t kGroup = 0x80500000u;
constexpr std::uint32_t kScreenMode = 0x4000000u;

const NoteNames kFirst{0x4E565A45u, 0x3031, fmt::pak_text<16>("FIRST"), fmt::pak_text<4>("A")};
const NoteNames kSecond{0x4E565A45u, 0x3031, fmt::pak_text<16>("SECONDNOTEFILLED"), fmt::pak_text<4>("B")};
const NoteNames kThird{0x4E565A45u, 0x3031, fmt::pak_text<16>("THIRD"), fmt::pak_text<4>("")};

Bytes three_note_pak() {
    return pak_test::pak_with({pak_test::note_of(kFirst, Bytes(512, 0x11)),
                               pak_test::note_of(kSecond, Bytes(256, 0x22)),
                               pak_test::note_of(kThird, Bytes(256, 0x33))});
}

// A pak of its own: the service tells it from the others by its ID block.
Bytes blank_pak(std::uint16_t device_id) {
    fmt::PakWriter writer;
    writer.set_device_id(device_id);
    return writer.bytes();
}

// Words next to the screen's globals that nothing may touch.
constexpr std::uint32_t kGuardWords[] = {0x803B46A4u, 0x803B9BACu, 0x803B9BC8u, 0x803B9E34u, 0x803B9E40u};
constexpr std::uint32_t kGuard = 0x5AFEC0DEu;

class PakScreen : public ::testing::Test {
protected:
    PakScreen() {
        test_support::GuestMachine::register_rows(game::pak_screen_rows());
        machine_.start_service();
        calls_.add("sound", game::routine::sound_play, 4);
        calls_.add("choice", game::routine::menu_sound_choice, 1);
        calls_.add("adjust", game::routine::menu_sound_adjust, 1);
        calls_.add("mode", game::routine::mode_request, 1);
        calls_.add("group", game::routine::sprite_desc_group_create, 4).returns({kGroup});
        calls_.add("free", game::routine::sprite_desc_group_free, 1);
        calls_.add("helpers", game::routine::screen_helpers_create);
        calls_.add("release", game::routine::screen_helpers_release);
        calls_.add("events", game::routine::controller_button_events_set, 2);
        calls_.add("open", game::routine::control_page_open, 6);
        // The message page: asks the screen's callback first, and reports the end when it says so.
        calls_.add("settings", game::routine::control_settings, 1);
        calls_.on("settings", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t done = runtime::arg_u32(rdram, ctx, 3);
            const std::uint32_t callback = runtime::arg_u32(rdram, ctx, 4);
            callbacks_.push_back(callback);
            const std::uint32_t ended =
                runtime::GuestCall(rdram, ctx).u32(runtime::arg_u32(rdram, ctx, 0)).call(callback);
            runtime::write_u8(rdram, done, ended != 0 ? 1 : 0);
        });
        runtime::write_u32(rdram(), game::g_game_mode.address, kScreenMode);
        for (std::uint32_t port = 0; port < 4; ++port) machine_.set_port(port, true, 0x00);
        for (std::uint32_t word : kGuardWords) runtime::write_u32(rdram(), word, kGuard);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    test_support::MemoryPak& insert(std::uint32_t port, Bytes pak) {
        test_support::MemoryPak& plugged = machine_.plug(static_cast<int>(port), std::move(pak));
        machine_.set_port(port, true, 0x01);
        machine_.update_presence();
        machine_.scan();
        return plugged;
    }
    void pull(std::uint32_t port) {
        machine_.unplug(static_cast<int>(port));
        machine_.set_port(port, true, 0x00);
        machine_.update_presence();
        machine_.scan();
    }

    // One frame with these new presses, held buttons and repeats.
    void frame(std::uint32_t pressed = 0, std::uint32_t held = 0, std::uint32_t repeat = 0) {
        runtime::write_u32(rdram(), game::g_menu_buttons_pressed.address, pressed);
        runtime::write_u32(rdram(), game::g_menu_buttons_held.address, held | pressed);
        runtime::write_u32(rdram(), game::g_menu_buttons_repeat.address, repeat);
        machine_.call().call(game::routine::overlay_a_func_803990D0);
    }
    // Set up, then the first frames of the port page settled (a fresh scan's change marks gone).
    void open_screen() {
        frame();
        machine_.scan();
        calls_.clear();
    }
    // From the port page to the note list of `port`.
    void open_notes(std::uint32_t port) {
        while (shown_port() != static_cast<std::int32_t>(port)) frame(0x800);
        frame(0x2);
        calls_.clear();
    }

    std::int32_t page() { return static_cast<std::int32_t>(mem_u32(rdram(), game::g_pak_screen_page.address)); }
    std::int32_t shown_port() { return mem_s16(rdram(), game::g_pak_screen_port.address); }
    std::int32_t s16(const game::GuestGlobal& global) { return mem_s16(rdram(), global.address); }
    std::uint32_t handle() { return mem_u32(rdram(), game::g_pak_screen_handle.address); }
    std::uint32_t slot_of(std::uint32_t cell) {
        return mem_u8(rdram(), mem_u32(rdram(), cell) + game::handle_field::kSlot);
    }
    bool guards_intact() {
        for (std::uint32_t word : kGuardWords) {
            if (mem_u32(rdram(), word) != kGuard) return false;
        }
        return true;
    }
    std::vector<std::string> note_names(const test_support::MemoryPak& pak) {
        const fmt::PakContents contents = fmt::read_pak(pak.bytes());
        EXPECT_TRUE(contents.problems.empty());
        std::vector<std::string> names;
        for (const fmt::NoteFound& found : contents.notes) {
            std::string name;
            for (std::uint8_t c : found.note.name) {
                if (c == 0) break;
                name += c >= 0x1A && c < 0x1A + 26 ? static_cast<char>('A' + c - 0x1A) : '?';
            }
            names.push_back(name);
        }
        return names;
    }

    pak_test::PakServiceMachine machine_;
    test_support::RecordedCalls calls_;
    std::vector<std::uint32_t> callbacks_;
};

TEST_F(PakScreen, TheFirstFrameSetsUpOnceAndShowsThePortPage) {
    runtime::write_u32(rdram(), game::g_pak_screen_page.address, 3);
    frame();
    EXPECT_EQ(
        calls_.log(),
        (Log{"helpers", "group(0,0," + std::to_string(static_cast<std::int32_t>(game::kPakScreenTemplate)) + ",1)",
             "events(-1,1)"}));
    EXPECT_EQ(mem_u8(rdram(), game::g_pak_screen_ready.address), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_pak_screen_group.address), kGroup);
    EXPECT_EQ(mem_u8(rdram(), game::g_pak_screen_page_shown.address), 1u);
    EXPECT_EQ(page(), 0);
    calls_.clear();
    frame();
    EXPECT_TRUE(calls_.log().empty()) << "set up once";

    // Outside the front-end modes the screen helpers are not made.
    runtime::write_u8(rdram(), game::g_pak_screen_ready.address, 0);
    runtime::write_u32(rdram(), game::g_game_mode.address, 0x1);
    calls_.clear();
    frame();
    EXPECT_EQ(calls_.log().front().rfind("group(", 0), 0u);
}

TEST_F(PakScreen, ThePortCursorWrapsBothWays) {
    open_screen();
    const struct {
        std::uint32_t pressed;
        std::int32_t port;
        const char* sound;
    } steps[] = {{0x400, 3, "sound(40,0,1,0)"},
                 {0x400, 2, "sound(40,0,1,0)"},
                 {0x800, 3, "sound(39,0,1,0)"},
                 {0x800, 0, "sound(39,0,1,0)"},
                 {0xC00, 3, "sound(40,0,1,0)"}};
    for (const auto& step : steps) {
        calls_.clear();
        frame(step.pressed);
        EXPECT_EQ(shown_port(), step.port);
        EXPECT_EQ(calls_.log(), Log{step.sound});
    }
}

// What choosing each kind of port leads to.
TEST_F(PakScreen, ChoosingAPortOpensItsMessageItsNoticeOrItsNotes) {
    insert(1, three_note_pak());
    machine_.set_device(2, pak_test::kControllerWithRumblePak);
    machine_.set_port(2, true, 0x01);
    machine_.update_presence();
    machine_.scan();
    machine_.set_port(3, false, 0x00);
    open_screen();

    struct Case {
        std::uint32_t port;
        std::int32_t page;
        std::uint32_t message;
        Log log;
    };
    const Case cases[] = {
        {0, 0, 2, {"sound(37,0,1,0)", "open(0,2,10,50,300,140)"}},
        {1, 1, 0, {"sound(37,0,1,0)"}},
        {2, 3, 0, {"sound(37,0,1,0)"}},
        {3, 0, 1, {"sound(37,0,1,0)", "open(3,1,10,50,300,140)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        runtime::write_u32(rdram(), game::g_pak_screen_page.address, 0);
        runtime::write_u32(rdram(), game::g_pak_screen_message.address, 0);
        runtime::write_u16(rdram(), game::g_pak_screen_port.address, static_cast<std::uint16_t>(c.port));
        calls_.clear();
        frame(0x2);
        EXPECT_EQ(calls_.log(), c.log);
        EXPECT_EQ(page(), c.page);
        EXPECT_EQ(mem_u32(rdram(), game::g_pak_screen_message.address), c.message);
    }

    // A pak the service cannot use shows its notice; the rumble pak's check comes after it.
    runtime::write_u32(rdram(), game::g_pak_screen_message.address, 0);
    runtime::write_u32(rdram(), game::g_pak_screen_page.address, 0);
    runtime::write_u8(rdram(), game::port_record(2) + game::port_field::kUnusable, 1);
    runtime::write_u16(rdram(), game::g_pak_screen_port.address, 2);
    frame(0x2);
    EXPECT_EQ(page(), 4);

    // The note list of port 1 from slot 0, with the pak's free pages: 123 data pages less the
    // notes' 2 + 1 + 1.
    runtime::write_u16(rdram(), game::g_pak_screen_cursor.address, 9);
    runtime::write_u16(rdram(), game::g_pak_screen_row.address, 4);
    runtime::write_u16(rdram(), game::g_pak_screen_first.address, 5);
    runtime::write_u32(rdram(), game::g_pak_screen_page.address, 0);
    runtime::write_u16(rdram(), game::g_pak_screen_port.address, 1);
    frame(0x2);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(s16(game::g_pak_screen_cursor), 0);
    EXPECT_EQ(s16(game::g_pak_screen_row), 0);
    EXPECT_EQ(s16(game::g_pak_screen_first), 0);
    EXPECT_EQ(s16(game::g_pak_screen_slot_count), 16);
    EXPECT_EQ(s16(game::g_pak_screen_rows), 8);
    EXPECT_EQ(mem_u32(rdram(), game::g_pak_screen_rows_max.address), 8u);
    EXPECT_EQ(s16(game::g_pak_screen_free_pages), 123 - 4);
    ASSERT_NE(handle(), 0u);
    EXPECT_EQ(slot_of(handle()), 0u);
    EXPECT_TRUE(guards_intact());
}

TEST_F(PakScreen, AMessageRunsUntilItsCallbackReportsAChangeOfThatPort) {
    open_screen();
    frame(0x2);  // port 0 has a controller and no pak
    ASSERT_EQ(mem_u32(rdram(), game::g_pak_screen_message.address), 2u);
    for (int i = 0; i < 3; ++i) {
        calls_.clear();
        frame(0x2 | 0x800);  // the buttons belong to the message now
        EXPECT_EQ(calls_.log(), Log{"settings(0)"});
        EXPECT_EQ(mem_u8(rdram(), game::g_pak_screen_page_shown.address), 0u);
        EXPECT_EQ(shown_port(), 0);
    }
    EXPECT_EQ(callbacks_.back(), game::routine::fe_pak_port_message_done);

    // A pak in another port does not end port 0's message; one in port 0 does.
    insert(2, three_note_pak());
    frame();
    EXPECT_EQ(mem_u32(rdram(), game::g_pak_screen_message.address), 2u);
    insert(0, blank_pak(0x0042));
    frame();
    EXPECT_EQ(mem_u32(rdram(), game::g_pak_screen_message.address), 0u);
    frame();
    EXPECT_EQ(mem_u8(rdram(), game::g_pak_screen_page_shown.address), 1u);
    EXPECT_EQ(page(), 0);
}

TEST_F(PakScreen, TheMessageCallbackEndsOnAChangeOrOnAnUnusablePakForTheNoPakMessage) {
    struct Case {
        std::uint32_t message;
        std::uint8_t changed;
        std::uint8_t unusable;
        std::uint32_t done;
    };
    const Case cases[] = {{1, 0, 0, 0}, {1, 1, 0, 1}, {1, 0, 1, 0}, {2, 0, 0, 0}, {2, 0, 1, 1}, {2, 1, 0, 1}};
    for (const Case& c : cases) {
        runtime::write_u32(rdram(), game::g_pak_screen_message.address, c.message);
        runtime::write_u8(rdram(), game::port_record(3) + game::port_field::kChanged, c.changed);
        runtime::write_u8(rdram(), game::port_record(3) + game::port_field::kUnusable, c.unusable);
        EXPECT_EQ(machine_.call().u32(3).call(game::routine::fe_pak_port_message_done), c.done)
            << c.message << " " << int(c.changed) << " " << int(c.unusable);
    }
}

// The window of 8 rows over the 16 slots moves its cursor row until an edge, then scrolls, round
// the slots in both directions.
TEST_F(PakScreen, TheNoteWindowScrollsCyclically) {
    insert(0, three_note_pak());
    open_screen();
    open_notes(0);
    const std::vector<std::uint32_t> cells = machine_.port_handles(0);
    struct Step {
        std::uint32_t repeat;
        int times;
        std::int32_t cursor, row, first;
    };
    const Step steps[] = {
        {0x800, 1, 1, 1, 0}, {0x800, 6, 7, 7, 0}, {0x800, 1, 8, 7, 1}, {0x800, 7, 15, 7, 8},
        {0x800, 1, 0, 7, 9},  // slot 0 on the last row
        {0x400, 7, 9, 0, 9}, {0x400, 1, 8, 0, 8}, {0x400, 8, 0, 0, 0}, {0x400, 1, 15, 0, 15},
    };
    for (const Step& step : steps) {
        for (int i = 0; i < step.times; ++i) {
            calls_.clear();
            frame(0, 0, step.repeat);
            EXPECT_EQ(calls_.log(), Log{step.repeat == 0x800 ? "sound(39,0,1,0)" : "sound(40,0,1,0)"});
        }
        EXPECT_EQ(s16(game::g_pak_screen_cursor), step.cursor);
        EXPECT_EQ(s16(game::g_pak_screen_row), step.row);
        EXPECT_EQ(s16(game::g_pak_screen_first), step.first);
        // The handle follows the cursor: the notes lie in slots 0 to 2.
        if (step.cursor < 3) {
            ASSERT_NE(handle(), 0u);
            EXPECT_EQ(slot_of(handle()), static_cast<std::uint32_t>(step.cursor));
        } else {
            EXPECT_EQ(handle(), 0u);
        }
    }
    EXPECT_EQ(page(), 1);
    calls_.clear();
    frame(0x1);
    EXPECT_EQ(calls_.log(), Log{"sound(38,0,1,0)"});
    EXPECT_EQ(page(), 0);
}

TEST_F(PakScreen, TheDeleteCombinationAsksOnlyAboutTheGamesNotes) {
    insert(0, three_note_pak());
    open_screen();
    open_notes(0);
    struct Case {
        std::uint32_t pressed, held;
        bool combination;
    };
    const Case cases[] = {{0x100, 0x80, true}, {0x80, 0x100, true}, {0x180, 0, true},    {0x100, 0, false},
                          {0x80, 0, false},    {0, 0x180, false},   {0x200, 0x80, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pressed << " " << c.held);
        runtime::write_u32(rdram(), game::g_pak_screen_page.address, 1);
        calls_.clear();
        frame(c.pressed, c.held);
        EXPECT_EQ(calls_.log(), c.combination ? Log{"sound(43,0,1,0)"} : Log{});
        EXPECT_EQ(page(), c.combination ? 2 : 1);
    }
    // On an empty slot the sound plays and the list stays.
    runtime::write_u32(rdram(), game::g_pak_screen_page.address, 1);
    for (int i = 0; i < 5; ++i) frame(0, 0, 0x800);
    ASSERT_EQ(handle(), 0u);
    calls_.clear();
    frame(0x100, 0x80);
    EXPECT_EQ(calls_.log(), Log{"sound(43,0,1,0)"});
    EXPECT_EQ(page(), 1);
}

// The question on a real pak: no keeps the note, yes deletes it (one whose name fills its 16
// bytes) from the pak's image and the list shows the slot empty with the pages given back.
TEST_F(PakScreen, AnsweringYesDeletesTheNoteFromThePak) {
    test_support::MemoryPak& pak = insert(0, three_note_pak());
    open_screen();
    open_notes(0);
    frame(0, 0, 0x800);
    ASSERT_EQ(slot_of(handle()), 1u);
    const std::string full_name = "SECONDNOTEFILLED";
    EXPECT_EQ(machine_.handle_text(handle(), game::handle_field::kName), Bytes(full_name.begin(), full_name.end()));
    frame(0x100, 0x80);
    ASSERT_EQ(page(), 2);
    EXPECT_EQ(mem_u8(rdram(), game::g_pak_screen_answer.address), 0u);

    // No (the answer as it opens), then back out with B: nothing deleted.
    calls_.clear();
    frame(0x2);
    EXPECT_EQ(calls_.log(), Log{"sound(37,0,1,0)"});
    EXPECT_EQ(page(), 1);
    frame(0x100, 0x80);
    calls_.clear();
    frame(0x4);
    EXPECT_EQ(calls_.log(), Log{"choice(4)"});
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(note_names(pak), (std::vector<std::string>{"FIRST", "SECONDNOTEFILLED", "THIRD"}));

    // Sideways toggles; twice is no again, three times yes.
    frame(0x100, 0x80);
    for (std::uint32_t press : {0x1000u, 0x2000u, 0x1000u}) frame(press);
    EXPECT_EQ(mem_u8(rdram(), game::g_pak_screen_answer.address), 1u);
    const std::int32_t pages_before = s16(game::g_pak_screen_free_pages);
    calls_.clear();
    frame(0x2);
    EXPECT_EQ(calls_.log(), Log{"sound(37,0,1,0)"});
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(note_names(pak), (std::vector<std::string>{"FIRST", "THIRD"}));
    EXPECT_EQ(s16(game::g_pak_screen_free_pages), pages_before + 1);
    EXPECT_EQ(handle(), 0u) << "slot 1 is empty now";
    EXPECT_EQ(s16(game::g_pak_screen_cursor), 1);
    EXPECT_EQ(machine_.port_handles(0).size(), 2u);
    // The empty slot cannot be asked about again.
    frame(0x100, 0x80);
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(guards_intact());
}

TEST_F(PakScreen, TheNoticePagesReturnToThePortsOnAnyOfTheThreeButtons) {
    open_screen();
    for (std::int32_t notice : {3, 4}) {
        for (std::uint32_t press : {0x1u, 0x2u, 0x4u}) {
            runtime::write_u32(rdram(), game::g_pak_screen_page.address, static_cast<std::uint32_t>(notice));
            frame(0x8 | 0x800);
            EXPECT_EQ(page(), notice);
            calls_.clear();
            frame(press);
            EXPECT_EQ(calls_.log(), Log{"choice(" + std::to_string(press) + ")"});
            EXPECT_EQ(page(), 0);
        }
    }
}

TEST_F(PakScreen, LeavingReturnsToTheStartUpScreenUntilItWasLeftOnce) {
    for (std::uint8_t seen : {0, 1}) {
        SCOPED_TRACE(int(seen));
        runtime::write_u8(rdram(), game::g_startup_seen.address, seen);
        open_screen();
        frame(0x1);
        EXPECT_EQ(calls_.log(), (Log{"choice(1)", seen != 0 ? "mode(1073741824)" : "mode(2)",
                                     "free(" + std::to_string(static_cast<std::int32_t>(kGroup)) + ")", "release"}));
        EXPECT_EQ(mem_u8(rdram(), game::g_pak_screen_ready.address), 0u);
        EXPECT_EQ(mem_u32(rdram(), game::g_pak_screen_group.address), 0u);
    }
}

// A pak pulled while its notes are listed or its note is asked about sends the screen back to
// the ports before anything acts on the note that has gone; nothing hangs and nothing outside
// the screen's globals is written.
TEST_F(PakScreen, APakPulledWhileTheScreenRunsGoesBackToThePorts) {
    insert(0, three_note_pak());
    open_screen();
    open_notes(0);
    frame(0x100, 0x80);
    ASSERT_EQ(page(), 2);
    frame(0x1000);
    pull(0);
    calls_.clear();
    frame(0x2);  // the confirm of this frame is the port page's now
    EXPECT_EQ(calls_.log(), (Log{"sound(37,0,1,0)", "open(0,2,10,50,300,140)"}));
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(mem_u32(rdram(), game::g_pak_screen_message.address), 2u);
    for (int i = 0; i < 10; ++i) frame(0x2);
    EXPECT_TRUE(guards_intact());

    // The pak back in: its notes are listed again.
    test_support::MemoryPak& pak = insert(0, three_note_pak());
    frame();
    frame();
    frame(0x2);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(slot_of(handle()), 0u);
    EXPECT_EQ(note_names(pak).size(), 3u);
}

TEST_F(PakScreen, ADamagedHandleChainEndsTheLookUp) {
    insert(0, three_note_pak());
    const std::vector<std::uint32_t> cells = machine_.port_handles(0);
    // The last handle leads back to the first: a loop that never meets slot 9.
    runtime::write_u32(rdram(), mem_u32(rdram(), cells.back()) + game::handle_field::kNext, cells.front());
    runtime::write_u16(rdram(), game::g_pak_screen_port.address, 0);
    EXPECT_EQ(machine_.call().u32(9).call(game::routine::fe_list_find_by_id), 0u);
    EXPECT_EQ(machine_.call().u32(2).call(game::routine::fe_list_find_by_id), cells[0]);
    // A cell outside guest RAM, and a port out of range.
    runtime::write_u32(rdram(), mem_u32(rdram(), cells.back()) + game::handle_field::kNext, 0x00001234u);
    EXPECT_EQ(machine_.call().u32(9).call(game::routine::fe_list_find_by_id), 0u);
    runtime::write_u16(rdram(), game::g_pak_screen_port.address, 7);
    EXPECT_EQ(machine_.call().u32(0).call(game::routine::fe_list_find_by_id), 0u);
}

}  // namespace
}  // namespace frontend_test
