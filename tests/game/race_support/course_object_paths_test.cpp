// Course objects along keyed paths, run frame by frame through the real object list, against
// positions worked by hand: even and changing speeds, linear segments, the 1/32 steps, several
// keys passed in one frame, halting keys, shuttles, switches, image cycles and removal. The
// ground a path carries is checked through the real grid query on a small hand-made track: a
// lift and a turntable, each compared with a reference in double precision built from the
// object's pose. Sounds, the ground's rest copy, node freeing and the transform record are
// recording fakes at their guest addresses.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/course_object_paths.h"
#include "game/race_support/rotation_math.h"
#include "game/race_support/track_patch_points.h"
#include "game/render/trigonometry.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/system_services/scene/object_list.h"
#include "tests/game/race_support/small_track.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace race_support_test {
namespace course_object_paths {

using Vec = std::array<float, 3>;
using Log = std::vector<std::string>;

// The tests fill this by position, so the order of the fields matters: a new field belongs at the
// end. The defaults are a pose without rotation or scaling and a duration of one second. The order
// in guest memory is different and is set in path_at.
struct KeySpec {
    Vec position{};
    Vec direction{};
    float speed = 0.0f;
    float duration = 1.0f;
    std::uint32_t flags = 0;
    float length = 0.0f;
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
    Vec scale{1.0f, 1.0f, 1.0f};
};

// A key takes 68 bytes, so three keys end at 0x804003CC. A fourth runs past 0x80400400, where the
// toggle test puts its partner's path; that test stays at two keys.
constexpr std::uint32_t kPath = 0x80400200u;
constexpr std::uint32_t kKeys = 0x80400300u;
constexpr std::uint32_t kObjects = 0x80410000u;
constexpr std::int16_t kKind = 7;
constexpr std::int16_t kNode = 5;
constexpr std::int8_t kTransformRecord = 3;
// These are bits of a key's flag word at +0x40. The path flags below belong to the path's word at
// +0x10, so equal values such as kStart and kShuttle, or kHaltHere and kSwitched, do not clash.
constexpr std::uint32_t kStart = 0x1, kHaltHere = 0x40, kLinear = 0x8, kLinearHigh = 0x10000000;
// Two bits together; 0x10 is also used alone in the scale test, where it keeps the scale out of
// the orientation.
constexpr std::uint32_t kNoTurn = 0x4 | 0x10;
constexpr std::uint32_t kShuttle = 0x1, kLoop = 0x2, kCarries = 0x20, kSwitched = 0x40, kHalted = 0x100;
// The first bit is set by a test to stand for a trigger; the other three are changed by the update
// as a switch runs.
constexpr std::uint32_t kPulse = 0x200, kArmed = 0x400, kStateA = 0x100000, kStateB = 0x200000;

// Object i and its motion state.
constexpr std::uint32_t object_at(std::uint32_t i) { return kObjects + 0x100 * i; }
// The motion state sits inside the object's 0x100 bytes of test memory. The game finds it through
// the pointer that place stores at +0x6C, not by this distance.
constexpr std::uint32_t state_of(std::uint32_t object) { return object + 0x80; }
constexpr std::uint32_t kObject = object_at(0);

// Stream formatting prints whole floats without decimals and keeps the sign of zero, so the logs
// can expect "4" and "-0".
std::string number(float v) {
    std::ostringstream text;
    text << v;
    return text.str();
}

// What the tests share: the routines registered, fakes of the neighbours, one path and its
// objects written in the game's layouts, and a frame of the object list.
class PathRig {
public:
    // Registers the real routines first and the recorded ones after them, then writes the
    // constants the motion reads from guest memory. The object pool has to be initialised before
    // the first place, since init puts objects into its list.
    explicit PathRig(test_support::GuestMachine& machine) : m_(machine) {
        for (auto rows :
             {game::course_object_path_rows(), game::rotation_math_rows(), game::track_patch_point_rows(),
              game::trigonometry_rows(), game::float_math_rows(), game::game_object_rows(), game::object_list_rows()})
            test_support::GuestMachine::register_rows(rows);
        using Ctx = runtime::GuestCpuContext;
        // The sound fakes look for their object in register s0, not in an argument register. A
        // call for an object other than kObject gets "other " in front, so it cannot pass for the
        // expected one.
        const auto in = [](int reg) {
            return [reg](std::uint8_t*, Ctx* ctx) {
                return std::string(static_cast<std::uint32_t>(ctx->r[reg]) == kObject ? "" : "other ");
            };
        };
        calls.add("begin", game::routine::course_object_sound_begin,
                  [in](std::uint8_t* r, Ctx* c) { return in(runtime::kS0)(r, c) + "begin"; });
        calls.add("update", game::routine::course_object_sound_update,
                  [in](std::uint8_t* r, Ctx* c) { return in(runtime::kS0)(r, c) + "update"; });
        calls.add("end", game::routine::course_object_sound_end,
                  [in](std::uint8_t* r, Ctx* c) { return in(runtime::kS0)(r, c) + "end"; });
        calls.add("restore", game::routine::record_copy_indexed, 1);
        calls.add("free_node", game::routine::scene_node_free_recursive, 3);
        // Logs names in place of addresses, so an expected log stays readable, and a wrong pool or
        // object shows as "?".
        calls.add("pool_remove", game::routine::pool_list_remove, [](std::uint8_t*, Ctx* ctx) {
            const bool listed = static_cast<std::uint32_t>(ctx->r[runtime::kA0]) == game::g_model_instance_pool.address;
            const bool ours = static_cast<std::uint32_t>(ctx->r[runtime::kA1]) == kObject;
            return std::string("pool_remove(") + (listed ? "instances" : "?") + "," + (ours ? "object" : "?") + ")";
        });
        // The second argument points at three floats. They are read while the call is being made,
        // because that memory may hold something else by the time the log is checked.
        calls.add("transform", game::routine::object_set_transform, [](std::uint8_t* rdram, Ctx* ctx) {
            const std::uint32_t v = static_cast<std::uint32_t>(ctx->r[runtime::kA1]);
            return "transform(" + std::to_string(static_cast<std::int32_t>(ctx->r[runtime::kA0])) + "," +
                   number(runtime::mem_f32(rdram, v)) + "," + number(runtime::mem_f32(rdram, v + 4)) + "," +
                   number(runtime::mem_f32(rdram, v + 8)) + ")";
        });
        std::uint8_t* r = rdram();
        // A mode in which objects move; the release test switches to modes in which they stand
        // still.
        runtime::write_u32(r, game::g_game_mode.address, 0x8);
        runtime::write_f32(r, game::kSlerpLowerBound, 0.0f);
        runtime::write_f32(r, game::kSlerpUpperBound, 1.0f);
        runtime::write_f32(r, game::kSlerpSphericalLimit, 0.9999f);
        frame_seconds(0.25f);
        game::game_object_pool_init(r, &m_.ctx());
        // The default kind has no image cycle and a class that publishes no transform. Tests that
        // need either call kind again before place.
        kind(-1, 0);
    }

