#pragma once
// What the debugger reads of the texture cache and the framebuffer manager, as copies taken
// under their owners' locks: the replacement layers change on the texture and stream threads,
// the tile copies on the workload thread, while the debugger draws on the display-list thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Lantern {

// The replacement a pack stores for a texture hash.
struct StoredReplacement {
    std::string path;  // relative to its pack
    std::uint32_t operation = 0;
    std::uint32_t shift = 0;
};

class TextureInspection {
public:
    virtual ~TextureInspection() = default;
    // Set while exactly one pack is loaded, from a folder: only then can it be edited.
    virtual bool singleDirectory() = 0;
    virtual std::uint32_t hashVersion() = 0;
    // The folder of the first loaded pack; empty when none is loaded.
    virtual std::filesystem::path packDirectory() = 0;
    // The entry of the last layer that maps the hash, when its replacement texture is loaded.
    virtual std::optional<StoredReplacement> storedReplacement(std::uint64_t hash) = 0;
    virtual bool addReplacement(std::uint64_t hash, const std::string& relativePath, std::uint32_t shift) = 0;
    virtual void setReplacementShift(std::uint64_t hash, std::uint32_t shift) = 0;
    virtual void setReplacementOperation(std::uint64_t hash, std::uint32_t operation) = 0;
    // The TMEM bytes the texture of a hash was decoded from; none when the hash is not cached.
    virtual std::optional<std::vector<std::uint8_t>> tmemBytes(std::uint64_t hash, std::uint64_t frame) = 0;
};

struct TileCopySummary {
    std::uint64_t id = 0;
    std::uint32_t address = 0;
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

class TileCopySource {
public:
    virtual ~TileCopySource() = default;
    virtual std::optional<TileCopySummary> findTileCopy(std::uint64_t id) = 0;
};

}  // namespace Lantern
