// The vehicle models against recording fakes: palette ramps checked against an RGBA5551 model
// written here, the model choice's shown and hidden parts and absent flags, the parts' release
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
#include "game/system/os_calls.h"
#include "tests/support/guest_machine.h"
#include "tests/support/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

constexpr std::uint32_t kBuffer = 0x80300000u;
constexpr std::uint32_t kEntry = 0x80301000u;
constexpr std::uint32_t kLoaded = 0x80302000u;
constexpr std::uint32_t kSlotPalette = 0x80303000u;

// RGBA5551 blend toward colour b by factor t/255 per channel, as the test's own model of the
// blend routine (the fake returns it so the ramps can be checked end to end).
std::uint16_t blend(std::uint32_t t, std::uint16_t a, std::uint16_t b) {
    auto ch = [&](int shift) {
        const std::uint32_t x = (a >> shift) & 31u, y = (b >> shift) & 31u;
        return ((x * (255 - t) + y * t) / 255) << shift;
    };
    return static_cast<std::uint16_t>(ch(11) | ch(6) | ch(1) | (a & 1u));
}

class VehicleModels : public ::testing::Test {
protected:
    VehicleModels() {
        test_support::GuestMachine::register_rows(game::vehicle_models_rows());
        namespace r = game::routine;
        calls_.add("alloc", r::mem_alloc, 2).returns({kBuffer});
        calls_.add("free", r::mem_free_block, 3);
        calls_.add("recv", game::os::kRecvMesg, 1);
        calls_.add("send", game::os::kSendMesg, 1);
        calls_.add("sprintf", r::sprintf, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "sprintf(" + std::to_string(runtime::arg_s32(rdram, ctx, 2)) + ")";
        });
        calls_.add("find", r::palette_asset_find, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "find(" + std::to_string(runtime::arg_s32(rdram, ctx, 2)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 3)) + ")";
        });
        calls_["find"].returns({kEntry});
        calls_.add("blend", r::color5551_blend);
        calls_.on("blend", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(
                ctx, blend(runtime::arg_u32(rdram, ctx, 0), static_cast<std::uint16_t>(runtime::arg_u32(rdram, ctx, 1)),
                           static_cast<std::uint16_t>(runtime::arg_u32(rdram, ctx, 2))));
        });
        calls_.add("stop", game::os::kStopThread, 1);
        calls_.add("start", game::os::kStartThread, 1);
        calls_.add("shape", r::vehicle_shape_handle, 2).returns({0x1234});
        calls_.add("texture", r::scene_node_set_texture, 3);
        calls_.add("hide", r::scene_node_set_flags, 3);
        calls_.add("show", r::scene_node_clear_flags, 3);
        write_u32(rdram(), kEntry + 0x14, kLoaded);
        for (std::uint32_t i = 0; i < 256; ++i)
            write_u16(rdram(), kLoaded + 2 * i, static_cast<std::uint16_t>(0x8421u * i + 7u));
        write_u32(rdram(), game::kModelSlots + 24 * 2 + 0x14, kSlotPalette);
        write_u8(rdram(), game::g_resource_slot_count.address, 5);
        for (std::uint32_t c = 0; c < 32; ++c)
            write_u32(rdram(), game::g_palette_colours.address + 4 * c, 0x0841u * c + 1u);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    Log palette(std::int32_t m, std::int32_t entry, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        calls_.clear();
        machine_.call().s32(m).s32(entry).u32(a).u32(b).u32(c).call(game::routine::vehicle_palette_build);
        return calls_.log();
    }
    // Model record of vehicle v: node n0 + k at each of its twelve words.
    void nodes(std::uint32_t v, std::int16_t n0) {
        for (std::uint32_t off = 0; off < 64; off += 4)
            write_u32(rdram(), game::g_models.address + 64 * v + off, 0xFFFFFFFFu);
        const std::uint32_t offsets[] = {0x00, 0x10, 0x14, 0x1C, 0x20, 0x24, 0x28, 0x2C, 0x30, 0x34, 0x38, 0x3C};
        for (std::uint32_t k = 0; k < 12; ++k) {
            write_u32(rdram(), game::g_models.address + 64 * v + offsets[k],
                      static_cast<std::uint32_t>(n0 + static_cast<std::int16_t>(k)));
        }
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(VehicleModels, ThePaletteKeepsTheLoadedColoursButForThreeRampsToBlack) {
    nodes(2, 40);
    for (const std::uint32_t a : {0u, 9u}) {
        SCOPED_TRACE(a);
        for (std::uint32_t i = 0; i < 256; ++i) write_u16(rdram(), kSlotPalette + 2 * i, 0);
        const Log log = palette(2, 4, a, 17, 31);
        EXPECT_EQ(log.front(), "alloc(0,512)");
        EXPECT_EQ(log[1], "sprintf(5)") << "the entry number plus one names the palette";
        EXPECT_EQ(log[2], "find(0,4)") << "slots 0 .. the last loaded";
        EXPECT_EQ(std::count(log.begin(), log.end(), "blend"), 31 + 31 + 30);
        EXPECT_EQ(log.back(), "send(" + std::to_string(static_cast<std::int32_t>(game::g_heap_lock.address)) + ")");
        EXPECT_EQ(
            std::count(log.begin(), log.end(), "free(0," + std::to_string(static_cast<std::int32_t>(kBuffer)) + ",0)"),
            1);

        std::vector<std::uint16_t> expected(256);
        for (std::uint32_t i = 0; i < 256; ++i) expected[i] = static_cast<std::uint16_t>(0x8421u * i + 7u);
        if (a == 0) {
            for (std::uint32_t i = 1; i < 32; ++i) {
                std::uint32_t x = static_cast<std::uint32_t>(static_cast<double>((expected[i] >> 11) << 3) * 1.25);
                if (x >= 256) x = 255;
                // Grey: the same 5-bit level in red, green and blue.
                expected[i] = static_cast<std::uint16_t>(((x >> 3) << 11) | ((x >> 3) << 6) | ((x >> 3) << 1) | 1u);
            }
        }
        const std::uint32_t bases[3] = {a, 17, 31};
        for (std::uint32_t r = 0; r < 3; ++r) {
            const auto base = static_cast<std::uint16_t>(0x0841u * bases[r] + 1u);
            expected[32 * (r + 1)] = base;
            for (std::uint32_t s = 0; s < (r == 2 ? 30u : 31u); ++s)
                expected[32 * (r + 1) + 1 + s] = blend(8 * s, base, 1);
        }
        for (std::uint32_t i = 0; i < 256; ++i) ASSERT_EQ(mem_u16(rdram(), kSlotPalette + 2 * i), expected[i]) << i;
        EXPECT_EQ(runtime::mem_u8(rdram(), game::g_model_flags.address + 2), 1);
        EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(40) + game::scene_node::kOverride), game::kModelSlots + 48);
        EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(41) + game::scene_node::kOverride), game::kModelSlots + 48);
    }
}

