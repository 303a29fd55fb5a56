// A moving course object follows a path of keys. Each key gives a position, an orientation
// (a quaternion), a scale, a speed and how long the segment starting there lasts; the path's
// flags say whether the object loops, shuttles back and forth, stops at the ends or waits for a
// switch. Between keys the object moves along the key's direction, evenly or with the speed
// changing from one key's speed to the next, in steps of 1/32 so the ground it carries stays
// on the track's fixed-point grid. A path may carry pieces of the track's ground (its mover
// groups): their points move with the object and their polygons turn with it, so vehicles drive
// on the moving part; whenever a path goes back to its first key they return to rest.
//
// Several objects may share one path and its flags, each with its own motion state and start
// key. The objects, paths, keys and mover groups come from the track's data: every record is
// checked against RAM, a key index against the path's count, and the passes over keys in one
// frame are bounded, so damaged data ends the object's step with one record instead of a stray
// read or write. The list of objects that carry ground has thirty places; an object past them
// is refused (with one record) rather than written over what follows the list.
#include "game/race_support/course_object_paths.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "game/core_services/guest_span.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace course_object {
// Byte offsets into the object's record in guest RAM. Bit kInitialised is set at the end of a
// successful init, and an object without kKeep is released by the first update that runs to its
// end.
constexpr std::uint32_t kFlags = 0x04;        // u8
constexpr std::uint32_t kNode = 0x0E;         // s16
constexpr std::uint32_t kKind = 0x10;         // s16
// Nine floats, row by row. orient writes them as a pure rotation and scale_rows then multiplies
// the scale in, so what they hold depends on the point reached in the frame.
constexpr std::uint32_t kOrientation = 0x14;  // f32 x 9
constexpr std::uint32_t kPosition = 0x38;     // f32 x 3
// Index of the image last shown, kept so that step_image_cycle touches the scene node only on a
// change.
constexpr std::uint32_t kImageShown = 0x50;   // s16
constexpr std::uint32_t kFirstImage = 0x58;   // s16
constexpr std::uint32_t kImageCount = 0x5A;   // s16
// Set to 2 by every init of an object that lies in RAM, also for one that is already initialised.
constexpr std::uint32_t kSoundPhase = 0x64;   // s8
constexpr std::uint32_t kTransform = 0x65;    // s8
constexpr std::uint32_t kMover = 0x6C;        // MoverState address
constexpr std::uint32_t kSize = 0x70;
constexpr std::uint8_t kInitialised = 0x01;
constexpr std::uint8_t kKeep = 0x02;
}  // namespace course_object

namespace object_kind {
constexpr std::uint32_t kSize = 48;
// Copied into the object's list entry by enlist.
constexpr std::uint32_t kUpdate = 0x0C;      // guest routine
constexpr std::uint32_t kClass = 0x10;       // s16
constexpr std::uint32_t kImageCycle = 0x14;  // s16, -1 none
constexpr std::int16_t kPublishesVelocity = 4;
constexpr std::int16_t kNoCycle = -1;
// Four images at 0.25 s each, so the cycle comes round once a second.
constexpr std::int16_t kShortCycle = 361;
// Twenty images. The first period and the later ones are read from two separate places in guest
// memory.
constexpr std::int16_t kLongCycle = 365;
}  // namespace object_kind

namespace mover_state {
constexpr std::uint32_t kPath = 0x00;
// Counts up from 0 to the segment's duration in both directions of travel; segment_time turns it
// into a place on the segment.
constexpr std::uint32_t kTime = 0x04;          // f32 seconds into the segment
// The key at which the segment starts in path order, also while the object travels it backwards.
// On segment 2 the object is between keys 2 and 3 either way.
constexpr std::uint32_t kKey = 0x0C;           // s16
// Only the kBackwards bit is tested, so the 0 that init writes counts as forwards.
constexpr std::uint32_t kDirection = 0x0E;     // u16
// Worked out by course_object_segment_advance from the distance really moved, and read by
// publish_velocity.
constexpr std::uint32_t kSpeed = 0x10;         // f32
constexpr std::uint32_t kTopSpeed = 0x14;      // f32
constexpr std::uint32_t kPrevious = 0x18;      // f32 x 3
// Transpose of the unscaled rotation at the start key. For a pure rotation the transpose is the
// inverse, and the ground uses it to undo the start pose before taking the current one.
constexpr std::uint32_t kStartInverse = 0x24;  // f32 x 9
constexpr std::uint32_t kSize = 0x48;
constexpr std::uint16_t kForwards = 0x4;
constexpr std::uint16_t kBackwards = 0x8;
}  // namespace mover_state

namespace mover_path {
constexpr std::uint32_t kFlags = 0x10;
constexpr std::uint32_t kKeyCount = 0x14;  // s16
// Selects the mover groups with the same id; it is also handed to the routines that move or
// restore the ground.
constexpr std::uint32_t kMoverId = 0x16;   // s16
// Address of another path. An address that does not hold a path record in RAM counts as having no
// partner.
constexpr std::uint32_t kPartner = 0x18;
constexpr std::uint32_t kKeys = 0x1C;
// Filled in by course_object_segment_begin for switched and halting paths, so that a partner can
// find the moving object from the path alone.
constexpr std::uint32_t kDriven = 0x20;  // the MoverState it drives
constexpr std::uint32_t kSize = 0x24;
}  // namespace mover_path

namespace path_flag {
// Turn round at the last key and again at the first.
constexpr std::uint32_t kShuttle = 0x1;
constexpr std::uint32_t kLoop = 0x2;
constexpr std::uint32_t kCarriesGround = 0x20;
constexpr std::uint32_t kSwitched = 0x40;
// Wait at the first key: beginning a segment halts the object, and so does coming back to key 0.
constexpr std::uint32_t kHalting = 0x80;
// While set, the update leaves the object where it is. The flag sits on the path, so it stops
// every object that shares the path.
constexpr std::uint32_t kHalted = 0x100;
// The trigger's signal, cleared by run_switch when it has acted on it.
constexpr std::uint32_t kPulse = 0x200;
// The switch is ready to react to a pulse. Taking the pulse clears it; beginning a segment sets it
// again on toggling and returning paths.
constexpr std::uint32_t kArmed = 0x400;
constexpr std::uint32_t kToggles = 0x1000;
constexpr std::uint32_t kWaitsForPartner = 0x2000;
// The object goes out while pulses keep coming, waits at the last key and travels home when they
// stop.
constexpr std::uint32_t kReturns = 0x4000;
constexpr std::uint32_t kNoOwnNode = 0x8000;
// The two positions of the switch, each with its own image; run_switch swaps one for the other.
constexpr std::uint32_t kStateA = 0x100000;
constexpr std::uint32_t kStateB = 0x200000;
}  // namespace path_flag

