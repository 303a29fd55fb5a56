#pragma once
// The "Lantern Stream" threads: they read replacement images that the upload thread or the pack
// loader queued, turn them into textures on their own copy lists and hand them back. A thread
// takes the newest requests a few at a time and uploads each batch with one submission, and
// decodes the next batch while the GPU copies the last, so that it neither pays a GPU round trip
// per image nor sleeps waiting for one; the pack loader takes batches the same way while it
// waits for its preloads.
#include <array>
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

// Requests taken together, to be turned into textures with one submission.
class TextureStreamBatch {
public:
    // As many requests as one submission carries.
    static constexpr std::size_t MaximumRequests = 16;

    // Moves the newest requests of `queue` (at most MaximumRequests, newest first) into the
    // batch; the caller holds the cache's stream mutex.
    void take(std::deque<TextureStreamRequest>& queue);
    bool empty() const { return requests_.empty(); }
    const std::vector<TextureStreamRequest>& requests() const { return requests_; }

private:
    friend class TextureStreamUploader;
    std::vector<TextureStreamRequest> requests_;
};

// Turns batches into textures on two copy lists of one queue, in turn: while the GPU copies one
// batch, the next is read, decoded and recorded on the other list. A batch's textures go to the
// cache's upload thread, in the order its requests were taken, once its copies have run.
class TextureStreamUploader {
public:
    TextureStreamUploader(TextureCache& cache, rhi::RenderDevice* device, rhi::RenderCommandQueue* queue);
    ~TextureStreamUploader();
    TextureStreamUploader(const TextureStreamUploader&) = delete;
    TextureStreamUploader& operator=(const TextureStreamUploader&) = delete;

    // Reads, decodes and records every request of the batch and submits them; a request whose
    // file cannot be read or decoded gives nothing. Leaves the batch empty.
    void upload(TextureStreamBatch& batch);
    // Waits for every submission and hands over its textures.
    void finish();

private:
    // One list's submission: its textures and their upload buffers, kept until it has run.
    struct Slot {
        std::unique_ptr<rhi::RenderCommandList> list;
        std::unique_ptr<rhi::RenderCommandFence> fence;
        std::vector<TextureStreamResult> results;
        std::vector<std::unique_ptr<rhi::RenderBuffer>> uploadBuffers;
        bool submitted = false;
    };

    void complete(Slot& slot);

    TextureCache& cache_;
    rhi::RenderDevice* device_;
    rhi::RenderCommandQueue* queue_;
    std::array<Slot, 2> slots_;
    std::size_t next_ = 0;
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
    std::unique_ptr<TextureStreamUploader> uploader;
};

}  // namespace Lantern
