// Sample data for the audio microcode, which reads only RAM. Headers of compressed samples go
// to a header cache of 256-byte buffers that live two frames after their last use; sample
// bytes go to a sample cache of 1536-byte buffers laid on a grid counted from each sample's
// data address, reused least recently used first. Neither cache copies anything itself: each
// load is a request {bytes, source, destination} appended to the frame's DMA list, which the
// game carries out after the frame's blocks and which the next frame waits for before its
// audio task reads the buffers.
//
// The list has room for twice the voice blocks of a frame. An append past that room is
// dropped (the buffer then holds stale bytes for a frame) and the frame prints one record.
#include "game/sound/sample_fetch.h"

#include <algorithm>
#include <array>

#include "game/shared_facts/runtime_access.h"
#include "game/sound/audio_frame.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_records.h"
#include "game/sound/sound_services.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kHeaderBytes = SoundHeaderCacheNode::kBufferBytes;
constexpr std::uint32_t kGrid = SoundSampleCacheNode::kBufferBytes;
// Written at each fetch and lowered by one per age_header_cache call. A header fetched once goes
// 2, 1, 0 over two ageing calls, and only at 0 may take_header_node hand its buffer to another
// source without pressing need.
constexpr std::uint16_t kHeaderLifetime = 2;
// Node lists are walked at most this far: no cache has more nodes than a u16 counts.
constexpr std::uint32_t kListWalkLimit = 0x10000;
constexpr std::uint32_t kFlushAlignment = 16;

// Limits the fault record to one per filled list: append_request sets it, reset_dma_list clears
// it.
bool g_overflow_recorded = false;

// In requests, not bytes. It must agree with allocate_synth_caches, which allocates 24 bytes per
// voice block, that is two requests of three words each.
std::uint32_t dma_room(const std::uint8_t* rdram) { return 2u * mem_u16(rdram, g_sound_voice_blocks.address); }

// Appends {bytes, source, destination}; false when the list is full.
bool append_request(std::uint8_t* rdram, std::uint32_t bytes, std::uint32_t source, std::uint32_t destination) {
    const std::uint32_t count = mem_u16(rdram, g_sound_dma_count.address);
    if (count >= dma_room(rdram)) {
        if (!g_overflow_recorded) {
            g_overflow_recorded = true;
            record_sound_data_fault("sample transfer beyond the DMA list", source);
        }
        return false;
    }
    // The write position is moved before the request is filled in. It serves only the flushed
    // position below, as the request's own address is computed from the list start and the count.
    const std::uint32_t write = mem_u32(rdram, g_sound_dma_write.address) + SoundDmaRequest::kSize;
    write_u32(rdram, g_sound_dma_write.address, write);
    std::uint32_t flushed = mem_u32(rdram, g_sound_dma_flushed.address);
    // The body runs before the test, so each append moves the flushed position by at least 16
    // bytes, even when it already lies past the write position.
    do {
        flushed += kFlushAlignment;
    } while (flushed < write);
    write_u32(rdram, g_sound_dma_flushed.address, flushed);
    const std::uint32_t request = mem_u32(rdram, g_sound_dma_list.address) + SoundDmaRequest::kSize * count;
    write_u32(rdram, request + SoundDmaRequest::kCount, bytes);
    write_u32(rdram, request + SoundDmaRequest::kSource, source);
    write_u32(rdram, request + SoundDmaRequest::kDestination, destination);
    // The count is raised last, once the three words are in place. start_dma_batch passes this
    // count on, so it alone decides how many requests are carried out.
    write_u16(rdram, g_sound_dma_count.address, static_cast<std::uint16_t>(count + 1));
    return true;
}

// --- Header cache ---

std::uint32_t header_next(const std::uint8_t* rdram, std::uint32_t node) {
    return mem_u32(rdram, node + SoundHeaderCacheNode::kNext);
}

