// Voice allocation. A request names a priority (the group the new sound joins), a limit on
// copies of its sound and its class. A class at its limit (while there are more voices than
// the limit) takes no free voice and may steal only from its own class. A sound already
// playing as often as its limit allows takes over its oldest copy at or below the priority.
// Otherwise a free voice is taken, or the oldest instance of the lowest group at or below
// the priority is stolen. Instances being started (flag 0x2) and stream voices are never
// taken. The allocator only picks and books the voice: the caller unlinks the old owner.
//
// Every index comes from the low byte of an instance's handle word; an instance whose
// handle word is -1 (already freed) or names no voice is left alone by the list routines.
#include "game/sound/voice_allocation.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/engine_handles.h"
#include "game/sound/engine_instances.h"
#include "game/sound/handle_registry.h"
#include "game/sound/sound_driver.h"
#include "game/sound/synth_voices.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using I = SoundEngineInstance;
using F = SoundInstanceFlag;

// Ends the byte-wide voice lists and doubles as the "no voice" answer inside this code. List code
// tests an index against I::kCount before using it, so this value is never followed as a link.
constexpr std::uint8_t kNone = 255;
// Group 255 is a real group, so the chain of groups cannot end in a byte value and uses 16-bit
// links with this terminator.
constexpr std::uint16_t kNoGroup = 0xFFFF;
constexpr std::uint32_t kGroups = 256;

// Voice links: previous, next, u16 1 = in the free list. Priority links: previous, next,
// u16 1 = listed. Chain: u16 next group, u16 previous group.
std::uint32_t voice_link(std::uint32_t index) { return g_sound_voice_links.address + 4u * index; }
std::uint32_t priority_link(std::uint32_t index) { return g_sound_priority_links.address + 4u * index; }
std::uint32_t chain_entry(std::uint32_t group) { return g_sound_priority_chain.address + 4u * group; }
std::uint32_t group_head(std::uint32_t group) { return g_sound_priority_heads.address + group; }

bool in_free_list(const std::uint8_t* rdram, std::uint32_t index) { return mem_u16(rdram, voice_link(index) + 2) == 1; }
bool listed(const std::uint8_t* rdram, std::uint32_t index) { return mem_u16(rdram, priority_link(index) + 2) == 1; }

// The voice index of an instance, or kNone.
std::uint32_t index_of(const std::uint8_t* rdram, std::uint32_t instance) {
    // free_voice leaves kNoHandle in this word, so a second free or a late priority change finds
    // no index and touches no list.
    const std::uint32_t word = mem_u32(rdram, instance + I::kHandle);
    if (word == kNoHandle || (word & 0xFFu) >= I::kCount) return kNone;
    return word & 0xFFu;
}

std::uint32_t used_counter(std::uint32_t voice_class) {
    return voice_class == 0 ? g_sound_used_class0.address : g_sound_used_class1.address;
}
std::uint32_t class_limit(const std::uint8_t* rdram, std::uint32_t voice_class) {
    return mem_u8(rdram, voice_class == 0 ? g_sound_engine_option_a.address : g_sound_engine_option_b.address);
}
// The counter is one byte and would wrap from 0 to 255, which makes the class look full. Call this
// once for each voice that leaves use; take and free_voice make sure of it by testing the
// free-list mark first.
void count_down(std::uint8_t* rdram, std::uint32_t voice_class) {
    const std::uint32_t counter = used_counter(voice_class);
    write_u8(rdram, counter, static_cast<std::uint8_t>(mem_u8(rdram, counter) - 1));
}

// The group must be in the chain. Its own entry keeps the old links, which does no harm because
// chain_insert rewrites both before the group can be reached again.
void chain_remove(std::uint8_t* rdram, std::uint32_t group) {
    const std::uint16_t next = mem_u16(rdram, chain_entry(group));
    const std::uint16_t previous = mem_u16(rdram, chain_entry(group) + 2);
    if (previous == kNoGroup) {
        write_u16(rdram, g_sound_priority_first.address, next);
    } else {
        write_u16(rdram, chain_entry(previous), next);
    }
    if (next != kNoGroup) write_u16(rdram, chain_entry(next) + 2, previous);
}

