// The game's sound channels and their request queue. Requests are queued at the head and
// carried out from the tail, oldest first, once per retrace; a channel whose request had to
// wait is busy for the rest of that update, so its later requests keep their order. A stop of
// a channel the engine never started cancels everything queued for it at once. Voices given
// back return to the start budget five updates later, so an engine voice is not reused while
// its sound may still be ending.
#include "game/core_services/sound_channels.h"

#include "game/core_services/guest_lists.h"
#include "game/core_services/sound_controls.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace sc = sound_channel;
namespace rq = sound_request;

// The shared "nothing here" value: a failed start returns it, a channel without an engine sound
// stores it as its engine handle, and the engine's alive call is compared against it.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// A handle is the serial shifted left by eight over the channel index, so the serial has 24 bits
// to use.
constexpr std::uint32_t kLastSerial = 0xFFFFFF;
// Counted in updates, as a request is tried at most once per update. Starts are exempt from this
// limit.
constexpr std::uint8_t kMostRetries = 10;
constexpr std::uint32_t kHistory = 5;

// Truncated toward zero; a negative value becomes all ones before its low bits are taken.
std::uint32_t truncated(float value, std::uint32_t mask) {
    // Range is not clamped: 127.0 gives 127, 381.0 under mask 0xFF keeps only its low byte, 125,
    // and -2.0 gives 255. Callers that can go negative and want 0 have to clamp first.
    const std::int32_t whole = runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
    return (whole < 0 ? kNone : static_cast<std::uint32_t>(whole)) & mask;
}

std::uint32_t channel_count(const std::uint8_t* rdram) { return mem_u32(rdram, g_sound_channel_count.address); }
std::uint32_t channel_at(const std::uint8_t* rdram, std::uint32_t index) {
    return mem_u32(rdram, g_sound_channels.address) + sc::kSize * index;
}

// The channel a handle names while it still carries it, else 0.
std::uint32_t channel_of_handle(const std::uint8_t* rdram, std::uint32_t handle) {
    // A failed start hands its caller kNone, so that value has to be accepted here and find
    // nothing. The second test covers the time before the channel array exists.
    if (handle == kNone || mem_u32(rdram, g_sound_channels.address) == 0) return 0;
    // The low byte is the index and the rest the serial: 0x1203 is channel 3 with serial 0x12.
    const std::uint32_t index = handle & 0xFFu;
    if (index >= channel_count(rdram)) return 0;
    const std::uint32_t channel = channel_at(rdram, index);
    // The whole handle is compared, serial included. If channel 3 was 0x503 and has since been
    // started again as 0x903, a caller still holding 0x503 gets 0 and cannot touch the newer
    // sound.
    return mem_u32(rdram, channel + sc::kHandle) == handle ? channel : 0;
}

std::uint32_t list_head(const std::uint8_t* rdram, std::uint32_t list) {
    return mem_u32(rdram, list + guest_list::kHead);
}
std::uint32_t list_tail(const std::uint8_t* rdram, std::uint32_t list) {
    return mem_u32(rdram, list + guest_list::kTail);
}

// Takes the request that has been free the longest and leaves it on neither list, so the caller
// must pass it to queue_request or it is lost to the pool. Returns 0 when the pool is empty. The
// four value fields still hold what the last user wrote, so the caller sets those its type reads.
std::uint32_t take_request(std::uint8_t* rdram, std::uint8_t type, std::uint32_t channel) {
    const std::uint32_t request = list_tail(rdram, g_sound_request_free_list.address);
    if (request == 0) return 0;
    write_u8(rdram, request + rq::kRetries, 0);
    guest_list_remove(rdram, g_sound_request_free_list.address, request);
    write_u8(rdram, request + rq::kType, type);
    write_u32(rdram, request + rq::kChannel, channel);
    return request;
}

// The request must be on the queue. Its links are rewritten by the move, so a loop walking the
// queue has to read the previous link before calling this.
void free_request(std::uint8_t* rdram, std::uint32_t request) {
    guest_list_remove(rdram, g_sound_request_list.address, request);
    guest_list_insert(rdram, g_sound_request_free_list.address, request,
                      list_head(rdram, g_sound_request_free_list.address));
}

