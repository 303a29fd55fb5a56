// The 2D library's render state: the words of each render-mode transition, the state bits,
// the colour source and its cache, the alpha, the primitive depth, the clip rectangle, the
// solid rectangle and the mask bits, each read back from the library list.
#include <gtest/gtest.h>

#include "game/render/display_list.h"
#include "game/render/render_state.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/render/render_machine.h"

namespace render_test {
namespace {

using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using Words = std::vector<std::string>;

class RenderStateTest : public RenderTest {
protected:
    // The base constructor has already prepared the machine, so each test starts with an open list
    // and a valid write pointer.
    RenderStateTest() { open_library_list(); }
    // Writes the guest words directly instead of calling the library, so a case gets its starting
    // state without appending any command. Mode -1 is stored as 0xFFFFFFFF and mode() reads it
    // back as signed.
    void set_mode_and_bits(std::int32_t mode, std::uint32_t bits) {
        write_u32(rdram(), game::g_gfx_render_mode.address, static_cast<std::uint32_t>(mode));
        write_u32(rdram(), game::g_gfx_render_state.address, bits);
    }
    std::int32_t mode() { return mem_s32(rdram(), game::g_gfx_render_mode.address); }
    std::uint32_t bits() { return mem_u32(rdram(), game::g_gfx_render_state.address); }
    // Takes the mark just before the action, so the result holds only what that action appended,
    // whatever earlier calls left in the list. An action that appends nothing leaves the mark
    // equal to the write pointer and gives an empty vector.
    template <typename Action>
    Words appended_by(Action action) {
        const std::uint32_t mark = library_pointer();
        action();
        return library_words_since(mark);
    }
};

// The three cycle-type commands differ only in bits 20 and 21 of the second word, which hold 0, 1
// and 2.
const std::string kCycle1 = "E3000A01 00000000";
const std::string kCycle2 = "E3000A01 00100000";
const std::string kCopy = "E3000A01 00200000";
const std::string kDecal = "FCFFFFFF FFFCF279";
const std::string kTexelPrim = "FC119623 FF2FFFFF";
const std::string kTexelColourPrim = "FC11FE23 FFFFF3F9";

// The previous mode and the bits are the state forced before the call, the mode is the argument,
// and the words are the whole expected output in order.
struct ModeCase {
    const char* name;
    std::int32_t previous;
    std::uint32_t bits;
    std::int32_t mode;
    Words words;
};

// The cycle-type word appears only when the previous mode used another cycle type: modes 1, 2 and
// 3 share one, 0 and 4 each have their own, and -1 matches none. So 2 to 1 sends no cycle word,
// while 4 to 3 does. Bit 0x10 changes the render-mode word of modes 1 and 3, and bit 0x20 changes
// the combiner of modes 1 and 2. Modes 0 and 4 send the same words with 0x30 set as without.
const ModeCase kModeCases[] = {
    {"CopyFromNone", -1, 0, 0, {kCopy, "E200001C 0F0A4000", kDecal}},
    {"CopyAgain", 0, 0, 0, {"E200001C 0F0A4000", kDecal}},
    {"CopyIgnoresBits", 1, 0x30, 0, {kCopy, "E200001C 0F0A4000", kDecal}},
    {"TranslucentFromNone", -1, 0, 1, {kCycle1, "E200001C 00504240", kDecal}},
    {"TranslucentAfterTwoAlpha", 2, 0, 1, {"E200001C 00504240", kDecal}},
    {"TranslucentWithDepth", 0, 0x10, 1, {kCycle1, "E200001C 00504A70", kDecal}},
    {"TranslucentModulated", 3, 0x20, 1, {"E200001C 00504240", kTexelPrim}},
    {"TwoAlpha", 1, 0, 2, {"E200001C 00504240", kTexelColourPrim}},
    {"TwoAlphaModulated", 1, 0x20, 2, {"E200001C 00504240", kTexelPrim}},
    {"Edge", 4, 0, 3, {kCycle1, "E200001C 0F0A7008", kTexelColourPrim}},
    {"EdgeWithDepth", 1, 0x10, 3, {"E200001C 00553078", kTexelColourPrim}},
    {"BlendFromNone", -1, 0, 4, {kCycle2, "E200001C 00504240", "FCFFABFF FFFC9238", "FB000000 00000055"}},
    {"BlendFromEdge", 3, 0x30, 4, {kCycle2, "E200001C 00504240", "FCFFABFF FFFC9238", "FB000000 00000055"}},
    {"BlendAgain", 4, 0, 4, {"E200001C 00504240", "FCFFABFF FFFC9238", "FB000000 00000055"}},
    {"NoneAppendsNothing", 1, 0, -1, {}},
    {"OutOfRangeAppendsNothing", 2, 0, 7, {}},
};

class RenderModes : public RenderStateTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RenderModes, AppendOnlyWhatTheTransitionNeeds) {
    const ModeCase& c = GetParam();
    set_mode_and_bits(c.previous, c.bits);
    EXPECT_EQ(appended_by([&] { call().s32(c.mode).call(game::func_80086A50); }), c.words);
    // Holds for -1 and for the out-of-range 7 as well, although neither appends a command.
    EXPECT_EQ(mode(), c.mode) << "the mode is stored in every case";
}

// The name becomes part of the test's name, so it must be unique within the table and use only
// characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Table, RenderModes, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Mode 1 is current before and after, yet the cycle word is sent again because -1 was stored in
// between. The first call runs outside appended_by, so only the second one's output is compared.
TEST_F(RenderStateTest, NoneForcesTheNextModeToSendItsCycleType) {
    set_mode_and_bits(1, 0);
    call().s32(-1).call(game::func_80086A50);
    EXPECT_EQ(appended_by([&] { call().s32(1).call(game::func_80086A50); }),
              (Words{kCycle1, "E200001C 00504240", kDecal}));
}

// The flag picks the set or the clear routine, and the argument is the bit mask handed to it, not
// the resulting state. The mode is checked too because some bits change it.
struct StateCase {
    const char* name;
    std::int32_t mode;
    std::uint32_t bits_before;
    bool set;
    std::uint32_t argument;
    Words words;
    std::uint32_t bits_after;
    std::int32_t mode_after;
};

// Setting gives before | argument and clearing gives before & ~argument. A set call does nothing
// when every asked bit is already on (0x31 with 0x21), but one new bit makes it send the commands
// of all asked bits: 0x1 with 0x11 sends alpha compare again beside depth. Setting 0x4000 leaves
// the mode at -1 and sends no render mode, even together with depth; from copy mode it also sends
// the one-cycle word.
const StateCase kStateCases[] = {
    {"AlphaCompareSentAgainWithDepth",
     1,
     0x1,
     true,
     0x11,
     {"E2001E01 00000001", "E2001D00 00000004", "E200001C 00504A70", kDecal},
     0x11,
     1},
    {"FlatInOneCycleMode", 2, 0, true, 0x4000, {"FCFFFFFF FFFDF6FB"}, 0x4000, -1},
    {"FlatInCopyMode", 0, 0, true, 0x4000, {"FCFFFFFF FFFDF6FB", kCycle1}, 0x4000, -1},
    {"FlatWithDepthSendsNoMode", 1, 0, true, 0x4010, {"FCFFFFFF FFFDF6FB", "E2001D00 00000004"}, 0x4010, -1},
    {"ModulationResendsTheMode", 2, 0, true, 0x20, {"E200001C 00504240", kTexelPrim}, 0x20, 2},
    {"MirrorBitsAppendNothing", 1, 0, true, 0xC, {}, 0xC, 1},
    {"SetBitsAlreadySet", 1, 0x31, true, 0x21, {}, 0x31, 1},
    {"ClearAlphaCompare", 1, 0x1, false, 0x1, {"E2001E01 00000000"}, 0, 1},
    {"ClearDepth", 3, 0x10, false, 0x10, {"E2001D00 00000000", "E200001C 0F0A7008", kTexelColourPrim}, 0, 3},
    {"ClearNothingSet", 1, 0x20, false, 0x11, {}, 0x20, 1},
    {"ClearFlatAppendsNothing", -1, 0x4008, false, 0x4008, {}, 0, -1},
};

class StateBits : public RenderStateTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateBits, SendTheCommandsOfEveryBitAskedFor) {
    const StateCase& c = GetParam();
    // Forces the starting state directly, so each row stands alone and does not depend on the rows
    // before it.
    set_mode_and_bits(c.mode, c.bits_before);
    const auto routine = c.set ? game::gfx_state_set : game::gfx_state_clear;
    EXPECT_EQ(appended_by([&] { call().u32(c.argument).call(routine); }), c.words);
    EXPECT_EQ(bits(), c.bits_after);
    EXPECT_EQ(mode(), c.mode_after);
}

