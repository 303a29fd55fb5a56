// The per-retrace sound update. The ranking tree is rebuilt from nothing every retrace out of
// a fixed node array; equal keys go right, so among equals the voiced instances (walked
// first) rank before the waiting ones and each list keeps its order. Commands are collected
// under the sound lock and posted after it is given back, drops before starts, so the server
// frees voices before it hands them out again.
#include "game/core_services/sound_retrace_update.h"

#include "game/core_services/guest_lists.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/service_threads.h"
#include "game/core_services/sound_channels.h"
#include "game/core_services/sound_layer.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace si = sound_instance;
namespace st = sound_tree;

// Age below which a sound still waiting for a voice is given up. A fresh instance starts at -1 and
// loses 1 per retrace unless it is persistent, so if nothing else writes its age it stands at -10
// after nine retraces, which is still kept, and is released on the tenth at -11.
constexpr float kReleaseAge = -10.0f;
// The arrays hold 4-byte command addresses, so their byte width over 4 is the number of commands
// collect may store in them.
constexpr std::uint32_t kStartSlots = g_sound_start_cmds.width / 4;
constexpr std::uint32_t kDropSlots = g_sound_drop_cmds.width / 4;

std::int32_t truncate(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

// Lower keys rank first. A full-volume sound gets just its base byte and a silent one 80 more:
// volume 0.5 with base 10 gives 40 + 10 = 50. Persistent sounds take a fixed 8 on top and never
// grow with time.
std::int32_t priority_key(const std::uint8_t* rdram, std::uint32_t instance) {
    const float volume = mem_f32(rdram, instance + si::kVolume);
    const std::uint8_t base_byte = mem_u8(rdram, instance + si::kPriorityBase);
    const std::int32_t base = truncate(80.0f * (1.0f - volume) + static_cast<float>(base_byte));
    if (mem_u8(rdram, instance + si::kPersistent) != 0) return base + 8;
    const float start = mem_f32(rdram, instance + si::kAge);
    // The age word holds a start time only while the instance is voiced; otherwise it is the
    // negative countdown, hence the test on state and sign. A base byte of 0 exempts a sound from
    // losing rank as it plays.
    if (base_byte != 0 && start >= 0.0f && mem_s32(rdram, instance + si::kState) == kSoundVoiced) {
        float clock = mem_f32(rdram, g_game_clock.address);
        // A start later than the clock means the clock has wrapped since, so one wrap is added to
        // keep the elapsed time from going negative.
        if (start > clock) clock += kGameClockWrap;
        // Adds 4 points per clock unit played: base 30 after 2.5 units gives 40, so older voices
        // gradually yield to newer sounds.
        return truncate((clock - start) / 0.25f + static_cast<float>(base));
    }
    return base;
}

// `slot` is the address of a link word, not of a node, so an empty root and an empty child are
// filled in the same way. The comparator gets the new node first, and a result of 0 or more goes
// right.
void insert_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t tree, std::uint32_t slot,
                 std::uint32_t node) {
    const std::uint32_t comparator = mem_u32(rdram, tree + st::kComparator);
    for (std::uint32_t steps = 0; mem_u32(rdram, slot) != 0 && steps < 4096; ++steps) {
        const std::uint32_t there = mem_u32(rdram, slot);
        const auto order = static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(node).u32(there).call(comparator));
        slot = there + (order >= 0 ? st::kRight : st::kLeft);
    }
    write_u32(rdram, slot, node);
    // Nodes come from an array reused each retrace, so links left from the previous tree must be
    // cleared here.
    write_u32(rdram, node + st::kLeft, 0);
    write_u32(rdram, node + st::kRight, 0);
    write_u32(rdram, tree + st::kCount, mem_u32(rdram, tree + st::kCount) + 1);
}

