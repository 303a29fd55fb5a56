#pragma once
// What the options overlay on the renderer's present thread asks of the host event loop on the
// main thread, and what the loop publishes back. A request holds -1 (0 for the packed size)
// while nothing is asked and is taken with an exchange, so each one is served once.
#include <atomic>
#include <cstdint>
#include <utility>

namespace velkor::options {

inline constexpr std::int32_t kNoRequest = -1;

struct RuntimeRequests {
    // Overlay -> host loop.
    std::atomic<std::int32_t> resolution_request{kNoRequest};  // 0, 1 or 2
    std::atomic<std::int32_t> fullscreen_request{kNoRequest};  // 0 windowed, 1 fullscreen
    std::atomic<std::int32_t> aspect_request{kNoRequest};      // the window-size preset; zero or not
    std::atomic<std::int32_t> refresh_request{kNoRequest};     // Hz
    std::atomic<std::int32_t> fill_request{kNoRequest};        // 0 or 1
    std::atomic<std::uint64_t> window_size_request{0};         // width << 32 | height
    // Overlay's own, set by the loop's event filter and read by the draw hook.
    std::atomic<std::int32_t> vsync_request{kNoRequest};
    std::atomic<std::int32_t> page_request{kNoRequest};
    std::atomic<bool> overlay_open{false};
    std::atomic<std::int32_t> menu_bar_height{0};
    std::atomic<bool> active_vsync{false};
    // Host loop -> overlay.
    std::atomic<bool> fullscreen_active{false};
    std::atomic<std::uint64_t> window_size{0};
};

RuntimeRequests& runtime_requests();

// Every field back to "nothing asked" (a new run in one process, tests).
void reset_runtime_requests();

constexpr std::uint64_t pack_window_size(std::uint32_t width, std::uint32_t height) {
    return static_cast<std::uint64_t>(width) << 32 | height;
}
constexpr std::pair<std::uint32_t, std::uint32_t> unpack_window_size(std::uint64_t packed) {
    return {static_cast<std::uint32_t>(packed >> 32), static_cast<std::uint32_t>(packed)};
}

}  // namespace velkor::options
