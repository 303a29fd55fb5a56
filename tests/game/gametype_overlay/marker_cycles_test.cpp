// The marker table built from the track's placed objects, the three marker cycles frame by frame
// (pick, hold, re-arm, skip the marker used last, no pick when none qualifies), and the item
// node's fade in the frame update. Random draws are scripted, so each pick is chosen by the test.
#include <gtest/gtest.h>

#include <deque>

#include "game/gametype_overlay/marker_cycles.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace ms = game::marker_state;
namespace me = game::marker_entry;
namespace po = game::placed_object;

// Guest address of the shared cycle state; the timers, chosen indexes and marker count are reached
// as offsets from it.
constexpr std::uint32_t kMarkers = game::g_overlay_b_markers.address;
// The faked allocator answers with this address, so a test can read and write table entries
// directly.
constexpr std::uint32_t kTable = core_services_test::kScratch;
// Placed objects start 0x1000 bytes after the table, so filling the few entries these tests use
// cannot run into them.
constexpr std::uint32_t kObjects = core_services_test::kScratch + 0x1000;
constexpr std::uint32_t kObjectSize = 0x60;

// Fixture for the marker routines. It replaces the random, allocation and scene-node calls with
// recorded fakes, so a test checks both the memory left behind and the exact order of calls. A
// typical test calls build(), overrides the timers, loads draws_ and then runs a cycle.
class MarkerCycles : public OverlayTest {
protected:
    MarkerCycles() {
        // The argument, which is the upper bound of the draw, arrives in float register 12 and is
        // logged as a whole number, so a bound of 45.0 reads "rand(45)".
        calls_.add("rand", game::routine::rand_float, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "rand(" + std::to_string(static_cast<int>(runtime::fpr_float(*ctx, 12))) + ")";
        });
        // Draws are handed out front to back. On an empty queue the assertion fails and leaves the
        // handler before front() is reached, so one draw too many shows up as a test failure.
        calls_.on("rand", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            ASSERT_FALSE(draws_.empty()) << "an unscripted draw";
            runtime::return_f32(ctx, draws_.front());
            draws_.pop_front();
        });
        calls_.add("alloc", game::routine::mem_alloc, 2).returns({kTable});
        calls_.add("kind", game::routine::scene_node_set_kind, 2);
        calls_.add("show", game::routine::scene_node_clear_flags, 3);
        // Each object id used by a cycle gets handle id + 1000. A logged 1353 therefore proves
        // that the pick looked up id 353 in the handle table and did not pass the id itself.
        for (std::uint32_t id : {353u, 354u, 359u})
            write_u16(rdram(), game::g_object_handle_table.address + 2 * id, static_cast<std::uint16_t>(id + 1000));
        // Half a second per frame is exact in binary, which lets the timers be compared with plain
        // equality.
        set_frame_seconds(0.5f);
    }
    std::uint32_t object(std::uint32_t i) const { return kObjects + kObjectSize * i; }
    std::uint32_t entry(std::uint32_t i) const { return kTable + me::kSize * i; }
    // A chain of `flags.size()` placed objects, object i with flag byte flags[i] and node 20 + i.
    void place_objects(const std::vector<std::uint8_t>& flags) {
        write_u32(rdram(), game::g_object_chain.address, flags.empty() ? 0 : object(0));
        for (std::uint32_t i = 0; i < flags.size(); ++i) {
            // The last object links to 0, which ends the chain.
            write_u32(rdram(), object(i) + po::kNext, i + 1 < flags.size() ? object(i + 1) : 0);
            write_u8(rdram(), object(i) + po::kFlags, flags[i]);
            // Node numbers start at 20, so a logged node of 22 identifies object 2.
            write_u32(rdram(), object(i) + po::kNode, 20 + i);
        }
    }
    // `count` markers in the table, all free.
    void build(std::uint32_t count) {
        std::vector<std::uint8_t> flags(count, po::kFlagMarker);
        place_objects(flags);
        // The count has to be in place before the build, which sizes the table by it and stops
        // filling at it.
        write_u8(rdram(), kMarkers + ms::kCount, static_cast<std::uint8_t>(count));
        // The build makes four draws even when there are no markers: one for each of the three
        // timers, then the toss that delays either the slow or the third cycle.
        draws_ = {0.0f, 0.0f, 0.0f, 0.0f};
        call().s32(0).call(game::routine::overlay_b_marker_list_build);
    }
    // Clears the log first, so the result holds the calls of this build alone. A keep of 0
    // allocates a table; -1 refills the present one.
    Log build_list(std::int32_t keep) {
        calls_.clear();
        call().s32(keep).call(game::routine::overlay_b_marker_list_build);
        return calls_.log();
    }
    float timer(std::uint32_t offset) { return mem_f32(rdram(), kMarkers + offset); }
    // Call this after build(), because the build draws its own starting times and would overwrite
    // these.
    void set_timers(float fast, float slow, float third) {
        write_f32(rdram(), kMarkers + ms::kFastTimer, fast);
        write_f32(rdram(), kMarkers + ms::kSlowTimer, slow);
        write_f32(rdram(), kMarkers + ms::kThirdTimer, third);
    }
    // Returns the last-used mark, then the holder mark. The value 1 means no cycle; 4 stands for
    // the fast cycle, 3 for the slow one and 2 for the third.
    std::pair<int, int> marks(std::uint32_t i) {
        return {mem_s16(rdram(), entry(i) + me::kLastUsed), mem_s16(rdram(), entry(i) + me::kHolder)};
    }
    // Clears the shown bit and keeps the marker bit, which is the change a waiting cycle looks for
    // before it re-arms.
    void take_object(std::uint32_t i) {
        write_u8(rdram(), object(i) + po::kFlags, mem_u8(rdram(), object(i) + po::kFlags) & ~po::kFlagShown);
    }

    // The answers still to be given by the random fake. Tests replace the whole queue, so
    // leftovers from an earlier step do not leak into the next.
    std::deque<float> draws_;
};

