// The sound command server. Every change a sound command asks for happens here, on thread 10,
// in arrival order, so game threads may post from anywhere. A command that names an instance
// first gives up its claim on it (the pending count); when the instance was stopped meanwhile
// the command only releases it, so the last command naming a stopped instance returns it to
// the free list.
//
// Only messages whose first halfword is -1 are commands; the retrace notice (1) runs the
// per-retrace update, and any other notice of the scheduler (the pre-NMI notice among them)
// is passed over rather than taken for a command.
#include "game/core_services/sound_command_server.h"

#include <cstring>

#include "game/core_services/guest_lists.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/service_threads.h"
#include "game/core_services/sound_controls.h"
#include "game/core_services/sound_layer.h"
#include "game/core_services/sound_sequences.h"
#include "game/shared_facts/runtime_access.h"
#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/scheduler.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace si = sound_instance;

// Turns messages from one guest queue into state changes of sound instances and calls to the
// channel routines. play makes an asked-for instance wait, start_voice gets it a channel and moves
// it to the voiced list, and drop_voice, stop and stop_everything end it or queue it again.
// set_params and hold change the stored fields and, for a voiced instance, its channel as well.
// The loop in entity_ai_pathfind holds the sound lock around handle_sound_command, so the helpers
// touch lists, instances and records without taking it themselves.
constexpr std::uint32_t kNoChannel = 0xFFFFFFFFu;
// Command numbers 0 to 11 pass the test in the server loop; a record with 12 or more is freed
// without being handled.
constexpr std::uint8_t kCommandNumbers = 12;
constexpr std::int16_t kCommandMark = -1;
constexpr std::int16_t kRetraceNotice = 1;

