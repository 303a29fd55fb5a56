// The results pages through the guest's own sprintf, against a generator written here for the
// default lines, with recording fakes of the text calls that refit the title box: stored and
// default lines, page 1's later start, a released save's holder, and a stored time too large
// for its line.
#include "game/world/results_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/system/c_library/os_calls.h"
#include "game/system_services/pak_saves/save_records.h"
#include "game/world/record_names.h"
#include "game/world/saved_records.h"
#include "tests/game/world/player_saves.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace results_pages_test {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// Holds the 55 entrant names, 16 bytes apart, to which the pointer table kEntrantNames refers.
constexpr std::uint32_t kNames = 0x80287000u;

void write_text(std::uint8_t* rdram, std::uint32_t address, const std::string& text) {
    for (std::uint32_t i = 0; i < text.size(); ++i) write_u8(rdram, address + i, static_cast<std::uint8_t>(text[i]));
    write_u8(rdram, address + static_cast<std::uint32_t>(text.size()), 0);
}
// Stops at the closing zero or after 64 characters, so a missing zero ends in a failed comparison
// and not in an endless read.
std::string read_text(const std::uint8_t* rdram, std::uint32_t address) {
    std::string text;
    for (std::uint32_t i = 0; i < 64 && mem_u8(rdram, address + i) != 0; ++i)
        text += static_cast<char>(mem_u8(rdram, address + i));
    return text;
}

// Repeats the draws the page build makes, so a test must draw in the same order and the same
// number of times. The state wraps at 32 bits and a draw is 0 to 32767. From seed 210 the first
// draw is 29868, and 29868 % 55 = 3 picks CPU3; the second is 32062, and 32062 % 1000 = 62 gives a
// step of 0.062 seconds.
struct Generator {
    std::uint32_t x;
    std::uint32_t draw() {
        x = x * 1103515245u + 12345u;
        return (x >> 16) & 0x7FFF;
    }
};

// Formats a time by cutting and not rounding: 83.25 gives 83 whole seconds, so 1:23, and 83250 %
// 1000 = 250. The milliseconds are taken from a single-precision product, since another precision
// could end one millisecond off.
std::string clock(float t, const char* separator) {
    const auto s = static_cast<std::uint32_t>(t);
    const auto ms = static_cast<std::uint32_t>(1000.0f * t) % 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u%s%03u", s / 60, s % 60, separator, ms);
    return text;
}