// Gives back every queued request of the channel.
void free_requests_of(std::uint8_t* rdram, std::uint32_t channel) {
    std::uint32_t request = list_tail(rdram, g_sound_request_list.address);
    // The step limit ends the walk even if damaged links form a ring.
    for (std::uint32_t steps = 0; request != 0 && steps < 4096; ++steps) {
        const std::uint32_t previous = mem_u32(rdram, request + guest_list::kPrevious);
        if (mem_u32(rdram, request + rq::kChannel) == channel) free_request(rdram, request);
        request = previous;
    }
}

// Takes over a request from take_request: it ends up either on the queue or back in the pool. The
// type is tested before the channel is read because option requests carry channel 0.
void queue_request(std::uint8_t* rdram, std::uint32_t request) {
    const std::uint32_t channel = mem_u32(rdram, request + rq::kChannel);
    if (mem_u8(rdram, request + rq::kType) == rq::kStop && mem_u8(rdram, channel + sc::kStarted) == 0) {
        // The stop itself is not on the queue yet, so this frees only the earlier requests, the
        // waiting start among them; the stop is returned to the pool separately below. No voice is
        // given back, since the budget is charged only once the engine has started a sound.
        free_requests_of(rdram, channel);
        write_u8(rdram, channel + sc::kActive, 0);
        write_u32(rdram, channel + sc::kHandle, 0);
        guest_list_insert(rdram, g_sound_request_free_list.address, request,
                          list_head(rdram, g_sound_request_free_list.address));
        return;
    }
    guest_list_insert(rdram, g_sound_request_list.address, request, list_head(rdram, g_sound_request_list.address));
}

// Finds the one request that further parameter changes of this channel are merged into. It may be
// new or one the engine has already put off.
std::uint32_t queued_parameters(const std::uint8_t* rdram, std::uint32_t channel) {
    std::uint32_t request = list_tail(rdram, g_sound_request_list.address);
    for (std::uint32_t steps = 0; request != 0 && steps < 4096; ++steps) {
        if (mem_u32(rdram, request + rq::kChannel) == channel &&
            mem_u8(rdram, request + rq::kType) == rq::kParameters) {
            return request;
        }
        request = mem_u32(rdram, request + guest_list::kPrevious);
    }
    return 0;
}

// Writes one value, as raw float bits, into the channel's waiting parameter request, creating that
// request if there is none. A stale handle or an empty pool drops the change silently.
void set_parameter(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t field) {
    const std::uint32_t channel = channel_of_handle(rdram, arg_u32(rdram, ctx, 0));
    if (channel == 0) return;
    const std::uint32_t bits = arg_u32(rdram, ctx, 1);
    std::uint32_t request = queued_parameters(rdram, channel);
    if (request == 0) {
        request = take_request(rdram, rq::kParameters, channel);
        if (request == 0) return;
        // A reused request holds old values; without this fill, setting only the volume would also
        // send an earlier sound's pan, balance and pitch.
        for (std::uint32_t f : {rq::kVolume, rq::kPan, rq::kBalance, rq::kPitch}) {
            write_f32(rdram, request + f, kSoundUnchanged);
        }
        write_u32(rdram, request + field, bits);
        queue_request(rdram, request);
        return;
    }
    write_u32(rdram, request + field, bits);
}

std::uint32_t engine_call(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine, std::uint32_t handle,
                          std::uint32_t value) {
    return GuestCall(rdram, ctx).u32(handle).u32(value).call(routine);
}
// The engine answers kNone for a handle whose sound has ended.
bool engine_alive(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t handle) {
    return GuestCall(rdram, ctx).u32(handle).call(routine::sound_engine_handle_alive) != kNone;
}

