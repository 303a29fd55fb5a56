#pragma once
// Sample data fetching: the header and sample caches in RAM, the per-frame DMA list that
// the game carries out for them, and the copy-request queue that other engine code feeds
// into the same list.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 u16 voices, a1 rate, a2 u8 cache class.
void synth_caches_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_dma_list_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_dma_list_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_dma_batch_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_dma_batch_wait(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 node count.
void sound_header_cache_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_header_cache_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_header_cache_age(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 source of a 256-byte header; v0 its RAM copy.
void sound_header_fetch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 u16 node count.
void sound_sample_cache_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_sample_cache_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// v0 = node.
void sound_sample_cache_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 piece group, a1 source, a2 byte count, a3 key.
void sound_sample_fetch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_copy_requests_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_copy_requests_disable(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 destination, a1 source, a2 byte count.
void sound_copy_request_wait(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_copy_request_post(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_copy_requests_flush(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 address; v0 the address to use.
void sound_address_resolve(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 address, a1 samples; no effect.
void sound_samples_writeback(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 ring, a1 sample count.
void sound_samples_loop_pad(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void allocate_synth_caches(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint16_t voices, std::uint32_t rate,
                           std::uint8_t cache_class);
void free_dma_list(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void free_header_cache(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void free_sample_cache(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void reset_dma_list(std::uint8_t* rdram);
void start_dma_batch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void wait_for_dma_batch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void age_header_cache(std::uint8_t* rdram);
std::uint32_t fetch_header(std::uint8_t* rdram, std::uint32_t source);
void fetch_samples(std::uint8_t* rdram, std::uint32_t pieces, std::uint32_t source, std::uint32_t count,
                   std::uint32_t key);
std::uint32_t resolve_sound_address(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t address);
void pad_sample_loop(std::uint8_t* rdram, std::uint32_t ring, std::uint32_t samples);
// True when the request was queued (a fifth waiting request is dropped).
bool post_copy_request(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t destination,
                       std::uint32_t source, std::uint32_t bytes);

runtime::GuestFunctionRows sample_fetch_rows();

}  // namespace game
