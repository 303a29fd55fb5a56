// The vehicles' models: the free-bytes sum on the real heap; the model slot binding with its
// palette sharing (a failed allocation shares rather than pointing at address 0); the model
// choice of players and computer drivers with the heap's free bytes, the loader and the
// allocator as recording fakes at their guest addresses.
#include <gtest/gtest.h>

#include <set>

#include "game/core_services/vehicle_records.h"
#include "game/race_support/vehicle_models.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace race_support_test {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;

class HeapFreeBytes : public core_services_test::CoreServicesTest {};

// The sums are compared as differences from a first reading, so the test does not depend on how
// much the heap holds after init_heap.
TEST_F(HeapFreeBytes, SumsTheFreeBlocksOfTheDefaultHeap) {
    test_support::GuestMachine::register_rows(game::vehicle_model_rows());
    init_heap();
    const std::uint32_t before = call().u32(0).call(game::routine::heap_free_bytes);
    const std::uint32_t a = call().u32(0).u32(0x1000).call(game::routine::mem_alloc);
    const std::uint32_t b = call().u32(0).u32(0x2000).call(game::routine::mem_alloc);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    const std::uint32_t after = call().u32(0).call(game::routine::heap_free_bytes);
    // Each allocation costs its size plus a 0x20 header: 0x1000 + 0x2000 + 2 x 0x20 = 0x3040 bytes
    // fewer.
    EXPECT_EQ(before - after, 0x3000u + 2 * 0x20u) << "two blocks and their headers";
    call().u32(a).call(game::routine::mem_free);
    // Block a is freed while b is still in use. Only its 0x1000 bytes come back into the sum; its
    // header stays uncounted.
    EXPECT_EQ(call().u32(0).call(game::routine::heap_free_bytes), after + 0x1000u)
        << "a freed block between used ones counts on its own";
}