// Returns a node that is on the used list, or 0 when both lists are empty. The key and lifetime
// are still the old ones; fetch_header overwrites both, which is also what ends the old source's
// claim to the buffer.
std::uint32_t take_header_node(std::uint8_t* rdram) {
    const std::uint32_t free_node = mem_u32(rdram, g_sound_header_free.address);
    if (free_node != 0) {
        const std::uint32_t next_free = header_next(rdram, free_node);
        write_u32(rdram, g_sound_header_free.address, next_free);
        // The new first free node must not point back at the node that is leaving, because that
        // node's links are rewritten for the used list.
        if (next_free != 0) write_u32(rdram, next_free + SoundHeaderCacheNode::kPrevious, 0);
        const std::uint32_t used = mem_u32(rdram, g_sound_header_used.address);
        write_u32(rdram, free_node + SoundHeaderCacheNode::kNext, used);
        write_u32(rdram, free_node + SoundHeaderCacheNode::kPrevious, 0);
        if (used != 0) write_u32(rdram, used + SoundHeaderCacheNode::kPrevious, free_node);
        write_u32(rdram, g_sound_header_used.address, free_node);
        return free_node;
    }
    // Reused in place: the first node no frame needs any more, else the last one.
    std::uint32_t last = 0;
    std::uint32_t node = mem_u32(rdram, g_sound_header_used.address);
    for (std::uint32_t steps = 0; node != 0 && steps < kListWalkLimit; ++steps) {
        // A node found this way keeps its place in the used list, so no links change. List order
        // says nothing about age here; the lifetime does.
        if (mem_u16(rdram, node + SoundHeaderCacheNode::kLifetime) == 0) return node;
        last = node;
        node = header_next(rdram, node);
    }
    return last;
}

// --- Sample cache ---

std::uint32_t sample_next(const std::uint8_t* rdram, std::uint32_t node) {
    return mem_u32(rdram, node + SoundSampleCacheNode::kNext);
}
std::uint32_t sample_previous(const std::uint8_t* rdram, std::uint32_t node) {
    return mem_u32(rdram, node + SoundSampleCacheNode::kPrevious);
}

// The head is the least recently used end and the tail the most recent, so a missing neighbour on
// either side means that the matching global must move instead. The node's own links are left as
// they were, and append_sample_node rewrites them.
void unlink_sample_node(std::uint8_t* rdram, std::uint32_t node) {
    const std::uint32_t previous = sample_previous(rdram, node);
    const std::uint32_t next = sample_next(rdram, node);
    if (previous != 0) {
        write_u32(rdram, previous + SoundSampleCacheNode::kNext, next);
    } else {
        write_u32(rdram, g_sound_sample_lru_head.address, next);
    }
    if (next != 0) {
        write_u32(rdram, next + SoundSampleCacheNode::kPrevious, previous);
    } else {
        write_u32(rdram, g_sound_sample_lru_tail.address, previous);
    }
}

// The node must be on no list when this is called, since both of its links are overwritten. In an
// empty list it becomes head and tail at once.
void append_sample_node(std::uint8_t* rdram, std::uint32_t node) {
    const std::uint32_t tail = mem_u32(rdram, g_sound_sample_lru_tail.address);
    write_u32(rdram, node + SoundSampleCacheNode::kNext, 0);
    write_u32(rdram, node + SoundSampleCacheNode::kPrevious, tail);
    if (tail != 0) {
        write_u32(rdram, tail + SoundSampleCacheNode::kNext, node);
    } else {
        write_u32(rdram, g_sound_sample_lru_head.address, node);
    }
    write_u32(rdram, g_sound_sample_lru_tail.address, node);
}

// The node for new data: a free one, else the least recently used; it becomes the most
// recent. 0 only when the cache has no node at all.
std::uint32_t take_sample_node(std::uint8_t* rdram) {
    std::uint32_t node = mem_u32(rdram, g_sound_sample_free.address);
    if (node != 0) {
        const std::uint32_t next_free = sample_next(rdram, node);
        write_u32(rdram, g_sound_sample_free.address, next_free);
        if (next_free != 0) write_u32(rdram, next_free + SoundSampleCacheNode::kPrevious, 0);
    } else {
        node = mem_u32(rdram, g_sound_sample_lru_head.address);
        if (node == 0) return 0;
        // Unlinking comes before the append below. Appending a node still linked at the head would
        // overwrite its next link and cut the rest of the list off.
        unlink_sample_node(rdram, node);
    }
    append_sample_node(rdram, node);
    return node;
}

// One contiguous run of the wanted bytes: where it lies in a cache buffer, which sample address it
// stands for, and its length in bytes. The source address is kept so that write_pieces can put two
// runs in order.
struct Piece {
    std::uint32_t buffer;
    std::uint32_t source;
    std::uint32_t length;
};