// Keeps the chain in ascending order. With 2, 5, 9 listed and 7 inserted, the walk ends with after
// = 5 and next = 9, then 7 is linked between them. The group must not be in the chain yet: an
// equal group is stepped over, so it would become its own neighbour. insert_priority calls this
// just for a group whose head is empty.
void chain_insert(std::uint8_t* rdram, std::uint32_t group) {
    std::uint16_t after = kNoGroup;
    std::uint16_t at = mem_u16(rdram, g_sound_priority_first.address);
    // The step bound equals the number of possible groups, so the walk ends even if the links form
    // a loop.
    for (std::uint32_t step = 0; at != kNoGroup && at <= group && step < kGroups; ++step) {
        after = at;
        at = mem_u16(rdram, chain_entry(at));
    }
    const std::uint16_t next =
        after == kNoGroup ? mem_u16(rdram, g_sound_priority_first.address) : mem_u16(rdram, chain_entry(after));
    write_u16(rdram, chain_entry(group), next);
    write_u16(rdram, chain_entry(group) + 2, after);
    if (after == kNoGroup) {
        write_u16(rdram, g_sound_priority_first.address, static_cast<std::uint16_t>(group));
    } else {
        write_u16(rdram, chain_entry(after), static_cast<std::uint16_t>(group));
    }
    if (next != kNoGroup) write_u16(rdram, chain_entry(next) + 2, static_cast<std::uint16_t>(group));
}

// `group` must be the group the voice is really listed in, since its head is rewritten when the
// voice is first. The callers pass the instance's kPriorityGroup byte, which therefore has to stay
// unchanged until this has run.
void remove_from_group(std::uint8_t* rdram, std::uint32_t index, std::uint32_t group) {
    const std::uint8_t previous = mem_u8(rdram, priority_link(index));
    const std::uint8_t next = mem_u8(rdram, priority_link(index) + 1);
    if (previous == kNone) {
        write_u8(rdram, group_head(group), next);
    } else if (previous < I::kCount) {
        write_u8(rdram, priority_link(previous) + 1, next);
    }
    if (next < I::kCount) write_u8(rdram, priority_link(next), previous);
    // Tested after the head was updated: removing the sole member has just stored 255 there.
    // Dropping the group at once keeps the chain free of empty groups, so its first entry is the
    // lowest group in use.
    if (mem_u8(rdram, group_head(group)) == kNone) chain_remove(rdram, group);
    // The mark alone says whether the voice is listed; the two link bytes keep their old values.
    write_u16(rdram, priority_link(index) + 2, 0);
}

// Works at either end or in the middle. For the last free voice both links are 255, so head and
// tail both become 255 and the list is empty.
void unlink_free(std::uint8_t* rdram, std::uint32_t index) {
    const std::uint8_t previous = mem_u8(rdram, voice_link(index));
    const std::uint8_t next = mem_u8(rdram, voice_link(index) + 1);
    if (previous == kNone) {
        write_u8(rdram, g_sound_free_head.address, next);
    } else if (previous < I::kCount) {
        write_u8(rdram, voice_link(previous) + 1, next);
    }
    if (next == kNone) {
        write_u8(rdram, g_sound_free_tail.address, previous);
    } else if (next < I::kCount) {
        write_u8(rdram, voice_link(next), previous);
    }
    write_u16(rdram, voice_link(index) + 2, 0);
}