namespace mover_key {
constexpr std::uint32_t kSize = 68;
constexpr std::uint32_t kPosition = 0x00;
constexpr std::uint32_t kDirection = 0x0C;
constexpr std::uint32_t kScale = 0x18;
constexpr std::uint32_t kRotation = 0x24;  // quaternion x, y, z, w
// Whole distance of the segment, used only for even motion. Otherwise the distance follows from
// the speeds at the two keys.
constexpr std::uint32_t kLength = 0x34;
constexpr std::uint32_t kDuration = 0x38;
constexpr std::uint32_t kSpeed = 0x3C;
constexpr std::uint32_t kFlags = 0x40;
// Marks a key where an object may start. kStartTaken is added once one has, which spreads objects
// sharing a path over different start keys.
constexpr std::uint32_t kStart = 0x1;
constexpr std::uint32_t kStill = 0x2;
// Turning stops only when this and kKeepScale are both set.
constexpr std::uint32_t kKeepOrientation = 0x4;  // with kKeepScale
constexpr std::uint32_t kLinear = 0x8;
constexpr std::uint32_t kKeepScale = 0x10;
constexpr std::uint32_t kHoldRotation = 0x20;
constexpr std::uint32_t kHaltHere = 0x40;
constexpr std::uint32_t kStartTaken = 0x1000;
constexpr std::uint32_t kFixedPose = 0x1000000;
constexpr std::uint32_t kLinearToo = 0x10000000;
}  // namespace mover_key

// A mover group is one of the track's tagged polygons.
namespace mover_group {
constexpr std::uint32_t kSize = kTaggedPolygonBytes;
constexpr std::uint32_t kId = 0x00;            // u16
constexpr std::uint32_t kPolygon = 0x02;       // u16
constexpr std::uint32_t kRestFrame = 0x04;     // s16 x 9, 2.14
constexpr std::uint32_t kVertex = 0x16;        // u16
constexpr std::uint32_t kRestPosition = 0x18;  // s16 x 3
// Three 5-bit fractions in 1/32 units: x in bits 10 to 14, y in bits 5 to 9, z in bits 0 to 4.
constexpr std::uint32_t kRestFraction = 0x1E;  // u16
}  // namespace mover_group

constexpr std::uint32_t kVehiclePosition = 0x08;
// The update moves objects only while the game mode has at least one of these bits.
constexpr std::uint32_t kRaceModes = 0x7C0000 | 0x8;
constexpr std::int32_t kFixedPoseGameType = 2;
constexpr std::int32_t kNearGroundGameType = 5;
constexpr float kShortCyclePeriod = 0.25f;
// The image table runs from g_object_handle_table to the end of the course's part of it.
constexpr std::uint32_t kCourseObjectHandles = 229;
// Table entries are two bytes wide, so the byte distance is halved to give the first index that is
// out of range.
constexpr std::int32_t kImageTableEntries =
    static_cast<std::int32_t>((kCourseObjectDefs + 2 * kCourseObjectHandles - g_object_handle_table.address) / 2);
// No frame passes this many keys; past it the path data is taken as damaged.
constexpr int kKeyPassBudget = 1024;

// Only reports. The caller decides whether to give up the object's step or to skip the one action.
void note_fault(std::uint32_t object, const char* what) {
    std::printf("COURSE_DATA_BOUNDED: course object 0x%08X: %s\n", object, what);
}

// Restores the saved register it names when it goes out of scope: the routines here take
// their object in s1 or s3, which their callers keep.
class SavedRegister {
public:
    // The whole 64-bit register is kept for the restore, while the new value is a 32-bit address
    // and is sign-extended the way the console holds it.
    SavedRegister(runtime::GuestCpuContext* ctx, int reg, std::uint32_t value)
        : ctx_(ctx), reg_(reg), saved_(ctx->r[reg]) {
        ctx_->r[reg] = runtime::sign_extend(value);
    }
    // Not copyable, because a copy would put the old value back a second time, possibly over a
    // later change.
    SavedRegister(const SavedRegister&) = delete;
    SavedRegister& operator=(const SavedRegister&) = delete;
    ~SavedRegister() { ctx_->r[reg_] = saved_; }

private:
    runtime::GuestCpuContext* ctx_;
    int reg_;
    std::uint64_t saved_;
};

// One object with its motion state, path and keys, all checked to lie in RAM.
class Mover {
public:
    Mover() = default;

    // Each address is read out of the record before it, so every record is checked before the next
    // address is taken from it. When this returns false, out is only partly filled and must not be
    // used for its path or keys.
    static bool open(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t object, Mover& out) {
        const GuestSpan ram = guest_ram_span();
        out.bind(rdram, ctx, object);
        if (!ram.holds(object, course_object::kSize)) {
            note_fault(object, "the object lies outside RAM");
            return false;
        }
        out.state_ = mem_u32(rdram, object + course_object::kMover);
        if (!ram.holds(out.state_, mover_state::kSize)) {
            note_fault(object, "its motion state lies outside RAM");
            return false;
        }
        out.path_ = mem_u32(rdram, out.state_ + mover_state::kPath);
        if (!ram.holds(out.path_, mover_path::kSize)) {
            note_fault(object, "its path lies outside RAM");
            return false;
        }
        out.count_ = mem_s16(rdram, out.path_ + mover_path::kKeyCount);
        out.keys_ = mem_u32(rdram, out.path_ + mover_path::kKeys);
        // The count is tested first, so that a zero or negative count does not reach the size
        // calculation.
        if (out.count_ < 1 || !ram.holds(out.keys_, std::uint64_t{mover_key::kSize} * out.count_)) {
            note_fault(object, "its path's keys lie outside RAM");
            return false;
        }
        return true;
    }

    // Also checks that the current key is one of the path's.
    static bool open_moving(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t object, Mover& out) {
        // For callers that go on to read the current key. Init and course_object_segment_begin use
        // open instead, since they are about to choose the key and the stored one may mean nothing
        // yet.
        if (!open(rdram, ctx, object, out)) return false;
        if (out.current() < 0 || out.current() >= out.count_) {
            note_fault(object, "its current key lies outside its path");
            return false;
        }
        return true;
    }

    std::uint32_t object() const { return object_; }
    std::uint32_t state() const { return state_; }
    std::uint32_t path() const { return path_; }
    std::int32_t count() const { return count_; }

    // Read from RAM on every call. The flags can change under this object, through its own guest
    // calls or through another object on the same path, so a kept copy would go stale.
    std::uint32_t flags() const { return mem_u32(rdram_, path_ + mover_path::kFlags); }
    // With several flags combined, any one of them is enough.
    bool has(std::uint32_t flag) const { return (flags() & flag) != 0; }
    void set(std::uint32_t flag) const { write_u32(rdram_, path_ + mover_path::kFlags, flags() | flag); }
    void clear(std::uint32_t flag) const { write_u32(rdram_, path_ + mover_path::kFlags, flags() & ~flag); }
    std::int16_t mover_id() const { return mem_s16(rdram_, path_ + mover_path::kMoverId); }

    // Plain arithmetic without a range check; callers pass an index from 0 to count - 1.
    std::uint32_t key(std::int32_t index) const { return keys_ + mover_key::kSize * static_cast<std::uint32_t>(index); }
    std::uint32_t key_flags(std::int32_t index) const { return mem_u32(rdram_, key(index) + mover_key::kFlags); }
    float duration(std::int32_t index) const { return mem_f32(rdram_, key(index) + mover_key::kDuration); }

