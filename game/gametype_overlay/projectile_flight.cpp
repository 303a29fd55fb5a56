// Every projectile moves once a frame by its kind's rule and is tested along the way it moved:
// against the vehicles (the earliest touched is hit) and against the track. A contact never
// removes a projectile at once; its timer is cut to a short after-impact time, so the flash or
// explosion shows and the trail fades. Direct shots hurt the vehicle they touched, unless the
// track was touched in the same frame; explosive kinds hurt every vehicle within reach; kind 2
// bounces off the track and kind 3 hops once and then settles. Kind 3 is first held in front of
// its vehicle and launched by the fire button; kind 7 stays with its vehicle and grows.
//
// A projectile whose visual part could not be made (the part pool is shared and can run dry)
// flies, hits and is released without it, and its part is tried again the next frame.
#include "game/gametype_overlay/projectile_flight.h"

#include "game/core_services/guest_lists.h"
#include "game/core_services/scene_nodes.h"
#include "game/gametype_overlay/guest_vectors.h"
#include "game/gametype_overlay/overlay_random.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/pool_walk.h"
#include "game/gametype_overlay/projectile_record.h"
#include "game/gametype_overlay/projectile_trails.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ov = overlay_vehicle;
namespace orr = overlay_race;
namespace pr = projectile;
namespace part = projectile_part;

// The vehicle's held-shot word steps from requested to holding, and goes back to none on launch or
// as soon as holding is no longer allowed. held_frame makes each of these changes.
constexpr std::uint32_t kHeldNone = 0;
constexpr std::uint32_t kHeldRequested = 1;
constexpr std::uint32_t kHeldHolding = 2;
constexpr std::uint8_t kLowestAlpha = 48;
constexpr std::int8_t kFiredCountdown = 6;
constexpr float kLaunchLift = 15.0f;
constexpr float kLaunchTimer = 5.0f;
constexpr float kHeldPartScale = 0.5f;
constexpr float kHomingReach = 2000.0f;
// Kind 4's speed closes on this value from either side, so a projectile that starts faster slows
// down. At speed 40 and dt 0.05 the next speed is 40 + 60 * 0.05 = 43.
constexpr float kKind4TopSpeed = 100.0f;
// Compared with the x and z speeds separately; the vertical speed plays no part in settling.
constexpr float kRestSpeed = 10.0f;
constexpr float kAreaReachSquared = 900.0f;
constexpr float kKind2TrackRadius = 0.5f;
constexpr std::uint32_t kTrackContactFrame = 36;
constexpr std::uint32_t kAllPolygons = 65535;
constexpr std::uint32_t kFlashCorners = 4;
constexpr std::uint32_t kFlashElementFlags = 527;
constexpr std::uint32_t kHeldPartKind = 4;
constexpr std::uint32_t kHeldChildKind = 5;
constexpr std::uint32_t kHeldPartFlags = 0x2000;
constexpr std::uint32_t kHeldChildFlags = 0x2080;
// While one of these bits is set, end_of_frame leaves the previous position alone.
constexpr std::uint8_t kSpawnBits = pr::kFlagSpawn1 | pr::kFlagSpawn2 | pr::kFlagSpawn3;

// What each kind does: its motion, damage and the visual part it flies with.
struct KindRule {
    // In units per second: 2000 with dt 0.05 moves the projectile 100 units in the frame.
    float speed;  // forward speed of the straight kinds, 0 = another motion
    // Given to the vehicle hit for direct kinds, or to the area damage call when area is set.
    std::int32_t damage;
    bool area;          // explodes instead of hitting directly
    float flash;        // half-size of the impact flash
    std::int32_t part;  // part kind made at the end of its first frame, -1 = none
    std::uint32_t part_flags;
    std::int32_t place_mode;  // -1 = the part is not placed
};

// Indexed by kind, so the order of the rows matters; the last row must stay last because it also
// serves the kinds beyond the table.
constexpr KindRule kRules[] = {
    {1000.0f, 400, false, 10.0f, 2, 0, 0},   // 0
    {2000.0f, 114, false, 3.0f, 1, 0, 0},    // 1
    {0.0f, 800, true, 0.0f, 3, 0, 0},        // 2
    {0.0f, 0, false, 0.0f, -1, 0, 2},        // 3: parts built while held
    {0.0f, 960, true, 0.0f, 7, 0, 0},        // 4
    {2000.0f, 80, false, 3.0f, -1, 0, -1},   // 5
    {0.0f, 520, true, 0.0f, 8, 0, 0},        // 6
    {0.0f, 0, false, 0.0f, 9, 0x800000, 1},  // 7: placed only in the frame its part is made
    {2000.0f, 80, false, 3.0f, 1, 0, 0},     // 8 and any other kind
};

// Kinds from 8 up share row 8, which keeps the index inside the table: kind 12 reads row 8.
const KindRule& rule(std::uint8_t kind) { return kRules[kind < 8 ? kind : 8]; }

float data(const std::uint8_t* rdram, std::uint32_t address) { return mem_f32(rdram, address); }