// Runs the model routines against recorded fakes. Tests steer them through free_, refused_,
// allocations_ and exhaust_after_alloc_, which the fakes read at call time, so a change made
// between two calls, or by the allocator fake itself, takes effect at once.
class VehicleModels : public testing::Test {
protected:
    VehicleModels() {
        test_support::GuestMachine::register_rows(game::vehicle_model_rows());
        calls_.add("free", game::routine::heap_free_bytes)
            .on_call([this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, free_); });
        calls_.add("load", game::routine::resource_load, 1);
        // Resource ids are the model number plus 88, and the returned slot is 20 plus the model
        // number. Id 91 is model 3 and gives slot 23, so a test can tell from a slot which model
        // was loaded. A refused model gives -1.
        calls_.on("load", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            const auto id = static_cast<std::uint32_t>(ctx->r[runtime::kA0]);
            runtime::return_s32(ctx, refused_.count(id - 88) != 0 ? -1 : static_cast<std::int32_t>(20 + id - 88));
        });
        calls_.add("find", game::routine::resource_find, 1).returns({0xFFFFFFFFu});
        calls_.add("alloc", game::routine::mem_alloc, 2);
        // Successful allocations are handed out 0x200 bytes apart, so the address shows their
        // order: the third is 0x80300400. next_ does not advance on a failure. With
        // exhaust_after_alloc_ set, the free bytes drop to 0 after the first call, in the middle
        // of a load.
        calls_.on("alloc", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, allocations_ ? 0x80300000u + 0x200u * next_++ : 0);
            if (exhaust_after_alloc_) free_ = 0;
        });
        calls_.add("reset_entries", game::routine::fe_model_entries_reset);
        // A fixed random state keeps the computer drivers' model choice the same on every run.
        write_u32(rdram(), game::g_rand_state.address, 12345);
        // By default every model fits easily (1000 bytes against 100000 free). The colour bytes
        // carry the column in the high digit and the model in the low one, so 0x5C can only be
        // column 5 of model 12.
        for (std::uint32_t m = 0; m < 13; ++m) {
            size(m, 1000);
            write_u8(rdram(), game::kRowDefaultsColumn5 + m, static_cast<std::uint8_t>(0x50 + m));
            write_u8(rdram(), game::kRowDefaultsColumn6 + m, static_cast<std::uint8_t>(0x60 + m));
            write_u8(rdram(), game::kRowDefaultsColumn7 + m, static_cast<std::uint8_t>(0x70 + m));
        }
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    void size(std::uint32_t model, std::uint32_t bytes) {
        write_u32(rdram(), game::kResourceSizes + 4 * (model + 88), bytes);
    }
    // In these tests kind 1 is a computer driver, whose model the load chooses, and kind 2 a
    // player, whose requested model goes into byte 1 of the model entry.
    void driver(std::uint32_t vehicle, std::int8_t kind, std::uint8_t model = 0) {
        write_u8(rdram(), game::vehicle_race_record(vehicle) + game::race::kDriverKind,
                 static_cast<std::uint8_t>(kind));
        write_u8(rdram(), game::model_entry_address(vehicle) + 1, model);
    }
    std::uint8_t model(std::uint32_t i) { return mem_u8(rdram(), game::model_entry_address(i) + 1); }
    // Read as signed, so that a refused load's -1 can be recognised.
    std::int16_t resource_slot(std::uint32_t i) {
        return runtime::mem_s16(rdram(), game::g_model_resource_handles.address + 2 * i);
    }
    std::uint32_t palette(std::uint32_t s) { return mem_u32(rdram(), game::kModelSlots + 24 * s + 0x14); }
    void load_models(std::uint32_t preview = 0) { m_.call().u32(preview).call(game::routine::vehicle_models_load); }
    // With data 0 the routine has to find a palette itself; any other value is used as the palette
    // address.
    void bind(std::uint32_t s, std::uint32_t m, std::uint32_t data = 0) {
        m_.call().u32(s).u32(m).u32(data).call(game::routine::model_slot_bind);
    }

    test_support::GuestMachine m_;
    test_support::RecordedCalls calls_;
    std::uint32_t free_ = 100000;
    // Holds model numbers, not resource ids.
    std::set<std::uint32_t> refused_;
    bool allocations_ = true;
    bool exhaust_after_alloc_ = false;
    std::uint32_t next_ = 0;
};

TEST_F(VehicleModels, SixComputerDriversGetSixDifferentModelsAndTheRestFollowEntryZero) {
    for (std::uint32_t v = 0; v < 6; ++v) driver(v, 1);
    load_models();
    std::set<std::uint8_t> models;
    for (std::uint32_t v = 0; v < 6; ++v) {
        models.insert(model(v));
        EXPECT_EQ(resource_slot(v), 20 + model(v));
        EXPECT_EQ(mem_u8(rdram(), game::model_entry_address(v) + 2), 0x50 + model(v)) << "colour bytes of the model";
        // Palettes are allocated once per vehicle and in vehicle order, hence the step of 0x200.
        EXPECT_EQ(palette(v), 0x80300000u + 0x200u * v);
    }
    EXPECT_EQ(models.size(), 6u);
    for (std::uint32_t i = 6; i < 13; ++i) {
        EXPECT_EQ(model(i), model(0));
        EXPECT_EQ(resource_slot(i), resource_slot(0));
    }
    // Entries 6 to 12 copy entry 0 without a load of their own.
    EXPECT_EQ(calls_["load"].calls().size(), 6u);
}

TEST_F(VehicleModels, APlayerWhoseModelDoesNotFitTakesTheLowestThatFits) {
    driver(0, 2, 5);
    // 200000 bytes exceed the 100000 free, so the wanted model 5 fails, then 0 and 1, and model 2
    // is the first that fits.
    for (const std::uint32_t m : {0u, 1u, 5u}) size(m, 200000);
    load_models();
    EXPECT_EQ(model(0), 2);
    EXPECT_EQ(resource_slot(0), 22);
}