    std::int32_t current() const { return mem_s16(rdram_, state_ + mover_state::kKey); }
    // Stores the index as given. pass_keys checks it after each pass, before anything is read
    // through it.
    void set_current(std::int32_t index) const {
        write_u16(rdram_, state_ + mover_state::kKey, static_cast<std::uint16_t>(index));
    }
    // The key the current segment leads to: the next one, key 0 after the last key of a closed
    // loop; past the last key of any other path the segment leads nowhere (the key itself).
    std::int32_t next() const {
        // With four keys, key 3 leads to key 0 on a loop and to itself on any other path, so
        // speeds, rotations and scales are then blended between equal values.
        const std::int32_t k = current();
        if (k + 1 < count_) return k + 1;
        return has(path_flag::kLoop) ? 0 : k;
    }
    bool backwards() const {
        return (mem_u16(rdram_, state_ + mover_state::kDirection) & mover_state::kBackwards) != 0;
    }
    void set_direction(std::uint16_t direction) const {
        write_u16(rdram_, state_ + mover_state::kDirection, direction);
    }
    float time() const { return mem_f32(rdram_, state_ + mover_state::kTime); }
    void set_time(float value) const { write_f32(rdram_, state_ + mover_state::kTime, value); }
    // Time along the current segment in its own direction.
    float segment_time() const { return backwards() ? duration(current()) - time() : time(); }
    // How far along the current segment the object is, 0 .. 1 (0 for a segment of no duration).
    float fraction() const {
        // Going backwards with 0.5 s elapsed of a 2 s segment gives (2 - 0.5) / 2 = 0.75. The test
        // for a positive duration keeps the division from seeing zero.
        const float whole = duration(current());
        return whole > 0.0f ? segment_time() / whole : 0.0f;
    }
    // For an object going forwards. After 0.5 s of a 2 s segment the time becomes 1.5, and
    // segment_time gives 2 - 1.5 = 0.5 again, so the object turns without a jump.
    void turn_back() const {
        set_direction(mover_state::kBackwards);
        set_time(duration(current()) - time());
    }

    std::uint32_t position() const { return object_ + course_object::kPosition; }
    std::uint32_t orientation() const { return object_ + course_object::kOrientation; }

    // Calls into the rest of the course object code, with the object in the register each
    // routine takes it in.
    void begin_segment(std::int32_t index) const {
        // The routine expects its object in s3, not among the arguments; the guard gives the
        // caller its s3 back afterwards.
        const SavedRegister s3(ctx_, runtime::kS3, object_);
        runtime::GuestCall(rdram_, ctx_).s32(index).call(routine::course_object_segment_begin);
    }
    void sound(std::uint32_t routine) const {
        const SavedRegister s0(ctx_, runtime::kS0, object_);
        runtime::GuestCall(rdram_, ctx_).call(routine);
    }
    // Called where a path comes back to its first key. It does nothing for paths without ground.
    void restore_ground() const {
        if (!has(path_flag::kCarriesGround)) return;
        runtime::GuestCall(rdram_, ctx_).s32(mover_id()).call(routine::record_copy_indexed);
    }
    // Orientation (unscaled) from a quaternion at `quaternion`.
    void orient(std::uint32_t quaternion) const {
        runtime::GuestCall(rdram_, ctx_).u32(orientation()).u32(quaternion).u32(1).call(routine::quat_to_mat3);
    }
    // Each row of the orientation times the matching component of `scale`.
    void scale_rows(const std::array<float, 3>& scale) const {
        // Multiplies in place, so it has to follow a fresh orient. A second call on the same
        // matrix would apply the scale twice.
        for (std::uint32_t row = 0; row < 3; ++row) {
            for (std::uint32_t c = 0; c < 3; ++c) {
                const std::uint32_t at = orientation() + 4 * (3 * row + c);
                write_f32(rdram_, at, mem_f32(rdram_, at) * scale[row]);
            }
        }
    }
    std::array<float, 3> vec(std::uint32_t at) const {
        return {mem_f32(rdram_, at), mem_f32(rdram_, at + 4), mem_f32(rdram_, at + 8)};
    }
    // In game type 5 the ground of an object far from vehicle 0 stays where it is.
    bool ground_in_reach(std::uint32_t squared_reach) const {
        // The distance matters in this one game type; in the others all ground counts as in reach.
        if (runtime::mem_s32(rdram_, g_game_type.address) != kNearGroundGameType) return true;
        const std::array<float, 3> v = vec(vehicle_record(0) + kVehiclePosition);
        const std::array<float, 3> o = vec(position());
        const float dx = v[0] - o[0], dy = v[1] - o[1], dz = v[2] - o[2];
        // Compares squares and so needs no root. Written as a negated "greater than", it also
        // counts a distance that is not a number as in reach.
        return !(dx * dx + dy * dy + dz * dz > mem_f32(rdram_, squared_reach));
    }

private:
    Mover(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t object)
        : rdram_(rdram), ctx_(ctx), object_(object) {}
    // Replaces the whole value, so a Mover that is opened again keeps no address of an earlier
    // object.
    void bind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t object) {
        *this = Mover(rdram, ctx, object);
    }

    std::uint8_t* rdram_ = nullptr;
    runtime::GuestCpuContext* ctx_ = nullptr;
    std::uint32_t object_ = 0;
    std::uint32_t state_ = 0;
    std::uint32_t path_ = 0;
    std::uint32_t keys_ = 0;
    std::int32_t count_ = 0;
};

std::uint32_t kind_record(const std::uint8_t* rdram, std::uint32_t object) {
    // Records stand one after another, 48 bytes each: kind 2 starts 96 bytes into the table.
    return kCoursePartTypes +
           object_kind::kSize * static_cast<std::uint32_t>(mem_s16(rdram, object + course_object::kKind));
}

std::int16_t image_cycle(const std::uint8_t* rdram, std::uint32_t object) {
    return mem_s16(rdram, kind_record(rdram, object) + object_kind::kImageCycle);
}

// The image argument is the guest address of a 16-bit value, not the value itself. Paths with
// kNoOwnNode have no node to change.
void show_image(std::uint8_t* rdram, const Mover& m, std::uint32_t image) {
    if (m.has(path_flag::kNoOwnNode)) return;
    const std::int16_t node = mem_s16(rdram, m.object() + course_object::kNode);
    if (!is_scene_node(node)) {
        note_fault(m.object(), "its scene node is not one of the scene's");
        return;
    }
    guest_scene_node_set_kind(rdram, node, mem_u16(rdram, image));
}

// A coordinate truncated toward zero to a whole number of 1/32 steps.
std::int32_t steps_toward_zero(float value) {
    // 1.99 gives 63.68, cut to 63, which stands for 1.96875; -0.05 gives -1.6, cut to -1.
    return runtime::guest_convert_to_s32(value * 32.0f, runtime::GuestRoundingMode::TowardZero);
}

// --- Init ---

void place_at_fixed_pose(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Mover& m) {
    // The loop does not stop at a match, so the last marked key wins. With none marked the object
    // keeps the pose it had.
    for (std::int32_t k = 0; k < m.count(); ++k) {
        if ((m.key_flags(k) & mover_key::kFixedPose) == 0) continue;
        const std::array<float, 3> p = m.vec(m.key(k) + mover_key::kPosition);
        for (std::uint32_t a = 0; a < 3; ++a) write_f32(rdram, m.position() + 4 * a, p[a]);
        m.orient(m.key(k) + mover_key::kRotation);
    }
    if (!m.has(path_flag::kCarriesGround)) return;
    // Room for one 3 x 3 matrix of 36 bytes and one vector of 12. The routines called take guest
    // addresses, so host arrays would not do.
    runtime::GuestStackFrame frame(ctx, 48);
    const std::uint32_t inverse = frame.address(0);
    const std::uint32_t offset = frame.address(36);
    // Objects placed here do not begin a segment, so kStartInverse has not been filled for them
    // and the inverse of key 0's rotation is worked out on the spot.
    runtime::GuestCall(rdram, ctx).u32(inverse).u32(m.key(0) + mover_key::kRotation).u32(1).call(routine::quat_to_mat3);
    runtime::GuestCall(rdram, ctx).u32(inverse).call(routine::mat3_transpose);
    const std::array<float, 3> at = m.vec(m.position());
    const std::array<float, 3> first = m.vec(m.key(0) + mover_key::kPosition);
    // The ground is laid out for key 0, so it moves by the distance from that key to the fixed
    // position: from x 100 to x 130 is an offset of 30.
    for (std::uint32_t a = 0; a < 3; ++a) write_f32(rdram, offset + 4 * a, at[a] - first[a]);
    runtime::GuestCall(rdram, ctx).s32(m.mover_id()).u32(offset).call(routine::track_patch_points_move);
    runtime::GuestCall(rdram, ctx)
        .s32(m.mover_id())
        .u32(m.position())
        .u32(inverse)
        .u32(m.orientation())
        .call(routine::course_object_mesh_update);
}