// Guest calls here carry floats as raw bits in integer arguments, so 1.0f travels as 0x3F800000
// and must not be converted to the integer 1.
std::uint32_t bits_of(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

std::int32_t state_of(const std::uint8_t* rdram, std::uint32_t instance) {
    return mem_s32(rdram, instance + si::kState);
}

std::uint32_t head_of(const std::uint8_t* rdram, std::uint32_t list) {
    return mem_u32(rdram, list + guest_list::kHead);
}

// Calls `visit` on every instance of `list`, reading each next link before the visit so that
// the visit may move the instance; at most as many steps as there are instances.
template <typename Visit>
void for_each_instance(std::uint8_t* rdram, std::uint32_t list, Visit visit) {
    // The instance count bounds the walk, so a list whose links form a loop still ends instead of
    // hanging the sound thread.
    const std::uint32_t limit = mem_u32(rdram, g_sound_instance_count.address);
    std::uint32_t at = head_of(rdram, list);
    for (std::uint32_t steps = 0; at != 0 && steps < limit; ++steps) {
        const std::uint32_t next = mem_u32(rdram, at + si::kNext);
        visit(at);
        at = next;
    }
}

void channel_call(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine, std::uint32_t channel) {
    GuestCall(rdram, ctx).u32(channel).call(routine);
}
void channel_value(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine, std::uint32_t channel,
                   float value) {
    GuestCall(rdram, ctx).u32(channel).u32(bits_of(value)).call(routine);
}
// Names a channel only while the state is kSoundVoiced. start_voice stores the result of the
// channel start here even when that result is kNoChannel, so callers test the state before they
// use it.
std::uint32_t channel_of(const std::uint8_t* rdram, std::uint32_t instance) {
    return mem_u32(rdram, instance + si::kChannel);
}

// Gives up the command's claim on its instance; false (after releasing it) when the instance
// was stopped meanwhile.
bool claim(std::uint8_t* rdram, std::uint32_t instance) {
    // The count is one byte and would wrap from 0 to 255, so each command that reaches claim must
    // have raised it once when it was posted. It is lowered before the state test so that the
    // release below no longer counts this command.
    write_u8(rdram, instance + si::kPending, static_cast<std::uint8_t>(mem_u8(rdram, instance + si::kPending) - 1));
    if (state_of(rdram, instance) != kSoundStopped) return true;
    release_sound_instance(rdram, instance);
    return false;
}

// Owner and kind count as well as the number: two owners may sound the same number side by side.
// post_sound_play gives its instances kind 0, so such a play does not match an instance of another
// kind.
bool same_sound(const std::uint8_t* rdram, std::uint32_t a, std::uint32_t b) {
    return mem_u32(rdram, a + si::kSound) == mem_u32(rdram, b + si::kSound) &&
           mem_u32(rdram, a + si::kOwner) == mem_u32(rdram, b + si::kOwner) &&
           mem_u32(rdram, a + si::kKind) == mem_u32(rdram, b + si::kKind);
}

// The older instance of the same sound: a sounding one first, else one still asked for.
std::uint32_t older_of(std::uint8_t* rdram, std::uint32_t instance) {
    std::uint32_t found = 0;
    for_each_instance(rdram, g_sound_voiced_list.address, [&](std::uint32_t other) {
        // The walk has no early exit, so the test of found keeps the first match and lets the
        // remaining visits do nothing. The new instance may be on the list itself and has to be
        // left out.
        if (found == 0 && other != instance && state_of(rdram, other) != kSoundStopped &&
            same_sound(rdram, other, instance)) {
            found = other;
        }
    });
    if (found != 0) return found;
    for_each_instance(rdram, g_sound_active_list.address, [&](std::uint32_t other) {
        if (found == 0 && other != instance && state_of(rdram, other) == kSoundAskedFor &&
            same_sound(rdram, other, instance)) {
            found = other;
        }
    });
    return found;
}

// Takes an instance from kSoundAskedFor to kSoundWaiting; no channel is started here, that is left
// to a later start command. The mode decides what an equal sound does: 0 lets both exist, 2 keeps
// the one found and gives up the new one, and any other value ends the one found in favour of the
// new one.
void play(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t command) {
    const std::uint32_t instance = mem_u32(rdram, command + kSoundCommandInstance);
    // A stop_everything handled between the post and this command can already have released the
    // instance, and the play then ends here.
    if (!claim(rdram, instance)) return;
    write_u32(rdram, instance + si::kVolume, mem_u32(rdram, command + kSoundCommandSecond));
    write_u32(rdram, instance + si::kPan, mem_u32(rdram, command + kSoundCommandThird));
    // Balance and pitch get neutral values first, because start_voice sends them to the channel
    // only when they differ from 0 and 1.
    write_f32(rdram, instance + si::kBalance, 0.0f);
    write_f32(rdram, instance + si::kPitch, 1.0f);
    const std::uint32_t mode = mem_u32(rdram, command + kSoundCommandArgument);
    if (mode != 0) {
        const std::uint32_t older = older_of(rdram, instance);
        if (older != 0 && mode == 2) {
            release_sound_instance(rdram, instance);
            // An instance still in this state has not been through play yet, so it has no channel
            // and only its age is marked.
            if (state_of(rdram, older) == kSoundAskedFor) write_f32(rdram, older + si::kAge, -1.0f);
            return;
        }
        if (older != 0) {
            // Only a voiced instance owns a channel. The stop must come before the release, while
            // the channel number still belongs to this instance.
            if (state_of(rdram, older) == kSoundVoiced) {
                channel_call(rdram, ctx, routine::sound_channel_stop, channel_of(rdram, older));
            }
            release_sound_instance(rdram, older);
        }
    }
    const float balance = mem_f32(rdram, command + kSoundCommandFourth);
    // The unchanged mark (-2.0) has no earlier value to keep on a new instance, so it becomes 0.
    // sound_play posts exactly that mark.
    write_f32(rdram, instance + si::kBalance, balance == kSoundUnchanged ? 0.0f : balance);
    write_u32(rdram, instance + si::kState, kSoundWaiting);
}

// Asks for a channel with the stored number, volume and pan, and on success makes the instance
// voiced. Changes that set_params stored while the instance was waiting take effect here, since
// they are read from the instance and not from the command.
void start_voice(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance) {
    if (!claim(rdram, instance)) return;
    const std::uint32_t channel = GuestCall(rdram, ctx)
                                      .u32(mem_u32(rdram, instance + si::kSound))
                                      .u32(mem_u32(rdram, instance + si::kVolume))
                                      .u32(mem_u32(rdram, instance + si::kPan))
                                      .call(routine::sound_channel_start);
    write_u32(rdram, instance + si::kChannel, channel);
    // Without a channel the instance keeps its list and state, so it is still waiting and can be
    // named by another start command. Its pending count was already lowered by claim.
    if (channel == kNoChannel) return;
    // The removal needs the old value of kList, so that field is rewritten only after the instance
    // has left its former list. Inserting before the current head makes the newest voice the first
    // one a walk of the voiced list meets.
    guest_list_remove(rdram, mem_u32(rdram, instance + si::kList), instance);
    guest_list_insert(rdram, g_sound_voiced_list.address, instance, head_of(rdram, g_sound_voiced_list.address));
    write_u32(rdram, instance + si::kList, g_sound_voiced_list.address);
    const float balance = mem_f32(rdram, instance + si::kBalance);
    const float pitch = mem_f32(rdram, instance + si::kPitch);
    if (balance != 0.0f) channel_value(rdram, ctx, routine::sound_channel_set_balance, channel, balance);
    if (pitch != 1.0f) channel_value(rdram, ctx, routine::sound_channel_set_pitch, channel, pitch);
    // The state changes only once the channel number is stored and the list is right, as other
    // handlers take kSoundVoiced to mean both.
    write_u32(rdram, instance + si::kState, kSoundVoiced);
    write_u32(rdram, instance + si::kAge, mem_u32(rdram, g_game_clock.address));
}

void set_params(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t command) {
    const std::uint32_t instance = mem_u32(rdram, command + kSoundCommandInstance);
    if (!claim(rdram, instance)) return;
    struct Parameter {
        std::uint32_t argument, field, routine;
    };
    // Here the argument slot carries the volume, not a mode or an instance as in other commands.
    // The order of slots must match the one post_sound_params writes.
    constexpr Parameter kParameters[] = {
        {kSoundCommandArgument, si::kVolume, routine::sound_channel_set_volume},
        {kSoundCommandSecond, si::kPan, routine::sound_channel_set_pan},
        {kSoundCommandThird, si::kBalance, routine::sound_channel_set_balance},
        {kSoundCommandFourth, si::kPitch, routine::sound_channel_set_pitch},
    };
    for (const Parameter& p : kParameters) {
        const float value = mem_f32(rdram, command + p.argument);
        // The comparison is exact, which works because -2.0 has an exact float form and is only
        // copied on its way here.
        if (value == kSoundUnchanged) continue;
        // A held voice has pitch 0 on its channel. A new pitch is then only stored, and hold sends
        // it when the hold ends; sending it now would make the held sound run again.
        const bool held_pitch = p.field == si::kPitch && mem_u8(rdram, instance + si::kHeld) != 0;
        if (state_of(rdram, instance) == kSoundVoiced && !held_pitch) {
            channel_value(rdram, ctx, p.routine, channel_of(rdram, instance), value);
        }
        // Stored in every state, so that a waiting instance starts with the new value and
        // post_sound_params can compare later requests against it.
        write_f32(rdram, instance + p.field, value);
    }
}

void drop_voice(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance) {
    if (!claim(rdram, instance)) return;
    channel_call(rdram, ctx, routine::sound_channel_stop, channel_of(rdram, instance));
    // A persistent instance loses its channel but goes back to the queue, so it can be voiced
    // again later; others are given up for good.
    if (mem_u8(rdram, instance + si::kPersistent) != 0) {
        requeue_sound_instance(rdram, instance);
    } else {
        release_sound_instance(rdram, instance);
    }
}

// Unlike drop_voice, this ends persistent instances too, and it also accepts an instance that has
// no channel yet.
void stop(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance) {
    if (!claim(rdram, instance)) return;
    if (state_of(rdram, instance) == kSoundVoiced)
        channel_call(rdram, ctx, routine::sound_channel_stop, channel_of(rdram, instance));
    release_sound_instance(rdram, instance);
}

// Names no single instance, so there is no claim to give up. Instances that other queued commands
// still name are released here all the same, and claim sorts those commands out when they arrive.
void stop_everything(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t sequence = head_of(rdram, g_sound_sequence_list.address);
    // The step limit also ends a walk over a sequence list that loops.
    for (std::uint32_t steps = 0; sequence != 0 && steps < 64; ++steps) {
        write_u8(rdram, sequence + sound_sequence::kStop, 1);
        sequence = mem_u32(rdram, sequence + guest_list::kNext);
    }
    // Marks all active channels at once, which is why the releases below need no channel stop for
    // each instance.
    GuestCall(rdram, ctx).call(routine::sound_channels_stop_all);
    for (std::uint32_t list : {g_sound_voiced_list.address, g_sound_active_list.address}) {
        for_each_instance(rdram, list, [&](std::uint32_t instance) { release_sound_instance(rdram, instance); });
    }
}

// Freezes or resumes sounds through the channel pitch and leaves the stored pitch alone. With a
// stored pitch of 1.5, holding sends 0 and sets the flag, and releasing clears the flag and sends
// 1.5 again.
void hold(std::uint8_t* rdram, GuestCpuContext* ctx, bool on) {
    for_each_instance(rdram, g_sound_voiced_list.address, [&](std::uint32_t instance) {
        const bool voiced = state_of(rdram, instance) == kSoundVoiced;
        if (on) {
            if (voiced) channel_value(rdram, ctx, routine::sound_channel_set_pitch, channel_of(rdram, instance), 0.0f);
            write_u8(rdram, instance + si::kHeld, 1);
        } else if (voiced && mem_u8(rdram, instance + si::kHeld) != 0) {
            write_u8(rdram, instance + si::kHeld, 0);
            channel_value(rdram, ctx, routine::sound_channel_set_pitch, channel_of(rdram, instance),
                          mem_f32(rdram, instance + si::kPitch));
        }
    });
    // Instances without a channel carry only the flag; there is no pitch to change for them yet.
    for_each_instance(rdram, g_sound_active_list.address,
                      [&](std::uint32_t instance) { write_u8(rdram, instance + si::kHeld, on ? 1 : 0); });
}

void fade(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t command) {
    const float seconds = mem_f32(rdram, command + kSoundCommandSecond);
    // Seconds become whole milliseconds, cut toward zero: 0.25 gives 250. A time of -0.5 gives
    // -500 and is then set to -1, which sound_master_fade sees as 0xFFFF after its 16-bit mask.
    std::int32_t time = runtime::guest_convert_to_s32(1000.0f * seconds, runtime::GuestRoundingMode::TowardZero);
    if (time < 0) time = -1;
    // The level goes in f12, where sound_master_fade reads it. The leading 0 below only fills the
    // first integer argument, so that time and the two flags land in the second to fourth.
    runtime::set_fpr_float(*ctx, 12, mem_f32(rdram, command + kSoundCommandArgument));
    GuestCall(rdram, ctx)
        .u32(0)
        .s32(time)
        .s32(static_cast<std::int8_t>(mem_u8(rdram, command + kSoundCommandFlagA)))
        .s32(static_cast<std::int8_t>(mem_u8(rdram, command + kSoundCommandFlagB)))
        .call(routine::sound_master_fade);
}

void load_bank(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t command) {
    const std::int32_t bank = mem_s32(rdram, command + kSoundCommandArgument);
    const std::int32_t current = mem_s32(rdram, g_sound_bank_current.address);
    // A bank is loaded only while the current number is negative, meaning none is loaded. With
    // bank 3 current, a request for bank 5 does nothing until an unload command has been handled.
    if (current == bank || current >= 0) return;
    write_u32(rdram, g_sound_bank_current.address, static_cast<std::uint32_t>(bank));
    GuestCall(rdram, ctx)
        .s32(bank)
        .s32(static_cast<std::int8_t>(mem_u8(rdram, command + kSoundCommandSecond)))
        .call(routine::sound_bank_load);
}

void unload_bank(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_s32(rdram, g_sound_bank_current.address) < 0) return;
    GuestCall(rdram, ctx).u32(0).call(routine::sound_bank_unload);
    // Back to -1, the negative value load_bank needs to see before it accepts another bank.
    write_u32(rdram, g_sound_bank_current.address, 0xFFFFFFFFu);
}

