// The vehicle models against recording fakes: the nodes, flags, textures and colours of a race
// and a front-end model, the race's markers, palette ramps checked against an RGBA5551 model
// written here, the model choice's shown and hidden parts and absent flags, the pieces' release
// and reset, the random variant bit; with the mends for an exhausted heap and a missing palette.
#include "game/world/vehicle_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core_services/scene_nodes.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// Four separate blocks of guest memory, 0x1000 bytes apart. A palette of 256 two-byte colours
// takes 0x200 bytes, so no block runs into the next.
constexpr std::uint32_t kBuffer = 0x80300000u;
constexpr std::uint32_t kEntry = 0x80301000u;
constexpr std::uint32_t kLoaded = 0x80302000u;
constexpr std::uint32_t kSlotPalette = 0x80303000u;

// RGBA5551 blend toward colour b by factor t/255 per channel, as the test's own model of the
// blend routine (the fake returns it so the ramps can be checked end to end).
std::uint16_t blend(std::uint32_t t, std::uint16_t a, std::uint16_t b) {
    // Takes one 5-bit channel out of each colour and mixes them with integer division, which
    // rounds down. With x = 31, y = 0 and t = 8 it gives 31 * 247 / 255 = 30; with t = 0 it gives
    // x unchanged.
    auto ch = [&](int shift) {
        const std::uint32_t x = (a >> shift) & 31u, y = (b >> shift) & 31u;
        return ((x * (255 - t) + y * t) / 255) << shift;
    };
    // Bit 0 comes from `a` alone, so a ramp keeps the alpha bit of its base colour whatever bit 0
    // of `b` holds.
    return static_cast<std::uint16_t>(ch(11) | ch(6) | ch(1) | (a & 1u));
}

// Shared ground for the model tests: guest memory holding one loaded palette and one slot palette,
// and a recorder in place of the routines that the models call. A test presets guest memory, calls
// a routine by its guest address and compares the log and the memory afterwards.
class VehicleModels : public ::testing::Test {
protected:
    VehicleModels() {
        test_support::GuestMachine::register_rows(game::vehicle_models_rows());
        namespace r = game::routine;
        // The number given to `add` is how many arguments go into the log, so this one shows up as
        // "alloc(0,512)". Arguments are logged as signed numbers, which is why the expected
        // strings cast addresses to int32_t: kBuffer appears as -2144337920.
        calls_.add("alloc", r::mem_alloc, 2).returns({kBuffer});
        calls_.add("free", r::mem_free_block, 3);
        calls_.add("recv", game::os::kRecvMesg, 1);
        calls_.add("send", game::os::kSendMesg, 1);
        // The destination and the format come first in sprintf, so argument 2 is the first value
        // to be printed. Logging that one alone keeps buffer addresses out of the expected text.
        calls_.add("sprintf", r::sprintf, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "sprintf(" + std::to_string(runtime::arg_s32(rdram, ctx, 2)) + ")";
        });
        // Logs arguments 2 and 3, the first and last slot to search, and leaves out the two before
        // them.
        calls_.add("find", r::palette_asset_find, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "find(" + std::to_string(runtime::arg_s32(rdram, ctx, 2)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 3)) + ")";
        });
        calls_["find"].returns({kEntry});
        // Added without an argument count, so it is logged as the bare word "blend", which the
        // palette tests count.
        calls_.add("blend", r::color5551_blend);
        calls_.on("blend", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(
                ctx, blend(runtime::arg_u32(rdram, ctx, 0), static_cast<std::uint16_t>(runtime::arg_u32(rdram, ctx, 1)),
                           static_cast<std::uint16_t>(runtime::arg_u32(rdram, ctx, 2))));
        });
        calls_.add("stop", game::os::kStopThread, 1);
        calls_.add("start", game::os::kStartThread, 1);
        // The made-up handle 0x1234 is looked for later in the body node's kind field, which
        // proves that the result of this call was stored there.
        calls_.add("shape", r::vehicle_shape_handle, 2).returns({0x1234});
        calls_.add("texture", r::scene_node_set_texture, 3);
        calls_.add("hide", r::scene_node_set_flags, 3);
        calls_.add("show", r::scene_node_clear_flags, 3);
        // The record that "find" returns holds the address of its colours at +0x14.
        write_u32(rdram(), kEntry + 0x14, kLoaded);
        // The factor 0x8421 is odd, so the 256 values stay distinct after the cut to 16 bits. A
        // colour copied to the wrong index therefore shows up. Entry 1 is 0x8428.
        for (std::uint32_t i = 0; i < 256; ++i)
            write_u16(rdram(), kLoaded + 2 * i, static_cast<std::uint16_t>(0x8421u * i + 7u));
        // Slots are 24 bytes long with the palette address at +0x14. Slot 2 alone gets one here,
        // so the palette tests build model 2.
        write_u32(rdram(), game::kModelSlots + 24 * 2 + 0x14, kSlotPalette);
        // Five loaded slots make 4 the last index, the upper end expected in "find(0,4)".
        write_u8(rdram(), game::g_resource_slot_count.address, 5);
        // One 32-bit word for each colour number, with the RGBA5551 value in the low half. Number
        // 17 gives 0x0841 * 17 + 1 = 0x8C52, and number 31 gives 0xFFE0, so none of the 32 values
        // goes past 16 bits.
        for (std::uint32_t c = 0; c < 32; ++c)
            write_u32(rdram(), game::g_palette_colours.address + 4 * c, 0x0841u * c + 1u);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // Clears the log first, so the result holds the calls of this one build. `entry` counts from
    // zero, while the palette's name uses the number plus one; `a`, `b` and `c` are colour numbers
    // for the three ramps.
    Log palette(std::int32_t m, std::int32_t entry, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        calls_.clear();
        machine_.call().s32(m).s32(entry).u32(a).u32(b).u32(c).call(game::routine::vehicle_palette_build);
        return calls_.log();
    }
    // Model record of vehicle v: node n0 + k at each of its twelve words.
    void nodes(std::uint32_t v, std::int16_t n0) {
        // A record is 64 bytes, or 16 words. Filling them with -1 first leaves the four words that
        // get no node (0x04, 0x08, 0x0C and 0x18) marked as empty.
        for (std::uint32_t off = 0; off < 64; off += 4)
            write_u32(rdram(), game::g_models.address + 64 * v + off, 0xFFFFFFFFu);
        // The position in this list is the distance from n0: body 0, part 1 at 1, decal at 2, the
        // four shared parts at 3 to 6 and the five option parts at 7 to 11. With n0 = 100 the word
        // at 0x1C holds node 103.
        const std::uint32_t offsets[] = {0x00, 0x10, 0x14, 0x1C, 0x20, 0x24, 0x28, 0x2C, 0x30, 0x34, 0x38, 0x3C};
        for (std::uint32_t k = 0; k < 12; ++k) {
            write_u32(rdram(), game::g_models.address + 64 * v + offsets[k],
                      static_cast<std::uint32_t>(n0 + static_cast<std::int16_t>(k)));
        }
    }

    // Members are built in this order and destroyed in reverse, so the recorder goes away before
    // the machine does.
    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// Follows a whole build from the buffer request to the lock's release, then compares all 256
