// The game-side sound start-up and the posting of sound commands. The sound system starts
// once with the start-up values and again whenever a mode asks for another voice count or
// configuration byte; a restart tears the old configuration down first (the server drops
// the loaded bank and stops everything, and is waited for until every command is handled).
// The sound lock and the command server (thread 10) are made once and live for the run. The
// pools come from the game heap, referenced so that the heap sweep keeps them.
//
// A command is posted by taking a node of the 128-node pool under the sound lock, filling it
// and sending its address to the server's queue after the lock is given back; a full pool
// posts nothing, and a node the full queue refuses goes back to the pool.
#include "game/flow/sound_start_up.h"

#include "game/core_services/heap.h"
#include "game/core_services/sound_retrace_update.h"
#include "game/shared_facts/runtime_access.h"
#include "game/sound/sound_services.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system_services/sound_start/game_sound_start.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Brings the sound layer up and down and turns requests into command nodes for the server thread,
// with all state kept in guest memory words. A start runs through teardown (when a configuration
// is live), command pool, lock, game_sound_start, server thread, instance records and the listener
// and emitter pools, and sets g_sound_layer_ready last; the teardown does nothing while that byte
// is 0. The posting functions share post_command and differ in the command number and in what
// their fill writes into the node. The rows at the end tie guest routine addresses to these
// functions.
constexpr std::uint32_t kInstanceRecordBytes = 68;
constexpr std::uint32_t kSequenceRecordBytes = 60;
constexpr std::uint32_t kSequenceRecords = 6;
constexpr std::uint32_t kListenerBytes = 60;
constexpr std::uint32_t kEmitterBytes = 44;
// Caps the doubled voice count, not the final number of instances: build_layer_records goes past
// it when voices and extra together need more.
constexpr std::uint32_t kMaxInstances = 64;

// The lists build_layer_records empties. They are kept apart from kPoolLists because
// sound_pools_init rebuilds the listener and emitter pools alone, and the instance and sequence
// lists must keep their records then.
constexpr std::uint32_t kLayerLists[] = {g_sound_free_list.address, g_sound_voiced_list.address,
                                         g_sound_active_list.address, g_sound_sequence_free_list.address,
                                         g_sound_sequence_list.address};
// Emptied at the top of init_pools, before its counts are checked, so these four lists are valid
// even when no pool is made.
constexpr std::uint32_t kPoolLists[] = {g_sound_listener_free_list.address, g_sound_listener_list.address,
                                        g_sound_emitter_free_list.address, g_sound_emitter_list.address};
constexpr std::uint32_t kClearedWords[] = {g_sound_tree.address + sound_tree::kCount,
                                           g_sound_tree.address + sound_tree::kRoot, g_sound_drop_count.address,
                                           g_sound_start_count.address};

// Not a full list of the commands: sound_command_post casts any byte to this type. The fixed
// underlying type keeps such a cast defined for values without a name here, such as 11.
enum Command : std::uint8_t { kLoadBank = 0, kUnloadBank = 1, kStopAll = 7, kFadeLevel = 10 };

// An empty doubly linked GuestList.
void reset_list(std::uint8_t* rdram, std::uint32_t list) {
    // Byte 1 is the one field that does not go to zero, so clearing the whole header would give a
    // different list. Elements still linked from an earlier use are dropped without being touched.
    write_u8(rdram, list, 0);
    write_u8(rdram, list + 1, 1);
    write_u32(rdram, list + 4, 0);
    write_u32(rdram, list + 8, 0);
    write_u32(rdram, list + 12, 0);
}

void append(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t list, std::uint32_t element) {
    GuestCall(rdram, ctx).u32(list).u32(element).u32(0).call(routine::list_insert);
}

// The reference is taken straight after the allocation. Callers store the returned address
// themselves, and free_block later finds the block through that stored word.
std::uint32_t allocate_referenced(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t bytes) {
    const std::uint32_t block = GuestCall(rdram, ctx).u32(0).u32(bytes).call(routine::mem_alloc);
    GuestCall(rdram, ctx).u32(block).u32(0).call(routine::mem_block_ref);
    return block;
}

