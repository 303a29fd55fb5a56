#pragma once
// Guest memory that a runtime service thread shares with the guest threads by design.
//
// A few host threads that are not guest threads touch guest memory while a guest thread may
// be running and touching the same words: the "Timer Thread" reads the timer records the
// game armed and rewrites the value of a periodic one each time it fires, while the game may
// arm the same record again; the "VI Thread" reads, at every retrace, the video mode record
// the game named. The runtime's side of such an access, on the service thread and on the
// guest thread alike, goes through these accessors (and guest code that rewrites such a
// record while it is in use must too): each is one relaxed atomic access to one naturally
// aligned word, so no side ever sees a torn word and ThreadSanitizer sees the sharing as
// intended rather than as a race. They order nothing else: a record of several words can be
// read half before and half after the other side's update.
//
// Guest memory that is handed over instead of shared (the buffers of an SP task, taken by the
// task thread from its queue and given back with the completion message) is ordered by that
// hand-over and keeps the plain accessors of guest_memory.h, as all other guest code does.
#include <atomic>
#include <cstdint>

#include "runtime/base/guest_memory.h"

namespace runtime {

namespace shared_guest_memory_detail {

template <typename Word>
std::atomic_ref<Word> word_at(const std::uint8_t* rdram, std::uint32_t host_byte_offset) {
    // The one place these words are reached by pointer: atomic access needs the object itself.
    auto* word = reinterpret_cast<Word*>(const_cast<std::uint8_t*>(rdram) + host_byte_offset);
    return std::atomic_ref<Word>(*word);
}

}  // namespace shared_guest_memory_detail

// `address` must be word-aligned, as every guest word access is.
inline std::uint32_t shared_mem_u32(const std::uint8_t* rdram, std::uint32_t address) {
    return shared_guest_memory_detail::word_at<std::uint32_t>(rdram, host_offset(address))
        .load(std::memory_order_relaxed);
}

inline void shared_write_u32(std::uint8_t* rdram, std::uint32_t address, std::uint32_t value) {
    shared_guest_memory_detail::word_at<std::uint32_t>(rdram, host_offset(address))
        .store(value, std::memory_order_relaxed);
}

inline std::uint8_t shared_mem_u8(const std::uint8_t* rdram, std::uint32_t address) {
    return shared_guest_memory_detail::word_at<std::uint8_t>(rdram, host_offset(address) ^ 3)
        .load(std::memory_order_relaxed);
}

}  // namespace runtime