// The s-registers that carry the inputs of the overlay's register-interface routines belong to
// this routine's caller: they are put back after each such call.
class SavedRegisters {
public:
    // Takes the full 64-bit values, so this has to be constructed before any of the four registers
    // is loaded with an input.
    explicit SavedRegisters(GuestCpuContext* ctx)
        : ctx_(ctx),
          s1_(ctx->r[runtime::kS1]),
          s2_(ctx->r[runtime::kS2]),
          s3_(ctx->r[runtime::kS3]),
          s4_(ctx->r[runtime::kS4]) {}
    // A copy would write the registers back a second time, possibly after they had been given new
    // values.
    SavedRegisters(const SavedRegisters&) = delete;
    SavedRegisters& operator=(const SavedRegisters&) = delete;
    // Runs when the enclosing scope ends, on every return path; a routine's result has been read
    // out by then.
    ~SavedRegisters() {
        ctx_->r[runtime::kS1] = s1_;
        ctx_->r[runtime::kS2] = s2_;
        ctx_->r[runtime::kS3] = s3_;
        ctx_->r[runtime::kS4] = s4_;
    }

private:
    // Borrowed, not owned: the context must outlive this object.
    GuestCpuContext* ctx_;
    std::uint64_t s1_, s2_, s3_, s4_;
};

// Returns the new part's guest address, or 0 when none could be made, which callers have to
// expect. A parent of -1 is passed for a part that hangs from no other node.
std::uint32_t part_create(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t kind, std::int32_t parent,
                          std::uint32_t flags, bool bare) {
    SavedRegisters saved(ctx);
    ctx->r[runtime::kS1] = kind;
    // 64-bit registers hold 32-bit values sign-extended, so -1 has to arrive with all its upper
    // bits set.
    ctx->r[runtime::kS2] = runtime::sign_extend(static_cast<std::uint32_t>(parent));
    ctx->r[runtime::kS3] = flags;
    ctx->r[runtime::kS4] = bare ? 1 : 0;
    return GuestCall(rdram, ctx).call(routine::overlay_b_part_create);
}

// Mixed calling form: the projectile goes in s1 while the mode is an ordinary argument.
void part_place(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::int32_t mode) {
    SavedRegisters saved(ctx);
    ctx->r[runtime::kS1] = runtime::sign_extend(p);
    GuestCall(rdram, ctx).s32(mode).call(routine::overlay_b_projectile_part_place);
}

// Guest words are big-endian, so the low half of the node word lies two bytes in. Reading it as
// signed keeps a negative node number negative.
std::int32_t part_node(const std::uint8_t* rdram, std::uint32_t r) {
    return static_cast<std::int16_t>(runtime::mem_u16(rdram, r + part::kNode + 2));
}

// The colour goes through the guest stack because the routine takes its address, not its value. A
// part of 0 is accepted, so callers need not check whether the part was made.
void set_node_colour(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, std::uint32_t colour) {
    if (r == 0) return;
    runtime::GuestStackFrame frame(ctx, 8);
    write_u32(rdram, frame.address(0), colour);
    GuestCall(rdram, ctx).s32(part_node(rdram, r)).u32(frame.address(0)).call(routine::scene_node_set_colour);
}

// Asked both when a hold is requested and in each held frame, so a vehicle that changes item,
// drops out of play or becomes unhittable loses the held projectile at once.
bool can_hold(const std::uint8_t* rdram, std::uint32_t v, std::uint32_t race) {
    return mem_u8(rdram, v + ov::kItemKind) == item_kind::kHeld && mem_u8(rdram, race + orr::kOutOfPlay) == 0 &&
           mem_u8(rdram, v + ov::kTakingPart) != 0 && mem_u8(rdram, v + ov::kNotHittable) == 0;
}

// The held kind 3's two parts: the projectile and, as its child, the sign of its owner's side.
// Whatever could not be made before is tried again.
void build_held_parts(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint32_t v, std::int8_t owner) {
    const std::uint32_t colour = overlay_b_item_colour(rdram, v);
    std::uint32_t first = mem_u32(rdram, p + pr::kPart);
    if (first == 0) {
        first = part_create(rdram, ctx, kHeldPartKind, -1, kHeldPartFlags, false);
        write_u32(rdram, p + pr::kPart, first);
        set_node_colour(rdram, ctx, first, colour);
    }
    // Without the first part there is no parent node to attach to, and an existing second part
    // must not be made twice.
    if (first == 0 || mem_u32(rdram, p + pr::kSecondPart) != 0) return;
    const std::uint32_t second =
        part_create(rdram, ctx, kHeldChildKind, runtime::mem_s32(rdram, first + part::kNode), kHeldChildFlags, true);
    write_u32(rdram, p + pr::kSecondPart, second);
    if (second == 0) return;
    set_node_colour(rdram, ctx, second, colour);
    const std::uint8_t side = mem_u8(rdram, kVehicleSides + static_cast<std::uint32_t>(owner));
    // The remainder keeps the side within five images. The 16-bit image handle then holds a table
    // number in its top six bits and an entry number in its low ten: 0x0C05 means table 3, entry
    // 5, which is 5 * 36 = 180 bytes into that table.
    const std::uint32_t h = runtime::mem_u16(rdram, g_overlay_b_images_a.address + 2 * (side % 5u));
    const std::uint32_t entry = mem_u32(rdram, g_texture_tables.address + 8 * ((h >> 10) % 64u)) + 36 * (h & 1023u);
    GuestCall(rdram, ctx).s32(part_node(rdram, second)).u32(entry).s32(-1).call(routine::scene_node_set_texture);
}

// Takes the address of the word that points to the part, not the part itself. The node goes first,
// since its number is read from the part record that the second call gives back. The word is not
// cleared, so it must not be followed afterwards.
void release_part(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t word) {
    const std::uint32_t r = mem_u32(rdram, word);
    if (r == 0) return;
    GuestCall(rdram, ctx).s32(part_node(rdram, r)).call(routine::scene_node_free_single);
    GuestCall(rdram, ctx).u32(g_overlay_b_pool_60.address).u32(r).call(routine::pool_list_remove);
}