std::uint32_t history(const std::uint8_t* rdram, std::uint32_t k) {
    return mem_u32(rdram, g_sound_voice_release_history.address + 4 * k);
}
// Entry 0 collects the voices released since the last shift. Nothing is added to the budget here;
// advance_budget does that when the count reaches the last entry.
void voice_given_back(std::uint8_t* rdram) {
    write_u32(rdram, g_sound_voice_release_history.address, history(rdram, 0) + 1);
}
// Frees the slot for the next start and releases its voice. Call it once per started sound, as
// each call adds a voice to the history and a second one would raise the budget above what was
// taken.
void close_channel(std::uint8_t* rdram, std::uint32_t channel) {
    write_u8(rdram, channel + sc::kActive, 0);
    write_u32(rdram, channel + sc::kHandle, 0);
    voice_given_back(rdram);
}

bool engine_start(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t channel, float volume, float pan) {
    const std::uint32_t handle = GuestCall(rdram, ctx)
                                     .u32(mem_u32(rdram, channel + sc::kSound) & 0xFFFFu)
                                     .u32(255)
                                     .u32(255)
                                     .call(routine::sound_engine_play);
    // Stored even on failure, so the channel then reads as having no engine sound. kStarted stays
    // 0 in that case, and a stop can still cancel the waiting start in queue_request.
    write_u32(rdram, channel + sc::kEngineHandle, handle);
    if (handle == kNone) return false;
    engine_call(rdram, ctx, routine::sound_engine_handle_set_volume, handle, truncated(127.0f * volume, 0xFF));
    // Pan runs from -1 to 1 and is mapped to 0 to 127: -1 gives 0, 0 gives 63 (63.5 truncated) and
    // 1 gives 127.
    engine_call(rdram, ctx, routine::sound_engine_handle_set_pan, handle,
                truncated(127.0f * 0.5f * (pan + 1.0f), 0xFF));
    write_u8(rdram, channel + sc::kStarted, 1);
    return true;
}

// True when every field went to the engine.
bool send_parameters(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t request, std::uint32_t channel) {
    const std::uint32_t handle = mem_u32(rdram, channel + sc::kEngineHandle);
    // There is no engine sound to address, so the request counts as done and is freed instead of
    // being retried.
    if (handle == kNone) return true;
    struct Field {
        std::uint32_t offset, routine;
    };
    constexpr Field kFields[] = {{rq::kVolume, routine::sound_engine_handle_set_volume},
                                 {rq::kPan, routine::sound_engine_handle_set_pan},
                                 {rq::kBalance, routine::sound_engine_handle_set_control_131},
                                 {rq::kPitch, routine::sound_engine_handle_set_control14}};
    for (const Field& f : kFields) {
        const float value = mem_f32(rdram, request + f.offset);
        if (value == kSoundUnchanged) continue;
        std::uint32_t sent;
        if (f.offset == rq::kVolume) {
            sent = truncated(127.0f * value, 0xFF);
        } else if (f.offset == rq::kPitch) {
            const float scaled = 8192.0f * value - 1.0f;
            // Pitch 1.0 gives 8191 and 2.0 gives 16383. Pitch 0 gives -1, which truncated would
            // turn into 65535, the highest value instead of the lowest, hence the clamp.
            sent = truncated(scaled > 0.0f ? scaled : 0.0f, 0xFFFF);
        } else {
            sent = truncated(127.0f * 0.5f * (value + 1.0f), 0xFF);
        }
        // A non-zero answer means the engine did not take the value. The whole request stays
        // queued, so fields sent before this one are sent again on the next try.
        if (engine_call(rdram, ctx, f.routine, handle, sent) != 0) return false;
    }
    return true;
}

// kDone frees the request. kDeferred leaves it in place, counts a retry and holds back the
// channel's later requests for this update.
enum class Outcome { kDone, kDeferred };