    std::uint8_t* rdram() { return m_.rdram(); }
    void frame_seconds(float s) { runtime::write_f32(rdram(), game::g_frame_seconds.address, s); }

    // Writes the part type that the objects name by kKind, a 48-byte record. Its word at +0x0C is
    // the update routine, which is how the object list gets to course_object_update. Class 4 is
    // the one the transform tests use, and -1 stands for no image cycle.
    void kind(std::int16_t image_cycle, std::int16_t object_class) {
        const std::uint32_t k = game::kCoursePartTypes + 48 * kKind;
        runtime::write_u32(rdram(), k + 0x0C, game::routine::course_object_update);
        runtime::write_u16(rdram(), k + 0x10, static_cast<std::uint16_t>(object_class));
        runtime::write_u16(rdram(), k + 0x14, static_cast<std::uint16_t>(image_cycle));
    }

    void path(std::uint32_t flags, const std::vector<KeySpec>& keys, std::int16_t mover_id = 0) {
        path_at(kPath, kKeys, flags, keys, mover_id);
    }
    // Writes a path header and its keys. The words at +0x18 (partner path) and +0x20 (the state
    // driven by a switch) are not touched, so a test can set the partner after this call, and
    // calling it again on a live path leaves both as they were.
    void path_at(std::uint32_t path, std::uint32_t key_array, std::uint32_t flags, const std::vector<KeySpec>& keys,
                 std::int16_t mover_id = 0) {
        std::uint8_t* r = rdram();
        runtime::write_u32(r, path + 0x10, flags);
        runtime::write_u16(r, path + 0x14, static_cast<std::uint16_t>(keys.size()));
        runtime::write_u16(r, path + 0x16, static_cast<std::uint16_t>(mover_id));
        runtime::write_u32(r, path + 0x1C, key_array);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Within a key, position, direction and scale take three floats each from +0x00, +0x0C
            // and +0x18, the rotation four from +0x24, and length, duration, speed and flags
            // follow from +0x34 to +0x40.
            const std::uint32_t at = key_array + 68 * static_cast<std::uint32_t>(i);
            const KeySpec& k = keys[i];
            for (std::uint32_t a = 0; a < 3; ++a) {
                runtime::write_f32(r, at + 4 * a, k.position[a]);
                runtime::write_f32(r, at + 0x0C + 4 * a, k.direction[a]);
                runtime::write_f32(r, at + 0x18 + 4 * a, k.scale[a]);
            }
            for (std::uint32_t a = 0; a < 4; ++a) runtime::write_f32(r, at + 0x24 + 4 * a, k.rotation[a]);
            runtime::write_f32(r, at + 0x34, k.length);
            runtime::write_f32(r, at + 0x38, k.duration);
            runtime::write_f32(r, at + 0x3C, k.speed);
            runtime::write_u32(r, at + 0x40, k.flags);
        }
    }

    // Writes a course object on the path (keep bit set) and runs its init.
    void place(std::uint32_t object = kObject) {
        std::uint8_t* r = rdram();
        // Bit 0x02 is the keep bit. Bit 0x01, which marks an initialised object, is left clear so
        // that init does its full work.
        runtime::write_u8(r, object + 0x04, 0x02);
        runtime::write_u16(r, object + 0x0E, static_cast<std::uint16_t>(kNode));
        runtime::write_u16(r, object + 0x10, static_cast<std::uint16_t>(kKind));
        runtime::write_u8(r, object + 0x65, static_cast<std::uint8_t>(kTransformRecord));
        runtime::write_u32(r, object + 0x6C, state_of(object));
        // Two steps lead from object to path: the object points at its motion state, and the first
        // word of the state points at the path.
        runtime::write_u32(r, state_of(object), kPath);
        init(object);
    }
    void init(std::uint32_t object = kObject) { m_.call().u32(object).call(game::routine::course_object_init); }

    // One frame of the object list; the calls of the fakes it made.
    Log frame() {
        calls.clear();
        m_.call().call(game::routine::object_list_run);
        return calls.log();
    }

    Vec position(std::uint32_t object = kObject) {
        return {runtime::mem_f32(rdram(), object + 0x38), runtime::mem_f32(rdram(), object + 0x3C),
                runtime::mem_f32(rdram(), object + 0x40)};
    }
    std::int16_t key(std::uint32_t object = kObject) { return runtime::mem_s16(rdram(), state_of(object) + 0x0C); }
    // Seconds spent in the current key, not since the start; passing a key takes that key's
    // duration off.
    float time(std::uint32_t object = kObject) { return runtime::mem_f32(rdram(), state_of(object) + 0x04); }
    std::uint32_t flags() { return runtime::mem_u32(rdram(), kPath + 0x10); }
    void set_flags(std::uint32_t flags) { runtime::write_u32(rdram(), kPath + 0x10, flags); }

    test_support::GuestMachine& m_;
    test_support::RecordedCalls calls;
};

class CourseObjectPaths : public testing::Test {
protected:
    // The machine has to be declared before the rig, because members are built in this order and
    // the rig writes guest memory in its constructor.
    test_support::GuestMachine machine;
    PathRig rig{machine};
};

TEST_F(CourseObjectPaths, AnObjectFollowsItsKeysAndAPlainPathStartsAgainAtItsLastKey) {
    // Four units a second, a quarter second a frame: one unit a frame, along x, then along z;
    // reaching the last key a plain path begins again at key 0.
    rig.path(0, {{{0, 0, 0}, {1, 0, 0}, 4.0f, 2.0f, kStart},
                 {{8, 0, 0}, {0, 0, 1}, 4.0f, 1.0f},
                 {{8, 0, 4}, {0, 0, 0}, 4.0f, 1.0f}});
    rig.place();
    // Key 0 lasts 2 s, or 8 frames, and key 1 lasts 1 s, or 4 frames. On frame 12 the last key is
    // reached and the object is already back at (0, 0, 0), so that key's own second is never
    // played.
    const std::vector<Vec> expected{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0},
                                    {8, 0, 0}, {8, 0, 1}, {8, 0, 2}, {8, 0, 3}, {0, 0, 0}, {1, 0, 0}};
    for (std::size_t f = 0; f < expected.size(); ++f) {
        const Log log = rig.frame();
        EXPECT_EQ(rig.position(), expected[f]) << "frame " << f + 1;
        EXPECT_EQ(log, Log{"update"}) << "frame " << f + 1;
    }
    EXPECT_EQ(runtime::mem_f32(machine.rdram(), state_of(kObject) + 0x10), 4.0f);  // speed of the last frame
    EXPECT_EQ(runtime::mem_f32(machine.rdram(), state_of(kObject) + 0x14), 4.0f);  // top speed
}

