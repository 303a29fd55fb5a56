// The start countdown against recording fakes of the instance, image, sound and timer routines:
// the number's depth worked by hand, one sound per number change with four views, the image
// and quad every view takes, the removal, and a full instance table.
#include "game/ui/race_countdown.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/core_services/asset_instances.h"
#include "game/core_services/view_records.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace ui_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace ue = game::ui_element;

// Guest address of the first of four stand-alone elements, 0x100 bytes apart, one per view; the
// creation fake returns them.
constexpr std::uint32_t kElements = 0x80283000u;

// Runs the update with four views, the largest case here, and replaces the routines it calls with
// fakes. The fakes' log shows the order of calls, while the elements and countdown globals are
// read straight from guest memory.
class RaceCountdown : public ::testing::Test {
protected:
    RaceCountdown() {
        test_support::GuestMachine::register_rows(game::race_countdown_rows());
        calls_.add("timer", game::routine::frame_timer_remaining);
        // The lambda reads remaining_ when it is called, so a test can change the time between
        // updates without setting the fake up again. The result is a float and goes back through
        // return_f32.
        calls_.on("timer",
                  [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_f32(ctx, remaining_); });
        // The turn by the view's matrix left out: the corner is copied as it is.
        calls_.add("turn", game::routine::vec3_mul_mat3_transposed_flip_x);
        // Argument 0 is the source vector and argument 1 the destination; copying the three floats
        // unchanged keeps the depth readable in the stored corner.
        calls_.on("turn", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            for (std::uint32_t a = 0; a < 3; ++a) {
                write_f32(rdram, runtime::arg_u32(rdram, ctx, 1) + 4 * a,
                          mem_f32(rdram, runtime::arg_u32(rdram, ctx, 0) + 4 * a));
            }
        });
        calls_.add("find", game::routine::image_asset_find);
        // The answer is a halfword stored through the second argument, so the fake has to write to
        // guest memory and not just return a value.
        calls_.on("find", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            write_u16(rdram, runtime::arg_u32(rdram, ctx, 1), 0x0C07);
        });
        // Only the fifth argument, the flags, is logged, because it is what differs from view to
        // view in the checks.
        calls_.add("create", game::routine::ui_element_create, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "create(flags " + std::to_string(runtime::arg_u32(rdram, ctx, 4)) + ")";
        });
        calls_["create"].returns({kElements, kElements + 0x100, kElements + 0x200, kElements + 0x300});
        calls_.add("repoint", game::routine::func_8008C074, 1);
        calls_.add("release", game::routine::ui_element_release, 1);
        // Logs the third argument, the number being formatted, so a test sees which number the
        // name was built for.
        calls_.add("name", game::routine::sprintf, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "name(" + std::to_string(runtime::arg_s32(rdram, ctx, 2)) + ")";
        });
        calls_.add("sound", game::routine::sound_play, 4);
        write_u16(rdram(), game::g_view_count.address, 4);
        write_u8(rdram(), game::g_sound_effects_enabled.address, 1);
        write_u8(rdram(), game::g_resource_slot_count.address, 4);
        write_f32(rdram(), game::kCountdownTimeOffset, 0.5f);
        // The views' first position coordinates are 0, 100, 200 and 300, so no two views share a
        // position.
        for (std::uint32_t v = 0; v < 4; ++v)
            write_f32(rdram(), game::view_record(v) + game::view_field::kPosition, 100.0f * static_cast<float>(v));
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // One update; the calls other than the timer's and the turns.
    Log update(bool active, std::int16_t number = -1) {
        // The number is stored as a halfword, so -1, meaning no number, becomes 0xFFFF.
        write_u16(rdram(), game::g_countdown_number.address, static_cast<std::uint16_t>(number));
        calls_.clear();
        machine_.call().u32(active ? 1 : 0).call(game::routine::race_countdown_update);
        Log log;
        // The image lookups are dropped as well, which leaves creation, repointing, naming, sound
        // and release in their order.
        std::copy_if(calls_.log().begin(), calls_.log().end(), std::back_inserter(log),
                     [](const std::string& c) { return c != "timer" && c != "turn" && c != "find"; });
        return log;
    }
    std::uint32_t element_word(std::uint32_t v) { return mem_u32(rdram(), game::g_countdown_elements.address + 4 * v); }

    float remaining_ = 10.0f;
    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(RaceCountdown, TheNumberRecedesWithinEachSecondButComesNoCloserThanFive) {
    struct Case {
        float remaining, depth;
    };
    // t = remaining - 0.5; depth = 12 x (t - trunc(t)), at least 5.
    for (const Case& c : {Case{2.8f, 5.0f}, Case{2.95f, 5.4f}, Case{1.25f, 9.0f}, Case{3.5f, 5.0f}}) {
        remaining_ = c.remaining;
        update(true, 3);
        // Offset 8 is the third float of the first corner, its depth.
        EXPECT_FLOAT_EQ(mem_f32(rdram(), game::g_countdown_corners.address + 8), c.depth) << c.remaining;
    }
}

