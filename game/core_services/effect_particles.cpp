// The particle emitter. Pacing: the wheel kinds (0 to 3) and the trails (6, 7) emit more
// particles the faster the vehicle goes and nothing with more than two players; the smoke
// (4) emits every third call (every fourth with more than two players) and darkens by three
// grey levels a puff; the burst (5) always emits five. A trail remembers its last point per
// vehicle and fills the line back to it. Random numbers come from the game's one generator,
// drawn in a fixed order so that a seeded run repeats exactly: per particle the shape variant,
// the lifetime, the kind's own spread, then the position's spread, then the scale.
#include "game/core_services/effect_particles.h"

#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/core_services/object_handles.h"
#include "game/core_services/random_numbers.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vec3_values.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ep = effect_particle;

constexpr std::uint32_t kParticleNodeFlags = 0x52000;
constexpr std::uint32_t kBurstNodeFlags = 0x40000;
// This bit and the next one belong to the particle's own kind word, below the kind number that
// starts at bit 17. The constants after them are bits of the vehicle's flag word, so equal values
// such as 0x10 do not collide.
constexpr std::uint32_t kBurstBit = 0x10;
constexpr std::uint32_t kAlternateBit = 0x1;
// The vehicle's flag word holds the alternation of kinds 0 to 3 in bits 0 to 3, the smoke's state
// in bits 4 to 7 and 19, the burst latches from bit 8 and the two trails in bits 12 to 15. A new
// flag must avoid all of these.
constexpr std::uint32_t kSmokeAlternate = 0x10;
constexpr std::uint32_t kSmokeGreyStarted = 0x20;
constexpr std::uint32_t kSmokePaceFirst = 0x40;
constexpr std::uint32_t kSmokePaceSecond = 0x80;
constexpr std::uint32_t kSmokePaceCrowded = 0x80000;
constexpr std::uint32_t kBurstLatch = 0x100;
constexpr std::uint32_t kTrailAlternate[2] = {0x1000, 0x2000};
constexpr std::uint32_t kTrailStarted[2] = {0x4000, 0x8000};
constexpr std::int16_t kSurfaceNone = 8;
// Starting at 175 and losing 3 a puff, the grey reaches the floor of 53 after 41 puffs and then
// stays there.
constexpr std::uint8_t kSmokeGreyStart = 175;
constexpr std::int32_t kSmokeGreyFloor = 53;

Vec3 add_scaled(const Vec3& p, const Vec3& axis, float s) {
    return {p.x + axis.x * s, p.y + axis.y * s, p.z + axis.z * s};
}

// Every call advances the game's generator by one step, so adding, dropping or reordering a call
// shifts all the numbers drawn after it.
float R(std::uint8_t* rdram) { return static_cast<float>(guest_rand_step(rdram)) / 32768.0f; }
float F(const std::uint8_t* rdram, std::uint32_t address) { return mem_f32(rdram, address); }

// The vehicle's speed as the effects use it.
std::int32_t effect_speed(const std::uint8_t* rdram, std::uint32_t vehicle) {
    // The shift comes before the sign is removed and rounds downwards, so a stored speed of 5
    // gives 1 but -5 gives 2.
    const std::int32_t s = mem_s16(rdram, vehicle + vehicle::kSpeed) >> 2;
    return s < 0 ? -s : s;
}

