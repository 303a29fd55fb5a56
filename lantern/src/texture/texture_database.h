#pragma once
// The database of a replacement pack ("lantern.json"): which texture hashes the pack replaces
// with which file, how each replacement is loaded and shifted, and the wildcard filters that
// decide both for entries that leave them to the pack.
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "lantern/src/texture/replacement_resolved_path.h"

namespace Lantern {

class FileSystem;

enum class ReplacementAutoPath : std::int32_t { Lantern = 0, Rice = 1 };

// A layer's replacements by texture hash, and the paths it preloads.
using ReplacementLayerMap = std::unordered_map<std::uint64_t, ReplacementResolvedPath>;
using ReplacementPathSet = std::unordered_set<std::string>;

// The image files (.dds, .png) of a pack as its listing gives them, in listing order, and
// whether the listing named each in its canonical form.
struct PackImages {
    std::vector<std::string> paths;
    std::vector<bool> canonical;
};

// Lists the pack's image files. May throw the file system's errors. Needs nothing of the
// database, so a loader can list a pack while it reads the pack's database.
PackImages listImages(FileSystem& fileSystem);

class TextureDatabase {
public:
    struct Configuration {
        ReplacementAutoPath autoPath = ReplacementAutoPath::Lantern;
        ReplacementOperation defaultOperation = ReplacementOperation::Stream;
        ReplacementShift defaultShift = ReplacementShift::Half;
        std::int32_t configurationVersion = 3;
        std::int32_t hashVersion = 5;

        void fromJson(const nlohmann::json& json);
        void toJson(nlohmann::json& json) const;
    };

    struct Hashes {
        std::string lantern;
        std::string rice;

        void fromJson(const nlohmann::json& json);
    };

    struct Texture {
        std::string path;
        Hashes hashes;
        ReplacementOperation operation = ReplacementOperation::Auto;
        ReplacementShift shift = ReplacementShift::Auto;

        void fromJson(const nlohmann::json& json);
        void toJson(nlohmann::json& json) const;
    };

    struct OperationFilter {
        std::string wildcard;
        ReplacementOperation operation = ReplacementOperation::Stream;

        void fromJson(const nlohmann::json& json);
        void toJson(nlohmann::json& json) const;
    };

    struct ShiftFilter {
        std::string wildcard;
        ReplacementShift shift = ReplacementShift::Half;

        void fromJson(const nlohmann::json& json);
        void toJson(nlohmann::json& json) const;
    };

    // Throws the JSON library's errors for a value of the wrong type.
    void fromJson(const nlohmann::json& json);
    void toJson(nlohmann::json& json) const;

    void buildHashMap();
    std::uint32_t addReplacement(const Texture& texture);
    Texture getReplacement(std::uint64_t hash) const;
    static std::string hashToString(std::uint64_t hash);
    // The value of a hash text: base 16, either case, optional 0x; 0 without digits.
    static std::uint64_t stringToHash(const std::string& text);

    ReplacementOperation resolveOperation(const std::string& relativePath, ReplacementOperation operation) const;
    ReplacementShift resolveShift(const std::string& relativePath, ReplacementShift shift) const;
    void resolveOperations(ReplacementLayerMap& layerMap) const;
    void resolveShifts(ReplacementLayerMap& layerMap) const;

    // Fills the layer's map and preload set from the pack's files. Entries whose file lies
    // outside the pack are skipped with a message. May throw the file system's errors. The
    // entries' files are looked up on `threads` threads at once (a pack names thousands, and
    // each lookup walks its whole path); the map, the messages and the first error thrown are
    // those of looking them up one after another.
    void resolvePaths(FileSystem& fileSystem, std::uint32_t layer, ReplacementLayerMap& layerMap,
                      ReplacementPathSet& preloadSet, std::uint32_t threads = 1) const;
    // The same with the pack's listing taken beforehand (listImages of the same file system).
    void resolvePaths(FileSystem& fileSystem, const PackImages& images, std::uint32_t layer,
                      ReplacementLayerMap& layerMap, ReplacementPathSet& preloadSet, std::uint32_t threads = 1) const;

    Configuration configuration;
    std::vector<Texture> textures;
    std::vector<OperationFilter> operationFilters;
    std::vector<ShiftFilter> shiftFilters;
    std::vector<std::string> extraFiles;
    std::unordered_map<std::uint64_t, std::uint32_t> hashIndex;
};

// Whether the whole path matches the whole pattern: '*' any run, '?' one character.
bool matchWildcard(const std::string& pattern, const std::string& path);

// The path without a trailing ".dds" or ".png" in any case.
std::string removeKnownExtension(const std::string& path);

// Writes the database as "lantern.json" of the folder so that a crash at any moment leaves
// either the old or the new file in place, and the previous file as "lantern.json.old".
// False (with a message on standard error) when it could not.
bool writeDatabaseFile(const TextureDatabase& database, const std::filesystem::path& folder);

}  // namespace Lantern
