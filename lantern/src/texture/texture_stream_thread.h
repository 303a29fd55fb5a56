#pragma once
// The "Lantern Stream" threads: they read replacement images that the upload thread or the pack
// loader queued, turn them into textures on their own copy lists and hand them back. A thread
// takes the newest requests a few at a time and uploads them with one submission, so that the
// GPU round trip is not paid once per image; the pack loader takes batches the same way while
// it waits for its preloads.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "lantern/src/texture/texture_cache.h"
#include "render-interface/render_interface.h"

namespace Lantern {

class CommandWorker;

// Requests taken together and turned into textures on one copy list.
class TextureStreamBatch {
public:
    // As many requests as one submission carries.
    static constexpr std::size_t MaximumRequests = 8;

    // Moves the newest requests of `queue` (at most MaximumRequests, newest first) into the
    // batch; the caller holds the cache's stream mutex.
    void take(std::deque<TextureStreamRequest>& queue);
    bool empty() const { return requests_.empty(); }
    const std::vector<TextureStreamRequest>& requests() const { return requests_; }

    // Reads, decodes and records every taken request on `list`, submits the list on `queue` once
    // and waits for `fence`, then hands the textures to the cache's upload thread in the order the
    // requests were taken. A request whose file cannot be read or decoded gives nothing. Leaves
    // the batch empty.
    void process(TextureCache& cache, rhi::RenderDevice* device, rhi::RenderCommandQueue* queue,
                 rhi::RenderCommandList* list, rhi::RenderCommandFence* fence);

private:
    std::vector<TextureStreamRequest> requests_;
    std::vector<TextureStreamResult> results_;
    // The upload buffers of the textures recorded, kept until their copies have run.
    std::vector<std::unique_ptr<rhi::RenderBuffer>> uploadBuffers_;
    std::vector<std::uint8_t> bytes_;  // the read buffer, reused
};

class TextureStreamThread {
public:
    explicit TextureStreamThread(TextureCache* cache);
    ~TextureStreamThread();
    TextureStreamThread(const TextureStreamThread&) = delete;
    TextureStreamThread& operator=(const TextureStreamThread&) = delete;

    void loop();

private:
    std::unique_ptr<CommandWorker> worker;
    TextureCache* cache;
    std::thread thread;
    std::atomic<bool> running{false};
    TextureStreamBatch batch;
};

}  // namespace Lantern
