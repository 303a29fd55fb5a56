// The sound driver: starting and stopping the engine, and the audio thread. The engine start
// keeps its four register arguments in its caller's argument slots; that block is what the
// driver passes around, and its first word turns from the requested rate into the rate the
// audio interface granted. The driver with thread creates the audio thread, which owns the
// output ring: it queues buffer 0 at its start and the next buffer of the ring on every
// audio-interface event. The buffers themselves are filled by the audio frame routine, which
// the game calls once the driver has installed it.
#include "game/sound/sound_driver.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/audio_frame.h"
#include "game/sound/delay_effect.h"
#include "game/sound/engine_reset.h"
#include "game/sound/player_control.h"
#include "game/sound/sample_fetch.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_groups.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_records.h"
#include "game/sound/sound_registries.h"
#include "game/sound/sound_services.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// The audio thread picks one of these two ring lengths when it starts. A low output rate halves
// the choice, so the four possible lengths are 24, 16, 12 and 8 buffers.
constexpr std::uint32_t kLongRingBuffers = 24;
constexpr std::uint32_t kShortRingBuffers = 16;
// The comparison is strictly below, so a granted rate of 22050 halves the ring and 22051 does not.
constexpr std::uint32_t kHalvedRingBelowRate = 22051;
// This bit sits just above the four cache class bits 0x10000 to 0x80000, so one flags word carries
// both choices independently.
constexpr std::uint32_t kLongRingFlag = 1u << 20;
constexpr std::uint32_t kInfoTextMax = 256;

// The block is a guest address, not a copy of the arguments. A rate written through it during the
// start is therefore seen by every later reader of the block, while the other three fields are
// plain values fixed at the call.
struct StartArguments {
    std::uint32_t block;  // the caller's four argument slots
    std::uint32_t voices;
    std::uint32_t delay_ms;
    std::uint32_t flags;
};

// The driver starts, by what they do besides the common steps.
enum class DriverStart { with_thread, without_thread };

void start_driver(std::uint8_t* rdram, GuestCpuContext* ctx, DriverStart kind, const StartArguments& arguments);

// Steps 1 to 5 of the engine start, shared by both kinds.
void start_engine(std::uint8_t* rdram, GuestCpuContext* ctx, DriverStart kind) {
    // In the MIPS calling convention the caller reserves 16 bytes at its stack pointer for a0 to
    // a3. The loop fills exactly those bytes, so arguments 4 and 5, at sp+16 and sp+20, are still
    // intact when they are read below.
    const std::uint32_t block = runtime::guest_address(ctx->r[runtime::kSp]);
    for (int i = 0; i < 4; ++i) write_u32(rdram, block + 4u * static_cast<std::uint32_t>(i), arg_u32(rdram, ctx, i));
    const std::uint32_t voices = arg_u32(rdram, ctx, 1) & 0xFFu;
    const std::uint32_t delay_ms = arg_u32(rdram, ctx, 4) & 0xFFFFu;
    const std::uint32_t flags = arg_u32(rdram, ctx, 5);
    // The started flag stays 0 until init_engine_parts has finished. Group pushes, group starts
    // and shutdowns test it, so they are refused while the engine is half built.
    write_u8(rdram, g_sound_engine_started.address, 0);
    // A count above kSoundMaxVoices is replaced by 32 rather than refused. The stored byte is read
    // back for the driver call, so the driver receives the limited count and not the raw argument.
    write_u8(rdram, g_sound_voice_count.address, static_cast<std::uint8_t>(voices <= kSoundMaxVoices ? voices : 32));
    write_u8(rdram, g_sound_engine_option_a.address, static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2)));
    write_u8(rdram, g_sound_engine_option_b.address, static_cast<std::uint8_t>(arg_u32(rdram, ctx, 3)));
    start_driver(rdram, ctx, kind, {block, mem_u8(rdram, g_sound_voice_count.address), delay_ms, flags});
    // The first word of the block is read only now, after start_driver has replaced the requested
    // rate with the granted one. Moving this read above start_driver would hand the requested rate
    // to the engine parts.
    GuestCall(rdram, ctx).u32(mem_u32(rdram, block)).call(sound_engine_parts_init);
    runtime::return_u32(ctx, 0);
}