std::int32_t to_int(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

// Everything one call needs to emit particles of one kind for one vehicle. `emit` asks for the
// count, then for each particle takes a record from the pool, creates its node, and lets the
// kind's position method place it. The flag word in guest memory carries the pacing, alternation
// and trail state from one call to the next.
struct Emitter {
    std::uint8_t* rdram;
    GuestCpuContext* ctx;
    std::uint32_t v;
    std::uint32_t kind;
    std::uint32_t vehicle;
    std::uint32_t race;
    std::uint32_t flags_word;
    // Taken once when the emitter is made and without sign; code that needs the driving direction
    // reads the vehicle record again.
    std::int32_t speed;

    std::uint32_t flags() const { return mem_u32(rdram, flags_word); }
    // The method is const because the emitter itself does not change, but guest memory does. Code
    // that holds an older copy of the flags must not write it back after another method has
    // changed them.
    void set_flags(std::uint32_t value) const { write_u32(rdram, flags_word, value); }
    std::int16_t surface() const { return mem_s16(rdram, race + race::kSurfaces + 2 * kind); }
    std::int16_t players() const { return mem_s16(rdram, g_player_count.address); }
    // Kinds above 7 count as trails too and share the state of the second one.
    bool is_trail() const { return kind >= 6; }
    std::uint32_t trail() const { return kind == 6 ? 0 : 1; }

    // Flips `bit`; the particle is marked as every second one when the bit was clear.
    void alternate(std::uint32_t particle, std::uint32_t bit) const {
        const std::uint32_t f = flags();
        if ((f & bit) == 0) {
            set_flags(f | bit);
            // The mark is added to the kind word, so `emit` has to write the kind first; writing
            // it afterwards would erase the mark.
            write_u32(rdram, particle + ep::kKind, mem_u32(rdram, particle + ep::kKind) | kAlternateBit);
        } else {
            set_flags(f & ~bit);
        }
    }

    // How many particles this call emits.
    std::uint32_t particle_count() const {
        if (kind == 5) return 5;
        if (kind == 4) {
            const std::uint32_t f = flags();
            // The smoke's pause is a chain of flags: a puff sets the first, the next call turns it
            // into the second, and the call after that clears it, or with more than two players
            // passes it to a third flag for one more call. Counting changes these flags, so it
            // must happen just once per emission.
            if ((f & kSmokePaceFirst) != 0) {
                set_flags((f & ~kSmokePaceFirst) | kSmokePaceSecond);
                return 0;
            }
            if ((f & kSmokePaceSecond) != 0) {
                set_flags((f & ~kSmokePaceSecond) | (players() > 2 ? kSmokePaceCrowded : 0));
                return 0;
            }
            if ((f & kSmokePaceCrowded) != 0) {
                set_flags(f & ~kSmokePaceCrowded);
                return 0;
            }
            return 1;
        }
        if (players() > 2) return 0;
        // For the wheel kinds a speed of 84 gives one particle, 85 two, 100 three and 115 four.
        std::uint32_t n = speed < 85 ? 1 : speed < 100 ? 2 : speed < 115 ? 3 : 4;
        if (kind == 6 || kind == 7 || kind > 7) {
            // Without a remembered point there is no line to fill, so a single particle is
            // emitted, and placing it records the point.
            if ((flags() & kTrailStarted[trail()]) == 0) return 1;
            // At speed 90 a started trail emits 2 + 5 = 7 particles, at 150 it emits 4 + 5 + 3 =
            // 12.
            n += 5;
            if (speed > 149) n += 3;
        }
        return n;
    }

    std::int32_t create_node(std::uint32_t particle) const {
        std::uint32_t shape_word;
        if (kind == 5) {
            write_u16(rdram, particle + ep::kVariant, 0xFFFFu);
            shape_word = kShapeBurstKind;
        } else if (mem_u8(rdram, g_ram_expanded.address) == 0 &&
                   static_cast<std::uint8_t>(mem_s8(rdram, g_current_track.address)) <= 5) {
            // This path draws no random number, so the sequence of draws differs between the
            // simple shape and the variants.
            write_u16(rdram, particle + ep::kVariant, 0);
            shape_word = kShapeSimple;
        } else {
            // The fraction is cut off: a draw of 0.4 gives 3.2 and so variant 3, whose shape is
            // the halfword 6 bytes into the table.
            const std::int32_t variant = to_int(8.0f * R(rdram));
            write_u16(rdram, particle + ep::kVariant, static_cast<std::uint16_t>(variant));
            shape_word = kShapeVariants + 2u * static_cast<std::uint32_t>(variant);
        }
        const std::int32_t node = guest_scene_node_create(rdram, mem_u16(rdram, shape_word), particle + ep::kTransform,
                                                          kNoNode, kParticleNodeFlags);
        // The handle is stored even when no node was created, so code that reads it later has to
        // test it as the next line does.
        write_u32(rdram, particle + ep::kNode, static_cast<std::uint32_t>(node));
        if (kind == 5 && is_scene_node(node))
            write_f32(rdram, scene_node_address(node) + scene_node::kWeight, F(rdram, kBurstNodeWeight));
        return node;
    }

    // `n` is the size of the whole batch. A lone wheel particle or smoke puff lives longer than
    // those of a larger batch: a draw of 0.5 gives 1.25 against 0.625. Each path draws exactly one
    // number.
    float lifetime(std::uint32_t n) const {
        if (kind == 5) return 0.5f + 2.25f * R(rdram);
        if (is_trail()) return F(rdram, kTrailLifetimeBase) + F(rdram, kTrailLifetimeRange) * R(rdram);
        if (n == 1) return 0.5f + 1.5f * R(rdram);
        return 0.5f + 0.25f * R(rdram);
    }

    void set_node_scale(std::int32_t node, float scale) const {
        // Only the write is skipped without a node. The callers compute the scale first, so their
        // random draw takes place either way and the sequence stays the same.
        if (is_scene_node(node)) write_f32(rdram, scene_node_address(node) + scene_node::kScale, scale);
    }

    float model_height() const { return F(rdram, kModelHeights + 4u * mem_u8(rdram, race + race::kModel)); }

    // Sets the flag that begins the pause, so a puff that found no free particle causes no pause
    // and is tried again on the next call.
    Vec3 smoke_position(std::uint32_t particle, std::int32_t node) const {
        std::uint32_t f = flags() | kSmokePaceFirst;
        set_flags(f);
        if (players() == 1) {
            // Adds to the lifetime that `emit` has already written, so it relies on that earlier
            // step.
            write_f32(rdram, particle + ep::kLifetime, mem_f32(rdram, particle + ep::kLifetime) + 0.5f);
        }
        // The grey level is set up once, before `colour` reads it for this same puff; afterwards
        // it only gets darker until the flag is cleared.
        if ((f & kSmokeGreyStarted) == 0) {
            set_flags(f | kSmokeGreyStarted);
            write_u8(rdram, g_vehicle_smoke_grey.address + v, kSmokeGreyStart);
        }
        alternate(particle, kSmokeAlternate);
        const Vec3 right = read_vec3(rdram, vehicle + vehicle::kRightAxis);
        const Vec3 forward = read_vec3(rdram, vehicle + vehicle::kForwardAxis);
        const Vec3 up = read_vec3(rdram, vehicle + vehicle::kUpAxis);
        Vec3 side{}, along{};
        // Each world component gets its own random amount instead of one amount per axis. The
        // first three draws spread along the right axis, the next three along the forward axis,
        // and this order is part of the repeatable sequence.
        for (float* c : {&side.x, &side.y, &side.z}) *c = 5.0f * R(rdram) - 2.5f;
        for (float* c : {&along.x, &along.y, &along.z}) *c = 7.0f * R(rdram) - 3.5f;
        const float h = model_height();
        Vec3 p = read_vec3(rdram, vehicle + vehicle::kPosition);
        // Regrouping these float sums could change the rounded result, so the parentheses should
        // stay as they are.
        p = {((p.x + right.x * side.x) + forward.x * along.x) + up.x * h,
             ((p.y + right.y * side.y) + forward.y * along.y) + up.y * h,
             ((p.z + right.z * side.z) + forward.z * along.z) + up.z * h};
        p.y = p.y + 0.75f;
        set_node_scale(node, 0.75f + 0.5f * R(rdram));
        return p;
    }

    Vec3 burst_position(std::uint32_t particle, std::uint32_t index, std::int32_t node) const {
        set_node_scale(node, F(rdram, kBurstNodeScale));
        // The upper six bits of the handle choose a texture table and the lower ten an entry in
        // it: 0x0C05 is entry 5 of table 3. `index` is the particle's place in the burst, so each
        // of the five has its own handle.
        const std::uint16_t handle = mem_u16(rdram, g_effect_texture_handles.address + 2 * index);
        const std::uint32_t texture =
            mem_u32(rdram, g_texture_tables.address + 8u * (handle >> 10)) + kImageEntrySize * (handle & 0x3FFu);
        guest_scene_node_set_texture(rdram, node, texture, -1);
        const float a = 4.0f * R(rdram) - 2.0f;
        const float b = 4.0f * R(rdram) - 2.0f;
        // The same two numbers serve as velocity components and as the offsets along the right and
        // forward axes below.
        write_f32(rdram, particle + ep::kVelocity, a);
        write_f32(rdram, particle + ep::kVelocity + 8, b);
        Vec3 p = read_vec3(rdram, vehicle + vehicle::kPosition);
        p = add_scaled(p, read_vec3(rdram, vehicle + vehicle::kRightAxis), a);
        p = add_scaled(p, read_vec3(rdram, vehicle + vehicle::kForwardAxis), b);
        return add_scaled(p, read_vec3(rdram, vehicle + vehicle::kUpAxis), model_height());
    }

    Vec3 wheel_position(std::uint32_t index, std::int32_t node) const {
        const Vec3 forward = read_vec3(rdram, vehicle + vehicle::kForwardAxis);
        const Vec3 right = read_vec3(rdram, vehicle + vehicle::kRightAxis);
        const Vec3 wheel = read_vec3(rdram, vehicle + vehicle::kWheelContacts + 12 * kind);
        // Particles of one batch are strung out behind the wheel: the first lies 2 units back, the
        // second 4.25 and the third 6.5.
        const float back = -2.0f - 2.25f * static_cast<float>(index);
        const float sx = 2.0f * R(rdram) - 1.0f;
        const float sy = 2.0f * R(rdram) - 1.0f;
        const float sz = 2.0f * R(rdram) - 1.0f;
        Vec3 p{(forward.x * back + wheel.x) + right.x * sx, (forward.y * back + wheel.y) + right.y * sy,
               (forward.z * back + wheel.z) + right.z * sz};
        p.y = p.y + mem_f32(rdram, race + race::kWheelHeights + 4 * kind);
        set_node_scale(node, 0.25f + 0.75f * R(rdram));
        return p;
    }

    // Particle 0 sits at the vehicle's present trail point, and the others are spread from there
    // towards the point of the previous emission. `last_point` belongs to `emit`, because it must
    // outlive the single call.
    Vec3 trail_position(std::uint32_t offset, std::uint32_t index, std::uint32_t n, Vec3& last_point,
                        std::int32_t node) const {
        // `offset` is the guest address of a vector in the vehicle's own axes, x along right, y
        // along up and z along forward; address 0 means no offset.
        const Vec3 o = offset != 0 ? read_vec3(rdram, offset) : Vec3{};
        const Vec3 right = read_vec3(rdram, vehicle + vehicle::kRightAxis);
        const Vec3 forward = read_vec3(rdram, vehicle + vehicle::kForwardAxis);
        const Vec3 up = read_vec3(rdram, vehicle + vehicle::kUpAxis);
        Vec3 p = read_vec3(rdram, vehicle + vehicle::kPosition);
        p = add_scaled(p, up, o.y);
        p = add_scaled(p, forward, o.z);
        p = add_scaled(p, forward, F(rdram, kTrailForwardOffset));
        p = add_scaled(p, right, o.x);
        p = add_scaled(p, right, F(rdram, kTrailSideOffsets + 4 * trail()));
        p = add_scaled(p, up, 0.5f);
        // Each vehicle has 24 bytes, one 12-byte point per trail, so the second trail of vehicle 2
        // is stored at byte 60.
        const std::uint32_t stored = g_vehicle_trail_points.address + 24 * v + 12 * trail();
        if (index == 0) {
            const std::uint32_t f = flags();
            // On the first emission `last_point` stays zero, which does no harm: the count was
            // fixed at one while the flag was still clear, so no further particle uses it.
            if ((f & kTrailStarted[trail()]) == 0) {
                set_flags(f | kTrailStarted[trail()]);
            } else {
                // The old point must be read before the new one overwrites it just below.
                last_point = read_vec3(rdram, stored);
            }
            write_vec3(rdram, stored, p);
        } else {
            // The vector routines work on guest memory, so the direction is kept in a small frame
            // on the guest stack.
            runtime::GuestStackFrame direction(ctx, 12);
            write_vec3(rdram, direction.address(), {last_point.x - p.x, last_point.y - p.y, last_point.z - p.z});
            const float length = guest_vec3_normalize_in_place(rdram, direction.address());
            // A vehicle that has not moved has no direction to follow, and its particles all stay
            // at the present point.
            if (length != 0.0f) {
                // With seven particles and 14 units back to the last point, particle 3 is placed 6
                // units along the line. The last point itself is not reached, as the previous
                // batch already put a particle there.
                const float along = (length * static_cast<float>(index)) / static_cast<float>(n);
                p = add_scaled(p, read_vec3(rdram, direction.address()), along);
            }
        }
        set_node_scale(node, F(rdram, kTrailScaleBase) + F(rdram, kTrailScaleRange) * R(rdram));
        return p;
    }

    // For the smoke a call also darkens the stored grey, so it must be made once per particle.
    // `current` is returned unchanged where a trail has no colour of its own.
    std::uint32_t colour(std::uint32_t current) const {
        if (kind < 4) return mem_u32(rdram, surface() == 1 ? kWheelColourSurfaceOne : kWheelColour);
        if (kind == 5) return mem_u32(rdram, kBurstColour);
        if (kind == 4) {
            const std::uint32_t grey_byte = g_vehicle_smoke_grey.address + v;
            const std::uint32_t g = mem_u8(rdram, grey_byte);
            const std::int32_t darker = static_cast<std::int32_t>(g) - 3;
            // Computed with sign so that the floor holds without wrapping. The particle gets the
            // grey from before this step: the first puff is 0xAFAFAFFF while 172 is stored for the
            // next.
            write_u8(rdram, grey_byte, static_cast<std::uint8_t>(darker < kSmokeGreyFloor ? kSmokeGreyFloor : darker));
            return g << 24 | g << 16 | g << 8 | 0xFFu;
        }
        // The table has 13 bytes per vehicle, one for each model number; a choice above 2 keeps
        // the node's present colour.
        const std::uint8_t choice = mem_u8(rdram, kTrailColourChoices + 13 * v + mem_u8(rdram, race + race::kModel));
        return choice <= 2 ? mem_u32(rdram, kTrailColours + 4u * choice) : current;
    }

    void show_in_views(std::int32_t node) const {
        // The view bits are cleared first, and then at most one is set, that of the vehicle's own
        // view: view 1 gives 0x2. With a negative view or a camera mode of 2 or more none is set.
        guest_scene_node_clear_flags(rdram, node, 0, kAllViews);
        const std::int8_t view = mem_s8(rdram, vehicle + vehicle::kOwnView);
        if (view >= 0 && mem_s8(rdram, vehicle + vehicle::kCameraMode) < 2) {
            guest_scene_node_set_flags(rdram, node, 1, 1u << (static_cast<std::uint32_t>(view) & 31u));
        }
    }

    void emit(std::uint32_t offset) {
        const std::uint32_t n = particle_count();
        // Declared outside the loop because trail particle 0 fills it in and the later ones read
        // it.
        Vec3 last_point{};
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t particle = guest_pool_take(rdram, g_effect_particle_pool.address);
            // An exhausted pool ends the batch early; the particles already emitted remain.
            if (particle == 0) return;
            // A plain write that clears whatever flags the record held before, and so it has to
            // precede `alternate`.
            write_u32(rdram, particle + ep::kKind, kind << 17);
            write_u16(rdram, particle + ep::kVehicle, static_cast<std::uint16_t>(v));
            write_f32(rdram, particle + ep::kConstant, F(rdram, kEmitterConstant));
            const std::int32_t node = create_node(particle);
            write_f32(rdram, particle + ep::kLifetime, lifetime(n));
            // The burst is left out because burst_position draws and writes its velocity itself.
            // The other kinds take a share of the vehicle's: a sixteenth for smoke, half for
            // trails, an eighth for wheels.
            if (kind != 5) {
                const float factor = kind == 4 ? 0.0625f : is_trail() ? 0.5f : 0.125f;
                const Vec3 velocity = read_vec3(rdram, vehicle + vehicle::kVelocity);
                write_vec3(rdram, particle + ep::kVelocity,
                           {velocity.x * factor, velocity.y * factor, velocity.z * factor});
            }
            Vec3 p{};
            if (kind < 4) {
                alternate(particle, 1u << kind);
                p = wheel_position(i, node);
            } else if (kind == 4) {
                p = smoke_position(particle, node);
            } else if (kind == 5) {
                p = burst_position(particle, i, node);
            } else {
                // Kinds above 7 are placed like the second trail but do not touch its alternation
                // bit.
                if (kind <= 7) alternate(particle, kTrailAlternate[trail()]);
                p = trail_position(offset, i, n, last_point, node);
            }
            show_in_views(node);
            // A shape whose definition is missing leaves the particle without a node.
            if (is_scene_node(node)) {
                const std::uint32_t colour_word = scene_node_address(node) + scene_node::kColour;
                write_u32(rdram, colour_word, colour(mem_u32(rdram, colour_word)));
            }
            write_vec3(rdram, particle + ep::kPosition, p);
        }
    }
};

