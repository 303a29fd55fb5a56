// Stand-in for the texture cache and replacement packs: only what the application, the workload queue, the game editor and the render state call; uploads are accepted and dropped, no texture is decoded, streamed or replaced.
#pragma once

#include "lantern/src/hle/texture_cache_service.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <vector>

namespace Lantern {

// Records the settings and replacement directories that callers hand over, and answers queries
// with fixed values or the stored pool limit. Queued uploads leave nothing behind, so waiting and
// evicting have no work to do. Loading and unloading change the directory list together with its
// single-directory flag, while the lock pair moves a count under a mutex.
class CommandWorker;
class ShaderLibrary;

struct ReplacementDirectory {
    std::filesystem::path path;
};

class TextureCache final : public TextureCacheService {
public:
    TextureCache(CommandWorker* directWorker, CommandWorker* copyWorker, uint32_t streamThreadCount,
                 ShaderLibrary* shaderLibrary)
        : directWorker(directWorker),
          copyWorker(copyWorker),
          streamThreadCount(streamThreadCount),
          shaderLibrary(shaderLibrary) {}

    void setPoolLimit(uint64_t bytes) { poolLimit = bytes; }

    // What the render state asks of the cache.
    void queueTMEMUpload(uint64_t, uint64_t, const uint8_t*, int32_t, uint16_t, uint16_t, uint32_t, const LoadTile&,
                         bool) override {}
    void waitForUploads() override {}
    // The mutex is held just while the count changes, not until decrementLock(); between the two
    // calls it is the raised count that marks the lock.
    void incrementLock() override {
        std::lock_guard lock(replacementMutex);
        lockCount++;
    }
    void decrementLock() override {
        std::lock_guard lock(replacementMutex);
        lockCount--;
    }
    // The vector is left untouched, so whatever the caller had in it stays.
    bool evictUnusedTextures(uint64_t, std::vector<uint64_t>&) override { return false; }
    bool hasReplacement(uint64_t) override { return false; }

    void loadReplacementDirectory(const ReplacementDirectory& directory) { loadReplacementDirectories({directory}); }
    // Replaces the earlier list instead of adding to it: loading {A, B} and then {C} leaves C
    // alone with the flag true. An empty list gives false, the same state as after unloading.
    void loadReplacementDirectories(const std::vector<ReplacementDirectory>& directories) {
        replacementDirectories = directories;
        loadedAsSingleDirectory = directories.size() == 1;
    }
    void setDefaultShift(uint32_t shift) { defaultShift = shift; }
    void setDefaultOperation(uint32_t operation) { defaultOperation = operation; }
    void saveReplacementDatabase() {}
    void removeUnusedEntries() {}
    void unloadReplacementTextures() {
        replacementDirectories.clear();
        loadedAsSingleDirectory = false;
    }
    double averageStreamTime() const { return 0.0; }
    // Assigns all three outputs, so callers need not initialise them; after setPoolLimit(1024)
    // they read 0, 0 and 1024.
    void getPoolStats(uint64_t& used, uint64_t& cached, uint64_t& limit) const {
        used = 0;
        cached = 0;
        limit = poolLimit;
    }

    // The workers and the library are borrowed: this class neither dereferences nor deletes them.
    CommandWorker* directWorker;
    CommandWorker* copyWorker;
    uint32_t streamThreadCount;
    ShaderLibrary* shaderLibrary;
    uint64_t poolLimit = 0;
    uint8_t replacementsEnabled = 1;
    // Having a mutex as a member makes the cache neither copyable nor movable.
    std::mutex replacementMutex;
    int32_t lockCount = 0;
    std::vector<ReplacementDirectory> replacementDirectories;
    bool loadedAsSingleDirectory = false;
    uint32_t defaultShift = 0;
    uint32_t defaultOperation = 1;
};

}  // namespace Lantern