Outcome carry_out(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t request, std::uint32_t channel) {
    switch (mem_u8(rdram, request + rq::kType)) {
        case rq::kStart: {
            // Read as signed, so a budget below zero also holds starts back.
            if (mem_s32(rdram, g_sound_voice_budget.address) < 1) return Outcome::kDeferred;
            if (!engine_start(rdram, ctx, channel, mem_f32(rdram, request + rq::kVolume),
                              mem_f32(rdram, request + rq::kPan))) {
                return Outcome::kDeferred;
            }
            // Charged only after the engine accepted the sound; a refused start waits without
            // using up a voice.
            write_u32(rdram, g_sound_voice_budget.address, mem_u32(rdram, g_sound_voice_budget.address) - 1);
            return Outcome::kDone;
        }
        case rq::kStop: {
            const std::uint32_t handle = mem_u32(rdram, channel + sc::kEngineHandle);
            if (handle == kNone) {
                close_channel(rdram, channel);
                return Outcome::kDone;
            }
            // kEngineStop records that the engine accepted the stop, so later tries skip the call
            // and only ask whether the sound has ended.
            if (mem_u8(rdram, channel + sc::kEngineStop) == 0 &&
                GuestCall(rdram, ctx).u32(handle).call(routine::sound_engine_handle_stop) != 0) {
                return Outcome::kDeferred;
            }
            write_u8(rdram, channel + sc::kEngineStop, 1);
            // The slot stays taken until the sound is really gone; closing it earlier would
            // release a voice the engine is still using.
            if (engine_alive(rdram, ctx, handle)) return Outcome::kDeferred;
            close_channel(rdram, channel);
            return Outcome::kDone;
        }
        case rq::kParameters:
            return send_parameters(rdram, ctx, request, channel) ? Outcome::kDone : Outcome::kDeferred;
        case rq::kOption:
            // The option value travels in the volume field as a float. Option requests have no
            // channel, so nothing here may read one.
            GuestCall(rdram, ctx)
                .u32(truncated(mem_f32(rdram, request + rq::kVolume), 0xFF))
                .call(routine::sound_engine_set_option_byte);
            return Outcome::kDone;
        default:
            return Outcome::kDone;
    }
}

// A voice released during update N is counted in entry 0, moves up one entry in each of updates
// N+1 to N+4, and is added to the budget at the start of update N+5.
void advance_budget(std::uint8_t* rdram) {
    write_u32(rdram, g_sound_voice_budget.address, mem_u32(rdram, g_sound_voice_budget.address) + history(rdram, 4));
    // Runs from the top down so that each count is copied before it is overwritten; going upward
    // would spread entry 0 over the whole history.
    for (std::uint32_t k = kHistory - 1; k > 0; --k) {
        write_u32(rdram, g_sound_voice_release_history.address + 4 * k, history(rdram, k - 1));
    }
    write_u32(rdram, g_sound_voice_release_history.address, 0);
}

// Queues part of a requested stop of every marked channel per update. The flag stays set when the
// quota ends the pass, and the next update carries on with the rest, because channels already
// stopped are skipped as stopping or inactive.
void spread_stop_all(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_sound_stop_all.address) == 0) return;
    const std::uint32_t count = channel_count(rdram);
    const std::uint32_t quota = count / 4;
    std::uint32_t counted = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t channel = channel_at(rdram, i);
        if (mem_u8(rdram, channel + sc::kActive) == 0 || mem_u8(rdram, channel + sc::kStopAll) == 0 ||
            mem_u8(rdram, channel + sc::kStopping) != 0) {
            continue;
        }
        // The match that reaches the quota ends the pass before it is stopped: with 32 channels
        // the quota is 8, so seven are stopped per update. Below four channels the quota is 0,
        // which the count never equals, and one pass handles them all.
        if (++counted == quota) return;
        GuestCall(rdram, ctx).u32(mem_u32(rdram, channel + sc::kHandle)).call(sound_channel_stop);
    }
    write_u8(rdram, g_sound_stop_all.address, 0);
}

// Closes channels whose sound ended without waiting for a stop to be carried out. It also finishes
// a stop whose request was dropped after too many retries.
void notice_finished(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < channel_count(rdram); ++i) {
        const std::uint32_t channel = channel_at(rdram, i);
        if (mem_u8(rdram, channel + sc::kActive) == 0 || mem_u8(rdram, channel + sc::kStarted) == 0) continue;
        if (engine_alive(rdram, ctx, mem_u32(rdram, channel + sc::kEngineHandle))) continue;
        // Has to come before the slot is reopened. A request left behind would act on the next
        // sound in this channel, and a leftover stop would release the same voice twice.
        free_requests_of(rdram, channel);
        close_channel(rdram, channel);
    }
}