// Freed voices join at the tail while allocate_voice takes from the head, so the voice that has
// been free longest is reused first. With 0, 1, 2 free, a freed voice 7 is handed out after those
// three.
void append_free(std::uint8_t* rdram, std::uint32_t index) {
    const std::uint8_t tail = mem_u8(rdram, g_sound_free_tail.address);
    write_u8(rdram, voice_link(index), tail);
    write_u8(rdram, voice_link(index) + 1, kNone);
    if (tail < I::kCount) {
        write_u8(rdram, voice_link(tail) + 1, static_cast<std::uint8_t>(index));
    } else {
        // An empty list has tail 255, so the new voice becomes the head as well.
        write_u8(rdram, g_sound_free_head.address, static_cast<std::uint8_t>(index));
    }
    write_u8(rdram, g_sound_free_tail.address, static_cast<std::uint8_t>(index));
    write_u16(rdram, voice_link(index) + 2, 1);
}

// Calls `visit(index)` for each instance of a group, from its head.
template <typename Visit>
void for_each_in_group(const std::uint8_t* rdram, std::uint32_t group, Visit visit) {
    std::uint32_t index = mem_u8(rdram, group_head(group));
    for (std::uint32_t step = 0; index < I::kCount && step < I::kCount; ++step) {
        visit(index);
        // The link is read after the visit, so a visitor must not relink the voice it is given.
        index = mem_u8(rdram, priority_link(index) + 1);
    }
}

// Calls `visit(group)` for the non-empty groups from the lowest while it returns true.
template <typename Visit>
void for_each_group(const std::uint8_t* rdram, std::uint16_t from, Visit visit) {
    std::uint16_t group = from;
    // Starting from kNoGroup visits nothing, which lets callers pass an empty chain's first entry
    // or the end of the chain without a test.
    for (std::uint32_t step = 0; group != kNoGroup && group < kGroups && step < kGroups; ++step) {
        if (!visit(group)) return;
        group = mem_u16(rdram, chain_entry(group));
    }
}

// One request as the searches see it. The class is already reduced to 0 or 1, and at_limit is
// filled in by allocate_voice before any search runs.
struct Request {
    std::uint32_t priority;
    std::uint32_t same_limit;
    std::uint16_t id;
    std::uint32_t voice_class;
    bool at_limit;
};

bool eligible(const std::uint8_t* rdram, const Request& r, std::uint32_t instance) {
    if (mem_u8(rdram, instance + I::kBusy) != 0) return false;
    // At the limit just a swap within the class is allowed: take then lowers and raises the same
    // counter, so the class does not grow past its limit.
    if (r.at_limit && mem_u8(rdram, instance + I::kVoiceClass) != r.voice_class) return false;
    return (mem_u32(rdram, instance + I::kFlags) & F::kFirstRun) == 0;
}

// The eligible instance of a group with the smallest stamp, or kNone.
std::uint32_t oldest_in_group(const std::uint8_t* rdram, const Request& r, std::uint32_t group,
                              bool (*wanted)(const std::uint8_t*, const Request&, std::uint32_t)) {
    std::uint32_t chosen = kNone;
    for_each_in_group(rdram, group, [&](std::uint32_t index) {
        const std::uint32_t instance = engine_instance(index);
        if (!wanted(rdram, r, instance)) return;
        // The strict comparison keeps the first one met on equal stamps, which is the one nearer
        // the head and so the later one to join the group. Stamps 40, 12, 12 from the head give
        // the second voice.
        if (chosen == kNone || mem_u32(rdram, instance + I::kStealPriority) <
                                   mem_u32(rdram, engine_instance(chosen) + I::kStealPriority)) {
            chosen = index;
        }
    });
    return chosen;
}

// Instances still being started count as copies here, although eligible refuses to take them. That
// is how a limit can be reached with no copy to take over.
bool plays_same_sound(const std::uint8_t* rdram, const Request& r, std::uint32_t instance) {
    return mem_u8(rdram, instance + I::kBusy) == 0 && runtime::mem_u16(rdram, instance + I::kOwner) == r.id;
}

bool eligible_copy(const std::uint8_t* rdram, const Request& r, std::uint32_t instance) {
    return plays_same_sound(rdram, r, instance) && eligible(rdram, r, instance);
}