// Parts go before the record, because the part release reads the kind and the part words from the
// projectile. The walk over the pool has already read the successor, so the current item may be
// removed here.
void release(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p) {
    {
        // The inner scope puts s1 back before the pool call is made.
        SavedRegisters saved(ctx);
        ctx->r[runtime::kS1] = runtime::sign_extend(p);
        GuestCall(rdram, ctx).call(routine::overlay_b_func_8038E088);
    }
    GuestCall(rdram, ctx).u32(g_overlay_b_pool_104.address).u32(p).call(routine::pool_list_remove);
}

// Step A: a kind 3 not yet launched. True when the projectile is done for this frame.
bool held_frame(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::int8_t owner) {
    const std::uint32_t v = vehicle_record(static_cast<std::uint32_t>(owner));
    const std::uint32_t race = vehicle_race_record(static_cast<std::uint32_t>(owner));
    const std::uint32_t model = mem_u8(rdram, race + orr::kModel);
    const OverlayVec3 a = read_overlay_vec3(rdram, kOverlayBLaunchOffsets + 12 * item_kind::kHeld);
    // Each vector takes 12 bytes and each kind 156, so there are 13 vectors per kind, selected by
    // the vehicle's model number.
    const OverlayVec3 b = read_overlay_vec3(rdram, kOverlayBItemOffsets + 156 * item_kind::kHeld + 12 * model);
    const OverlayVec3 o{a.x + b.x, a.y + b.y, a.z + b.z};
    const OverlayVec3 side = read_overlay_vec3(rdram, v + ov::kOrientation);
    const OverlayVec3 up = read_overlay_vec3(rdram, v + ov::kOrientation + 12);
    const OverlayVec3 forward = read_overlay_vec3(rdram, v + ov::kOrientation + 24);
    OverlayVec3 at = read_overlay_vec3(rdram, v + ov::kPosition);
    // The offset is given in the vehicle's own axes, so each component is applied along the
    // matching row of its orientation. The sums are done one axis at a time; regrouping them can
    // change the last bits of the float result.
    at = {at.x + o.z * forward.x, at.y + o.z * forward.y, at.z + o.z * forward.z};
    at = {at.x + o.y * up.x, at.y + o.y * up.y, at.z + o.y * up.z};
    at = {at.x + o.x * side.x, at.y + o.x * side.y, at.z + o.x * side.z};
    write_overlay_vec3(rdram, p + pr::kPosition, at);
    // The matrix is copied afresh from the vehicle each frame before it is tilted, so the tilt
    // never adds up over frames.
    GuestCall(rdram, ctx).u32(v + ov::kOrientation).u32(p + pr::kMatrix).call(routine::mat3_copy);
    GuestCall(rdram, ctx).f32(data(rdram, kOverlayBHeldTilt)).u32(p + pr::kMatrix).call(routine::mat3_rotate_x);

    // Refusal here gives back only the record, since this function has built no parts for it yet.
    // On success the code falls through to the holding step in the same frame.
    if (mem_u32(rdram, v + ov::kHeldShot) == kHeldRequested) {
        if (!can_hold(rdram, v, race)) {
            write_u32(rdram, v + ov::kHeldShot, kHeldNone);
            GuestCall(rdram, ctx).u32(g_overlay_b_pool_104.address).u32(p).call(routine::pool_list_remove);
            return true;
        }
        write_u32(rdram, v + ov::kHeldShot, kHeldHolding);
        build_held_parts(rdram, ctx, p, v, owner);
        write_f32(rdram, p + pr::kRadius, 0.0f);
    }
    // With no hold in force the projectile is treated as flying.
    if (mem_u32(rdram, v + ov::kHeldShot) != kHeldHolding) return false;
    if (!can_hold(rdram, v, race)) {
        write_u32(rdram, v + ov::kHeldShot, kHeldNone);
        release(rdram, ctx, p);
        return true;
    }
    // A retry for parts the pool could not supply earlier; existing ones are left as they are.
    build_held_parts(rdram, ctx, p, v, owner);
    const std::uint32_t first = mem_u32(rdram, p + pr::kPart);
    const std::uint32_t second = mem_u32(rdram, p + pr::kSecondPart);
    // The part can be missing, yet holding and firing go on without it.
    if (first != 0) {
        write_overlay_vec3(rdram, first + part::kPosition, at);
        GuestCall(rdram, ctx).u32(p + pr::kMatrix).u32(first + part::kMatrix).call(routine::mat3_copy);
    }
    std::uint32_t colour = overlay_b_item_colour(rdram, v);
    set_node_colour(rdram, ctx, first, colour);
    set_node_colour(rdram, ctx, second, colour);
    const std::uint32_t control = mem_u32(rdram, v + ov::kControl);
    // Fires when the two control words share at least one bit: 0x6 and 0x4 do, 0x6 and 0x1 do not.
    // A vehicle with no control record cannot fire.
    const bool fire = control != 0 && (mem_u32(rdram, control + 0x04) & mem_u32(rdram, control + 0x3C)) != 0;
    if (!fire) {
        // The part's matrix was just rewritten at full size, so halving it each held frame does
        // not accumulate. The firing frame skips this step and the part leaves at full size.
        if (first != 0)
            GuestCall(rdram, ctx)
                .u32(first + part::kMatrix)
                .u32(first + part::kMatrix)
                .f32(kHeldPartScale)
                .call(routine::mat3_scale);
        return true;
    }
    // A shot fired while its vehicle is fading becomes fully opaque: 0x11223330 turns into
    // 0x112233FF.
    colour |= 0xFFu;
    set_node_colour(rdram, ctx, first, colour);
    set_node_colour(rdram, ctx, second, colour);
    // The count is signed and only lowered while positive, so 0 and negative values stay as they
    // are instead of wrapping.
    const std::int8_t uses = runtime::mem_s8(rdram, v + ov::kItemUses);
    if (uses > 0) write_u8(rdram, v + ov::kItemUses, static_cast<std::uint8_t>(uses - 1));
    write_u8(rdram, v + ov::kCountdown, static_cast<std::uint8_t>(kFiredCountdown));
    GuestCall(rdram, ctx)
        .u32(mem_u32(rdram, kOverlayBItemSounds + 4 * item_kind::kHeld))
        .s32(owner)
        .u32(1)
        .u32(1)
        .call(routine::sound_play_if_enabled);
    write_f32(rdram, v + ov::kItemCoolDown, 1.0f);
    const OverlayVec3 velocity = read_overlay_vec3(rdram, v + ov::kVelocity);
    const OverlayVec3 lift = read_overlay_vec3(rdram, p + pr::kMatrix + 12);
    // The shot inherits the vehicle's velocity and gains 15 along the second row of the tilted
    // matrix. With that row at (0, 1, 0), a vehicle moving at (30, 0, 40) launches at (30, 15,
    // 40).
    write_overlay_vec3(
        rdram, p + pr::kVelocity,
        {velocity.x + kLaunchLift * lift.x, velocity.y + kLaunchLift * lift.y, velocity.z + kLaunchLift * lift.z});
    // Clearing the state frees the vehicle for another request. The timer must be set before
    // returning, because the caller takes dt off it right away and releases the projectile if
    // nothing is left.
    write_u32(rdram, v + ov::kHeldShot, kHeldNone);
    write_f32(rdram, p + pr::kTimer, kLaunchTimer);
    return false;
}

