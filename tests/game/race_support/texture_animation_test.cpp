// The track's texture animations on small palettes and display lists written here, byte for
// byte against values worked by hand: every kind of timed record, the traffic light's cycle
// frame by frame (10.5, 10.0 and 0.5 seconds), the light bars, the scrolls with their mip-level
// halving, the flip-books both ways; and the binding of names to addresses with the asset
// lookups as recording fakes.
#include <gtest/gtest.h>

#include <vector>

#include "game/race_support/texture_animation.h"
#include "game/race_support/texture_animation_binding.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace race_support_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace ta = game::texture_anim;
namespace tf = game::texture_flip;

// Index into the per-track list tables. It lies in the range 0 to 5, where the low-memory
// flip-books rest; that test switches to track 7 to see them run.
constexpr std::uint32_t kTrack = 2;
// Guest addresses of the test's own data, 64 KB apart so that no table here can run into the next.
// Each test writes the records it needs at these places.
constexpr std::uint32_t kPalette = 0x80200000u;
constexpr std::uint32_t kAnims = 0x80210000u;
constexpr std::uint32_t kFlips = 0x80220000u;
constexpr std::uint32_t kFrames = 0x80230000u;
constexpr std::uint32_t kList = 0x80240000u;
constexpr std::uint32_t kTargetEntry = 0x80250000u;
constexpr std::uint32_t kNames = 0x80260000u;

// One timed record, in the order the tests fill it by position: {0, 2, 5} is kind 0 over entries 2
// to 5. The fields change meaning with the kind: for block swaps step is the gap between blocks,
// and for scrolls first, last and step are the offset, the wrap length and the speed. A record
// left at its defaults has time 0 and period 0, so it runs on each frame of positive length.
struct Anim {
    std::uint8_t kind;
    std::int16_t first = 0, last = 0;
    std::int8_t step = 0;
    std::int16_t period = 0;
    float time = 0.0f;
    std::uint32_t target = kPalette;
};