// In-order walk: the left side by recursion, the right side by the loop, so callbacks come in
// rising key order. The counter is a guest word shared by all levels of the recursion, which makes
// it a running rank: keys 5, 3, 5 are visited as 3 (rank 0), the first 5 (rank 1), the second 5
// (rank 2).
void walk_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t node, std::uint32_t counter,
               std::uint32_t callback, std::uint32_t depth) {
    for (; node != 0 && depth < 4096; ++depth) {
        walk_node(rdram, ctx, mem_u32(rdram, node + st::kLeft), counter, callback, depth + 1);
        GuestCall(rdram, ctx).u32(node).u32(mem_u32(rdram, counter)).call(callback);
        write_u32(rdram, counter, mem_u32(rdram, counter) + 1);
        node = mem_u32(rdram, node + st::kRight);
    }
}

// The key must be stored before the insert, because the comparator reads it from the instance
// rather than from the node. The tree's count doubles as the index of the next unused node, and
// insert_node advances it. With the array full, the instance goes unranked and gets no command
// this retrace.
void rank(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance) {
    write_u32(rdram, instance + si::kPriorityKey, static_cast<std::uint32_t>(priority_key(rdram, instance)));
    const std::uint32_t count = mem_u32(rdram, g_sound_tree.address + st::kCount);
    if (count >= mem_u32(rdram, g_sound_instance_count.address)) return;
    const std::uint32_t node = mem_u32(rdram, g_sound_tree_nodes.address) + st::kNodeSize * count;
    write_u32(rdram, node + st::kInstance, instance);
    insert_node(rdram, ctx, g_sound_tree.address, g_sound_tree.address + st::kRoot, node);
}

// The next link is read before the visit, since a visit may move the instance to another list and
// overwrite its links.
template <typename Visit>
void for_each_instance(std::uint8_t* rdram, std::uint32_t list, Visit visit) {
    const std::uint32_t limit = mem_u32(rdram, g_sound_instance_count.address);
    std::uint32_t at = mem_u32(rdram, list + guest_list::kHead);
    for (std::uint32_t steps = 0; at != 0 && steps < limit; ++steps) {
        const std::uint32_t next = mem_u32(rdram, at + si::kNext);
        visit(at);
        at = next;
    }
}

// Records a start or drop command for posting once the lock is given back. The instance's state is
// left alone; only its pending count rises, which keeps release_sound_instance from moving it to
// the free list while the command still names it.
void collect(std::uint8_t* rdram, std::uint32_t instance, bool drop) {
    const GuestGlobal& array = drop ? g_sound_drop_cmds : g_sound_start_cmds;
    const GuestGlobal& count = drop ? g_sound_drop_count : g_sound_start_count;
    const std::uint32_t n = mem_u32(rdram, count.address);
    // Checked before a command is taken, as a record marked in use but never posted would be lost
    // to the pool.
    if (n >= (drop ? kDropSlots : kStartSlots)) return;
    const std::uint32_t command = take_sound_command(rdram);
    if (command == 0) return;
    write_u8(rdram, command + kSoundCommandNumber, drop ? kSoundCmdDropVoice : kSoundCmdStartVoice);
    write_u32(rdram, array.address + 4 * n, command);
    write_u32(rdram, count.address, n + 1);
    write_u32(rdram, command + kSoundCommandArgument, instance);
    write_u8(rdram, instance + si::kPending, static_cast<std::uint8_t>(mem_u8(rdram, instance + si::kPending) + 1));
}

// Runs without the sound lock. The counts stay as they are afterwards and are reset at the start
// of the next ranking.
void post_collected(std::uint8_t* rdram, GuestCpuContext* ctx, const GuestGlobal& array, const GuestGlobal& count) {
    for (std::uint32_t k = 0; k < mem_u32(rdram, count.address); ++k) {
        GuestCall(rdram, ctx)
            .u32(g_sound_cmd_queue.address)
            .u32(mem_u32(rdram, array.address + 4 * k))
            .s32(os::kNoBlock)
            .call(os::kSendMesg);
    }
}

}  // namespace