void join_vertex_movers(std::uint8_t* rdram, std::uint32_t object) {
    const std::int32_t count = runtime::mem_s32(rdram, g_vertex_mover_count.address);
    // Tested before the write, since the entry at kVertexMoverCapacity would already lie past the
    // list. A refused object still gets its start key and its updates; only its entry here is
    // missing.
    if (count < 0 || count >= kVertexMoverCapacity) {
        std::printf("COURSE_DATA_BOUNDED: the vertex mover list is full (%d); course object 0x%08X is not added\n",
                    count, object);
        return;
    }
    write_u32(rdram, g_vertex_mover_list.address + 4 * static_cast<std::uint32_t>(count), object);
    runtime::write_u32(rdram, g_vertex_mover_count.address, static_cast<std::uint32_t>(count + 1));
}

void take_start_key(std::uint8_t* rdram, const Mover& m) {
    // Starting from 0, the top speed is 0 when no key has a positive speed.
    float top = 0.0f;
    for (std::int32_t k = 0; k < m.count(); ++k) {
        const float speed = mem_f32(rdram, m.key(k) + mover_key::kSpeed);
        if (speed > top) top = speed;
    }
    write_f32(rdram, m.state() + mover_state::kTopSpeed, top);
    for (std::int32_t k = 0; k < m.count(); ++k) {
        const std::uint32_t flags = m.key_flags(k);
        // Takes the first start key nobody has claimed. If keys 0 and 4 are start keys, the first
        // object on the path begins at 0 and the second at 4; an object that finds none begins no
        // segment.
        if ((flags & mover_key::kStart) == 0 || (flags & mover_key::kStartTaken) != 0) continue;
        m.begin_segment(k);
        // The flags are read again here because a guest call has run since they were tested.
        write_u32(rdram, m.key(k) + mover_key::kFlags, m.key_flags(k) | mover_key::kStartTaken);
        return;
    }
}

void start_image_cycle(std::uint8_t* rdram, const Mover& m, std::int16_t cycle) {
    // Fixes the length of the two known cycles; an object with any other cycle keeps the count in
    // its record.
    if (cycle == object_kind::kShortCycle) write_u16(rdram, m.object() + course_object::kImageCount, 4);
    if (cycle == object_kind::kLongCycle) write_u16(rdram, m.object() + course_object::kImageCount, 20);
    // A switched path that does not return rests in state B, armed and showing image B, until its
    // first pulse.
    if (m.has(path_flag::kSwitched) && !m.has(path_flag::kReturns)) {
        write_u32(rdram, m.path() + mover_path::kFlags,
                  (m.flags() & ~path_flag::kStateA) | path_flag::kStateB | path_flag::kArmed);
        show_image(rdram, m, kSwitchImageB);
    }
}

void enlist(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Mover& m, std::int16_t cycle) {
    // Builds the entry that course_object_update later receives: the image counter at 0x04, the
    // object at 0x0C, the cycle timer at 0x10 and the update routine at 0x14.
    const std::uint32_t g = runtime::GuestCall(rdram, ctx).call(routine::object_alloc);
    // Without an entry the object is not updated. Init still marks it initialised, so a later init
    // does not try again.
    if (g == 0) return;
    write_u16(rdram, g + 0x04, 0);
    write_u32(rdram, g + 0x0C, m.object());
    write_u32(rdram, g + 0x14, mem_u32(rdram, kind_record(rdram, m.object()) + object_kind::kUpdate));
    if (cycle == object_kind::kShortCycle) write_f32(rdram, g + 0x10, kShortCyclePeriod);
    if (cycle == object_kind::kLongCycle) write_f32(rdram, g + 0x10, mem_f32(rdram, kImageCycleFirstPeriod));
    // Pushed last, when its fields are filled in.
    runtime::GuestCall(rdram, ctx).u32(g).call(routine::object_list_push);
}

// --- Update ---

// Sends the partner path's object back the way it came, at the same place on its segment.
void reverse_partner(std::uint8_t* rdram, std::uint32_t object, std::uint32_t partner) {
    // The caller has already checked the partner's path record. This works on raw addresses, as
    // the partner is known only by its path and not by an object a Mover could open.
    const GuestSpan ram = guest_ram_span();
    const std::uint32_t state = mem_u32(rdram, partner + mover_path::kDriven);
    if (!ram.holds(state, mover_state::kSize)) {
        note_fault(object, "its partner drives no motion state in RAM");
        return;
    }
    const std::int32_t key = mem_s16(rdram, state + mover_state::kKey);
    const std::int32_t count = mem_s16(rdram, partner + mover_path::kKeyCount);
    const std::uint32_t keys = mem_u32(rdram, partner + mover_path::kKeys);
    // Checks just the one key record it reads, not the partner's whole key list.
    if (key < 0 || key >= count ||
        !ram.holds(keys + mover_key::kSize * static_cast<std::uint32_t>(key), mover_key::kSize)) {
        note_fault(object, "its partner's current key lies outside its path");
        return;
    }
    const std::uint16_t direction = mem_u16(rdram, state + mover_state::kDirection);
    // A direction of 0 counts as forwards and so becomes backwards.
    write_u16(rdram, state + mover_state::kDirection,
              (direction & mover_state::kBackwards) != 0 ? mover_state::kForwards : mover_state::kBackwards);
    const float duration =
        mem_f32(rdram, keys + mover_key::kSize * static_cast<std::uint32_t>(key) + mover_key::kDuration);
    // Mirrors the time so that the place stays the same: 1 s into a 4 s segment becomes 3 s in the
    // other direction.
    write_f32(rdram, state + mover_state::kTime, duration - mem_f32(rdram, state + mover_state::kTime));
}

