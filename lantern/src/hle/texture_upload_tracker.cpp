// Upload bookkeeping and texture dumps. A texture is queued for upload once per distinct hash;
// a hash the texture cache evicted is forgotten, so it is queued again when next seen. A dump
// writes the TMEM image, the RDRAM bytes of the load that filled it (and of its palette) and JSON
// descriptions of both loads and of the sampling tile. A dump counts only once every file was
// written: a file that cannot be written is reported with its error and tried again next time.
#include "lantern/src/hle/texture_upload_tracker.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <xxhash.h>
#include <nlohmann/json.hpp>

#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/texture_cache_service.h"
#include "lantern/src/hle/tmem_hash.h"

namespace Lantern {

namespace {

// Coordinates go out as stored, unshifted; dumpTexture drops the two low bits of uls to get whole
// texels.
nlohmann::json tileJson(const LoadTile& tile) {
    return {{"fmt", tile.fmt},         {"siz", tile.siz},       {"line", tile.line},     {"tmem", tile.tmem},
            {"palette", tile.palette}, {"cms", tile.cms},       {"cmt", tile.cmt},       {"masks", tile.masks},
            {"maskt", tile.maskt},     {"shifts", tile.shifts}, {"shiftt", tile.shiftt}, {"uls", tile.uls},
            {"ult", tile.ult},         {"lrs", tile.lrs},       {"lrt", tile.lrt}};
}

nlohmann::json textureJson(const TextureImage& image) {
    return {{"address", image.address}, {"fmt", image.fmt}, {"siz", image.siz}, {"width", image.width}};
}

const char* loadTypeName(LoadType type) {
    switch (type) {
        case LoadType::Tile:
            return "Tile";
        case LoadType::Block:
            return "Block";
        case LoadType::Palette:
            return "TLUT";
    }
    // Reached only by a value that no case above names; it is then described as a tile load.
    return "Tile";
}

nlohmann::json loadJson(const LoadOperation& load) {
    return {{"tile", tileJson(load.tile)}, {"type", loadTypeName(load.type)}, {"texture", textureJson(load.texture)}};
}

// Writes one dump file; false (after one line on standard error) when it could not be written.
class DumpWriter {
public:
    // Truncating on open means that a dump tried again replaces whatever an earlier attempt left
    // behind. When the open fails the write is skipped, and finish sees the failed stream and
    // reports it.
    bool raw(const std::filesystem::path& path, const std::uint8_t* bytes, std::size_t length) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (file) file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length));
        return finish(file, path);
    }
    bool json(const std::filesystem::path& path, const nlohmann::json& value) {
        std::ofstream file(path, std::ios::trunc);
        if (file) file << value.dump(4) << "\n";
        return finish(file, path);
    }
    bool allWritten() const { return ok_; }

private:
    bool finish(std::ofstream& file, const std::filesystem::path& path) {
        const int error = errno;
        // Closing flushes what the stream still buffers, so a full disk may show up only here;
        // that is why the stream is tested again afterwards.
        if (file) file.close();
        if (file) return true;
        // An errno of 0 would print as success, so a generic I/O error stands in for it.
        std::fprintf(stderr, "Texture dump: cannot write %s: %s\n", path.string().c_str(),
                     std::strerror(error != 0 ? error : EIO));
        // Never set back to true: one failed file marks the whole dump as incomplete, while the
        // remaining files are still attempted.
        ok_ = false;
        return false;
    }
    bool ok_ = true;
};

// Texels are 4 bits wide at siz 0 and double with each step, so 320 texels take 160 bytes at siz 0
// and 640 at siz 2. An odd 4-bit width rounds down.
std::uint32_t rowBytesOf(const TextureImage& image) {
    return (static_cast<std::uint32_t>(image.width) << image.siz) >> 1;
}

}  // namespace

