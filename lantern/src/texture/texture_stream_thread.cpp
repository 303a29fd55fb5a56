// Stream threads serve the stream queue newest first, so the image asked for last (usually the
// one on screen now) arrives first. A thread takes what is queued a few requests at a time: the
// images are read and decoded one after another on the thread, their copies recorded on its one
// list, and the list is submitted and waited for once for all of them. Each read is timed for the
// inspector's statistic; a file that cannot be read or decoded produces nothing, and its path
// stays requested until the packs are loaded again.
#include "lantern/src/texture/texture_stream_thread.h"

#include "lantern/src/common/command_worker.h"
#include "lantern/src/common/thread_utilities.h"
#include "lantern/src/common/timing.h"

namespace Lantern {

void TextureStreamBatch::take(std::deque<TextureStreamRequest>& queue) {
    while (!queue.empty() && requests_.size() < MaximumRequests) {
        requests_.push_back(std::move(queue.back()));
        queue.pop_back();
    }
}

void TextureStreamBatch::process(TextureCache& cache, rhi::RenderDevice* device, rhi::RenderCommandQueue* queue,
                                 rhi::RenderCommandList* list, rhi::RenderCommandFence* fence) {
    list->begin();
    for (TextureStreamRequest& request : requests_) {
        const Stopwatch stopwatch;
        const bool loaded = request.fileSystem != nullptr && loadWholeFile(*request.fileSystem, request.path, bytes_);
        {
            std::lock_guard lock(cache.streamStatsMutex);
            cache.streamTimeTotal += std::uint64_t(stopwatch.elapsedMicroseconds());
            cache.streamCount++;
        }
        if (!loaded) continue;
        std::unique_ptr<rhi::RenderBuffer>& uploadBuffer = uploadBuffers_.emplace_back();
        std::unique_ptr<Texture> texture =
            TextureCache::loadTextureFromBytes(device, list, bytes_.data(), bytes_.size(), uploadBuffer);
        if (texture == nullptr) continue;
        results_.push_back(
            {std::move(texture), request.layer, std::move(request.path), request.preload, request.generation});
    }
    list->end();
    requests_.clear();
    if (!results_.empty()) {
        const rhi::RenderCommandList* lists[] = {list};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence);
        queue->waitForCommandFence(fence);
        {
            std::lock_guard lock(cache.uploadMutex);
            for (TextureStreamResult& result : results_) cache.streamResults.push_back(std::move(result));
        }
        cache.uploadCondition.notify_all();
    }
    results_.clear();
    uploadBuffers_.clear();
}

TextureStreamThread::TextureStreamThread(TextureCache* owner) : cache(owner) {
    worker = std::make_unique<CommandWorker>(cache->directWorker->device, "Lantern Stream Worker",
                                             rhi::RenderCommandListType::COPY);
    running = true;
    thread = std::thread(&TextureStreamThread::loop, this);
}

TextureStreamThread::~TextureStreamThread() {
    running = false;
    {
        // Taken so that the thread is either waiting (and gets the broadcast) or sees the flag.
        std::lock_guard lock(cache->streamMutex);
    }
    cache->streamCondition.notify_all();
    thread.join();
    worker.reset();
}

void TextureStreamThread::loop() {
    nameCurrentThread("Lantern Stream");
    applyThreadPriority(2);
    while (running) {
        {
            std::unique_lock lock(cache->streamMutex);
            if (--cache->activeStreamThreads <= 0 && cache->streamQueue.empty()) {
                cache->streamIdleCondition.notify_all();
            }
            cache->streamCondition.wait(lock, [&] { return !running || !cache->streamQueue.empty(); });
            cache->activeStreamThreads++;
            batch.take(cache->streamQueue);
        }
        if (batch.empty()) continue;
        batch.process(*cache, worker->device, worker->commandQueue.get(), worker->commandList.get(),
                      worker->commandFence.get());
    }
}

}  // namespace Lantern