// The switch logic of a path worked by a trigger; false when the object does nothing more this
// frame.
bool run_switch(std::uint8_t* rdram, const Mover& m) {
    using namespace path_flag;
    // Returning paths work like a held button. A pulse releases an armed object; the first frame
    // without one sends it home. Back at key 0, course_object_segment_begin halts and arms it
    // again.
    if (m.has(kReturns)) {
        if (m.has(kPulse)) {
            if (m.has(kArmed)) {
                m.clear(kArmed | kHalted);
                m.sound(routine::course_object_sound_begin);
            }
            // Cleared every frame, so the object carries on outwards only as long as the trigger
            // sets it anew.
            m.clear(kPulse);
        } else if (!m.has(kArmed)) {
            // Turns only an object that still goes forwards. Turning on every frame without a
            // pulse would mirror the time again and again. An object waiting at the last key
            // already faces backwards and only needs its halt lifted.
            if (!m.backwards()) m.turn_back();
            if (m.has(kHalted)) m.sound(routine::course_object_sound_begin);
            m.clear(kHalted);
        }
        return true;
    }
    const std::uint32_t partner = mem_u32(rdram, m.path() + mover_path::kPartner);
    const bool has_partner = guest_ram_span().holds(partner, mover_path::kSize);
    // Reads the partner's flags afresh on each use and gives 0 without a partner, so the tests
    // below need no case of their own for that.
    const auto partner_flags = [&] { return has_partner ? mem_u32(rdram, partner + mover_path::kFlags) : 0u; };
    const bool partner_halted = (partner_flags() & kHalted) != 0;
    // This switch stays in state A until its partner comes to rest. It then goes back to B, armed
    // for the next pulse, and the object does nothing more in this frame.
    if (m.has(kWaitsForPartner) && m.has(kStateA) && partner_halted) {
        write_u32(rdram, m.path() + mover_path::kFlags, (m.flags() & ~kStateA) | kStateB | kArmed);
        show_image(rdram, m, kSwitchImageB);
        m.sound(routine::course_object_sound_end);
        return false;
    }
    // A pulse counts only on an armed switch. Otherwise the frame goes on as usual, and the halt
    // test in the update decides whether the object moves.
    if (!m.has(kArmed) || !m.has(kPulse)) return true;
    // A resting partner is set going. One that is still moving is turned round where it is, and
    // only if this path toggles.
    if (partner_halted) {
        write_u32(rdram, partner + mover_path::kFlags, partner_flags() & ~kHalted);
    } else if (m.has(kToggles) && has_partner) {
        reverse_partner(rdram, m.object(), partner);
    }
    // Uses up the pulse and the arming together and lifts this path's halt, so the object starts
    // moving in the same frame.
    m.clear(kHalted | kPulse | kArmed);
    // The two swaps exclude each other; run one after the other, the second would undo the first
    // within the frame.
    if (m.has(kStateB)) {
        write_u32(rdram, m.path() + mover_path::kFlags, (m.flags() & ~kStateB) | kStateA);
        show_image(rdram, m, kSwitchImageA);
        m.sound(routine::course_object_sound_begin);
    } else if (m.has(kToggles) && m.has(kStateA)) {
        write_u32(rdram, m.path() + mover_path::kFlags, (m.flags() & ~kStateA) | kStateB);
        show_image(rdram, m, kSwitchImageB);
        m.sound(routine::course_object_sound_end);
    }
    return true;
}

// Passing a key forwards; false when the object halted and the passes end for this frame.
bool pass_forwards(const Mover& m) {
    using namespace path_flag;
    // Current is the key the finished segment started at, so next is the key just reached.
    const std::int32_t next = m.current() + 1;
    // Happens when the segment starting at the last key ends, as on a closed loop. The object goes
    // on from key 0, or turns back along the path if the path is a halting one.
    if (next >= m.count()) {
        if (m.has(kHalting)) {
            m.set_direction(mover_state::kBackwards);
            m.set_current(m.current() - 1);
        } else {
            m.set_current(0);
            m.restore_ground();
        }
        return true;
    }
    m.set_current(next);
    // The time is zeroed as well as the halt set, so that the object later leaves from exactly
    // this key and the rest of the frame is not carried over.
    if ((m.key_flags(next) & mover_key::kHaltHere) != 0) {
        m.set(kHalted);
        m.set_time(0.0f);
        return false;
    }
    if (next != m.count() - 1) return true;
    // At the end of a shuttle the last segment is travelled again the other way: with four keys,
    // reaching key 3 continues on segment 2 backwards. The leftover time is kept.
    if (m.has(kShuttle)) {
        m.set_direction(mover_state::kBackwards);
        m.set_current(next - 1);
    } else if (m.has(kReturns)) {
        // Prepares the way home before halting: direction, segment and time are ready, and lifting
        // kHalted is enough to start it.
        m.set_direction(mover_state::kBackwards);
        m.set_current(next - 1);
        m.set_time(0.0f);
        m.set(kHalted);
        // An open path jumps back to its first key. On a loop neither branch applies and the
        // object stays on the last key's segment, which leads to key 0.
        return false;
    } else if (!m.has(kLoop)) {
        m.begin_segment(0);
        m.restore_ground();
    }
    // Asked again because begin_segment halts switched and halting paths.
    return !m.has(kHalted);
}

// Passing a key backwards; false when the passes end for this frame.
bool pass_backwards(const Mover& m) {
    using namespace path_flag;
    // Segment 2 finished backwards means key 2 is reached, and segment 1 comes next. Only at
    // segment 0 has the object come home.
    if (m.current() > 0) {
        m.set_current(m.current() - 1);
        return true;
    }
    bool more = true;
    // Other paths set off forwards again at once, unless they halt at the first key.
    if (!m.has(kReturns)) {
        m.set_direction(mover_state::kForwards);
        if (m.has(kHalting)) {
            m.set(kHalted);
            m.set_time(0.0f);
            more = false;
        }
    } else {
        // Beginning segment 0 resets position, direction and time and arms the switch again, which
        // completes the round trip of a returning path.
        m.begin_segment(0);
        m.sound(routine::course_object_sound_end);
        more = false;
    }
    // Both cases have arrived at key 0, where the ground goes back to its rest position and
    // rounding collected on the way is dropped.
    m.restore_ground();
    return more;
}

// Takes the frame's time off the segments, passing every key whose segment it completes.
bool pass_keys(std::uint8_t* rdram, const Mover& m) {
    // With 0.98 s on a 1 s segment and a frame of 0.05 s the time becomes 1.03; the key is passed
    // and 0.03 s is left for the next segment, so the speed does not depend on the frame rate.
    m.set_time(m.time() + mem_f32(rdram, g_frame_seconds.address));
    for (int pass = 0; m.time() >= m.duration(m.current()); ++pass) {
        // Keys with a duration of 0 on a loop would satisfy the loop condition forever; the budget
        // ends the frame for this object.
        if (pass == kKeyPassBudget) {
            note_fault(m.object(), "its keys' durations never use up a frame");
            return false;
        }
        // Must come before the pass, which changes the current key and may set the time to 0.
        m.set_time(m.time() - m.duration(m.current()));
        // Leaving the loop still returns true, so an object that has just halted is moved and
        // posed at its halt before later frames skip it.
        if (!(m.backwards() ? pass_backwards(m) : pass_forwards(m))) break;
        // The loop condition reads the duration of the current key next, so the index is checked
        // first. A path with a single key can step to -1, for example.
        if (m.current() < 0 || m.current() >= m.count()) {
            note_fault(m.object(), "its current key lies outside its path");
            return false;
        }
    }
    return true;
}

// Moves and turns the object on its segment and keeps its sound going (or ends it when the
// object stands).
void move_on_segment(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Mover& m) {
    const std::uint32_t key_flags = m.key_flags(m.current());
    const bool moves = (key_flags & mover_key::kStill) == 0;
    // One of the two flags alone does not stop the turning: unless kKeepScale is set, the update
    // multiplies a scale into the orientation, and that needs a newly written rotation each time.
    const bool turns = (key_flags & (mover_key::kKeepOrientation | mover_key::kKeepScale)) !=
                       (mover_key::kKeepOrientation | mover_key::kKeepScale);
    // Moving comes before turning because the pose turns the ground about the object's position.
    // The three zeros fill a0 to a2, as the routine takes its object in a3.
    if (moves) {
        runtime::GuestCall(rdram, ctx)
            .u32(0)
            .u32(0)
            .u32(0)
            .u32(m.object())
            .call(routine::course_object_segment_advance);
    }
    if (turns) {
        const SavedRegister s1(ctx, runtime::kS1, m.object());
        runtime::GuestCall(rdram, ctx).call(routine::course_object_path_pose);
    }
    // An object can halt during this frame's passes, so the flag is looked at again here.
    if ((!moves && !turns) || m.has(path_flag::kHalted)) {
        m.sound(routine::course_object_sound_end);
    } else {
        m.sound(routine::course_object_sound_update);
    }
}