TEST_F(VehicleModels, ARefusedLoadCountsAsNotFittingMend) {
    driver(0, 2, 5);
    driver(1, 1);
    refused_ = {5, 0};
    load_models();
    EXPECT_EQ(model(0), 1) << "5 and 0 refused by the loader";
    EXPECT_EQ(resource_slot(0), 21);
    // Vehicle 1's model is drawn at random, so the test only requires that it loaded and is not a
    // refused one.
    EXPECT_NE(resource_slot(1), -1);
    EXPECT_EQ(refused_.count(model(1)), 0u);
}

TEST_F(VehicleModels, ShortOfMemoryAComputerDriverTakesAnEarlierVehiclesModelSlotAndPalette) {
    driver(0, 2, 3);
    driver(1, 1);
    // Vehicle 0's palette allocation uses up the heap, so vehicle 1 finds room for neither a model
    // nor a palette.
    exhaust_after_alloc_ = true;
    load_models();
    EXPECT_EQ(model(0), 3);
    EXPECT_EQ(model(1), 3);
    EXPECT_EQ(resource_slot(1), 23);
    EXPECT_EQ(calls_["load"].calls().size(), 1u);
    EXPECT_EQ(palette(0), 0x80300000u);
    EXPECT_EQ(palette(1), 0x80300000u) << "no room for a palette of its own: vehicle 0's";
}

TEST_F(VehicleModels, ThePreviewOnlyRenumbersTheEntries) {
    driver(0, 2, 3);
    load_models(1);
    // The whole log is compared: a preview must not even ask for the free bytes.
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"reset_entries"}));
}

TEST_F(VehicleModels, AFailedPaletteAllocationSharesAnEarlierPaletteInsteadOfAddressZeroMend) {
    // Vehicles 0 and 2 have model 7 and vehicle 1 has model 4, so only vehicle 2 has an earlier
    // vehicle to share with.
    for (std::uint32_t v = 0; v < 3; ++v) write_u8(rdram(), game::model_entry_address(v) + 1, v == 1 ? 4 : 7);
    write_u8(rdram(), game::model_entry_address(0) + 2, 0x11);
    bind(0, 7, 0x80123000u);
    EXPECT_EQ(palette(0), 0x80123000u) << "a given buffer is kept";
    EXPECT_EQ(mem_u8(rdram(), game::kModelSlots + 0x11), 255);
    EXPECT_EQ(runtime::mem_u16(rdram(), game::kModelSlots + 0x12), 0x8000);
    // free_ is still 100000, so the size check passes and the allocation itself is what fails.
    allocations_ = false;
    bind(2, 7);
    EXPECT_EQ(palette(2), 0x80123000u) << "free bytes passed, the allocation failed: vehicle 0's palette";
    EXPECT_EQ(mem_u8(rdram(), game::model_entry_address(2) + 2), 0x11) << "and its colour bytes";
    free_ = 100;
    // A marker value, to show that the slot is not written when there is nothing to share.
    write_u32(rdram(), game::kModelSlots + 24 + 0x14, 0x5555);
    bind(1, 4);
    EXPECT_EQ(palette(1), 0x5555u) << "no earlier vehicle with model 4: left as it was";
    allocations_ = true;
    // 600 bytes are enough for a palette. It gets the first fake address because no earlier bind
    // allocated successfully.
    free_ = 600;
    bind(1, 4);
    EXPECT_EQ(palette(1), 0x80300000u);
}

// The real heap, filled so that two models with their palettes fit and then less than a palette
// is left: the loader fake takes each model's bytes from that heap. The later computer vehicles
// take an earlier vehicle's model and resource slot and share its palette and colour bytes; no
// vehicle is left with a palette at address 0.
class VehicleModelsOnAFilledHeap : public core_services_test::CoreServicesTest {};

