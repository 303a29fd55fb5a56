// The audio ring trace: with VELKOR_AUDIO_RING_TRACE naming a file, every audio buffer the
// guest queues adds one line with the synthesizer's ring state, so that a capture can be
// lined up with what the guest produced. The eight ring buffers are identified by the XXH64
// of their 768 bytes in guest byte order.
#include "port/play_trace/audio_ring_trace.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include <xxhash.h>

#include "game/symbols/boot_segment_globals.h"
#include "platform/monotonic_clock.h"
#include "port/guest_hooks/boot_checks.h"
#include "runtime/base/guest_memory.h"

namespace velkor {

namespace {

constexpr int kRingBuffers = 8;
constexpr std::uint32_t kRingBufferBytes = 768;
constexpr std::uint32_t kLastHashableOffset = 0x7FFCFFu;

struct RingTraceFile {
    std::mutex mutex;
    std::ofstream stream;
    bool opened = false;
};

RingTraceFile& ring_trace_file() {
    static RingTraceFile file;
    return file;
}

std::uint64_t ring_buffer_hash(const std::uint8_t* rdram, std::uint32_t address) {
    std::uint32_t physical = physical_address(address);
    if (physical == 0 || physical > kLastHashableOffset) return 0;
    std::uint8_t bytes[kRingBufferBytes];
    runtime::copy_from_guest(rdram, runtime::kGuestMemoryBase + physical, bytes, sizeof(bytes));
    return XXH64(bytes, sizeof(bytes), 0);
}

std::string ring_trace_line(const std::uint8_t* rdram, std::uint32_t buffer) {
    char text[96];
    std::snprintf(text, sizeof(text), "%llu,%u,%08X,%u,%u,%u",
                  static_cast<unsigned long long>(platform::monotonic_nanoseconds()), 0u, buffer,
                  runtime::mem_u8(rdram, game::g_sound_out_index.address),
                  runtime::mem_u16(rdram, game::g_sound_frame_pos.address),
                  runtime::mem_u16(rdram, game::g_sound_blocks_max.address));
    std::string line = text;
    for (int i = 0; i < kRingBuffers; ++i) {
        std::uint32_t pointer =
            runtime::mem_u32(rdram, game::g_sound_out_buffers.address + 4u * static_cast<std::uint32_t>(i));
        std::snprintf(text, sizeof(text), ",%016llX",
                      static_cast<unsigned long long>(ring_buffer_hash(rdram, pointer)));
        line += text;
    }
    return line + "\n";
}

}  // namespace

void trace_audio_ring(const std::uint8_t* rdram, std::uint32_t buffer) {
    static const char* const path = std::getenv("VELKOR_AUDIO_RING_TRACE");  // read once: every buffer asks
    if (path == nullptr || *path == '\0') return;
    RingTraceFile& file = ring_trace_file();
    std::lock_guard lock(file.mutex);
    if (!file.opened) {
        file.stream.open(path, std::ios::out | std::ios::trunc);
        file.opened = true;
    }
    file.stream << ring_trace_line(rdram, buffer);
    file.stream.flush();
}

}  // namespace velkor
