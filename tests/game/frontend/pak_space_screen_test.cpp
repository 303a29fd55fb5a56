// The Controller Pak space check frame by frame on fabricated port records read through the pak
// service's own accessors: the paks that count as usable (open, usable, not a rumble pak), room
// for a note as free pages against free note slots, leaving at once when nothing needs checking,
// and the notice's choice between going on and the Controller Pak screen.
#include "game/frontend/pak_space_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/core_services/guest_lists.h"
#include "game/core_services/pak_port_records.h"
#include "game/core_services/service_threads.h"
#include "game/flow/game_mode.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "tests/game/frontend/screen_machine.h"

namespace frontend_test {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;

// Runs the screen's real routine against guest memory that the tests fill in by hand, with the
// input and sound routines replaced by logging fakes. The fixture's setters write the port records
// and connection bytes, press() supplies the buttons, and frame() runs one pass. The outcome is
// read from the call log and a few guest globals. The screen keeps its state in those globals
// between frames, so the table-driven tests call reset() before each row, while repeated frame()
// calls continue the same notice.
const runtime::GuestFunctionRow kRumbleRow[] = {{game::routine::pak_port_rumble_flag, game::pak_port_rumble_flag, 0}};

// What one port's record should say. The defaults give an open, usable pak without room.
// free_bytes is in bytes while the screen counts pages of 256, and free_notes is how many of the
// sixteen note slots are left empty.
struct Pak {
    bool open = true;
    bool unusable = false;
    bool rumble = false;
    std::uint32_t free_bytes = 0;
    std::uint32_t free_notes = 0;
};

// A pak with room for one note of 2064 bytes (9 pages) and one free slot.
constexpr Pak kRoomy{true, false, false, 9 * 256, 1};
// Counts as usable but has neither a page nor a slot, so it brings up the notice with both choices
// open.
constexpr Pak kFull{true, false, false, 0, 0};
constexpr Pak kNone{false, false, false, 0, 0};

class PakSpaceScreen : public ScreenTest {
public:
    // The last number given to add() is how many arguments go into the log, so two give
    // events(-1,1) and one gives move(1024). The request, create and free entries that the tests
    // look for are not added here and come from ScreenTest.
    PakSpaceScreen() : ScreenTest(game::pak_space_screen_rows()) {
        test_support::GuestMachine::register_rows(game::pak_port_rows());
        test_support::GuestMachine::register_rows(kRumbleRow);
        calls_.add("events", game::routine::controller_button_events_set, 2);
        calls_.add("stick", game::routine::controller_stick_from_buttons_set, 2);
        calls_.add("move", game::routine::menu_sound_move, 1);
        calls_.add("choice", game::routine::menu_sound_choice, 1);
        answering({1, 1, 1, 1});
        paks({kNone, kNone, kNone, kNone});
    }
    void frame() { ScreenTest::frame(game::routine::fe_pak_space_screen); }
    // The overlay freshly loaded, every controller answering, no paks, no buttons.
    void reset() {
        // Each global is cleared over its own width. A group handle or choice left by the previous
        // row would otherwise carry over, and the screen would go on with a notice already up
        // instead of starting afresh.
        for (const game::GuestGlobal& global :
             {game::g_pak_space_group, game::g_fe_pak_choice, game::g_fe_pak_usable_count, game::g_pak_pages_needed,
              game::g_control_page_kind10_opened, game::g_menu_buttons_pressed}) {
            runtime::fill_guest(rdram(), global.address, 0, global.width);
        }
        write_u32(rdram(), game::g_profile_list.address + game::guest_list::kHead, 0);
        answering({1, 1, 1, 1});
        paks({kNone, kNone, kNone, kNone});
        calls_.clear();
    }
    void answering(std::array<std::uint8_t, 4> ports) {
        for (std::uint32_t p = 0; p < 4; ++p) {
            write_u8(
                rdram(),
                game::g_controller_states.address + game::kControllerStateSize * p + game::controller_state::kConnected,
                ports[p]);
        }
    }
    void paks(std::array<Pak, 4> ports) {
        namespace f = game::port_field;
        for (std::uint32_t p = 0; p < 4; ++p) {
            const Pak& pak = ports[p];
            const std::uint32_t record = game::port_record(p);
            write_u8(rdram(), record + f::kOpen, pak.open);
            write_u8(rdram(), record + f::kUnusable, pak.unusable);
            write_u8(rdram(), record + f::kRumblePak, pak.rumble);
            write_u32(rdram(), record + f::kFreeBytes, pak.free_bytes);
            // All sixteen slots are written, so nothing survives from an earlier row. A size of 0
            // marks a free slot: with free_notes 1, slot 0 gets 0 and slots 1 to 15 get 512.
            for (std::uint32_t slot = 0; slot < 16; ++slot) {
                write_u32(rdram(), game::note_slot(p, slot) + game::slot_field::kSize, slot < pak.free_notes ? 0 : 512);
            }
        }
    }
    // 0 stands for going on and 1 for the Controller Pak screen.
    std::uint8_t choice() { return mem_u8(rdram(), game::g_fe_pak_choice.address); }
    std::uint8_t count() { return mem_u8(rdram(), game::g_fe_pak_usable_count.address); }
    // The notice counts as up while its group handle is non-zero; leaving the notice sets the
    // handle back to 0.
    bool shown() { return mem_u32(rdram(), game::g_pak_space_group.address) != 0; }
};

// Leaving is observed as a mode request: this line for going on, the next one for the Controller
// Pak screen.
const std::string kGoOn = logged_call("request", game::mode_bit::kTitleScreen);
const std::string kPakScreen = logged_call("request", game::mode_bit::kControlSettings);

TEST_F(PakSpaceScreen, APakWithNinePagesAndAFreeNoteSlotEndsTheCheckAtOnce) {
    struct Row {
        std::uint32_t free_bytes;
        std::uint32_t free_notes;
        bool room;
    };
    // 2064 bytes are 9 pages; a partial page of free bytes counts as a whole one.
    const Row rows[] = {{9 * 256, 1, true},  {8 * 256 + 1, 1, true}, {8 * 256, 1, false}, {8 * 256, 16, false},
                        {9 * 256, 0, false}, {123 * 256, 16, true},  {0, 16, false},      {123 * 256, 0, false}};
    // The rows lie on both sides of each limit: 8 * 256 + 1 = 2049 bytes round up to 9 pages and
    // pass, while 2048 bytes are exactly 8 pages and fail. Sixteen free slots do not make up for a
    // missing page, nor do 123 pages for a missing slot.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.free_bytes) + " bytes, " + std::to_string(row.free_notes) + " notes");
        reset();
        // The pak sits on port 1, so the check has to look past the closed port 0.
        paks({kNone, Pak{true, false, false, row.free_bytes, row.free_notes}, kNone, kNone});
        frame();
        if (row.room) {
            // The whole log is compared, so a created group or a changed input setting would fail
            // here too.
            EXPECT_EQ(calls_.log(), (std::vector<std::string>{kGoOn}));
        } else {
            EXPECT_TRUE(logged("request").empty());
            EXPECT_TRUE(shown());
            EXPECT_EQ(count(), 1);
            EXPECT_EQ(logged("events"), (std::vector<std::string>{"events(-1,1)"}));
            EXPECT_EQ(logged("stick"), (std::vector<std::string>{"stick(-1,1)"}));
        }
        // The page count is written on the way out; while the notice is up it still holds the 0
        // from reset().
        EXPECT_EQ(mem_u8(rdram(), game::g_pak_pages_needed.address), row.room ? 9 : 0);
    }
}