// Frees the block a word holds under the heap lock; `clear` also zeroes the word.
void free_block(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t word, bool clear) {
    // A zero word means there is nothing to free, and the heap lock is then left alone. This is
    // what lets free_pools run twice in a row: its first run zeroes both words.
    const std::uint32_t block = mem_u32(rdram, word);
    if (block == 0) return;
    sound_receive(rdram, ctx, g_heap_lock.address, 0, true);
    GuestCall(rdram, ctx).u32(0).u32(block).u32(0).call(routine::mem_free_block);
    sound_send(rdram, ctx, g_heap_lock.address, 0, false);
    if (clear) write_u32(rdram, word, 0);
}

// Bit 0 is not tested, so 0 and 1 both give 0. A word of 48 (binary 110000) gives 5.
std::uint32_t top_bit(std::uint32_t word) {
    for (std::uint32_t bit = 31; bit > 0; --bit) {
        if ((word >> bit) & 1u) return bit;
    }
    return 0;
}

// Takes a command node under the lock, lets `fill` write it, and posts it.
template <typename Fill>
void post_command(std::uint8_t* rdram, GuestCpuContext* ctx, Command command, Fill fill) {
    // The lock is a one-message queue: receiving the message takes the lock and sending it back
    // releases it. A thread that receives again before sending would wait on itself.
    sound_receive(rdram, ctx, g_sound_lock.address, 0, true);
    const std::uint32_t node = GuestCall(rdram, ctx).call(routine::sound_cmd_alloc);
    if (node != 0) {
        write_u8(rdram, node + kSoundCommandNumber, command);
        // `fill` runs with the sound lock held, so it may write the node but must not post a
        // command or take the lock itself. It is skipped when the pool had no node to give.
        fill(node);
    }
    sound_send(rdram, ctx, g_sound_lock.address, 0, false);
    // A result of 0 means the queue took the node. From then on it belongs to the server and must
    // not be written here; the code below handles a refused node.
    if (node == 0 || sound_send(rdram, ctx, g_sound_cmd_queue.address, node, false) == 0) return;
    // The server never sees a node its full queue refused, so nothing else would free it and
    // a stop that waits for every node to come back would wait for ever.
    sound_receive(rdram, ctx, g_sound_lock.address, 0, true);
    write_u8(rdram, node + kSoundCommandInUse, 0);
    sound_send(rdram, ctx, g_sound_lock.address, 0, false);
}

void post_level(std::uint8_t* rdram, GuestCpuContext* ctx, float level, float time, std::uint8_t flag_a,
                std::uint8_t flag_b) {
    // Out-of-range input is held at the nearest limit, not refused: a level of 1.5 is posted as
    // 1.0 and a time of -2 as 0. The two flag bytes go into the node as given.
    const float held = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
    const float fade = time < 0.0f ? 0.0f : time;
    post_command(rdram, ctx, kFadeLevel, [&](std::uint32_t node) {
        runtime::write_f32(rdram, node + kSoundCommandArgument, held);
        runtime::write_f32(rdram, node + kSoundCommandSecond, fade);
        write_u8(rdram, node + kSoundCommandFlagA, flag_a);
        write_u8(rdram, node + kSoundCommandFlagB, flag_b);
    });
}

// Scans the whole pool, not the queue, so a command the server has already taken out but not
// finished still counts. One node left marked in use is enough to keep a teardown waiting.
bool commands_pending(const std::uint8_t* rdram) {
    for (std::uint32_t i = 0; i < kSoundCommandCount; ++i) {
        if (mem_u8(rdram, g_sound_cmd_pool.address + kSoundCommandSize * i + kSoundCommandInUse) != 0) return true;
    }
    return false;
}

void free_pools(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Both words are zeroed because sound_pools_free can run on its own ahead of a full stop;
    // stop_all_and_free then comes through here again and must find nothing to free.
    free_block(rdram, ctx, g_sound_listeners.address, true);
    free_block(rdram, ctx, g_sound_emitters.address, true);
}