// Turns the vehicle number into record addresses without a range check, so callers must have
// tested it with is_vehicle.
Emitter make_emitter(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, std::uint32_t kind) {
    const std::uint32_t vehicle = vehicle_record(v);
    return {rdram,
            ctx,
            v,
            kind,
            vehicle,
            vehicle_race_record(v),
            g_vehicle_effect_flags.address + 4 * v,
            effect_speed(rdram, vehicle)};
}

// One burst particle of wheel `wheel`: its orientation follows the vehicle's velocity.
bool emit_burst_particle(std::uint8_t* rdram, GuestCpuContext* ctx, const Emitter& e, std::uint32_t wheel,
                         std::uint32_t constant, std::int16_t variant, std::uint32_t shape_word) {
    // Returns false only when the pool is empty, which tells burst_once not to try for the second
    // particle.
    const std::uint32_t particle = guest_pool_take(rdram, g_effect_particle_pool.address);
    if (particle == 0) return false;
    write_f32(rdram, particle + ep::kConstant, F(rdram, constant));
    write_u16(rdram, particle + ep::kVehicle, static_cast<std::uint16_t>(e.v));
    write_u32(rdram, particle + ep::kKind, wheel << 17 | kBurstBit);
    {
        runtime::GuestStackFrame direction(ctx, 12);
        // A copy is normalized, so the vehicle's own velocity keeps its length.
        write_vec3(rdram, direction.address(), read_vec3(rdram, e.vehicle + vehicle::kVelocity));
        guest_vec3_normalize_in_place(rdram, direction.address());
        guest_mat3_from_forward(rdram, direction.address(), particle + ep::kTransform);
    }
    // Slow vehicles get a smaller burst, with separate formulas for the two directions. The raw
    // speed is read again because `e.speed` has lost its sign: reversing at 35 gives 0.25 + 0.75 *
    // 0.5 = 0.625.
    if (e.speed < 90) {
        const float f =
            mem_s16(rdram, e.vehicle + vehicle::kSpeed) < 0
                ? 0.25f + 0.75f * (static_cast<float>(e.speed) / 70.0f)
                : F(rdram, kBurstScaleBase) + F(rdram, kBurstScaleRate) * (static_cast<float>(e.speed) / 90.0f);
        guest_mat3_scale(rdram, particle + ep::kTransform, particle + ep::kTransform, f);
    }
    // One draw sets the sideways drift, between half a unit to either side. The drift serves as
    // the velocity and also shifts the starting point by the same amount.
    const float spread = R(rdram) - 0.5f;
    const Vec3 right = read_vec3(rdram, e.vehicle + vehicle::kRightAxis);
    const Vec3 velocity{right.x * spread, right.y * spread, right.z * spread};
    write_vec3(rdram, particle + ep::kVelocity, velocity);
    const Vec3 wheel_point = read_vec3(rdram, e.vehicle + vehicle::kWheelContacts + 12 * wheel);
    Vec3 p{wheel_point.x + velocity.x, wheel_point.y + velocity.y, wheel_point.z + velocity.z};
    p.y = p.y + 1.25f;
    write_vec3(rdram, particle + ep::kPosition, p);
    write_u16(rdram, particle + ep::kVariant, static_cast<std::uint16_t>(variant));
    // The node is given the address of the particle's transform, which has been oriented and
    // scaled by now.
    const std::int32_t node =
        guest_scene_node_create(rdram, mem_u16(rdram, shape_word), particle + ep::kTransform, kNoNode, kBurstNodeFlags);
    write_u32(rdram, particle + ep::kNode, static_cast<std::uint32_t>(node));
    return true;
}