// Steps the image cycle; false while the cycle's timer runs (the rest of the update waits).
bool step_image_cycle(std::uint8_t* rdram, std::uint32_t g, const Mover& m, std::int16_t cycle) {
    // Objects without a cycle go straight on to the rest of the update.
    if (cycle == object_kind::kNoCycle) return true;
    const float left = mem_f32(rdram, g + 0x10) - mem_f32(rdram, g_frame_seconds.address);
    write_f32(rdram, g + 0x10, left);
    if (left > 0.0f) return false;
    // The timer gets a full period, and the time by which it overran is dropped.
    write_f32(rdram, g + 0x10,
              cycle == object_kind::kShortCycle ? kShortCyclePeriod : mem_f32(rdram, kImageCyclePeriod));
    // With four images the counter runs 0, 1, 2, 3, 0.
    std::int16_t counter = static_cast<std::int16_t>(mem_s16(rdram, g + 0x04) + 1);
    if (counter >= mem_s16(rdram, m.object() + course_object::kImageCount)) counter = 0;
    write_u16(rdram, g + 0x04, static_cast<std::uint16_t>(counter));
    const std::int32_t image = mem_s16(rdram, m.object() + course_object::kFirstImage) + counter;
    // The node already shows this image. True is returned, since the cycle did step and the rest
    // of the update should follow.
    if (image == mem_s16(rdram, m.object() + course_object::kImageShown)) return true;
    // A bad index costs only the picture change; scale and release still go ahead.
    if (image < 0 || image >= kImageTableEntries) {
        note_fault(m.object(), "its image lies outside the image table");
        return true;
    }
    show_image(rdram, m, g_object_handle_table.address + 2 * static_cast<std::uint32_t>(image));
    write_u16(rdram, m.object() + course_object::kImageShown, static_cast<std::uint16_t>(image));
    return true;
}

void publish_velocity(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Mover& m) {
    // The routine takes the velocity by guest address, so the vector is put on the guest stack.
    runtime::GuestStackFrame frame(ctx, 16);
    const std::array<float, 3> direction = m.vec(m.key(m.current()) + mover_key::kDirection);
    float speed = mem_f32(rdram, m.state() + mover_state::kSpeed);
    for (std::uint32_t a = 0; a < 3; ++a) {
        const float v = direction[a] * speed;
        // The key's direction points to the next key, so travelling back needs the opposite sign:
        // direction (1, 0, 0) at speed 12 is published as -12 along x.
        write_f32(rdram, frame.address(4 * a), m.backwards() ? -v : v);
    }
    runtime::GuestCall(rdram, ctx)
        .s32(runtime::mem_s8(rdram, m.object() + course_object::kTransform))
        .u32(frame.address())
        .u32(m.position())
        .u32(m.orientation())
        .call(routine::object_set_transform);
}

void scale_between_keys(const Mover& m) {
    // Blends linearly in path order whichever way the object travels: from 1 to 3 at fraction 0.25
    // gives 1.5.
    const std::array<float, 3> from = m.vec(m.key(m.current()) + mover_key::kScale);
    const std::array<float, 3> to = m.vec(m.key(m.next()) + mover_key::kScale);
    const float f = m.fraction();
    std::array<float, 3> scale;
    for (std::uint32_t a = 0; a < 3; ++a) scale[a] = from[a] + (to[a] - from[a]) * f;
    m.scale_rows(scale);
}

void release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t g, const Mover& m) {
    // A path with kNoOwnNode has no node of its own to free. The list entry goes last, and g must
    // not be used afterwards.
    if (!m.has(path_flag::kNoOwnNode)) {
        runtime::GuestCall(rdram, ctx)
            .s32(mem_s16(rdram, m.object() + course_object::kNode))
            .u32(0)
            .u32(0)
            .call(routine::scene_node_free_recursive);
    }
    runtime::GuestCall(rdram, ctx).u32(g_model_instance_pool.address).u32(m.object()).call(routine::pool_list_remove);
    runtime::GuestCall(rdram, ctx).u32(g).u32(1).call(routine::object_free);
}

}  // namespace

void course_object_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t object = runtime::arg_u32(rdram, ctx, 0);
    if (!guest_ram_span().holds(object, course_object::kSize)) {
        note_fault(object, "the object lies outside RAM");
        return;
    }
    // Written before the test below, so that a repeated init resets the sound phase and nothing
    // else.
    runtime::write_u8(rdram, object + course_object::kSoundPhase, 2);
    if ((mem_u8(rdram, object + course_object::kFlags) & course_object::kInitialised) != 0) return;
    Mover m;
    // A failed check returns with kInitialised still clear, so a later init tries the object
    // again.
    if (!Mover::open(rdram, ctx, object, m)) return;
    write_u16(rdram, m.state() + mover_state::kDirection, 0);
    write_f32(rdram, m.state() + mover_state::kTime, 0.0f);
    // These objects stand still for the whole race: they get a pose but no list entry, start key
    // or image cycle.
    if (runtime::mem_s32(rdram, g_game_type.address) == kFixedPoseGameType && m.mover_id() > 0) {
        place_at_fixed_pose(rdram, ctx, m);
    } else {
        if (m.has(path_flag::kCarriesGround)) join_vertex_movers(rdram, object);
        take_start_key(rdram, m);
        const std::int16_t cycle = image_cycle(rdram, object);
        start_image_cycle(rdram, m, cycle);
        enlist(rdram, ctx, m, cycle);
    }
    runtime::write_u8(rdram, object + course_object::kFlags,
                      mem_u8(rdram, object + course_object::kFlags) | course_object::kInitialised);
}

void course_object_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t g = runtime::arg_u32(rdram, ctx, 0);
    // The second argument is a signed 16-bit value; 0 asks for the entry to be removed. Only the
    // entry is freed then, with the object and its node left alone.
    if (static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1)) == 0) {
        runtime::GuestCall(rdram, ctx).u32(g).u32(1).call(routine::object_free);
        return;
    }
    // Outside the race modes, or while the race state is not 0, the whole step is skipped and
    // motion and image timer resume later where they stopped.
    if ((mem_u32(rdram, g_game_mode.address) & kRaceModes) == 0 || runtime::mem_s32(rdram, g_race_state.address) != 0)
        return;
    Mover m;
    if (!Mover::open_moving(rdram, ctx, mem_u32(rdram, g + 0x0C), m)) return;
    // Has to come before the halt test, because run_switch is what lifts the halt of a switched
    // path.
    if (m.has(path_flag::kSwitched) && !run_switch(rdram, m)) return;
    if (m.has(path_flag::kHalted)) return;
    if (!pass_keys(rdram, m)) return;
    move_on_segment(rdram, ctx, m);
    const std::int16_t cycle = image_cycle(rdram, m.object());
    // On frames in which the image timer is still running, the update ends here.
    if (!step_image_cycle(rdram, g, m, cycle)) return;
    const std::uint32_t kind = kind_record(rdram, m.object());
    // Comes before the scaling, so that on a turning object the transform receives the rotation
    // alone.
    if (mem_s16(rdram, kind + object_kind::kClass) == object_kind::kPublishesVelocity) publish_velocity(rdram, ctx, m);
    if ((m.key_flags(m.current()) & mover_key::kKeepScale) == 0) scale_between_keys(m);
    if ((mem_u8(rdram, m.object() + course_object::kFlags) & course_object::kKeep) == 0) release(rdram, ctx, g, m);
}