// Checked before the first halfword is read through the message. The upper bound leaves room for a
// whole command record, so its later fields can be read as well.
bool readable_message(std::uint32_t message) {
    return message >= runtime::kGuestMemoryBase && message <= runtime::kGuestRamEnd - kSoundCommandSize;
}

}  // namespace

void handle_sound_command(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t command) {
    // Start, drop and stop carry their instance in the argument slot. Play and set-params need
    // that slot for the mode and the volume, so they name the instance in a slot of its own and
    // get the whole record.
    const std::uint32_t argument = mem_u32(rdram, command + kSoundCommandArgument);
    switch (mem_u8(rdram, command + kSoundCommandNumber)) {
        case kSoundCmdLoadBank:
            load_bank(rdram, ctx, command);
            break;
        case kSoundCmdUnloadBank:
            unload_bank(rdram, ctx);
            break;
        case kSoundCmdPlay:
            play(rdram, ctx, command);
            break;
        case kSoundCmdStartVoice:
            start_voice(rdram, ctx, argument);
            break;
        case kSoundCmdSetParams:
            set_params(rdram, ctx, command);
            break;
        case kSoundCmdDropVoice:
            drop_voice(rdram, ctx, argument);
            break;
        case kSoundCmdStop:
            stop(rdram, ctx, argument);
            break;
        case kSoundCmdStopEverything:
            stop_everything(rdram, ctx);
            break;
        case kSoundCmdHold:
            hold(rdram, ctx, true);
            break;
        case kSoundCmdReleaseHold:
            hold(rdram, ctx, false);
            break;
        case kSoundCmdFade:
            fade(rdram, ctx, command);
            break;
        case kSoundCmdEngineOption:
            GuestCall(rdram, ctx)
                .s32(static_cast<std::int8_t>(mem_u8(rdram, command + kSoundCommandArgument)))
                .call(routine::sound_channel_post_option);
            break;
        default:
            break;
    }
}