// The same-sound limit: kNone when the limit is not reached, else the copy to take over
// (which may be kNone too, given back as -2).
std::int32_t same_sound_candidate(const std::uint8_t* rdram, const Request& r) {
    // Two passes. The first climbs from the lowest group, counting copies, and stops at the first
    // group with a copy that may be taken; the second just goes on counting. With limit 2,
    // priority 5 and one copy in each of groups 3, 5 and 8, group 3 gives the candidate, group 5
    // brings the count to 2 and the copy in group 3 is returned. With limit 4 the count ends at 3
    // and the answer is kNone.
    std::uint32_t count = 0;
    std::uint32_t candidate = kNone;
    std::uint16_t resume = kNoGroup;
    bool walked_all = true;
    for_each_group(rdram, mem_u16(rdram, g_sound_priority_first.address), [&](std::uint16_t group) {
        if (group > r.priority) {
            // This group has not been counted yet, so the second pass starts at it. Copies above
            // the priority count towards the limit but cannot be taken: limit 1, priority 5 and a
            // single copy in group 8 give -2.
            resume = group;
            walked_all = false;
            return false;
        }
        for_each_in_group(rdram, group, [&](std::uint32_t index) {
            if (plays_same_sound(rdram, r, engine_instance(index))) ++count;
        });
        // Age decides just within one group: an older copy in a higher group loses to a younger
        // one in a lower group.
        candidate = oldest_in_group(rdram, r, group, eligible_copy);
        if (candidate != kNone) {
            // The whole of this group was counted above, so counting resumes behind it; starting
            // at the group itself would count its copies twice.
            resume = mem_u16(rdram, chain_entry(group));
            walked_all = false;
            return false;
        }
        return true;
    });
    // When the first pass reached the end of the chain, the count is already complete.
    if (!walked_all && count < r.same_limit) {
        for_each_group(rdram, resume, [&](std::uint16_t group) {
            for_each_in_group(rdram, group, [&](std::uint32_t index) {
                if (count < r.same_limit && plays_same_sound(rdram, r, engine_instance(index))) ++count;
            });
            return count < r.same_limit;
        });
    }
    // A limit of 0 counts as reached even when no copy is playing, so without a candidate it gives
    // -2.
    if (count < r.same_limit) return kNone;
    return candidate == kNone ? -2 : static_cast<std::int32_t>(candidate);
}

std::uint32_t steal(const std::uint8_t* rdram, const Request& r) {
    const std::uint16_t first = mem_u16(rdram, g_sound_priority_first.address);
    // The chain is sorted, so a first group above the priority means nothing can be stolen: lowest
    // group 6 refuses a request of priority 4.
    if (first == kNoGroup || r.priority < first) return kNone;
    std::uint32_t chosen = kNone;
    for_each_group(rdram, first, [&](std::uint16_t group) {
        // A group equal to the priority is still open to stealing; just higher ones are protected.
        if (group > r.priority) return false;
        chosen = oldest_in_group(rdram, r, group, eligible);
        // Climbs to the next group while the current one has no eligible instance.
        return chosen == kNone;
    });
    return chosen;
}

// Books the voice for the request's class. A voice in use moves from one counter to the other:
// with 5 and 3 in use, a class 0 request taking a class 1 voice leaves 6 and 2. The instance
// itself is not written, so its class byte is still the old owner's; free_voice later counts down
// by that byte, so it must by then hold the class booked here.
std::int32_t take(std::uint8_t* rdram, const Request& r, std::uint32_t index) {
    if (in_free_list(rdram, index)) {
        unlink_free(rdram, index);
    } else {
        count_down(rdram, mem_u8(rdram, engine_instance(index) + I::kVoiceClass));
    }
    const std::uint32_t counter = used_counter(r.voice_class);
    write_u8(rdram, counter, static_cast<std::uint8_t>(mem_u8(rdram, counter) + 1));
    return static_cast<std::int32_t>(index);
}

