// The sliding part. Out: six opening steps at the opening interval after a first delay, the
// part shown at step/6 of its offset before each step counts on; in: seven closing steps down
// to position 0, then hidden at the next update. A request to come out while closing turns
// the part round at once. The motor sound is shared by the vehicle's two sides through the
// race record's sound word and plays from the start of a slide to its end; a release leaves a
// playing sound to the sound system.
#include "game/core_services/vehicle_parts.h"

#include "game/core_services/effect_particles.h"
#include "game/core_services/game_objects.h"
#include "game/core_services/guest_span.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/sound_layer.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace go = game_object;
namespace vp = vehicle_part;

// Moves one side part of a vehicle by at most one step per call and decides whether it is drawn.
// The update routine either releases the object or gathers the vehicle's addresses, the node and
// the mirrored offset into a Part, whose run settles the direction, lets slide take a step, then
// turns and shows the node. What lasts between calls lies in guest memory: flags, step and next
// step time in the object, and the sound handle in the race record. Run must settle the flags
// before slide reads them, because slide takes its direction from them.
constexpr std::uint32_t kMotorSoundNumber = 61;
constexpr std::uint32_t kMotorExclusiveMode = 2;
constexpr std::uint32_t kMotorPriorityBase = 2;
constexpr float kMotorPitch = 0.75f;
constexpr float kMotorVolume = 0.5f;
constexpr float kParameterUnchanged = -2.0f;
// Marks the sound word as free. Any other value counts as a sound in progress and keeps a second
// one from starting.
constexpr std::uint32_t kNoSound = 0xFFFFFFFFu;
constexpr std::int16_t kLastStep = 6;

// Lives for one update. The addresses, node and offsets are fixed copies, while flags, step and
// timer are read from guest memory at each access, so a method sees what an earlier one wrote. The
// methods can be const because they change guest memory and no member.
struct Part {
    std::uint8_t* rdram;
    GuestCpuContext* ctx;
    std::uint32_t object;
    std::uint32_t v;
    std::uint32_t vehicle;
    std::uint32_t race;
    std::int16_t node;
    float base_x;
    float base_y;

    std::uint32_t flags() const { return mem_u32(rdram, object + go::kWord); }
    void set_flags(std::uint32_t value) const { write_u32(rdram, object + go::kWord, value); }
    std::int16_t step() const { return mem_s16(rdram, object + go::kFrame); }
    // Step -1, the end of closing, is stored as 0xFFFF and read back as -1 by the signed read in
    // step().
    void set_step(std::int32_t value) const {
        write_u16(rdram, object + go::kFrame, static_cast<std::uint16_t>(value));
    }
    float clock() const { return mem_f32(rdram, g_race_clock.address); }
    // The interval is the guest address of a float, not a duration. Time counts from the current
    // clock, so a late update is not made up by extra steps: at clock 10.0 with an interval of
    // 0.5, the next step comes at the first update past 10.5.
    void set_next_time(std::uint32_t interval) const {
        write_f32(rdram, object + go::kTimer, clock() + mem_f32(rdram, interval));
    }
    bool step_due() const { return clock() > mem_f32(rdram, object + go::kTimer); }

    // Run calls this at every update while closing, so the check of the shared word is what keeps
    // one sound per vehicle.
    void start_motor_sound() const {
        const std::uint32_t sound_word = race + race::kMotorSound;
        if (mem_u32(rdram, sound_word) != kNoSound) return;
        const std::uint32_t handle = GuestCall(rdram, ctx)
                                         .u32(kMotorSoundNumber)
                                         .u32(static_cast<std::uint32_t>(mem_s16(rdram, race + race::kVehicleNumber)))
                                         .u32(kMotorExclusiveMode)
                                         .u32(kMotorPriorityBase)
                                         .call(routine::sound_play);
        write_u32(rdram, sound_word, handle);
        take_queue_lock(rdram, ctx, g_sound_lock.address);
        set_sound_params(handle);
        give_queue_lock(rdram, ctx, g_sound_lock.address);
        GuestCall(rdram, ctx).u32(handle).f32(kMotorVolume).call(routine::sound_set_volume);
    }