void entity_ai_pathfind(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The queue must exist before it is given to the scheduler, which sends its notices there from
    // then on.
    GuestCall(rdram, ctx)
        .u32(g_sound_cmd_queue.address)
        .u32(g_sound_cmd_queue_buffer.address)
        .u32(kSoundCommandCount)
        .call(os::kCreateMesgQueue);
    // The client record stays on this thread's stack for good: the thread never returns.
    runtime::GuestStackFrame client(ctx, kSchedClientSize);
    GuestCall(rdram, ctx)
        .u32(g_scheduler.address)
        .u32(client.address())
        .u32(g_sound_cmd_queue.address)
        .call(sched_client_add);
    runtime::GuestStackFrame slot(ctx, 8);
    for (;;) {
        GuestCall(rdram, ctx).u32(g_sound_cmd_queue.address).u32(slot.address()).s32(os::kBlock).call(os::kRecvMesg);
        const std::uint32_t message = mem_u32(rdram, slot.address());
        if (!readable_message(message)) continue;
        const std::int16_t mark = runtime::mem_s16(rdram, message);
        if (mark == kRetraceNotice) {
            // The retrace update is called without the sound lock; only commands are handled under
            // it.
            GuestCall(rdram, ctx).call(routine::sound_retrace_update);
            continue;
        }
        if (mark != kCommandMark) continue;
        take_queue_lock(rdram, ctx, g_sound_lock.address);
        if (mem_u8(rdram, message + kSoundCommandNumber) < kCommandNumbers) handle_sound_command(rdram, ctx, message);
        // Cleared for unknown numbers too, otherwise the record would stay taken. Posters pick
        // records under the same lock, so none can reuse this one while it is still being read.
        write_u8(rdram, message + kSoundCommandInUse, 0);
        give_queue_lock(rdram, ctx, g_sound_lock.address);
    }
}

