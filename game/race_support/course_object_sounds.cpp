// A course object keeps one sound handle and a phase: 0 while its start sound plays, 1 while
// its moving sound follows it (louder and higher the faster it goes, for the sounds that say
// so), 2 once the end sound has started or it is silent. The sounds, the play-command word and
// the range come from the object's kind in the game's data.
#include "game/race_support/course_object_sounds.h"

#include <array>
#include <bit>
#include <cstdlib>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace course_object {
constexpr std::uint32_t kKind = 0x10;      // s16
constexpr std::uint32_t kPosition = 0x38;  // f32 x 3
constexpr std::uint32_t kSound = 0x60;     // s32 handle, -1 none
constexpr std::uint32_t kPhase = 0x64;     // s8
constexpr std::uint32_t kMover = 0x6C;     // MoverState address
}  // namespace course_object

namespace kind {
constexpr std::uint32_t kSize = 48;
constexpr std::uint32_t kStartSound = 0x1C;
constexpr std::uint32_t kMovingSound = 0x20;
constexpr std::uint32_t kEndSound = 0x24;
constexpr std::uint32_t kPlayWord = 0x28;
constexpr std::uint32_t kRange = 0x2C;  // f32
}  // namespace kind

// Both fields are f32 inside the MoverState, and speed_level drops their fractions before
// comparing them.
constexpr std::uint32_t kMoverSpeed = 0x10;
constexpr std::uint32_t kMoverTopSpeed = 0x14;
// The phase is stored in the object, so it carries over between calls: begin sets 0, update moves
// 0 to 1, and end sets 2.
constexpr std::int8_t kStarting = 0, kMoving = 1, kEnded = 2;
// This and the next two are sound numbers matched against the kind's moving sound. They choose how
// update places it; a moving sound with another number is held at volume 1.0 and factor 1.0.
constexpr std::int32_t kSpeedFollowingSound = 1;
constexpr std::int32_t kQuieterSound = 18;
constexpr std::int32_t kLowerSound = 97;
constexpr std::uint32_t kPositionalFlags = 128;

std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// A view of one CourseObject in guest memory. Nothing is cached, so each getter reads the current
// value, and the const methods still write to the guest's record.
struct Object {
    std::uint8_t* rdram;
    runtime::GuestCpuContext* ctx;
    std::uint32_t address;

    // Kind records lie 48 bytes apart, so kind 3 is found 144 bytes into the table. The kind is
    // read signed and is not range-checked here.
    std::uint32_t kind_record() const {
        return kCoursePartTypes +
               kind::kSize * static_cast<std::uint32_t>(runtime::mem_s16(rdram, address + course_object::kKind));
    }
    std::int32_t sound_number(std::uint32_t field) const { return mem_s32(rdram, kind_record() + field); }
    std::uint32_t handle() const { return mem_u32(rdram, address + course_object::kSound); }
    void set_handle(std::uint32_t value) const { runtime::write_u32(rdram, address + course_object::kSound, value); }
    std::int8_t phase() const { return runtime::mem_s8(rdram, address + course_object::kPhase); }
    void set_phase(std::int8_t value) const {
        runtime::write_u8(rdram, address + course_object::kPhase, static_cast<std::uint8_t>(value));
    }
    bool playing() const { return runtime::GuestCall(rdram, ctx).u32(handle()).call(routine::sound_is_playing) != 0; }
    void stop() const { runtime::GuestCall(rdram, ctx).u32(handle()).call(routine::sound_stop_if_valid); }

    // Starts the kind's sound of `field` at the object; -1 without a sound or with sounds off.
    void start(std::uint32_t field) const {
        const std::int32_t number = sound_number(field);
        // The handle is replaced even when nothing is started, so -1 marks the object as silent.
        // Whoever calls start must stop the old sound first, because its handle is lost here.
        std::uint32_t started = static_cast<std::uint32_t>(-1);
        if (number != -1 && runtime::mem_u8(rdram, g_sound_effects_enabled.address) != 0) {
            const std::uint32_t k = kind_record();
            // The order of these arguments is the routine's own. The floats travel as raw words
            // because an integer argument comes first, and the calling convention then keeps later
            // floats out of the float registers.
            started = runtime::GuestCall(rdram, ctx)
                          .u32(address + course_object::kPosition)
                          .u32(kSoundOrigin)
                          .u32(mem_u32(rdram, k + kind::kRange))
                          .u32(bits(0.0f))
                          .u32(bits(1.0f))
                          .u32(bits(0.0f))
                          .s32(number)
                          .u32(0)
                          .u32(mem_u32(rdram, k + kind::kPlayWord))
                          .u32(kPositionalFlags)
                          .call(routine::sound_play_at);
        }
        set_handle(started);
    }