// One segment from a start key to the next key, and the place expected after some frames of equal
// length.
struct SegmentCase {
    const char* what;
    std::uint32_t key_flags;
    float from_speed, to_speed, length, duration;
    Vec direction;
    float frame;
    int frames;
    Vec expected;
};

TEST_F(CourseObjectPaths, SegmentsMoveByTheirSpeedsOrLengthInStepsOfAThirtySecondTowardZero) {
    // With speeds v0 and v1 over a duration T, the distance after t seconds is v0 t + (v1 - v0) t
    // t / (2T). From 0 to 8 over 2 s this gives 0.5, 2 and 4.5 after 0.5, 1 and 1.5 s. Slowing
    // from 8 to 0 gives 4 - 0.5 = 3.5 after 0.5 s. A linear segment ignores the speeds: 6 x 0.5 /
    // 2 = 1.5.
    const SegmentCase cases[] = {
        {"even speed", 0, 2.0f, 2.0f, 0.0f, 4.0f, {1, 0, 0}, 0.5f, 3, {3, 0, 0}},
        {"from rest, after a quarter of the time", 0, 0.0f, 8.0f, 0.0f, 2.0f, {0, 1, 0}, 0.5f, 1, {0, 0.5f, 0}},
        {"from rest, after half the time: four times as far", 0, 0.0f, 8.0f, 0.0f, 2.0f, {0, 1, 0}, 0.5f, 2, {0, 2, 0}},
        {"from rest, after three quarters: nine times", 0, 0.0f, 8.0f, 0.0f, 2.0f, {0, 1, 0}, 0.5f, 3, {0, 4.5f, 0}},
        {"slowing down", 0, 8.0f, 0.0f, 0.0f, 2.0f, {0, 0, 1}, 0.5f, 1, {0, 0, 3.5f}},
        {"linear: the length over the duration", kLinear, 0.0f, 100.0f, 6.0f, 2.0f, {0, 0, 1}, 0.5f, 1, {0, 0, 1.5f}},
        {"linear by the high flag", kLinearHigh, 0.0f, 100.0f, 6.0f, 2.0f, {0, 0, 1}, 0.5f, 1, {0, 0, 1.5f}},
        {"offsets truncated toward zero",
         kLinear,
         0.0f,
         0.0f,
         1.0f,
         1.0f,
         {1, -1, 0.5f},
         0.1f,
         1,
         {0.09375f, -0.09375f, 0.03125f}},
    };
    for (const SegmentCase& c : cases) {
        // A fresh machine for each case, so no time, key or list entry carries over from the one
        // before.
        test_support::GuestMachine m;
        PathRig r(m);
        r.frame_seconds(c.frame);
        // The next key lies at x 50, far from where the segments lead. The expected places follow
        // from direction and distance, so a blend between the two key positions would fail. In the
        // truncated case 0.1 x 32 = 3.2 becomes 3/32 = 0.09375, with the same size for the
        // negative axis, and 0.05 x 32 = 1.6 becomes 1/32.
        r.path(0, {{{0, 0, 0}, c.direction, c.from_speed, c.duration, kStart | c.key_flags, c.length},
                   {{50, 0, 0}, {0, 0, 0}, c.to_speed, 1.0f},
                   {{60, 0, 0}, {0, 0, 0}, 0.0f, 1.0f}});
        r.place();
        for (int f = 0; f < c.frames; ++f) r.frame();
        EXPECT_EQ(r.position(), c.expected) << c.what;
    }
}

TEST_F(CourseObjectPaths, ALongFramePassesSeveralKeysEachTakingItsOwnDuration) {
    rig.path(kLoop | kCarries,
             {{{0, 0, 0}, {1, 0, 0}, 2.0f, 0.25f, kStart},
              {{0.5f, 0, 0}, {1, 0, 0}, 2.0f, 0.25f},
              {{1, 0, 0}, {1, 0, 0}, 2.0f, 0.5f},
              {{2, 0, 0}, {1, 0, 0}, 2.0f, 1.0f}},
             9);
    rig.place();
    // 0.875 s uses up 0.25 + 0.25 in keys 0 and 1 and leaves 0.375 in key 2, which gives x = 1 + 2
    // x 0.375 = 1.75.
    rig.frame_seconds(0.875f);
    rig.frame();
    EXPECT_EQ(rig.key(), 2);
    EXPECT_EQ(rig.time(), 0.375f);
    EXPECT_EQ(rig.position(), (Vec{1.75f, 0, 0}));
    // Past the last key of the closed loop the object comes round to key 0 and the ground it
    // carries goes back to rest.
    rig.frame_seconds(1.25f);
    // The 9 is the mover id given to the path; the restore comes before the sound update of the
    // same frame.
    EXPECT_EQ(rig.frame(), (Log{"restore(9)", "update"}));
    EXPECT_EQ(rig.key(), 0);
    EXPECT_EQ(rig.position(), (Vec{0.25f, 0, 0}));
}

TEST_F(CourseObjectPaths, AHaltingKeyStopsTheObjectOnArrivalWithItsTimeReset) {
    rig.path(0, {{{0, 0, 0}, {1, 0, 0}, 4.0f, 0.5f, kStart},
                 {{2, 0, 0}, {1, 0, 0}, 4.0f, 0.5f, kHaltHere},
                 {{4, 0, 0}, {0, 0, 0}, 4.0f, 0.5f}});
    rig.place();
    rig.frame_seconds(0.375f);
    EXPECT_EQ(rig.frame(), Log{"update"});
    EXPECT_EQ(rig.position(), (Vec{1.5f, 0, 0}));
    // 0.75 s in total is past the key's 0.5 s. The object stops exactly on the key and the extra
    // 0.25 s is dropped, and the frame ends the sound without updating it.
    EXPECT_EQ(rig.frame(), Log{"end"});
    EXPECT_EQ(rig.position(), (Vec{2, 0, 0}));
    EXPECT_EQ(rig.key(), 1);
    EXPECT_EQ(rig.time(), 0.0f);
    EXPECT_NE(rig.flags() & kHalted, 0u);
    // Once halted, a frame makes no sound call and no move.
    EXPECT_EQ(rig.frame(), Log{});
    EXPECT_EQ(rig.position(), (Vec{2, 0, 0}));
}