// Sets up track 2 with its base times, entrant names, formats and page titles, while the course
// records start without stored lines. A test adds records with stored(), runs build() for one page
// and reads the lines back with name() and time().
class ResultsPages : public ::testing::Test {
protected:
    ResultsPages() {
        test_support::GuestMachine::register_rows(game::results_page_rows());
        test_support::GuestMachine::register_rows(game::formatted_output_rows());
        calls_.add("recv", game::os::kRecvMesg);
        calls_.add("send", game::os::kSendMesg);
        // The font number arrives in register s2, so the fake reads it there.
        calls_.add("font", game::routine::font_select, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "font(" + std::to_string(static_cast<std::int32_t>(ctx->r[runtime::kS2])) + ")";
        });
        calls_
            .add("width", game::routine::text_width,
                 [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                     return "width(" + read_text(rdram, runtime::arg_u32(rdram, ctx, 0)) + ")";
                 })
            .returns({41});
        calls_.add("height", game::routine::text_line_height).returns({10});
        calls_.add("rect", game::routine::ui_box_set_rect, 5);
        for (std::uint32_t i = 0; i < 55; ++i) {
            write_text(rdram(), kNames + 16 * i, "CPU" + std::to_string(i));
            write_u32(rdram(), game::kEntrantNames + 4 * i, kNames + 16 * i);
        }
        // The padding the formatted output copies from the game's data.
        for (std::uint32_t i = 0; i < 16; ++i) {
            write_u8(rdram(), game::section0::kZeroPadding + i, '0');
            write_u8(rdram(), game::section0::kBlankPadding + i, ' ');
        }
        // The two formats differ in the separator alone, so a full stop in a result marks a
        // default line and an apostrophe a stored one.
        write_text(rdram(), game::kResultsDefaultFormat, "%d:%02d.%03d");
        write_text(rdram(), game::kResultsStoredFormat, "%d:%02d'%03d");
        write_f32(rdram(), game::kDefaultCourseTimes + 4 * 2, 60.0f);
        // The mirrored variant has its own base times, 19 entries after the normal ones. Giving it
        // 70 instead of 60 shows which of the two was used.
        write_f32(rdram(), game::kDefaultCourseTimes + 4 * (2 + 19), 70.0f);
        // The seed is the base time multiplied by this factor: 60 x 3.5 = 210 for the normal
        // course and 70 x 3.5 = 245 for the mirrored one.
        write_f32(rdram(), game::kResultsSeedFactor, 3.5f);
        write_u8(rdram(), game::g_current_track.address, 2);
        for (std::uint32_t h = 0; h < game::g_group_lists.width; h += 4)
            write_u32(rdram(), game::g_group_lists.address + h, 0xFFFFFFFFu);
        // Text group 27 names the three page titles.
        write_u32(rdram(), game::g_text_bank.address + 0x0C, 0x80288000u);
        write_u32(rdram(), game::g_text_bank.address + 0x10, 0x80288100u);
        // The first table gives each text group its starting index and the second holds the string
        // pointers. Group 27 starts at 5, so the title of page 1 is pointer 6.
        runtime::write_u16(rdram(), 0x80288000u + 2 * 27, 5);
        for (std::uint32_t i = 0; i < 3; ++i) {
            write_text(rdram(), 0x80288200u + 16 * i, "TITLE" + std::to_string(i));
            write_u32(rdram(), 0x80288100u + 4 * (5 + i), 0x80288200u + 16 * i);
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    Log build(std::int8_t page) {
        write_u8(rdram(), game::g_records_category.address, static_cast<std::uint8_t>(page));
        calls_.clear();
        machine_.call().call(game::routine::results_page_build);
        return calls_.log();
    }
    std::string name(std::uint32_t i) {
        return read_text(rdram(), mem_u32(rdram(), game::g_records_names.address + 4 * i));
    }
    // The names are reached through pointers, but the times lie in place, 10 bytes each, which
    // leaves room for nine characters and the closing zero.
    std::string time(std::uint32_t i) { return read_text(rdram(), game::g_records_values.address + 10 * i); }
    // Each course takes 96 bytes, with the times starting at byte 4 and five 4-byte slots to a
    // list. For course 2, list 0, slot 1 the time lies at 192 + 4 + 4 = 200. The holder is either
    // the number of a remembered name or the address of a player's save cell.
    void stored(std::uint32_t course, std::uint32_t list, std::uint32_t slot, float t, std::uint32_t holder) {
        write_f32(rdram(), game::kTotalsCourses + 96 * course + 4 + 20 * list + 4 * slot, t);
        write_u32(rdram(), game::course_record_holder(course, list, slot), holder);
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    PlayerSaves saves_{machine_.rdram()};
};

TEST_F(ResultsPages, StoredLinesNameTheirHoldersAndDefaultLinesFollowTheSeededGenerator) {
    saves_.players(1);
    saves_.on_pak(0);
    write_text(rdram(), PlayerSaves::profile(0) + game::save_profile::kName, "PAKNAME");
    write_text(rdram(), game::remembered_name(4), "TYPED");
    // The holder 4 is a remembered name's number, while the next line passes a cell address, so
    // both ways of finding a name are covered.
    stored(2, 0, 0, 83.25f, 4);
    stored(2, 0, 1, 90.5f, PlayerSaves::cell(0));
    EXPECT_EQ(build(0), Log{});  // no title box to fit
    EXPECT_EQ(name(0), "TYPED");
    EXPECT_EQ(time(0), "1:23'250");
    EXPECT_EQ(name(1), "PAKNAME");
    EXPECT_EQ(time(1), "1:30'500");
    Generator g{210};  // 60.0 x 3.5
    // The default times continue from the last stored time and each adds its step to the one
    // before, which keeps the list in rising order.
    float t = 90.5f;
    for (std::uint32_t i = 2; i < 5; ++i) {
        EXPECT_EQ(name(i), "CPU" + std::to_string(g.draw() % 55)) << i;
        const float step = static_cast<float>(g.draw() % 1000) / 1000.0f;
        EXPECT_LT(step, 1.0f);
        t = t + step;
        EXPECT_EQ(time(i), clock(t, ".")) << i;
    }
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_results_course.address), 2);
}