TEST_F(PakSpaceScreen, OnlyOpenUsablePaksThatAreNoRumblePaksCount) {
    struct Row {
        const char* shows;
        std::array<Pak, 4> ports;
        bool leaves;
        std::uint8_t count;
    };
    // The first three rows hold a pak that would have room if it counted, so a missed condition
    // shows as an early leave. In the fourth, the rumble pak on port 0 must not end the search
    // before port 3. In the fifth, ports 0 and 2 count and the rumble pak on port 3 does not,
    // which gives 2.
    const Row rows[] = {
        {"a rumble pak with room does not count", {kNone, Pak{true, false, true, 9 * 256, 1}, kNone, kNone}, false, 0},
        {"an unusable pak with room does not count",
         {Pak{true, true, false, 9 * 256, 1}, kNone, kNone, kNone},
         false,
         0},
        {"a closed port with room does not count",
         {Pak{false, false, false, 9 * 256, 1}, kNone, kNone, kNone},
         false,
         0},
        {"a rumble pak on port 0 and room on port 3", {Pak{true, false, true, 0, 0}, kNone, kNone, kRoomy}, true, 0},
        {"two full paks", {kFull, kNone, kFull, Pak{true, false, true, 0, 0}}, false, 2},
        {"four full paks", {kFull, kFull, kFull, kFull}, false, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        reset();
        paks(row.ports);
        frame();
        EXPECT_EQ(logged("request"), row.leaves ? std::vector<std::string>{kGoOn} : std::vector<std::string>{});
        // A row that leaves has no notice to count for, so its count column is not used.
        if (!row.leaves) {
            EXPECT_EQ(count(), row.count);
        }
    }
}

TEST_F(PakSpaceScreen, NothingToCheckLeavesOnTheFirstFrameWithoutDrawing) {
    struct Row {
        const char* shows;
        std::array<std::uint8_t, 4> answering;
        bool save_entry_open;
    };
    const Row rows[] = {{"all four controllers unplugged", {0, 0, 0, 0}, false},
                        {"a save entry open", {1, 1, 1, 1}, true},
                        {"both", {0, 0, 0, 0}, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        reset();
        // Four full paks would bring up the notice by themselves, so leaving here can come only
        // from the controllers or the open save entry.
        paks({kFull, kFull, kFull, kFull});
        answering(row.answering);
        // A non-zero list head is what marks an open entry; nothing is set up at the address
        // itself.
        write_u32(rdram(), game::g_profile_list.address + game::guest_list::kHead,
                  row.save_entry_open ? 0x80240000u : 0);
        frame();
        EXPECT_EQ(calls_.log(), (std::vector<std::string>{kGoOn}));
        EXPECT_EQ(mem_u8(rdram(), game::g_pak_pages_needed.address), 9);
    }
}

TEST_F(PakSpaceScreen, WithAUsablePakTheDirectionsToggleTheChoiceAndAConfirmFollowsIt) {
    paks({kFull, kNone, kNone, kNone});
    // Starts from the other choice, so a first frame that did not reset it would be noticed.
    write_u8(rdram(), game::g_fe_pak_choice.address, 1);
    frame();
    EXPECT_EQ(choice(), 0) << "the first frame starts on going on";
    struct Step {
        std::uint32_t pressed;
        std::uint8_t choice;
        const char* sound;  // empty: none
    };
    // Any direction flips the choice: 0x400 takes 0 to 1 and 0x800 takes it back. Both at once
    // (0xC00, logged as 3072) flip it a single time, and 0x1000 or no button leaves it alone. The
    // steps depend on their order, as each starts from the choice left by the one before.
    const Step steps[] = {
        {0x400, 1, "move(1024)"}, {0x800, 0, "move(2048)"}, {0xC00, 1, "move(3072)"}, {0x1000, 1, ""}, {0, 1, ""}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pressed);
        calls_.clear();
        press(step.pressed);
        frame();
        EXPECT_EQ(choice(), step.choice);
        EXPECT_EQ(logged("move"),
                  std::string(step.sound).empty() ? std::vector<std::string>{} : std::vector<std::string>{step.sound});
        EXPECT_TRUE(logged("request").empty());
    }
    // The last step left the choice at 1, so this confirm leads to the Controller Pak screen.
    calls_.clear();
    press(0x2);
    frame();
    // The exact log also fixes the order: the sound, then the group freed, then the mode request.
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"choice(2)", logged_call("free", kGroup), kPakScreen}));
    EXPECT_FALSE(shown());
    EXPECT_EQ(mem_u8(rdram(), game::g_pak_pages_needed.address), 9);
    EXPECT_EQ(logged("create").size(), 0u) << "the group was made once, on the first frame";
}