// Returns the key without storing it in the instance; only rank does that.
void sound_instance_priority(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, priority_key(rdram, arg_u32(rdram, ctx, 0)));
}

// Compares the keys stored by rank, so both instances must have been ranked first. Keys 30 and 20
// give 10, which sends the first node right of the second.
void sound_priority_compare(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t a = mem_u32(rdram, arg_u32(rdram, ctx, 0) + st::kInstance);
    const std::uint32_t b = mem_u32(rdram, arg_u32(rdram, ctx, 1) + st::kInstance);
    runtime::return_s32(ctx, mem_s32(rdram, a + si::kPriorityKey) - mem_s32(rdram, b + si::kPriorityKey));
}

// Callback of the tree walk: argument 0 is the node, argument 1 its rank. It decides whether the
// instance gains, keeps or loses a voice.
void sound_voice_assign(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t instance = mem_u32(rdram, arg_u32(rdram, ctx, 0) + st::kInstance);
    const auto rank_of = static_cast<std::int32_t>(arg_u32(rdram, ctx, 1));
    const std::int32_t state = mem_s32(rdram, instance + si::kState);
    // An instance in this state gets no command, yet it has already used up a rank and so counts
    // towards the limit below.
    if (state == kSoundAskedFor) return;
    const bool voiced = state == kSoundVoiced;
    // Only ranks below three quarters of the voice limit may hold a voice. With a limit of 16,
    // ranks 0 to 11 qualify; with 10 the bound is 7.5, so ranks 0 to 7 do. Past the bound a voiced
    // instance is dropped and a waiting one simply goes on waiting.
    if (static_cast<float>(rank_of) >= 0.75f * static_cast<float>(mem_s32(rdram, g_sound_voice_limit.address))) {
        if (voiced) collect(rdram, instance, true);
        return;
    }
    const bool persistent = mem_u8(rdram, instance + si::kPersistent) != 0;
    const float volume = mem_f32(rdram, instance + si::kVolume);
    if (voiced) {
        // Within the bound a voice is kept, except that a persistent sound at zero volume may hold
        // it only until the silent timeout, counted from the voice's start.
        if (!persistent || volume > 0.0f) return;
        const float clock = mem_f32(rdram, g_game_clock.address);
        float until = mem_f32(rdram, instance + si::kAge) + mem_f32(rdram, kSoundSilentTimeout);
        // A start beyond the clock belongs to the time before the wrap, so the deadline is moved
        // back by one wrap to compare with the current clock.
        if (mem_f32(rdram, instance + si::kAge) > clock) until -= kGameClockWrap;
        if (until < clock) collect(rdram, instance, true);
        return;
    }
    const bool positional = mem_s32(rdram, instance + si::kKind) == 1;
    // A positional sound that is not persistent starts at any volume; the others must be louder
    // than the threshold.
    if (volume > mem_f32(rdram, kSoundStartThreshold) || (!persistent && positional)) collect(rdram, instance, false);
}