TEST_F(VehicleModels, MendAnExhaustedHeapOrAMissingPaletteLeavesTheSlotsPaletteWithOneRecord) {
    for (std::uint32_t i = 0; i < 256; ++i) write_u16(rdram(), kSlotPalette + 2 * i, 0xBEEF);
    calls_["alloc"].returns({0});
    testing::internal::CaptureStdout();
    EXPECT_EQ(palette(2, 4, 1, 2, 3), Log{"alloc(0,512)"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("PALETTE_SKIPPED: model 2"), std::string::npos) << out;

    calls_["alloc"].returns({kBuffer});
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
    write_u16(rdram(), game::g_object_handle_table.address + 2 * (3 * v + 1), 0x0777);
    write_u16(rdram(), game::kCourseObjectDefs, 0x0888);
    write_u32(rdram(), game::kWheelTextures + 4 * 16, 0xAAAA0016u);
    write_u32(rdram(), game::kWheelTextures + 4 * 5, 0xAAAA0005u);
    write_u8(rdram(), record + game::race::kModelParameter, 2);
    const std::string sim = std::to_string(static_cast<std::int32_t>(game::g_simulation_thread.address));
    struct Row {
        const char* shows;
        std::uint8_t choice;
        std::uint32_t full;
        std::uint8_t camera;
        std::uint8_t expanded;
        Log calls;
    };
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
        write_u32(rdram(), vehicle + game::vehicle::kFlags, 0);
        write_u32(rdram(), record + game::race::kFlags, 0);
        write_u8(rdram(), vehicle + game::vehicle::kCameraMode, row.camera);
        write_u8(rdram(), game::g_ram_expanded.address, row.expanded);
        calls_.clear();
        machine_.call().u32(v).u32(row.choice).u32(row.full).call(game::routine::vehicle_model_select);
        EXPECT_EQ(calls_.log(), row.calls);
        EXPECT_EQ(mem_u16(rdram(), game::scene_node_address(100) + game::scene_node::kKind), 0x1234);
        EXPECT_EQ(mem_u16(rdram(), game::scene_node_address(101) + game::scene_node::kKind), 0x0777);
        EXPECT_EQ(mem_u16(rdram(), game::scene_node_address(106) + game::scene_node::kKind), 0x0888);
        EXPECT_EQ(mem_u32(rdram(), vehicle + game::vehicle::kBodyNodeWord), 100u);
        const std::uint32_t absent = row.choice == 13 ? 0x10u : 0u;
        EXPECT_EQ(mem_u32(rdram(), vehicle + game::vehicle::kFlags), absent);
        EXPECT_EQ(mem_u32(rdram(), record + game::race::kFlags), absent);
    }
}