void release_voice_of(std::uint8_t* rdram, std::uint32_t index) { key_off_voice(rdram, index); }

// The voices 0..n-1 in the free list in index order.
void init_free_list(std::uint8_t* rdram) {
    // Three voices give the links (255, 1), (0, 2), (1, 255) with head 0 and tail 2. With no
    // voices both ends are 255.
    const std::uint32_t count = engine_voice_count(rdram);
    for (std::uint32_t i = 0; i < count; ++i) {
        write_u8(rdram, voice_link(i), i == 0 ? kNone : static_cast<std::uint8_t>(i - 1));
        write_u8(rdram, voice_link(i) + 1, i + 1 < count ? static_cast<std::uint8_t>(i + 1) : kNone);
        write_u16(rdram, voice_link(i) + 2, 1);
    }
    write_u8(rdram, g_sound_free_head.address, count == 0 ? kNone : 0);
    write_u8(rdram, g_sound_free_tail.address, count == 0 ? kNone : static_cast<std::uint8_t>(count - 1));
}

// Chain entries and the link bytes are left as they are: chain_insert and insert_priority write
// them before anything can follow them.
void init_priority_lists(std::uint8_t* rdram) {
    const std::uint32_t count = engine_voice_count(rdram);
    for (std::uint32_t i = 0; i < count; ++i) write_u16(rdram, priority_link(i) + 2, 0);
    for (std::uint32_t g = 0; g < kGroups; ++g) write_u8(rdram, group_head(g), kNone);
    write_u16(rdram, g_sound_priority_first.address, kNoGroup);
}

}  // namespace

// Returns the voice index, or -1 when the request is refused. Each refusal comes before take, so
// it leaves the free list and the counters as they were.
std::int32_t allocate_voice(std::uint8_t* rdram, std::uint8_t priority, std::uint8_t same_limit, std::uint16_t id,
                            std::uint8_t voice_class) {
    if (mem_u8(rdram, g_sound_engine_busy.address) != 0) return -1;
    Request r{priority, same_limit, id, voice_class == 0 ? 0u : 1u, false};
    const std::uint32_t limit = class_limit(rdram, r.voice_class);
    // With 16 voices, a limit of 12 and 12 in use, the class is confined to its own voices. With a
    // limit of 16 it never is, and may steal from either class.
    r.at_limit = mem_u8(rdram, used_counter(r.voice_class)) >= limit && engine_voice_count(rdram) > limit;
    // A copy limit at or above the class limit skips the copy search altogether.
    if (r.same_limit < limit) {
        const std::int32_t copy = same_sound_candidate(rdram, r);
        // Must be tested before the next line: -2 also differs from kNone and would be passed to
        // take as an index.
        if (copy == -2) return -1;
        // Comes before the free list is looked at, so a sound at its copy limit replaces a copy
        // even while voices are free.
        if (copy != kNone) return take(rdram, r, static_cast<std::uint32_t>(copy));
    }
    std::uint32_t index = kNone;
    const std::uint8_t head = mem_u8(rdram, g_sound_free_head.address);
    if (head < I::kCount && !r.at_limit) {
        index = head;
    } else {
        index = steal(rdram, r);
        if (index == kNone) return -1;
    }
    // free_voice sets this byte to 0, so a voice it freed passes for any priority.
    if (mem_u8(rdram, engine_instance(index) + I::kPriorityGroup) > r.priority) return -1;
    return take(rdram, r, index);
}