TEST_F(MarkerCycles, CountingAndTheTableFollowTheChainsMarkerObjects) {
    call().call(game::routine::overlay_b_marker_count_reset);
    for (int i = 0; i < 3; ++i) call().call(game::routine::overlay_b_marker_count_increment);
    EXPECT_EQ(mem_u8(rdram(), kMarkers + ms::kCount), 3);
    // Bit 0x20 makes an object a marker, whatever other bits are set. Flags 0x20, 0x21 and 0xA0
    // qualify; 0x04 and 0x00 do not, so objects 0, 2 and 4 enter the table in chain order.
    place_objects({0x20, 0x04, 0x21, 0x00, 0xA0});
    // Fills the marks with junk, so finding 1 in them later proves that the build wrote them.
    for (std::uint32_t i = 0; i < 3; ++i) write_u32(rdram(), entry(i) + 4, 0x00050006u);
    // Used in order: fast timer 5 + 7 = 12, third timer 15 + 10 = 25, slow timer 15 + 20 = 35,
    // then the toss. At 0.75 the toss adds 45 to the slow timer, giving 80.
    draws_ = {7.0f, 10.0f, 20.0f, 0.75f};
    // Three counted markers of eight bytes each make the 24 bytes asked for.
    EXPECT_EQ(build_list(0), (Log{"alloc(0,24)", "rand(10)", "rand(45)", "rand(45)", "rand(1)"}));
    EXPECT_EQ(mem_u32(rdram(), kMarkers + ms::kEntries), kTable);
    const std::uint32_t expected[3] = {object(0), object(2), object(4)};
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mem_u32(rdram(), entry(i) + me::kObject), expected[i]) << i;
        EXPECT_EQ(marks(i), (std::pair{1, 1})) << i;
    }
    EXPECT_EQ(timer(ms::kFastTimer), 12.0f);
    EXPECT_EQ(timer(ms::kThirdTimer), 25.0f);
    EXPECT_EQ(timer(ms::kSlowTimer), 35.0f + 45.0f) << "a toss above one half delays the slow cycle";

    // Kept allocations: the same table is refilled, every mark reset, and four new draws made;
    // a toss of exactly one half delays the third cycle.
    write_u32(rdram(), entry(1) + me::kLastUsed, 0x00030004u);
    // With zero draws the timers rest at their bases, and the toss of 0.5 puts the extra 45 on the
    // third timer: 15 + 45 = 60, while the slow one stays at 15.
    draws_ = {0.0f, 0.0f, 0.0f, 0.5f};
    EXPECT_EQ(build_list(-1), (Log{"rand(10)", "rand(45)", "rand(45)", "rand(1)"}))
        << "a0 = 0 allocates, anything else keeps";
    EXPECT_EQ(marks(1), (std::pair{1, 1}));
    EXPECT_EQ(timer(ms::kThirdTimer), 15.0f + 45.0f);
    EXPECT_EQ(timer(ms::kSlowTimer), 15.0f);
}

