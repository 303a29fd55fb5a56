// The Controller Pak page drawn by the real text library with the synthetic font as fonts 10,
// 11, 13 and 14 (each in its own resource slots, so a glyph's texture tells its font), a text
// bank and the page's formats written into guest memory, and the real pak port accessors over
// port records filled by the test. What was drawn is read back from the library list: each
// glyph's character (from its texel), font (from its page's image), colour (the primitive colour
// in force) and position.
#include "game/frontend_handlers/pak_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "game/core_services/guest_lists.h"
#include "game/frontend/pak_screen.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_digits.h"
#include "game/system/c_library/formatted_output.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "game/ui/save_handle_records.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_queue.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/frontend_handlers/handler_text_machine.h"
#include "tests/game/ui/text_machine.h"
#include "tests/support/synthetic_game/font_writer.h"

namespace frontend_handlers_test {
namespace {

using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace bank = game::text_bank_index;

// Draws the parts of the pak page with the real text library over ports, notes, texts and formats
// written to guest memory, then compares the runs of text read back from the list. The PakPage
// constructor gives a base state in which the four ports are ready, and a test changes what it
// needs before it draws. drawn_by returns the runs in drawing order, so the tests find a line by
// its index. Strings and records come from two rising pointers, so a later one doesn't overwrite
// an earlier one.
constexpr std::uint32_t kBank = 0x80240000u;
constexpr std::uint32_t kStrings = 0x80241000u;
constexpr std::uint32_t kRecords = 0x80250000u;
// Glyph height, line gap and line spacing of the synthetic font, 11 pixels together.
constexpr std::int32_t kLineHeight = 8 + 2 + 1;

// The members are public because the cases' lambdas reach them through a PakPage reference, which
// protected access would refuse from a test's derived class.
class PakPage : public HandlerTextTest {
public:
    PakPage() {
        for (runtime::GuestFunctionRows rows : {game::pak_page_rows(), game::pak_screen_rows(), game::pak_port_rows(),
                                                game::formatted_output_rows(), game::float_digit_rows()}) {
            test_support::GuestMachine::register_rows(rows);
        }
        write_bank();
        write_formats();
        // Every port: a controller, an open pak with room for a note.
        for (std::uint32_t port = 0; port < 4; ++port) set_port(port, true, 1, 0, 0, 20, 4);
        // With 9 pages needed, the 20 free pages and 4 of 16 notes set above make a port ready.
        // The note list shows 8 rows unless a test narrows it.
        write_u8(rdram(), game::g_pak_pages_needed.address, 9);
        write_u16(rdram(), game::g_pak_screen_slot_count.address, 16);
        write_u16(rdram(), game::g_pak_screen_rows.address, 8);
    }