// Clears the bookkeeping of groups, registries, players, stream voices and positional lists, and
// raises the started flag as its last step. Nothing is released for groups that were still pushed;
// they are simply forgotten together with the registries they filled.
void init_engine_parts(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t rate) {
    reset_group_count(rdram);
    reset_registries(rdram);
    reset_players(rdram);
    write_u8(rdram, g_sound_engine_busy.address, 0);
    reset_engine(rdram, ctx, rate);
    clear_stream_voices(rdram);
    clear_positional_lists(rdram);
    write_u8(rdram, g_sound_engine_started.address, 1);
}

// osAiSetFrequency with the block's requested rate; the granted rate replaces it.
void set_output_rate(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t block) {
    const std::uint32_t rate = GuestCall(rdram, ctx).u32(mem_u32(rdram, block)).call(os::kAiSetFrequency);
    // The granted rate is kept twice: the global is what the audio thread compares with the
    // halving threshold, and the block is where synth_init and start_engine read it.
    write_u32(rdram, g_sound_output_rate.address, rate);
    write_u32(rdram, block, rate);
}

// Everything the new thread depends on must exist before the final start call: the queue it
// receives from, the output rate that decides its ring length, and the long ring byte that
// start_driver has already written.
void start_audio_thread(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t block) {
    // The event delivers the address of this byte, not its value, and handle_ai_message reads the
    // kind through that address. The byte is therefore filled in before the event is bound to the
    // queue.
    write_u8(rdram, g_sound_ai_event_msg.address, kSoundAiEventMessage);
    sound_create_queue(rdram, ctx, g_sound_ai_queue.address, g_sound_ai_messages.address, kSoundAiQueueSlots);
    GuestCall(rdram, ctx)
        .u32(kSoundAiEvent)
        .u32(g_sound_ai_queue.address)
        .u32(g_sound_ai_event_msg.address)
        .call(os::kSetEventMesg);
    set_output_rate(rdram, ctx, block);
    const std::uint32_t stack = sound_allocate(rdram, ctx, kSoundAudioStackBytes, kSoundAllocateAligned);
    // The base address is remembered because sound_driver_stop_thread frees the stack through it.
    write_u32(rdram, g_sound_audio_stack.address, stack);
    // osCreateThread takes the upper end of the stack, since MIPS stacks grow downward; hence the
    // base plus its size. The entry point is a guest address, and the thread does not run until
    // osStartThread.
    GuestCall(rdram, ctx)
        .u32(g_sound_audio_thread.address)
        .s32(kSoundAudioThreadId)
        .u32(routine::func_80010A40)
        .u32(0)
        .u32(stack + kSoundAudioStackBytes)
        .s32(kSoundAudioThreadPriority)
        .call(os::kCreateThread);
    GuestCall(rdram, ctx).u32(g_sound_audio_thread.address).call(os::kStartThread);
}

// The rate must be settled before synth_init runs, because synth_init sizes its memory and its
// tick length from the first word of the block. Both branches therefore call set_output_rate, one
// of them through start_audio_thread.
void start_driver(std::uint8_t* rdram, GuestCpuContext* ctx, DriverStart kind, const StartArguments& arguments) {
    // A halt flag left from an earlier run would make the new audio thread drop its messages, so
    // it is cleared before that thread exists.
    if (kind == DriverStart::with_thread) write_u8(rdram, g_sound_halt_flag.address, 0);
    init_sound_lock(rdram, ctx);
    if (kind == DriverStart::with_thread) {
        // Written before the thread starts, because the thread reads it once, on entry, to choose
        // its ring length.
        write_u8(rdram, g_sound_long_ring.address, (arguments.flags & kLongRingFlag) != 0 ? 1 : 0);
        start_audio_thread(rdram, ctx, arguments.block);
    } else {
        // This branch sets the rate only: it creates no event queue, output ring or audio thread.
        set_output_rate(rdram, ctx, arguments.block);
    }
    GuestCall(rdram, ctx)
        .u32(arguments.block)
        .u32(arguments.voices)
        .u32(arguments.delay_ms)
        .u32(cache_class_from_flags(arguments.flags))
        .call(synth_init);
}