void stop_all_and_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The ready byte guards against a second teardown. The three layer blocks freed at the end
    // keep their old addresses in their words, so running this again without a start in between
    // would free them twice.
    if (mem_u8(rdram, g_sound_layer_ready.address) == 0) return;
    free_pools(rdram, ctx);
    // Both commands are posted before the wait, so one loop covers them and anything posted
    // earlier. The instance, tree and sequence blocks stay allocated until the server has handled
    // all of it.
    post_command(rdram, ctx, kUnloadBank, [](std::uint32_t) {});
    post_command(rdram, ctx, kStopAll, [](std::uint32_t) {});
    while (commands_pending(rdram)) sound_wait_step(rdram, ctx);
    write_u8(rdram, g_sound_layer_ready.address, 0);
    GuestCall(rdram, ctx).call(routine::sound_stop_and_wait);
    // The words are not zeroed here: the ready byte is already 0, which stops another teardown,
    // and build_layer_records overwrites all three on the next start.
    for (std::uint32_t word :
         {g_sound_instances.address, g_sound_tree_nodes.address, g_sound_sequences_block.address}) {
        free_block(rdram, ctx, word, false);
    }
}

// The counts do not pair with the pools by name: `emitters` sizes the listener pool (60-byte
// records) and `nodes` the emitter pool (44-byte records). With 4 and 20 the blocks take 240 and
// 880 bytes.
void init_pools(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t emitters, std::int32_t nodes, float scale,
                std::uint32_t value_bits, std::uint8_t byte) {
    for (std::uint32_t list : kPoolLists) reset_list(rdram, list);
    // Both counts have to be positive. If either is not, no pool is made, and the count words,
    // block words, scale, value and byte keep what they held before.
    if (emitters <= 0 || nodes <= 0) return;
    struct Pool {
        std::uint32_t count_word;
        std::uint32_t block_word;
        std::uint32_t record_bytes;
        std::uint32_t list;
        std::uint32_t count;
    };
    const Pool pools[] = {
        {g_sound_listener_count.address, g_sound_listeners.address, kListenerBytes, g_sound_listener_free_list.address,
         static_cast<std::uint32_t>(emitters)},
        {g_sound_emitter_count.address, g_sound_emitters.address, kEmitterBytes, g_sound_emitter_free_list.address,
         static_cast<std::uint32_t>(nodes)},
    };
    for (const Pool& pool : pools) {
        write_u32(rdram, pool.count_word, pool.count);
        // The block word is overwritten without a look at its old value, so an earlier block must
        // have been freed through free_pools before this runs.
        const std::uint32_t block = allocate_referenced(rdram, ctx, pool.count * pool.record_bytes);
        write_u32(rdram, pool.block_word, block);
        for (std::uint32_t i = 0; i < pool.count; ++i) {
            const std::uint32_t record = block + pool.record_bytes * i;
            // Each record gets its two state bytes before it goes on the free list, so whatever is
            // taken from the list is already initialised.
            write_u8(rdram, record + 8, 1);
            write_u8(rdram, record + 9, 0);
            append(rdram, ctx, pool.list, record);
        }
    }
    // The stored scale is the argument times a factor read from guest memory, while the value
    // after it is stored as raw bits with no float conversion.
    runtime::write_f32(rdram, g_sound_listener_scale.address, scale * runtime::mem_f32(rdram, kListenerScaleFactor));
    write_u32(rdram, g_sound_listener_value.address, value_bits);
    write_u8(rdram, g_sound_listener_byte.address, byte);
}