    // Points the message at a freshly placed string, so a text can be replaced between two draws.
    // The highest number used, 169, has its pointer at offset 0x3A4, below the group strings at
    // 0x800.
    void message(std::uint32_t number, const std::string& text) {
        const std::uint32_t at = next_string(text);
        write_u32(rdram(), kBank + 0x100 + 4 * number, at);
    }
    std::uint32_t next_string(const std::string& text) {
        const std::uint32_t at = strings_;
        put_text(text, at);
        // The ending zero is counted and the next string starts on a word: 3 characters move the
        // pointer by (3 + 4) & ~3 = 4, 4 characters by 8.
        strings_ += static_cast<std::uint32_t>(text.size() + 4) & ~3u;
        return at;
    }
    void write_bank() {
        write_u32(rdram(), game::g_text_bank.address + bank::kMessages, kBank + 0x100);
        write_u32(rdram(), game::g_text_bank.address + bank::kList1, kBank);
        write_u32(rdram(), game::g_text_bank.address + bank::kTable2, kBank + 0x800);
        const std::map<std::uint32_t, std::string> messages = {
            {157, "PAK"},    {123, "PORT"},  {165, "NOCTL"},  {168, "NOPAK"},    {166, "BAD"},
            {169, "RUMBLE"}, {159, "INUSE"}, {161, "FULL"},   {158, "READY"},    {84, "SLOT"},
            {87, "PAGES"},   {149, "EMPTY"}, {83, "CHOSEN"},  {85, "NOTE"},      {86, "NOTES"},
            {91, "LEFT"},    {92, "FREE"},   {88, "NEED"},    {90, "EACH"},      {155, "END"},
            {141, "ERASE"},  {142, "?"},     {106, "RUMBLE"}, {167, "UNUSABLE"}, {102, "PRESS"}};
        for (const auto& [number, text] : messages) message(number, text);
        // Group 24: the answers, strings 0 and 1; group 47: the header, strings 2 and 3.
        write_u16(rdram(), kBank + 2 * 24, 0);
        write_u16(rdram(), kBank + 2 * 47, 2);
        const char* groups[] = {"YES", "NO", "HDR", "TAIL"};
        // A group string is found at its group's first index plus its own: string 1 of group 47 is
        // word 2 + 1 = 3, TAIL.
        for (std::uint32_t i = 0; i < 4; ++i) write_u32(rdram(), kBank + 0x800 + 4 * i, next_string(groups[i]));
    }
    void write_formats() {
        // The seven status formats start with different letters, so a status shows both the format
        // and the message that were chosen: a full pak gives gFULL. The separators differ too, so
        // the list's ALPHA.X can't be taken for the question's ALPHA_X.
        const std::pair<std::uint32_t, const char*> formats[] = {{game::kPakStatusNoControllerFormat, "a%s"},
                                                                 {game::kPakStatusNoPakFormat, "b%s"},
                                                                 {game::kPakStatusUnusableFormat, "c%s"},
                                                                 {game::kPakStatusRumbleFormat, "d%s"},
                                                                 {game::kPakStatusInUseFormat, "e%s"},
                                                                 {game::kPakStatusReadyFormat, "f%s"},
                                                                 {game::kPakStatusFullFormat, "g%s"},
                                                                 {game::kPakPortLineFormat, "%s%d"},
                                                                 {game::kPakHeaderSeparator, "-"},
                                                                 {game::kPakNoteNumberFormat, "%d"},
                                                                 {game::kPakNameSeparator, "."},
                                                                 {game::kPakNoteSizeFormat, "%dp"},
                                                                 {game::kPakFreeNotesFormat, "%d"},
                                                                 {game::kPakFreePagesFormat, "%s%s%d%s%s"},
                                                                 {game::kPakQuestionSeparator, "_"},
                                                                 {game::kPakRumbleNoticeText, "R"},
                                                                 {game::kPakUnusableNoticeText, "U"}};
        for (const auto& [address, text] : formats) put_text(text, address);
    }

    // A port's controller and pak: open flag, unusable flag, rumble flag, free pages, notes
    // stored (of the 16 slots).
    void set_port(std::uint32_t port, bool controller, std::uint8_t open, std::uint8_t unusable, std::uint8_t rumble,
                  std::uint32_t free_pages, std::uint32_t notes) {
        write_u8(rdram(), game::g_controller_states.address + 16 * port, controller ? 1 : 0);
        const std::uint32_t record = game::port_record(port);
        write_u8(rdram(), record + game::port_field::kOpen, open);
        write_u8(rdram(), record + game::port_field::kUnusable, unusable);
        write_u8(rdram(), record + game::port_field::kRumblePak, rumble);
        // The record counts bytes, the tests count pages of 256: 20 pages are stored as 5120.
        write_u32(rdram(), record + game::port_field::kFreeBytes, free_pages * 256);
        for (std::uint32_t slot = 0; slot < 16; ++slot) {
            // A size of zero marks a slot as empty, so 16 notes leave no free slot however many
            // pages are free.
            write_u32(rdram(), game::note_slot(port, slot) + game::slot_field::kSize, slot < notes ? 256u : 0u);
        }
    }