// Here a0 already points at an argument block supplied by the caller, and its first word is
// overwritten with the granted rate. Unlike start_engine, this path does not limit the voice count
// itself; synth_init does that.
void driver_start_entry(std::uint8_t* rdram, GuestCpuContext* ctx, DriverStart kind) {
    start_driver(rdram, ctx, kind,
                 {arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3)});
    runtime::return_u32(ctx, 0);
}

// Engine ticks per second are 60: rate / 60 / 192 blocks, rounded.
std::uint32_t blocks_per_tick(std::uint32_t rate) {
    // Adding 0.5 and then cutting toward zero rounds to the nearest block. A rate of 32000 gives
    // 2.78 + 0.5 = 3.28, so 3 blocks; 22050 gives 1.91 + 0.5 = 2.41, so 2 blocks.
    const float blocks = static_cast<float>(rate) / 60.0f / 192.0f + 0.5f;
    const std::int64_t whole = runtime::guest_convert_to_s64(blocks, runtime::GuestRoundingMode::TowardZero);
    return whole < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(whole);
}

// The text of the game image is copied while its flag bytes run on; the copy stops at 255
// characters, where the guest's byte counter would wrap.
void copy_driver_text(std::uint8_t* rdram) {
    const std::uint32_t text = g_sound_driver_info.address + SoundDriverInfo::kText;
    std::uint32_t i = 0;
    // The flag bytes alone decide the length; the text bytes are not tested for zero. The last
    // index copied is 254, which leaves position 255 for the terminator, and a zero first flag
    // yields an empty text.
    while (i + 1 < kInfoTextMax && mem_u8(rdram, kSoundInfoTextFlag + i) != 0) {
        write_u8(rdram, text + i, mem_u8(rdram, kSoundInfoText + i));
        ++i;
    }
    write_u8(rdram, text + i, 0);
}

void handle_ai_message(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t message, bool& quit) {
    if (mem_u8(rdram, g_sound_halt_flag.address) != 0) return;
    // The message is an address taken from the queue, so it is checked before the kind byte is
    // read through it; one outside RAM is ignored.
    if (!sound_ram_holds(message)) return;
    const std::uint8_t kind = mem_u8(rdram, message);
    if (kind == kSoundQuitMessage) {
        quit = true;
        return;
    }
    if (kind != kSoundAiEventMessage) return;
    const std::uint32_t count = mem_u16(rdram, g_sound_out_count.address);
    // The index wraps at the ring length: with 16 buffers, 14 is followed by 15 and then by 0. The
    // thread stores the length before its first receive, so the divisor is set by the time a
    // message arrives here.
    const std::uint32_t index = (mem_u8(rdram, g_sound_out_index.address) + 1u) % count;
    write_u8(rdram, g_sound_out_index.address, static_cast<std::uint8_t>(index));
    GuestCall(rdram, ctx)
        .u32(mem_u32(rdram, g_sound_out_buffers.address + 4u * index))
        .u32(kSoundOutBufferBytes)
        .call(os::kAiSetNextBuffer);
}

}  // namespace

bool sound_engine_started(const std::uint8_t* rdram) { return mem_u8(rdram, g_sound_engine_started.address) != 0; }