TEST_F(CourseObjectPaths, AShuttleTurnsBackAtTheLastKeyAndPublishesItsVelocityBothWays) {
    // Class 4 makes the object publish its velocity through object_set_transform; the default
    // class would leave the transform out of the log.
    rig.kind(-1, 4);
    rig.path(kShuttle, {{{0, 0, 0}, {1, 0, 0}, 4.0f, 1.0f, kStart},
                        {{4, 0, 0}, {1, 0, 0}, 4.0f, 1.0f},
                        {{8, 0, 0}, {0, 0, 0}, 4.0f, 1.0f}});
    rig.place();
    rig.frame_seconds(0.5f);
    // Two units a frame. The far end is reached on frame 4 and the near end on frame 8, each for
    // one frame, and frame 9 sets out again.
    const float xs[] = {2, 4, 6, 8, 6, 4, 2, 0, 2};
    for (std::size_t f = 0; f < std::size(xs); ++f) {
        const Log log = rig.frame();
        EXPECT_EQ(rig.position(), (Vec{xs[f], 0, 0})) << "frame " << f + 1;
        if (f == 2) {
            EXPECT_EQ(log, (Log{"update", "transform(3,4,0,0)"}));
        }
        // On the way back the velocity is the key's direction times the negative speed, so the two
        // zero axes come out as -0 and are printed that way.
        if (f == 5) {
            EXPECT_EQ(log, (Log{"update", "transform(3,-4,-0,-0)"}));
        }
    }
}

TEST_F(CourseObjectPaths, TheRowsOfTheOrientationTakeTheScaleBetweenTheKeys) {
    struct ScaleCase {
        const char* what;
        std::uint32_t key_flags;
        Vec row0, row2;
    };
    const ScaleCase cases[] = {
        {"half way from 1 to 3 and from 2 to 1", 0, {2, 0, 0}, {0, 0, 1.5f}},
        {"without scale interpolation the rows stay as the pose left them", 0x10, {1, 0, 0}, {0, 0, 1}},
    };
    for (const ScaleCase& c : cases) {
        test_support::GuestMachine m;
        PathRig r(m);
        r.frame_seconds(0.5f);
        KeySpec from{{0, 0, 0}, {1, 0, 0}, 1.0f, 1.0f, kStart | c.key_flags};
        // The x scale goes from 1 to 3 and the z scale from 2 to 1; half a second into a
        // one-second key they are 2 and 1.5.
        from.scale = {1, 1, 2};
        KeySpec to{{1, 0, 0}, {}, 1.0f, 1.0f};
        to.scale = {3, 1, 1};
        r.path(0, {from, to, {{2, 0, 0}, {}, 1.0f, 1.0f}});
        r.place();
        // At the start the rows carry the start key's scale.
        EXPECT_EQ(runtime::mem_f32(m.rdram(), kObject + 0x14 + 4 * 8), 2.0f) << c.what;
        r.frame();
        for (std::uint32_t a = 0; a < 3; ++a) {
            EXPECT_EQ(runtime::mem_f32(m.rdram(), kObject + 0x14 + 4 * a), c.row0[a]) << c.what;
            EXPECT_EQ(runtime::mem_f32(m.rdram(), kObject + 0x14 + 24 + 4 * a), c.row2[a]) << c.what;
        }
    }
}

TEST_F(CourseObjectPaths, AThirtyFirstGroundCarrierIsRefusedPinsTheMoverListBoundMend) {
    rig.path(kCarries, {{{0, 0, 0}, {1, 0, 0}, 1.0f, 1.0f, kStart}, {{1, 0, 0}, {}, 1.0f, 1.0f}}, 4);
    // The word behind the 30 entries gets a marker value. If a thirty-first entry were written it
    // would land here and change it.
    const std::uint32_t after_list = game::g_vertex_mover_list.address + 4 * 30;
    runtime::write_u32(machine.rdram(), after_list, 0x5A5A5A5Au);
    // One start key serves all the objects; they take it one after another and stand at the same
    // place, which does not matter for the count.
    for (std::uint32_t i = 0; i < 30; ++i) rig.place(object_at(i));
    EXPECT_EQ(runtime::mem_s32(machine.rdram(), game::g_vertex_mover_count.address), 30);
    EXPECT_EQ(runtime::mem_u32(machine.rdram(), game::g_vertex_mover_list.address + 4 * 29), object_at(29));
    // The message goes to standard output, so it is captured around the one call that is to
    // produce it.
    testing::internal::CaptureStdout();
    rig.place(object_at(30));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(runtime::mem_s32(machine.rdram(), game::g_vertex_mover_count.address), 30);
    EXPECT_EQ(runtime::mem_u32(machine.rdram(), after_list), 0x5A5A5A5Au);
    EXPECT_EQ(out, "COURSE_DATA_BOUNDED: the vertex mover list is full (30); course object 0x80411E00 is not added\n");
    // The refused object still moves.
    EXPECT_EQ(runtime::mem_u8(machine.rdram(), object_at(30) + 0x04) & 0x01, 0x01);
}

TEST_F(CourseObjectPaths, ObjectsSharingAPathTakeItsStartKeysInTurnAndInitRunsOnce) {
    rig.path(0, {{{0, 0, 0}, {1, 0, 0}, 1.0f, 1.0f, kStart},
                 {{5, 0, 0}, {1, 0, 0}, 1.0f, 1.0f, kStart},
                 {{9, 0, 0}, {}, 1.0f, 1.0f}});
    // The order of the calls decides: the first object takes key 0 at x 0, the second takes key 1
    // at x 5.
    rig.place(object_at(0));
    rig.place(object_at(1));
    EXPECT_EQ(rig.position(object_at(0)), (Vec{0, 0, 0}));
    EXPECT_EQ(rig.position(object_at(1)), (Vec{5, 0, 0}));
    EXPECT_EQ(runtime::mem_s8(machine.rdram(), object_at(1) + 0x64), 2);  // sound phase
    // A second init of an initialised object changes nothing but its sound phase.
    runtime::write_f32(machine.rdram(), object_at(1) + 0x38, 77.0f);
    runtime::write_u8(machine.rdram(), object_at(1) + 0x64, 1);
    rig.init(object_at(1));
    EXPECT_EQ(runtime::mem_f32(machine.rdram(), object_at(1) + 0x38), 77.0f);
    EXPECT_EQ(runtime::mem_s8(machine.rdram(), object_at(1) + 0x64), 2);
    int listed = 0;
    // The first word of a list entry links to the next. The limit of 10 ends the walk if a double
    // insertion has tied the list into a ring.
    for (std::uint32_t g = runtime::mem_u32(machine.rdram(), game::g_object_list.address); g != 0 && listed < 10;
         g = runtime::mem_u32(machine.rdram(), g))
        ++listed;
    EXPECT_EQ(listed, 2);
}