void carry_out_requests(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t request = list_tail(rdram, g_sound_request_list.address);
    for (std::uint32_t steps = 0; request != 0 && steps < 4096; ++steps) {
        // Saved first because free_request relinks the request into the free list.
        const std::uint32_t previous = mem_u32(rdram, request + guest_list::kPrevious);
        const std::uint32_t channel = mem_u32(rdram, request + rq::kChannel);
        const std::uint8_t type = mem_u8(rdram, request + rq::kType);
        // Once a stop is pending, other changes to the channel are pointless and are dropped
        // without reaching the engine.
        if (channel != 0 && mem_u8(rdram, channel + sc::kStopping) != 0 && type != rq::kStop) {
            free_request(rdram, request);
        } else if (channel == 0 || mem_u8(rdram, channel + sc::kBusy) == 0) {
            if (carry_out(rdram, ctx, request, channel) == Outcome::kDone) {
                free_request(rdram, request);
            } else {
                const auto retries = static_cast<std::uint8_t>(mem_u8(rdram, request + rq::kRetries) + 1);
                write_u8(rdram, request + rq::kRetries, retries);
                if (channel != 0) write_u8(rdram, channel + sc::kBusy, 1);
                // The tenth deferral drops the request, so an engine that keeps refusing cannot
                // block the channel for good. A dropped start would leave the channel active but
                // never started, a state notice_finished skips, so starts wait as long as they
                // need.
                if (retries >= kMostRetries && type != rq::kStart) free_request(rdram, request);
            }
        }
        request = previous;
    }
    // Lets the channels that still have requests waiting try again in the next update.
    for (request = list_tail(rdram, g_sound_request_list.address); request != 0;
         request = mem_u32(rdram, request + guest_list::kPrevious)) {
        const std::uint32_t channel = mem_u32(rdram, request + rq::kChannel);
        if (channel != 0) write_u8(rdram, channel + sc::kBusy, 0);
    }
}

}  // namespace

void sound_channel_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t sound = arg_u32(rdram, ctx, 0);
    std::uint32_t channel = 0;
    for (std::uint32_t i = 0;
         sound != kNone && mem_u32(rdram, g_sound_channels.address) != 0 && i < channel_count(rdram) && i < 256; ++i) {
        if (mem_u8(rdram, channel_at(rdram, i) + sc::kActive) == 0) {
            channel = channel_at(rdram, i);
            break;
        }
    }
    // The pool is checked before the channel is changed. This is what allows the result of
    // take_request below to be used without a test, and a failed start leaves no half-claimed
    // slot.
    if (channel == 0 || list_tail(rdram, g_sound_request_free_list.address) == 0) {
        runtime::return_u32(ctx, kNone);
        return;
    }
    const std::uint32_t index = (channel - channel_at(rdram, 0)) / sc::kSize;
    write_u32(rdram, channel + sc::kEngineHandle, kNone);
    write_u8(rdram, channel + sc::kActive, 1);
    // Clears bytes 1 to 5 together, so no flag of the slot's last sound survives. A leftover
    // kStopping would make the update discard the new start.
    for (std::uint32_t b = sc::kStarted; b <= sc::kBusy; ++b) write_u8(rdram, channel + b, 0);
    const std::uint32_t serial = mem_u32(rdram, g_sound_channel_serial.address);
    // Serial 5 on channel 3 gives 0x503.
    const std::uint32_t handle = (serial << 8) | index;
    write_u32(rdram, channel + sc::kHandle, handle);
    // Wraps to 1, not 0: with serial 0 the handle for channel 0 would be 0, the value that marks a
    // closed channel.
    write_u32(rdram, g_sound_channel_serial.address, serial < kLastSerial ? serial + 1 : 1);
    const std::uint32_t request = take_request(rdram, rq::kStart, channel);
    write_u32(rdram, channel + sc::kSound, sound);
    // The float bits are copied unconverted. A start reads only volume and pan, so balance and
    // pitch are left unset.
    write_u32(rdram, request + rq::kVolume, arg_u32(rdram, ctx, 1));
    write_u32(rdram, request + rq::kPan, arg_u32(rdram, ctx, 2));
    queue_request(rdram, request);
    runtime::return_u32(ctx, handle);
}

