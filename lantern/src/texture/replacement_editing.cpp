// The inspector's edits of a pack database. They apply only while exactly one folder pack is
// loaded (the database is then editable and can be saved back into the folder); a changed
// default or entry re-checks the affected textures, so the next assignment takes the new
// operation and shift.
#include <algorithm>
#include <cstdio>

#include "lantern/src/common/command_worker.h"
#include "lantern/src/texture/texture_cache.h"

namespace Lantern {

// Returns false, with the database and the layer map untouched, when no editable pack is loaded,
// the file cannot be read or its bytes give no texture. On success the new mapping is only queued
// here; the texture reaches the table through streamResults or replacementRequests.
bool TextureCache::addReplacement(std::uint64_t hash, const std::string& relativePath, ReplacementShift shift) {
    // Queued streaming work is finished, not dropped (false keeps the queue).
    waitForStreamThreads(false);
    {
        // uploadMutex is released at the end of this block, before the table mutex is taken. Where
        // both are held, further down, the table mutex comes first; keep that order.
        std::unique_lock lock(uploadMutex);
        uploadsDoneCondition.wait(lock, [&] { return uploadQueue.empty(); });
    }
    std::lock_guard lock(textureTableMutex);
    ReplacementMap& map = textureTable.replacementMap;
    // An editable database means a single folder pack, which is why layer 0 is used throughout.
    // The second test guards the access to layerFileSystems[0].
    if (!map.databaseEditable || map.layerFileSystems.empty()) return false;

    // Read under the path with forward slashes, which a folder pack also understands on
    // systems where the backslash is a character of file names.
    std::string path = relativePath;
    // The same spelling must go into every lookup and entry below, since pathKey hashes the raw
    // bytes: "a\b.png" and "a/b.png" would count as two textures.
    std::replace(path.begin(), path.end(), '\\', '/');
    FileSystem& fileSystem = *map.layerFileSystems[0];
    std::vector<std::uint8_t> bytes;
    if (!loadWholeFile(fileSystem, path, bytes)) return false;

    std::unique_ptr<Texture> texture;
    // A texture already loaded for this path is shared; the local pointer then stays null, which
    // selects the plain request further down.
    if (map.getLoadedTexture(0, path) == nullptr) {
        std::unique_ptr<rhi::RenderBuffer> uploadBuffer;
        // The loader's list and fence are also used by pack loading, which holds the table mutex
        // as well.
        loaderCommandList->begin();
        texture =
            loadTextureFromBytes(copyWorker->device, loaderCommandList.get(), bytes.data(), bytes.size(), uploadBuffer);
        loaderCommandList->end();
        // The list is ended before this return, so the next user can begin it again.
        if (texture == nullptr) return false;
        const rhi::RenderCommandList* lists[] = {loaderCommandList.get()};
        copyWorker->commandQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, loaderFence.get());
        // uploadBuffer dies at the end of this block, so the GPU copy has to be complete by then.
        copyWorker->commandQueue->waitForCommandFence(loaderFence.get());
    }

    TextureDatabase::Texture databaseEntry;
    // The database keeps the path without its known extension, while the resolved entry below
    // keeps the full file path.
    databaseEntry.path = removeKnownExtension(path);
    databaseEntry.hashes.lantern = TextureDatabase::hashToString(hash);
    databaseEntry.operation = ReplacementOperation::Auto;
    databaseEntry.shift = shift;
    map.database.addReplacement(databaseEntry);

    ReplacementResolvedPath entry;
    entry.layer = 0;
    entry.hash = hash;
    entry.path = path;
    entry.operation = ReplacementOperation::Auto;
    // Both the requested and the resolved value are kept, so that a later change of the default
    // can be resolved again from the request.
    entry.resolvedOperation = map.database.resolveOperation(path, ReplacementOperation::Auto);
    entry.shift = shift;
    entry.resolvedShift = map.database.resolveShift(path, shift);
    map.layerMaps[0][hash] = entry;

    {
        std::lock_guard uploadLock(uploadMutex);
        // A texture decoded here is handed over like a streamed one, with a waiting request under
        // the same path to connect it to the hash. Both carry or rely on the current layers, hence
        // the generation.
        if (texture != nullptr) {
            streamResults.push_back({std::move(texture), 0, path, false, map.generation});
            map.waitingRequests[0].emplace(path, entry);
        } else {
            replacementRequests.push_back({entry, map.generation});
        }
    }
    // Notified after uploadMutex is released, so a woken thread does not block on it at once.
    uploadCondition.notify_all();
    return true;
}