// The direction need not have unit length: with a velocity as direction and dt as distance it
// gives the new position, and kind 6 uses it to add acceleration to a velocity.
OverlayVec3 along(const OverlayVec3& from, const OverlayVec3& direction, float distance) {
    return {from.x + direction.x * distance, from.y + direction.y * distance, from.z + direction.z * distance};
}

// Writes the new position into the record, while the caller keeps the old one as the start of the
// path to test. Kind 7 is not moved here.
void move(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint8_t kind, const OverlayVec3& start,
          float dt) {
    const float g = mem_f32(rdram, g_gravity.address);
    OverlayVec3 velocity = read_overlay_vec3(rdram, p + pr::kVelocity);
    OverlayVec3 position = start;
    // Kind 4 keeps its speed in the last velocity word: only the kinds that move by their
    // velocity write it back.
    switch (kind) {
        case 2:
            // The velocity changes before the position uses it. From rest, with g = 10 and dt =
            // 0.1, the speed becomes -2.5 and the drop in this frame is 0.25.
            velocity.y = velocity.y - 2.5f * g * dt;
            position = along(start, velocity, dt);
            break;
        case 3: {
            // The drag is applied once per frame without regard to dt, so its effect per second
            // depends on the frame rate. The vertical speed is not damped.
            const float drag = data(rdram, kOverlayBKind3Drag);
            velocity.y = velocity.y - g * dt;
            velocity.x = velocity.x * drag;
            velocity.z = velocity.z * drag;
            position = along(start, velocity, dt);
            break;
        }
        case 4: {
            // Homing turns the projectile's matrix, so it has to come before the forward row is
            // read for the step.
            GuestCall(rdram, ctx).u32(p).call(routine::overlay_b_projectile_home);
            const float speed = mem_f32(rdram, p + pr::kSpeed);
            const float faster = speed + (kKind4TopSpeed - speed) * dt;
            write_f32(rdram, p + pr::kSpeed, faster);
            write_overlay_vec3(rdram, p + pr::kPosition,
                               along(start, read_overlay_vec3(rdram, p + pr::kMatrix + 24), faster * dt));
            return;
        }
        case 6:
            // A steady push of 800 units per second squared along the forward row; with dt 0.05
            // the speed grows by 40 per frame.
            velocity = along(velocity, read_overlay_vec3(rdram, p + pr::kMatrix + 24), 800.0f * dt);
            position = along(start, velocity, dt);
            break;
        case 7:
            return;
        default:
            // The straight kinds leave their velocity words alone.
            write_overlay_vec3(rdram, p + pr::kPosition,
                               along(start, read_overlay_vec3(rdram, p + pr::kMatrix + 24), rule(kind).speed * dt));
            return;
    }
    write_overlay_vec3(rdram, p + pr::kVelocity, velocity);
    write_overlay_vec3(rdram, p + pr::kPosition, position);
}