TEST_F(VehicleModels, AnAbsentVehicleComesBackByItsPlayerOptionWhileTheSimulationIsStopped) {
    const std::uint32_t v = 1;
    nodes(v, 200);
    const std::uint32_t vehicle = game::vehicle_record(v), record = game::vehicle_race_record(v);
    struct Row {
        std::uint8_t selection, option;
        std::uint32_t left;
    };
    for (const Row& row : std::vector<Row>{{0, 2, 0x60}, {6, 0, 0x60}, {6, 2, 0x10}, {6, 1, 0x70}}) {
        SCOPED_TRACE(std::to_string(row.selection) + "/" + std::to_string(row.option));
        write_u8(rdram(), game::model_entry_address(v) + game::model_entry::kSelection, row.selection);
        write_u8(rdram(), game::g_player_options.address + v, row.option);
        write_u32(rdram(), vehicle + game::vehicle::kFlags, 0x70);
        write_u32(rdram(), record + game::race::kFlags, 0x70);
        calls_.clear();
        machine_.call().u32(v).u32(2).u32(1).call(game::routine::vehicle_model_select);
        ASSERT_GE(calls_.log().size(), 2u);
        EXPECT_EQ(calls_.log()[0].rfind("stop(", 0), 0u);
        EXPECT_EQ(calls_.log()[1].rfind("start(", 0), 0u);
        EXPECT_EQ(mem_u32(rdram(), vehicle + game::vehicle::kFlags), row.left);
        EXPECT_EQ(mem_u32(rdram(), record + game::race::kFlags), row.left);
    }
}

TEST_F(VehicleModels, ReleaseRunsEachPartsRoutineOrHidesItsNodeAndInitResetsThem) {
    const std::uint32_t v = 4;
    nodes(v, 300);
    const std::uint32_t vehicle = game::vehicle_record(v);
    test_support::RecordedCalls parts;
    parts.add("marker", 0x80250000u, 2);
    write_u32(rdram(), vehicle + game::vehicle::kBodyNodeWord, 300);
    for (std::uint32_t k = 0; k < 21; ++k) {
        const std::uint32_t part = vehicle + 0x110 + 24 * k;
        write_u32(rdram(), part + 0x14, k == 10 ? 0x80250000u : 0);
        write_u16(rdram(), part + 6, static_cast<std::uint16_t>(k < 3 ? 400 + k : 0xFFFF));
    }
    calls_.clear();
    machine_.call().u32(v).call(game::routine::vehicle_models_release);
    EXPECT_EQ(calls_.log(), (Log{"hide(300,2,15)", "hide(400,1,15)", "hide(401,1,15)", "hide(402,1,15)"}));
    EXPECT_EQ(parts.log(), Log{"marker(" + std::to_string(static_cast<std::int32_t>(vehicle + 0x110 + 240)) + ",0)"});
    EXPECT_EQ(runtime::mem_s16(rdram(), vehicle + 0x110 + 6), -1);

    write_u32(rdram(), vehicle + game::vehicle::kBodyNodeWord, 0xFFFFFFFFu);
    calls_.clear();
    machine_.call().u32(v).call(game::routine::vehicle_models_release);
    EXPECT_EQ(calls_.log(), Log{}) << "no body: nothing to release";

    write_u16(rdram(), vehicle + 0x110 + 24 * 20 + 6, 9);
    machine_.call().u32(vehicle).call(game::routine::vehicle_parts_init);
    for (std::uint32_t k = 0; k < 21; ++k) {
        EXPECT_EQ(mem_u32(rdram(), vehicle + 0x110 + 24 * k + 0x14), 0u);
        EXPECT_EQ(runtime::mem_s16(rdram(), vehicle + 0x110 + 24 * k + 6), -1);
    }
}

TEST_F(VehicleModels, TheRandomVariantBitIsAnAllowedBitOfTheMask) {
    write_u32(rdram(), game::kModelVariantMasks + 4 * 2, 0x00010004u);
    write_u32(rdram(), game::g_rand_state.address, 12345);
    std::uint32_t state = 12345;
    for (int n = 0; n < 50; ++n) {
        std::uint32_t k;
        do {
            state = state * 1103515245u + 12345u;
            k = ((state >> 16) & 0x7FFFu) >> 10;
        } while ((0x00010004u & (1u << k)) == 0);
        EXPECT_EQ(machine_.call().u32(2).call(game::routine::vehicle_model_random_bit), k);
    }
    EXPECT_EQ(mem_u32(rdram(), game::g_rand_state.address), state);
    write_u32(rdram(), game::kModelVariantMasks + 4 * 3, 0);
    EXPECT_EQ(machine_.call().u32(3).call(game::routine::vehicle_model_random_bit), 0u) << "mask 0 gives bit 0";
}

}  // namespace
}  // namespace world_test