// The part of the request not yet covered is always [cur, cur + rest). Both steps shrink it from
// the front or the back as they add pieces, and rest == 0 means that the request is complete.
struct FetchState {
    std::uint32_t cur;
    std::uint32_t rest;
    // Zeroed, so a request that yields no piece is written out as address 0 with length 0.
    std::array<Piece, 2> pieces{};
    std::uint32_t piece_count = 0;

    // A third piece is ignored. A request of up to 1536 bytes touches at most two cells of the
    // 1536-byte grid, so it never needs one.
    void add(Piece piece) {
        if (piece_count < pieces.size()) pieces[piece_count++] = piece;
    }
};

// Step 1: the cached nodes of the key that overlap [S, S + L), most recent first.
void take_cached_pieces(std::uint8_t* rdram, FetchState& state, std::uint32_t start, std::uint32_t length,
                        std::uint32_t key) {
    std::uint32_t node = mem_u32(rdram, g_sound_sample_lru_tail.address);
    for (std::uint32_t steps = 0; node != 0 && steps < kListWalkLimit; ++steps) {
        // Read before the node can be moved: append_sample_node replaces the previous link, and
        // following the new one would walk over the recent end of the list again.
        const std::uint32_t previous = sample_previous(rdram, node);
        const std::uint32_t node_start = mem_u32(rdram, node + SoundSampleCacheNode::kStart);
        // A node covers 1536 bytes from its start, so it overlaps when it starts less than 1536
        // bytes before the request and before the request's end. For 300 bytes at key + 2000, the
        // start must lie between key + 464 and key + 2300, which on the grid leaves only key +
        // 1536.
        const bool overlaps = mem_u32(rdram, node + SoundSampleCacheNode::kKey) == key && start - kGrid < node_start &&
                              node_start < start + length;
        if (overlaps) {
            const std::uint32_t buffer = mem_u32(rdram, node + SoundSampleCacheNode::kBuffer);
            std::uint32_t loaded = mem_u32(rdram, node + SoundSampleCacheNode::kLoaded);
            // The end of what is still missing, not of the original request: it moves down once a
            // node has supplied the back part.
            const std::uint32_t end = state.cur + state.rest;
            // A node may hold only the first part of its cell, because load_missing_pieces loads
            // no further than it needs. The missing bytes are requested here, straight after those
            // already loaded.
            if (loaded < kGrid && node_start + loaded < end) {
                const std::uint32_t more =
                    end < node_start + kGrid ? ((end - node_start) - loaded + 255u) & ~255u : kGrid - loaded;
                append_request(rdram, more, node_start + loaded, buffer + loaded);
                loaded += more;
                write_u32(rdram, node + SoundSampleCacheNode::kLoaded, loaded);
            }
            // A hit makes the node the most recent one, so that load_missing_pieces, which reuses
            // from the head, does not take it for the other half of the same request while older
            // nodes remain.
            if (node != mem_u32(rdram, g_sound_sample_lru_tail.address)) {
                unlink_sample_node(rdram, node);
                append_sample_node(rdram, node);
            }
            // The node holds the back of the request. For key + 1400 to key + 1700 and a node at
            // key + 1536, the piece is 164 bytes from the start of the buffer, and 136 bytes
            // remain in front of it.
            if (state.cur < node_start) {
                state.add({buffer, node_start, end - node_start});
                state.rest = node_start - state.cur;
            } else if (end <= node_start + loaded) {
                state.add({buffer + (state.cur - node_start), state.cur, state.rest});
                state.rest = 0;
                return;
            } else {
                // The request runs past this node. The top-up above has then filled the cell
                // completely, so cur moves exactly to the start of the next cell.
                const std::uint32_t piece = node_start + loaded - state.cur;
                state.add({buffer + (state.cur - node_start), state.cur, piece});
                state.rest -= piece;
                state.cur = node_start + loaded;
            }
        }
        node = previous;
    }
}