TEST_F(RaceCountdown, EachNumberChangePlaysOneSoundWhateverTheNumberOfViews) {
    // The first update only creates the elements: no name, sound or repoint is logged even though
    // the number is already 3. 33473 is 0x82C1, 0x82C0 with bit 0 for view 0, and view 3 has bit
    // 3, 0x82C8 or 33480.
    EXPECT_EQ(update(true, 3),
              (Log{"create(flags 33473)", "create(flags 33474)", "create(flags 33476)", "create(flags 33480)"}))
        << "flags 0x82C0 with the view's own bit";
    // Creation sets the shown number to 4, not to the 3 passed in, so the next update with 3 still
    // counts as a change and plays its sound.
    EXPECT_EQ(mem_u16(rdram(), game::g_countdown_shown.address), 4u);
    for (std::uint32_t v = 0; v < 4; ++v) {
        EXPECT_EQ(element_word(v), kElements + 0x100 * v);
        // Sets bit 0x8000 together with bit 0x1, to show further down that the update clears the
        // first and keeps the second.
        write_u16(rdram(), kElements + 0x100 * v + ue::kFlags, 0x8001);
    }
    const std::string e3 = std::to_string(static_cast<std::int32_t>(kElements + 0x300));
    // Holds the first three views only. The name and sound come after these and before the fourth
    // view's repoint, so the fourth is appended separately.
    const Log repoint_all{"repoint(" + std::to_string(static_cast<std::int32_t>(kElements)) + ")",
                          "repoint(" + std::to_string(static_cast<std::int32_t>(kElements + 0x100)) + ")",
                          "repoint(" + std::to_string(static_cast<std::int32_t>(kElements + 0x200)) + ")"};
    struct Case {
        std::int16_t number;
        Log sounds;
    };
    // The sounds run 75, 76, 77 for the numbers 3, 2, 1. A repeated number adds neither a name nor
    // a sound, but the four elements are still repointed.
    for (const Case& c : {Case{3, {"name(3)", "sound(75,0,1,0)"}}, Case{3, {}}, Case{2, {"name(2)", "sound(76,0,1,0)"}},
                          Case{1, {"name(1)", "sound(77,0,1,0)"}}, Case{1, {}}}) {
        Log expected = repoint_all;
        expected.insert(expected.end(), c.sounds.begin(), c.sounds.end());
        expected.push_back("repoint(" + e3 + ")");
        EXPECT_EQ(update(true, c.number), expected) << c.number;
        EXPECT_EQ(mem_u16(rdram(), game::g_countdown_shown.address), static_cast<std::uint16_t>(c.number));
    }
    for (std::uint32_t v = 0; v < 4; ++v)
        EXPECT_EQ(mem_u16(rdram(), kElements + 0x100 * v + ue::kFlags), 0x0001u) << "shown once a number came";
    // With sound effects off the number still changes, silently.
    write_u8(rdram(), game::g_sound_effects_enabled.address, 0);
    // The change from 1 to 0 still builds the name; only the sound call is missing.
    Log silent = repoint_all;
    silent.insert(silent.end(), {"name(0)", "repoint(" + e3 + ")"});
    EXPECT_EQ(update(true, 0), silent);
}

TEST_F(RaceCountdown, EndingTheCountdownReleasesEveryViewsNumber) {
    update(true, 3);
    // The number 2 passed here must not survive: ending the countdown releases the four elements
    // in view order and puts the number back to -1.
    EXPECT_EQ(update(false, 2), (Log{"release(" + std::to_string(static_cast<std::int32_t>(kElements)) + ")",
                                     "release(" + std::to_string(static_cast<std::int32_t>(kElements + 0x100)) + ")",
                                     "release(" + std::to_string(static_cast<std::int32_t>(kElements + 0x200)) + ")",
                                     "release(" + std::to_string(static_cast<std::int32_t>(kElements + 0x300)) + ")"}));
    for (std::uint32_t v = 0; v < 4; ++v) EXPECT_EQ(element_word(v), 0u);
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_countdown_number.address), -1);
    // The element words are zero by now, so ending a second time finds nothing to release.
    EXPECT_TRUE(update(false, -1).empty());
}

TEST_F(RaceCountdown, MendAFullInstanceTableLeavesThatViewWithoutANumber) {
    // The second result, 0, is the failed creation for view 1. The fifth is for the retry, and it
    // is reached because clearing the log in update does not restart this list.
    calls_["create"].returns({kElements, 0, kElements + 0x200, kElements + 0x300, kElements + 0x100});
    update(true, 3);
    EXPECT_EQ(element_word(1), 0u);
    // The failure for view 1 does not stop the loop: view 2 still gets its own element.
    EXPECT_EQ(element_word(2), kElements + 0x200);
    // The next frame tries again for that view only.
    const Log log = update(true, 3);
    // The rfind at position 0 is a prefix test, so it counts creations whatever their flags.
    // Exactly one is expected, as the other three views already have an element.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& c) { return c.rfind("create", 0) == 0; }), 1);
    EXPECT_EQ(element_word(1), kElements + 0x100);
}

}  // namespace
}  // namespace ui_test
