#pragma once
// One "Lantern Stream" thread: reads replacement images that the upload thread or the pack
// loader queued, turns them into textures on its own copy list and hands them back.
#include <atomic>
#include <memory>
#include <thread>

#include "render-interface/render_interface.h"

namespace Lantern {

class CommandWorker;
class TextureCache;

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
    std::unique_ptr<rhi::RenderBuffer> uploadBuffer;
};

}  // namespace Lantern