void course_object_segment_begin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t k = static_cast<std::int32_t>(runtime::arg_u32(rdram, ctx, 0));
    Mover m;
    // The object arrives in s3, the key index in a0. The stored current key is not checked, as it
    // is replaced below.
    if (!Mover::open(rdram, ctx, runtime::guest_address(ctx->r[runtime::kS3]), m)) return;
    if (k < 0 || k >= m.count()) {
        note_fault(m.object(), "a segment begins at a key outside its path");
        return;
    }
    // At the last key of a shuttle nothing lies ahead, so the object starts off backwards.
    const bool back = m.has(path_flag::kShuttle) && k >= m.count() - 1;
    m.set_direction(back ? mover_state::kBackwards : mover_state::kForwards);
    m.set_current(k);
    m.set_time(0.0f);
    write_f32(rdram, m.state() + mover_state::kSpeed, 0.0f);
    const std::array<float, 3> p = m.vec(m.key(k) + mover_key::kPosition);
    for (std::uint32_t a = 0; a < 3; ++a) {
        write_f32(rdram, m.position() + 4 * a, p[a]);
        // The previous position is set equal to the new one, so the jump to the key does not look
        // like movement.
        write_f32(rdram, m.state() + mover_state::kPrevious + 4 * a, p[a]);
    }
    // Either flag makes the object wait here. Recording the motion state in the path is what lets
    // a partner turn this object round later.
    if (m.has(path_flag::kSwitched | path_flag::kHalting)) {
        m.set(path_flag::kHalted);
        write_u32(rdram, m.path() + mover_path::kDriven, m.state());
    }
    if (m.has(path_flag::kToggles | path_flag::kReturns)) m.set(path_flag::kArmed);
    m.orient(m.key(k) + mover_key::kRotation);
    // The copy is taken before the scale goes in: the transpose of a scaled matrix would no longer
    // be its inverse, and the ground would be distorted when turned.
    const std::uint32_t inverse = m.state() + mover_state::kStartInverse;
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram, inverse + 4 * i, mem_f32(rdram, m.orientation() + 4 * i));
    runtime::GuestCall(rdram, ctx).u32(inverse).call(routine::mat3_transpose);
    m.scale_rows(m.vec(m.key(k) + mover_key::kScale));
}

void course_object_segment_advance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    Mover m;
    if (!Mover::open_moving(rdram, ctx, runtime::guest_address(ctx->r[runtime::kA3]), m)) return;
    // At the last key of a halting path that is no loop there is no segment to travel, so
    // position, speed and ground stay as they are.
    if (m.current() >= m.count() - 1 && m.has(path_flag::kHalting) && !m.has(path_flag::kLoop)) return;
    const std::uint32_t key = m.key(m.current());
    const float t = m.segment_time();
    const float whole = m.duration(m.current());
    float d = 0.0f;
    // A segment of no duration is passed before it is moved along; on its own it goes nowhere.
    if (whole > 0.0f) {
        if ((m.key_flags(m.current()) & (mover_key::kLinear | mover_key::kLinearToo)) != 0) {
            // Length 10 over 4 s gives 2.5 after 1 s.
            d = mem_f32(rdram, key + mover_key::kLength) * t / whole;
        } else {
            const float from = mem_f32(rdram, key + mover_key::kSpeed);
            const float to = mem_f32(rdram, m.key(m.next()) + mover_key::kSpeed);
            // Distance under constant acceleration. From speed 2 to 6 over 4 s, t = 2 gives 4 * 4
            // / 8 + 2 * 2 = 6 and t = 4 gives 8 + 8 = 16, the mean speed of 4 held for 4 s.
            d = (to - from) * t * t / (2.0f * whole) + from * t;
        }
    }
    const std::array<float, 3> direction = m.vec(key + mover_key::kDirection);
    const std::array<float, 3> start = m.vec(key + mover_key::kPosition);
    const std::array<float, 3> old = m.vec(m.position());
    float squared = 0.0f;
    std::array<float, 3> moved;
    for (std::uint32_t a = 0; a < 3; ++a) {
        // Offsets are measured from the key and not added to the last position, so cutting them to
        // the grid does not build up an error: 1.05 becomes 33 steps, or 1.03125, however many
        // frames it took.
        const float offset = static_cast<float>(steps_toward_zero(direction[a] * d)) * 0.03125f;
        const float now = start[a] + offset;
        write_f32(rdram, m.state() + mover_state::kPrevious + 4 * a, old[a]);
        write_f32(rdram, m.position() + 4 * a, now);
        // The difference between two positions already cut to steps, so the ground below is moved
        // by the very amount the object moved.
        moved[a] = now - old[a];
        squared += moved[a] * moved[a];
    }
    write_f32(rdram, m.state() + mover_state::kSpeed, std::sqrt(squared) / mem_f32(rdram, g_frame_seconds.address));
    // The object itself has moved by now; out of reach, only the ground is left behind.
    if (!m.has(path_flag::kCarriesGround) || !m.ground_in_reach(kMoverMoveReach)) return;
    runtime::GuestStackFrame frame(ctx, 16);
    for (std::uint32_t a = 0; a < 3; ++a) write_f32(rdram, frame.address(4 * a), moved[a]);
    runtime::GuestCall(rdram, ctx).s32(m.mover_id()).u32(frame.address()).call(routine::track_patch_points_move);
}

void course_object_path_pose(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    Mover m;
    if (!Mover::open_moving(rdram, ctx, runtime::guest_address(ctx->r[runtime::kS1]), m)) return;
    const std::uint32_t key = m.key(m.current());
    // Without a duration there is nothing to blend, so the key's rotation is taken as it stands.
    if ((m.key_flags(m.current()) & mover_key::kHoldRotation) != 0 || m.duration(m.current()) == 0.0f) {
        m.orient(key + mover_key::kRotation);
    } else {
        runtime::GuestStackFrame frame(ctx, 16);
        // The fraction is the first argument and a float, which the MIPS convention puts in f12.
        // It still uses up the first integer place, hence the 0 passed there.
        runtime::set_fpr_float(*ctx, 12, m.fraction());
        runtime::GuestCall(rdram, ctx)
            .u32(0)
            .u32(key + mover_key::kRotation)
            .u32(m.key(m.next()) + mover_key::kRotation)
            .u32(frame.address())
            .call(routine::quat_slerp);
        m.orient(frame.address());
    }
    // Turning has a reach of its own, separate from the one for moving the ground.
    if (!m.has(path_flag::kCarriesGround) || !m.ground_in_reach(kMoverTurnReach)) return;
    // The orientation is still unscaled here, as course_object_update applies the scale later in
    // the frame; the ground therefore turns without being stretched.
    runtime::GuestCall(rdram, ctx)
        .s32(m.mover_id())
        .u32(m.position())
        .u32(m.state() + mover_state::kStartInverse)
        .u32(m.orientation())
        .call(routine::course_object_mesh_update);
}