void sound_tree_insert_at(std::uint8_t* rdram, GuestCpuContext* ctx) {
    insert_node(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void sound_tree_insert(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t tree = arg_u32(rdram, ctx, 0);
    insert_node(rdram, ctx, tree, tree + st::kRoot, arg_u32(rdram, ctx, 1));
}

// Argument 0 is not read; the node, counter address and callback are arguments 1 to 3.
void sound_tree_walk_node(std::uint8_t* rdram, GuestCpuContext* ctx) {
    walk_node(rdram, ctx, arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3), 0);
}

// The counter sits on the guest stack because walk_node reads and writes it through guest memory.
// Starting at 0 gives the first node rank 0.
void sound_tree_walk(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t tree = arg_u32(rdram, ctx, 0);
    const std::uint32_t callback = arg_u32(rdram, ctx, 1);
    runtime::GuestStackFrame counter(ctx, 8);
    write_u32(rdram, counter.address(), 0);
    walk_node(rdram, ctx, mem_u32(rdram, tree + st::kRoot), counter.address(), callback, 0);
}

// Leaves the comparator in place, and the nodes too, since an insert resets their links.
void sound_tree_clear(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t tree = arg_u32(rdram, ctx, 0);
    write_u32(rdram, tree + st::kRoot, 0);
    write_u32(rdram, tree + st::kCount, 0);
}

// The positional update takes the sound lock itself, so it runs before the lock is taken here.
// Until the layer is ready, only the channel update at the end runs.
void sound_retrace_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_sound_layer_ready.address) != 0) {
        GuestCall(rdram, ctx).call(routine::sound_positional_update);
        GuestCall(rdram, ctx).call(routine::sound_sequences_update);
        take_queue_lock(rdram, ctx, g_sound_lock.address);
        write_u32(rdram, g_sound_tree.address + st::kRoot, 0);
        write_u32(rdram, g_sound_tree.address + st::kCount, 0);
        write_u32(rdram, g_sound_drop_count.address, 0);
        write_u32(rdram, g_sound_start_count.address, 0);
        for_each_instance(rdram, g_sound_voiced_list.address, [&](std::uint32_t instance) {
            const std::uint32_t playing = GuestCall(rdram, ctx)
                                              .u32(mem_u32(rdram, instance + si::kChannel))
                                              .call(routine::sound_channel_is_playing);
            if (playing == 0) {
                // A persistent sound whose voice ended goes back to the active list, which is
                // walked next, so it can be ranked and started again in this same retrace.
                if (mem_u8(rdram, instance + si::kPersistent) != 0) {
                    requeue_sound_instance(rdram, instance);
                } else {
                    release_sound_instance(rdram, instance);
                }
                return;
            }
            rank(rdram, ctx, instance);
        });
        for_each_instance(rdram, g_sound_active_list.address, [&](std::uint32_t instance) {
            if (mem_u8(rdram, instance + si::kPersistent) == 0) {
                // The countdown applies to sounds on the active list that are not persistent;
                // persistent ones wait without limit.
                const float age = mem_f32(rdram, instance + si::kAge) - 1.0f;
                write_f32(rdram, instance + si::kAge, age);
                if (age < kReleaseAge) {
                    release_sound_instance(rdram, instance);
                    return;
                }
            }
            rank(rdram, ctx, instance);
        });
        runtime::GuestStackFrame counter(ctx, 8);
        write_u32(rdram, counter.address(), 0);
        walk_node(rdram, ctx, mem_u32(rdram, g_sound_tree.address + st::kRoot), counter.address(),
                  routine::sound_voice_assign, 0);
        give_queue_lock(rdram, ctx, g_sound_lock.address);
        post_collected(rdram, ctx, g_sound_drop_cmds, g_sound_drop_count);
        post_collected(rdram, ctx, g_sound_start_cmds, g_sound_start_count);
    }
    take_queue_lock(rdram, ctx, g_sound_lock.address);
    GuestCall(rdram, ctx).call(sound_channels_update);
    give_queue_lock(rdram, ctx, g_sound_lock.address);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSoundRetraceUpdateRows[] = {
    {routine::sound_voice_assign, sound_voice_assign, 0},
    {routine::sound_priority_compare, sound_priority_compare, 0},
    {routine::sound_tree_walk_node, sound_tree_walk_node, 0},
    {routine::sound_tree_walk, sound_tree_walk, 0},
    {routine::sound_tree_insert_at, sound_tree_insert_at, 0},
    {routine::sound_tree_insert, sound_tree_insert, 0},
    {routine::sound_instance_priority, sound_instance_priority, 0},
    {routine::sound_tree_clear, sound_tree_clear, 0},
    {routine::sound_retrace_update, sound_retrace_update, 0},
};

}  // namespace

// Pairs the guest routine addresses with the functions above; sound_voice_assign is listed because
// the walk calls it by its routine address.
runtime::GuestFunctionRows sound_retrace_update_rows() { return kSoundRetraceUpdateRows; }

}  // namespace game