void burst_once(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, std::uint32_t wheel) {
    const Emitter e = make_emitter(rdram, ctx, v, wheel);
    // Wheels 0 to 3 use bits 8 to 11, for example 0x400 for wheel 2, which keeps them apart from
    // the trail bits above. The mask keeps the shift defined for larger numbers.
    const std::uint32_t latch = kBurstLatch << (wheel & 31u);
    if ((e.flags() & latch) != 0) return;
    // The latch is set before a particle is requested, so an empty pool still uses up this wheel's
    // burst.
    e.set_flags(e.flags() | latch);
    if (!emit_burst_particle(rdram, ctx, e, wheel, kBurstFirstConstant, 0, kShapeBurstFirst)) return;
    emit_burst_particle(rdram, ctx, e, wheel, kBurstSecondConstant, 4, kShapeBurstSecond);
}

// The test is signed, so the negative numbers that guest calls can produce are refused as well.
bool is_vehicle(std::int32_t v) { return v >= 0 && v < static_cast<std::int32_t>(kVehicleCount); }

}  // namespace

void guest_entity_spawn_init(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t v, std::uint32_t kind,
                             bool single_burst, std::uint32_t offset) {
    if (!is_vehicle(v)) return;
    Emitter e = make_emitter(rdram, ctx, static_cast<std::uint32_t>(v), kind);
    // The effects switch silences only the wheel kinds, and a single burst gets past it.
    if (mem_u8(rdram, g_effects_switch.address) == 0 && kind < 4 && !single_burst) return;
    if (e.surface() == kSurfaceNone && kind < 5) return;
    // Also holds for a single burst on wheels 0 to 3: a stored speed of 39 becomes 9 and stops
    // here, 40 becomes 10 and passes.
    if (e.speed < 10 && kind < 4) return;
    if (single_burst) {
        // Here `kind` is taken as the wheel number. The guest routine effect_burst_once reaches
        // the same function without the surface and speed tests above.
        burst_once(rdram, ctx, e.v, kind);
        return;
    }
    e.emit(offset);
}