TEST_F(MarkerCycles, TheTableHoldsNoMoreThanTheCountedMarkers) {
    place_objects({0x20, 0x20, 0x20});
    // The chain offers three markers but the count says two, so the third must be left out.
    write_u8(rdram(), kMarkers + ms::kCount, 2);
    // A sentinel in the first word after the two-entry table; a build that followed the chain
    // alone would overwrite it.
    write_u32(rdram(), entry(2), 0xCAFEF00Du);
    draws_ = {0.0f, 0.0f, 0.0f, 0.0f};
    call().s32(0).call(game::routine::overlay_b_marker_list_build);
    EXPECT_EQ(mem_u32(rdram(), entry(2)), 0xCAFEF00Du) << "nothing written past the table";
}

TEST_F(MarkerCycles, ACyclePicksShowsWaitsForTheTakeAndReArms) {
    build(4);
    set_timers(0.75f, 100.0f, 100.0f);
    // Frame 1: 0.75 - 0.5 is not below 0; nothing picked.
    draws_ = {};
    // An empty log together with an empty draw queue shows that the cycle did nothing but count
    // down.
    EXPECT_EQ(run(game::routine::overlay_b_marker_cycle_fast), Log{});
    EXPECT_EQ(timer(ms::kFastTimer), 0.25f);
    // Frame 2: below 0; the draw of 2.9 picks entry 2.
    draws_ = {2.9f};
    // The draw is bounded by the marker count and its fraction is dropped, so 2.9 gives entry 2.
    // That object's node 22 is given the handle for id 353 and is then made visible.
    EXPECT_EQ(run(game::routine::overlay_b_marker_cycle_fast), (Log{"rand(4)", "kind(22,1353)", "show(22,0,15)"}));
    // The timer now holds a special value in place of a time, which tells later calls to watch the
    // chosen object.
    EXPECT_EQ(timer(ms::kFastTimer), game::kMarkerWaiting);
    EXPECT_EQ(mem_u8(rdram(), kMarkers + ms::kFastIndex), 2);
    // Holder 4 reserves the entry for the fast cycle. The last-used mark stays 1 until the object
    // is taken.
    EXPECT_EQ(marks(2), (std::pair{1, 4}));
    EXPECT_EQ(mem_u8(rdram(), object(2) + po::kFlags), po::kFlagMarker | po::kFlagShown);
    EXPECT_EQ(mem_s16(rdram(), object(2) + po::kObjectId), 353);
    // Frames 3 and 4: the object is still there; nothing changes, no time is counted.
    for (int frame = 0; frame < 2; ++frame) EXPECT_EQ(run(game::routine::overlay_b_marker_cycle_fast), Log{});
    EXPECT_EQ(timer(ms::kFastTimer), game::kMarkerWaiting);
    // A vehicle takes it: the next call re-arms (5 + draw), frees the marker and marks it used.
    take_object(2);
    draws_ = {4.0f};
    EXPECT_EQ(run(game::routine::overlay_b_marker_cycle_fast), (Log{"rand(10)"}));
    // 5 + 4 = 9: the frame that re-arms the timer does not also subtract its own half second.
    EXPECT_EQ(timer(ms::kFastTimer), 9.0f);
    // The cycle's number moves from holder to last-used, so others may choose this marker while
    // the fast cycle passes over it next time.
    EXPECT_EQ(marks(2), (std::pair{4, 1}));
}

// What differs between the cycles run through the same scenario: the number each writes in the
// marks, the offsets of its timer and chosen index from kMarkers, and the object id it places.
struct PickCase {
    const char* name;
    std::uint32_t routine;
    int mark;
    std::uint32_t timer;
    std::uint32_t index;
    std::uint32_t id;
};

TEST_F(MarkerCycles, EachCycleSkipsTheMarkerItUsedLastAndMarkersOthersHold) {
    const PickCase cases[] = {
        {"fast", game::routine::overlay_b_marker_cycle_fast, 4, ms::kFastTimer, ms::kFastIndex, 353},
        {"slow", game::routine::overlay_b_marker_cycle_slow, 3, ms::kSlowTimer, ms::kSlowIndex, 359},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilding inside the loop resets the marks and object flags that the previous case
        // changed.
        build(4);
        set_timers(100.0f, 100.0f, 100.0f);
        // 0.1 - 0.5 is below zero, so the cycle under test picks on its first call.
        write_f32(rdram(), kMarkers + c.timer, 0.1f);
        // Entry 1 was this cycle's last, entry 2 is held by another cycle, entry 3 was another
        // cycle's last: a draw landing on 1 walks past 1 and 2 to entry 3.
        write_u32(rdram(), entry(1) + me::kLastUsed, static_cast<std::uint32_t>(c.mark) << 16 | 1u);
        write_u32(rdram(), entry(2) + me::kLastUsed, 0x00010002u);
        // Free, and last used by the third cycle. That mark bars neither the fast cycle (4) nor
        // the slow one (3), so this entry qualifies in both cases.
        write_u32(rdram(), entry(3) + me::kLastUsed, 0x00020001u);
        draws_ = {1.0f};
        calls_.clear();
        call().call(c.routine);
        EXPECT_EQ(mem_u8(rdram(), kMarkers + c.index), 3);
        // Besides taking the holder mark, a pick resets last-used: the 2 written above has become
        // 1.
        EXPECT_EQ(marks(3), (std::pair{1, c.mark}));
        EXPECT_EQ(mem_s16(rdram(), object(3) + po::kObjectId), static_cast<int>(c.id));
    }
}