INSTANTIATE_TEST_SUITE_P(Table, StateBits, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both addresses lie in the scratch range that decoder() allows, as the load command carries the
// palette's address in its second word.
constexpr std::uint32_t kPalette = kScratch + 0x100;
constexpr std::uint32_t kColourPair = kScratch + 0x200;

// Formats a pair of words and drops the first eight digits and the space, keeping the address
// text: kPalette gives "FD100000 80200100".
std::string palette_word(std::uint32_t address) { return "FD100000 " + command_words(0, address).substr(9); }

struct SourceCase {
    const char* name;
    std::int32_t kind;
    std::int32_t size;
    std::int32_t palette;
    Words words;
};

// The load size holds the entry count less one, shifted up by 14: 255 gives 3FC000 and 15 gives
// 03C000. A 16-colour palette goes to 0x100 + 16 * number, so number 3 gives 0x130. Only the low
// four bits of the number count, so 0x1F acts as 15 and gives 0x1F0. A 256-colour palette ignores
// the number, as the row with 9 shows.
const SourceCase kSourceCases[] = {
    {"Palette256",
     2,
     1,
     0,
     {palette_word(kPalette), "E8000000 00000000", "F5000100 07000000", "E6000000 00000000", "F0000000 073FC000",
      "E7000000 00000000"}},
    {"Palette256OfTheFourBitView",
     5,
     1,
     9,
     {palette_word(kPalette), "E8000000 00000000", "F5000100 07000000", "E6000000 00000000", "F0000000 073FC000",
      "E7000000 00000000"}},
    {"Palette16Number3",
     2,
     0,
     3,
     {palette_word(kPalette), "E8000000 00000000", "F5000130 07000000", "E6000000 00000000", "F0000000 0703C000",
      "E7000000 00000000"}},
    {"Palette16Number15",
     2,
     0,
     0x1F,
     {palette_word(kPalette), "E8000000 00000000", "F50001F0 07000000", "E6000000 00000000", "F0000000 0703C000",
      "E7000000 00000000"}},
    {"RgbaHasNone", 0, 2, 0, {}},
    {"FourBitViewOfFourBitsHasNone", 5, 0, 0, {}},
    {"IndexedSixteenBitHasNone", 2, 2, 0, {}},
    {"NoKind", -1, -1, 0, {}},
};

class ColourSources : public RenderStateTest, public ::testing::WithParamInterface<SourceCase> {};

// The second, identical call must append nothing because the source is now cached. The address is
// stored even for the kinds that load no palette.
TEST_P(ColourSources, LoadTheirPaletteOnceAndAlwaysBecomeTheCurrentSource) {
    const SourceCase& c = GetParam();
    EXPECT_EQ(appended_by([&] {
                  call().u32(kPalette).s32(c.kind).s32(c.size).s32(c.palette).call(game::gfx_set_color_source);
              }),
              c.words);
    EXPECT_EQ(mem_u32(rdram(), game::g_gfx_color_source.address), kPalette);
    EXPECT_EQ(appended_by([&] {
                  call().u32(kPalette).s32(c.kind).s32(c.size).s32(c.palette).call(game::gfx_set_color_source);
              }),
              Words{});
}

INSTANTIATE_TEST_SUITE_P(Table, ColourSources, ::testing::ValuesIn(kSourceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderStateTest, IntensityKindsLoadTheColourPair) {
    // Eight different bytes make the order visible: the first four must fill the FA word and the
    // last four the FB word.
    const std::uint8_t pair[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    runtime::copy_to_guest(rdram(), kColourPair, pair, sizeof(pair));
    for (std::int32_t kind : {3, 4}) {
        // Both kinds use the same address, so the cached source is cleared before each pass to
        // make the second kind show its own load.
        write_u32(rdram(), game::g_gfx_color_source.address, 0);
        EXPECT_EQ(
            appended_by([&] { call().u32(kColourPair).s32(kind).s32(0).s32(0).call(game::gfx_set_color_source); }),
            (Words{"FA000000 11223344", "FB000000 55667788"}));
    }
}

// The first change sends the colour pair and then mode 2 again with the modulated combiner. The
// second change sends only the pair, since modulation is already on.
TEST_F(RenderStateTest, ANewAlphaReloadsTheColourPairAndModulates) {
    set_mode_and_bits(2, 0);
    EXPECT_EQ(appended_by([&] { call().u32(0x80).call(game::gfx_set_alpha); }),
              (Words{"FA000000 00000080", "FB000000 00000000", "E200001C 00504240", kTexelPrim}));
    EXPECT_EQ(mem_u8(rdram(), game::kGfxAlphaByte), 0x80);
    EXPECT_EQ(appended_by([&] { call().u32(0x80).call(game::gfx_set_alpha); }), Words{}) << "unchanged alpha";
    EXPECT_EQ(appended_by([&] { call().u32(0x40).call(game::gfx_set_alpha); }),
              (Words{"FA000000 00000040", "FB000000 00000000"}));
}

// Depth 0 is already current after the list is opened, so no EE word is sent, only the depth bit's
// commands and the mode again. Then 0x10123 is cut to its low 16 bits and sent in the upper half
// as 01230000, which is why 0x123 afterwards counts as unchanged.
TEST_F(RenderStateTest, AnUnchangedDepthStillSetsTheDepthBit) {
    set_mode_and_bits(1, 0);
    EXPECT_EQ(appended_by([&] { call().u32(0).call(game::gfx_set_prim_depth); }),
              (Words{"E2001D00 00000004", "E200001C 00504A70", kDecal}));
    EXPECT_EQ(appended_by([&] { call().u32(0x10123).call(game::gfx_set_prim_depth); }), Words{"EE000000 01230000"});
    EXPECT_EQ(appended_by([&] { call().u32(0x123).call(game::gfx_set_prim_depth); }), Words{});
}

// Both arrays are ordered left, top, right, bottom, with inclusive edges.
struct ClipCase {
    std::int32_t in[4];
    std::int32_t out[4];
};

// The limits are 320 - 1 and 240 - 1. The third case has its corners reversed, and they are stored
// as given, neither swapped nor rejected.
TEST_F(RenderStateTest, ClipRectangleKeepsInsideTheScreen) {
    const ClipCase cases[] = {
        {{-5, -5, 10000, 10000}, {0, 0, 319, 239}},
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
        {{50, 60, 10, 20}, {50, 60, 10, 20}},
    };
    for (const ClipCase& c : cases) {
        call().s32(c.in[0]).s32(c.in[1]).s32(c.in[2]).s32(c.in[3]).call(game::gfx_set_clip_rect);
        EXPECT_EQ(mem_s32(rdram(), game::g_gfx_clip_x0.address), c.out[0]);
        EXPECT_EQ(mem_s32(rdram(), game::g_gfx_clip_y0.address), c.out[1]);
        EXPECT_EQ(mem_s32(rdram(), game::g_gfx_clip_x1.address), c.out[2]);
        EXPECT_EQ(mem_s32(rdram(), game::g_gfx_clip_y1.address), c.out[3]);
    }
}

struct FillCase {
    const char* name;
    std::int32_t clip[4];
    std::int32_t rect[4];
    Words words;
};

// The list expected around a visible rectangle, starting from mode -1: the colour load, then mode
// 1 in full with its cycle word, then the flat combiner, the rectangle itself and a closing sync.
// The FA word holds the four colour bytes the test writes to memory.
const Words kFillAround(std::string rectangle) {
    return {"E7000000 00000000", "FA000000 10203040", kCycle1, "E200001C 00504240", kDecal, "FCFFFFFF FFFDF6FB",
            rectangle,           "E7000000 00000000"};
}

TEST_F(RenderStateTest, FillRectanglesAreClippedAndDrawnInTheFlatColour) {
    const std::uint8_t colour[4] = {0x10, 0x20, 0x30, 0x40};
    const std::uint32_t address = kScratch + 0x300;
    runtime::copy_to_guest(rdram(), address, colour, sizeof(colour));
    // The command takes exclusive right and bottom edges in quarter pixels, right and bottom
    // first. For the inside case 29 + 1 = 30 gives 0x78 and 39 + 1 = 40 gives 0xA0, while 10 and
    // 20 give 0x28 and 0x50. The clipped case leaves 12, 25, 20, 30, so its edges are 21 * 4 =
    // 0x54 and 31 * 4 = 0x7C.
    const FillCase cases[] = {
        {"Inside", {0, 0, 319, 239}, {10, 20, 29, 39}, kFillAround("F60780A0 00028050")},
        {"Clipped", {12, 25, 20, 30}, {10, 20, 29, 39}, kFillAround("F605407C 00030064")},
        {"Outside", {100, 100, 200, 200}, {10, 20, 29, 39}, {}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_mode_and_bits(-1, 0);
        // A marker that differs from the colour's address: a drawn rectangle must replace it, and
        // one wholly outside the clip must leave it alone.
        write_u32(rdram(), game::g_gfx_color_source.address, 0x1234);
        call().s32(c.clip[0]).s32(c.clip[1]).s32(c.clip[2]).s32(c.clip[3]).call(game::gfx_set_clip_rect);
        const Words words = appended_by([&] {
            call().s32(c.rect[0]).s32(c.rect[1]).s32(c.rect[2]).s32(c.rect[3]).u32(address).call(game::gfx_fill_rect);
        });
        EXPECT_EQ(words, c.words);
        if (c.words.empty()) {
            EXPECT_EQ(mem_u32(rdram(), game::g_gfx_color_source.address), 0x1234u) << "cache untouched";
        } else {
            EXPECT_EQ(mem_u32(rdram(), game::g_gfx_color_source.address), address);
            // The alpha byte follows the fourth byte of the colour, 0x40.
            EXPECT_EQ(mem_u8(rdram(), game::kGfxAlphaByte), 0x40);
            // The flat bit is gone after the draw and the mode is -1, so the next mode set sends
            // its cycle type and combiner in full.
            EXPECT_EQ(mode(), -1);
            EXPECT_EQ(bits() & 0x4000u, 0u);
        }
    }
}

// Needs no guest machine, as the routine is called directly with a plain number. 64 gives 6, and
// 65 needs 7 because 2^6 is too small. Sizes 0 and 1 both give 0. A negative size counts by its
// magnitude: -600 gives 10, since 512 < 600 <= 1024.
TEST(MaskBits, AreTheSmallestPowerOfTwoThatHoldsTheSize) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0},  {1, 0},   {2, 1},    {3, 2},     {64, 6},
                                                           {65, 7}, {512, 9}, {513, 10}, {-600, 10}, {-2, 1}};
    for (const auto& [size, bits] : cases) EXPECT_EQ(game::gfx_mask_bit_count(size), bits) << size;
}

}  // namespace
}  // namespace render_test
