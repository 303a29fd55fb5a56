// Stream threads serve the stream queue newest first, so the image asked for last (usually the
// one on screen now) arrives first. Each read is timed for the inspector's statistic; a file
// that cannot be read or decoded produces nothing, and its path stays requested until the
// packs are loaded again.
#include "lantern/src/texture/texture_stream_thread.h"

#include <vector>

#include "lantern/src/common/command_worker.h"
#include "lantern/src/common/thread_utilities.h"
#include "lantern/src/common/timing.h"
#include "lantern/src/texture/texture_cache.h"

namespace Lantern {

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
    uploadBuffer.reset();
    worker.reset();
}

void TextureStreamThread::loop() {
    nameCurrentThread("Lantern Stream");
    applyThreadPriority(2);
    std::vector<std::uint8_t> bytes;
    while (running) {
        TextureStreamRequest request;
        bool taken = false;
        {
            std::unique_lock lock(cache->streamMutex);
            cache->activeStreamThreads--;
            cache->streamCondition.wait(lock, [&] { return !running || !cache->streamQueue.empty(); });
            cache->activeStreamThreads++;
            if (!cache->streamQueue.empty()) {
                request = std::move(cache->streamQueue.back());
                cache->streamQueue.pop_back();
                taken = true;
            }
        }
        if (!taken) continue;

        const Stopwatch stopwatch;
        const bool loaded = request.fileSystem != nullptr && loadWholeFile(*request.fileSystem, request.path, bytes);
        {
            std::lock_guard lock(cache->streamStatsMutex);
            cache->streamTimeTotal += std::uint64_t(stopwatch.elapsedMicroseconds());
            cache->streamCount++;
        }
        if (!loaded) continue;

        worker->commandList->begin();
        std::unique_ptr<Texture> texture = TextureCache::loadTextureFromBytes(worker->device, worker->commandList.get(),
                                                                              bytes.data(), bytes.size(), uploadBuffer);
        worker->commandList->end();
        if (texture == nullptr) continue;
        worker->execute();
        worker->wait();
        {
            std::lock_guard lock(cache->uploadMutex);
            cache->streamResults.push_back(
                {std::move(texture), request.layer, request.path, request.preload, request.generation});
        }
        cache->uploadCondition.notify_all();
    }
}

}  // namespace Lantern