// Forgets the last point by clearing the started flag, so the next emission places one particle
// and records a new point instead of drawing a line from the old one. The result is the new flag
// word, or 0 for a number that is no vehicle.
std::uint32_t guest_effect_trail_reset(std::uint8_t* rdram, std::int32_t v, bool second_trail) {
    if (!is_vehicle(v)) return 0;
    const std::uint32_t word = g_vehicle_effect_flags.address + 4u * static_cast<std::uint32_t>(v);
    const std::uint32_t flags = mem_u32(rdram, word) & ~kTrailStarted[second_trail ? 1 : 0];
    write_u32(rdram, word, flags);
    return flags;
}

void entity_spawn_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Only the low 16 bits of the vehicle number count, taken with sign: 0xFFFF becomes -1 and is
    // refused.
    guest_entity_spawn_init(rdram, ctx, static_cast<std::int16_t>(arg_u32(rdram, ctx, 0)), arg_u32(rdram, ctx, 1),
                            arg_u32(rdram, ctx, 2) != 0, arg_u32(rdram, ctx, 3));
}

void effect_burst_once(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto v = static_cast<std::int16_t>(arg_u32(rdram, ctx, 0));
    if (is_vehicle(v)) burst_once(rdram, ctx, static_cast<std::uint32_t>(v), arg_u32(rdram, ctx, 1));
}

void effect_trail_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, guest_effect_trail_reset(rdram, static_cast<std::int16_t>(arg_u32(rdram, ctx, 0)),
                                                      arg_u32(rdram, ctx, 1) != 0));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kEffectParticleRows[] = {
    {routine::effect_burst_once, effect_burst_once, 0},
    {routine::entity_spawn_init, entity_spawn_init, 0},
    {routine::effect_trail_reset, effect_trail_reset, 0},
};

}  // namespace

runtime::GuestFunctionRows effect_particle_rows() { return kEffectParticleRows; }

}  // namespace game
