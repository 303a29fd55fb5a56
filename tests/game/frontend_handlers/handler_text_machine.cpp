// Reading a handler's texts back from the library list: each textured rectangle is matched to
// the synthetic font's glyph by its image and texel, and neighbouring glyphs of one font and
// colour on one line are joined into runs, so a test compares whole strings and positions.
#include "tests/game/frontend_handlers/handler_text_machine.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/synthetic_game/font_writer.h"

namespace frontend_handlers_test {

std::ostream& operator<<(std::ostream& out, const TextRun& run) {
    return out << "\"" << run.text << "\" x " << run.x0 << ".." << run.x1 << " y " << run.y << " font " << run.font
               << " colour " << std::hex << run.colour << std::dec;
}

HandlerTextTest::HandlerTextTest() {
    for (std::int32_t font : kHandlerFonts) install_font(font, test_support::synthetic_font());
    for (std::uint32_t i = 0; i < 22; ++i) {
        runtime::write_u32(rdram(), game::g_text_color_table.address + 8 * i, test_support::kSyntheticTextColours[i]);
    }
    runtime::write_u32(rdram(), game::g_text_pulse_color_hi.address, test_support::kSyntheticPulseHigh);
    runtime::write_u32(rdram(), game::g_text_pulse_color_lo.address, test_support::kSyntheticPulseLow);
    // Index 22 lies just past the 22 colours written above (0 to 21) and selects the pulsing
    // colour, so the pulse pair must be in place before this call. The result is read back from
    // the library, not computed here.
    call().s32(22).call(game::routine::text_set_color_index);
    pulse_ = runtime::mem_u32(rdram(), game::g_text_color.address);
}

std::vector<TextRun> HandlerTextTest::drawn_by(std::uint32_t vram) {
    next_library_list();
    // Taken after the switch to a new list and before the call, so the runs read back hold what
    // this routine drew and nothing earlier.
    const std::uint32_t mark = library_pointer();
    result_ = call().u32(0x80281000u).call(vram);
    return runs_since(mark);
}

std::vector<TextRun> HandlerTextTest::runs_since(std::uint32_t mark) {
    std::map<std::tuple<std::uint32_t, std::int32_t, std::int32_t>, std::pair<std::int32_t, char>> glyphs;
    for (std::int32_t font : kHandlerFonts) {
        for (const test_support::FontGlyph& glyph : test_support::synthetic_font().glyphs) {
            // The texel address differs between fonts, so the same character in fonts 10 and 13
            // keeps two entries.
            glyphs[{page_texels(font, glyph.page), glyph.left, glyph.top}] = {font, static_cast<char>(glyph.code)};
        }
    }
    std::vector<TextRun> runs;
    std::uint32_t image = 0;
    std::uint32_t colour = 0;
    const std::vector<std::string> words = library_words_since(mark);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint32_t w0 = static_cast<std::uint32_t>(std::stoul(words[i].substr(0, 8), nullptr, 16));
        const std::uint32_t w1 = static_cast<std::uint32_t>(std::stoul(words[i].substr(9), nullptr, 16));
        // Image (0xFD) and primitive colour (0xFA) stay in force for the 0xE4 rectangles that
        // follow until set again. A rectangle in the last pair is skipped, because its texel
        // corner is read from the pair after it.
        if (w0 >> 24 == 0xFD) image = w1;
        if (w0 >> 24 == 0xFA) colour = w1;
        if (w0 >> 24 != 0xE4 || i + 1 == words.size()) continue;
        const std::uint32_t corner = static_cast<std::uint32_t>(std::stoul(words[i + 1].substr(9), nullptr, 16));
        // Screen corners carry two fraction bits and texel corners five, hence 4 and 32: an x
        // field of 640 is pixel 160. Taking 1 off the right edge gives the last column covered.
        const std::int32_t x0 = static_cast<std::int32_t>(w1 >> 12 & 0xFFF) / 4;
        const std::int32_t y0 = static_cast<std::int32_t>(w1 & 0xFFF) / 4;
        const std::int32_t x1 = static_cast<std::int32_t>(w0 >> 12 & 0xFFF) / 4 - 1;
        const auto found = glyphs.find(
            {image, static_cast<std::int32_t>(corner >> 16) / 32, static_cast<std::int32_t>(corner & 0xFFFF) / 32});
        // A glyph cut by the screen's edge has its texel moved; others must be known.
        if (found == glyphs.end()) {
            EXPECT_TRUE(x0 <= 0 || x1 >= 318) << "a glyph of no installed font at x " << x0;
            continue;
        }
        const auto [font, character] = found->second;
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // After a run ending at column 167, a glyph at 168 to 170 extends it and one at 171
            // opens a new run, as does a change of line, font or colour.
            if (last.y == y0 && last.font == font && last.colour == colour && x0 > last.x1 && x0 - last.x1 <= 3) {
                last.text += character;
                last.x1 = x1;
                continue;
            }
        }
        runs.push_back({std::string(1, character), x0, x1, y0, font, colour});
    }
    return runs;
}

bool HandlerTextTest::centred_on(const TextRun& run, std::int32_t centre) {
    // Either rounding of an odd width passes: around 160, both 146..175 (29 / 2 = 14) and 145..174
    // (30 / 2 = 15) count as centred.
    return run.x0 == centre - (run.x1 - run.x0) / 2 || run.x0 == centre - (run.x1 - run.x0 + 1) / 2;
}

std::uint32_t HandlerTextTest::white() const { return test_support::kSyntheticTextColours[1]; }

}  // namespace frontend_handlers_test
