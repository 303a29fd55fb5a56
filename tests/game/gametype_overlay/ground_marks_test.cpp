// Ground marks: when a mark is laid (wheel values, flatness under the corners), the corners it
// takes, and the ring of 25 that creates, wraps, reuses and recolours the marks reused next.
#include <gtest/gtest.h>

#include <functional>

#include "game/gametype_overlay/overlay_state.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// Runs the mark-placing routine on guest memory while logging its ground queries, element
// creation, marking and shaping, and judges it by the order of those calls and by the ring's
// fields. A placement refused for a wheel value makes no ground query; otherwise the ground is
// asked for under four corners, then a slot is filled, the slots ahead are recoloured and the new
// mark is shaped last. Ring index, elements and created_ carry over between placements in one
// test, so a later expectation depends on how many marks came before it.
constexpr std::uint32_t kMarkRing = game::g_overlay_b_state.address;
constexpr std::uint32_t kPosition = core_services_test::kScratch;
constexpr std::uint32_t kFirstElement = 0x80300000u;
// Seeded into the ring's image field by the fixture and expected back as the third argument of the
// create call, which ties that argument to the ring.
constexpr std::uint32_t kImage = 0x0C05;

// The log prints arguments as signed 32-bit numbers, so a guest address has to be written the same
// way: 0x80300000 becomes -2144337920.
std::string s(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

class GroundMarks : public OverlayTest {
protected:
    GroundMarks() {
        // The last number is how many arguments are logged. The query takes two, but only the
        // first is logged; the second is where the answer goes.
        calls_.add("ground", game::routine::track_grid_query, 1);
        // Answers with the ground point at the queried x and z and the height height_ gives there,
        // so a test shapes the terrain by replacing that function.
        calls_.on("ground", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t q = runtime::arg_u32(rdram, ctx, 0);
            const std::uint32_t g = runtime::arg_u32(rdram, ctx, 1);
            const float x = mem_f32(rdram, q), z = mem_f32(rdram, q + 8);
            write_f32(rdram, g, x);
            write_f32(rdram, g + 4, height_(x, z));
            write_f32(rdram, g + 8, z);
            runtime::return_u32(ctx, found_ ? 1 : 0);
        });
        calls_.add("create", game::routine::ui_element_create, 6);
        // A failed creation returns 0 and does not advance created_, so the elements made are
        // numbered without gaps: the n-th counted from 0 is kFirstElement + 0x100 * n.
        calls_.on("create", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, create_fails_ ? 0 : kFirstElement + 0x100 * created_++);
        });
        calls_.add("mark", game::routine::ui_element_mark, 1);
        calls_.add("shape", game::routine::func_8008C074, 7);
        calls_.on("shape", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t corners = runtime::arg_u32(rdram, ctx, 2);
            // Recolouring passes 0 for the corners. Returning here keeps the corners of the last
            // new mark, which would otherwise be lost or read from address 0.
            if (corners == 0) return;
            // The twelve floats, x, y and z for four corners, are copied during the call because
            // the list is on the guest stack and does not outlive the placement.
            shaped_corners_.clear();
            for (std::uint32_t k = 0; k < 12; ++k) shaped_corners_.push_back(mem_f32(rdram, corners + 4 * k));
        });
        write_u16(rdram(), kMarkRing + game::mark_ring::kImage, kImage);
        // The corners lie 6 to each side of this point: x is 94 or 106 and z is -56 or -44. The y
        // of 10 differs from the ground height, so a mark laid at the vehicle's height would show.
        write_f32(rdram(), kPosition, 100.0f);
        write_f32(rdram(), kPosition + 4, 10.0f);
        write_f32(rdram(), kPosition + 8, -50.0f);
    }
    Log place(std::uint32_t vehicle_index = 1) {
        // Clearing first makes the returned log cover this placement alone; the ring itself is
        // left as it was.
        calls_.clear();
        call().u32(kPosition).u32(vehicle_index).call(game::routine::overlay_b_ground_mark_place);
        return calls_.log();
    }
    std::uint32_t element(std::uint32_t slot) {
        return mem_u32(rdram(), kMarkRing + game::mark_ring::kElements + 4 * slot);
    }
    // The entry expected for a freshly laid mark: it has a corner list and takes the first
    // parameter word.
    std::string new_mark(std::uint32_t element_address) {
        return "shape(" + s(element_address) + ",0,CORNERS,0," + s(game::kOverlayBMarkParameters) + ",1551,0)";
    }
    // The entry expected for a slot k ahead of the new one: with corners 0 it keeps its place and
    // only takes the k-th parameter word after the first, 4 * k bytes on.
    std::string refresh(std::uint32_t element_address, std::uint32_t k) {
        return "shape(" + s(element_address) + ",0,0,0," + s(game::kOverlayBMarkParameters + 4 * k) + ",0,0)";
    }
    // The log with the corner list's stack address replaced by CORNERS.
    Log placed(std::uint32_t vehicle_index = 1) {
        Log log = place(vehicle_index);
        for (std::string& entry : log) {
            if (entry.rfind("shape(", 0) != 0) continue;
            // After these three searches, second is where the third argument starts and third is
            // the comma that ends it.
            const auto first = entry.find(',') + 1;
            const auto second = entry.find(',', first) + 1;
            const auto third = entry.find(',', second);
            // A 0 is left alone, so that a recolouring cannot pass for a new mark in the
            // comparison.
            if (entry.substr(second, third - second) != "0") entry.replace(second, third - second, "CORNERS");
        }
        return log;
    }

    std::function<float(float, float)> height_ = [](float, float) { return 4.0f; };
    bool found_ = true;
    bool create_fails_ = false;
    std::uint32_t created_ = 0;
    std::vector<float> shaped_corners_;
};