// Step 2: new nodes on the key's grid for what is left.
void load_missing_pieces(std::uint8_t* rdram, FetchState& state, std::uint32_t key) {
    while (state.rest != 0) {
        // The distance into the grid cell, counted from the key. The source must not lie below the
        // key: the subtraction is unsigned, and a wrapped difference would fall on a different
        // grid.
        const std::uint32_t offset = (state.cur - key) % kGrid;
        // The node comes back already marked as the most recent, with the start, key and loaded
        // size of its former contents. All three are replaced below, so the old data can no longer
        // be found.
        const std::uint32_t node = take_sample_node(rdram);
        if (node == 0) {
            record_sound_data_fault("sample cache without nodes", state.cur);
            return;
        }
        const std::uint32_t node_start = state.cur - offset;
        const std::uint32_t buffer = mem_u32(rdram, node + SoundSampleCacheNode::kBuffer);
        write_u32(rdram, node + SoundSampleCacheNode::kStart, node_start);
        write_u32(rdram, node + SoundSampleCacheNode::kKey, key);
        // The rest ends within this cell, so only the bytes up to its end are loaded, rounded up
        // to 256. For 300 bytes at key + 2000, the offset is 464 and 764 bytes are needed, so 768
        // are loaded from key + 1536 and the piece starts at buffer + 464.
        if (state.rest + offset <= kGrid) {
            const std::uint32_t loaded = (state.rest + offset + 255u) & ~255u;
            write_u32(rdram, node + SoundSampleCacheNode::kLoaded, loaded);
            append_request(rdram, loaded, node_start, buffer);
            state.add({buffer + offset, state.cur, state.rest});
            state.rest = 0;
        } else {
            // The rest crosses into the next cell, so this one is loaded whole and the loop goes
            // round again. For 300 bytes at key + 1400, this pass gives 136 bytes; the next starts
            // at key + 1536 with offset 0, gives 164 and loads 256.
            write_u32(rdram, node + SoundSampleCacheNode::kLoaded, kGrid);
            append_request(rdram, kGrid, node_start, buffer);
            state.add({buffer + offset, state.cur, kGrid - offset});
            state.rest -= kGrid - offset;
            state.cur = node_start + kGrid;
        }
    }
}

void write_pieces(std::uint8_t* rdram, std::uint32_t out, FetchState& state) {
    // The pieces may have been found back to front, since the cache is searched by recency and the
    // missing front is loaded last. The caller gets them in sample order.
    if (state.piece_count == 2 && state.pieces[1].source < state.pieces[0].source) {
        std::swap(state.pieces[0], state.pieces[1]);
    }
    write_u32(rdram, out + SoundPieceGroup::kFirstAddress, state.pieces[0].buffer);
    write_u16(rdram, out + SoundPieceGroup::kFirstLength, static_cast<std::uint16_t>(state.pieces[0].length));
    if (state.piece_count == 2) {
        write_u32(rdram, out + SoundPieceGroup::kSecondAddress, state.pieces[1].buffer);
        write_u16(rdram, out + SoundPieceGroup::kSecondLength, static_cast<std::uint16_t>(state.pieces[1].length));
    } else {
        // A length of 0 marks the second piece as absent. Its address field is not written and may
        // still hold an earlier value.
        write_u16(rdram, out + SoundPieceGroup::kSecondLength, 0);
    }
}

// Links `count` nodes of `node_size` bytes in address order, each with its buffer.
void link_nodes(std::uint8_t* rdram, std::uint32_t nodes, std::uint32_t count, std::uint32_t node_size,
                std::uint32_t next_field, std::uint32_t previous_field, std::uint32_t buffer_field,
                std::uint32_t buffers, std::uint32_t buffer_bytes) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t node = nodes + node_size * i;
        write_u32(rdram, node + next_field, i + 1 < count ? node + node_size : 0);
        write_u32(rdram, node + previous_field, i > 0 ? node - node_size : 0);
        write_u32(rdram, node + buffer_field, buffers + buffer_bytes * i);
    }
}

// All nodes start on the free list, and the used list starts empty. Key and lifetime are not set
// here, because they are read only on the used list, and fetch_header fills them in when a node
// gets there.
void init_header_cache(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t count) {
    const std::uint32_t nodes = sound_allocate(rdram, ctx, count * SoundHeaderCacheNode::kSize);
    const std::uint32_t buffers = sound_allocate(rdram, ctx, count * kHeaderBytes);
    write_u32(rdram, g_sound_header_nodes.address, nodes);
    write_u32(rdram, g_sound_header_buffers.address, buffers);
    write_u32(rdram, g_sound_header_used.address, 0);
    write_u32(rdram, g_sound_header_free.address, count != 0 ? nodes : 0);
    link_nodes(rdram, nodes, count, SoundHeaderCacheNode::kSize, SoundHeaderCacheNode::kNext,
               SoundHeaderCacheNode::kPrevious, SoundHeaderCacheNode::kBuffer, buffers, kHeaderBytes);
}