// The bits are tested from the lowest up and the first one set wins: 0x30000 gives class 2, not 3.
// Bit 0x80000 selects class 0, whereas no bit at all gives class 1, so the two cases differ.
std::uint32_t cache_class_from_flags(std::uint32_t flags) {
    if ((flags & 0x10000u) != 0) return 2;
    if ((flags & 0x20000u) != 0) return 3;
    if ((flags & 0x40000u) != 0) return 4;
    if ((flags & 0x80000u) != 0) return 0;
    return 1;
}

void sound_engine_start_with_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    start_engine(rdram, ctx, DriverStart::with_thread);
}

void sound_engine_start_without_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    start_engine(rdram, ctx, DriverStart::without_thread);
}

void sound_engine_parts_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    init_engine_parts(rdram, ctx, arg_u32(rdram, ctx, 0));
    runtime::return_u32(ctx, 0);
}

void sound_engine_shutdown(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (!sound_engine_started(rdram)) return;
    // The driver shutdown tests the started flag itself and returns at once when it is 0. The flag
    // must therefore be cleared after this call; clearing it first would leave the frame routine
    // installed and the memory allocated.
    GuestCall(rdram, ctx).call(sound_driver_shutdown);
    write_u8(rdram, g_sound_engine_started.address, 0);
}

void sound_engine_shutdown_with_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (!sound_engine_started(rdram)) return;
    // The same order applies here: both nested driver shutdowns look at the started flag, so it is
    // lowered last.
    GuestCall(rdram, ctx).call(sound_driver_shutdown_with_thread);
    write_u8(rdram, g_sound_engine_started.address, 0);
}

void sound_engine_is_started(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, mem_u8(rdram, g_sound_engine_started.address));
}

// One host function serves two guest addresses in the row table below.
void sound_empty_routine(std::uint8_t*, GuestCpuContext*) {}

// The guest receives the address of the live record, or 0 while the engine is not started.
void sound_driver_info_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, sound_engine_started(rdram) ? g_sound_driver_info.address : 0);
}

void sound_driver_start_with_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    driver_start_entry(rdram, ctx, DriverStart::with_thread);
}

void sound_driver_start_without_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    driver_start_entry(rdram, ctx, DriverStart::without_thread);
}

// Starts only the thread part. The halt and long ring bytes are used as they stand, since
// start_driver is what writes them.
void func_80010C68(std::uint8_t* rdram, GuestCpuContext* ctx) {
    start_audio_thread(rdram, ctx, arg_u32(rdram, ctx, 0));
}

// Despite its name, a0 is the address of a block whose first word holds the rate, and that word is
// overwritten with the granted rate.
void sound_driver_set_rate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_output_rate(rdram, ctx, arg_u32(rdram, ctx, 0));
}

void func_80010A40(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t count = mem_u8(rdram, g_sound_long_ring.address) != 0 ? kLongRingBuffers : kShortRingBuffers;
    if (mem_u32(rdram, g_sound_output_rate.address) < kHalvedRingBelowRate) count >>= 1;
    write_u16(rdram, g_sound_out_count.address, static_cast<std::uint16_t>(count));
    // The ring is one allocation cut into equal slices. The first table entry therefore equals the
    // allocation's address, which is what sound_driver_stop_thread frees.
    const std::uint32_t ring = sound_allocate(rdram, ctx, count * kSoundOutBufferBytes, kSoundAllocateAligned);
    for (std::uint32_t i = 0; i < count; ++i) {
        write_u32(rdram, g_sound_out_buffers.address + 4u * i, ring + kSoundOutBufferBytes * i);
    }
    // The buffers are zeroed before the first one is queued, so the output starts with silence.
    sound_clear_memory(rdram, ctx, ring, count * kSoundOutBufferBytes);
    // Index 0 matches the buffer queued on the next line, so the first audio event moves on to
    // buffer 1.
    write_u8(rdram, g_sound_out_index.address, 0);
    GuestCall(rdram, ctx).u32(ring).u32(kSoundOutBufferBytes).call(os::kAiSetNextBuffer);
    // The receive writes the message into guest memory, so the thread needs a slot in its guest
    // stack frame rather than a host variable.
    runtime::GuestStackFrame slot(ctx, 8);
    bool quit = false;
    while (!quit) {
        sound_receive(rdram, ctx, g_sound_ai_queue.address, slot.address(), true);
        handle_ai_message(rdram, ctx, mem_u32(rdram, slot.address()), quit);
    }
}