    // A save handle on `port` in `slot`, first on the port's list; returns its cell.
    std::uint32_t add_handle(std::uint32_t port, std::uint32_t slot, const std::vector<std::uint8_t>& name,
                             const std::vector<std::uint8_t>& extension, std::uint32_t pages) {
        // The record and, right behind it, a one-word cell pointing to it share a block of 0x80
        // bytes. Lists link cells, not records: the head and a record's next field both hold a
        // cell's address.
        const std::uint32_t record = records_;
        const std::uint32_t cell = records_ + game::kSaveHandleBytes;
        records_ += 0x80;
        runtime::fill_guest(rdram(), record, 0, game::kSaveHandleBytes);
        const std::uint32_t list = game::g_save_handle_lists.address + 16 * port;
        // The old head has to be saved in the new record before the head is replaced, or the rest
        // of the list would be lost.
        write_u32(rdram(), record + game::handle_field::kNext,
                  runtime::mem_u32(rdram(), list + game::guest_list::kHead));
        write_u32(rdram(), list + game::guest_list::kHead, cell);
        write_u32(rdram(), cell, record);
        write_u8(rdram(), record + game::handle_field::kPort, static_cast<std::uint8_t>(port));
        write_u8(rdram(), record + game::handle_field::kSlot, static_cast<std::uint8_t>(slot));
        // The bytes are copied as given, with no end added. A shorter name is ended by the zero
        // fill above; one that fills its field runs straight into what follows.
        runtime::copy_to_guest(rdram(), record + game::handle_field::kName, name.data(), name.size());
        runtime::copy_to_guest(rdram(), record + game::handle_field::kExtension, extension.data(), extension.size());
        write_u32(rdram(), record + game::handle_field::kPages, pages);
        return cell;
    }

    // An element of a list whose record holds a note cell at `detail`, first on the list.
    void add_list_element(std::uint32_t list, std::uint32_t detail, std::uint32_t note_cell) {
        // Same scheme as the save handles, with the cell at 0x40. An add_handle call in the
        // arguments is evaluated before this body starts, so its block is already taken when
        // records_ is read. A note_cell of 0 gives an element without a note.
        const std::uint32_t record = records_;
        const std::uint32_t element = records_ + 0x40;
        records_ += 0x80;
        runtime::fill_guest(rdram(), record, 0, 0x40);
        write_u32(rdram(), record + game::guest_list::kNext, runtime::mem_u32(rdram(), list + game::guest_list::kHead));
        write_u32(rdram(), record + detail, note_cell);
        write_u32(rdram(), element, record);
        write_u32(rdram(), list + game::guest_list::kHead, element);
    }

    void set_page(std::uint8_t shown, std::int32_t page) {
        write_u8(rdram(), game::g_pak_screen_page_shown.address, shown);
        write_u32(rdram(), game::g_pak_screen_page.address, static_cast<std::uint32_t>(page));
    }

    // The two narrowest characters of the font, so that a long line stays on the screen.
    static std::pair<char, char> narrowest() {
        std::vector<std::pair<int, char>> widths;
        for (const test_support::FontGlyph& glyph : test_support::synthetic_font().glyphs) {
            widths.push_back({glyph.right - glyph.left, static_cast<char>(glyph.code)});
        }
        std::sort(widths.begin(), widths.end());
        return {widths[0].second, widths[1].second};
    }
    // How far above y the library starts a line it centres on y.
    std::int32_t centring_offset() {
        // Measures the offset by drawing one line with alignment (1, 1) at y 100 and taking the
        // distance to its top: a top at 95 gives 5. Alignment goes back to (0, 3), but font 11
        // stays selected and a new list has been started, so call this before the drawing under
        // test. With nothing drawn, -1000 makes the position checks fail.
        call().s32(1).s32(1).call(game::routine::text_set_align);
        call().s32(11).call(game::routine::font_select_locked);
        next_library_list();
        const std::vector<ui_test::GlyphRect> glyphs = draw(100, 100, put_text("X", ui_test::kText)).glyphs;
        call().s32(0).s32(3).call(game::routine::text_set_align);
        return glyphs.empty() ? -1000 : 100 - glyphs[0].y0;
    }