TEST_F(VehicleModelsOnAFilledHeap, LaterComputerVehiclesTakeEarlierModelsAndShareTheirPalettes) {
    constexpr std::uint32_t kModelBytes = 0x10000;
    constexpr std::uint32_t kHeader = 0x20;
    init_heap();
    test_support::GuestMachine::register_rows(game::vehicle_model_rows());
    test_support::RecordedCalls calls;
    std::int32_t next_slot = 20;
    // Slots are numbered here in load order (20, 21), not by model as in the fixture above.
    calls.add("load", game::routine::resource_load, 1).on_call([&](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        const std::uint32_t data = call().u32(0).u32(kModelBytes).call(game::routine::mem_alloc);
        runtime::return_s32(ctx, data == 0 ? -1 : next_slot++);
    });
    calls.add("find", game::routine::resource_find, 1).returns({0xFFFFFFFFu});
    write_u32(rdram(), game::g_rand_state.address, 777);
    for (std::uint32_t m = 0; m < 13; ++m) {
        write_u32(rdram(), game::kResourceSizes + 4 * (m + 88), kModelBytes);
        write_u8(rdram(), game::kRowDefaultsColumn5 + m, static_cast<std::uint8_t>(0x50 + m));
    }
    for (std::uint32_t v = 0; v < 6; ++v) write_u8(rdram(), game::vehicle_race_record(v) + game::race::kDriverKind, 1);

    // Room for two models and two 512-byte palettes, each with its header, plus 192 bytes: 2 x
    // 66112 + 192 = 132416. The 192 left over are too few for a third palette.
    const std::uint32_t target = 2 * (kModelBytes + kHeader + 512 + kHeader) + 192;
    const std::uint32_t free_now = call().u32(0).call(game::routine::heap_free_bytes);
    // Keeps the unsigned subtraction below from wrapping and the filler block at least 32 bytes
    // long.
    ASSERT_GT(free_now, target + 64);
    // The filler is rounded down to a multiple of 32, so between target and target + 31 bytes stay
    // free.
    ASSERT_NE(call().u32(0).u32((free_now - target - kHeader) / 32 * 32).call(game::routine::mem_alloc), 0u);
    ASSERT_LT(call().u32(0).call(game::routine::heap_free_bytes), target + 32);

    call().u32(0).call(game::routine::vehicle_models_load);
    const auto model = [&](std::uint32_t v) { return mem_u8(rdram(), game::model_entry_address(v) + 1); };
    const auto slot = [&](std::uint32_t v) {
        return runtime::mem_s16(rdram(), game::g_model_resource_handles.address + 2 * v);
    };
    const auto palette = [&](std::uint32_t v) { return mem_u32(rdram(), game::kModelSlots + 24 * v + 0x14); };
    EXPECT_EQ(calls["load"].calls().size(), 2u) << "nothing else fits: no further load is asked for";
    EXPECT_NE(model(0), model(1));
    EXPECT_NE(palette(0), palette(1));
    for (std::uint32_t v = 0; v < 2; ++v) {
        EXPECT_EQ(slot(v), static_cast<std::int16_t>(20 + v));
        EXPECT_GT(palette(v), 0x8017A640u) << "a palette from the heap";
        EXPECT_LT(palette(v), core_services_test::kHeapEnd);
    }
    for (std::uint32_t v = 2; v < 6; ++v) {
        // A model that matches neither vehicle 0 nor vehicle 1 is assigned to owner 1 and fails
        // the next check.
        const std::uint32_t owner = model(v) == model(0) ? 0 : 1;
        EXPECT_EQ(model(v), model(owner)) << v;
        EXPECT_EQ(slot(v), slot(owner)) << v;
        EXPECT_EQ(palette(v), palette(owner)) << v << " shares the palette";
        EXPECT_EQ(mem_u8(rdram(), game::model_entry_address(v) + 2), 0x50 + model(owner)) << v << "'s colours";
    }
    EXPECT_LT(call().u32(0).call(game::routine::heap_free_bytes), 512u);
}

}  // namespace
}  // namespace race_support_test