// Steps 6 to 8: the instance records, the tree nodes and the six sequence records.
void build_layer_records(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t voices, std::uint32_t extra) {
    // Twice the voices, held at 64, but at least voices plus extra. With 24 voices and 20 extra,
    // 48 beats 44 and the count is 48; with 40 and 30, 80 is cut to 64 and then raised to 70.
    std::uint32_t count = 2u * voices < kMaxInstances ? 2u * voices : kMaxInstances;
    if (voices + extra > count) count = voices + extra;
    write_u32(rdram, g_sound_instance_count.address, count);
    const std::uint32_t instances = allocate_referenced(rdram, ctx, count * kInstanceRecordBytes);
    write_u32(rdram, g_sound_instances.address, instances);
    // Three words for each instance record, so the node block follows the instance count: 48
    // instances take 576 bytes.
    write_u32(rdram, g_sound_tree_nodes.address, allocate_referenced(rdram, ctx, count * 3u * 4u));
    // On a restart the list heads still point into blocks the teardown freed, so they have to be
    // emptied before the first record is added below.
    for (std::uint32_t list : kLayerLists) reset_list(rdram, list);
    write_u32(rdram, g_sound_tree.address, routine::sound_priority_compare);
    for (std::uint32_t word : kClearedWords) write_u32(rdram, word, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t record = instances + kInstanceRecordBytes * i;
        // The record keeps its own index at +0xC and, at +8, the address of the list it is being
        // put on. Code that moves a record to another list has to keep +8 in step.
        write_u32(rdram, record + 0xC, i);
        write_u32(rdram, record + 8, g_sound_free_list.address);
        append(rdram, ctx, g_sound_free_list.address, record);
    }
    // Rounds up to the number of bits that holds every index below count. A count of 48 gives top
    // bit 5, and 32 is less than 48, so the shift is 6 and the mask 63; a count of 64 stays at 6,
    // and 70 gives 7 and 127.
    std::uint32_t shift = top_bit(count);
    if ((1u << shift) < count) ++shift;
    write_u32(rdram, g_sound_handle_shift.address, shift);
    write_u32(rdram, g_sound_handle_mask.address, (1u << shift) - 1u);
    const std::uint32_t sequences = allocate_referenced(rdram, ctx, kSequenceRecords * kSequenceRecordBytes);
    write_u32(rdram, g_sound_sequences_block.address, sequences);
    for (std::uint32_t i = 0; i < kSequenceRecords; ++i) {
        const std::uint32_t record = sequences + kSequenceRecordBytes * i;
        write_u32(rdram, record + 8, i);
        write_u8(rdram, record + 0xC, 1);
        write_u8(rdram, record + 0xD, 0);
        append(rdram, ctx, g_sound_sequence_free_list.address, record);
    }
}

}  // namespace

void sound_system_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // All eight arguments are read before the first guest call, which passes arguments of its own.
    // The first three are cut to a byte, so a voice count of 256 would arrive as 0.
    const std::uint32_t byte_a = arg_u32(rdram, ctx, 0) & 0xFFu;
    const std::uint32_t voices = arg_u32(rdram, ctx, 1) & 0xFFu;
    const std::uint32_t byte_b = arg_u32(rdram, ctx, 2) & 0xFFu;
    const auto emitters = static_cast<std::int32_t>(arg_u32(rdram, ctx, 3));
    const auto nodes = static_cast<std::int32_t>(arg_u32(rdram, ctx, 4));
    const float scale = arg_f32_bits(rdram, ctx, 5);
    const std::uint32_t value_bits = arg_u32(rdram, ctx, 6);
    const auto listener_byte = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 7));
    // Read before the teardown, which zeroes the ready byte. Testing the byte further down would
    // make a restart look like a first start and create thread 10 again.
    const bool was_started = mem_u8(rdram, g_sound_layer_ready.address) != 0;
    if (was_started) {
        // Voices and the second byte alone decide on a restart. A call that changes just the
        // emitters, nodes, scale or first byte returns here and has no effect while the layer is
        // up.
        if (mem_u32(rdram, g_sound_voice_limit.address) == voices &&
            mem_u32(rdram, g_sound_configured_byte.address) == byte_b) {
            return;
        }
        stop_all_and_free(rdram, ctx);
    }
    write_u32(rdram, g_sound_voice_limit.address, voices);
    write_u32(rdram, g_sound_configured_byte.address, byte_b);
    // Marks the whole pool free without taking the lock. On a restart the teardown has already
    // waited for the nodes; on a first start the lock may not exist yet.
    for (std::uint32_t i = 0; i < kSoundCommandCount; ++i) {
        write_u8(rdram, g_sound_cmd_pool.address + kSoundCommandSize * i + kSoundCommandInUse, 0);
    }
    if (mem_u8(rdram, g_sound_lock_created.address) == 0) {
        write_u8(rdram, g_sound_lock_created.address, 1);
        sound_create_queue(rdram, ctx, g_sound_lock.address, g_sound_lock_message.address, 1);
        // The first message makes the lock available. Without it the queue would be empty and the
        // first post_command would wait for ever.
        sound_send(rdram, ctx, g_sound_lock.address, 0, false);
    }
    GuestCall(rdram, ctx).u32(byte_a).u32(voices).u32(byte_b).call(routine::game_sound_start);
    if (!was_started) {
        // The third argument is the thread's entry point, so the routine named entity_ai_pathfind
        // is what the command server runs. The stack argument is the initial stack pointer, and
        // the thread does not run until the start call below.
        GuestCall(rdram, ctx)
            .u32(kSoundCommandServerRecord)
            .s32(kSoundCommandServerId)
            .u32(routine::entity_ai_pathfind)
            .u32(0)
            .u32(kSoundCommandServerStack)
            .s32(kSoundCommandServerPriority)
            .call(os::kCreateThread);
        GuestCall(rdram, ctx).u32(kSoundCommandServerRecord).call(os::kStartThread);
    }
    build_layer_records(rdram, ctx, voices, static_cast<std::uint32_t>(nodes));
    init_pools(rdram, ctx, emitters, nodes, scale, value_bits, listener_byte);
    // Set once every block and list is in place. Until then a stop request returns at once and
    // cannot free a half-built layer.
    write_u8(rdram, g_sound_layer_ready.address, 1);
}