    std::uint32_t strings_ = kStrings;
    std::uint32_t records_ = kRecords;
};

// Each port's two lines, and the status rules in their order.
TEST_F(PakPage, ThePortListShowsEachPortsFirstStatusInOrder) {
    struct Case {
        const char* what;
        std::function<void(PakPage&)> set_up;
        const char* status[4];
    };
    constexpr std::uint32_t profiles = game::g_profile_list.address;
    constexpr std::uint32_t recordings = game::g_recording_list.address;
    const Case cases[] = {
        {"controller, pak, unusable, rumble",
         [](PakPage& t) {
             // Each port meets several rules at once and must show the earliest: port 0 lacks a
             // controller though its pak is also unusable, port 1 has no open pak, port 2 is
             // unusable before it is a rumble pak, and port 3 is a rumble pak before its 16 notes
             // make it full.
             t.set_port(0, false, 1, 1, 1, 20, 4);
             t.set_port(1, true, 0, 1, 1, 20, 4);
             t.set_port(2, true, 1, 1, 1, 20, 4);
             t.set_port(3, true, 1, 0, 1, 20, 16);
         },
         {"aNOCTL", "bNOPAK", "cBAD", "dRUMBLE"}},
        {"in use before full; free pages equal to a note's are enough",
         [](PakPage& t) {
             // Port 0 has no free page or slot, yet the profile's note there makes it in use. Port
             // 1 has pages but no slot. Ports 2 and 3 stand on the two sides of the 9 pages
             // needed: 9 is ready, 8 is full.
             t.set_port(0, true, 1, 0, 0, 0, 16);
             t.add_list_element(profiles, 8, t.add_handle(0, 3, {'P', 0}, {0}, 9));
             t.set_port(1, true, 1, 0, 0, 20, 16);
             t.set_port(2, true, 1, 0, 0, 9, 4);
             t.set_port(3, true, 1, 0, 0, 8, 4);
         },
         {"eINUSE", "gFULL", "fREADY", "gFULL"}},
        {"a recording's note, a profile without a note",
         [](PakPage& t) {
             // A recording keeps its note cell at offset 4, a profile at 8. The profile with note
             // 0 must not mark a port as in use.
             t.add_list_element(recordings, 4, t.add_handle(1, 0, {'R', 0}, {0}, 1));
             t.add_list_element(profiles, 8, 0);
         },
         {"fREADY", "eINUSE", "fREADY", "fREADY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PakPage& self = *this;
        // The profile and recording lists are emptied between cases, the ports' save lists aren't.
        // Port 0 must be ready in the third case although the second left a handle on its list, so
        // a handle there doesn't by itself mean in use.
        write_u32(rdram(), profiles + game::guest_list::kHead, 0);
        write_u32(rdram(), recordings + game::guest_list::kHead, 0);
        for (std::uint32_t port = 0; port < 4; ++port) set_port(port, true, 1, 0, 0, 20, 4);
        c.set_up(self);
        write_u16(rdram(), game::g_pak_screen_port.address, 2);
        const std::vector<TextRun> runs = drawn_by(game::routine::fe_pak_port_list_draw);
        ASSERT_EQ(runs.size(), 8u) << testing::PrintToString(runs);
        for (std::int32_t port = 0; port < 4; ++port) {
            // The chosen port stands one pixel higher: port 2 is at 64 + 72 - 1 = 135 and its
            // status at 147, while port 1 is at 100.
            const std::int32_t c_row = port == 2 ? 1 : 0;
            const std::int32_t y = 64 + 36 * port - c_row;
            const TextRun& line = runs[2 * static_cast<std::size_t>(port)];
            const TextRun& status = runs[2 * static_cast<std::size_t>(port) + 1];
            EXPECT_EQ(line.text, "PORT" + std::to_string(port + 1));
            EXPECT_EQ(status.text, c.status[port]);
            for (const TextRun& run : {line, status}) {
                EXPECT_TRUE(centred_on(run, 160)) << run;
                EXPECT_EQ(run.font, port == 2 ? 10 : 11) << run;
                EXPECT_EQ(run.colour, port == 2 ? pulse_ : white()) << run;
            }
            EXPECT_EQ(line.y, y);
            EXPECT_EQ(status.y, y + 12);
        }
    }
}

// Slots 14, 15, 0 and 1 in a window of four: the list wraps once; rows with a note show its name,
// extension and size, the others the empty text and size 0; the cursor's row pulses and, with
// its note there, names it under the header.
TEST_F(PakPage, TheNoteListWrapsAndNamesTheCursorsNote) {
    add_handle(1, 0, {'A', 'L', 'P', 'H', 'A', 0}, {'X', 0}, 5);
    const std::uint32_t full = add_handle(1, 15, ui_test::one_byte("ABCDEFGHIJKLMNOP"), {0}, 9);
    // Slot 2 lies outside the window, so BETA must not show up in the runs.
    add_handle(1, 2, {'B', 'E', 'T', 'A', 0}, {0}, 7);
    write_u16(rdram(), game::g_pak_screen_port.address, 1);
    write_u16(rdram(), game::g_pak_screen_rows.address, 4);
    // With 16 slots, four rows from 14 are slots 14, 15, 0 and 1. Slots count from zero but are
    // shown from one, hence 15, 16, 1 and 2.
    write_u16(rdram(), game::g_pak_screen_first.address, 14);
    write_u16(rdram(), game::g_pak_screen_cursor.address, 15);
    write_u16(rdram(), game::g_pak_screen_free_pages.address, 3);

    for (bool chosen : {true, false}) {
        SCOPED_TRACE(chosen);
        // Without a chosen handle the header and CHOSEN disappear, but the note under the cursor
        // is still named.
        write_u32(rdram(), game::g_pak_screen_handle.address, chosen ? full : 0);
        const std::vector<TextRun> runs = drawn_by(game::routine::fe_record_list_draw);
        std::vector<std::string> texts;
        for (const TextRun& run : runs) texts.push_back(run.text);
        std::vector<std::string> expected;
        if (chosen) expected.push_back("HDR-TAIL");
        // The name of the cursor's note comes twice: in its row and again right after that row's
        // size, before the next row. An empty extension adds no dot.
        expected.insert(expected.end(), {"SLOT", "PAGES", "15", "EMPTY", "0p", "16", "ABCDEFGHIJKLMNOP", "9p",
                                         "ABCDEFGHIJKLMNOP", "1", "ALPHA.X", "5p", "2", "EMPTY", "0p"});
        if (chosen) expected.push_back("CHOSEN");
        expected.insert(expected.end(), {"3NOTESFREE", "NEEDEACH9NOTESEND"});
        ASSERT_EQ(texts, expected) << testing::PrintToString(runs);

        const std::size_t o = chosen ? 1 : 0;
        if (chosen) {
            EXPECT_TRUE(centred_on(runs[0], 160));
            EXPECT_EQ(runs[0].y, 45);
            EXPECT_EQ(runs[0].font, 11);
        }
        EXPECT_EQ(runs[o].x0, 35);
        EXPECT_EQ(runs[o].y, 65);
        EXPECT_TRUE(centred_on(runs[o + 1], 255));
        for (std::size_t row = 0; row < 4; ++row) {
            // The cursor's name after row 1 shifts the later rows by one run: row 2 starts at o +
            // 2 + 6 + 1 = o + 9.
            const TextRun& number = runs[o + 2 + 3 * row + (row >= 2 ? 1 : 0)];
            const TextRun& name = runs[o + 3 + 3 * row + (row >= 2 ? 1 : 0)];
            const TextRun& size = runs[o + 4 + 3 * row + (row >= 2 ? 1 : 0)];
            const std::int32_t y = 80 + 12 * static_cast<std::int32_t>(row);
            for (const TextRun* run : {&number, &name, &size}) {
                EXPECT_EQ(run->y, y) << *run;
                EXPECT_EQ(run->font, 14) << *run;
                EXPECT_EQ(run->colour, row == 1 ? pulse_ : white()) << *run;
            }
            EXPECT_TRUE(centred_on(number, 23)) << number;
            EXPECT_EQ(name.x0, 35);
            EXPECT_TRUE(centred_on(size, 255)) << size;
        }
        const TextRun& named = runs[o + 8];
        EXPECT_TRUE(centred_on(named, 160));
        // The name takes the line at 45 when there is no header, and moves down to 55 when the
        // header is there.
        EXPECT_EQ(named.y, chosen ? 55 : 45);
        EXPECT_EQ(named.colour, white());
        if (chosen) {
            EXPECT_EQ(runs[runs.size() - 3].y, 65) << "under the cursor's name";
            EXPECT_EQ(runs[runs.size() - 3].font, 11);
        }
        EXPECT_EQ(runs[runs.size() - 2].y, 182);
        EXPECT_EQ(runs.back().y, 192);
        EXPECT_TRUE(centred_on(runs.back(), 160));
        EXPECT_EQ(runs.back().font, 11);
    }

    // A count of one switches to NOTE and LEFT. The loop ended without a chosen handle, so this
    // line is run 15: 2 headings, 12 row runs and the cursor's name come before it.
    write_u16(rdram(), game::g_pak_screen_free_pages.address, 1);
    EXPECT_EQ(drawn_by(game::routine::fe_record_list_draw)[15].text, "1NOTELEFT");
}

// A name and an extension that fill their fields without an end: the list and the question show
// them cut at the field, and nothing past the page's own buffers is written.
TEST_F(PakPage, ANoteNameFillingItsFieldIsShownCutAndWritesNothingElse) {
    const auto [n, e] = narrowest();
    const std::uint32_t cell = add_handle(0, 0, std::vector<std::uint8_t>(35, static_cast<std::uint8_t>(n)),
                                          std::vector<std::uint8_t>(11, static_cast<std::uint8_t>(e)), 2);
    // Makes the word before the page count non-zero, so that no zero there ends the extension by
    // luck; characters read past the field would show up in the text.
    write_u32(rdram(), runtime::mem_u32(rdram(), cell) + game::handle_field::kPages - 4, 0x4D4D4D4Du);
    write_u16(rdram(), game::g_pak_screen_port.address, 0);
    // Slot 3 has no note, so no cursor name is drawn, while the handle brings the header. The runs
    // start with the header, SLOT, PAGES and the row number, which puts the name at index 4.
    write_u16(rdram(), game::g_pak_screen_cursor.address, 3);
    write_u32(rdram(), game::g_pak_screen_handle.address, cell);
    const std::string shown = std::string(35, n) + "." + std::string(11, e);
    place_guards();
    const std::vector<TextRun> list = drawn_by(game::routine::fe_record_list_draw);
    EXPECT_TRUE(guards_intact());
    ASSERT_GE(list.size(), 5u);
    EXPECT_EQ(list[4].text, shown);

    place_guards();
    const std::vector<TextRun> question = drawn_by(game::routine::fe_confirm_dialog_draw);
    EXPECT_TRUE(guards_intact());
    ASSERT_GE(question.size(), 2u);
    EXPECT_EQ(question[1].text, std::string(35, n) + "_" + std::string(11, e) + "?");
}

TEST_F(PakPage, TheQuestionRaisesAndPulsesTheChosenAnswer) {
    const std::uint32_t cell = add_handle(0, 4, {'A', 'L', 'P', 'H', 'A', 0}, {'X', 0}, 5);
    write_u32(rdram(), game::g_pak_screen_handle.address, cell);
    const std::int32_t offset = centring_offset();
    // Answer 0 is NO on the left and 1 is YES on the right, the reverse of the strings' order in
    // group 24.
    for (std::uint8_t answer : {0, 1}) {
        SCOPED_TRACE(int(answer));
        write_u8(rdram(), game::g_pak_screen_answer.address, answer);
        const std::vector<TextRun> runs = drawn_by(game::routine::fe_confirm_dialog_draw);
        ASSERT_EQ(runs.size(), 4u) << testing::PrintToString(runs);
        const TextRun& question = runs[0];
        const TextRun& name = runs[1];
        const TextRun& left = runs[2];
        const TextRun& right = runs[3];
        EXPECT_EQ(question.text, "ERASE");
        EXPECT_EQ(question.font, 11);
        EXPECT_EQ(name.text, "ALPHA_X?");
        EXPECT_EQ(name.font, 14);
        // Centred on x 160 and on their lines' y.
        EXPECT_TRUE(centred_on(question, 160)) << question;
        EXPECT_TRUE(centred_on(name, 160)) << name;
        // The two lines are centred three and two line heights above 130. With an offset of 5
        // their tops are 130 - 33 - 5 = 92 and 130 - 22 - 5 = 103.
        EXPECT_EQ(question.y, 130 - 3 * kLineHeight - offset);
        EXPECT_EQ(name.y, 130 - 2 * kLineHeight - offset);
        EXPECT_EQ(left.text, "NO");
        // The answers keep 15 pixels from the centre whatever their width: NO ends just before 160
        // - 15 and YES starts at 160 + 15.
        EXPECT_EQ(left.x1, 144) << "ends before x 145";
        EXPECT_EQ(right.text, "YES");
        EXPECT_EQ(right.x0, 175);
        const TextRun& chosen = answer == 0 ? left : right;
        const TextRun& other = answer == 0 ? right : left;
        EXPECT_EQ(chosen.font, 10);
        EXPECT_EQ(chosen.colour, pulse_);
        EXPECT_EQ(chosen.y, 129);
        EXPECT_EQ(other.font, 11);
        EXPECT_EQ(other.colour, white());
        EXPECT_EQ(other.y, 130);
        EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_h.address), 0);
        EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_v.address), 3);
    }
    // Without a chosen note there is nothing to ask about.
    write_u32(rdram(), game::g_pak_screen_handle.address, 0);
    EXPECT_TRUE(drawn_by(game::routine::fe_confirm_dialog_draw).empty());
}

