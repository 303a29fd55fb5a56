// The list routines follow the links as they find them: an element's links are its own first
// two words, or, in an indirect list, the first two words of the record its first word
// points to; head, tail and links always name elements. A removed element keeps its old
// links. Walks of a singly linked list are bounded, so a list damaged into a cycle ends the
// walk instead of hanging the caller.
#include "game/core_services/guest_lists.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Far above the length of a list in normal use is not required: an element more than 65536 links
// from the head simply counts as not found.
constexpr std::uint32_t kWalkLimit = 0x10000;

// A view over a list header in guest memory. It caches nothing: each call reads or writes the
// guest words directly, so a change made through one method is seen by the next.
struct ListView {
    std::uint8_t* rdram;
    std::uint32_t list;

    bool indirect() const { return mem_u8(rdram, list + guest_list::kIndirect) != 0; }
    bool doubly() const { return mem_u8(rdram, list + guest_list::kDoubly) != 0; }
    // The one place where the two list forms differ. In an indirect list this costs one more read,
    // of the element's first word, so that word must hold a valid record address before any link
    // is read or set.
    std::uint32_t links(std::uint32_t element) const { return indirect() ? mem_u32(rdram, element) : element; }
    std::uint32_t next(std::uint32_t element) const { return mem_u32(rdram, links(element) + guest_list::kNext); }
    std::uint32_t previous(std::uint32_t element) const {
        return mem_u32(rdram, links(element) + guest_list::kPrevious);
    }
    void set_next(std::uint32_t element, std::uint32_t value) const {
        write_u32(rdram, links(element) + guest_list::kNext, value);
    }
    void set_previous(std::uint32_t element, std::uint32_t value) const {
        write_u32(rdram, links(element) + guest_list::kPrevious, value);
    }
    std::uint32_t head() const { return mem_u32(rdram, list + guest_list::kHead); }
    std::uint32_t tail() const { return mem_u32(rdram, list + guest_list::kTail); }
    void set_head(std::uint32_t value) const { write_u32(rdram, list + guest_list::kHead, value); }
    void set_tail(std::uint32_t value) const { write_u32(rdram, list + guest_list::kTail, value); }
    void add_count(std::int32_t step) const {
        // The step is added in unsigned arithmetic, so -1 becomes 0xFFFFFFFF and the sum wraps to
        // one less: 5 becomes 4.
        write_u32(rdram, list + guest_list::kCount, mem_u32(rdram, list + guest_list::kCount) + step);
    }
    // The element whose next link is `element`, walking from the head; 0 when none.
    std::uint32_t predecessor(std::uint32_t element) const {
        std::uint32_t at = head();
        for (std::uint32_t steps = kWalkLimit; at != 0 && steps > 0; --steps) {
            const std::uint32_t following = next(at);
            if (following == element) return at;
            at = following;
        }
        return 0;
    }
};

// On an empty list the tail is 0, so the element becomes head and tail and, in a doubly linked
// list, gets 0 as its previous link. With A, B in the list, appending C sets B's next to C, the
// tail to C and C's next to 0.
void append(const ListView& list, std::uint32_t element) {
    const std::uint32_t tail = list.tail();
    if (list.doubly()) list.set_previous(element, tail);
    if (tail != 0) {
        list.set_next(tail, element);
    } else {
        list.set_head(element);
    }
    list.set_tail(element);
    list.set_next(element, 0);
}

// `before` must already be in the list. The tail never changes here, because the new element
// always has `before` after it.
void insert_before(const ListView& list, std::uint32_t element, std::uint32_t before) {
    if (list.doubly()) {
        // Read before `before` gets its new previous link below; afterwards the old neighbour
        // could no longer be found from it.
        const std::uint32_t previous = list.previous(before);
        if (previous != 0) {
            list.set_next(previous, element);
        } else {
            list.set_head(element);
        }
        list.set_previous(element, previous);
        list.set_previous(before, element);
    } else if (before == list.head()) {
        list.set_head(element);
    } else {
        // A singly linked element does not know what precedes it, so the cost grows with its
        // distance from the head.
        const std::uint32_t previous = list.predecessor(before);
        if (previous != 0) list.set_next(previous, element);
    }
    list.set_next(element, before);
}