TEST_F(MarkerCycles, WithNoQualifyingMarkerNoPickIsMadeAndTheTimerStaysBelowZero) {
    struct Case {
        const char* name;
        std::uint32_t markers;
        std::vector<std::uint32_t> marks;  // last-used << 16 | holder, per entry
        std::deque<float> draws;
    };
    // In the second case entry 0 is free but was the fast cycle's last (4), and entry 1 is held by
    // the slow cycle (3). A draw of 0 starts at entry 0, and the walk finds nothing in either.
    const Case cases[] = {
        {"no markers on the track", 0, {}, {}},
        {"the only free marker was the cycle's last", 2, {0x00040001u, 0x00010003u}, {0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.markers);
        for (std::uint32_t i = 0; i < c.marks.size(); ++i) write_u32(rdram(), entry(i) + me::kLastUsed, c.marks[i]);
        // The first frame brings the timer to 0.25 - 0.5 = -0.25, so a pick is attempted from the
        // start.
        set_timers(0.25f, 100.0f, 100.0f);
        // Several frames: each tries again, none picks, and the timer never reaches the waiting
        // value (which would send the cycle to an entry it never took).
        for (int frame = 0; frame < 8; ++frame) {
            // Refilled for each frame, because a failed attempt may use one draw. With no markers
            // the queue is empty, so any draw at all would fail the test.
            draws_ = c.draws;
            calls_.clear();
            call().call(game::routine::overlay_b_marker_cycle_fast);
            EXPECT_LT(timer(ms::kFastTimer), 0.0f);
            EXPECT_NE(timer(ms::kFastTimer), game::kMarkerWaiting);
        }
        // Failed attempts must leave the marks as they were, or a marker could stay reserved by a
        // cycle that is not showing it.
        for (std::uint32_t i = 0; i < c.marks.size(); ++i)
            EXPECT_EQ(mem_u32(rdram(), entry(i) + me::kLastUsed), c.marks[i]) << i;
        // Once the holder lets go, the next frame picks it.
        if (c.markers == 0) continue;
        // Entry 1 is now free with no last user. The draw of 0 still lands on entry 0, which is
        // refused, and the walk goes on to entry 1.
        write_u32(rdram(), entry(1) + me::kLastUsed, 0x00010001u);
        draws_ = {0.0f};
        call().call(game::routine::overlay_b_marker_cycle_fast);
        EXPECT_EQ(timer(ms::kFastTimer), game::kMarkerWaiting);
        EXPECT_EQ(mem_u8(rdram(), kMarkers + ms::kFastIndex), 1);
    }
}

TEST_F(MarkerCycles, TheFrameUpdateRunsFastThenSlowThenTheThirdCycle) {
    build(3);
    // No vehicles take part, which keeps the per-vehicle fade work out of this test.
    set_players(0);
    set_timers(0.1f, 0.1f, 0.1f);
    // All three draws land on entry 0. The fast cycle takes it, the slow one walks on to entry 1
    // and the third to entry 2, so the order of the cycles can be read from the nodes.
    draws_ = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(run(game::routine::overlay_b_frame_update),
              (Log{"rand(3)", "kind(20,1353)", "show(20,0,15)", "rand(3)", "kind(21,1359)", "show(21,0,15)", "rand(3)",
                   "kind(22,1354)", "show(22,0,15)"}))
        << "each cycle skips the marker another holds";
    EXPECT_EQ(marks(0), (std::pair{1, 4}));
    EXPECT_EQ(marks(1), (std::pair{1, 3}));
    EXPECT_EQ(marks(2), (std::pair{1, 2}));
}

// The fade machine of one vehicle, frame by frame.
struct FadeFrame {
    // Bit 0 switches the fade on; the test adds an unrelated bit when it loads the record.
    std::uint32_t flags;
    // 1 falls, 2 rises, 3 follows the alpha table, and 0 is where a finished rise ends.
    int state;
    // In state 3 this picks the table entry. States 1 and 2 set it to 0 while the flag is on.
    int countdown;
    int alpha;
    // Seconds left in state 1 or 2; state 3 leaves it alone.
    float time;
};

struct FadeCase {
    const char* name;
    FadeFrame start;
    std::vector<FadeFrame> after;  // the fields after each frame
};

TEST_F(MarkerCycles, ItemNodeFadeFrameByFrame) {
    set_frame_seconds(0.25f);
    // State 3 reads the table with the countdown as it was before this frame's decrement: a
    // countdown of 6 gives table[6] = 80 and leaves 5, and the next frame gives table[5] = 100.
    const std::uint8_t table[8] = {200, 180, 160, 140, 120, 100, 80, 60};
    for (std::uint32_t k = 0; k < 8; ++k) write_u8(rdram(), game::kOverlayBAlphaTable + k, table[k]);
    // Falling takes 8 a frame. From 20 it would reach 12 and is held at 16, entering state 3; from
    // 4 it wraps as a byte to 252, which is above that floor, so the fall goes on to 244 until the
    // time runs out.
    const FadeCase cases[] = {
        {"falling 20 settles at 16 in state 3", {1, 1, 4, 20, 1.0f}, {{1, 3, 0, 16, 0.75f}, {1, 3, 0, 200, 0.75f}}},
        {"falling 4 wraps to 252 and keeps falling", {1, 1, 0, 4, 0.5f}, {{1, 1, 0, 252, 0.25f}, {1, 3, 0, 244, 0.0f}}},
        {"rising stops at 255, ends with the flag cleared",
         {1, 2, 3, 250, 0.5f},
         {{1, 2, 0, 255, 0.25f}, {0, 0, 0, 255, 0.0f}, {0, 0, 0, 255, 0.0f}}},
        {"state 3 follows the table while the countdown falls",
         {1, 3, 6, 0, 9.0f},
         {{1, 3, 5, 80, 9.0f}, {1, 3, 4, 100, 9.0f}}},
        {"the countdown falls without the flag and stops at 0",
         {0, 1, 2, 40, 1.0f},
         {{0, 1, 1, 40, 1.0f}, {0, 1, 0, 40, 1.0f}, {0, 1, 0, 40, 1.0f}}},
        {"a time already out ends state 1 without a step", {1, 1, 0, 100, 0.0f}, {{1, 3, 0, 100, 0.0f}}},
    };
    namespace ov = game::overlay_vehicle;
    // With no markers and long timers the cycles stay idle: the 13 frames below use 3.25 of the
    // 100 seconds.
    build(0);
    set_timers(100.0f, 100.0f, 100.0f);
    set_players(2);
    // Using the second record also shows that the update goes past the first vehicle.
    const std::uint32_t v = vehicle(1);
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Bit 0x100 has no part in the fade and must survive, so ending a rise has to clear bit 0
        // alone and not the whole word.
        write_u32(rdram(), v + ov::kFlags, c.start.flags | 0x100u);
        write_u8(rdram(), v + ov::kFadeState, static_cast<std::uint8_t>(c.start.state));
        write_u8(rdram(), v + ov::kCountdown, static_cast<std::uint8_t>(c.start.countdown));
        write_u8(rdram(), v + ov::kAlpha, static_cast<std::uint8_t>(c.start.alpha));
        write_f32(rdram(), v + ov::kFadeTime, c.start.time);
        int frame = 0;
        // The fields are loaded once per case; each frame continues from what the one before left.
        for (const FadeFrame& f : c.after) {
            SCOPED_TRACE(frame++);
            call().call(game::routine::overlay_b_frame_update);
            EXPECT_EQ(mem_u32(rdram(), v + ov::kFlags), f.flags | 0x100u);
            EXPECT_EQ(runtime::mem_s8(rdram(), v + ov::kFadeState), f.state);
            EXPECT_EQ(runtime::mem_s8(rdram(), v + ov::kCountdown), f.countdown);
            // Alpha is read unsigned, since 252 would come back as -4 from a signed byte.
            EXPECT_EQ(mem_u8(rdram(), v + ov::kAlpha), f.alpha);
            EXPECT_EQ(mem_f32(rdram(), v + ov::kFadeTime), f.time);
        }
    }
}

}  // namespace
}  // namespace gametype_overlay_test