// colours with an expected palette worked out here.
TEST_F(VehicleModels, ThePaletteKeepsTheLoadedColoursButForThreeRampsToBlack) {
    nodes(2, 40);
    // Colour number 0 for the first ramp also turns colours 1 to 31 grey; 9 stands for the case
    // that leaves them as loaded.
    for (const std::uint32_t a : {0u, 9u}) {
        SCOPED_TRACE(a);
        // Both passes write to the same slot. Zeroing it keeps the first pass's colours from being
        // taken for the second's.
        for (std::uint32_t i = 0; i < 256; ++i) write_u16(rdram(), kSlotPalette + 2 * i, 0);
        const Log log = palette(2, 4, a, 17, 31);
        EXPECT_EQ(log.front(), "alloc(0,512)");
        EXPECT_EQ(log[1], "sprintf(5)") << "the entry number plus one names the palette";
        EXPECT_EQ(log[2], "find(0,4)") << "slots 0 .. the last loaded";
        // The first two ramps blend 31 colours and the third 30. The third starts at 96 and ends
        // at 126, so colour 127 keeps its loaded value.
        EXPECT_EQ(std::count(log.begin(), log.end(), "blend"), 31 + 31 + 30);
        // The message sent to the heap lock's queue has to be the last call, after the work buffer
        // has gone back.
        EXPECT_EQ(log.back(), "send(" + std::to_string(static_cast<std::int32_t>(game::g_heap_lock.address)) + ")");
        EXPECT_EQ(
            std::count(log.begin(), log.end(), "free(0," + std::to_string(static_cast<std::int32_t>(kBuffer)) + ",0)"),
            1);

        std::vector<std::uint16_t> expected(256);
        for (std::uint32_t i = 0; i < 256; ++i) expected[i] = static_cast<std::uint16_t>(0x8421u * i + 7u);
        if (a == 0) {
            // Starts at 1 because colour 0 keeps its loaded value even when the others turn grey.
            for (std::uint32_t i = 1; i < 32; ++i) {
                // Red is widened to 8 bits, brightened by a quarter and capped at 255 before going
                // back to 5 bits. Entry 1 is 0x8428: red 16 becomes 128, then 160, then level 20,
                // which gives 0xA529. Red 26 becomes 208, then 260, and is capped to level 31.
                std::uint32_t x = static_cast<std::uint32_t>(static_cast<double>((expected[i] >> 11) << 3) * 1.25);
                if (x >= 256) x = 255;
                // Grey: the same 5-bit level in red, green and blue.
                expected[i] = static_cast<std::uint16_t>(((x >> 3) << 11) | ((x >> 3) << 6) | ((x >> 3) << 1) | 1u);
            }
        }
        const std::uint32_t bases[3] = {a, 17, 31};
        for (std::uint32_t r = 0; r < 3; ++r) {
            const auto base = static_cast<std::uint16_t>(0x0841u * bases[r] + 1u);
            // Ramp r starts at 32, 64 or 96 with the plain base colour. The first blend has factor
            // 0 and repeats it, so entries 32 and 33 are equal.
            expected[32 * (r + 1)] = base;
            // The factor grows by 8 for each entry and ends at 240, or at 232 for the third ramp,
            // so the ramps stop short of full black: a channel of 31 still has 31 * 15 / 255 = 1
            // left at factor 240.
            for (std::uint32_t s = 0; s < (r == 2 ? 30u : 31u); ++s)
                expected[32 * (r + 1) + 1 + s] = blend(8 * s, base, 1);
        }
        // ASSERT ends the test at the first wrong colour instead of printing up to 256 failures.
        for (std::uint32_t i = 0; i < 256; ++i) ASSERT_EQ(mem_u16(rdram(), kSlotPalette + 2 * i), expected[i]) << i;
        // The flags hold one byte for each model, and the build sets the byte of model 2.
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_model_flags.address + 2), 1);
        // Nodes 40 and 41 are the body and part 1 that nodes(2, 40) set up. Both must point at
        // slot 2, which lies 2 * 24 = 48 bytes into the slots; the decal and the other parts are
        // not checked.
        EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(40) + game::scene_node::kOverride), game::kModelSlots + 48);
        EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(41) + game::scene_node::kOverride), game::kModelSlots + 48);
    }
}

