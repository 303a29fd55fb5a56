// The course's object loading against recording fakes of the image and object-definition
// lookups and the scene nodes: the colour triples as RGBA5551 words, the side colours, the
// model handles from formatted names (with the game's own formatter), the course images and
// handles, the front-end path, and the decal choices.
#include "game/world/course_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/game_mode.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/system/c_library/memory_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_course_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// string() hands out addresses upward from here, so a test may place up to 0x10000 bytes of names
// before they would run into kTable.
constexpr std::uint32_t kStrings = 0x80300000u;
constexpr std::uint32_t kTable = 0x80310000u;  // slot 1's image entries

// Copies a zero-terminated guest string byte by byte and gives up after 64 characters, so a
// pointer to unterminated memory yields a long log entry instead of an endless read.
std::string guest_text(const std::uint8_t* rdram, std::uint32_t at) {
    std::string out;
    for (std::uint32_t i = 0; i < 64 && mem_u8(rdram, at + i) != 0; ++i)
        out += static_cast<char>(mem_u8(rdram, at + i));
    return out;
}

// Each test writes the tables the loader reads, calls a routine through run() and then checks both
// the log of faked calls and the guest memory the routine left behind.
class CourseObjects : public ::testing::Test {
protected:
    // The registered rows are the routines that run for real; whatever is added to calls_ is
    // replaced by a fake. The lookups therefore see names the real formatter has built.
    CourseObjects() {
        test_support::GuestMachine::register_rows(game::course_objects_rows());
        test_support::GuestMachine::register_rows(game::formatted_output_rows());
        test_support::GuestMachine::register_rows(game::memory_routine_rows());
        namespace r = game::routine;
        // Argument 1, the address that receives the handle, is left out of the log text; the
        // handler below uses it and the tests check its effect in memory.
        calls_.add("find", r::image_asset_find, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "find(" + guest_text(rdram, runtime::arg_u32(rdram, ctx, 0)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 2)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 3)) + ")";
        });
        // Names starting with "IMG" are found in slot 1 at the index their last digit gives.
        calls_.on("find", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::string name = guest_text(rdram, runtime::arg_u32(rdram, ctx, 0));
            const std::uint32_t handle_at = runtime::arg_u32(rdram, ctx, 1);
            // A name that is not found still writes its handle, as 0, and returns a null entry, so
            // a stale handle cannot pass for a result.
            if (name.rfind("IMG", 0) != 0) {
                write_u16(rdram, handle_at, 0);
                runtime::return_u32(ctx, 0);
                return;
            }
            // The name has to end in a digit, because the last character is turned straight into
            // the index.
            const std::uint32_t index = static_cast<std::uint32_t>(name.back() - '0');
            // The slot goes above bit 10 and the index below it: IMG7 gives the handle 0x0407 and
            // the entry kTable + 252.
            write_u16(rdram, handle_at, static_cast<std::uint16_t>(1u << 10 | index));
            runtime::return_u32(ctx, kTable + 36 * index);
        });
        calls_.add("def", r::object_def_find, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "def(" + guest_text(rdram, runtime::arg_u32(rdram, ctx, 0)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 1)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 2)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 3)) + ")";
        });
        // The upper half is filled on purpose. The handle tables hold 16-bit values, so the tests
        // expect just 0x42 to arrive there.
        calls_["def"].returns({0xFFFF0042u});
        calls_.add("reset", r::fe_display_slots_reset);
        calls_.add("setflags", r::scene_node_set_flags, 3);
        calls_.add("clearflags", r::scene_node_clear_flags, 3);
        calls_.add("texture", r::scene_node_set_texture, 3);
        // With three slots loaded the highest slot number is 2, which is the last operand in the
        // find entries the tests expect.
        write_u8(rdram(), game::g_resource_slot_count.address, 3);
        write_u32(rdram(), game::g_texture_tables.address + 8, kTable);
        // Must be set before the first string() call below, since at_ starts as 0 and the suffixes
        // would otherwise be written at guest address 0.
        at_ = kStrings;
        // The format joins an entry name and a suffix, and the suffixes placed next are _0, _1 and
        // _2, so CAR becomes CAR_0, CAR_1 and CAR_2.
        place(game::kModelNameFormat, "%s%s");
        for (std::uint32_t k = 0; k < 3; ++k)
            write_u32(rdram(), game::kModelNameSuffixes + 4 * k, string("_" + std::to_string(k)));
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void place(std::uint32_t address, const std::string& text) {
        // The loop runs one step past the text, and that extra step writes the terminating zero.
        for (std::size_t i = 0; i <= text.size(); ++i)
            write_u8(rdram(), address + static_cast<std::uint32_t>(i),
                     i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
    // Places a string among the test's strings and returns its address.
    std::uint32_t string(const std::string& text) {
        // Kept before at_ moves past the text and its terminator, so that the caller gets the
        // start of this string and the next one begins right after it.
        const std::uint32_t address = at_;
        for (std::size_t i = 0; i <= text.size(); ++i)
            write_u8(rdram(), at_ + static_cast<std::uint32_t>(i),
                     i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
        at_ += static_cast<std::uint32_t>(text.size() + 1);
        return address;
    }
    Log run(std::uint32_t routine, std::vector<std::int32_t> args) {
        // Clearing first makes the returned log hold this call alone, which lets one test call
        // run() repeatedly and compare whole logs.
        calls_.clear();
        runtime::GuestCall call = machine_.call();
        for (const std::int32_t a : args) call.s32(a);
        call.call(routine);
        return calls_.log();
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::uint32_t at_ = 0;
};

TEST_F(CourseObjects, ColourTriplesBecomeRgba5551WordsWithAlphaSet) {
    struct Row {
        std::uint8_t r, g, b;
        std::uint32_t word;
    };
    // For 8, 16, 32 the top five bits are 1, 2 and 4, giving 0x0800 + 0x0080 + 0x0008 + 1 =
    // 0x0889. The row 7, 7, 3 has nothing above the low three bits, so just the alpha bit remains.
    for (const Row& row :
         {Row{255, 255, 255, 0xFFFF}, Row{0, 0, 0, 0x0001}, Row{8, 16, 32, 0x0889}, Row{7, 7, 3, 0x0001},
          Row{0xF8, 0, 0, 0xF801}, Row{0, 0xF8, 0, 0x07C1}, Row{0, 0, 0xF8, 0x003F}}) {
        // An RGBA5551 reference: each channel's top five bits in place.
        const std::uint32_t reference = (static_cast<std::uint32_t>(row.r >> 3) << 11) |
                                        (static_cast<std::uint32_t>(row.g >> 3) << 6) |
                                        (static_cast<std::uint32_t>(row.b >> 3) << 1) | 1u;
        // Checks the table's literal against the formula first, so a mistyped row shows up apart
        // from an error in the routine.
        EXPECT_EQ(reference, row.word);
        EXPECT_EQ(game::palette_colour_word(row.r, row.g, row.b), row.word)
            << int{row.r} << "," << int{row.g} << "," << int{row.b};
    }
    // Each channel follows its own course, red rising in steps of 8, green falling and blue rising
    // by 1, so swapped channels would give different words. Palette entries are four bytes apart
    // and the fourth byte is not set here.
    for (std::uint32_t i = 0; i < 32; ++i) {
        write_u8(rdram(), game::kFePalette + 4 * i, static_cast<std::uint8_t>(8 * i));
        write_u8(rdram(), game::kFePalette + 4 * i + 1, static_cast<std::uint8_t>(255 - 8 * i));
        write_u8(rdram(), game::kFePalette + 4 * i + 2, static_cast<std::uint8_t>(i));
    }
    EXPECT_TRUE(run(game::routine::course_objects_load, {0}).empty()) << "a0 0 converts the colours only";
    for (std::uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(mem_u32(rdram(), game::g_palette_colours.address + 4 * i),
                  game::palette_colour_word(static_cast<std::uint8_t>(8 * i), static_cast<std::uint8_t>(255 - 8 * i),
                                            static_cast<std::uint8_t>(i)));
    }
    EXPECT_EQ(mem_u32(rdram(), game::kSideColourTable), 0x0B051A10u) << "11, 5, 26, 16";
}

TEST_F(CourseObjects, ALoadFillsTheModelHandlesCourseImagesAndHandles) {
    // Name number 2 is the one that byte 1 of each model entry selects below, so the thirteen
    // models share the name CAR.
    write_u32(rdram(), game::kModelEntryNames + 4 * 2, string("CAR"));
    for (std::uint32_t k = 0; k < 13; ++k) {
        write_u8(rdram(), game::g_model_entries.address + 8 * k + 1, 2);
        // The slots run 0, 1, 2, 0 and so on, so that a loader using one fixed slot for every
        // model would be noticed.
        write_u16(rdram(), game::g_model_resource_handles.address + 2 * k, static_cast<std::uint16_t>(k % 3));
        write_u8(rdram(), game::g_model_flags.address + k, 1);
    }
    for (std::uint32_t i = 0; i < 24; ++i)
        write_u32(rdram(), game::kCourseImageNames + 4 * i,
                  i % 2 == 0 ? string("IMG" + std::to_string(i % 10)) : string("NONE"));
    write_u32(rdram(), game::kSharedPartName, string("PART"));
    for (std::uint32_t i = 0; i < 10; ++i)
        write_u32(rdram(), game::kCourseImageHandleNames + 4 * i,
                  i == 3 ? string("MISSING") : string("IMG" + std::to_string(i)));
    // A marker inside the model records; it can become 0 only if the load clears them.
    write_u32(rdram(), game::g_models.address + 100, 0xAAAA);
    const Log log = run(game::routine::course_objects_load, {1});

    EXPECT_EQ(mem_u32(rdram(), game::g_models.address + 100), 0u) << "the model records are cleared";
    // Each model makes three lookups, one for each suffix, so entries 0 to 2 belong to model 0 and
    // entry 4 is model 1's second part.
    EXPECT_EQ(log[0], "def(CAR_0,0,0,1)");
    EXPECT_EQ(log[4], "def(CAR_1,1,1,1)") << "each model's own slot";
    for (std::uint32_t k = 0; k < 13; ++k) EXPECT_EQ(mem_u8(rdram(), game::g_model_flags.address + k), 0);
    // Three handles per model make this index 38, the last part of the thirteenth model.
    EXPECT_EQ(mem_u16(rdram(), game::g_object_handle_table.address + 2 * (3 * 12 + 2)), 0x42);
    // Thirteen models with three lookups each fill entries 0 to 38, so the 24 course images start
    // here and end at entry 62.
    EXPECT_EQ(log[39], "find(IMG0,0,2)") << "every loaded slot";
    // Odd entries were named NONE and must hold a null address. Entry 14 was named IMG4 and must
    // hold kTable + 144.
    for (std::uint32_t i = 0; i < 24; ++i) {
        EXPECT_EQ(mem_u32(rdram(), game::kWheelTextures + 4 * i), i % 2 == 0 ? kTable + 36 * (i % 10) : 0u) << i;
    }
    EXPECT_EQ(log[63], "def(PART,0,2,1)");
    EXPECT_EQ(mem_u16(rdram(), game::kCourseObjectDefs), 0x42);
    for (std::uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(mem_u16(rdram(), game::g_point_effect_frames.address + 2 * i), i == 3 ? 0 : (1u << 10 | i)) << i;
    }
    // 39 part lookups, 24 images, 1 shared part and 10 image handles.
    EXPECT_EQ(log.size(), 74u);
}

TEST_F(CourseObjects, OnAFrontEndScreenTheModelHandlesAreClearedInstead) {
    write_u32(rdram(), game::g_game_mode.address, game::mode_bit::kOptionsControls);
    // Fills past the cleared range as well, so the test can see where the clearing ends.
    for (std::uint32_t h = 0; h < 160; ++h) write_u16(rdram(), game::g_object_handle_table.address + 2 * h, 0x77);
    const Log log = run(game::routine::course_objects_load, {1});
    EXPECT_EQ(log[0], "reset");
    // 52 models with three handles each cover indices 0 to 155. Index 156 is checked separately as
    // the shared part, and 157 is the first one expected to keep the filler.
    EXPECT_EQ(mem_u16(rdram(), game::g_object_handle_table.address + 2 * 155), 0);
    EXPECT_EQ(mem_u16(rdram(), game::g_object_handle_table.address + 2 * 157), 0x77) << "only the first 52 models";
    EXPECT_EQ(mem_u16(rdram(), game::kCourseObjectDefs), 0xFFFF) << "the shared part (model 52's first) is looked up";
}

TEST_F(CourseObjects, ModelNamesThatWouldOverrunTheNameBufferAreNotLookedUp) {
    // Thirty letters, a two-character suffix and the terminator need 33 bytes. The accepted name
    // below needs 23, so the two cases stand on either side of the limit without fixing its exact
    // value.
    write_u32(rdram(), game::kModelEntryNames + 4 * 7, string(std::string(30, 'L')));
    EXPECT_TRUE(run(game::routine::asset_name_format_load, {4, 7, 1}).empty());
    // Model 4's first handle reads 0xFFFF when the lookup is skipped, which tells it apart from
    // the 0 of a cleared table.
    EXPECT_EQ(mem_u16(rdram(), game::g_object_handle_table.address + 2 * (3 * 4)), 0xFFFF);
    write_u32(rdram(), game::kModelEntryNames + 4 * 8, string(std::string(20, 'S')));
    EXPECT_EQ(run(game::routine::asset_name_format_load, {4, 8, 1}).size(), 3u);
}

TEST_F(CourseObjects, TheDecalChoiceHidesOrShowsANamedImage) {
    for (std::uint32_t c = 0; c < 11; ++c)
        write_u32(rdram(), game::kDecalImageNames + 4 * c,
                  c == 5 ? string("GONE") : string("IMG" + std::to_string(c % 10)));
    // A group spans 832 bytes, which is 13 models of 64 bytes, so this is the record of model 3 in
    // group 2. The word at 0x14 holds the node number that the expected calls carry.
    const std::uint32_t record = game::g_models.address + 832 * 2 + 64 * 3;
    write_u32(rdram(), record + 0x14, 37);
    struct Row {
        std::int32_t model, group, choice;
        Log log;
    };
    // The log prints arguments as signed decimals, so an address from 0x80000000 up appears as a
    // negative number and has to be converted the same way.
    const std::string image7 = std::to_string(static_cast<std::int32_t>(kTable + 36 * 7));
    // Choice -1 hides the node by setting flag 4. Choices 0 to 10 look up a name, set the texture
    // and clear the flag, even when the lookup gives a null image. Choices 11 and -2, group 4 and
    // model 13 must make no call at all, not even the lookup.
    const std::vector<Row> rows = {
        {3, 2, -1, {"setflags(37,0,4)"}},
        {3, 2, 7, {"find(IMG7,0,2)", "texture(37," + image7 + ",-1)", "clearflags(37,0,4)"}},
        {3, 2, 5, {"find(GONE,0,2)", "texture(37,0,-1)", "clearflags(37,0,4)"}},
        {3, 2, 11, {}},
        {3, 2, -2, {}},
        {3, 4, 1, {}},
        {13, 0, 1, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(run(game::routine::model_parts_apply_by_name, {row.model, row.group, row.choice}), row.log)
            << row.model << "/" << row.group << "/" << row.choice;
    }
}

}  // namespace
}  // namespace world_course_test