// While the halt flag is set the audio thread drops every message, the quit message too, and
// stays parked in its receive; its stack is then kept, the ring is freed as usual.
void sound_driver_stop_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::GuestStackFrame local(ctx, 8);
    // The queue carries an address, so the quit byte is placed in guest memory and its address is
    // sent, in the same form as the audio event's message.
    write_u8(rdram, local.address(), kSoundQuitMessage);
    sound_send(rdram, ctx, g_sound_ai_queue.address, local.address(), true);
    sound_free(rdram, ctx, mem_u32(rdram, g_sound_out_buffers.address));
    if (mem_u8(rdram, g_sound_halt_flag.address) == 0) {
        sound_free(rdram, ctx, mem_u32(rdram, g_sound_audio_stack.address));
    }
}

void synth_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t block = arg_u32(rdram, ctx, 0);
    const std::uint32_t requested = arg_u32(rdram, ctx, 1) & 0xFFFFu;
    // Only the low 16 bits count, and a request of kSoundMaxVoices or more becomes 32. This limits
    // calls that come through the driver entries, which pass the count on unchecked.
    const std::uint16_t voices = static_cast<std::uint16_t>(requested < kSoundMaxVoices ? requested : 32);
    const std::uint16_t delay_ms = static_cast<std::uint16_t>(arg_u32(rdram, ctx, 2));
    const std::uint8_t cache_class = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 3));
    const std::uint32_t rate = mem_u32(rdram, block);
    write_u8(rdram, g_sound_task_pending.address, 0);
    // Voices, caches and the delay line are allocated before the frame routine is installed,
    // because the game can call that routine from then on.
    allocate_synth_voices(rdram, ctx, voices, rate);
    allocate_synth_caches(rdram, ctx, voices, rate, cache_class);
    allocate_delay_line(rdram, ctx, rate, delay_ms);
    GuestCall(rdram, ctx).call(sound_frame_routine_install);
    const std::uint32_t blocks = blocks_per_tick(rate);
    write_u32(rdram, g_sound_tick_blocks.address, blocks);
    // The countdown starts with a whole tick. At a rate of 32000 both values are 3, and the tick
    // is 3 times kSoundBlockSamples long.
    write_u32(rdram, g_sound_tick_countdown.address, blocks);
    write_u32(rdram, g_sound_tick_samples.address, kSoundBlockSamples * blocks);
    write_u8(rdram, g_sound_driver_info.address + SoundDriverInfo::kSixteen, 16);
    write_u8(rdram, g_sound_driver_info.address + SoundDriverInfo::kOne, 1);
    write_u32(rdram, g_sound_driver_info.address + SoundDriverInfo::kOutputRate, rate);
    copy_driver_text(rdram);
}

void sound_cache_class_from_flags(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, cache_class_from_flags(arg_u32(rdram, ctx, 0)));
}

// The frame routine is removed first and the pending sound task awaited next; only then is memory
// freed, so neither still uses it. The started flag stays set, which lets sound_engine_shutdown
// clear it afterwards.
void sound_driver_shutdown(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (!sound_engine_started(rdram)) return;
    GuestCall(rdram, ctx).call(sound_frame_routine_remove);
    wait_for_sound_task(rdram, ctx);
    free_delay(rdram, ctx);
    free_dma_list(rdram, ctx);
    free_header_cache(rdram, ctx);
    free_sample_cache(rdram, ctx);
    free_synth_memory(rdram, ctx);
}

void sound_driver_shutdown_with_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (!sound_engine_started(rdram)) return;
    // The frame routine fills the ring, so it must be gone before sound_driver_stop_thread frees
    // that ring.
    GuestCall(rdram, ctx).call(sound_driver_shutdown);
    GuestCall(rdram, ctx).call(sound_driver_stop_thread);
}