// As with the headers, all nodes start free. Both ends of the recency list must be 0 here, as
// append_sample_node recognises an empty list by its tail.
void init_sample_cache(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t count) {
    const std::uint32_t buffers = sound_allocate(rdram, ctx, count * kGrid);
    const std::uint32_t nodes = sound_allocate(rdram, ctx, count * SoundSampleCacheNode::kSize);
    write_u32(rdram, g_sound_sample_buffers.address, buffers);
    write_u32(rdram, g_sound_sample_nodes.address, nodes);
    write_u32(rdram, g_sound_sample_lru_head.address, 0);
    write_u32(rdram, g_sound_sample_lru_tail.address, 0);
    // With a count of 0, link_nodes writes nothing, so the list must be empty rather than point at
    // a node that does not exist.
    write_u32(rdram, g_sound_sample_free.address, count != 0 ? nodes : 0);
    link_nodes(rdram, nodes, count, SoundSampleCacheNode::kSize, SoundSampleCacheNode::kNext,
               SoundSampleCacheNode::kPrevious, SoundSampleCacheNode::kBuffer, buffers, kGrid);
}

// --- Copy requests ---

void init_copy_requests(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // A hook that is already set means that the queue exists. Without this test, each post would
    // recreate the queue and drop the requests still waiting in it.
    if (mem_u32(rdram, g_sound_copy_hook.address) != 0) return;
    sound_create_queue(rdram, ctx, g_sound_copy_done_queue.address, g_sound_copy_done_buffer.address, 1);
    write_u8(rdram, g_sound_copy_count.address, 0);
    write_u32(rdram, g_sound_copy_hook.address, routine::sound_copy_requests_flush);
}

// Moves the waiting copy requests onto the frame's DMA list. Completion is reported one flush
// late: this call signals for the requests handed over by the previous one, as adding a request to
// the list does not yet copy anything.
void flush_copy_requests(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_sound_copy_handed.address) != 0) {
        sound_send(rdram, ctx, g_sound_copy_done_queue.address, 0, false);
    }
    const std::uint32_t count = mem_u8(rdram, g_sound_copy_count.address);
    if (count == 0) {
        // Nothing was handed over this time, so the next flush must not send a message.
        write_u8(rdram, g_sound_copy_handed.address, 0);
        return;
    }
    for (std::uint32_t i = 0; i < count && i < kSoundCopyRequestsMax; ++i) {
        const std::uint32_t request = g_sound_copy_requests.address + SoundCopyRequest::kSize * i;
        append_request(rdram, mem_u32(rdram, request + SoundCopyRequest::kCount),
                       mem_u32(rdram, request + SoundCopyRequest::kSource),
                       mem_u32(rdram, request + SoundCopyRequest::kDestination));
    }
    write_u8(rdram, g_sound_copy_count.address, 0);
    write_u8(rdram, g_sound_copy_handed.address, 1);
}

}  // namespace

// Sizes everything from the voice count and the output rate. The list's count and positions are
// not set here; reset_dma_list does that and has to run before the first append.
void allocate_synth_caches(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t voices, std::uint32_t rate,
                           std::uint8_t cache_class) {
    const bool long_ring = mem_u8(rdram, g_sound_long_ring.address) != 0;
    const float factor = runtime::mem_f32(rdram, long_ring ? kSoundCacheFactorLong : kSoundCacheFactor);
    const float per_second = long_ring ? 25.0f : 50.0f;
    // The number of 192-sample blocks in one frame, rounded down; the next line adds one to cover
    // the remainder. At a rate of 32000, 50 frames per second and a factor of 1, this is 640 /
    // 192, so 3, then 4 blocks per voice, and 64 voice blocks for 16 voices.
    const std::uint32_t blocks = truncate_to_unsigned(static_cast<float>(rate) / per_second * factor / 192.0f);
    const auto voice_blocks = static_cast<std::uint16_t>(((blocks & 0xFFFFu) + 1u) * voices);
    // Stored as well as used here, because dma_room derives the capacity of the list from it on
    // each append.
    write_u16(rdram, g_sound_voice_blocks.address, voice_blocks);
    write_u32(rdram, g_sound_dma_list.address, sound_allocate(rdram, ctx, voice_blocks * 24u));
    sound_create_queue(rdram, ctx, g_sound_dma_done_queue.address, g_sound_dma_done_buffer.address, 1);
    write_u8(rdram, g_sound_dma_pending.address, 0);
    // One header node for each voice block, whereas the sample cache below is sized per voice from
    // a table indexed by the cache class.
    init_header_cache(rdram, ctx, voice_blocks);
    const std::uint32_t per_voice = mem_u16(rdram, kSoundCacheClassTable + 2u * cache_class);
    init_sample_cache(rdram, ctx, (per_voice * voices) & 0xFFFFu);
}