// Two failures on the way to a palette. Each must print one message and leave the colours already
// in the slot alone.
TEST_F(VehicleModels, MendAnExhaustedHeapOrAMissingPaletteLeavesTheSlotsPaletteWithOneRecord) {
    // A fixed pattern that neither the loaded colours nor the ramps would fill the slot with, so a
    // partial write is noticed in the last loop.
    for (std::uint32_t i = 0; i < 256; ++i) write_u16(rdram(), kSlotPalette + 2 * i, 0xBEEF);
    calls_["alloc"].returns({0});
    testing::internal::CaptureStdout();
    // The request for the buffer is the whole log: with no memory the build stops before it takes
    // the lock, looks up the palette or frees anything.
    EXPECT_EQ(palette(2, 4, 1, 2, 3), Log{"alloc(0,512)"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("PALETTE_SKIPPED: model 2"), std::string::npos) << out;

    calls_["alloc"].returns({kBuffer});
    // This time the buffer is granted and the lookup fails, so the build has something to give
    // back. The message names entry 5 because the palette's name uses entry 4 plus one.
    calls_["find"].returns({0});
    testing::internal::CaptureStdout();
    const Log log = palette(2, 4, 1, 2, 3);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("PALETTE_NOT_FOUND: palette of entry 5"), std::string::npos) << out;
    EXPECT_EQ(std::count(log.begin(), log.end(), "blend"), 0);
    EXPECT_EQ(
        std::count(log.begin(), log.end(), "free(0," + std::to_string(static_cast<std::int32_t>(kBuffer)) + ",0)"), 1)
        << "the work buffer still goes back";
    for (std::uint32_t i = 0; i < 256; ++i) ASSERT_EQ(mem_u16(rdram(), kSlotPalette + 2 * i), 0xBEEF) << i;
}