void sound_frame_routine_install(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The position and both hooks are reset before the install call, so the frame routine does not
    // begin with values from an earlier run.
    write_u16(rdram, g_sound_frame_pos.address, 0xFFFF);
    write_u32(rdram, g_sound_copy_hook.address, 0);
    write_u32(rdram, g_sound_frame_hook.address, 0);
    sound_config_call(rdram, ctx, SoundEngineConfig::kInstallFrameRoutine, routine::sound_frame_routine);
}

// The frame routine lowers the countdown by the blocks it renders; the wait lets the thread
// that runs it proceed until the whole ring has been rendered once more.
void sound_frame_routine_remove(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The countdown starts at the ring length, for example 16. It is read as signed because one
    // pass can take off several blocks and step below zero; read as unsigned, -1 would be 65535
    // and the wait would go on. Removal has to follow the wait, since the routine itself does the
    // counting.
    write_u16(rdram, g_sound_flush_countdown.address, mem_u16(rdram, g_sound_out_count.address));
    while (runtime::mem_s16(rdram, g_sound_flush_countdown.address) > 0) sound_wait_step(rdram, ctx);
    sound_config_call(rdram, ctx, SoundEngineConfig::kRemoveFrameRoutine, routine::sound_frame_routine);
}

// Setting this stops the audio thread from queueing further buffers, but does not end the thread.
void sound_halt_flag_set(std::uint8_t* rdram, GuestCpuContext*) { write_u8(rdram, g_sound_halt_flag.address, 1); }

// Returns a fixed guest address, not the word stored there.
void sound_engine_word_address(std::uint8_t*, GuestCpuContext* ctx) { runtime::return_u32(ctx, kEngineWordAddress); }

namespace {

// Pairs guest addresses with the host functions that stand for them. The audio thread's entry is
// listed because osCreateThread is given its guest address.
constexpr runtime::GuestFunctionRow kSoundDriverRows[] = {
    {routine::sound_engine_parts_init, sound_engine_parts_init, 0},
    {routine::sound_engine_start_with_thread, sound_engine_start_with_thread, 0},
    {routine::sound_engine_start_without_thread, sound_engine_start_without_thread, 0},
    {routine::sound_engine_shutdown_with_thread, sound_engine_shutdown_with_thread, 0},
    {routine::sound_engine_shutdown, sound_engine_shutdown, 0},
    {routine::sound_engine_is_started, sound_engine_is_started, 0},
    {routine::sound_empty_routine_80010A0C, sound_empty_routine, 0},
    {routine::sound_empty_routine_80014A04, sound_empty_routine, 0},
    {routine::sound_driver_info_get, sound_driver_info_get, 0},
    {routine::func_80010A40, func_80010A40, 0},
    {routine::func_80010C68, func_80010C68, 0},
    {routine::sound_driver_set_rate, sound_driver_set_rate, 0},
    {routine::sound_driver_stop_thread, sound_driver_stop_thread, 0},
    {routine::sound_frame_routine_install, sound_frame_routine_install, 0},
    {routine::sound_frame_routine_remove, sound_frame_routine_remove, 0},
    {routine::synth_init, synth_init, 0},
    {routine::sound_cache_class_from_flags, sound_cache_class_from_flags, 0},
    {routine::sound_driver_start_with_thread, sound_driver_start_with_thread, 0},
    {routine::sound_driver_start_without_thread, sound_driver_start_without_thread, 0},
    {routine::sound_driver_shutdown_with_thread, sound_driver_shutdown_with_thread, 0},
    {routine::sound_driver_shutdown, sound_driver_shutdown, 0},
    {routine::sound_halt_flag_set, sound_halt_flag_set, 0},
    {routine::sound_engine_word_address, sound_engine_word_address, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_driver_rows() { return kSoundDriverRows; }

}  // namespace game