TEST_F(GroundMarks, TheFirstMarkIsCreatedAndShapedOnTheGroundUnderItsCorners) {
    const Log log = placed();
    // Four ground queries, one creation and one shaping. This has to stop the test on failure,
    // since log[4] and log[5] are read below.
    ASSERT_EQ(log.size(), 6u);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(log[c].rfind("ground(", 0), 0u);
    EXPECT_EQ(log[4], "create(4," + s(game::kOverlayBMarkTemplate) + "," + s(kImage) + "," +
                          s(game::kOverlayBMarkParameters) + ",33295,1)");
    EXPECT_EQ(log[5], new_mark(kFirstElement));
    // The height is the ground's 4.0 plus 0.25. The corners go round the square, so neighbours in
    // the list share a side.
    EXPECT_EQ(shaped_corners_, (std::vector<float>{94.0f, 4.25f, -44.0f, 94.0f, 4.25f, -56.0f, 106.0f, 4.25f, -56.0f,
                                                   106.0f, 4.25f, -44.0f}));
    EXPECT_EQ(element(0), kFirstElement);
    EXPECT_EQ(mem_u16(rdram(), kMarkRing + game::mark_ring::kNext), 1);
    EXPECT_EQ(mem_u8(rdram(), kMarkRing + game::mark_ring::kFull), 0);
}