TEST_F(ResultsPages, AnEmptyListStartsAtTheBaseTimeAndPageOneAFewSecondsLater) {
    for (std::int8_t page : {0, 1}) {
        build(page);
        Generator g{210};
        float t = 60.0f;
        if (page == 1) t = t + (1.0f + static_cast<float>(g.draw() % 2000) / 1000.0f);
        for (std::uint32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(name(i), "CPU" + std::to_string(g.draw() % 55)) << int(page) << " " << i;
            t = t + static_cast<float>(g.draw() % 1000) / 1000.0f;
            EXPECT_EQ(time(i), clock(t, ".")) << int(page) << " " << i;
        }
    }
    // The mirrored variant seeds from its own base time and its own course's list.
    write_u8(rdram(), game::g_model_variant_option.address, 1);
    stored(8, 0, 0, 71.0f, 3);
    write_text(rdram(), game::remembered_name(3), "MIRROR");
    build(0);
    EXPECT_EQ(name(0), "MIRROR");
    Generator g{245};  // 70.0 x 3.5
    EXPECT_EQ(name(1), "CPU" + std::to_string(g.draw() % 55));
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_results_course.address), 8);
}

TEST_F(ResultsPages, AHolderWhoseSaveWasReleasedShowsADefaultLine) {
    // The time of 50 seconds must vanish together with the holder. If it were still used, the
    // default line would not start from the base time of 60.
    stored(2, 2, 0, 50.0f, PlayerSaves::cell(3));  // the cell holds 0: its save is gone
    write_u32(rdram(), PlayerSaves::cell(3), 0);
    build(2);
    Generator g{210};
    EXPECT_EQ(name(0), "CPU" + std::to_string(g.draw() % 55));
    EXPECT_EQ(time(0), clock(60.0f + static_cast<float>(g.draw() % 1000) / 1000.0f, "."));
}

TEST_F(ResultsPages, ATimeTooLargeForItsLineIsCutAndTheNextLineKeepsItsOwn) {
    stored(2, 0, 0, 9000000.0f, 1);  // 150000 minutes
    stored(2, 0, 1, 61.0f, 1);
    build(0);
    EXPECT_EQ(time(0), std::string("150000:00").substr(0, 9));
    EXPECT_EQ(time(1), "1:01'000");
}

TEST_F(ResultsPages, TheTitleBoxIsRefittedToThePagesTitle) {
    // A non-zero box address is what makes the build refit the title; the other tests leave it at
    // 0 and see no text calls.
    write_u32(rdram(), game::g_results_page_boxes.address, 0x80289000u);
    const Log log = build(1);
    // The font is chosen between the receive and the send, and the measuring follows. With a width
    // of 41 and a height of 10 the box is 188 - 132 = 56 wide and 24 - 6 = 18 high, centred on x =
    // 160. The address appears as a signed number, as the fake logs it.
    EXPECT_EQ(log, (Log{"recv", "font(13)", "send", "width(TITLE1)", "height",
                        "rect(" + std::to_string(static_cast<std::int32_t>(0x80289000u)) + ",132,6,188,24)"}));
}

}  // namespace
}  // namespace results_pages_test
}  // namespace world_test
