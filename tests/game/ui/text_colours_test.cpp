// Text colours: the colour-source cache cleared only by a change, the colour table, the pulsing
// colour mixed from its two colours in single precision and its routine registered once.
#include <gtest/gtest.h>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_colours.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/ui/text_machine.h"

namespace ui_test::colours {
namespace {

using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u32;

// The table entries, the stored colour and the cache word are read and written straight in guest
// memory, so each test sees what the routines left there.
class TextColours : public TextTest {
protected:
    TextColours() {
        for (std::uint32_t i = 0; i < 22; ++i) {
            write_u32(rdram(), game::g_text_color_table.address + 8 * i, test_support::kSyntheticTextColours[i]);
            // The second word of every 8-byte entry holds a value that is none of the expected
            // colours, so a read from the wrong half of an entry, or a step of 4 instead of 8,
            // shows up.
            write_u32(rdram(), game::g_text_color_table.address + 8 * i + 4, 0xDEADBEEFu);
        }
    }
    std::uint32_t colour() { return mem_u32(rdram(), game::g_text_color.address); }
    std::uint32_t cache() { return mem_u32(rdram(), game::g_gfx_color_source.address); }
    void index(std::int32_t i) { call().s32(i).call(game::text_set_color_index); }
    void pulse_at(float p, std::uint32_t high, std::uint32_t low) {
        // With the registered byte already 1, selecting the pulsing colour does not run the
        // update, which would move the pulse away from p before the mix.
        runtime::write_u8(rdram(), game::g_text_pulse_registered.address, 1);
        write_f32(rdram(), game::g_ui_pulse.address, p);
        call().u32(high).u32(low).call(game::text_set_pulse_colors);
    }
};

TEST_F(TextColours, OnlyAChangedColourClearsTheColourSourceCache) {
    write_u32(rdram(), game::g_gfx_color_source.address, 0x1234);
    call().u32(0x101).u32(0x202).u32(0x303).u32(0x404).call(game::text_set_color);
    EXPECT_EQ(colour(), 0x01020304u) << "the low byte of each";
    EXPECT_EQ(cache(), 0u);
    // The first call cleared the cache word, so it is planted again. The next arguments differ
    // from the first four but pack to the same 0x01020304.
    write_u32(rdram(), game::g_gfx_color_source.address, 0x1234);
    call().u32(1).u32(2).u32(3).u32(4).call(game::text_set_color);
    EXPECT_EQ(cache(), 0x1234u) << "the same colour again";
}

TEST_F(TextColours, IndexesTakeTheFirstFourBytesOfTheirEntry) {
    for (std::int32_t i = 0; i < 22; ++i) {
        SCOPED_TRACE(i);
        index(i);
        EXPECT_EQ(colour(), test_support::kSyntheticTextColours[i]);
    }
    // The loop above ended on entry 21, so an ignored index must leave that colour in place. The
    // list goes from 21 to 23, so index 22 is not tested as an outside value.
    for (std::int32_t outside : {23, 200, -1}) {
        index(outside);
        EXPECT_EQ(colour(), test_support::kSyntheticTextColours[21]) << outside << " changes nothing";
    }
}

TEST_F(TextColours, ThePulsingColourMixesItsTwoColours) {
    struct Case {
        float p;
        std::uint32_t high;
        std::uint32_t low;
        std::uint32_t colour;
    };
    // p weights the high colour and 1 - p the low one, byte by byte, and the sum is truncated. In
    // the 0.5 case the third byte is 240 x 0.5 + 16 x 0.5 = 128, which is 0x80.
    const Case cases[] = {
        {0.0f, 0x11223344u, 0x55667788u, 0x55667788u}, {1.0f, 0x11223344u, 0x55667788u, 0x11223344u},
        {0.5f, 0xFF00F0FFu, 0x00FF10FFu, 0x7F7F80FFu},  // 127.5 truncates to 127
        {0.1f, 0x00000000u, 0xFF000000u, 0xE5000000u},  // 255 x 0.9: 229.5
        {0.9f, 0x07000000u, 0x03000000u, 0x06000000u},  // 0.3000001 + 6.2999997 = 6.5999999
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        pulse_at(c.p, c.high, c.low);
        index(game::kPulsingTextColour);
        EXPECT_EQ(colour(), c.colour);
    }
    // The stored pair is still that of the last case, so selecting the colour does not write the
    // mix back over its two sources.
    EXPECT_EQ(mem_u32(rdram(), game::g_text_pulse_color_hi.address), 0x07000000u);
    EXPECT_EQ(mem_u32(rdram(), game::g_text_pulse_color_lo.address), 0x03000000u);
}

// The registered byte is not set here, unlike in pulse_at, so the first selection takes the
// registering path.
TEST_F(TextColours, ThePulseRoutineIsRegisteredOnceAndRunsOnceAtOnce) {
    write_f32(rdram(), game::g_frame_seconds.address, 0.125f);
    write_f32(rdram(), game::g_ui_clock.address, 0.0f);
    call().u32(0xFFFFFFFFu).u32(0x000000FFu).call(game::text_set_pulse_colors);
    index(game::kPulsingTextColour);
    EXPECT_EQ(calls_.log(),
              std::vector<std::string>{
                  "register(" + std::to_string(static_cast<std::int32_t>(game::routine::ui_pulse_update)) + ")"});
    EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), game::g_ui_clock.address), 0.125f);
    // 255 x 0.5 truncates to 0x7F while the last byte is 255 in both colours, so the mix is made
    // after the update and not before it.
    EXPECT_EQ(colour(), 0x7F7F7FFFu) << "pulse 0.5 after one update";
    index(game::kPulsingTextColour);
    index(game::kPulsingTextColour);
    EXPECT_EQ(calls_.log().size(), 1u);
    EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), game::g_ui_clock.address), 0.125f)
        << "the frame callbacks run it from now on";
}

TEST_F(TextColours, ThePulseValueComesBackInF0) {
    write_f32(rdram(), game::g_ui_pulse.address, 0.375f);
    call().call(game::ui_pulse_get);
    // 0.375 is 3/8 and exact in binary, so plain equality is enough.
    EXPECT_EQ(runtime::fpr_float(ctx(), 0), 0.375f);
}

}  // namespace
}  // namespace ui_test::colours
