// The word filter's cases as a table with guard bytes after each text, the word list's walk,
// the font's character list, and the depth curve against a double-precision reference.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/depth_curve.h"
#include "game/world/font_charset.h"
#include "game/world/word_filter.h"
#include "tests/game/world/player_saves.h"
#include "tests/support/guest_machine.h"
#include "tests/support/recorded_calls.h"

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

}  // namespace text_services_test
}  // namespace world_test