TEST_F(CourseObjectPaths, ASwitchStartsInStateBAndAPulseSetsItGoingInStateA) {
    const std::uint16_t image_a = 0x0123, image_b = 0x0456;
    runtime::write_u16(machine.rdram(), game::kSwitchImageA, image_a);
    runtime::write_u16(machine.rdram(), game::kSwitchImageB, image_b);
    rig.path(kSwitched, {{{0, 0, 0}, {1, 0, 0}, 4.0f, 1.0f, kStart}, {{4, 0, 0}, {}, 4.0f, 1.0f}});
    rig.place();
    // Init sets a switch halted, armed and in state B, and shows the image for that state on the
    // object's node.
    EXPECT_EQ(rig.flags(), kSwitched | kHalted | kArmed | kStateB);
    // The path now leads back to the motion state of its object. A toggling switch needs this link
    // to get from its partner's path to the partner's motion.
    EXPECT_EQ(runtime::mem_u32(machine.rdram(), kPath + 0x20), state_of(kObject));
    EXPECT_EQ(game::guest_scene_node_kind(machine.rdram(), kNode), image_b);
    EXPECT_EQ(rig.frame(), Log{});  // halted until the trigger
    // One frame uses up the pulse: it clears the pulse, halted, armed and state B bits, sets state
    // A, changes the image and makes the first move of one unit.
    rig.set_flags(rig.flags() | kPulse);
    EXPECT_EQ(rig.frame(), (Log{"begin", "update"}));
    EXPECT_EQ(rig.flags(), kSwitched | kStateA);
    EXPECT_EQ(game::guest_scene_node_kind(machine.rdram(), kNode), image_a);
    EXPECT_EQ(rig.position(), (Vec{1, 0, 0}));
}

TEST_F(CourseObjectPaths, AReturningSwitchRunsWhileItIsPulsedAndComesHomeWhenLeft) {
    // A platform that rides to the far end while a vehicle stands on it (a pulse each frame),
    // waits there, and comes back to rest, armed again, once the pulses stop.
    rig.path(
        kSwitched | 0x4000,
        {{{0, 0, 0}, {0, 1, 0}, 4.0f, 1.0f, kStart}, {{0, 4, 0}, {0, 1, 0}, 4.0f, 1.0f}, {{0, 8, 0}, {}, 4.0f, 1.0f}});
    rig.place();
    // Flag 0x4000 makes a switch without the two image states, so neither state bit appears here,
    // unlike in the test above.
    EXPECT_EQ(rig.flags(), kSwitched | 0x4000 | kHalted | kArmed);
    rig.frame_seconds(0.5f);
    struct Step {
        bool pulse;
        float y;
        Log log;
    };
    // Two units a frame. When the pulses stop, the platform turns and moves within the same frame,
    // from 8 to 6. The frame that reaches home logs "end" twice.
    const Step steps[] = {
        {false, 0, {}},                   // armed at rest
        {true, 2, {"begin", "update"}},   // set going
        {true, 4, {"update"}},            //
        {true, 6, {"update"}},            //
        {true, 8, {"end"}},               // halts at the far end
        {true, 8, {}},                    // and waits there while pulsed
        {false, 6, {"begin", "update"}},  // left: comes back
        {false, 4, {"update"}},           //
        {false, 2, {"update"}},           //
        {false, 0, {"end", "end"}},       // home: begins again at key 0, halted
        {false, 0, {}},                   //
    };
    int n = 0;
    for (const Step& s : steps) {
        ++n;
        // The pulse is set anew before each frame that needs it, because the update clears it; a
        // single pulse would not keep the platform waiting at the far end.
        if (s.pulse) rig.set_flags(rig.flags() | kPulse);
        EXPECT_EQ(rig.frame(), s.log) << "frame " << n;
        EXPECT_EQ(rig.position(), (Vec{0, s.y, 0})) << "frame " << n;
    }
    // The flags match those after place, so the platform is ready for another ride.
    EXPECT_EQ(rig.flags(), kSwitched | 0x4000 | kHalted | kArmed);
}

TEST_F(CourseObjectPaths, AToggleReversesItsMovingPartnerAndAWaitingSwitchClosesOnceThePartnerHalts) {
    constexpr std::uint32_t kPartnerPath = 0x80400400u, kPartnerKeys = 0x80400500u, kPartnerState = 0x80400600u;
    constexpr std::uint32_t kToggles = 0x1000, kWaits = 0x2000;
    std::uint8_t* r = machine.rdram();
    // The partner has a path and a motion state but no object, so the list never runs it. What
    // changes in it is the work of the switch alone.
    rig.path_at(kPartnerPath, kPartnerKeys, 0, {{{0, 0, 0}, {1, 0, 0}, 1.0f, 2.0f}, {{2, 0, 0}, {}, 1.0f, 2.0f}});
    runtime::write_u32(r, kPartnerPath + 0x20, kPartnerState);
    // The partner starts with its direction bits at 0x4 and 0.5 s into a key of 2 s.
    runtime::write_u16(r, kPartnerState + 0x0E, 0x4);
    runtime::write_f32(r, kPartnerState + 0x04, 0.5f);
    rig.path(kSwitched | kToggles, {{{0, 0, 0}, {1, 0, 0}, 4.0f, 4.0f, kStart}, {{16, 0, 0}, {}, 4.0f, 1.0f}});
    runtime::write_u32(r, kPath + 0x18, kPartnerPath);
    rig.place();
    rig.set_flags(rig.flags() | kPulse);
    EXPECT_EQ(rig.frame(), (Log{"begin", "update"}));
    // Reversing changes 0x4 into 0x8 and mirrors the time within the key, 2 - 0.5 = 1.5, so that
    // the partner goes back from where it stands.
    EXPECT_EQ(runtime::mem_u16(r, kPartnerState + 0x0E), 0x8);
    EXPECT_EQ(runtime::mem_f32(r, kPartnerState + 0x04), 1.5f);
    EXPECT_EQ(rig.flags(), kSwitched | kToggles | kStateA);
    // Waiting for the partner: once it halts the switch goes back to state B, armed, and stands
    // still that frame.
    rig.set_flags(rig.flags() | kWaits);
    // The test halts the partner by hand, as nothing here runs its motion.
    runtime::write_u32(r, kPartnerPath + 0x10, kHalted);
    EXPECT_EQ(rig.frame(), Log{"end"});
    EXPECT_EQ(rig.position(), (Vec{1, 0, 0}));
    // The switch is armed in state B but not marked halted, although it did not move in this
    // frame.
    EXPECT_EQ(rig.flags(), kSwitched | kToggles | kWaits | kStateB | kArmed);
    // The next pulse releases the halted partner and sets the switch to state A again.
    rig.set_flags(rig.flags() | kPulse);
    EXPECT_EQ(rig.frame(), (Log{"begin", "update"}));
    // The pulse clears the partner's halted bit, which was the last bit in its flag word.
    EXPECT_EQ(runtime::mem_u32(r, kPartnerPath + 0x10), 0u);
    EXPECT_EQ(rig.flags(), kSwitched | kToggles | kWaits | kStateA);
    EXPECT_EQ(rig.position(), (Vec{2, 0, 0}));
}