// The list must stay allocated while a batch may still be reading it, so this waits for the
// pending byte that wait_for_dma_batch clears.
void free_dma_list(std::uint8_t* rdram, GuestCpuContext* ctx) {
    while (mem_u8(rdram, g_sound_dma_pending.address) != 0) sound_wait_step(rdram, ctx);
    sound_free(rdram, ctx, mem_u32(rdram, g_sound_dma_list.address));
}

// The list heads keep their old addresses, so no header may be fetched between this and the next
// init_header_cache.
void free_header_cache(std::uint8_t* rdram, GuestCpuContext* ctx) {
    sound_free(rdram, ctx, mem_u32(rdram, g_sound_header_buffers.address));
    sound_free(rdram, ctx, mem_u32(rdram, g_sound_header_nodes.address));
}

// The free list and both ends of the recency list are left pointing into the freed nodes until
// init_sample_cache runs again.
void free_sample_cache(std::uint8_t* rdram, GuestCpuContext* ctx) {
    sound_free(rdram, ctx, mem_u32(rdram, g_sound_sample_nodes.address));
    sound_free(rdram, ctx, mem_u32(rdram, g_sound_sample_buffers.address));
}

// Starts a new frame's list. It must not run before start_dma_batch has taken the previous count,
// or those requests are lost. The flushed position is rounded down to 16 bytes, so that its steps
// stay on aligned addresses even if the list does not start on one.
void reset_dma_list(std::uint8_t* rdram) {
    const std::uint32_t list = mem_u32(rdram, g_sound_dma_list.address);
    write_u32(rdram, g_sound_dma_flushed.address, list & ~(kFlushAlignment - 1));
    write_u32(rdram, g_sound_dma_write.address, list);
    write_u16(rdram, g_sound_dma_count.address, 0);
    g_overflow_recorded = false;
}

void start_dma_batch(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t count = mem_u16(rdram, g_sound_dma_count.address);
    // An empty frame starts no batch and leaves the pending byte at 0, so that wait_for_dma_batch
    // does not wait for a message that would never come.
    if (count == 0) return;
    // Raised before the batch is handed over, so the byte already reads as pending when the
    // transfer begins.
    write_u8(rdram, g_sound_dma_pending.address, 1);
    sound_config_call(rdram, ctx, SoundEngineConfig::kStartDmaList, mem_u32(rdram, g_sound_dma_list.address), count,
                      g_sound_dma_done_queue.address);
}

void wait_for_dma_batch(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_sound_dma_pending.address) == 0) return;
    // Takes the one message of the batch. The pending byte is cleared only afterwards, so
    // free_dma_list cannot release the list while the batch is still running.
    sound_receive(rdram, ctx, g_sound_dma_done_queue.address, 0, true);
    write_u8(rdram, g_sound_dma_pending.address, 0);
    sound_yield(rdram);
}

// Meant to run once per frame, as the lifetimes count its calls. A lifetime stops at 0 instead of
// wrapping to 65535, which would keep the node from reuse for a very long time.
void age_header_cache(std::uint8_t* rdram) {
    std::uint32_t node = mem_u32(rdram, g_sound_header_used.address);
    for (std::uint32_t steps = 0; node != 0 && steps < kListWalkLimit; ++steps) {
        const std::uint16_t lifetime = mem_u16(rdram, node + SoundHeaderCacheNode::kLifetime);
        if (lifetime != 0) write_u16(rdram, node + SoundHeaderCacheNode::kLifetime, lifetime - 1);
        node = header_next(rdram, node);
    }
}