// The callback over every page state: the title always, the content only while the page is
// shown and its state is one of the five; it keeps its descriptor and leaves the text state as
// the next handler expects it.
TEST_F(PakPage, TheFrameCallbackDrawsTheTitleAndThePageStateAndRestoresTheTextState) {
    add_handle(0, 0, {'A', 0}, {0}, 1);
    write_u32(rdram(), game::g_pak_screen_handle.address,
              runtime::mem_u32(rdram(), game::g_save_handle_lists.address + 8));
    struct Case {
        std::uint8_t shown;
        std::int32_t page;
        std::size_t runs;  // besides the title
        const char* first;
    };
    const std::int32_t offset = centring_offset();
    // A hidden page and the states 5 and -1 leave the title alone. The 31 runs of state 1 are the
    // header, 2 headings, 8 rows of 3, the cursor's name, CHOSEN and 2 closing lines.
    const Case cases[] = {{0, 0, 0, nullptr},        {1, 5, 0, nullptr},         {1, -1, 0, nullptr},
                          {1, 0, 8, "PORT1"},        {1, 1, 31, "HDR-TAIL"},     {1, 2, 4, "ERASE"},
                          {1, 3, 1, "RUMBLERPRESS"}, {1, 4, 1, "UNUSABLEUPRESS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.shown) << " " << c.page);
        set_page(c.shown, c.page);
        // The state every handler starts from.
        call().s32(0).s32(3).call(game::routine::text_set_align);
        call().f32(-1.0f).call(game::routine::text_set_depth);
        call().f32(-1.0f).call(game::routine::text_set_alpha);
        // -1 asks for the font's own spacing, so the value read back after the call is the font's
        // and not -1.
        call().s32(-1).call(game::routine::text_set_char_spacing);
        const std::uint32_t before_alpha = runtime::mem_u32(rdram(), game::g_text_alpha.address);
        const std::vector<TextRun> runs = drawn_by(game::routine::overlay_a_func_803A7918);
        EXPECT_EQ(result_, 1u);
        ASSERT_EQ(runs.size(), 1 + c.runs) << testing::PrintToString(runs);
        EXPECT_EQ(runs[0].text, "PAK");
        EXPECT_EQ(runs[0].font, 13);
        EXPECT_EQ(runs[0].colour, test_support::kSyntheticTextColours[12]);
        EXPECT_EQ(runs[0].y, 10);
        EXPECT_TRUE(centred_on(runs[0], 160));
        if (c.first != nullptr) {
            EXPECT_EQ(runs[1].text, c.first);
        }
        // The run count keeps the out-of-range state 5 out of this branch, as it has no second run
        // to look at.
        if (c.page >= 3 && c.runs == 1) {
            EXPECT_EQ(runs[1].font, 11);
            EXPECT_EQ(runs[1].colour, white());
            EXPECT_TRUE(centred_on(runs[1], 160));
            EXPECT_EQ(runs[1].y, 130 - offset) << "one line centred on y 130";
        }
        // The text state the next handler starts from.
        EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_h.address), 0);
        EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_v.address), 3);
        EXPECT_EQ(runtime::mem_f32(rdram(), game::g_text_depth.address), -1.0f);
        EXPECT_EQ(runtime::mem_u32(rdram(), game::g_text_alpha.address), before_alpha);
        EXPECT_EQ(runtime::mem_s8(rdram(), game::g_text_char_spacing.address),
                  test_support::synthetic_font().char_spacing)
            << "the font's own spacing";
        EXPECT_EQ(runtime::mem_u32(rdram(), game::g_text_pulse_color_hi.address), test_support::kSyntheticPulseHigh);
        EXPECT_EQ(runtime::mem_u32(rdram(), game::g_text_pulse_color_lo.address), test_support::kSyntheticPulseLow);
    }

    // The notice is put together again each frame: a new text shows at once.
    set_page(1, 3);
    // Points message 102 at a new string; a notice kept from an earlier frame would still end in
    // PRESS.
    message(102, "GO");
    EXPECT_EQ(drawn_by(game::routine::overlay_a_func_803A7918)[1].text, "RUMBLERGO");
}