TEST_F(CourseObjectPaths, AnImageCyclingObjectWaitsForItsTimerBeforeTheTransformAndTheRemoval) {
    // The expected results below show what this cycle value means for the object: four images, a
    // quarter of a second each.
    rig.kind(361, 4);
    for (std::uint16_t i = 0; i < 4; ++i)
        runtime::write_u16(machine.rdram(), game::g_object_handle_table.address + 2 * (10 + i),
                           static_cast<std::uint16_t>(100 + i));
    // The object's halfword at +0x58 is the first index into the handle table, so its four images
    // are the handles 100 to 103 in entries 10 to 13.
    runtime::write_u16(machine.rdram(), kObject + 0x58, 10);
    // A key of 100 s keeps the object in one segment, so that the image timer is the one thing
    // that sets the rhythm.
    rig.path(0, {{{0, 0, 0}, {1, 0, 0}, 1.0f, 100.0f, kStart}, {{4, 0, 0}, {}, 1.0f, 1.0f}});
    rig.place();
    EXPECT_EQ(runtime::mem_s16(machine.rdram(), kObject + 0x5A), 4);
    rig.frame_seconds(0.125f);
    EXPECT_EQ(rig.frame(), Log{"update"});  // 0.125 s of the 0.25 s left: no transform
    // The first step comes with 0.125 s too much, and that rest is dropped: the timer begins again
    // at 0.25 s. After handle 103 the cycle goes back to 100.
    const std::int16_t shown[] = {101, 102, 103, 100, 101};
    for (std::int16_t image : shown) {
        rig.frame_seconds(0.25f);
        const Log log = rig.frame();
        // The sound update and the transform: on a frame that steps the image, the transform is
        // published too.
        EXPECT_EQ(log.size(), 2u);
        EXPECT_EQ(game::guest_scene_node_kind(machine.rdram(), kNode), image);
    }
    // With the keep bit clear the object goes at the next step of its cycle, not before.
    runtime::write_u8(machine.rdram(), kObject + 0x04, 0x01);
    rig.frame_seconds(0.125f);
    EXPECT_EQ(rig.frame(), Log{"update"});
    // The step first publishes the transform as usual and then frees the scene node and takes the
    // object out of the instance pool. The list must be empty afterwards.
    EXPECT_EQ(rig.frame(), (Log{"update", "transform(3,1,0,0)", "free_node(5,0,0)", "pool_remove(instances,object)"}));
    EXPECT_EQ(runtime::mem_u32(machine.rdram(), game::g_object_list.address), 0u);
}

TEST_F(CourseObjectPaths, ReleasingTheObjectFreesItAndOutsideARaceNothingMoves) {
    rig.path(0, {{{0, 0, 0}, {1, 0, 0}, 4.0f, 1.0f, kStart}, {{4, 0, 0}, {}, 4.0f, 1.0f}});
    rig.place();
    // Two ways to stand still: a mode outside the race, and mode 0x40000 with race state 1. Both
    // frames must pass without a sound call.
    runtime::write_u32(machine.rdram(), game::g_game_mode.address, 0x100);
    EXPECT_EQ(rig.frame(), Log{});
    runtime::write_u32(machine.rdram(), game::g_game_mode.address, 0x40000);
    runtime::write_u32(machine.rdram(), game::g_race_state.address, 1);
    EXPECT_EQ(rig.frame(), Log{});
    EXPECT_EQ(rig.position(), (Vec{0, 0, 0}));
    const std::uint32_t g = runtime::mem_u32(machine.rdram(), game::g_object_list.address);
    ASSERT_NE(g, 0u);
    // The update routine is called directly with 0 as its second argument, which asks it to
    // release the object; the list entry goes with it.
    machine.call().u32(g).u32(0).call(game::routine::course_object_update);
    EXPECT_EQ(runtime::mem_u32(machine.rdram(), game::g_object_list.address), 0u);
}

TEST_F(CourseObjectPaths, DamagedPathDataEndsTheStepWithOneRecord) {
    rig.path(0, {{{0, 0, 0}, {1, 0, 0}, 4.0f, 1.0f, kStart}, {{4, 0, 0}, {}, 4.0f, 1.0f}});
    rig.place();
    // The record is the message expected on standard output, and the log must stay empty: the step
    // ends before sound and motion.
    struct Damage {
        const char* what;
        std::uint32_t address, value;
        const char* record;
    };
    const Damage cases[] = {
        {"key array outside RAM", kPath + 0x1C, 0x80FFFF00u, "its path's keys lie outside RAM"},
        {"no keys", kPath + 0x14, 0, "its path's keys lie outside RAM"},
        {"current key past the path", state_of(kObject) + 0x0C, 0x00070000u, "its current key lies outside its path"},
    };
    for (const Damage& d : cases) {
        // The whole aligned word is saved, so one restore serves both widths of write below.
        const std::uint32_t saved = runtime::mem_u32(machine.rdram(), d.address & ~3u);
        // These two fields are halfwords. A word write would also change the mover id beside the
        // key count, or the direction bits beside the current key, so the values 0 and 7 are
        // written on their own.
        if (d.address == kPath + 0x14) {
            runtime::write_u16(machine.rdram(), d.address, 0);
        } else if (d.address == state_of(kObject) + 0x0C) {
            runtime::write_u16(machine.rdram(), d.address, 7);
        } else {
            runtime::write_u32(machine.rdram(), d.address, d.value);
        }
        testing::internal::CaptureStdout();
        EXPECT_EQ(rig.frame(), Log{}) << d.what;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("COURSE_DATA_BOUNDED: course object 0x80410000: ") + d.record + "\n")
            << d.what;
        runtime::write_u32(machine.rdram(), d.address & ~3u, saved);
    }
    // Keys of no duration on a closed loop never use a frame up: the passes stop.
    rig.path(kLoop, {{{0, 0, 0}, {1, 0, 0}, 4.0f, 0.0f}, {{4, 0, 0}, {}, 4.0f, 0.0f}});
    testing::internal::CaptureStdout();
    rig.frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "COURSE_DATA_BOUNDED: course object 0x80410000: its keys' durations never use up a frame\n");
}