// Puts the instance at the head of the group, moving it out of its old group if it is listed.
// Repeating the current group changes nothing, not even its place in the list.
void insert_priority(std::uint8_t* rdram, std::uint32_t instance, std::uint8_t group) {
    const std::uint32_t index = index_of(rdram, instance);
    if (index == kNone) return;
    if (listed(rdram, index)) {
        if (mem_u8(rdram, instance + I::kPriorityGroup) == group) return;
        remove_from_group(rdram, index, mem_u8(rdram, instance + I::kPriorityGroup));
    }
    const std::uint8_t head = mem_u8(rdram, group_head(group));
    write_u8(rdram, priority_link(index), kNone);
    write_u8(rdram, priority_link(index) + 1, head);
    write_u16(rdram, priority_link(index) + 2, 1);
    if (head < I::kCount) {
        write_u8(rdram, priority_link(head), static_cast<std::uint8_t>(index));
    } else {
        // No valid head means the group was empty and so not in the chain, which is what
        // chain_insert requires.
        chain_insert(rdram, group);
    }
    write_u8(rdram, group_head(group), static_cast<std::uint8_t>(index));
    // Written last because remove_from_group above needs the old group.
    write_u8(rdram, instance + I::kPriorityGroup, group);
}

void remove_priority(std::uint8_t* rdram, std::uint32_t instance) {
    const std::uint32_t index = index_of(rdram, instance);
    // The mark makes a second removal harmless; without it the stale links would be written into
    // the neighbours again.
    if (index == kNone || !listed(rdram, index)) return;
    remove_from_group(rdram, index, mem_u8(rdram, instance + I::kPriorityGroup));
}

// The order matters: remove_priority needs both the handle word and the group byte, and the free
// list needs the index from the handle word, so the group is cleared after the first step and the
// handle after the last.
void free_voice(std::uint8_t* rdram, std::uint32_t instance) {
    remove_priority(rdram, instance);
    write_u32(rdram, instance + I::kScript, 0);
    write_u8(rdram, instance + I::kPriorityGroup, 0);
    const std::uint32_t index = index_of(rdram, instance);
    // A voice already in the free list must not be appended or counted down a second time.
    if (index != kNone && !in_free_list(rdram, index)) {
        append_free(rdram, index);
        count_down(rdram, mem_u8(rdram, instance + I::kVoiceClass) == 0 ? 0 : 1);
    }
    write_u32(rdram, instance + I::kHandle, kNoHandle);
}

// Lists and counters are reset together because they have to agree: every voice free, none in use.
// The instances themselves are not touched.
void init_voice_lists(std::uint8_t* rdram) {
    init_free_list(rdram);
    init_priority_lists(rdram);
    write_u8(rdram, g_sound_used_class0.address, 0);
    write_u8(rdram, g_sound_used_class1.address, 0);
}

void stop_instance(std::uint8_t* rdram, std::uint32_t instance) {
    // Done while the handle word still holds its value; free_voice at the end replaces it with -1.
    unlink_instance_handle(rdram, instance);
    write_u32(rdram, instance + I::kStealPriority, 0);
    set_instance_flags(rdram, instance, instance_flags(rdram, instance) & ~(F::kVoiceWasBusy | F::kFirstRun));
    free_voice(rdram, instance);
}

// Returns 0 as soon as one current instance is found, even if it runs no script, and -1 when the
// engine is not started or the handle leads to none.
std::int32_t stop_handle_instances(std::uint8_t* rdram, std::uint32_t handle) {
    if (!sound_engine_started(rdram)) return -1;
    std::int32_t result = -1;
    std::uint32_t word = lookup_engine_handle(rdram, handle);
    for (std::uint32_t step = 0; word != kNoHandle && step < kChainStepLimit; ++step) {
        if (!word_is_current(rdram, word)) break;
        const std::uint32_t instance = instance_of_word(word);
        // Read before the stop, which unlinks the instance from its handle.
        const std::uint32_t next = mem_u32(rdram, instance + I::kNextLink);
        result = 0;
        if (mem_u32(rdram, instance + I::kScript) != 0) stop_instance(rdram, instance);
        // The index comes from the local copy of the word, since stop_instance has set the one in
        // memory to -1. The voice is keyed off even when there was no script to stop.
        release_voice_of(rdram, word & 0xFFu);
        word = next;
    }
    return result;
}