void sound_stop_all_and_free(std::uint8_t* rdram, GuestCpuContext* ctx) { stop_all_and_free(rdram, ctx); }

// Rebuilds the listener and emitter pools alone, leaving instances, sequences and the command
// server as they are. Blocks from an earlier call have to be released with sound_pools_free first.
void sound_pools_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    init_pools(rdram, ctx, static_cast<std::int32_t>(arg_u32(rdram, ctx, 0)),
               static_cast<std::int32_t>(arg_u32(rdram, ctx, 1)), arg_f32_bits(rdram, ctx, 2), arg_u32(rdram, ctx, 3),
               static_cast<std::uint8_t>(arg_u32(rdram, ctx, 4)));
}

void sound_pools_free(std::uint8_t* rdram, GuestCpuContext* ctx) { free_pools(rdram, ctx); }

void highest_bit_index(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, top_bit(arg_u32(rdram, ctx, 0)));
}

// The bank goes in as a word and the second argument as a single byte. A level command keeps
// floats at the same two offsets, so the command number decides how a node is read.
void sound_cmd_post(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t bank = arg_u32(rdram, ctx, 0);
    const auto byte = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 1));
    post_command(rdram, ctx, kLoadBank, [&](std::uint32_t node) {
        write_u32(rdram, node + kSoundCommandArgument, bank);
        write_u8(rdram, node + kSoundCommandSecond, byte);
    });
}

void sound_cmd_post_1(std::uint8_t* rdram, GuestCpuContext* ctx) {
    post_command(rdram, ctx, kUnloadBank, [](std::uint32_t) {});
}

void sound_cmd_post_7(std::uint8_t* rdram, GuestCpuContext* ctx) {
    post_command(rdram, ctx, kStopAll, [](std::uint32_t) {});
}

// Takes its arguments from f20, f22, s1 and s2, which the usual convention does not use for
// arguments. Host code should go through call_sound_cmd_post_level, which loads and restores them.
void sound_cmd_post_level(std::uint8_t* rdram, GuestCpuContext* ctx) {
    post_level(rdram, ctx, runtime::fpr_float(*ctx, 20), runtime::fpr_float(*ctx, 22),
               static_cast<std::uint8_t>(ctx->r[runtime::kS1]), static_cast<std::uint8_t>(ctx->r[runtime::kS2]));
}

// Sets the first flag and clears the second; sound_level_post_a does the reverse. Both go through
// the clamping in post_level.
void sound_level_post(std::uint8_t* rdram, GuestCpuContext* ctx) {
    post_level(rdram, ctx, runtime::fpr_float(*ctx, 12), runtime::fpr_float(*ctx, 14), 1, 0);
}

void sound_level_post_a(std::uint8_t* rdram, GuestCpuContext* ctx) {
    post_level(rdram, ctx, runtime::fpr_float(*ctx, 12), runtime::fpr_float(*ctx, 14), 0, 1);
}