TEST_F(VehicleModels, ChoosingAModelShowsTheBodyAndHidesPartsByCameraModeAndChoice) {
    const std::uint32_t v = 3;
    nodes(v, 100);  // body 100, part 1 101, decal 102, shared 103..106, options 107..111
    const std::uint32_t vehicle = game::vehicle_record(v), record = game::vehicle_race_record(v);
    // The table has three 16-bit handles for each model, and the second is part 1's. For vehicle 3
    // that is index 3 * 3 + 1 = 10.
    write_u16(rdram(), game::g_object_handle_table.address + 2 * (3 * v + 1), 0x0777);
    // The shared parts take this course object instead of a handle from the model's own three.
    write_u16(rdram(), game::kCourseObjectDefs, 0x0888);
    // Two texture words with recognisable values. Entry 16 is the one expected when the
    // expanded-memory byte is 0, entry 5 when it is 1. As a signed number 0xAAAA0016 is
    // -1431699434.
    write_u32(rdram(), game::kWheelTextures + 4 * 16, 0xAAAA0016u);
    write_u32(rdram(), game::kWheelTextures + 4 * 5, 0xAAAA0005u);
    write_u8(rdram(), record + game::race::kModelParameter, 2);
    const std::string sim = std::to_string(static_cast<std::int32_t>(game::g_simulation_thread.address));
    // One call of the model choice: the inputs that vary and the exact log they lead to. The order
    // of the calls counts too.
    struct Row {
        const char* shows;
        std::uint8_t choice;
        std::uint32_t full;
        std::uint8_t camera;
        std::uint8_t expanded;
        Log calls;
    };
    // Part 1 is hidden unless the camera mode is 1. A full choice also hides the five option
    // parts, and the shared parts as well in camera mode 0, though not in mode 2. Choice 13 makes
    // the vehicle absent: the shared parts go even in mode 2, part 1 is hidden a second time, and
    // the simulation thread is stopped and started at the end.
    const std::vector<Row> rows = {
        {"camera 0, not full",
         4,
         0,
         0,
         0,
         {"shape(3,4)", "texture(103,-1431699434,-1)", "show(100,1,15)", "hide(101,1,15)"}},
        {"camera 1 keeps part 1, expanded memory",
         4,
         0,
         1,
         1,
         {"shape(3,4)", "texture(103,-1431699451,-1)", "show(100,1,15)"}},
        {"full, camera 2: shared parts stay",
         4,
         1,
         2,
         0,
         {"shape(3,4)", "texture(103,-1431699434,-1)", "show(100,1,15)", "hide(101,1,15)", "hide(107,1,15)",
          "hide(108,1,15)", "hide(109,1,15)", "hide(110,1,15)", "hide(111,1,15)"}},
        {"full, camera 0: shared parts hidden",
         4,
         1,
         0,
         0,
         {"shape(3,4)", "texture(103,-1431699434,-1)", "show(100,1,15)", "hide(101,1,15)", "hide(107,1,15)",
          "hide(108,1,15)", "hide(109,1,15)", "hide(110,1,15)", "hide(111,1,15)", "hide(103,1,15)", "hide(104,1,15)",
          "hide(105,1,15)", "hide(106,1,15)"}},
        {"full, absent",
         13,
         1,
         2,
         0,
         {"shape(3,13)", "texture(103,-1431699434,-1)", "show(100,1,15)", "hide(101,1,15)", "hide(107,1,15)",
          "hide(108,1,15)", "hide(109,1,15)", "hide(110,1,15)", "hide(111,1,15)", "hide(103,1,15)", "hide(104,1,15)",
          "hide(105,1,15)", "hide(106,1,15)", "hide(101,1,15)", "stop(" + sim + ")", "start(" + sim + ")"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // Both flag words go back to 0 for each row, so a flag found afterwards was set by this
        // row's call.
        write_u32(rdram(), vehicle + game::vehicle::kFlags, 0);
        write_u32(rdram(), record + game::race::kFlags, 0);
        write_u8(rdram(), vehicle + game::vehicle::kCameraMode, row.camera);
        write_u8(rdram(), game::g_ram_expanded.address, row.expanded);
        calls_.clear();
        machine_.call().u32(v).u32(row.choice).u32(row.full).call(game::routine::vehicle_model_select);
        EXPECT_EQ(calls_.log(), row.calls);
        // Nodes 100, 101 and 106 show the three sources of a handle: the shape call for the body,
        // the handle table for part 1 and the course object for the last shared part.
        EXPECT_EQ(mem_u16(rdram(), game::scene_node_address(100) + game::scene_node::kKind), 0x1234);
        EXPECT_EQ(mem_u16(rdram(), game::scene_node_address(101) + game::scene_node::kKind), 0x0777);
        EXPECT_EQ(mem_u16(rdram(), game::scene_node_address(106) + game::scene_node::kKind), 0x0888);
        // The vehicle record keeps the number of the body node, which the release routine reads
        // later.
        EXPECT_EQ(mem_u32(rdram(), vehicle + game::vehicle::kBodyNodeWord), 100u);
        // 0x10 marks an absent vehicle, and the vehicle record and the race record have to agree
        // on it.
        const std::uint32_t absent = row.choice == 13 ? 0x10u : 0u;
        EXPECT_EQ(mem_u32(rdram(), vehicle + game::vehicle::kFlags), absent);
        EXPECT_EQ(mem_u32(rdram(), record + game::race::kFlags), absent);
    }
}

// The way back from absence: choice 2 instead of 13, with the flags 0x10, 0x20 and 0x40 all set
// beforehand to show which of them each player option clears.
TEST_F(VehicleModels, AnAbsentVehicleComesBackByItsPlayerOptionWhileTheSimulationIsStopped) {
    const std::uint32_t v = 1;
    nodes(v, 200);
    const std::uint32_t vehicle = game::vehicle_record(v), record = game::vehicle_race_record(v);
    struct Row {
        std::uint8_t selection, option;
        std::uint32_t left;
    };
    // Starting from 0x70, a computer (selection 0) loses 0x10 whatever its option says. For a
    // player (selection 6) option 0 also clears 0x10 and leaves 0x60, option 2 clears 0x20 and
    // 0x40 and leaves 0x10, and option 1 clears nothing.
    for (const Row& row : std::vector<Row>{{0, 2, 0x60}, {6, 0, 0x60}, {6, 2, 0x10}, {6, 1, 0x70}}) {
        SCOPED_TRACE(std::to_string(row.selection) + "/" + std::to_string(row.option));
        write_u8(rdram(), game::model_entry_address(v) + game::model_entry::kSelection, row.selection);
        write_u8(rdram(), game::g_player_options.address + v, row.option);
        write_u32(rdram(), vehicle + game::vehicle::kFlags, 0x70);
        write_u32(rdram(), record + game::race::kFlags, 0x70);
        calls_.clear();
        machine_.call().u32(v).u32(2).u32(1).call(game::routine::vehicle_model_select);
        // Ends the test when the log is too short, since the next lines index its first two
        // entries.
        ASSERT_GE(calls_.log().size(), 2u);
        // rfind with position 0 asks whether the text starts with "stop(". Here the thread is
        // stopped and started before any other call, while a vehicle that becomes absent does so
        // at the end.
        EXPECT_EQ(calls_.log()[0].rfind("stop(", 0), 0u);
        EXPECT_EQ(calls_.log()[1].rfind("start(", 0), 0u);
        EXPECT_EQ(mem_u32(rdram(), vehicle + game::vehicle::kFlags), row.left);
        EXPECT_EQ(mem_u32(rdram(), record + game::race::kFlags), row.left);
    }
}

// Covers the end and the start of the vehicle's 21 parts: release lets go of what they hold, and
// init puts them back to empty.
TEST_F(VehicleModels, ReleaseRunsEachPartsRoutineOrHidesItsNodeAndInitResetsThem) {
    const std::uint32_t v = 4;
    nodes(v, 300);
    const std::uint32_t vehicle = game::vehicle_record(v);
    // A second recorder stands in for a part's own routine at a made-up address, so its calls are
    // compared apart from the node calls. The order between the two logs is not checked.
    test_support::RecordedCalls parts;
    parts.add("marker", 0x80250000u, 2);
    write_u32(rdram(), vehicle + game::vehicle::kBodyNodeWord, 300);
    // Parts are 24 bytes long from +0x110 on, with the routine at +0x14 and the node number at +6.
    // Parts 0 to 2 have just a node, part 10 just a routine, and the others neither.
    for (std::uint32_t k = 0; k < 21; ++k) {
        const std::uint32_t part = vehicle + 0x110 + 24 * k;
        write_u32(rdram(), part + 0x14, k == 10 ? 0x80250000u : 0);
        write_u16(rdram(), part + 6, static_cast<std::uint16_t>(k < 3 ? 400 + k : 0xFFFF));
    }
    calls_.clear();
    machine_.call().u32(v).call(game::routine::vehicle_models_release);
    // The body is hidden with flag 2 and the parts' nodes with flag 1. Parts that have neither
    // node nor routine cause no call.
    EXPECT_EQ(calls_.log(), (Log{"hide(300,2,15)", "hide(400,1,15)", "hide(401,1,15)", "hide(402,1,15)"}));
    // The routine gets the address of its own part, 10 * 24 = 240 bytes after the first, and 0 as
    // its second argument.
    EXPECT_EQ(parts.log(), Log{"marker(" + std::to_string(static_cast<std::int32_t>(vehicle + 0x110 + 240)) + ",0)"});
    // Release also sets the node number back to -1, so the part no longer refers to the node it
    // has hidden.
    EXPECT_EQ(runtime::mem_s16(rdram(), vehicle + 0x110 + 6), -1);

    write_u32(rdram(), vehicle + game::vehicle::kBodyNodeWord, 0xFFFFFFFFu);
    calls_.clear();
    machine_.call().u32(v).call(game::routine::vehicle_models_release);
    EXPECT_EQ(calls_.log(), Log{}) << "no body: nothing to release";

    // Dirties the last of the 21 parts, so a reset that stops too early is caught.
    write_u16(rdram(), vehicle + 0x110 + 24 * 20 + 6, 9);
    // This routine takes the address of the vehicle record, while the release above takes the
    // vehicle's number.
    machine_.call().u32(vehicle).call(game::routine::vehicle_parts_init);
    for (std::uint32_t k = 0; k < 21; ++k) {
        EXPECT_EQ(mem_u32(rdram(), vehicle + 0x110 + 24 * k + 0x14), 0u);
        EXPECT_EQ(runtime::mem_s16(rdram(), vehicle + 0x110 + 24 * k + 6), -1);
    }
}

TEST_F(VehicleModels, TheRandomVariantBitIsAnAllowedBitOfTheMask) {
    // One 32-bit mask for each model. This one allows bits 2 and 16, so those are the two possible
    // results for model 2.
    write_u32(rdram(), game::kModelVariantMasks + 4 * 2, 0x00010004u);
    write_u32(rdram(), game::g_rand_state.address, 12345);
    std::uint32_t state = 12345;
    for (int n = 0; n < 50; ++n) {
        std::uint32_t k;
        // Repeats the generator's own steps: the top 5 of its 15 random bits give a number from 0
        // to 31, and the draw is repeated until the mask allows it. From 12345 the first draw is
        // 21468, which gives bit 20; that is not in the mask, so another draw follows.
        do {
            state = state * 1103515245u + 12345u;
            k = ((state >> 16) & 0x7FFFu) >> 10;
        } while ((0x00010004u & (1u << k)) == 0);
        EXPECT_EQ(machine_.call().u32(2).call(game::routine::vehicle_model_random_bit), k);
    }
    // Equal states after 50 results mean that the routine drew exactly as often as the model here,
    // rejected draws included.
    EXPECT_EQ(mem_u32(rdram(), game::g_rand_state.address), state);
    // No draw can match an empty mask, so the routine has to answer this case without waiting for
    // an allowed bit.
    write_u32(rdram(), game::kModelVariantMasks + 4 * 3, 0);
    EXPECT_EQ(machine_.call().u32(3).call(game::routine::vehicle_model_random_bit), 0u) << "mask 0 gives bit 0";
}

// Adds what building a model needs. The base constructor runs first, so its fakes and palettes are
// in place; the palette build itself is now a fake too, and the log shows the calls made by the
// creation alone.
class VehicleModelCreate : public VehicleModels {
protected:
    VehicleModelCreate() {
        namespace r = game::routine;
        // Logs all seven arguments, because the tests compare each node's handle, parent, flags
        // and part number.
        calls_.add("node", r::model_part_node_create, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            std::string s = "node(";
            for (int k = 0; k < 7; ++k) s += std::to_string(runtime::arg_s32(rdram, ctx, k)) + (k < 6 ? "," : ")");
            return s;
        });
        // Hands out consecutive node numbers, so the order of creation can be read from the
        // numbers stored in the model record.
        calls_.on("node",
                  [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_s32(ctx, next_node_++); });
        calls_.add("palette", r::vehicle_palette_build, 5);
        calls_.add("colour", r::model_set_colour, 2);
        calls_.add("parts", r::vehicle_model_parts_setup, 1);
        calls_.add("element", r::ui_element_create, 6);
        // Elements are 88 bytes apart and handed out in order, which lets a test work out an
        // element's address from its number.
        calls_.on("element", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, game::g_ui_elements.address + 88 * next_element_++);
        });
        // Handle 100 * m + k tells model and part apart in the log: model 3 has 300 to 302 and
        // model 14 has 1400 to 1402.
        for (std::uint32_t m = 0; m < 15; ++m) {
            for (std::uint32_t k = 0; k < 3; ++k) {
                write_u16(rdram(), game::g_object_handle_table.address + 2 * (3 * m + k),
                          static_cast<std::uint16_t>(100 * m + k));
            }
        }
        // The shared parts' handle, 0x0555, is logged as 1365, and the option parts' handle,
        // 0x0666, as 1638.
        write_u16(rdram(), game::kCourseObjectDefs, 0x0555);
        write_u16(rdram(), game::g_object_handle_table.address + 0x184, 0x0666);
        // Course image handle 8 is slot 1, entry 3.
        write_u16(rdram(), game::g_point_effect_frames.address + 16, (1u << 10) | 3u);
        write_u32(rdram(), game::g_texture_tables.address + 8, 0x80310000u);
        write_u32(rdram(), game::g_texture_tables.address + 12, 10);
        // The low digits of each texture word repeat its index, so the log tells which entry was
        // chosen.
        for (std::uint32_t i = 0; i < 24; ++i) write_u32(rdram(), game::kWheelTextures + 4 * i, 0xA0000000u + i);
        write_u32(rdram(), game::kFrontEndModelColour, 0x11223344u);
        // Each track has a pair of colours, 8 bytes in all; this is the pair of track 2, which is
        // made the current track below. The surface colours go through a pointer for each track
        // instead.
        write_u32(rdram(), game::kTrackPartColours + 8 * 2, 0x55555555u);
        write_u32(rdram(), game::kTrackPartColours + 8 * 2 + 4, 0x66666666u);
        write_u32(rdram(), game::kTrackSurfaceColours + 4 * 2, 0x80320000u);
        write_u32(rdram(), 0x80320000u, 0x77777777u);
        write_u8(rdram(), game::g_current_track.address, 2);
        write_u8(rdram(), game::g_ram_expanded.address, 1);
    }
    Log create(std::int32_t m, std::uint32_t mask, std::uint32_t race) {
        calls_.clear();
        // Restarts the node numbers, so the body is node 50 in each call and the expected texts
        // can name fixed nodes.
        next_node_ = 50;
        machine_.call().s32(m).u32(mask).u32(race).call(game::routine::vehicle_model_create);
        return calls_.log();
    }
    std::int32_t next_node_ = 50;
    std::uint32_t next_element_ = 0;
};