// The element must be in this list. In the doubly linked form its own links are trusted without a
// walk, and a 0 on either side is taken to mean that it is the tail or the head, so the header is
// rewritten to match.
void unlink(const ListView& list, std::uint32_t element) {
    const std::uint32_t next = list.next(element);
    if (list.doubly()) {
        const std::uint32_t previous = list.previous(element);
        if (next != 0) {
            list.set_previous(next, previous);
        } else {
            list.set_tail(previous);
        }
        if (previous != 0) {
            list.set_next(previous, next);
        } else {
            list.set_head(next);
        }
    } else if (element == list.head()) {
        list.set_head(next);
        // The head had no successor, so the list is now empty and the tail must not go on naming
        // the removed element; a later append would link behind it.
        if (next == 0) list.set_tail(0);
    } else {
        const std::uint32_t previous = list.predecessor(element);
        if (previous != 0) {
            list.set_next(previous, next);
            // Removing the last element moves the tail back by one: from A, B, C, removing C
            // leaves B with next 0 and B as the tail.
            if (next == 0) list.set_tail(previous);
        }
    }
}

}  // namespace

void guest_list_insert(std::uint8_t* rdram, std::uint32_t list, std::uint32_t element, std::uint32_t before) {
    if (element == 0) return;
    const ListView view{rdram, list};
    if (before == 0) {
        append(view, element);
    } else {
        insert_before(view, element, before);
    }
    view.add_count(1);
}

// The count drops by one for each non-zero element passed in, whatever the unlink found, so an
// element must be removed once and only from the list that holds it.
void guest_list_remove(std::uint8_t* rdram, std::uint32_t list, std::uint32_t element) {
    if (element == 0) return;
    const ListView view{rdram, list};
    unlink(view, element);
    view.add_count(-1);
}

// Moves the first free item to the head of the used chain: with free A, B and used X, it returns A
// and leaves free B and used A, X. Only link words are written, so the item's other contents are
// whatever they were before.
std::uint32_t guest_pool_take(std::uint8_t* rdram, std::uint32_t pool) {
    const std::uint32_t item = mem_u32(rdram, pool + pool_list::kFirstFree);
    if (item == 0) return 0;
    // The same next word serves both chains, so the free chain must step past the item before that
    // word is pointed at the used chain.
    write_u32(rdram, pool + pool_list::kFirstFree, mem_u32(rdram, item + pool_list::kNext));
    const std::uint32_t first_used = mem_u32(rdram, pool + pool_list::kFirstUsed);
    write_u32(rdram, item + pool_list::kNext, first_used);
    if (mem_u8(rdram, pool + pool_list::kDoubly) != 0) {
        // The item becomes the first used one, so nothing precedes it. Previous links are written
        // only on the used side; taking an item does not touch those of the items still free.
        write_u32(rdram, item + pool_list::kPrevious, 0);
        if (first_used != 0) write_u32(rdram, first_used + pool_list::kPrevious, item);
    }
    write_u32(rdram, pool + pool_list::kFirstUsed, item);
    return item;
}

void list_insert(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    guest_list_insert(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void list_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    guest_list_remove(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

void pool_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, guest_pool_take(rdram, arg_u32(rdram, ctx, 0)));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kGuestListRows[] = {
    {routine::pool_take, pool_take, 0},
    {routine::list_insert, list_insert, 0},
    {routine::list_remove, list_remove, 0},
};

}  // namespace

runtime::GuestFunctionRows guest_list_rows() { return kGuestListRows; }

}  // namespace game