TEST_F(PakSpaceScreen, WithoutAUsablePakTheChoiceStaysOnGoingOn) {
    frame();
    ASSERT_TRUE(shown());
    EXPECT_EQ(count(), 0);
    press(0x400);
    frame();
    EXPECT_EQ(choice(), 0);
    EXPECT_TRUE(logged("move").empty());
    // Without a usable pak the directions cannot bring the choice to 1, so it is written directly.
    // The confirm, pressed together with a direction (0x1 | 0x800 = 2049), still goes on.
    write_u8(rdram(), game::g_fe_pak_choice.address, 1);
    press(0x1 | 0x800);
    frame();
    EXPECT_EQ(logged("choice"), (std::vector<std::string>{"choice(2049)"}));
    EXPECT_EQ(logged("request"), (std::vector<std::string>{kGoOn}));
}

TEST_F(PakSpaceScreen, AConfirmOnTheFirstShownFrameIsHonoured) {
    for (std::uint32_t confirm : {0x1u, 0x2u}) {
        SCOPED_TRACE(confirm);
        reset();
        paks({kNone, kNone, kFull, kNone});
        // One frame takes the whole path: the choice starts at 0, 0x400 moves it to 1, and the
        // confirm then acts on that 1. Were the confirm handled before the direction, the request
        // would be for going on instead.
        press(confirm | 0x400);
        frame();
        // Arguments are logged as signed decimals, hence the cast of the template constant.
        EXPECT_EQ(calls_.log(),
                  (std::vector<std::string>{
                      "create(0,0," + std::to_string(static_cast<std::int32_t>(game::kPakSpaceTemplate)) + ",1)",
                      "events(-1,1)", "stick(-1,1)", logged_call("move", confirm | 0x400),
                      logged_call("choice", confirm | 0x400), logged_call("free", kGroup), kPakScreen}));
    }
}