// --- The ground a path carries, under the real grid query ---

constexpr std::uint32_t kGroups = 0x80490000u;
constexpr std::int16_t kMoverId = 3;

// Puts the rig on a small track whose one polygon belongs to a mover group. The base class brings
// the machine, the track and the grid query; the group's id matches the mover id that the paths
// below are given, which ties the polygon to the object.
class CoursePlatform : public SmallTrackTest {
protected:
    CoursePlatform() {
        // The platform: polygon 0, the square [8, 24] x [8, 24] at height 0, its origin point 0.
        track_.add(square());
        track_.list(1, {0});
        track_.bind(rdram());
        std::uint8_t* r = rdram();
        // The group starts with its id. The nine halfwords from +0x04 form a 3 x 3 matrix with
        // equal diagonal entries and zeros elsewhere, and the values 8, 0, 8 from +0x18 agree with
        // the corner (8, 0, 8) of the square.
        runtime::write_u16(r, kGroups + 0x00, static_cast<std::uint16_t>(kMoverId));
        runtime::write_u16(r, kGroups + 0x02, 0);
        for (std::uint32_t e = 0; e < 9; ++e) runtime::write_u16(r, kGroups + 0x04 + 2 * e, e % 4 == 0 ? 16384 : 0);
        runtime::write_u16(r, kGroups + 0x16, 0);
        runtime::write_u16(r, kGroups + 0x18, 8);
        runtime::write_u16(r, kGroups + 0x1A, 0);
        runtime::write_u16(r, kGroups + 0x1C, 8);
        runtime::write_u16(r, kGroups + 0x1E, 0);
        runtime::write_u32(r, game::g_track_tagged_polygons.address, kGroups);
        runtime::write_u16(r, game::g_track_tagged_polygon_count.address, 1);
    }
    // The grid query at `p`: whether the platform was found, and the point projected onto it.
    bool ground(const Vec& p, Vec& on) {
        const int found = query(p);
        on = vec(kProjected);
        return found == 0;
    }
    // Uses the base class's machine, which exists before this member is built.
    PathRig rig{m_};
};

TEST_F(CoursePlatform, TheGroundOfALiftRisesWithIt) {
    // One unit a frame for 20 frames, so the lift passes its middle key at frame 16 and the
    // heights must run on without a jump.
    rig.path(kCarries,
             {{{16, 0, 16}, {0, 1, 0}, 4.0f, 4.0f, kStart | kNoTurn},
              {{16, 16, 16}, {0, 1, 0}, 4.0f, 4.0f, kNoTurn},
              {{16, 32, 16}, {}, 4.0f, 4.0f, kNoTurn}},
             kMoverId);
    rig.place();
    for (int f = 1; f <= 20; ++f) {
        rig.frame();
        const float height = static_cast<float>(f);
        ASSERT_EQ(rig.position(), (Vec{16, height, 16}));
        Vec on;
        // One probe is high above the platform, one 10 below it near a side, and one half a unit
        // above it near another side. The projection must keep x and z exactly and change the
        // height alone.
        for (const Vec& p : {Vec{16, 40, 16}, Vec{9, height - 10, 23}, Vec{23.5f, height + 0.5f, 8.5f}}) {
            ASSERT_TRUE(ground(p, on)) << "frame " << f;
            EXPECT_EQ(on, (Vec{p[0], height, p[2]})) << "frame " << f;
        }
        // Outside the square there is no ground at any height of the lift.
        EXPECT_FALSE(ground({40, 40, 40}, on));
        // More than 20 below the platform the query no longer takes it.
        EXPECT_FALSE(ground({16, height - 21, 16}, on)) << "frame " << f;
    }
}

TEST_F(CoursePlatform, InGameTypeFiveTheGroundFarFromTheFirstVehicleStays) {
    runtime::write_u32(rdram(), game::g_game_type.address, 5);
    // The reach is given as a square, 100 x 100, so it is compared with a squared distance.
    runtime::write_f32(rdram(), game::kMoverMoveReach, 100.0f * 100.0f);
    const std::uint32_t vehicle = game::vehicle_record(0) + 0x08;
    // The vehicle is 484 units away along x, beyond the reach of 100: the object rises to 1 while
    // its ground stays at 0.
    runtime::write_f32(rdram(), vehicle, 500.0f);
    rig.path(kCarries,
             {{{16, 0, 16}, {0, 1, 0}, 4.0f, 4.0f, kStart | kNoTurn}, {{16, 16, 16}, {}, 4.0f, 4.0f, kNoTurn}},
             kMoverId);
    rig.place();
    rig.frame();
    Vec on;
    ASSERT_TRUE(ground({16, 40, 16}, on));
    EXPECT_EQ(on[1], 0.0f);
    // With the vehicle near, the second frame takes the object to 2 and the ground to 1. The
    // ground is moved by the frame's step and is not set from the object's position, so the missed
    // frame is not made up.
    runtime::write_f32(rdram(), vehicle, 16.0f);
    rig.frame();
    ASSERT_TRUE(ground({16, 40, 16}, on));
    EXPECT_EQ(on[1], 1.0f);  // only this frame's step moved it
}

// Whether (x, z) lies in the convex outline `corners` (world, in order), and its distance to
// the outline's edges.
struct Inside {
    bool inside;
    double margin;
};
// A point is inside when it lies on the same side of every edge; the first edge sets the side, so
// either winding works, but the outline must be convex. The margin is measured to the edges'
// endless lines. For a point outside it can be less than the distance to the outline, which makes
// the caller skip more points, never fewer.
Inside inside_outline(const std::vector<std::array<double, 2>>& corners, double x, double z) {
    bool in = true;
    double margin = 1e9;
    int sign = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        const double ex = b[0] - a[0], ez = b[1] - a[1];
        const double c = ex * (z - a[1]) - ez * (x - a[0]);
        // A point exactly on an edge line counts as negative, but its margin is 0, so the caller
        // leaves it out.
        const int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) in = false;
        margin = std::min(margin, std::fabs(c) / std::hypot(ex, ez));
    }
    return {in, margin};
}