// Returns the buffer address, or 0 when the cache has no nodes. After a miss the header is only
// requested, not yet present, so the caller may pass the address on but must not read the bytes
// before the batch has finished.
std::uint32_t fetch_header(std::uint8_t* rdram, std::uint32_t source) {
    std::uint32_t node = mem_u32(rdram, g_sound_header_used.address);
    for (std::uint32_t steps = 0; node != 0 && steps < kListWalkLimit; ++steps) {
        if (mem_u32(rdram, node + SoundHeaderCacheNode::kKey) == source) {
            // A hit renews the full lifetime, so a header used in each frame never becomes free
            // for reuse.
            write_u16(rdram, node + SoundHeaderCacheNode::kLifetime, kHeaderLifetime);
            return mem_u32(rdram, node + SoundHeaderCacheNode::kBuffer);
        }
        node = header_next(rdram, node);
    }
    node = take_header_node(rdram);
    if (node == 0) {
        record_sound_data_fault("header cache without nodes", source);
        return 0;
    }
    write_u16(rdram, node + SoundHeaderCacheNode::kLifetime, kHeaderLifetime);
    write_u32(rdram, node + SoundHeaderCacheNode::kKey, source);
    const std::uint32_t buffer = mem_u32(rdram, node + SoundHeaderCacheNode::kBuffer);
    append_request(rdram, kHeaderBytes, source, buffer);
    return buffer;
}

// The key is the origin of the sample's grid as well as part of the cache identity, so the same
// sample must always be fetched with the same key. Cached nodes are used first, because loading
// first could evict the very nodes that hold the data.
void fetch_samples(std::uint8_t* rdram, std::uint32_t pieces, std::uint32_t source, std::uint32_t count,
                   std::uint32_t key) {
    FetchState state{source, count};
    take_cached_pieces(rdram, state, source, count, key);
    load_missing_pieces(rdram, state, key);
    write_pieces(rdram, pieces, state);
}

std::uint32_t resolve_sound_address(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t address) {
    const std::uint32_t top = address & 0xFF000000u;
    // Addresses with either of these top bytes are returned unchanged; anything else is passed to
    // the engine's own resolver.
    if (top == runtime::kGuestMemoryBase || top == 0xB0000000u) return address;
    return sound_config_call(rdram, ctx, SoundEngineConfig::kResolveAddress, address);
}

// Repeats the first four 16-bit samples behind the loop, so the buffer needs room for samples + 4
// entries. With 100 samples, entries 100 to 103 receive entries 0 to 3. Copying upwards also works
// for loops shorter than four: with 2 samples, entries 4 and 5 are taken from the copies just made
// at 2 and 3.
void pad_sample_loop(std::uint8_t* rdram, std::uint32_t ring, std::uint32_t samples) {
    for (std::uint32_t i = 0; i < 4; ++i) {
        runtime::write_u16(rdram, ring + 2u * samples + 2u * i, mem_u16(rdram, ring + 2u * i));
    }
}

// Returns false, with nothing stored, when the table is full. The lock spans the set-up, the count
// test and the write, so two callers cannot take the same slot.
bool post_copy_request(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t destination, std::uint32_t source,
                       std::uint32_t bytes) {
    take_sound_lock(rdram, ctx);
    init_copy_requests(rdram, ctx);
    const std::uint32_t count = mem_u8(rdram, g_sound_copy_count.address);
    const bool queued = count < kSoundCopyRequestsMax;
    if (queued) {
        const std::uint32_t request = g_sound_copy_requests.address + SoundCopyRequest::kSize * count;
        write_u32(rdram, request + SoundCopyRequest::kDestination, destination);
        write_u32(rdram, request + SoundCopyRequest::kSource, source);
        // Rounded up to 16 bytes, so 20 becomes 32. The destination therefore needs room up to the
        // next multiple of 16.
        write_u32(rdram, request + SoundCopyRequest::kCount, (bytes + 15u) & ~15u);
        write_u8(rdram, g_sound_copy_count.address, static_cast<std::uint8_t>(count + 1));
    }
    give_sound_lock(rdram, ctx);
    return queued;
}

void synth_caches_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    allocate_synth_caches(rdram, ctx, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)), arg_u32(rdram, ctx, 1),
                          static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2)));
}

void sound_dma_list_free(std::uint8_t* rdram, GuestCpuContext* ctx) { free_dma_list(rdram, ctx); }
void sound_dma_list_reset(std::uint8_t* rdram, GuestCpuContext*) { reset_dma_list(rdram); }
void sound_dma_batch_start(std::uint8_t* rdram, GuestCpuContext* ctx) { start_dma_batch(rdram, ctx); }
void sound_dma_batch_wait(std::uint8_t* rdram, GuestCpuContext* ctx) { wait_for_dma_batch(rdram, ctx); }

void sound_header_cache_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    init_header_cache(rdram, ctx, arg_u32(rdram, ctx, 0));
}

void sound_header_cache_free(std::uint8_t* rdram, GuestCpuContext* ctx) { free_header_cache(rdram, ctx); }
void sound_header_cache_age(std::uint8_t* rdram, GuestCpuContext*) { age_header_cache(rdram); }