TEST_F(GroundMarks, NoMarkWhereAWheelValueIsHighOrTheGroundIsNotFlat) {
    // In the step cases the ground rises between x = 94 and x = 106. Such a side is 144 + 9 = 153
    // squared, below the limit of 200, so the refusal at 3.01 comes from the step and not from the
    // length.
    struct Case {
        const char* name;
        std::uint32_t wheel;  // which of the four values is raised
        float wheel_value;
        std::function<float(float, float)> height;
        bool placed;
    };
    const Case cases[] = {
        {"wheel value 8.0 is allowed", 3, 8.0f, [](float, float) { return 0.0f; }, true},
        {"wheel value above 8.0", 2, 8.01f, [](float, float) { return 0.0f; }, false},
        {"a step of exactly 3.0 is allowed", 0, 0.0f, [](float x, float) { return x > 100.0f ? 3.0f : 0.0f; }, true},
        {"a step above 3.0", 0, 0.0f, [](float x, float) { return x > 100.0f ? 3.01f : 0.0f; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four values are written for each case, so one raised earlier does not stay and
        // refuse a later case.
        for (std::uint32_t w = 0; w < 4; ++w)
            write_f32(rdram(), race(1) + game::overlay_race::kMarkLimits + 4 * w, w == c.wheel ? c.wheel_value : 1.0f);
        height_ = c.height;
        // The ring is not reset between cases, so the index is compared with its value just
        // before: it goes 0 to 1, stays, goes 1 to 2, and stays.
        const std::uint16_t next = mem_u16(rdram(), kMarkRing + game::mark_ring::kNext);
        const Log log = place();
        EXPECT_EQ(mem_u16(rdram(), kMarkRing + game::mark_ring::kNext), next + (c.placed ? 1 : 0));
        if (!c.placed) {
            // A high wheel value refuses before any ground query, hence an empty log; uneven
            // ground is known only after all four queries.
            EXPECT_EQ(log.size(), c.wheel_value > 8.0f ? 0u : 4u);
        }
    }
}

TEST_F(GroundMarks, TheSideLimitIsOnTheSquaredDistance) {
    // On flat ground each side is 12 long (144 squared); one corner found further out makes a side
    // longer than the square root of 200.
    int query = 0;
    // Takes the place of the fixture's handler. It counts its calls through a reference to the
    // local query, so it must not be used after this test's body ends.
    calls_.on("ground", [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t g = runtime::arg_u32(rdram, ctx, 1);
        const std::uint32_t q = runtime::arg_u32(rdram, ctx, 0);
        // Corner 2 found 2.2 further out along x: pair (1,2) is 14.2 long, 201.64 squared.
        write_f32(rdram, g, mem_f32(rdram, q) + (query++ == 2 ? 2.2f : 0.0f));
        // Level ground keeps the step limit out of it. The other side at corner 2 is 2.2 by 12, or
        // 148.84 squared, so only the pair (1,2) is over the limit.
        write_f32(rdram, g + 4, 0.0f);
        write_f32(rdram, g + 8, mem_f32(rdram, q + 8));
        runtime::return_u32(ctx, 1);
    });
    EXPECT_EQ(place().size(), 4u) << "no mark";
    EXPECT_EQ(mem_u16(rdram(), kMarkRing + game::mark_ring::kNext), 0);
}

TEST_F(GroundMarks, TheRingWrapsAfter25AndReusesAndRecoloursTheOldest) {
    height_ = [](float, float) { return 0.0f; };
    // Fills slots 0 to 21, leaving 22, 23 and 24 empty and the ring not yet full.
    for (int i = 0; i < 22; ++i) place();
    EXPECT_EQ(mem_u16(rdram(), kMarkRing + game::mark_ring::kNext), 22);
    // The 23rd mark (slot 22) recolours slots 23 and 24 (empty still: skipped), 0 and 1.
    const Log at_22 = placed();
    // The first four entries are ground queries. Comparing the whole rest proves that the empty
    // slots leave no entry, yet still use up parameter words 1 and 2: slot 0 is three ahead and
    // gets word 3.
    EXPECT_EQ(Log(at_22.begin() + 4, at_22.end()), (Log{"create(4," + s(game::kOverlayBMarkTemplate) + "," + s(kImage) +
                                                            "," + s(game::kOverlayBMarkParameters) + ",33295,1)",
                                                        refresh(kFirstElement, 3), refresh(kFirstElement + 0x100, 4),
                                                        new_mark(kFirstElement + 0x100 * 22)}));
    place();                    // slot 23
    const Log last = placed();  // slot 24: the ring is full and the next slot is 0
    EXPECT_EQ(mem_u8(rdram(), kMarkRing + game::mark_ring::kFull), 1);
    EXPECT_EQ(mem_u16(rdram(), kMarkRing + game::mark_ring::kNext), 0);
    EXPECT_EQ(last.back(), new_mark(element(24)));
    // The four entries before the last one are the recolourings. Counting on from slot 24 wraps to
    // slots 0 to 3, now with words 1 to 4.
    EXPECT_EQ(std::vector<std::string>(last.end() - 5, last.end() - 1),
              (Log{refresh(element(0), 1), refresh(element(1), 2), refresh(element(2), 3), refresh(element(3), 4)}));
    // The 26th mark reuses slot 0's element: marked, not created.
    const Log reuse = placed();
    // Entry 4 is the first after the ground queries, where a creation stood while the ring was
    // filling.
    EXPECT_EQ(reuse[4], "mark(" + s(element(0)) + ")");
    EXPECT_EQ(reuse.back(), new_mark(element(0)));
    EXPECT_EQ(created_, 25u);
    EXPECT_EQ(mem_u16(rdram(), kMarkRing + game::mark_ring::kNext), 1);
}

TEST_F(GroundMarks, ASlotWithoutAnElementIsSkippedButTheRingAdvances) {
    height_ = [](float, float) { return 0.0f; };
    create_fails_ = true;
    const Log log = placed();
    // The four queries and the failed creation. The slots ahead are empty as well, so there is no
    // recolouring either.
    EXPECT_EQ(log.size(), 5u) << "created nothing, shaped nothing";
    EXPECT_EQ(element(0), 0u);
    EXPECT_EQ(mem_u16(rdram(), kMarkRing + game::mark_ring::kNext), 1);
    // Full ring over an empty slot: nothing to mark or shape.
    write_u8(rdram(), kMarkRing + game::mark_ring::kFull, 1);
    // Puts the index back on slot 0, whose element is still 0, so that the full flag meets an
    // empty slot.
    write_u16(rdram(), kMarkRing + game::mark_ring::kNext, 0);
    // With the ring flagged full no creation is tried, even for an empty slot, so just the ground
    // queries remain.
    EXPECT_EQ(placed().size(), 4u);
    EXPECT_EQ(mem_u16(rdram(), kMarkRing + game::mark_ring::kNext), 1);
}

}  // namespace
}  // namespace gametype_overlay_test
