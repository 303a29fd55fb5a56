// The texture cache's and the framebuffer manager's records change on the texture, stream and
// workload threads while the debugger draws; every read here is a copy made under their lock.
#include "lantern/src/inspector/inspection_adapters.h"

#include <mutex>

#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/texture/texture_cache.h"

namespace Lantern {

// Answers with whether the cache's database can be edited, not by counting directories.
bool TextureCacheInspection::singleDirectory() { return cache_.databaseEditable(); }

std::uint32_t TextureCacheInspection::hashVersion() {
    return std::uint32_t(cache_.databaseConfiguration().hashVersion);
}

std::filesystem::path TextureCacheInspection::packDirectory() {
    const std::vector<ReplacementDirectory> directories = cache_.replacementDirectories();
    // Only the first directory is reported, and an empty path when there is none. The path is
    // copied out before the local list goes away.
    return directories.empty() ? std::filesystem::path() : directories.front().path;
}

std::optional<StoredReplacement> TextureCacheInspection::storedReplacement(std::uint64_t hash) {
    const std::optional<ReplacementResolvedPath> entry = cache_.storedReplacement(hash);
    if (!entry) return std::nullopt;
    // The enums are handed out as plain numbers, and the setters below cast them back, so a value
    // read here can be passed on unchanged.
    return StoredReplacement{entry->path, std::uint32_t(entry->operation), std::uint32_t(entry->shift)};
}

bool TextureCacheInspection::addReplacement(std::uint64_t hash, const std::string& relativePath, std::uint32_t shift) {
    // The cast does not check the range, so the caller must pass a number that stands for a
    // ReplacementShift.
    return cache_.addReplacement(hash, relativePath, static_cast<ReplacementShift>(shift));
}

void TextureCacheInspection::setReplacementShift(std::uint64_t hash, std::uint32_t shift) {
    cache_.setReplacementShift(hash, static_cast<ReplacementShift>(shift));
}

void TextureCacheInspection::setReplacementOperation(std::uint64_t hash, std::uint32_t operation) {
    // As with the shift, the number is cast unchecked and must be one of the ReplacementOperation
    // values.
    cache_.setReplacementOperation(hash, static_cast<ReplacementOperation>(operation));
}

std::optional<std::vector<std::uint8_t>> TextureCacheInspection::tmemBytes(std::uint64_t hash, std::uint64_t frame) {
    return cache_.tmemBytes(hash, frame);
}

std::optional<TileCopySummary> SharedTileCopies::findTileCopy(std::uint64_t id) {
    // Held until the return, because the map and the record found in it are used by reference.
    std::lock_guard lock(shared_.renderTargetMutex);
    const auto& copies = shared_.framebufferManager.tileCopies;
    const auto found = copies.find(id);
    if (found == copies.end()) return std::nullopt;
    const TileCopy& copy = found->second;
    // The summary is built by value while the lock is held, so the caller keeps no reference into
    // the shared map and may use it after the copy is changed or removed.
    return TileCopySummary{copy.id, copy.address, copy.left, copy.top, copy.width, copy.height};
}

}  // namespace Lantern