std::uint64_t TextureUploadTracker::queueTile(RenderState& state, const LoadTile& tile, TextureCacheService& cache,
                                              std::uint64_t frame, std::uint16_t width, std::uint16_t height,
                                              std::uint32_t tlut) {
    const std::uint8_t* tmem = state.rdp->tmem;
    const std::uint64_t hash = computeTMEMHash(tmem, tile, width, height, tlut, kCurrentTMEMHashVersion);
    // The insert both tests and marks the hash, so it must be erased through forgetHashes before
    // the same texture can be queued again.
    if (uploadedHashes.insert(hash).second) {
        // The whole TMEM is handed over, not just the bytes that were hashed. The cache copies it,
        // so the game may overwrite TMEM right afterwards.
        cache.queueTMEMUpload(hash, frame, tmem, static_cast<std::int32_t>(kTMEMSize), width, height, tlut, tile, true);
    }
    // Outside the test above, so that a dump folder set later also catches textures uploaded
    // before it. Repeats return early in dumpTexture.
    if (!state.textureDumpPath.empty()) dumpTexture(hash, state, tile, width, height, tlut);
    return hash;
}

std::uint64_t TextureUploadTracker::queueTMEMRange(RenderState& state, const LoadTile& tile, TextureCacheService& cache,
                                                   std::uint16_t tmemAddress, std::uint16_t byteCount,
                                                   std::uint64_t frame, std::uint16_t width, std::uint16_t height,
                                                   std::uint32_t tlut) {
    const std::uint8_t* tmem = state.rdp->tmem;
    // Both limits keep the read inside TMEM: address 4000 with 200 bytes hashes 96 bytes, and an
    // address past the end hashes none.
    const std::uint32_t start = std::min<std::uint32_t>(tmemAddress, kTMEMSize);
    const std::uint32_t count = std::min<std::uint32_t>(byteCount, kTMEMSize - start);
    XXH3_state_t* hasher = XXH3_createState();
    XXH3_64bits_reset(hasher);
    XXH3_64bits_update(hasher, tmem + start, count);
    // Address and count are hashed as passed, before clamping, so equal bytes at another place or
    // of another length get their own hash.
    XXH3_64bits_update(hasher, &tmemAddress, sizeof(tmemAddress));
    XXH3_64bits_update(hasher, &byteCount, sizeof(byteCount));
    const std::uint64_t hash = XXH3_64bits_digest(hasher);
    XXH3_freeState(hasher);
    if (uploadedHashes.insert(hash).second) {
        // The caller's tile and tlut play no part in this upload; they only describe the texture
        // in a dump.
        cache.queueTMEMUpload(hash, frame, tmem, static_cast<std::int32_t>(kTMEMSize), width, height, 0, LoadTile{},
                              false);
    }
    // The size limits apply to the dump alone; the upload above is queued whatever the size.
    if (!state.textureDumpPath.empty() && width >= 1 && width <= 4096 && height >= 1 && height <= 4096) {
        dumpTexture(hash, state, tile, width, height, tlut);
    }
    return hash;
}

void TextureUploadTracker::registerHash(RenderState&, TextureCacheService& cache, std::uint64_t frame,
                                        std::uint16_t width, std::uint16_t height, std::uint64_t hash) {
    if (!uploadedHashes.insert(hash).second) return;
    // No bytes are supplied here, only the hash and the size. The hash joins the same set that
    // queueTile checks, so a later tile with this hash is not uploaded.
    cache.queueTMEMUpload(hash, frame, nullptr, 0, width, height, 0, LoadTile{}, false);
}

void TextureUploadTracker::forgetHashes(const std::vector<std::uint64_t>& hashes) {
    // dumpedHashes is left alone, so a texture that is uploaded again after eviction is not dumped
    // a second time.
    for (std::uint64_t hash : hashes) uploadedHashes.erase(hash);
}