TEST_F(VehicleModelCreate, ARaceModelGetsTwelveNodesItsDecalItsColoursAndItsPalette) {
    // With two players the shared parts get the flags 8197, which is 0x2005. The last check of
    // this test sets one player and expects 8192, or 0x2000.
    write_u16(rdram(), game::g_player_count.address, 2);
    // The byte at +1 is the palette entry; with the three model bytes below it makes up the call
    // "palette(3,7,4,5,6)".
    write_u8(rdram(), game::model_entry_address(3) + 1, 7);
    const std::uint32_t record = game::vehicle_race_record(3);
    write_u8(rdram(), record + game::race::kModelBytes, 4);
    write_u8(rdram(), record + game::race::kModelBytes + 1, 5);
    write_u8(rdram(), record + game::race::kModelBytes + 2, 6);
    // Model 3 is a player (row 4): its byte of the variant table picks course image 3 + 2.
    write_u8(rdram(), game::model_entry_address(3) + game::model_entry::kSelection, 6);
    // A row of the variant table has 13 columns, so row 4 and column 3 is byte 3 + 52 = 55. Its
    // value 2 leads to texture entry 5.
    write_u8(rdram(), game::kRowDefaultsColumn8 + 3 + 13 * 4, 2);
    const Log log = create(3, 15, 1);
    // The body is made first, with parent -1, because the other eleven nodes name node 50 as their
    // parent. Part 1 and the decal carry part number -1, the rest 3 to 11. The textures come after
    // the nodes, since they need the node numbers.
    const Log expected = {"node(300,15,-1,8216,3,0,1)",
                          "node(301,15,50,8320,3,-1,1)",
                          "node(302,15,50,2646144,3,-1,1)",
                          "node(1365,15,50,8197,3,3,1)",
                          "node(1365,15,50,8197,3,4,1)",
                          "node(1365,15,50,8197,3,5,1)",
                          "node(1365,15,50,8197,3,6,1)",
                          "node(1638,15,50,3840,3,7,1)",
                          "node(1638,15,50,3840,3,8,1)",
                          "node(1638,15,50,3840,3,9,1)",
                          "node(1638,15,50,3840,3,10,1)",
                          "node(1638,15,50,3840,3,11,1)",
                          "texture(52," + std::to_string(static_cast<std::int32_t>(0x80310000u + 36 * 3)) + ",-1)",
                          "texture(53," + std::to_string(static_cast<std::int32_t>(0xA0000005u)) + ",-1)",
                          "palette(3,7,4,5,6)",
                          "colour(3," + std::to_string(static_cast<std::int32_t>(game::kFrontEndModelColour)) + ")"};
    EXPECT_EQ(log, expected);
    const std::uint32_t offsets[] = {0x00, 0x10, 0x14, 0x1C, 0x20, 0x24, 0x28, 0x2C, 0x30, 0x34, 0x38, 0x3C};
    for (std::uint32_t k = 0; k < 12; ++k)
        EXPECT_EQ(mem_u32(rdram(), game::g_models.address + 64 * 3 + offsets[k]), 50u + k);
    // Node 52, the decal, takes both colours of the track's pair.
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(52) + game::scene_node::kColour), 0x55555555u);
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(52) + game::scene_node::kColourB), 0x66666666u);
    const std::uint32_t vehicle = game::vehicle_record(3);
    // The model starts at full fade level, and current and previous body colour start out equal,
    // both read through the surface pointer of track 2.
    EXPECT_EQ(mem_u32(rdram(), vehicle + game::vehicle::kFadeLevel), 255u);
    EXPECT_EQ(mem_u32(rdram(), vehicle + game::vehicle::kBodyColour), 0x77777777u);
    EXPECT_EQ(mem_u32(rdram(), vehicle + game::vehicle::kPreviousBodyColour), 0x77777777u);

    write_u16(rdram(), game::g_player_count.address, 1);
    EXPECT_EQ(create(3, 15, 1)[3], "node(1365,15,50,8192,3,3,1)") << "one player: shared parts without 0x5";
}