// The timer is cut before anything that can fail, so the projectile ends on time even when no
// flash can be made.
void flash(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint8_t kind, float after) {
    write_f32(rdram, p + pr::kTimer, after);
    const float f = rule(kind).flash;
    const OverlayVec3 c = read_overlay_vec3(rdram, p + pr::kPosition);
    const OverlayVec3 s = read_overlay_vec3(rdram, p + pr::kMatrix);
    const OverlayVec3 u = read_overlay_vec3(rdram, p + pr::kMatrix + 12);
    const OverlayVec3 a{f * s.x, f * s.y, f * s.z};
    const OverlayVec3 b{f * u.x, f * u.y, f * u.z};
    runtime::GuestStackFrame frame(ctx, 12 * kFlashCorners);
    const std::uint32_t corners = frame.address(0);
    // The corners run round the square spanned by the side and up rows. With half-size 10, centre
    // 0 and plain x and y axes they are (-10, -10), (10, -10), (10, 10) and (-10, 10). Another
    // order would cross the edges.
    write_overlay_vec3(rdram, corners, {(c.x - a.x) - b.x, (c.y - a.y) - b.y, (c.z - a.z) - b.z});
    write_overlay_vec3(rdram, corners + 12, {(c.x + a.x) - b.x, (c.y + a.y) - b.y, (c.z + a.z) - b.z});
    write_overlay_vec3(rdram, corners + 24, {(c.x + a.x) + b.x, (c.y + a.y) + b.y, (c.z + a.z) + b.z});
    write_overlay_vec3(rdram, corners + 36, {(c.x - a.x) + b.x, (c.y - a.y) + b.y, (c.z - a.z) + b.z});
    // A handle of 0 means the image has not been found yet; the lookup fills the global, so later
    // flashes skip it.
    if (runtime::mem_u16(rdram, g_overlay_b_flash_image.address) == 0) {
        GuestCall(rdram, ctx)
            .u32(kOverlayBFlashImageName)
            .u32(g_overlay_b_flash_image.address)
            .u32(0)
            .s32(static_cast<std::int8_t>(mem_u8(rdram, g_resource_slot_count.address) - 1))
            .u32(1)
            .call(routine::image_asset_find);
    }
    const std::uint32_t item = GuestCall(rdram, ctx).u32(g_overlay_b_pool_8.address).call(routine::pool_take);
    if (item == 0) return;
    const std::uint32_t element = GuestCall(rdram, ctx)
                                      .u32(kFlashCorners)
                                      .u32(corners)
                                      .u32(runtime::mem_u16(rdram, g_overlay_b_flash_image.address))
                                      .u32(kOverlayBFlashParameters)
                                      .u32(kFlashElementFlags)
                                      .u32(1)
                                      .call(routine::ui_element_create);
    write_u32(rdram, item + 4, element);
    // An item whose element could not be made goes back to the pool, otherwise failed flashes
    // would use it up.
    if (element == 0) GuestCall(rdram, ctx).u32(g_overlay_b_pool_8.address).u32(item).call(routine::pool_list_remove);
}

// The reference is the guest address of an earlier position on the path, handed on to the area
// damage together with the blast's centre.
void explode(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint8_t kind, std::uint32_t reference,
             std::int8_t owner, float after) {
    const std::uint32_t t = mem_u32(rdram, p + pr::kTrail);
    // The trail is only flagged for removal here, not freed, and its other flag bits are kept.
    if (t != 0) write_u32(rdram, t + trail::kFlags, mem_u32(rdram, t + trail::kFlags) | trail::kFlagRemove);
    GuestCall(rdram, ctx)
        .u32(p + pr::kPosition)
        .u32(reference)
        .s32(owner)
        .f32(kAreaReachSquared)
        .s32(rule(kind).damage)
        .call(routine::overlay_b_area_damage);
    GuestCall(rdram, ctx).u32(p + pr::kPosition).u32(0).f32(0.5f).u32(1).call(routine::effect_object_spawn);
    write_f32(rdram, p + pr::kTimer, after);
}

// A velocity reflected off the track: its component along the contact frame's up axis turns
// round and is scaled.
void bounce(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint32_t contact, float factor, bool hop) {
    runtime::GuestStackFrame frame(ctx, 16);
    const std::uint32_t local = frame.address(0);
    GuestCall(rdram, ctx).u32(p + pr::kVelocity).u32(local).u32(contact).call(routine::vec3_transform_mat3);
    // With a factor of 0.5, a speed of -20 into the track becomes 10 away from it. A hop ignores
    // both the incoming speed and the factor and leaves at 15.
    write_f32(rdram, local + 4, hop ? kLaunchLift : -mem_f32(rdram, local + 4) * factor);
    GuestCall(rdram, ctx).u32(local).u32(p + pr::kVelocity).u32(contact).call(routine::vec3_mul_mat3);
}

void bounce_sound(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::int8_t owner) {
    // The note is cut to a whole number: a random part of 2.6 gives 72.6 and so note 72.
    const std::int32_t note = runtime::guest_convert_to_s32(70.0f + overlay_b_random(rdram, ctx, 3.0f),
                                                            runtime::GuestRoundingMode::TowardZero);
    GuestCall(rdram, ctx)
        .u32(p + pr::kPosition)
        .u32(kSoundOrigin)
        .f32(400.0f)
        .u32(0)
        .f32(1.0f)
        .u32(0)
        .s32(note)
        .s32(owner)
        .u32(0)
        .u32(128)
        .call(routine::sound_play_from_record);
}