// The interpolation's sine and arc cosine come from the game's tables, which only the ROM
// brings; exact stand-ins keep the turntable's rotation a rotation.
void exact_sinf(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    // The argument arrives in float register 12 here and in 16 for the arc cosine below; the
    // result is computed in double precision and then narrowed.
    runtime::return_f32(ctx, static_cast<float>(std::sin(static_cast<double>(runtime::fpr_float(*ctx, 12)))));
}
void exact_acos(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    runtime::return_f32(ctx, static_cast<float>(std::acos(static_cast<double>(runtime::fpr_float(*ctx, 16)))));
}

TEST_F(CoursePlatform, TheGroundOfATurntableTurnsWithItUnderTheGridQuery) {
    // These rows are registered after the rig's own, and before the first frame, so the
    // interpolation reaches them.
    static constexpr runtime::GuestFunctionRow kExact[] = {{game::routine::sinf, exact_sinf, 0},
                                                           {game::routine::acos_asin, exact_acos, 0}};
    test_support::GuestMachine::register_rows(kExact);
    const double s = std::sin(M_PI / 4), c = std::cos(M_PI / 4);
    // A quaternion holds half the angle, so sine and cosine of 45 degrees make a quarter turn
    // about the vertical axis.
    const std::array<float, 4> quarter{0.0f, static_cast<float>(s), 0.0f, static_cast<float>(c)};
    rig.path(kCarries,
             {{{16, 0, 16}, {}, 0.0f, 1.0f, kStart},
              {{16, 0, 16}, {}, 0.0f, 1.0f, 0, 0.0f, quarter},
              {{16, 0, 16}, {}, 0.0f, 1.0f, 0, 0.0f, quarter}},
             kMoverId);
    rig.place();
    // Eight frames to the key, so a frame turns the square by 90 / 8 = 11.25 degrees. The loop
    // stops after seven, before the key is reached.
    rig.frame_seconds(0.125f);
    // A fixed seed gives the same points on each run, and the range from 2 to 30 covers the square
    // and 6 units around it.
    std::mt19937 random(46);
    std::uniform_real_distribution<double> across(2.0, 30.0);
    const std::vector<std::array<double, 2>> rest{{8, 8}, {24, 8}, {24, 24}, {8, 24}};
    int compared = 0, turned_away = 0;
    for (int f = 1; f <= 7; ++f) {
        rig.frame();
        // The object's pose after the frame: the reference places the rest outline by it.
        std::array<double, 9> r;
        for (std::uint32_t e = 0; e < 9; ++e) r[e] = runtime::mem_f32(rdram(), kObject + 0x14 + 4 * e);
        // The size of the angle is compared without its sign, so this check does not settle the
        // direction of the turn; the outline below is built from the matrix itself.
        const double angle = std::atan2(r[2], r[0]);
        EXPECT_NEAR(std::fabs(angle), M_PI / 2 * f / 8, 1e-4) << "frame " << f;
        if (f == 4) {
            // Half way, the square stands on its corner: beyond its old side, short of its old
            // corner.
            Vec on;
            // At 45 degrees the corners lie 8 x 1.414 = 11.3 from the centre along the axes. (26,
            // 16) is 10 away and now inside. (23, 23) has 7 + 7 = 14, more than 11.3, and is now
            // outside, although the resting square held it.
            EXPECT_TRUE(ground({26, 3, 16}, on));
            EXPECT_FALSE(ground({23, 3, 23}, on));
        }
        std::vector<std::array<double, 2>> world;
        for (const auto& p : rest) {
            const double dx = p[0] - 16, dz = p[1] - 16;  // the row vector (dx, 0, dz) times R
            world.push_back({16 + dx * r[0] + dz * r[6], 16 + dx * r[2] + dz * r[8]});
        }
        for (int i = 0; i < 200; ++i) {
            const double x = across(random), z = across(random);
            const Inside want = inside_outline(world, x, z);
            // Near an edge the fixed-point ground and the query's edge tolerance decide.
            // Outside, the query's retries a unit away may still land on it.
            if (want.margin < (want.inside ? 0.75 : 1.75)) continue;
            Vec on;
            // The probe starts 3 above the platform, which turns in place and stays at height 0.
            const bool got = ground({static_cast<float>(x), 3.0f, static_cast<float>(z)}, on);
            EXPECT_EQ(got, want.inside) << "frame " << f << " at " << x << ", " << z;
            if (got) {
                EXPECT_NEAR(on[1], 0.0, 1e-3);
            }
            // Counts points whose answer differs from that of the resting square. Without them,
            // ground that never turned could pass the comparison.
            if (want.inside != inside_outline(rest, x, z).inside) ++turned_away;
            ++compared;
        }
    }
    // Of 7 x 200 = 1400 points many fall too near an edge; this makes sure that enough were really
    // compared.
    EXPECT_GT(compared, 800);
    EXPECT_GT(turned_away, 30);  // the turn really changed what lies on the platform
}

TEST_F(CoursePlatform, InGameTypeTwoTheObjectTakesItsFixedPoseAtInitWithItsGroundAndStaysThere) {
    runtime::write_u32(rdram(), game::g_game_type.address, 2);
    // Again half the angle goes into the quaternion: pi / 8 there is a turn of pi / 4, or 45
    // degrees.
    const double h = M_PI / 8;  // half of an eighth of a turn
    const std::array<float, 4> eighth{0.0f, static_cast<float>(std::sin(h)), 0.0f, static_cast<float>(std::cos(h))};
    // The start key has a speed and a direction that would carry the object along x. Key 1, marked
    // with flag 0x1000000, supplies the pose that game type 2 takes instead.
    rig.path(kCarries,
             {{{16, 0, 16}, {1, 0, 0}, 4.0f, 1.0f, kStart},
              {{16, 0, 16}, {}, 0.0f, 1.0f, 0x1000000, 0.0f, eighth},
              {{16, 0, 16}, {}, 0.0f, 1.0f}},
             kMoverId);
    rig.place();
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_object_list.address), 0u);  // nothing runs it
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_vertex_mover_count.address), 0);
    // The object counts as initialised although it is neither in the object list nor among the
    // movers.
    EXPECT_EQ(runtime::mem_u8(rdram(), kObject + 0x04) & 0x01, 0x01);
    EXPECT_NEAR(
        std::fabs(std::atan2(runtime::mem_f32(rdram(), kObject + 0x1C), runtime::mem_f32(rdram(), kObject + 0x14))),
        M_PI / 4, 1e-6);
    Vec on;
    // No frame has been run, so init itself must have turned the ground. The probes are those of
    // the turntable at half way, and the last one checks that the centre is still covered.
    EXPECT_TRUE(ground({26, 3, 16}, on));  // the square stands on its corner
    EXPECT_FALSE(ground({23, 3, 23}, on));
    EXPECT_TRUE(ground({16, 3, 16}, on));
}

}  // namespace course_object_paths
}  // namespace race_support_test