    void place(float volume, float factor) const {
        runtime::GuestCall(rdram, ctx)
            .u32(handle())
            .u32(address + course_object::kPosition)
            .u32(kSoundOrigin)
            .u32(bits(volume))
            .u32(bits(factor))
            .call(routine::sound_set_position);
    }

    // Stopping comes first because start overwrites the handle that stop needs. The phase becomes
    // 0 even if the kind has no start sound; the next update then asks sound_is_playing whether to
    // move on.
    void begin() const {
        stop();
        start(kind::kStartSound);
        set_phase(kStarting);
    }
};

Object object_in_s0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    return {rdram, ctx, runtime::guest_address(ctx->r[runtime::kS0])};
}

// The moving sound's level from the speed against the path's top speed: 0.5 at rest to 1.0.
float speed_level(const Object& o) {
    const std::uint32_t mover = mem_u32(o.rdram, o.address + course_object::kMover);
    // Fractions are cut off toward zero, so a speed of 0.9 counts as standing still.
    const auto whole = [&](std::uint32_t field) {
        return runtime::guest_convert_to_s32(mem_f32(o.rdram, mover + field), runtime::GuestRoundingMode::TowardZero);
    };
    std::int32_t top = whole(kMoverTopSpeed);
    const std::int32_t speed = whole(kMoverSpeed);
    // Avoids dividing by zero. With no top speed, a moving object gets level 1.0 (speed over
    // itself) and a resting one gets 0.5 (0 over 1).
    if (top == 0) top = speed != 0 ? speed : 1;
    // Magnitudes are used, so travelling backwards sounds the same as forwards. Speed 30 against
    // top 40 gives 0.5 + 0.5 * 0.75 = 0.875.
    float f = 0.5f + 0.5f * static_cast<float>(std::llabs(speed)) / static_cast<float>(std::llabs(top));
    if (f < 0.0f) f = 0.0f;
    // A speed above the top would pass 1.0: 50 against 40 gives 1.125, which is held at 1.0.
    if (f > 1.0f) f = 1.0f;
    return f;
}

}  // namespace

void course_object_sound_begin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { object_in_s0(rdram, ctx).begin(); }

// Switches to the end sound at most once per run, since phase 2 returns at once.
void course_object_sound_end(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const Object o = object_in_s0(rdram, ctx);
    // A start sound that is still playing is not cut off. The call then changes nothing, and the
    // end sound starts only if a later call finds the start sound finished.
    if (o.phase() == kEnded || (o.phase() == kStarting && o.playing())) return;
    o.stop();
    o.start(kind::kEndSound);
    o.set_phase(kEnded);
}

// Advances at most one phase per call, so a sound begun here is first levelled by a later call.
void course_object_sound_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const Object o = object_in_s0(rdram, ctx);
    const std::int8_t phase = o.phase();
    // An update after the end sound means a new run, so the cycle starts over, cutting off an end
    // sound that is still playing.
    if (phase == kEnded) {
        o.begin();
        return;
    }
    const std::int32_t moving = o.sound_number(kind::kMovingSound);
    if (phase == kStarting) {
        if (o.playing()) return;
        o.stop();
        o.start(kind::kMovingSound);
        // The speed-following sound starts at volume 0 and stays silent until the next update
        // gives it a level from the speed.
        if (moving == kSpeedFollowingSound) o.place(0.0f, 1.0f);
        o.set_phase(kMoving);
        return;
    }
    // A kind without a moving sound, or one started with sounds off, has handle -1 and stays in
    // phase 1 with nothing to place.
    if (phase != kMoving || o.handle() == static_cast<std::uint32_t>(-1)) return;
    if (moving == kQuieterSound) {
        o.place(0.8f, 1.0f);
    } else if (moving == kLowerSound) {
        o.place(1.0f, 0.75f);
    } else {
        // The level drives both values. At rest f is 0.5, giving volume 0.625 and factor 0.5; at
        // 0.875 the volume is 0.90625; at top speed both are 1.0.
        const float f = moving == kSpeedFollowingSound ? speed_level(o) : 1.0f;
        o.place(0.25f + 0.75f * f, f);
    }
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 3> kCourseObjectSoundRows{{
    {routine::course_object_sound_end, course_object_sound_end, 0},
    {routine::course_object_sound_begin, course_object_sound_begin, 0},
    {routine::course_object_sound_update, course_object_sound_update, 0},
}};

}  // namespace

runtime::GuestFunctionRows course_object_sound_rows() { return kCourseObjectSoundRows; }

}  // namespace game