// Step B.6: the hit tests of a moving projectile and what its contacts do.
void contacts(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint8_t kind, std::int8_t owner,
              std::uint32_t start, float dt) {
    const bool blast = kind == 4 || kind == 6;
    // The blast kinds are swept from the stored previous position, which lies one frame further
    // back than the start once the spawn bits are gone. For steps 10, 20, 30, the frame that moves
    // from 20 to 30 sweeps from 10.
    const std::uint32_t from = blast ? p + pr::kPrevious : start;
    // The touched vehicle's guest address, or 0 when none was touched.
    std::uint32_t hit = 0;
    {
        SavedRegisters saved(ctx);
        ctx->r[runtime::kS1] = runtime::sign_extend(p);
        ctx->r[runtime::kS2] = runtime::sign_extend(from);
        hit = GuestCall(rdram, ctx).call(routine::overlay_b_projectile_sweep);
    }
    const float after = data(rdram, blast ? kOverlayBAfterBlast : kOverlayBAfterImpact);
    // Reads the flags anew each time, so bits changed by the calls in between are not lost.
    const auto touched = [&] { write_u8(rdram, p + pr::kFlags, mem_u8(rdram, p + pr::kFlags) | pr::kFlagTouched); };
    if (hit != 0) touched();
    runtime::GuestStackFrame frame(ctx, kTrackContactFrame);
    // Room for a 3 by 3 matrix of floats, 36 bytes; bounce uses it to turn the velocity into and
    // out of the surface's axes.
    const std::uint32_t contact = frame.address(0);
    const float radius = kind == 2 ? kKind2TrackRadius : mem_f32(rdram, p + pr::kRadius);
    const std::uint32_t track = GuestCall(rdram, ctx)
                                    .u32(start)
                                    .u32(p + pr::kPosition)
                                    .u32(contact)
                                    .f32(radius)
                                    .u32(0)
                                    .u32(kAllPolygons)
                                    .call(routine::vehicle_collide_track);
    // The timer has already been lowered for this frame. If what remains is no more than dt,
    // another frame of the same length would release the projectile, so explosive kinds must go
    // off now.
    const bool last_frame = dt >= mem_f32(rdram, p + pr::kTimer);
    const bool explosive = rule(kind).area;
    const std::uint32_t reference = blast ? p + pr::kPrevious : start;
    // For direct kinds a vehicle must have been hit, as its address goes to the damage call.
    // Explosive kinds never use it, which lets kind 2 come here on its last frame with no hit.
    const auto impact = [&] {
        write_f32(rdram, p + pr::kTimer, after);
        if (explosive) {
            explode(rdram, ctx, p, kind, reference, owner, after);
            return;
        }
        std::int32_t damage = rule(kind).damage;
        // The raised damage is cut to a whole number: a factor of 1.33 would turn 80 into 106.
        if ((mem_u8(rdram, p + pr::kFlags) & pr::kFlagFrontHit) != 0)
            damage = runtime::guest_convert_to_s32(static_cast<float>(damage) * data(rdram, kOverlayBRaisedDamage),
                                                   runtime::GuestRoundingMode::TowardZero);
        GuestCall(rdram, ctx)
            .u32(vehicle_record(static_cast<std::uint32_t>(owner)))
            .u32(hit)
            .s32(damage)
            .call(routine::overlay_b_vehicle_damage);
        flash(rdram, ctx, p, kind, after);
    };
    if (track == 0) {
        if (hit != 0) {
            impact();
        } else if (last_frame && explosive) {
            // An explosive kind that runs out of time in the air still explodes instead of just
            // vanishing.
            explode(rdram, ctx, p, kind, reference, owner, after);
        }
        return;
    }
    touched();
    switch (kind) {
        case 2:
            if (hit != 0 || last_frame) {
                impact();
            } else {
                bounce(rdram, ctx, p, contact, data(rdram, kOverlayBKind2Bounce), false);
                bounce_sound(rdram, ctx, p, owner);
            }
            return;
        case 3: {
            const std::uint8_t flags = mem_u8(rdram, p + pr::kFlags);
            // The first contact with the track gives the fixed hop and sets the flag; later
            // contacts either settle the projectile or give it a scaled bounce.
            if ((flags & pr::kFlagBounced) == 0) {
                write_u8(rdram, p + pr::kFlags, flags | pr::kFlagBounced);
                bounce(rdram, ctx, p, contact, 0.0f, true);
                return;
            }
            const float vx = mem_f32(rdram, p + pr::kVelocity);
            const float vz = mem_f32(rdram, p + pr::kVelocity + 8);
            // Both horizontal speeds must be under 10: (6, -8) comes to rest, while (6, -12)
            // bounces again.
            if ((vx < 0.0f ? -vx : vx) < kRestSpeed && (vz < 0.0f ? -vz : vz) < kRestSpeed) {
                write_f32(rdram, p + pr::kTimer, after);
                GuestCall(rdram, ctx)
                    .u32(kOverlayBRestModel)
                    .s32(-2)
                    .u32(p + pr::kPosition)
                    .u32(0)
                    .s32(owner)
                    .u32(1)
                    .u32(0)
                    .call(routine::model_instance_build);
            } else {
                bounce(rdram, ctx, p, contact, data(rdram, kOverlayBKind3Bounce), false);
            }
            return;
        }
        case 4:
        case 6:
            explode(rdram, ctx, p, kind, reference, owner, after);
            return;
        // Direct kinds end in a flash alone here, even if the sweep also found a vehicle. Kind 7
        // does not get this far, as projectile_frame sends it elsewhere.
        default:
            flash(rdram, ctx, p, kind, after);
            return;
    }
}