namespace {

// Turns one mover group's polygon frame and point from their rest pose: by the inverse of the
// start rotation, then by the current one, the point about the pivot.
class GroundTurn {
public:
    // The pivot is copied, while the two matrices stay guest addresses and are read by the
    // routines called. The scratch space holds three matrices and three vectors, 144 bytes in all.
    GroundTurn(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t pivot, std::uint32_t inverse,
               std::uint32_t rotation)
        : rdram_(rdram),
          ctx_(ctx),
          pivot_{mem_f32(rdram, pivot), mem_f32(rdram, pivot + 4), mem_f32(rdram, pivot + 8)},
          inverse_(inverse),
          rotation_(rotation),
          scratch_(ctx, 3 * 36 + 3 * 12) {}

    // Starts from the stored rest frame every time, so the rounding of one frame does not carry
    // into the next.
    void frame(std::uint32_t group, std::uint32_t polygon) {
        const std::uint32_t rest = scratch_.address(0), partial = scratch_.address(36), turned = scratch_.address(72);
        for (std::uint32_t e = 0; e < 9; ++e) {
            // 2.14 fixed point: 16384 stands for 1.0 and 8192 for 0.5.
            write_f32(rdram_, rest + 4 * e,
                      static_cast<float>(mem_s16(rdram_, group + mover_group::kRestFrame + 2 * e)) / 16384.0f);
        }
        // The order matters: first undo the start rotation, then apply the current one. At the
        // start pose the two cancel out and the rest frame comes back, apart from rounding.
        call(routine::mat3_multiply, inverse_, rest, partial);
        call(routine::mat3_multiply, rotation_, partial, turned);
        for (std::uint32_t e = 0; e < 9; ++e) {
            const std::int32_t v = runtime::guest_convert_to_s32(mem_f32(rdram_, turned + 4 * e) * 16384.0f,
                                                                 runtime::GuestRoundingMode::TowardZero);
            write_u16(rdram_, polygon + track_polygon::kMatrix + 2 * e, static_cast<std::uint16_t>(v));
        }
    }

    void point(std::uint32_t group, std::uint32_t vertex) {
        const std::uint32_t offset = scratch_.address(108), half = scratch_.address(120), whole = scratch_.address(132);
        const std::uint16_t fractions = mem_u16(rdram_, group + mover_group::kRestFraction);
        for (std::uint32_t a = 0; a < 3; ++a) {
            // Joins whole units and fraction into 1/32 steps: -3 with fraction 8 is -96 + 8 = -88,
            // or -2.75. The fraction is added upwards for negative coordinates too.
            const std::int32_t units = mem_s16(rdram_, group + mover_group::kRestPosition + 2 * a) * 32 +
                                       static_cast<std::int32_t>((fractions >> kFractionShift[a]) & 31u);
            write_f32(rdram_, offset + 4 * a, static_cast<float>(units) / 32.0f - pivot_[a]);
        }
        call(routine::vec3_mul_mat3, offset, half, inverse_);
        call(routine::vec3_mul_mat3, half, whole, rotation_);
        std::uint16_t packed = 0;
        for (std::uint32_t a = 0; a < 3; ++a) {
            const std::int32_t v = runtime::guest_convert_to_s32((pivot_[a] + mem_f32(rdram_, whole + 4 * a)) * 32.0f,
                                                                 runtime::GuestRoundingMode::TowardZero);
            // The shift rounds down and the mask below keeps the matching remainder: -88 splits
            // into -3 and 8, the same form the rest position has. A division toward zero would
            // give -2 and break the pair.
            write_u16(rdram_, vertex + 2 * a, static_cast<std::uint16_t>(v >> 5));
            packed = static_cast<std::uint16_t>(packed | ((v & 31) << kFractionShift[a]));
        }
        // The three fractions share one word, written once all axes have been packed.
        write_u16(rdram_, vertex + 6, packed);
    }

private:
    // Shifts for x, y and z, used both to unpack the rest point and to pack the turned one.
    static constexpr std::uint32_t kFractionShift[3] = {10, 5, 0};

    void call(std::uint32_t routine, std::uint32_t a0, std::uint32_t a1, std::uint32_t a2) {
        runtime::GuestCall(rdram_, ctx_).u32(a0).u32(a1).u32(a2).call(routine);
    }

    std::uint8_t* rdram_;
    runtime::GuestCpuContext* ctx_;
    std::array<float, 3> pivot_;
    std::uint32_t inverse_, rotation_;
    runtime::GuestStackFrame scratch_;
};

}  // namespace

// Arguments are the mover id, then the guest addresses of the pivot, the inverse start rotation
// and the current rotation. Every group with that id is turned, so one object can carry many
// polygons.
void course_object_mesh_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto id = static_cast<std::uint16_t>(runtime::arg_u32(rdram, ctx, 0));
    const GuestSpan ram = guest_ram_span();
    const std::uint32_t groups = mem_u32(rdram, g_track_tagged_polygons.address);
    const std::uint32_t count = mem_u16(rdram, g_track_tagged_polygon_count.address);
    // An empty list is let through without looking at its address, as the loop then reads nothing.
    if (count != 0 && !ram.holds(groups, std::uint64_t{mover_group::kSize} * count)) {
        std::printf("TRACK_DATA_BOUNDED: %u mover groups at 0x%08X lie outside RAM\n", count, groups);
        return;
    }
    const std::uint32_t polygons = mem_u32(rdram, g_track_polygons.address);
    const std::uint32_t vertices = mem_u32(rdram, g_track_vertices.address);
    GroundTurn turn(rdram, ctx, runtime::arg_u32(rdram, ctx, 1), runtime::arg_u32(rdram, ctx, 2),
                    runtime::arg_u32(rdram, ctx, 3));
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t group = groups + mover_group::kSize * i;
        if (mem_u16(rdram, group + mover_group::kId) != id) continue;
        const std::uint32_t polygon = polygons + kTrackPolygonBytes * mem_u16(rdram, group + mover_group::kPolygon);
        const std::uint32_t vertex = vertices + kTrackVertexBytes * mem_u16(rdram, group + mover_group::kVertex);
        // The indices come from the track's data, so both targets are checked before writing. A
        // bad group is skipped and the remaining ones are still turned.
        if (!ram.holds(polygon, kTrackPolygonBytes) || !ram.holds(vertex, kTrackVertexBytes)) {
            std::printf("TRACK_DATA_BOUNDED: mover group %u names a polygon or point outside RAM\n", i);
            continue;
        }
        // A group names one polygon and one point: the polygon's matrix and the point's position
        // are written separately, from the same pair of rotations.
        turn.frame(group, polygon);
        turn.point(group, vertex);
    }
}

namespace {

// The routines here that call one another do so by the same routine values these rows list,
// passing the object in the register each one expects.
constexpr std::array<runtime::GuestFunctionRow, 6> kCourseObjectPathRows{{
    {routine::course_object_mesh_update, course_object_mesh_update, 0},
    {routine::course_object_path_pose, course_object_path_pose, 0},
    {routine::course_object_segment_advance, course_object_segment_advance, 0},
    {routine::course_object_segment_begin, course_object_segment_begin, 0},
    {routine::course_object_update, course_object_update, 0},
    {routine::course_object_init, course_object_init, 0},
}};

}  // namespace

runtime::GuestFunctionRows course_object_path_rows() { return kCourseObjectPathRows; }

}  // namespace game
