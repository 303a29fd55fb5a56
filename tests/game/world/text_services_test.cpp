// The word filter's cases as a table with guard bytes after each text, the word list's walk,
// the font's character list, the depth curve against a double-precision reference, its walk
// bounded on a curve without its end mark, and the synthetic game's curve at the depths its
// screens ask for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/depth_curve.h"
#include "game/world/font_charset.h"
#include "game/world/word_filter.h"
#include "tests/game/world/player_saves.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"
#include "tests/support/synthetic_game/synthetic_depth_curve.h"

namespace world_test {
namespace text_services_test {

using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kText = 0x80280000u;
constexpr std::uint32_t kWords = 0x80281000u;
constexpr std::uint8_t kGuard = 0xEE;

void write_string(std::uint8_t* rdram, std::uint32_t address, const std::string& text) {
    for (std::uint32_t i = 0; i < text.size(); ++i) write_u8(rdram, address + i, static_cast<std::uint8_t>(text[i]));
    write_u8(rdram, address + static_cast<std::uint32_t>(text.size()), 0);
}
std::string read_string(const std::uint8_t* rdram, std::uint32_t address) {
    std::string text;
    while (mem_u8(rdram, address) != 0) text += static_cast<char>(mem_u8(rdram, address++));
    return text;
}

class TextServices : public ::testing::Test {
protected:
    TextServices() {
        test_support::GuestMachine::register_rows(game::word_filter_rows());
        test_support::GuestMachine::register_rows(game::depth_curve_rows());
        test_support::GuestMachine::register_rows(game::font_charset_rows());
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // The text with four guard bytes after its terminator.
    void text(const std::string& value) {
        write_string(rdram(), kText, value);
        fill(rdram(), kText + static_cast<std::uint32_t>(value.size()) + 1, 4, kGuard);
    }
    void guards_intact(const std::string& value) {
        for (std::uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(mem_u8(rdram(), kText + static_cast<std::uint32_t>(value.size()) + 1 + i), kGuard) << value;
    }

    test_support::GuestMachine machine_;
};

TEST_F(TextServices, AWordIsFoundThroughRepeatsAndPunctuationAndOverwrittenWhole) {
    struct Case {
        std::string word;
        std::string text;
        std::string after;
        std::uint32_t found;
    };
    const Case cases[] = {
        {"ABC", "XAAABCY", "X!!!!!Y", 1}, {"ABC", "A.B C", "!!!!!", 1},
        {"ABBC", "ABC", "ABC", 0},      // the word's double letter needs two copies
        {"AABC", "ABC", "!!!", 1},      // a run of the first letter counts once
        {"ABBC", "ABBBC", "!!!!!", 1},  // extra copies in the text are absorbed
        {"ABC", "AB", "AB", 0},           {"ABC", "ABCABC", "!!!!!!", 1},
        {"abc", "ABC", "ABC", 0},                                    // exact bytes, no case folding
        {"ABC", "abc", "abc", 0},         {"A C", "XAC", "X!!", 1},  // spaces in the word are skipped
        {"ABC", "AXABC", "AX!!!", 1},                                // a failed start is retried one byte on
        {"ABC", "A-B-C-D", "!!!!!-D", 1}, {"AB", "", "", 0},
    };
    for (const Case& c : cases) {
        text(c.text);
        write_string(rdram(), kWords, c.word);
        const std::uint32_t found = machine_.call().u32(kWords).u32(kText).call(game::routine::text_censor_word);
        EXPECT_EQ(found, c.found) << c.word << " in " << c.text;
        EXPECT_EQ(read_string(rdram(), kText), c.after) << c.word << " in " << c.text;
        guards_intact(c.text);
        EXPECT_EQ(runtime::mem_u32(rdram(), game::g_censor_word_start.address), kWords);
    }
}

TEST_F(TextServices, TheListAppliesEveryWordUpToTheFirstEmptyOne) {
    const char* words[] = {"BAD", "UGLY", "", "NAME"};
    for (std::uint32_t i = 0; i < 4; ++i) {
        write_string(rdram(), kWords + 16 * i, words[i]);
        write_u32(rdram(), game::kCensorWords + 4 * i, kWords + 16 * i);
    }
    text("BAD NAME UGLY");
    EXPECT_EQ(machine_.call().u32(kText).call(game::routine::string_list_match), 1u);
    EXPECT_EQ(read_string(rdram(), kText), "!!! NAME !!!!");
    text("GOOD");
    EXPECT_EQ(machine_.call().u32(kText).call(game::routine::string_list_match), 0u);

    // An empty first entry: nothing is searched.
    test_support::RecordedCalls calls;
    calls.add("censor", game::routine::text_censor_word);
    write_u32(rdram(), game::kCensorWords, kWords + 32);
    text("BAD");
    EXPECT_EQ(machine_.call().u32(kText).call(game::routine::string_list_match), 0u);
    EXPECT_TRUE(calls.log().empty());
}

TEST_F(TextServices, TheCharacterListNamesEveryGlyphOfTheActivatedFont) {
    constexpr std::uint32_t kFont = 0x80282000u;
    constexpr std::uint32_t kGlyphs = 0x80283000u;
    constexpr std::uint32_t kOut = 0x80284000u;
    test_support::RecordedCalls calls;
    calls.add("activate", game::routine::font_activate, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        return "activate(t0=" + std::to_string(ctx->r[runtime::kT0]) + ")";
    });
    machine_.ctx().r[runtime::kT0] = 77;
    write_u32(rdram(), game::g_text_font_ptr.address, kFont);
    write_u32(rdram(), game::g_text_glyph_table.address, kGlyphs);
    write_u8(rdram(), kFont + 0x0C, 3);
    const char characters[] = "AZ?";
    for (std::uint32_t k = 0; k < 3; ++k)
        write_u8(rdram(), kGlyphs + 12 * k + 4, static_cast<std::uint8_t>(characters[k]));
    fill(rdram(), kOut, 8, kGuard);
    EXPECT_EQ(machine_.call().u32(kOut).call(game::routine::font_charset_list), 3u);
    EXPECT_EQ(read_string(rdram(), kOut), "AZ?");
    EXPECT_EQ(mem_u8(rdram(), kOut + 4), kGuard);
    EXPECT_EQ(calls.log(), (std::vector<std::string>{"activate(t0=0)"}));
    EXPECT_EQ(machine_.ctx().r[runtime::kT0], 77u);
}

TEST_F(TextServices, TheDepthCurveInterpolatesLikeTheReferenceAndSetsThePrimitiveDepthAboveZero) {
    const float points[][2] = {{10.0f, 100.0f}, {20.0f, 300.0f}, {50.0f, 310.0f}, {32000.0f, 1000.0f}};
    for (std::uint32_t n = 0; n < 4; ++n) {
        write_f32(rdram(), game::kDepthCurve + 8 * n, points[n][0]);
        write_f32(rdram(), game::kDepthCurve + 8 * n + 4, points[n][1]);
    }
    test_support::RecordedCalls calls;
    calls.add("prim", game::routine::gfx_set_prim_depth, 1);
    const auto reference = [&](double d) {
        if (d <= points[0][0]) return d;
        std::uint32_t n = 1;
        while (points[n][0] < d && points[n][0] < 32000.0f) ++n;
        return points[n - 1][1] +
               (d - points[n - 1][0]) * (points[n][1] - points[n - 1][1]) / (points[n][0] - points[n - 1][0]);
    };
    for (float d : {-3.0f, 0.0f, 5.0f, 10.0f, 10.5f, 15.0f, 19.99f, 20.0f, 33.3f, 49.0f, 50.0f, 60.0f, 40000.0f}) {
        calls.clear();
        write_u32(rdram(), game::g_text_flags.address, 0x10F);
        machine_.call().f32(d).call(game::routine::depth_curve_apply);
        const float out = runtime::mem_f32(rdram(), game::g_text_depth.address);
        EXPECT_NEAR(out, reference(d), std::fabs(reference(d)) * 1e-6 + 1e-6) << d;
        if (out <= 0.0f) {
            EXPECT_EQ(runtime::mem_u32(rdram(), game::g_text_flags.address), 0x10Fu & ~0x10u) << d;
            EXPECT_TRUE(calls.log().empty()) << d;
        } else {
            EXPECT_EQ(runtime::mem_u32(rdram(), game::g_text_flags.address), 0x11Fu) << d;
            EXPECT_EQ(
                calls.log(),
                (std::vector<std::string>{"prim(" + std::to_string(static_cast<std::uint32_t>(out) & 0xFFFF) + ")"}))
                << d;
        }
    }
}

// Deviation: the game's walk has no bound and runs through memory on a curve whose end mark is
// missing; this one stops at the 64th point and interpolates between the last two it reached.
TEST_F(TextServices, DeviationTheDepthCurveWalkStopsAtItsSixtyFourthPointWithoutAnEndMark) {
    for (std::uint32_t n = 0; n < 80; ++n) {
        write_f32(rdram(), game::kDepthCurve + 8 * n, 10.0f * static_cast<float>(n));
        write_f32(rdram(), game::kDepthCurve + 8 * n + 4, n % 2 == 0 ? 100.0f : 200.0f);
    }
    test_support::RecordedCalls calls;
    calls.add("prim", game::routine::gfx_set_prim_depth, 1);
    // 625 lies between points 62 (x 620, y 100) and 63 (x 630, y 200), 700 beyond point 63: both
    // take that last segment, the second extended past its end.
    for (const auto& [d, expected] : {std::pair{625.0f, 150.0f}, std::pair{700.0f, 900.0f}}) {
        machine_.call().f32(d).call(game::routine::depth_curve_apply);
        EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), game::g_text_depth.address), expected) << d;
    }
    EXPECT_EQ(calls.log(), (std::vector<std::string>{"prim(150)", "prim(900)"}));
}

