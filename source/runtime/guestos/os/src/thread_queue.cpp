// Priority-ordered thread lists. A list is walked through "links": the word that points at
// a thread, which is either the list's head (kept on the host for the run queue, a guest
// word otherwise) or the `next` field of the thread before it. Only the running guest
// thread calls these, so nothing is locked.
#include "runtime/os/thread_queue.h"

#include "runtime/os/thread_records.h"

namespace guestos {

namespace {

std::uint32_t g_run_queue_head = 0;

// A link is kRunQueue for the host-side head, otherwise the guest address of a word.
std::uint32_t read_link(const std::uint8_t* rdram, std::uint32_t link) {
    return link == kRunQueue ? g_run_queue_head : runtime::mem_u32(rdram, link);
}

void write_link(std::uint8_t* rdram, std::uint32_t link, std::uint32_t t) {
    if (link == kRunQueue) {
        g_run_queue_head = t;
    } else {
        runtime::write_u32(rdram, link, t);
    }
}

std::uint32_t link_of_next(std::uint32_t t) { return t + kThreadNext; }

// Walks past every thread that should stay ahead of t and links t in there.
template <typename StaysAhead>
void insert_where(std::uint8_t* rdram, std::uint32_t list, std::uint32_t t, StaysAhead stays_ahead) {
    std::int32_t priority = thread_priority(rdram, t);
    std::uint32_t link = list;
    std::uint32_t current = read_link(rdram, link);
    while (current != 0 && stays_ahead(thread_priority(rdram, current), priority)) {
        link = link_of_next(current);
        current = read_link(rdram, link);
    }
    set_thread_next(rdram, t, current);
    write_link(rdram, link, t);
    set_thread_queue(rdram, t, list);
}

}  // namespace

bool thread_queue_empty(const std::uint8_t* rdram, std::uint32_t list) { return read_link(rdram, list) == 0; }

void thread_queue_insert(std::uint8_t* rdram, std::uint32_t list, std::uint32_t t) {
    insert_where(rdram, list, t, [](std::int32_t listed, std::int32_t inserted) { return listed > inserted; });
}

void thread_queue_insert_behind_equals(std::uint8_t* rdram, std::uint32_t list, std::uint32_t t) {
    insert_where(rdram, list, t, [](std::int32_t listed, std::int32_t inserted) { return listed >= inserted; });
}

std::uint32_t thread_queue_peek(const std::uint8_t* rdram, std::uint32_t list) { return read_link(rdram, list); }

std::uint32_t thread_queue_pop(std::uint8_t* rdram, std::uint32_t list) {
    std::uint32_t head = read_link(rdram, list);
    if (head == 0) return 0;
    write_link(rdram, list, thread_next(rdram, head));
    set_thread_queue(rdram, head, kNoList);
    return head;
}

bool thread_queue_remove(std::uint8_t* rdram, std::uint32_t list, std::uint32_t t) {
    if (list == kNoList) return false;  // a thread on no list (running, or just woken)
    std::uint32_t link = list;
    std::uint32_t current = read_link(rdram, link);
    while (current != 0) {
        if (current == t) {
            write_link(rdram, link, thread_next(rdram, t));
            return true;
        }
        link = link_of_next(current);
        current = read_link(rdram, link);
    }
    return false;
}

void reset_run_queue() { g_run_queue_head = 0; }

}  // namespace guestos