TEST_F(VehicleModelCreate, AFrontEndModelHasNoOptionPartsAndTheFrontEndColours) {
    // Model 14 reads the variant row of model 1 (14 mod 13), a computer: row 0.
    write_u8(rdram(), game::model_entry_address(1) + game::model_entry::kSelection, 0);
    write_u8(rdram(), game::kRowDefaultsColumn8 + 1, 4);
    const Log log = create(14, 2, 0);
    // Seven nodes instead of twelve and no palette call. The flags are those of a race model plus
    // 0x40004: the body's 8216 becomes 270364. The texture entry is 3 + 4 = 7, from the variant
    // byte set above.
    const Log expected = {"node(1400,2,-1,270364,14,0,0)",
                          "node(1401,2,50,270468,14,-1,0)",
                          "node(1402,2,50,2908292,14,-1,0)",
                          "node(1365,2,50,270340,14,3,0)",
                          "node(1365,2,50,270340,14,4,0)",
                          "node(1365,2,50,270340,14,5,0)",
                          "node(1365,2,50,270340,14,6,0)",
                          "texture(52," + std::to_string(static_cast<std::int32_t>(0x80310000u + 36 * 3)) + ",-1)",
                          "texture(53," + std::to_string(static_cast<std::int32_t>(0xA0000007u)) + ",-1)",
                          "colour(14," + std::to_string(static_cast<std::int32_t>(game::kFrontEndModelColour)) + ")"};
    EXPECT_EQ(log, expected);
    // The five option words hold -1, so later code that walks the record finds no node there.
    for (std::uint32_t off = 0x2C; off <= 0x3C; off += 4) {
        EXPECT_EQ(mem_u32(rdram(), game::g_models.address + 64 * 14 + off), 0xFFFFFFFFu);
    }
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(52) + game::scene_node::kColour), 0x11223344u);

    // A small console on a small track: one shared image for part 3.
    write_u8(rdram(), game::g_ram_expanded.address, 0);
    // The ninth call is the texture of node 53: seven nodes and the decal's texture come before
    // it. Without expanded memory the entry is 16, whatever the variant byte says.
    EXPECT_EQ(create(14, 2, 0)[8], "texture(53," + std::to_string(static_cast<std::int32_t>(0xA0000010u)) + ",-1)");
}