void sound_master_fade(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const float level = runtime::fpr_float(*ctx, 12);
    const std::uint32_t time = runtime::arg_u32(rdram, ctx, 1) & 0xFFFFu;
    const bool to_fader21 = runtime::arg_u32(rdram, ctx, 2) != 0;
    const bool to_fader22 = runtime::arg_u32(rdram, ctx, 3) != 0;
    // Scales the level to 0..127 and cuts the fraction: level 0.5 gives 63.5 and so 63. The faders
    // get separate calls because only fader 21 is multiplied by the stored scale; with level 1 and
    // a scale of 0.5 it gets 63 while fader 22 gets 127.
    const auto fade_to = [&](float scaled, std::uint32_t fader21, std::uint32_t fader22) {
        const std::int32_t value = runtime::guest_convert_to_s32(scaled, runtime::GuestRoundingMode::TowardZero);
        GuestCall(rdram, ctx)
            .u32(static_cast<std::uint32_t>(value) & 0xFFu)
            .u32(time)
            .u32(fader21)
            .u32(fader22)
            .call(routine::sound_engine_fade_21_22);
    };
    if (to_fader21) fade_to(127.0f * level * mem_f32(rdram, kSoundFadeScale), 1, 0);
    if (to_fader22) fade_to(127.0f * level, 0, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSoundCommandServerRows[] = {
    {routine::sound_master_fade, sound_master_fade, 0},
    {routine::entity_ai_pathfind, entity_ai_pathfind, 0},
};

}  // namespace

// Lists the two routines with a guest address; handle_sound_command is called directly and has no
// row.
runtime::GuestFunctionRows sound_command_server_rows() { return kSoundCommandServerRows; }

}  // namespace game