void sound_channel_stop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t channel = channel_of_handle(rdram, arg_u32(rdram, ctx, 0));
    if (channel == 0) return;
    // Taken before the channel is marked, so with an empty pool the channel and its handle stay as
    // they were and the caller can ask again.
    const std::uint32_t request = take_request(rdram, rq::kStop, channel);
    if (request == 0) return;
    write_u8(rdram, channel + sc::kStopping, 1);
    // The handle dies at once, though the sound may play on for some updates: later setters and
    // stops find no channel, and sound_channel_is_playing answers 0.
    write_u32(rdram, channel + sc::kHandle, 0);
    queue_request(rdram, request);
}

void sound_channel_set_volume(std::uint8_t* rdram, GuestCpuContext* ctx) { set_parameter(rdram, ctx, rq::kVolume); }
void sound_channel_set_pan(std::uint8_t* rdram, GuestCpuContext* ctx) { set_parameter(rdram, ctx, rq::kPan); }
void sound_channel_set_balance(std::uint8_t* rdram, GuestCpuContext* ctx) { set_parameter(rdram, ctx, rq::kBalance); }
void sound_channel_set_pitch(std::uint8_t* rdram, GuestCpuContext* ctx) { set_parameter(rdram, ctx, rq::kPitch); }

void sound_channel_post_option(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto value = static_cast<std::int8_t>(arg_u32(rdram, ctx, 0));
    // Unlike the parameters, options are not merged: each call takes its own request.
    const std::uint32_t request = take_request(rdram, rq::kOption, 0);
    if (request == 0) return;
    write_f32(rdram, request + rq::kVolume, static_cast<float>(value));
    queue_request(rdram, request);
}

void sound_channel_is_playing(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t channel = channel_of_handle(rdram, arg_u32(rdram, ctx, 0));
    std::uint32_t playing = 0;
    if (channel != 0) {
        // A sound whose start is still waiting counts as playing, so a caller polling right after
        // the start does not take it for finished.
        playing = mem_u8(rdram, channel + sc::kStarted) == 0 ||
                          engine_alive(rdram, ctx, mem_u32(rdram, channel + sc::kEngineHandle))
                      ? 1
                      : 0;
    }
    runtime::return_u32(ctx, playing);
}

// The order matters. The budget moves first, so voices released later in this update enter an
// emptied entry 0. Stops are spread before the queue is walked and can be carried out in the same
// update. Finished sounds are cleared before requests run, so none is sent to a sound already
// found dead.
void sound_channels_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_sound_channels_ready.address) == 0) return;
    advance_budget(rdram);
    spread_stop_all(rdram, ctx);
    notice_finished(rdram, ctx);
    carry_out_requests(rdram, ctx);
}

// A second guest entry point with the same effect. Calling both in one retrace would advance the
// voice history twice and shorten the delay.
void sound_channels_run(std::uint8_t* rdram, GuestCpuContext* ctx) { sound_channels_update(rdram, ctx); }

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSoundChannelRows[] = {
    {routine::sound_channel_post_option, sound_channel_post_option, 0},
    {routine::sound_channel_set_pitch, sound_channel_set_pitch, 0},
    {routine::sound_channel_stop, sound_channel_stop, 0},
    {routine::sound_channel_set_balance, sound_channel_set_balance, 0},
    {routine::sound_channel_set_pan, sound_channel_set_pan, 0},
    {routine::sound_channel_set_volume, sound_channel_set_volume, 0},
    {routine::sound_channel_start, sound_channel_start, 0},
    {routine::sound_channels_update, sound_channels_update, 0},
    {routine::sound_channels_run, sound_channels_run, 0},
    {routine::sound_channel_is_playing, sound_channel_is_playing, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_channel_rows() { return kSoundChannelRows; }

}  // namespace game