void TextureUploadTracker::dumpTexture(std::uint64_t hash, RenderState& state, const LoadTile& tile,
                                       std::uint16_t width, std::uint16_t height, std::uint32_t tlut) {
    if (dumpedHashes.count(hash) != 0) return;
    char stem[32];
    std::snprintf(stem, sizeof(stem), "%016llx.v%u", static_cast<unsigned long long>(hash), kCurrentTMEMHashVersion);
    const std::filesystem::path base = state.textureDumpPath / stem;
    // The suffix is appended as text because replacing the extension would cut off the version
    // part of the stem.
    auto named = [&](const char* suffix) { return std::filesystem::path(base.string() + suffix); };
    const RDP& rdp = *state.rdp;
    DumpWriter writer;
    writer.raw(named(".tmem"), rdp.tmem, kTMEMSize);

    // Load records are indexed by 64-bit TMEM word, 512 in all; the mask keeps the index in range.
    // The record at the tile's first word stands for the whole texture.
    const LoadOperation& load = rdp.tmemLoads[tile.tmem & 511];
    const std::uint32_t siz = load.texture.siz;
    std::uint32_t rowBytes = rowBytesOf(load.texture);
    const std::uint32_t ulsBytes = (static_cast<std::uint32_t>(load.tile.uls >> 2) << siz) >> 1;
    std::uint64_t start = load.texture.address;
    std::uint64_t length = 0;
    if (load.type == LoadType::Block) {
        start = load.texture.address + static_cast<std::uint64_t>(load.tile.ult) * rowBytes + ulsBytes;
        // The texel span becomes whole 64-bit words, plus the last one: lrs - uls = 1023 at siz 2
        // gives 255 * 8 + 8 = 2048 bytes. Clamping siz keeps the shift count from going negative.
        length = ((static_cast<std::uint32_t>(std::max(0, load.tile.lrs - load.tile.uls))) >>
                  (4 - std::min<std::uint32_t>(load.tile.siz, 4))) *
                     8ull +
                 8;
        // Must follow the computation of start, which uses the image's own row size. The larger
        // value only feeds the minimum length below.
        rowBytes = std::max<std::uint32_t>(rowBytes, tile.line * 8u);
    } else if (load.type == LoadType::Tile) {
        start = load.texture.address + static_cast<std::uint64_t>(load.tile.ult >> 2) * rowBytes + ulsBytes;
        // The bottom edge is inclusive: ult 0 and lrt 124 give 32 rows, each counted at the full
        // image row size.
        length = static_cast<std::uint64_t>(std::max(0, (load.tile.lrt >> 2) - (load.tile.ult >> 2) + 1)) * rowBytes;
    }
    // The dump covers at least the sampled size, even if the load was shorter. For a palette load,
    // which neither branch handles, this is the entire length.
    const std::uint64_t needed = static_cast<std::uint64_t>(std::max<std::uint32_t>(
                                     (static_cast<std::uint32_t>(width) << tile.siz) >> 1, rowBytes)) *
                                 height;
    length = std::max(length, needed);
    // Ranges outside guest RAM come from the game's load parameters; such bytes are not dumped.
    if (length != 0 && start <= 0xFFFFFFFFull && state.inRAM(static_cast<std::uint32_t>(start), length)) {
        writer.raw(named(".rice.rdram"), state.rdram + start, length);
        writer.json(named(".rice.json"), loadJson(load));
    }

    if (tlut != 0) {
        // Palettes start at word 256, the upper half of TMEM. 4-bit tiles choose one of the
        // 16-entry palettes, so palette 3 reads record 304; other sizes use record 256.
        const LoadOperation& palette = rdp.tmemLoads[256 + (tile.siz == 0 ? tile.palette * 16u : 0u)];
        const std::uint32_t paletteRowBytes = rowBytesOf(palette.texture);
        const std::int64_t paletteLength =
            static_cast<std::int64_t>((palette.tile.lrt >> 2) - (palette.tile.ult >> 2)) * paletteRowBytes +
            static_cast<std::int64_t>((palette.tile.lrs >> 2) - (palette.tile.uls >> 2)) * 8 + 8;
        const std::uint64_t paletteStart = palette.texture.address +
                                           ((static_cast<std::uint32_t>(palette.tile.uls >> 2) << siz) >> 1) +
                                           static_cast<std::uint64_t>(paletteRowBytes) * (palette.tile.ult >> 2);
        if (paletteLength > 0 && paletteStart <= 0xFFFFFFFFull &&
            state.inRAM(static_cast<std::uint32_t>(paletteStart), static_cast<std::uint64_t>(paletteLength))) {
            writer.raw(named(".rice.palette.rdram"), state.rdram + paletteStart,
                       static_cast<std::size_t>(paletteLength));
        }
        // Written even when the palette's bytes were skipped, so its load parameters are still on
        // record.
        writer.json(named(".rice.palette.json"), loadJson(palette));
    }

    const char* tlutName = tlut == 0x8000 ? "RGBA16" : tlut == 0xC000 ? "IA16" : "None";
    writer.json(named(".tile.json"),
                {{"tile", tileJson(tile)}, {"width", width}, {"height", height}, {"tlut", tlutName}});
    if (writer.allWritten()) dumpedHashes.insert(hash);
}

}  // namespace Lantern