TEST_F(VehicleModelCreate, TheRaceSetUpGivesEachActiveVehicleItsModelShadowAndViewMarkers) {
    // Two players but four views, with vehicles 0 and 2 active. Selection 6 makes vehicle 0 a
    // player and selection 0 makes vehicle 2 a computer, so one run shows both kinds.
    write_u16(rdram(), game::g_player_count.address, 2);
    write_u16(rdram(), game::g_view_count.address, 4);
    write_u16(rdram(), game::vehicle_race_record(0) + game::race::kActive, 1);
    write_u16(rdram(), game::vehicle_race_record(2) + game::race::kActive, 1);
    write_u8(rdram(), game::model_entry_address(0) + game::model_entry::kSelection, 6);
    write_u8(rdram(), game::model_entry_address(2) + game::model_entry::kSelection, 0);
    // Course image handles 6 and 7, for the shadow and the view markers; the log shows them as
    // 1030 and 1031.
    write_u16(rdram(), game::g_point_effect_frames.address + 12, 0x0406);
    write_u16(rdram(), game::g_point_effect_frames.address + 14, 0x0407);
    write_u32(rdram(), game::g_race_clock.address, 0x41200000u);
    const std::uint32_t vehicle = game::vehicle_record(2);
    // Fills the routine words of parts 11 to 15 with a recognisable value, to show later which of
    // them the set-up clears.
    for (std::uint32_t k = 11; k < 16; ++k) write_u32(rdram(), vehicle + 0x110 + 24 * k + 0x14, 0xDEAD);
    // Model creation is a fake from here on, so the log shows the set-up's own steps without the
    // nodes of each model.
    calls_.add("create", game::routine::vehicle_model_create, 3);
    calls_.clear();
    machine_.call().call(game::routine::race_vehicle_models_setup);
    const std::string shape = std::to_string(static_cast<std::int32_t>(game::kVehicleMarkerShape));
    const std::string shadow = std::to_string(static_cast<std::int32_t>(game::kShadowColour));
    const std::string team0 = std::to_string(static_cast<std::int32_t>(game::kMarkerTeamColours));
    // Models and parts of both vehicles come first, then the elements. A shadow's flags are
    // 0x820F, with the low four bits covering four views. The markers have 0x1200 plus one bit for
    // the view, so views 1, 2 and 3 give 4610, 4612 and 4616. Vehicle 0 gets no marker in view 0.
    EXPECT_EQ(calls_.log(), (Log{"create(0,15,1)", "parts(0)", "create(2,15,1)", "parts(2)",
                                 "element(4," + shape + ",1030," + shadow + ",33295,1)",
                                 "element(4," + shape + ",1031," + team0 + ",4610,1)",
                                 "element(4," + shape + ",1031," + team0 + ",4612,1)",
                                 "element(4," + shape + ",1031," + team0 + ",4616,1)",
                                 "element(4," + shape + ",1030," + shadow + ",33295,1)"}));
    EXPECT_EQ(runtime::mem_u8(rdram(), game::kShadowColour + 3), 0xC0);
    const std::uint32_t v0 = game::vehicle_record(0);
    // Part 10 lies at 0x110 + 240 = 0x200 and holds the shadow: its update routine, the race clock
    // at the time of set-up and the element's number, which is 0 for the first one made.
    EXPECT_EQ(mem_u32(rdram(), v0 + 0x200 + 0x14), game::routine::vehicle_shadow_update);
    EXPECT_EQ(mem_u32(rdram(), v0 + 0x200 + 0x10), 0x41200000u);
    EXPECT_EQ(runtime::mem_s16(rdram(), v0 + 0x200 + 6), 0);
    // The markers use parts 11 to 13. The element numbers equal the view numbers here because the
    // shadow has already taken element 0.
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t part = v0 + 0x218 + 24 * k;
        EXPECT_EQ(mem_u32(rdram(), part + 0x14), game::routine::vehicle_marker_update) << k;
        EXPECT_EQ(runtime::mem_s16(rdram(), part + 4), static_cast<std::int16_t>(k + 1)) << "views 1, 2, 3";
        EXPECT_EQ(runtime::mem_s16(rdram(), part + 6), static_cast<std::int16_t>(k + 1));
        EXPECT_EQ(mem_u16(rdram(), game::g_ui_elements.address + 88 * (k + 1) + 6), 1);
    }
    // A computer vehicle has only its shadow: its parts 11 and 12 are cleared, part 13 is not.
    EXPECT_EQ(mem_u32(rdram(), vehicle + 0x218 + 0x14), 0u);
    EXPECT_EQ(runtime::mem_s16(rdram(), vehicle + 0x230 + 6), -1);
    EXPECT_EQ(mem_u32(rdram(), vehicle + 0x248 + 0x14), 0xDEADu);
}

}  // namespace
}  // namespace world_test
