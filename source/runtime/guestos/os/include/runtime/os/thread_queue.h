#pragma once
// Priority-ordered lists of guest threads, linked through the OSThread `next` fields. The
// run queue (kRunQueue) keeps its head on the host; every other list is named by the guest
// address of its head word (a message queue's receiver or sender list). Only the running
// guest thread touches these lists.
#include <cstdint>

namespace guestos {

bool thread_queue_empty(const std::uint8_t* rdram, std::uint32_t list);

// Places t ahead of every thread of lower or equal priority (ahead of its equals), and
// records the list in t's queue field.
void thread_queue_insert(std::uint8_t* rdram, std::uint32_t list, std::uint32_t t);

// Places t behind every thread of higher or equal priority (behind its equals): what a
// thread that yields gets, so that equal threads take turns.
void thread_queue_insert_behind_equals(std::uint8_t* rdram, std::uint32_t list, std::uint32_t t);

// The first thread, 0 when the list is empty.
std::uint32_t thread_queue_peek(const std::uint8_t* rdram, std::uint32_t list);

// Removes and returns the first thread (0 when empty) and clears its queue field.
std::uint32_t thread_queue_pop(std::uint8_t* rdram, std::uint32_t list);

// Unlinks t wherever it stands; true when it was found. The queue field is left alone.
bool thread_queue_remove(std::uint8_t* rdram, std::uint32_t list, std::uint32_t t);

// The run queue's head lives on the host; this empties it for a new run (tests).
void reset_run_queue();

}  // namespace guestos