    // The parameters travel in f22 to f28, which are the caller's to keep.
    void set_sound_params(std::uint32_t handle) const {
        constexpr int kRegisters[4] = {22, 24, 26, 28};
        const float values[4] = {kParameterUnchanged, kParameterUnchanged, kParameterUnchanged, kMotorPitch};
        // Whole 64-bit registers are kept, since restoring just the float could lose the rest of
        // what the caller had there.
        std::uint64_t saved[4];
        for (int i = 0; i < 4; ++i) {
            saved[i] = ctx->f[kRegisters[i]];
            runtime::set_fpr_float(*ctx, kRegisters[i], values[i]);
        }
        GuestCall(rdram, ctx).u32(handle).call(routine::sound_set_params);
        for (int i = 0; i < 4; ++i) ctx->f[kRegisters[i]] = saved[i];
    }

    void stop_motor_sound() const {
        // The handle has to be read for the call before the word is marked free.
        GuestCall(rdram, ctx).u32(mem_u32(rdram, race + race::kMotorSound)).call(routine::sound_stop);
        write_u32(rdram, race + race::kMotorSound, kNoSound);
    }

    // Shows the part at step/6 of its offset; `position` receives the offset used.
    void place(std::uint32_t position) const {
        // With base_x 12 and step 3 the part stands at x = 12 * 3 / 6 = 6. Only x slides; y stays
        // at its full offset.
        write_f32(rdram, position, (base_x * static_cast<float>(step())) / 6.0f);
        write_f32(rdram, position + 4, base_y);
        write_f32(rdram, position + 8, 0.0f);
        guest_scene_node_set_transform(rdram, node, position, 0);
    }

    void start_opening() const {
        guest_scene_node_clear_flags(rdram, node, 0, kAllViews);
        set_flags(flags() | vp::kOut | vp::kOpening | vp::kMoving);
        set_step(0);
        set_next_time(kFirstStepDelay);
        start_motor_sound();
    }

    // Places steps 0 to 5, so a base_x of 12 gives 0, 2, 4, 6, 8 and 10. The step then reaches 6
    // and the moving flag goes, while kOut stays set. The full 12 is first placed by the closing
    // step that starts from 6.
    void opening_step(std::uint32_t position) const {
        place(position);
        set_step(step() + 1);
        set_next_time(kOpeningInterval);
        if (step() == kLastStep) {
            set_flags(flags() & ~(vp::kMoving | vp::kOpening));
            stop_motor_sound();
        }
    }

    // Starting from step 6 this places 12, 10 and so on to 0 for a base_x of 12, and the seventh
    // call leaves step -1. Clearing kOut and kMoving together lets the next run reach its hiding
    // branch.
    void closing_step(std::uint32_t position) const {
        place(position);
        set_step(step() - 1);
        set_next_time(kClosingInterval);
        if (step() == -1) {
            set_flags(flags() & ~(vp::kMoving | vp::kClosing | vp::kOut));
            stop_motor_sound();
        }
    }

    // True when a step was taken; its offset is then in `position`.
    bool slide(bool wanted, std::uint32_t position) const {
        const std::uint32_t f = flags();
        if ((f & vp::kMoving) == 0) return false;
        if ((f & vp::kOpening) == 0 && (f & vp::kClosing) != 0) {
            if (wanted) {
                // Turning round keeps the current step and does not wait for the timer. If closing
                // last placed 4/6, the step is 3, so opening places 3/6 now and counts on to 4.
                // The closing sound simply plays on.
                set_flags((f & ~vp::kClosing) | vp::kOpening);
                opening_step(position);
                return true;
            }
            if (!step_due()) return false;
            closing_step(position);
            return true;
        }
        if ((f & vp::kOpening) != 0 && step_due()) {
            opening_step(position);
            return true;
        }
        return false;
    }

    void turn() const {
        runtime::GuestStackFrame matrix(ctx, kMat3Bytes);
        guest_mat3_copy(rdram, kIdentityMatrix, matrix.address());
        const std::uint32_t dimensions = mem_u32(rdram, vehicle + vehicle::kPartRecord);
        // The check covers 0x18 bytes because the float at 0x14 ends there. Without a readable
        // record the angle is 0 and the part keeps the identity orientation.
        const float turn_value = guest_ram_span().holds(dimensions, 0x18) ? mem_f32(rdram, dimensions + 0x14) : 0.0f;
        guest_mat3_rotate_x(rdram, mem_f32(rdram, kTurnFactor) * turn_value, matrix.address());
        guest_scene_node_set_transform(rdram, node, 0, matrix.address());
    }