void emitter_vectors_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t node = arg_u32(rdram, ctx, 0);
    const std::uint32_t vectors[4] = {arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3),
                                      arg_u32(rdram, ctx, 4)};
    if (node == 0xFFFFFFFFu) return;
    // A node or vector outside guest memory (a damaged word) is taken as no emitter.
    constexpr std::uint32_t kNodeBytes = 0xC + 4 * 12;
    // The size is 12 bytes of header and four 12-byte vectors, 60 in all. That equals
    // kListenerBytes and is more than the 44 of kEmitterBytes, so a 44-byte record would be
    // overrun. These checks come before the lock is taken, so an early return cannot leave it
    // held.
    if (runtime::guest_ram_bytes_from(node) < kNodeBytes) return;
    for (std::uint32_t source : vectors) {
        if (runtime::guest_ram_bytes_from(source) < 12) return;
    }
    // The twelve words change under one hold of the lock, so other code that takes it sees the old
    // four vectors or the new four, not a mix. They land at +0xC, +0x18, +0x24 and +0x30.
    sound_receive(rdram, ctx, g_sound_lock.address, 0, true);
    for (std::uint32_t v = 0; v < 4; ++v) {
        const std::uint32_t source = vectors[v];
        for (std::uint32_t i = 0; i < 3; ++i)
            write_u32(rdram, node + 0xC + 12u * v + 4u * i, mem_u32(rdram, source + 4u * i));
    }
    sound_send(rdram, ctx, g_sound_lock.address, 0, false);
}

void sound_command_post(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint8_t command) {
    post_command(rdram, ctx, static_cast<Command>(command), [](std::uint32_t) {});
}

void sound_command_post_byte(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint8_t command, std::uint8_t value) {
    post_command(rdram, ctx, static_cast<Command>(command),
                 [&](std::uint32_t node) { write_u8(rdram, node + kSoundCommandArgument, value); });
}

void call_sound_cmd_post_level(std::uint8_t* rdram, GuestCpuContext* ctx, float level, float fade, std::uint8_t flag_a,
                               std::uint8_t flag_b) {
    const float saved_f20 = runtime::fpr_float(*ctx, 20);
    const float saved_f22 = runtime::fpr_float(*ctx, 22);
    // These registers belong to the caller under the MIPS convention, and sound_cmd_post_level
    // does not load them itself. The integer registers are saved at their full 64 bits, so their
    // upper halves survive too.
    const std::uint64_t saved_s1 = ctx->r[runtime::kS1];
    const std::uint64_t saved_s2 = ctx->r[runtime::kS2];
    runtime::set_fpr_float(*ctx, 20, level);
    runtime::set_fpr_float(*ctx, 22, fade);
    ctx->r[runtime::kS1] = flag_a;
    ctx->r[runtime::kS2] = flag_b;
    GuestCall(rdram, ctx).call(routine::sound_cmd_post_level);
    runtime::set_fpr_float(*ctx, 20, saved_f20);
    runtime::set_fpr_float(*ctx, 22, saved_f22);
    ctx->r[runtime::kS1] = saved_s1;
    ctx->r[runtime::kS2] = saved_s2;
}

// The second argument goes to the first word, and the words at +4 and +8 become 0. The record
// address is used as given, with no null check.
void record_reset3(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t record = arg_u32(rdram, ctx, 0);
    write_u32(rdram, record + 8, 0);
    write_u32(rdram, record + 4, 0);
    write_u32(rdram, record, arg_u32(rdram, ctx, 1));
}

namespace {

// sound_cmd_post_7 appears twice because two guest addresses lead to the same behaviour; a change
// to it affects callers of both.
constexpr runtime::GuestFunctionRow kSoundStartUpRows[] = {
    {routine::sound_pools_init, sound_pools_init, 0},
    {routine::highest_bit_index, highest_bit_index, 0},
    {routine::record_reset3, record_reset3, 0},
    {routine::sound_cmd_post_7, sound_cmd_post_7, 0},
    {routine::sound_cmd_post_1, sound_cmd_post_1, 0},
    {routine::sound_pools_free, sound_pools_free, 0},
    {routine::sound_stop_all_and_free, sound_stop_all_and_free, 0},
    {routine::sound_system_start, sound_system_start, 0},
    {routine::sound_cmd_post, sound_cmd_post, 0},
    {routine::sound_cmd_post_level, sound_cmd_post_level, 0},
    {routine::sound_level_post, sound_level_post, 0},
    {routine::sound_level_post_a, sound_level_post_a, 0},
    {routine::sound_cmd_post_7_800DB7B4, sound_cmd_post_7, 0},
    {routine::emitter_vectors_set, emitter_vectors_set, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_start_up_rows() { return kSoundStartUpRows; }

}  // namespace game
