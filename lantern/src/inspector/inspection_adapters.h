#pragma once
// The debugger's view of the real texture cache and framebuffer manager, each read under the
// lock its owner writes under.
#include "lantern/src/inspector/inspection_sources.h"

namespace Lantern {

class TextureCache;
struct FrameSharedState;

class TextureCacheInspection final : public TextureInspection {
public:
    explicit TextureCacheInspection(TextureCache& cache) : cache_(cache) {}
    bool singleDirectory() override;
    std::uint32_t hashVersion() override;
    std::filesystem::path packDirectory() override;
    std::optional<StoredReplacement> storedReplacement(std::uint64_t hash) override;
    bool addReplacement(std::uint64_t hash, const std::string& relativePath, std::uint32_t shift) override;
    void setReplacementShift(std::uint64_t hash, std::uint32_t shift) override;
    void setReplacementOperation(std::uint64_t hash, std::uint32_t operation) override;
    std::optional<std::vector<std::uint8_t>> tmemBytes(std::uint64_t hash, std::uint64_t frame) override;

private:
    TextureCache& cache_;
};

// The tile copies of the framebuffer manager, which the workload thread changes under the
// render-target mutex.
class SharedTileCopies final : public TileCopySource {
public:
    explicit SharedTileCopies(FrameSharedState& shared) : shared_(shared) {}
    std::optional<TileCopySummary> findTileCopy(std::uint64_t id) override;

private:
    FrameSharedState& shared_;
};

}  // namespace Lantern