void sound_header_fetch(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, fetch_header(rdram, arg_u32(rdram, ctx, 0)));
}

// The count is cut to 16 bits here, unlike in the header cache's routine, which passes its
// argument on whole.
void sound_sample_cache_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    init_sample_cache(rdram, ctx, arg_u32(rdram, ctx, 0) & 0xFFFFu);
}

void sound_sample_cache_free(std::uint8_t* rdram, GuestCpuContext* ctx) { free_sample_cache(rdram, ctx); }

// The returned node is already the most recent one but still describes its former data, so the
// caller has to fill in start, key and loaded size.
void sound_sample_cache_take(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, take_sample_node(rdram));
}

void sound_sample_fetch(std::uint8_t* rdram, GuestCpuContext* ctx) {
    fetch_samples(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                  arg_u32(rdram, ctx, 3));
}

void sound_copy_requests_init(std::uint8_t* rdram, GuestCpuContext* ctx) { init_copy_requests(rdram, ctx); }

// With the hook at 0, the next post runs the set-up again, which resets the count and so discards
// requests that were still queued.
void sound_copy_requests_disable(std::uint8_t* rdram, GuestCpuContext*) {
    write_u32(rdram, g_sound_copy_hook.address, 0);
}

void sound_copy_request_wait(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // A request that was not queued gets no completion message, so waiting for one could block
    // forever.
    if (!post_copy_request(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2))) return;
    // The message comes from flush_copy_requests, one flush after requests were handed to the DMA
    // list, so the caller sleeps across frames.
    sound_receive(rdram, ctx, g_sound_copy_done_queue.address, 0, true);
    sound_yield(rdram);
}

void sound_copy_request_post(std::uint8_t* rdram, GuestCpuContext* ctx) {
    post_copy_request(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void sound_copy_requests_flush(std::uint8_t* rdram, GuestCpuContext* ctx) { flush_copy_requests(rdram, ctx); }

void sound_address_resolve(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, resolve_sound_address(rdram, ctx, arg_u32(rdram, ctx, 0)));
}

// Does nothing; it still has a row in the table below, so guest calls to this routine end here.
void sound_samples_writeback(std::uint8_t*, GuestCpuContext*) {}

void sound_samples_loop_pad(std::uint8_t* rdram, GuestCpuContext* ctx) {
    pad_sample_loop(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

namespace {

// Ties each guest routine to the native function of the same name. Those functions only unpack
// guest arguments and store results; the work is done by the functions they call, which engine
// code can use directly.
constexpr runtime::GuestFunctionRow kSampleFetchRows[] = {
    {routine::sound_copy_requests_flush, sound_copy_requests_flush, 0},
    {routine::sound_copy_requests_init, sound_copy_requests_init, 0},
    {routine::sound_copy_requests_disable, sound_copy_requests_disable, 0},
    {routine::sound_copy_request_wait, sound_copy_request_wait, 0},
    {routine::sound_copy_request_post, sound_copy_request_post, 0},
    {routine::synth_caches_alloc, synth_caches_alloc, 0},
    {routine::sound_dma_list_free, sound_dma_list_free, 0},
    {routine::sound_dma_list_reset, sound_dma_list_reset, 0},
    {routine::sound_dma_batch_wait, sound_dma_batch_wait, 0},
    {routine::sound_dma_batch_start, sound_dma_batch_start, 0},
    {routine::sound_header_cache_init, sound_header_cache_init, 0},
    {routine::sound_header_cache_free, sound_header_cache_free, 0},
    {routine::sound_header_cache_age, sound_header_cache_age, 0},
    {routine::sound_header_fetch, sound_header_fetch, 0},
    {routine::sound_sample_cache_init, sound_sample_cache_init, 0},
    {routine::sound_sample_cache_free, sound_sample_cache_free, 0},
    {routine::sound_sample_cache_take, sound_sample_cache_take, 0},
    {routine::sound_sample_fetch, sound_sample_fetch, 0},
    {routine::sound_samples_writeback, sound_samples_writeback, 0},
    {routine::sound_samples_loop_pad, sound_samples_loop_pad, 0},
    {routine::sound_address_resolve, sound_address_resolve, 0},
};

}  // namespace

runtime::GuestFunctionRows sample_fetch_rows() { return kSampleFetchRows; }

}  // namespace game