// The number is cast unchecked, so callers must pass a valid ReplacementOperation value. Layer 0
// is resolved again before the reload, which reads the resolved values; hash 0 covers every cached
// texture.
void TextureCache::setDefaultOperation(std::uint32_t operation) {
    std::lock_guard lock(textureTableMutex);
    ReplacementMap& map = textureTable.replacementMap;
    if (!map.databaseEditable || map.layerMaps.empty()) return;
    map.database.configuration.defaultOperation = static_cast<ReplacementOperation>(operation);
    map.database.resolveOperations(map.layerMaps[0]);
    reloadReplacements(false, 0);
}

void TextureCache::setDefaultShift(std::uint32_t shift) {
    std::lock_guard lock(textureTableMutex);
    ReplacementMap& map = textureTable.replacementMap;
    if (!map.databaseEditable || map.layerMaps.empty()) return;
    map.database.configuration.defaultShift = static_cast<ReplacementShift>(shift);
    map.database.resolveShifts(map.layerMaps[0]);
    reloadReplacements(false, 0);
}

void TextureCache::setReplacementOperation(std::uint64_t hash, ReplacementOperation operation) {
    std::lock_guard lock(textureTableMutex);
    const ReplacementMap& map = textureTable.replacementMap;
    // An edit changes existing entries only; an unknown hash is ignored.
    if (!map.databaseEditable || map.database.hashIndex.count(hash) == 0) return;
    // Working on a copy keeps the entry's path, hashes and shift as they were.
    TextureDatabase::Texture entry = map.database.getReplacement(hash);
    entry.operation = operation;
    updateDatabaseEntry(hash, entry);
}

void TextureCache::setReplacementShift(std::uint64_t hash, ReplacementShift shift) {
    std::lock_guard lock(textureTableMutex);
    const ReplacementMap& map = textureTable.replacementMap;
    if (!map.databaseEditable || map.database.hashIndex.count(hash) == 0) return;
    TextureDatabase::Texture entry = map.database.getReplacement(hash);
    entry.shift = shift;
    updateDatabaseEntry(hash, entry);
}

// Callers hold the table mutex; none is taken here.
void TextureCache::updateDatabaseEntry(std::uint64_t hash, const TextureDatabase::Texture& entry) {
    ReplacementMap& map = textureTable.replacementMap;
    map.database.addReplacement(entry);
    if (!map.layerMaps.empty()) {
        const auto found = map.layerMaps[0].find(hash);
        // A database entry may have no resolved file in the layer; then only the database changes.
        if (found != map.layerMaps[0].end()) {
            ReplacementResolvedPath& resolved = found->second;
            resolved.operation = entry.operation;
            resolved.shift = entry.shift;
            resolved.resolvedOperation = map.database.resolveOperation(resolved.path, entry.operation);
            resolved.resolvedShift = map.database.resolveShift(resolved.path, entry.shift);
        }
    }
    reloadReplacements(false, hash);
}

void TextureCache::removeUnusedEntries() {
    std::lock_guard lock(textureTableMutex);
    if (textureTable.replacementMap.databaseEditable) textureTable.replacementMap.pruneDatabase();
}

bool TextureCache::saveReplacementDatabase() {
    std::lock_guard lock(textureTableMutex);
    const ReplacementMap& map = textureTable.replacementMap;
    // The sole directory is also the folder the database is written to.
    if (!map.databaseEditable || map.directories.size() != 1) return false;
    try {
        return writeDatabaseFile(map.database, map.directories.front().path);
    } catch (const std::filesystem::filesystem_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return false;
    }
}

std::vector<ReplacementDirectory> TextureCache::replacementDirectories() {
    std::lock_guard lock(textureTableMutex);
    return textureTable.replacementMap.directories;
}

bool TextureCache::databaseEditable() {
    std::lock_guard lock(textureTableMutex);
    return textureTable.replacementMap.databaseEditable;
}

std::optional<ReplacementResolvedPath> TextureCache::storedReplacement(std::uint64_t hash) {
    std::lock_guard lock(textureTableMutex);
    const ReplacementMap& map = textureTable.replacementMap;
    // The last layer wins. With two layers the loop visits 1, then 0; with none it does not run.
    for (std::size_t layer = map.layerMaps.size(); layer-- > 0;) {
        const auto found = map.layerMaps[layer].find(hash);
        if (found == map.layerMaps[layer].end()) continue;
        // The search ends at the first layer that has the hash, even if its texture is not loaded
        // yet; lower layers are not tried.
        if (map.getLoadedTexture(std::uint32_t(layer), found->second.path) == nullptr) return std::nullopt;
        return found->second;
    }
    return std::nullopt;
}

TextureDatabase::Configuration TextureCache::databaseConfiguration() {
    std::lock_guard lock(textureTableMutex);
    return textureTable.replacementMap.database.configuration;
}

}  // namespace Lantern