// The synthetic game's views draw every point at depth 0, so its curve must leave every text its
// screens place on a board undeferred and without a primitive depth: from the save list's prompt
// on a model at the origin (-10) through the boards near the camera (0, 5) to the drum rows and
// boards (190, 290) and beyond the far plane.
TEST_F(TextServices, TheSyntheticGamesCurveDrawsTheScreensTextsAtOnceWithoutAPrimitiveDepth) {
    for (const test_support::GuestImage& image : test_support::depth_curve::main_section_data())
        image.write_to(rdram());
    test_support::RecordedCalls calls;
    calls.add("prim", game::routine::gfx_set_prim_depth, 1);
    for (float d : {-10.0f, 0.0f, 5.0f, 190.0f, 290.0f, 2000.0f, 5000.0f}) {
        write_f32(rdram(), game::g_text_depth.address, -1.0f);
        write_u32(rdram(), game::g_text_flags.address, 0x10);
        machine_.call().f32(d).call(game::routine::depth_curve_apply);
        EXPECT_EQ(runtime::mem_f32(rdram(), game::g_text_depth.address), 0.0f) << d;
        EXPECT_EQ(runtime::mem_u32(rdram(), game::g_text_flags.address), 0u) << d;
    }
    EXPECT_TRUE(calls.log().empty());
}

}  // namespace text_services_test
}  // namespace world_test