// Step B.5: kind 7 stays at its vehicle, hurts what comes near, and grows with age.
void stay_and_grow(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint32_t v) {
    const std::uint32_t r = mem_u32(rdram, p + pr::kPart);
    if (r == 0) return;
    {
        SavedRegisters saved(ctx);
        // This routine takes the projectile in s2, unlike the others, which take it in s1.
        ctx->r[runtime::kS2] = runtime::sign_extend(p);
        GuestCall(rdram, ctx).call(routine::overlay_b_blast_hit);
    }
    write_overlay_vec3(rdram, r + part::kPosition, read_overlay_vec3(rdram, v + ov::kPosition));
    const float age = mem_f32(rdram, p + pr::kAge);
    if (!(age >= data(rdram, kOverlayBGrowthAge))) return;
    // Taking off a step instead of clearing the age carries the remainder over: with a step of
    // 0.1, an age of 0.13 leaves 0.03. Growth happens at most once per frame.
    write_f32(rdram, p + pr::kAge, age - data(rdram, kOverlayBGrowthStep));
    const std::int32_t node = part_node(rdram, r);
    // The age has been lowered by now, so a part without a valid node loses this growth step.
    if (!is_scene_node(node)) return;
    const std::uint32_t scale_at = scene_node_address(node) + scene_node::kScale;
    const float scale = mem_f32(rdram, scale_at) + 1.0f;
    write_f32(rdram, scale_at, scale);
    // A stride of 16 bytes hits the diagonal of the 3 by 3 matrix at offsets 0, 16 and 32, so the
    // part grows equally in all directions and matches its node.
    for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram, r + part::kMatrix + 16 * k, scale);
}

// Step C: the previous position, the visual part and the spawn countdown.
void end_of_frame(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint8_t kind,
                  const OverlayVec3& start) {
    std::uint8_t flags = mem_u8(rdram, p + pr::kFlags);
    // The previous position stays at its spawn value for three frames when the first spawn bit was
    // set: the bit moves to the second, then the third, then clears, and the fourth frame is the
    // first to write.
    if ((flags & kSpawnBits) == 0) write_overlay_vec3(rdram, p + pr::kPrevious, start);
    const KindRule& r = rule(kind);
    // Testing the part word, not the age, is what makes a failed creation try again next frame.
    if (r.part >= 0 && mem_u32(rdram, p + pr::kPart) == 0) {
        const std::uint32_t made = part_create(rdram, ctx, static_cast<std::uint32_t>(r.part), -1, r.part_flags, false);
        write_u32(rdram, p + pr::kPart, made);
        if (made != 0) part_place(rdram, ctx, p, r.place_mode);
    } else if (r.place_mode >= 0 && kind != 7) {
        part_place(rdram, ctx, p, r.place_mode);
    }
    // Read again because the calls above may have changed the record.
    flags = mem_u8(rdram, p + pr::kFlags);
    if ((flags & pr::kFlagSpawn1) != 0) {
        flags = static_cast<std::uint8_t>((flags & ~pr::kFlagSpawn1) | pr::kFlagSpawn2);
    } else if ((flags & pr::kFlagSpawn2) != 0) {
        flags = static_cast<std::uint8_t>((flags & ~pr::kFlagSpawn2) | pr::kFlagSpawn3);
    } else {
        flags = static_cast<std::uint8_t>(flags & ~pr::kFlagSpawn3);
    }
    write_u8(rdram, p + pr::kFlags, flags);
}

// The order matters: the held step, then the timers, then movement, then the tests along the path
// moved, and last the previous position and the part, which need the final position.
void projectile_frame(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, float dt) {
    const std::int8_t owner = runtime::mem_s8(rdram, p + pr::kOwner);
    // A projectile belongs to one of the vehicles; one that names none is put back.
    if (owner < 0 || owner >= static_cast<std::int8_t>(kVehicleCount)) {
        release(rdram, ctx, p);
        return;
    }
    const std::uint32_t v = vehicle_record(static_cast<std::uint32_t>(owner));
    const std::uint8_t kind = mem_u8(rdram, p + pr::kKind);
    // An age of exactly 0 marks a kind 3 that has not flown yet. The age only starts to rise once
    // held_frame returns false, so a launched one does not come back here.
    if (kind == item_kind::kHeld && mem_f32(rdram, p + pr::kAge) == 0.0f && held_frame(rdram, ctx, p, owner)) return;

    const float timer = mem_f32(rdram, p + pr::kTimer) - dt;
    write_f32(rdram, p + pr::kTimer, timer);
    write_f32(rdram, p + pr::kAge, mem_f32(rdram, p + pr::kAge) + dt);
    if (timer <= 0.0f) {
        release(rdram, ctx, p);
        return;
    }
    // Read after the held step, which may have just placed the projectile at its vehicle.
    const OverlayVec3 start = read_overlay_vec3(rdram, p + pr::kPosition);
    move(rdram, ctx, p, kind, start, dt);
    const std::uint32_t t = mem_u32(rdram, p + pr::kTrail);
    if (t != 0) {
        // The emit flag is set again every frame, and the position is the one after the move, so
        // the trail follows the projectile's new place.
        write_u32(rdram, t + trail::kFlags, mem_u32(rdram, t + trail::kFlags) | trail::kFlagEmit);
        write_overlay_vec3(rdram, t + trail::kPosition, read_overlay_vec3(rdram, p + pr::kPosition));
    }
    if (kind == 7) {
        stay_and_grow(rdram, ctx, p, v);
    } else {
        runtime::GuestStackFrame frame(ctx, 16);
        // The old position is overwritten in the record by now, and the hit tests need a guest
        // address, so it is copied to the guest stack.
        write_overlay_vec3(rdram, frame.address(0), start);
        contacts(rdram, ctx, p, kind, owner, frame.address(0), dt);
    }
    end_of_frame(rdram, ctx, p, kind, start);
}

}  // namespace