// While the notice is up the checks go on: room plugged in, a save entry opened, or (with no
// usable pak) the control settings page opening end it without input. The control page flag is
// cleared on the first frame, so a flag left from before does not end the notice.
TEST_F(PakSpaceScreen, ChecksGoOnWhileTheNoticeIsUp) {
    struct Row {
        const char* shows;
        std::array<Pak, 4> ports;
        // A plain function pointer, which a lambda converts to only when it captures nothing, so
        // the fixture is passed in as an argument.
        void (*change)(PakSpaceScreen&);
    };
    const Row rows[] = {
        {"room plugged in",
         {kFull, kNone, kNone, kNone},
         [](PakSpaceScreen& s) {
             // paks() rewrites all four ports, so the full pak on port 0 has to be named again.
             s.paks({kFull, kRoomy, kNone, kNone});
         }},
        {"a save entry opened",
         {kFull, kNone, kNone, kNone},
         [](PakSpaceScreen& s) { write_u32(s.rdram(), game::g_profile_list.address + game::guest_list::kHead, 1); }},
        {"the control page opened with no usable pak",
         {kNone, kNone, kNone, kNone},
         [](PakSpaceScreen& s) { write_u8(s.rdram(), game::g_control_page_kind10_opened.address, 1); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        reset();
        paks(row.ports);
        // Set ahead of the first frame, which has to clear it. The second frame then shows that
        // the notice stays up: in the row without usable paks, a flag left standing would end it
        // there.
        write_u8(rdram(), game::g_control_page_kind10_opened.address, 1);
        frame();
        frame();
        ASSERT_TRUE(shown());
        ASSERT_TRUE(logged("request").empty());
        row.change(*this);
        frame();
        // The log has not been cleared since reset(), so the single request and the single free
        // cover all three frames.
        EXPECT_EQ(logged("request"), (std::vector<std::string>{kGoOn}));
        EXPECT_EQ(logged("free"), (std::vector<std::string>{logged_call("free", kGroup)}));
        EXPECT_FALSE(shown());
    }
    reset();
    paks({kFull, kNone, kNone, kNone});
    frame();
    // Raised after the first frame so that it is not cleared again; the usable pak on port 0 is
    // what makes the screen ignore it.
    write_u8(rdram(), game::g_control_page_kind10_opened.address, 1);
    frame();
    EXPECT_TRUE(logged("request").empty()) << "the control page ends only a notice without usable paks";
}

}  // namespace
}  // namespace frontend_test