// Fixture with one track's animation and flip-book lists in guest memory. A test writes records
// with anims(), advances the game with frame() and reads the results back from guest memory.
class TextureAnimation : public testing::Test {
protected:
    TextureAnimation() {
        for (auto rows : {game::texture_animation_rows(), game::texture_animation_binding_rows()})
            test_support::GuestMachine::register_rows(rows);
        write_u8(rdram(), game::g_current_track.address, kTrack);
        // With the expansion present the animations run whatever the game mode; the low-memory
        // test clears this byte.
        write_u8(rdram(), game::g_ram_expanded.address, 1);
        // Record periods count in this unit, so a period of 4 reloads a timer with 4 * 0.25 = 1.0
        // s. Quarters are exact in binary, which lets many timer checks compare with EXPECT_EQ.
        write_f32(rdram(), game::kTextureAnimPeriodUnit, 0.25f);
        write_u32(rdram(), game::g_texture_anim_lists.address + 4 * kTrack, kAnims);
        write_u32(rdram(), game::g_texture_flip_lists.address + 4 * kTrack, kFlips);
        // Each entry holds 0x100 plus its own index, so after a rotation or swap a value tells
        // which entry it came from. The 32 entries leave room for the second light bar at entry
        // 16.
        for (std::uint32_t i = 0; i < 32; ++i)
            write_u16(rdram(), kPalette + 2 * i, static_cast<std::uint16_t>(0x100 + i));
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    void anims(const std::vector<Anim>& list) {
        // Runs one past the end on purpose: the extra pass leaves an all-zero record behind the
        // last one to close the list. With an empty list that zero record is the first.
        for (std::uint32_t i = 0; i <= list.size(); ++i) {
            const std::uint32_t r = kAnims + ta::kSize * i;
            runtime::fill_guest(rdram(), r, 0, ta::kSize);
            if (i == list.size()) break;
            const Anim& a = list[i];
            // Records in use get a nonzero name, unlike the zero record that closes the list. The
            // binding test overwrites these names afterwards, so it must call anims() first.
            write_u32(rdram(), r + ta::kName, kNames);
            write_u16(rdram(), r + ta::kFirst, static_cast<std::uint16_t>(a.first));
            write_u16(rdram(), r + ta::kLast, static_cast<std::uint16_t>(a.last));
            write_u8(rdram(), r + ta::kStep, static_cast<std::uint8_t>(a.step));
            write_u8(rdram(), r + ta::kKind, a.kind);
            write_u16(rdram(), r + ta::kPeriod, static_cast<std::uint16_t>(a.period));
            write_f32(rdram(), r + ta::kTime, a.time);
            write_u32(rdram(), r + ta::kTarget, a.target);
        }
    }
    // Runs one game frame. Timers count down by seconds, while scrolls move by speed times ticks,
    // so a test can set the two apart: speed 40 over the default 2 ticks is a move of 80.
    void frame(float seconds, std::int32_t ticks = 2) {
        write_f32(rdram(), game::g_frame_seconds.address, seconds);
        write_u32(rdram(), game::g_frame_ticks.address, static_cast<std::uint32_t>(ticks));
        m_.call().call(game::routine::race_setup_1);
    }
    std::vector<std::uint16_t> palette(std::uint32_t n = 16) {
        std::vector<std::uint16_t> out;
        for (std::uint32_t i = 0; i < n; ++i) out.push_back(mem_u16(rdram(), kPalette + 2 * i));
        return out;
    }
    // The remaining time of record i, in seconds. It is negative after a frame that overshot by
    // more than the reload.
    float time(std::uint32_t i = 0) { return runtime::mem_f32(rdram(), kAnims + ta::kSize * i + ta::kTime); }
    // A display list of (w0, w1) commands.
    void list(std::uint32_t at, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& commands) {
        for (std::size_t k = 0; k < commands.size(); ++k) {
            write_u32(rdram(), at + 8 * static_cast<std::uint32_t>(k), commands[k].first);
            write_u32(rdram(), at + 8 * static_cast<std::uint32_t>(k) + 4, commands[k].second);
        }
    }
    std::uint32_t word(std::uint32_t at) { return mem_u32(rdram(), at); }

    test_support::GuestMachine m_;
    test_support::RecordedCalls calls_;
};

// The expected palette: the given values first, then the untouched 0x100 + index up to n entries.
// counting({}) is therefore the palette as the fixture wrote it, meaning nothing changed.
std::vector<std::uint16_t> counting(std::initializer_list<std::uint16_t> changed_prefix, std::uint32_t n = 16) {
    std::vector<std::uint16_t> out(changed_prefix);
    while (out.size() < n) out.push_back(static_cast<std::uint16_t>(0x100 + out.size()));
    return out;
}

TEST_F(TextureAnimation, PaletteRotationsAndBlockSwaps) {
    struct Case {
        const char* what;
        Anim anim;
        std::vector<std::uint16_t> want;
    };
    // Rotating up moves the last entry to the front of the range, rotating down moves the first to
    // its end. For the swap, 2..4 with gap 1 trades with 6..8 and entry 5 stays. With three
    // blocks, 1..2, 4..5 and 7..8, each takes the colours of the next and the last takes those of
    // the first; entries 3 and 6 stay. A range whose last lies before its first changes nothing.
    const Case cases[] = {
        {"rotate up 2..5", {0, 2, 5}, counting({0x100, 0x101, 0x105, 0x102, 0x103, 0x104})},
        {"rotate down 2..5", {1, 2, 5}, counting({0x100, 0x101, 0x103, 0x104, 0x105, 0x102})},
        {"rotate a single entry", {0, 3, 3}, counting({})},
        {"swap 2..4 with the block after a gap of 1",
         {2, 2, 4, 1},
         counting({0x100, 0x101, 0x106, 0x107, 0x108, 0x105, 0x102, 0x103, 0x104})},
        {"swap with the last before the first", {2, 4, 2, 1}, counting({})},
        {"three blocks 1..2 a gap of 1 apart",
         {3, 1, 2, 1},
         counting({0x100, 0x104, 0x105, 0x103, 0x107, 0x108, 0x106, 0x101, 0x102})},
        {"three blocks with the last before the first", {3, 2, 1, 1}, counting({})},
        {"kinds 11 and above", {11, 0, 5}, counting({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case has moved colours about, so the palette is written afresh before each
        // one.
        for (std::uint32_t i = 0; i < 16; ++i)
            write_u16(rdram(), kPalette + 2 * i, static_cast<std::uint16_t>(0x100 + i));
        Anim a = c.anim;
        // The timer starts at 0 and the frame lasts 0 s, so this checks that a timer at exactly 0
        // already counts as expired. The cases that change no colour must reload to 1.0 as well.
        a.period = 4;
        anims({a});
        frame(0.0f);
        EXPECT_EQ(palette(), c.want);
        EXPECT_EQ(time(), 1.0f) << "run at exactly 0 and reloaded with 4 units of 0.25 s";
    }
}

TEST_F(TextureAnimation, TimersCarryTheOvershootAndALongFrameRunsOnce) {
    // Three records on separate timers: a swap of entries 0 and 1 with a 1.0 s period, a swap of 4
    // and 5 with no period, and kind 12 with a 0.5 s period. The 2.5 s frame is longer than any of
    // the periods.
    anims({{0, 0, 1, 0, 4, 0.3f}, {0, 4, 5, 0, 0, 0.0f}, {12, 0, 0, 0, 2, 0.25f}});
    frame(2.5f);
    EXPECT_EQ(palette(6), (std::vector<std::uint16_t>{0x101, 0x100, 0x102, 0x103, 0x105, 0x104}));
    EXPECT_FLOAT_EQ(time(0), -1.2f) << "0.3 - 2.5 + 1.0: ran once";
    EXPECT_EQ(time(1), -2.5f) << "a period of 0 reloads nothing";
    EXPECT_EQ(time(2), -1.75f) << "kind 12 only keeps its timer";
    // The first timer is still below 0 from the long frame, so it runs again: -1.2 - 0.25 + 1.0 =
    // -0.45. The second, without a reload, runs each frame. Both pairs are swapped back, which
    // restores the palette.
    frame(0.25f);
    EXPECT_EQ(palette(6), (std::vector<std::uint16_t>{0x100, 0x101, 0x102, 0x103, 0x104, 0x105}));
    EXPECT_FLOAT_EQ(time(0), -0.45f);
    EXPECT_EQ(time(1), -2.75f);
}

TEST_F(TextureAnimation, TheTrafficLightCyclesRedGreenYellowFrameByFrame) {
    anims({{4, 3, 0, 0, 8, 0.25f}});
    // The light occupies three palette entries starting at the record's first, here 3 to 5.
    const auto lights = [&] {
        const std::vector<std::uint16_t> all = palette(6);
        return std::vector<std::uint16_t>(all.begin() + 3, all.end());
    };
    // In each phase one entry is lit and the other two are dark: the first is 0xF801 or 0x2801,
    // the second 0xFFC1 or 0x2941, the third 0x07C1 or 0x0141. They stand in the order red,
    // yellow, green, while the cycle runs red, green, yellow.
    const std::vector<std::uint16_t> red{0xF801, 0x2941, 0x0141}, green{0x2801, 0x2941, 0x07C1},
        yellow{0x2801, 0xFFC1, 0x0141};
    // The timer starts at 0.25 s, so this frame brings it to exactly 0 and the red phase starts
    // here. The counts below then begin at the start of a phase.
    frame(0.25f);
    EXPECT_EQ(lights(), red);
    int frames = 0;
    // Counts the frames up to and including the one that changes the light, so 21 frames of 0.5 s
    // give the phase's length of 10.5 s. The frame that ends one phase also shows the next, so the
    // following loops start their count without an extra frame.
    for (; lights() == red; ++frames) frame(0.5f);
    EXPECT_EQ(frames, 21) << "red for 10.5 s";
    EXPECT_EQ(lights(), green);
    for (frames = 0; lights() == green; ++frames) frame(0.5f);
    EXPECT_EQ(frames, 20) << "green for 10.0 s";
    EXPECT_EQ(lights(), yellow);
    for (frames = 0; lights() == yellow; ++frames) frame(0.5f);
    EXPECT_EQ(frames, 1) << "yellow for 0.5 s";
    EXPECT_EQ(lights(), red);
}

TEST_F(TextureAnimation, LightBarsFillAndEmpty) {
    // Both records have period 0 and so advance one step per frame, whatever its length. The
    // second bar's target is 0x20 bytes on, which is entry 16, clear of the first bar's ten
    // entries.
    anims({{7}, {8, 0, 0, 0, 0, 0.0f, kPalette + 0x20}});
    for (int k = 0; k < 10; ++k) frame(0.1f);
    EXPECT_EQ(palette(10), std::vector<std::uint16_t>(10, 0xF001));
    // Frame k runs step k, so this ends with step 21. The first bar is then dark and its step
    // counter back at 0, while the second bar, with a longer cycle, is still lit.
    for (int k = 10; k < 22; ++k) frame(0.1f);
    EXPECT_EQ(palette(10), std::vector<std::uint16_t>(10, 0x3085)) << "emptied at step 21";
    EXPECT_EQ(runtime::mem_u8(rdram(), kAnims + ta::kStep), 0);
    std::vector<std::uint16_t> bar;
    for (std::uint32_t i = 0; i < 15; ++i) bar.push_back(mem_u16(rdram(), kPalette + 0x20 + 2 * i));
    std::vector<std::uint16_t> want(15);
    for (std::uint32_t i = 0; i < 15; ++i) want[i] = static_cast<std::uint16_t>(0x110 + i);
    // The second bar has two halves with colours of their own: entries 0 to 6 and 7 to 14, which
    // together cover all 15.
    for (std::uint32_t i = 0; i < 7; ++i) want[i] = 0xF141;
    for (std::uint32_t i = 7; i < 15; ++i) want[i] = 0xCE73;
    EXPECT_EQ(bar, want) << "steps 0 to 7 light both halves";
    // Steps 22 and 23; the second of them darkens both halves of the second bar.
    for (int k = 22; k < 24; ++k) frame(0.1f);
    bar.clear();
    for (std::uint32_t i = 0; i < 15; ++i) bar.push_back(mem_u16(rdram(), kPalette + 0x20 + 2 * i));
    for (std::uint32_t i = 0; i < 7; ++i) want[i] = 0x3001;
    for (std::uint32_t i = 7; i < 15; ++i) want[i] = 0x1085;
    EXPECT_EQ(bar, want) << "emptied at step 23";
}

TEST_F(TextureAnimation, ScrollsHalveOnTheMipTilesAndWrapOncePerRun) {
    // Tiles 128, 64 and 32 texel-quarters wide, a texture image between them, then the end.
    const auto tiles = [&] {
        // A 0xF2 command sets a tile's size: the upper-left s and t are the low 24 bits of the
        // first word, 12 bits each, and the second word holds the tile number and the lower-right
        // corner. That corner is the width less 4: 0x07C = 124 for 128. The last command lies
        // behind the end command 0xDF and must stay as it is.
        list(kList, {{0xF2000000u, 0x0007C07Cu},
                     {0xFD100000u, 0x80123400u},
                     {0xF2000000u, 0x0103C03Cu},
                     {0xF2000000u, 0x0201C01Cu},
                     {0xDF000000u, 0},
                     {0xF2000000u, 0x0007C07Cu}});
    };
    struct Case {
        const char* what;
        std::uint8_t kind;
        std::int16_t offset, period;
        std::int8_t speed;
        std::int16_t want_offset;
        std::uint32_t want_w0[3];
    };
    // The stored offset moves by speed * 2 ticks and the tile gets a quarter of it, rounded down.
    // Past the period: 100 + 200 = 300, less 128 once is 172, still above 128; 172 / 4 = 43 =
    // 0x2B, then 21 and 10 on the smaller tiles. Below zero: 10 - 40 = -30, plus 128 is 98, which
    // gives 24, 12 and 6. Kind 9 writes the s field, kind 10 the t field.
    const Case cases[] = {
        {"s, 80 quarters", 9, 0, 256, 40, 80, {0xF2014000u, 0xF200A000u, 0xF2005000u}},
        {"t, 80 quarters", 10, 0, 256, 40, 80, {0xF2000014u, 0xF200000Au, 0xF2000005u}},
        {"s, past the period once", 9, 100, 128, 100, 172, {0xF202B000u, 0xF2015000u, 0xF200A000u}},
        {"s, below zero once", 9, 10, 128, -20, 98, {0xF2018000u, 0xF200C000u, 0xF2006000u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tiles();
        // The case's period goes into the record's last, where a scroll keeps its wrap length. The
        // record's own period stays 0, so the scroll runs on this frame.
        Anim a{c.kind, c.offset, c.period, c.speed};
        a.target = kList;
        anims({a});
        frame(0.1f, 2);
        EXPECT_EQ(runtime::mem_s16(rdram(), kAnims + ta::kFirst), c.want_offset);
        EXPECT_EQ(word(kList), c.want_w0[0]);
        EXPECT_EQ(word(kList + 16), c.want_w0[1]);
        EXPECT_EQ(word(kList + 24), c.want_w0[2]);
        EXPECT_EQ(word(kList + 12), 0x80123400u) << "other commands are passed over";
        EXPECT_EQ(word(kList + 40), 0xF2000000u) << "nothing after the end command";
    }
    // Equal widths never halve; the lower-right fields are set when given.
    list(kList, {{0xF2000000u, 0x0007C07Cu}, {0xF2000000u, 0x0107C07Cu}, {0xDF000000u, 0}});
    // s is set to 12 and the -1 leaves t at 0; written as a value it would fill the low 12 bits.
    // The last two arguments replace the lower-right s and t, and the tile number in the top byte
    // of the second word is kept.
    m_.call().u32(kList).s32(12).s32(-1).s32(0x123).s32(0x45).call(game::routine::texture_scroll_apply);
    EXPECT_EQ(word(kList), 0xF200C000u);
    EXPECT_EQ(word(kList + 8), 0xF200C000u);
    EXPECT_EQ(word(kList + 4), 0x00123045u);
    EXPECT_EQ(word(kList + 12), 0x01123045u);
}

TEST_F(TextureAnimation, FlipBooksStepBothWaysAndSetTheTargetImage) {
    // The image command is the second one, so its address is the word at kList + 12. That is the
    // word a flip changes.
    list(kList, {{0xE7000000u, 0}, {0xFD100000u, 0x80109999u}, {0xDF000000u, 0}});
    write_u32(rdram(), kTargetEntry + 0x18, kList);
    for (std::uint32_t k = 0; k < 3; ++k) {
        // All three frames share one entry, and only their images differ. The flip-book's target
        // is the entry of one of its frames, chosen by index, so whichever is chosen the change
        // lands in kList.
        write_u32(rdram(), kFrames + 12 * k + tf::kFrameEntry, kTargetEntry);
        write_u32(rdram(), kFrames + 12 * k + tf::kFrameImage, 0x80100000u + 0x1000 * k);
    }
    const auto flip = [&](std::int16_t direction, std::int16_t frame_now, std::uint32_t frames) {
        write_u16(rdram(), kFlips + tf::kCount, 3);
        write_u16(rdram(), kFlips + tf::kTarget, 0);
        write_u16(rdram(), kFlips + tf::kDirection, static_cast<std::uint16_t>(direction));
        write_u16(rdram(), kFlips + tf::kFrame, static_cast<std::uint16_t>(frame_now));
        // With 0.2 s left, a frame of 0.3 s flips and one of 0.1 s does not.
        write_f32(rdram(), kFlips + tf::kTime, 0.2f);
        write_f32(rdram(), kFlips + tf::kDuration, 0.5f);
        write_u32(rdram(), kFlips + tf::kFrames, frames);
        // Zeroes the halfword just behind the record, where a second flip-book would begin.
        write_u16(rdram(), kFlips + tf::kSize, 0);
    };
    // No timed records, so the flip-book alone can change the display list.
    anims({});
    flip(1, 2, kFrames);
    frame(0.3f);
    EXPECT_EQ(mem_u16(rdram(), kFlips + tf::kFrame), 0) << "forwards from the last frame to the first";
    EXPECT_EQ(word(kList + 12), 0x80100000u);
    // Unlike the palette timers, which would carry the 0.1 s over and read 0.4, a flip-book
    // restarts from its full duration.
    EXPECT_EQ(runtime::mem_f32(rdram(), kFlips + tf::kTime), 0.5f) << "the overshoot is dropped";
    flip(0, 0, kFrames);
    frame(0.3f);
    EXPECT_EQ(mem_u16(rdram(), kFlips + tf::kFrame), 2) << "backwards from the first frame to the last";
    EXPECT_EQ(word(kList + 12), 0x80102000u);
    flip(0, 2, kFrames);
    frame(0.1f);
    EXPECT_EQ(mem_u16(rdram(), kFlips + tf::kFrame), 2) << "not yet";

    // A frame whose list drew no image was bound as 0: the target keeps its image.
    write_u32(rdram(), kFrames + 12 * 1 + tf::kFrameImage, 0);
    flip(1, 0, kFrames);
    frame(0.3f);
    // The frame number still advances; only the image stays, here the one the backward flip set.
    EXPECT_EQ(mem_u16(rdram(), kFlips + tf::kFrame), 1);
    EXPECT_EQ(word(kList + 12), 0x80102000u);

    // An entry whose display list is itself the frame takes the frame's word as its list.
    write_u32(rdram(), kFrames + 12 * 1 + tf::kFrameImage, 0x80101000u);
    write_u32(rdram(), kTargetEntry + 0x1C, 0x08000000u);
    flip(1, 0, kFrames);
    frame(0.3f);
    // The pointer in the entry itself is replaced here, not the image address inside kList.
    EXPECT_EQ(word(kTargetEntry + 0x18), 0x80101000u);
}

TEST_F(TextureAnimation, NothingRunsInTheMemoryKeepingModeWithoutTheExpansionAndSomeFlipBooksRestOnTracksZeroToFive) {
    anims({{0, 0, 1, 0, 4, 0.1f}});
    write_u16(rdram(), kFlips + tf::kCount, 3);
    write_f32(rdram(), kFlips + tf::kTime, 0.2f);
    // This frames address marks the flip-book as one that rests when memory is short. Its timer
    // stays above 0 throughout the test, so no flip comes due.
    write_u32(rdram(), kFlips + tf::kFrames, game::kLowMemorySkippedFrames);
    write_u8(rdram(), game::g_ram_expanded.address, 0);
    // Both conditions are needed to stop everything: no expansion and this mode bit. With the mode
    // back at 0 the timed record counts down again, from 0.1 to 0.05.
    write_u32(rdram(), game::g_game_mode.address, 0x8);
    frame(0.5f);
    EXPECT_EQ(palette(2), (std::vector<std::uint16_t>{0x100, 0x101}));
    EXPECT_EQ(time(), 0.1f);
    write_u32(rdram(), game::g_game_mode.address, 0);
    frame(0.05f);
    EXPECT_EQ(time(), 0.05f);
    EXPECT_EQ(runtime::mem_f32(rdram(), kFlips + tf::kTime), 0.2f) << "the low-memory frames rest on track 2";
    write_u8(rdram(), game::g_current_track.address, 7);
    // The lists are looked up by track, so track 7 needs its own pointer to the same flip-book.
    write_u32(rdram(), game::g_texture_flip_lists.address + 4 * 7, kFlips);
    frame(0.05f);
    EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), kFlips + tf::kTime), 0.15f) << "but run on track 7";
}

TEST_F(TextureAnimation, BindingLooksEveryNameUpAndStartsTheTimers) {
    constexpr std::uint32_t kPaletteEntry = 0x80270000u, kImageEntry = 0x80270100u, kFlagged = 0x80270200u;
    write_u32(rdram(), kPaletteEntry + 0x14, 0x80280000u);
    write_u32(rdram(), kImageEntry + 0x18, kList);
    write_u32(rdram(), kFlagged + 0x18, 0x80290000u);
    write_u32(rdram(), kFlagged + 0x1C, 0x08000000u);
    list(kList, {{0xE7000000u, 0}, {0xFD100000u, 0x80123400u}, {0xDF000000u, 0}});
    write_f32(rdram(), game::kTextureAnimStartTime, 3.0f);
    // Five loaded slots make slot 4 the last one to search, the third number in the logged call.
    write_u8(rdram(), game::g_resource_slot_count.address, 5);
    // Names are their own addresses: 1 a palette, 2 an image, 3 a flagged image, others missing.
    const auto lookup = [](std::uint32_t found_for_1, std::uint32_t found_for_2, std::uint32_t found_for_3) {
        // Captures by value because the returned fake runs long after lookup's own parameters are
        // gone. A name outside 1 to 3 gives 0, the answer for an asset that was not found.
        return [=](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            const auto name = static_cast<std::uint32_t>(ctx->r[runtime::kA0]) - kNames;
            runtime::return_u32(ctx, name == 1 ? found_for_1 : name == 2 ? found_for_2 : name == 3 ? found_for_3 : 0);
        };
    };
    // Logs the first, third, fourth and fifth arguments. The fifth is passed on the stack, 16
    // bytes above the stack pointer, behind the space the calling convention reserves for the four
    // register arguments. kNames ends in a zero byte, so the low byte of the address is the name's
    // number.
    calls_.add("palette", game::routine::palette_asset_find, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        return std::to_string(ctx->r[runtime::kA0] & 0xFF) + "," + std::to_string(ctx->r[runtime::kA2]) + "," +
               std::to_string(ctx->r[runtime::kA3]) + "," +
               std::to_string(mem_u32(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kSp]) + 16));
    });
    calls_.on("palette", lookup(kPaletteEntry, 0, 0));
    calls_.add("image", game::routine::image_asset_find);
    calls_.on("image", lookup(0, kImageEntry, kFlagged));
    // The targets of 0x1234 and times of 9.0 are markers: a changed value shows that binding wrote
    // the field. All three timers must restart at 3.0, including that of the record whose name is
    // missing.
    anims({{0, 0, 0, 0, 0, 9.0f, 0x1234}, {5, 0, 0, 0, 0, 9.0f, 0x1234}, {9, 0, 0, 0, 0, 9.0f, 0x1234}});
    write_u32(rdram(), kAnims + ta::kName, kNames + 1);
    write_u32(rdram(), kAnims + ta::kSize + ta::kName, kNames + 7);
    write_u32(rdram(), kAnims + 2 * ta::kSize + ta::kName, kNames + 2);
    write_u16(rdram(), kFlips + tf::kCount, 3);
    write_u16(rdram(), kFlips + tf::kTarget, 1);
    write_f32(rdram(), kFlips + tf::kDuration, 0.75f);
    write_u32(rdram(), kFlips + tf::kFrames, kFrames);
    for (std::uint32_t k = 0; k < 3; ++k) {
        // Frame 0 is the plain image, frame 1 the flagged one, and frame 2 has a name no lookup
        // finds. The 0x5555 below shows whether a frame's image word was written.
        write_u32(rdram(), kFrames + 12 * k, kNames + (k == 0 ? 2 : k == 1 ? 3 : 9));
        write_u32(rdram(), kFrames + 12 * k + 8, 0x5555);
    }
    write_u16(rdram(), kFlips + tf::kSize, 0);
    m_.call().call(game::routine::track_texture_anims_bind);
    EXPECT_EQ(word(kAnims + ta::kTarget), 0x80280000u) << "a palette's colour table";
    EXPECT_EQ(word(kAnims + ta::kSize + ta::kTarget), 0x1234u) << "a missing name leaves the record";
    EXPECT_EQ(word(kAnims + 2 * ta::kSize + ta::kTarget), kList) << "an image's display list";
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(time(i), 3.0f);
    EXPECT_EQ(calls_.log()[0], "1,0,4,1") << "name, first slot, last loaded slot, and 1";
    // Binding fills in two words per frame: the entry found, and what a flip will later put into
    // the target.
    EXPECT_EQ(word(kFrames + 4), kImageEntry);
    EXPECT_EQ(word(kFrames + 8), 0x80123400u) << "the image its display list draws";
    EXPECT_EQ(word(kFrames + 12 + 8), 0x80290000u) << "a flagged entry's display list itself";
    EXPECT_EQ(word(kFrames + 24 + 8), 0x5555u) << "a missing frame stays unbound";
    // The flip-book starts with its whole duration left and on the frame given as its target, 1.
    EXPECT_EQ(runtime::mem_f32(rdram(), kFlips + tf::kTime), 0.75f);
    EXPECT_EQ(mem_u16(rdram(), kFlips + tf::kFrame), 1);

    // A track kept for a retry keeps its flip-books.
    write_u32(rdram(), kFrames + 8, 0x6666);
    write_u8(rdram(), game::g_race_restart.address, 1);
    m_.call().call(game::routine::track_texture_anims_bind);
    EXPECT_EQ(word(kFrames + 8), 0x6666u);
}

TEST_F(TextureAnimation, DisplayListFindImageStopsAtTheEnd) {
    // The 0xDE command also carries an address, but that of another display list, so it must not
    // be taken for an image. The search goes on to the 0xFD command behind it.
    list(kList, {{0xE7000000u, 0}, {0xDE000000u, 0x80300000u}, {0xFD100000u, 0x80123400u}, {0xDF000000u, 0}});
    EXPECT_EQ(m_.call().u32(kList).call(game::routine::display_list_find_image), 0x80123400u);
    // The image now stands behind the end command. The result 0 is what binding stores for a frame
    // without an image, and a flip to such a frame leaves the target alone.
    list(kList, {{0xE7000000u, 0}, {0xDF000000u, 0}, {0xFD100000u, 0x80123400u}});
    EXPECT_EQ(m_.call().u32(kList).call(game::routine::display_list_find_image), 0u);
}

}  // namespace
}  // namespace race_support_test