// The low byte is the alpha. Only a fading vehicle has it replaced, and never by less than 48: an
// alpha of 20 gives 48, while 200 stays 200.
std::uint32_t overlay_b_item_colour(const std::uint8_t* rdram, std::uint32_t v) {
    std::uint32_t colour = mem_u32(rdram, v + ov::kColour);
    if ((mem_u32(rdram, v + ov::kFlags) & ov::kFlagFading) != 0) {
        const std::uint8_t alpha = mem_u8(rdram, v + ov::kAlpha);
        colour = (colour & 0xFFFFFF00u) | (alpha < kLowestAlpha ? kLowestAlpha : alpha);
    }
    return colour;
}

void overlay_b_func_8038E114(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Read once, so every projectile in this walk moves by the same time step.
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    overlay_b_for_each_used(rdram, g_overlay_b_pool_104.address,
                            [&](std::uint32_t p) { projectile_frame(rdram, ctx, p, dt); });
}

void overlay_b_func_8038E088(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t p = runtime::guest_address(ctx->r[runtime::kS1]);
    const std::uint8_t kind = mem_u8(rdram, p + pr::kKind);
    if (kind == 5 || kind >= 9) return;
    // The second part's node is a child of the first one's, so it is freed before its parent.
    if (kind == item_kind::kHeld) release_part(rdram, ctx, p + pr::kSecondPart);
    release_part(rdram, ctx, p + pr::kPart);
}

// Finds the nearest vehicle of another side in front of the projectile and turns the projectile's
// matrix towards it by one fixed step per call; moving is left to the caller.
void overlay_b_projectile_home(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t p = runtime::arg_u32(rdram, ctx, 0);
    const auto owner = runtime::mem_s8(rdram, p + pr::kOwner);
    // An owner outside the vehicle range gets the value 0xFF instead of reading past the side
    // table.
    const std::uint8_t own_side = owner >= 0 && owner < static_cast<std::int8_t>(kVehicleCount)
                                      ? mem_u8(rdram, kVehicleSides + static_cast<std::uint32_t>(owner))
                                      : 0xFF;
    const OverlayVec3 position = read_overlay_vec3(rdram, p + pr::kPosition);
    float best = kHomingReach;
    OverlayVec3 kept{0.0f, 0.0f, 0.0f};
    runtime::GuestStackFrame frame(ctx, 24);
    for (std::int32_t k = 0;
         k < runtime::mem_s16(rdram, g_race_vehicle_count.address) && k < static_cast<std::int32_t>(kVehicleCount);
         ++k) {
        const auto i = static_cast<std::uint32_t>(k);
        const std::uint32_t w = vehicle_record(i);
        if (k == owner || mem_u8(rdram, kVehicleSides + i) == own_side) continue;
        if (mem_u8(rdram, vehicle_race_record(i) + orr::kOutOfPlay) != 0) continue;
        if (mem_u8(rdram, w + ov::kTakingPart) == 0 || mem_u8(rdram, w + ov::kNotHittable) != 0) continue;
        const OverlayVec3 at = read_overlay_vec3(rdram, w + ov::kPosition);
        write_overlay_vec3(rdram, frame.address(0), {at.x - position.x, at.y - position.y, at.z - position.z});
        GuestCall(rdram, ctx)
            .u32(frame.address(0))
            .u32(frame.address(12))
            .u32(p + pr::kMatrix)
            .call(routine::vec3_transform_mat3);
        const OverlayVec3 l = read_overlay_vec3(rdram, frame.address(12));
        // Accepts only targets ahead and within 45 degrees sideways and up or down: (50, 0, 100)
        // passes, (120, 0, 100) does not. The negated test also rejects a z that is not a number.
        if (!(l.z >= 0.0f) || l.x < -l.z || l.x > l.z || l.y < -l.z || l.y > l.z) continue;
        GuestCall root(rdram, ctx);
        root.f32((l.x * l.x + l.y * l.y) + l.z * l.z).call(routine::sqrtf);
        // Strictly nearer, so of two vehicles at equal distance the one with the lower index is
        // kept.
        if (!(root.result_f32() < best)) continue;
        best = root.result_f32();
        kept = l;
    }
    // Without a target the projectile keeps its heading.
    if (!(best < kHomingReach)) return;
    // The step does not depend on how far off the target is. An offset of exactly 0 takes the left
    // and the down step, so a projectile aimed straight at its target still turns slightly. Both
    // choices use the offset measured before either rotation.
    GuestCall(rdram, ctx)
        .f32(data(rdram, kept.x > 0.0f ? kOverlayBHomeYawRight : kOverlayBHomeYawLeft))
        .u32(p + pr::kMatrix)
        .call(routine::mat3_rotate_y);
    GuestCall(rdram, ctx)
        .f32(data(rdram, kept.y > 0.0f ? kOverlayBHomePitchUp : kOverlayBHomePitchDown))
        .u32(p + pr::kMatrix)
        .call(routine::mat3_rotate_x);
}

namespace {

// move and release reach the first two through their routine entries, not by a direct call, so
// each entry must stay paired with the function that takes its arguments in the expected
// registers.
constexpr runtime::GuestFunctionRow kProjectileFlightRows[] = {
    {routine::overlay_b_projectile_home, overlay_b_projectile_home, 0x2AC},
    {routine::overlay_b_func_8038E088, overlay_b_func_8038E088, 0x8C},
    {routine::overlay_b_func_8038E114, overlay_b_func_8038E114, 0x1454},
};

}  // namespace

runtime::GuestFunctionRows projectile_flight_rows() { return kProjectileFlightRows; }

}  // namespace game