    void show(bool was_not_drawn) const {
        const std::uint32_t vehicle_flags = mem_u32(rdram, vehicle + vehicle::kFlags);
        const bool blink = mem_u8(rdram, g_cheat_visual_flag.address) != 0 || (vehicle_flags & 0x08u) != 0;
        // Bits 0x08 and 0x10 are race::kFlagBlink and race::kFlagInFlight in the vehicle's copy of
        // the flags: a vehicle in flight has its parts hidden.
        const bool shown = (vehicle_flags & 0x10u) == 0 && mem_s8(rdram, vehicle + vehicle::kCheatShape) == 0;
        guest_object_node_show(rdram, object, shown);
        if (!shown) return;
        guest_object_node_show_in_view(rdram, object, mem_s8(rdram, vehicle + vehicle::kOwnView),
                                       mem_s8(rdram, vehicle + vehicle::kCameraMode) > 1);
        guest_scene_node_blink(rdram, node, was_not_drawn, blink);
    }

    void run() const {
        // Must be read before start_opening clears the node's flags, as show needs the state from
        // before this update.
        const bool was_not_drawn = guest_scene_node_not_drawn(rdram, node);
        const bool wanted =
            mem_s16(rdram, race + race::kPartWanted) != 0 && mem_u8(rdram, g_parts_not_wanted.address) == 0;
        const std::uint32_t side = flags() & vp::kSide;
        bool start = wanted;
        if (!wanted) {
            const std::uint32_t f = flags();
            if ((f & vp::kOut) != 0) {
                // Also reached in the middle of opening: kOpening is dropped and closing goes on
                // from the step reached, so the part does not jump to its full offset first.
                set_flags((f & ~vp::kOpening) | vp::kClosing | vp::kMoving);
                start_motor_sound();
            } else if ((f & vp::kMoving) == 0) {
                guest_effect_trail_reset(rdram, static_cast<std::int32_t>(v), side != 0);
                guest_scene_node_set_flags(rdram, node, 0, kAllViews);
                // Returning here skips show, which could make the hidden node visible again.
                return;
            } else {
                start = mem_s16(rdram, race + race::kPartWanted) != 0;
            }
        }
        // A part that is still closing has kOut set and is not started afresh; slide reverses it
        // instead, where a fresh start would throw it back to step 0.
        if (start && (flags() & vp::kOut) == 0) start_opening();

        runtime::GuestStackFrame offset(ctx, 12);
        const bool stepped = slide(wanted, offset.address());
        if ((flags() & vp::kOut) != 0) {
            turn();
            if (mem_s16(rdram, g_player_count.address) == 1) {
                // Without a step nothing has been written to the stack frame, so the effect's
                // position is filled in with the full offset.
                if (!stepped) {
                    write_f32(rdram, offset.address(), base_x);
                    write_f32(rdram, offset.address() + 4, base_y);
                    write_f32(rdram, offset.address() + 8, 0.0f);
                }
                // kSide is bit 0, so the two sides pass 6 and 7.
                guest_entity_spawn_init(rdram, ctx, static_cast<std::int32_t>(v), 6 + side, false, offset.address());
            }
        }
        show(was_not_drawn);
    }
};

}  // namespace

void vehicle_part_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t object = arg_u32(rdram, ctx, 0);
    const std::int16_t node = mem_s16(rdram, object + go::kNode);
    if (static_cast<std::int16_t>(arg_u32(rdram, ctx, 1)) == 0) {
        // The node is hidden while its number is still known; the number is then replaced by -1.
        if (node >= 0) guest_scene_node_set_flags(rdram, node, 0, kAllViews);
        write_u32(rdram, object + go::kRoutine, 0);
        write_u16(rdram, object + go::kNode, 0xFFFFu);
        return;
    }
    const auto v = static_cast<std::uint32_t>(mem_s16(rdram, object + go::kVehicle));
    // The cast to unsigned turns a negative vehicle number into a huge one, so this one test
    // rejects both ends of the range.
    if (v >= kVehicleCount) return;
    const std::uint32_t race = vehicle_race_record(v);
    // One entry of 12 bytes per model: model 2 starts at byte 24. The first two floats are x and
    // y, and x is negated for the side without kSide.
    const std::uint32_t offsets = kOffsetTable + 12u * mem_u8(rdram, race + race::kModel);
    const bool side = (mem_u32(rdram, object + go::kWord) & vp::kSide) != 0;
    const Part part{rdram,
                    ctx,
                    object,
                    v,
                    vehicle_record(v),
                    race,
                    node,
                    mem_f32(rdram, offsets) * (side ? 1.0f : -1.0f),
                    mem_f32(rdram, offsets + 4)};
    part.run();
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kVehiclePartRows[] = {
    {routine::vehicle_part_update, vehicle_part_update, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_part_rows() { return kVehiclePartRows; }

}  // namespace game
