// Stream threads serve the stream queue newest first, so the image asked for last (usually the
// one on screen now) arrives first. A thread takes what is queued a few requests at a time: the
// images are read and decoded one after another on the thread, their copies recorded on one list
// and submitted together. The thread then goes on with the next batch on its other list, and
// waits for a submission only when it needs that list again or has nothing left to take, so a
// busy machine's slow wake-ups are not paid once per batch. Each read is timed for the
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

TextureStreamUploader::TextureStreamUploader(TextureCache& cache, rhi::RenderDevice* device,
                                             rhi::RenderCommandQueue* queue)
    : cache_(cache), device_(device), queue_(queue) {
    for (Slot& slot : slots_) {
        slot.list = queue_->createCommandList(rhi::RenderCommandListType::COPY);
        slot.fence = device_->createCommandFence();
    }
}

TextureStreamUploader::~TextureStreamUploader() { finish(); }

void TextureStreamUploader::upload(TextureStreamBatch& batch) {
    Slot& slot = slots_[next_];
    next_ = (next_ + 1) % slots_.size();
    complete(slot);
    slot.list->begin();
    // The reads' times are added to the statistic once per batch: the pack loader and the
    // stream threads read at once, and a lock taken per image would have them queue for it.
    std::uint64_t readMicroseconds = 0;
    for (TextureStreamRequest& request : batch.requests_) {
        const Stopwatch stopwatch;
        const bool loaded = request.fileSystem != nullptr && loadWholeFile(*request.fileSystem, request.path, bytes_);
        readMicroseconds += std::uint64_t(stopwatch.elapsedMicroseconds());
        if (!loaded) continue;
        std::unique_ptr<rhi::RenderBuffer>& uploadBuffer = slot.uploadBuffers.emplace_back();
        std::unique_ptr<Texture> texture =
            TextureCache::loadTextureFromBytes(device_, slot.list.get(), bytes_.data(), bytes_.size(), uploadBuffer);
        if (texture == nullptr) continue;
        slot.results.push_back(
            {std::move(texture), request.layer, std::move(request.path), request.preload, request.generation});
    }
    slot.list->end();
    {
        std::lock_guard lock(cache_.streamStatsMutex);
        cache_.streamTimeTotal += readMicroseconds;
        cache_.streamCount += batch.requests_.size();
    }
    batch.requests_.clear();
    if (slot.results.empty()) {
        slot.uploadBuffers.clear();
        return;
    }
    const rhi::RenderCommandList* lists[] = {slot.list.get()};
    queue_->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, slot.fence.get());
    slot.submitted = true;
}

void TextureStreamUploader::finish() {
    // The older submission first, so that textures reach the upload thread in the order taken.
    for (std::size_t i = 0; i < slots_.size(); i++) complete(slots_[(next_ + i) % slots_.size()]);
}

void TextureStreamUploader::complete(Slot& slot) {
    if (!slot.submitted) return;
    queue_->waitForCommandFence(slot.fence.get());
    slot.submitted = false;
    {
        std::lock_guard lock(cache_.uploadMutex);
        for (TextureStreamResult& result : slot.results) cache_.streamResults.push_back(std::move(result));
    }
    cache_.uploadCondition.notify_all();
    slot.results.clear();
    slot.uploadBuffers.clear();
}

TextureStreamThread::TextureStreamThread(TextureCache* owner) : cache(owner) {
    worker = std::make_unique<CommandWorker>(cache->directWorker->device, "Lantern Stream Worker",
                                             rhi::RenderCommandListType::COPY);
    uploader = std::make_unique<TextureStreamUploader>(*cache, worker->device, worker->commandQueue.get());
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
    uploader.reset();
    worker.reset();
}

void TextureStreamThread::loop() {
    nameCurrentThread("Lantern Stream");
    applyThreadPriority(2);
    TextureStreamBatch batch;
    while (running) {
        {
            std::lock_guard lock(cache->streamMutex);
            batch.take(cache->streamQueue);
        }
        if (batch.empty()) {
            // Nothing more to take: what is under way is handed over before the thread counts
            // as idle.
            uploader->finish();
            std::unique_lock lock(cache->streamMutex);
            if (--cache->activeStreamThreads <= 0 && cache->streamQueue.empty()) {
                cache->streamIdleCondition.notify_all();
            }
            cache->streamCondition.wait(lock, [&] { return !running || !cache->streamQueue.empty(); });
            cache->activeStreamThreads++;
            batch.take(cache->streamQueue);
        }
        if (!batch.empty()) uploader->upload(batch);
    }
    uploader->finish();
}

}  // namespace Lantern