void stop_all_instances(std::uint8_t* rdram, bool spare_class1) {
    for (std::uint32_t i = 0; i < engine_voice_count(rdram); ++i) {
        const std::uint32_t instance = engine_instance(i);
        // Tested before the class, so a voice without a script is keyed off even when class 1 is
        // spared.
        if (mem_u32(rdram, instance + I::kScript) == 0) {
            release_voice_of(rdram, i);
            continue;
        }
        // A spared instance keeps its script, its lists and its sounding voice.
        if (spare_class1 && mem_u8(rdram, instance + I::kVoiceClass) != 0) continue;
        stop_instance(rdram, instance);
        write_u32(rdram, instance + I::kScript, 0);
        set_instance_flags(rdram, instance, instance_flags(rdram, instance) & ~(F::kVoiceWasBusy | F::kFirstRun));
        release_voice_of(rdram, i);
    }
}

void sound_voice_allocate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Arguments arrive as 32-bit words and are cut to their width here: a priority of 0x105
    // becomes 5, and the sound id keeps its low 16 bits.
    runtime::return_s32(ctx, allocate_voice(rdram, static_cast<std::uint8_t>(arg_u32(rdram, ctx, 0)),
                                            static_cast<std::uint8_t>(arg_u32(rdram, ctx, 1)),
                                            static_cast<std::uint16_t>(arg_u32(rdram, ctx, 2)),
                                            static_cast<std::uint8_t>(arg_u32(rdram, ctx, 3))));
}

void sound_voice_free(std::uint8_t* rdram, GuestCpuContext* ctx) { free_voice(rdram, arg_u32(rdram, ctx, 0)); }

void sound_priority_insert(std::uint8_t* rdram, GuestCpuContext* ctx) {
    insert_priority(rdram, arg_u32(rdram, ctx, 0), static_cast<std::uint8_t>(arg_u32(rdram, ctx, 1)));
}

void sound_priority_remove(std::uint8_t* rdram, GuestCpuContext* ctx) {
    remove_priority(rdram, arg_u32(rdram, ctx, 0));
}

void sound_free_list_init(std::uint8_t* rdram, GuestCpuContext*) { init_free_list(rdram); }
void sound_priority_lists_init(std::uint8_t* rdram, GuestCpuContext*) { init_priority_lists(rdram); }
void sound_voice_lists_init(std::uint8_t* rdram, GuestCpuContext*) { init_voice_lists(rdram); }

void sound_instance_stop(std::uint8_t* rdram, GuestCpuContext* ctx) { stop_instance(rdram, arg_u32(rdram, ctx, 0)); }

void sound_handle_stop_instances(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, stop_handle_instances(rdram, arg_u32(rdram, ctx, 0)));
}

void sound_instances_stop_all(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The low byte alone decides: 0x100 does not spare class 1.
    stop_all_instances(rdram, (arg_u32(rdram, ctx, 0) & 0xFFu) != 0);
}

namespace {

// Pairs each guest routine with its wrapper above. The wrappers work on the same lists as the
// functions for engine code, so both kinds of caller can be mixed.
constexpr runtime::GuestFunctionRow kVoiceAllocationRows[] = {
    {routine::sound_priority_lists_init, sound_priority_lists_init, 0},
    {routine::sound_priority_remove, sound_priority_remove, 0},
    {routine::sound_priority_insert, sound_priority_insert, 0},
    {routine::sound_voice_allocate, sound_voice_allocate, 0},
    {routine::sound_voice_free, sound_voice_free, 0},
    {routine::sound_free_list_init, sound_free_list_init, 0},
    {routine::sound_voice_lists_init, sound_voice_lists_init, 0},
    {routine::sound_instance_stop, sound_instance_stop, 0},
    {routine::sound_handle_stop_instances, sound_handle_stop_instances, 0},
    {routine::sound_instances_stop_all, sound_instances_stop_all, 0},
};

}  // namespace

runtime::GuestFunctionRows voice_allocation_rows() { return kVoiceAllocationRows; }

}  // namespace game
