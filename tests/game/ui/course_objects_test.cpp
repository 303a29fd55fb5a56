// The course object lookup against a recording fake of the object-definition search: the 229
// names from their four tables in order, entry 79's name switched by either cheat byte, each
// result stored, then the course models set up.
#include "game/ui/course_objects.h"

#include <gtest/gtest.h>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace ui_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_u32;

// Name "addresses" the fake turns into results: entry e's name is kNames + e.
constexpr std::uint32_t kNames = 0x80400000u;
constexpr std::uint32_t kCheatResult = 0x1234;

class CourseObjects : public ::testing::Test {
protected:
    CourseObjects() {
        test_support::GuestMachine::register_rows(game::course_object_rows());
        calls_.add("find", game::routine::object_def_find);
        calls_.on("find", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            names_.push_back(runtime::arg_u32(rdram, ctx, 0));
            EXPECT_EQ(runtime::arg_u32(rdram, ctx, 1), 0u);
            EXPECT_EQ(runtime::arg_u32(rdram, ctx, 2), 5u);
            EXPECT_EQ(runtime::arg_u32(rdram, ctx, 3), 0u);
            const std::uint32_t name = runtime::arg_u32(rdram, ctx, 0);
            runtime::return_u32(ctx, name == game::kCourseObjectCheatName
                                         ? kCheatResult
                                         : (name == kNames + 7 ? 0xFFFFFFFFu : name - kNames));
        });
        calls_.add("models", game::routine::course_instances_setup);
        runtime::write_u8(rdram(), game::g_resource_slot_count.address, 6);
        const auto table = [this](std::uint32_t at, std::uint32_t first, std::uint32_t count) {
            for (std::uint32_t k = 0; k < count; ++k) write_u32(rdram(), at + 4 * k, kNames + first + k);
        };
        table(game::kCourseObjectNamesA, 0, 60);
        table(game::kCourseObjectNamesB, 60, 7);
        table(game::kCourseObjectNamesC, 67, 12);
        table(game::kCourseObjectNamesD, 79, 150);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint16_t result(std::uint32_t e) { return mem_u16(rdram(), game::kCourseObjectDefs + 2 * e); }

    std::vector<std::uint32_t> names_;
    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(CourseObjects, EveryNameIsLookedUpInOrderAndItsResultKept) {
    machine_.call().call(game::routine::course_assets_load);
    ASSERT_EQ(names_.size(), game::kCourseObjectCount);
    // The first table's last word is the fourth table's first: entries 59 and 79 share a name.
    for (std::uint32_t e = 0; e < game::kCourseObjectCount; ++e) EXPECT_EQ(names_[e], kNames + (e == 59 ? 79 : e)) << e;
    EXPECT_EQ(result(0), 0u);
    EXPECT_EQ(result(7), 0xFFFFu) << "not found";
    EXPECT_EQ(result(228), 228u);
    EXPECT_EQ(calls_.log().back(), "models");
    EXPECT_EQ(mem_u16(rdram(), game::kCourseObjectDefs + 2 * 229), 0u) << "nothing past the table";
}

TEST_F(CourseObjects, EitherCheatByteSwitchesEntry79sName) {
    for (const game::GuestGlobal* cheat : {&game::g_cheat_switch_1, &game::g_cheat_switch_2}) {
        runtime::write_u8(rdram(), game::g_cheat_switch_1.address, 0);
        runtime::write_u8(rdram(), game::g_cheat_switch_2.address, 0);
        runtime::write_u8(rdram(), cheat->address, 1);
        names_.clear();
        machine_.call().call(game::routine::course_assets_load);
        EXPECT_EQ(names_[79], game::kCourseObjectCheatName);
        EXPECT_EQ(names_[80], kNames + 80);
        EXPECT_EQ(result(79), kCheatResult);
    }
}

}  // namespace
}  // namespace ui_test