// Without a text bank, or with texts too long for the page's buffers, the page still draws what
// it can and writes nothing past its buffers.
TEST_F(PakPage, MissingAndOverlongTextsAreDrawnWithinThePagesBuffers) {
    std::string long_text(300, 'W');
    message(106, long_text);
    message(123, long_text);
    set_page(1, 3);
    // Set once for the whole test, so the last check also covers the draws with missing texts.
    place_guards();
    std::vector<TextRun> runs = drawn_by(game::routine::overlay_a_func_803A7918);
    EXPECT_TRUE(guards_intact());
    ASSERT_EQ(runs.size(), 2u);
    // The message alone has 300 characters; 255 is the most that 256 bytes hold with an ending
    // zero.
    EXPECT_LE(runs[1].text.size(), 255u);
    set_page(1, 0);
    runs = drawn_by(game::routine::overlay_a_func_803A7918);
    EXPECT_TRUE(guards_intact());
    // Message 123 is the text of the port lines, so those draw no run; the title and four statuses
    // remain.
    EXPECT_EQ(runs.size(), 1u + 4u) << "the port lines too long to format are left empty";

    // Zero pointers stand for a bank without messages and group indexes. The five states must
    // still return 1 and keep inside the guards.
    write_u32(rdram(), game::g_text_bank.address + bank::kMessages, 0);
    write_u32(rdram(), game::g_text_bank.address + bank::kList1, 0);
    for (std::int32_t page = 0; page < 5; ++page) {
        set_page(1, page);
        drawn_by(game::routine::overlay_a_func_803A7918);
        EXPECT_EQ(result_, 1u);
    }
    EXPECT_TRUE(guards_intact());
}

}  // namespace
}  // namespace frontend_handlers_test
