// Reading, writing and applying a pack database. Reading follows the JSON library's rules: a
// missing key takes its default, a present key of the wrong type throws, and the pack loader
// reports what was thrown. Applying a database to a pack resolves each entry to a file the
// pack holds, by its path or, for entries without one, by a key taken from the file names.
#include "lantern/src/texture/texture_database.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>
#include <vector>

#include "lantern/src/texture/file_system.h"
#include "lantern/src/texture/file_system_directory.h"

namespace Lantern {

using nlohmann::json;

namespace {

// The position of a name in these tables is the value of its enumerator: readEnumeration casts the
// index it finds, and nameOf indexes by the value. Inserting or reordering names without changing
// the enumeration alters what existing databases mean.
constexpr const char* kOperationNames[] = {"preload", "stream", "stall", "auto"};
constexpr const char* kShiftNames[] = {"none", "half", "auto"};
constexpr const char* kAutoPathNames[] = {"lantern", "rice"};
// Fewer entries than this are not worth a thread of their own.
constexpr std::size_t kLookupsPerThread = 64;

// Throws the library's type error when `value` is not an object, as its keyed reads do.
void requireObject(const json& value) {
    // The keyed read throws on a non-object before the key matters, so its result is dropped.
    if (!value.is_object()) (void)value.value("", json());
}

// An enumeration stored as one of its names; anything else reads as the first member.
template <typename Enumeration, std::size_t Count>
Enumeration readEnumeration(const json& object, const char* key, const char* const (&names)[Count],
                            Enumeration missing) {
    // Without this check an array or a number would pass as an object lacking the key, because
    // find() on a non-object returns end() instead of throwing.
    requireObject(object);
    const auto found = object.find(key);
    if (found == object.end()) return missing;
    for (std::size_t index = 0; index < Count; index++) {
        // The comparison is exact and respects case. For an operation, "stall" gives index 2,
        // while "Stall" or the number 2 equals no name and falls through to value 0, not to
        // `missing`.
        if (*found == names[index]) return static_cast<Enumeration>(index);
    }
    return static_cast<Enumeration>(0);
}

template <typename Enumeration, std::size_t Count>
const char* nameOf(Enumeration value, const char* const (&names)[Count]) {
    const auto index = static_cast<std::size_t>(value);
    // A negative value becomes a huge index in the unsigned cast, so this one comparison covers
    // both ends of the range.
    return index < Count ? names[index] : names[0];
}

// A missing key gives an empty list, and a present value that is not an array throws. The result
// is a copy, which a range-for over the call keeps alive for the whole loop.
std::vector<json> readArray(const json& object, const char* key) { return object.value(key, std::vector<json>()); }

// A whole number that 32 bits hold, signed or unsigned (the file writes hashVersion unsigned),
// taken as its 32 bits; one beyond them throws the library's type error, as a value of the
// wrong type does (converting it would not be defined).
std::int32_t readInt32(const json& object, const char* key, std::int32_t missing) {
    // Callers run requireObject first, since find() would report a non-object as a missing key.
    const auto found = object.find(key);
    if (found == object.end()) return missing;
    constexpr auto low = double(std::numeric_limits<std::int32_t>::min());
    constexpr auto high = double(std::numeric_limits<std::uint32_t>::max());
    std::int64_t value = 0;
    bool fits = true;
    // This test has to precede is_number_integer(), which is also true for unsigned numbers.
    // Comparing as 64-bit unsigned keeps values above the signed range from turning negative
    // before they are checked.
    if (found->is_number_unsigned()) {
        fits = found->get<std::uint64_t>() <= std::uint64_t(high);
        if (fits) value = std::int64_t(found->get<std::uint64_t>());
    } else if (found->is_number_integer()) {
        value = found->get<std::int64_t>();
        fits = value >= std::int64_t(low) && value <= std::int64_t(high);
    } else if (found->is_number_float()) {
        // The limits are widened by one and compared strictly because the cast drops the fraction:
        // 4294967295.5 passes and becomes 4294967295, while 4294967296.0 is refused. The cast runs
        // only after the check, since converting a double outside the target's range is undefined.
        fits = found->get<double>() > low - 1.0 && found->get<double>() < high + 1.0;
        if (fits) value = std::int64_t(found->get<double>());
    } else {
        return found->get<std::int32_t>();  // booleans convert; other types raise the type error
    }
    if (!fits) {
        throw json::type_error::create(302, std::string("\"") + key + "\" must be a number that fits 32 bits", &*found);
    }
    // Going through the unsigned type keeps the low 32 bits, so 4294967295 is held as -1.
    // Configuration::toJson casts hashVersion back and writes 4294967295 again.
    return std::int32_t(std::uint32_t(value));
}

std::string withForwardSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string lowerCase(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string fileNameOf(const std::string& path) {
    // Both separators count, since this also runs on listed paths that have not been through
    // withForwardSlashes.
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The standard extension of a file name: from its last full stop, none when that is its first
// character (and none for "." and "..").
std::string extensionOf(const std::string& name) {
    if (name == "." || name == "..") return {};
    // For "wood.png.dds" this yields ".dds". A file named just ".dds" has no extension, so
    // listImages leaves it out.
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot);
}

bool endsWithNoCase(const std::string& text, const std::string& suffix) {
    // Only the text is lowered, so `suffix` must be given in lower case. The length test comes
    // first because the subtraction would wrap for a text shorter than the suffix.
    return text.size() >= suffix.size() && lowerCase(text.substr(text.size() - suffix.size())) == suffix;
}

void reportOutsidePack(const std::string& path) {
    std::fprintf(stderr, "Skipping replacement \"%s\": its file lies outside the pack.\n", path.c_str());
}

}  // namespace

void TextureDatabase::Configuration::fromJson(const json& object) {
    requireObject(object);
    configurationVersion = readInt32(object, "configurationVersion", 1);
    autoPath = readEnumeration(object, "autoPath", kAutoPathNames, ReplacementAutoPath::Lantern);
    defaultOperation = readEnumeration(object, "defaultOperation", kOperationNames, ReplacementOperation::Stream);
    // The version must be read before this point, because it picks the default shift. A
    // configuration with neither key reads as version 1 and gets None, and one with version 3 gets
    // Half. The unsigned cast makes a version held as a negative number count as a high one.
    const ReplacementShift shiftDefault =
        std::uint32_t(configurationVersion) >= 3 ? ReplacementShift::Half : ReplacementShift::None;
    defaultShift = readEnumeration(object, "defaultShift", kShiftNames, shiftDefault);
    // An absent key means 1, not the 5 that a newly constructed Configuration starts with.
    hashVersion = readInt32(object, "hashVersion", 1);
}

void TextureDatabase::Configuration::toJson(json& object) const {
    // The version written is 3 whatever the member holds. Since defaultShift is always written out
    // below, a later read does not depend on the version's default for it.
    object["configurationVersion"] = 3;
    object["autoPath"] = nameOf(autoPath, kAutoPathNames);
    object["defaultOperation"] = nameOf(defaultOperation, kOperationNames);
    object["defaultShift"] = nameOf(defaultShift, kShiftNames);
    object["hashVersion"] = std::uint32_t(hashVersion);
}

void TextureDatabase::Hashes::fromJson(const json& object) {
    requireObject(object);
    // The older key only supplies the default: a present "lantern" wins even when it is empty.
    // Both keys are read each time, so a wrongly typed "lanternv1" throws even beside a good
    // "lantern". Saving writes the newer key only.
    const std::string older = object.value("lanternv1", std::string());
    lantern = object.value("lantern", older);
    rice = object.value("rice", std::string());
}

void TextureDatabase::Texture::fromJson(const json& object) {
    requireObject(object);
    path = object.value("path", std::string());
    // Resetting first keeps an object that is read into again from holding its previous hashes
    // when the new entry has none.
    hashes = Hashes();
    const auto found = object.find("hashes");
    if (found != object.end()) hashes.fromJson(*found);
    // A missing key reads as Auto, which leaves the choice to the filters and the pack default in
    // resolveOperation. The path keeps its slashes as written here, and resolvePaths converts them
    // when it looks the file up.
    operation = readEnumeration(object, "operation", kOperationNames, ReplacementOperation::Auto);
    shift = readEnumeration(object, "shift", kShiftNames, ReplacementShift::Auto);
}

void TextureDatabase::Texture::toJson(json& object) const {
    object["path"] = path;
    object["hashes"] = {{"lantern", hashes.lantern}, {"rice", hashes.rice}};
    // Auto is left out because a missing key reads back as Auto, so an entry that spelled out
    // "auto" is saved without the key.
    if (operation != ReplacementOperation::Auto) object["operation"] = nameOf(operation, kOperationNames);
    if (shift != ReplacementShift::Auto) object["shift"] = nameOf(shift, kShiftNames);
}

void TextureDatabase::OperationFilter::fromJson(const json& object) {
    requireObject(object);
    wildcard = withForwardSlashes(object.value("wildcard", std::string()));
    operation = readEnumeration(object, "operation", kOperationNames, ReplacementOperation::Stream);
}

void TextureDatabase::OperationFilter::toJson(json& object) const {
    object["wildcard"] = wildcard;
    object["operation"] = nameOf(operation, kOperationNames);
}

void TextureDatabase::ShiftFilter::fromJson(const json& object) {
    requireObject(object);
    wildcard = withForwardSlashes(object.value("wildcard", std::string()));
    // The fallback for a filter without a shift is Half, unlike a texture's Auto, so such a filter
    // overrides the pack default with Half.
    shift = readEnumeration(object, "shift", kShiftNames, ReplacementShift::Half);
}

void TextureDatabase::ShiftFilter::toJson(json& object) const {
    object["wildcard"] = wildcard;
    object["shift"] = nameOf(shift, kShiftNames);
}

void TextureDatabase::fromJson(const json& object) {
    requireObject(object);
    const auto found = object.find("configuration");
    // Without this key the configuration keeps the values it already had. That differs from an
    // empty "configuration" object, which is read as version 1 with that version's default shift.
    if (found != object.end()) configuration.fromJson(*found);
    textures.clear();
    for (const json& element : readArray(object, "textures")) textures.emplace_back().fromJson(element);
    operationFilters.clear();
    for (const json& element : readArray(object, "operationFilters")) operationFilters.emplace_back().fromJson(element);
    shiftFilters.clear();
    for (const json& element : readArray(object, "shiftFilters")) shiftFilters.emplace_back().fromJson(element);
    extraFiles = object.value("extraFiles", std::vector<std::string>());
    // The index stores positions in `textures`, so it can only be built once that list is
    // complete.
    buildHashMap();
    // The version that was read has done its work by now: it chose the default shift, which is
    // held as an explicit value. From here on the database counts as version 3, the version toJson
    // writes.
    configuration.configurationVersion = 3;
}

void TextureDatabase::toJson(json& object) const {
    object = json::object();
    configuration.toJson(object["configuration"]);
    // Starting from json::array() makes an empty list save as [] rather than null. The reference
    // stays valid while further keys are added, because the library's default object type is a
    // std::map. Each emplaced element starts as null and becomes an object at its first keyed
    // write.
    json& textureArray = object["textures"] = json::array();
    for (const Texture& texture : textures) texture.toJson(textureArray.emplace_back());
    json& operationArray = object["operationFilters"] = json::array();
    for (const OperationFilter& filter : operationFilters) filter.toJson(operationArray.emplace_back());
    json& shiftArray = object["shiftFilters"] = json::array();
    for (const ShiftFilter& filter : shiftFilters) filter.toJson(shiftArray.emplace_back());
    object["extraFiles"] = extraFiles;
}

// Must be called again after `textures` is reordered, shortened or given new hashes by anything
// but addReplacement, or the stored positions point at the wrong entries.
void TextureDatabase::buildHashMap() {
    hashIndex.clear();
    for (std::uint32_t index = 0; index < textures.size(); index++) {
        // Entries without this hash stay in `textures` but cannot be found by getReplacement. Keys
        // are the parsed values, so "0x1A" and "1a" both index as 26, and the later entry takes
        // the slot.
        if (!textures[index].hashes.lantern.empty()) hashIndex[stringToHash(textures[index].hashes.lantern)] = index;
    }
}

std::uint32_t TextureDatabase::addReplacement(const Texture& texture) {
    const std::uint64_t hash = stringToHash(texture.hashes.lantern);
    const auto found = hashIndex.find(hash);
    if (found != hashIndex.end()) {
        // The whole entry is replaced, not merged, and keeps its position, so positions handed out
        // earlier stay valid.
        textures[found->second] = texture;
        return found->second;
    }
    const auto position = std::uint32_t(textures.size());
    textures.push_back(texture);
    hashIndex[hash] = position;
    return position;
}

TextureDatabase::Texture TextureDatabase::getReplacement(std::uint64_t hash) const {
    const auto found = hashIndex.find(hash);
    // An unknown hash yields a default Texture. An empty path alone does not prove that the hash
    // is unknown, since an entry may leave its file to be found by key.
    return found == hashIndex.end() ? Texture() : textures[found->second];
}

std::string TextureDatabase::hashToString(std::uint64_t hash) {
    // Sixteen digits and the terminator. The value 26 becomes "000000000000001a", which
    // stringToHash turns back into 26.
    char text[17];
    std::snprintf(text, sizeof(text), "%016" PRIx64, hash);
    return text;
}

std::uint64_t TextureDatabase::stringToHash(const std::string& text) {
    // Parsing stops at the first character that is not a hex digit, so "1a.dds" gives 26. A number
    // too large for 64 bits gives the largest 64-bit value, not its low bits.
    return std::strtoull(text.c_str(), nullptr, 16);
}

ReplacementOperation TextureDatabase::resolveOperation(const std::string& relativePath,
                                                       ReplacementOperation operation) const {
    if (operation != ReplacementOperation::Auto) return operation;
    ReplacementOperation result = configuration.defaultOperation;
    for (const OperationFilter& filter : operationFilters) {
        if (matchWildcard(filter.wildcard, relativePath)) result = filter.operation;
    }
    return result;
}

ReplacementShift TextureDatabase::resolveShift(const std::string& relativePath, ReplacementShift shift) const {
    if (shift != ReplacementShift::Auto) return shift;
    ReplacementShift result = configuration.defaultShift;
    for (const ShiftFilter& filter : shiftFilters) {
        // As with operations, later filters override earlier ones, so general patterns belong
        // before specific ones.
        if (matchWildcard(filter.wildcard, relativePath)) result = filter.shift;
    }
    return result;
}

void TextureDatabase::resolveOperations(ReplacementLayerMap& layerMap) const {
    // The entry's own operation is left as it was, so this can be repeated after the filters or
    // the default change. It does not touch any preload set; resolvePaths fills that only as it
    // adds entries.
    for (auto& [hash, entry] : layerMap) entry.resolvedOperation = resolveOperation(entry.path, entry.operation);
}

void TextureDatabase::resolveShifts(ReplacementLayerMap& layerMap) const {
    for (auto& [hash, entry] : layerMap) entry.resolvedShift = resolveShift(entry.path, entry.shift);
}

PackImages listImages(FileSystem& fileSystem) {
    PackImages images;
    for (FileSystemIterator file = fileSystem.begin(), end = fileSystem.end(); !(file == end); ++file) {
        const std::string& listed = *file;
        const std::string extension = lowerCase(extensionOf(fileNameOf(listed)));
        if (extension != ".dds" && extension != ".png") continue;
        // The two lists grow together, so one index describes the same file in both; resolvePaths
        // relies on that.
        images.paths.push_back(listed);
        images.canonical.push_back(file.isCanonical());
    }
    return images;
}

void TextureDatabase::resolvePaths(FileSystem& fileSystem, std::uint32_t layer, ReplacementLayerMap& layerMap,
                                   ReplacementPathSet& preloadSet, std::uint32_t threads) const {
    resolvePaths(fileSystem, listImages(fileSystem), layer, layerMap, preloadSet, threads);
}

void TextureDatabase::resolvePaths(FileSystem& fileSystem, const PackImages& images, std::uint32_t layer,
                                   ReplacementLayerMap& layerMap, ReplacementPathSet& preloadSet,
                                   std::uint32_t threads) const {
    // Keys of the pack's image files, for entries that name no path.
    std::unordered_map<std::string, std::string> autoPaths;
    // Image files the listing gave in their canonical form: an entry naming one of these
    // exactly is found without asking the file system again.
    std::unordered_set<std::string> canonicalImages;
    for (std::size_t image = 0; image < images.paths.size(); image++) {
        const std::string& listed = images.paths[image];
        const std::string name = fileNameOf(listed);
        // This comes before the key is worked out, because a file whose name yields no Rice key is
        // skipped below yet must still be found by entries that name its path.
        if (images.canonical[image]) canonicalImages.insert(withForwardSlashes(listed));
        std::string key;
        if (configuration.autoPath == ReplacementAutoPath::Lantern) {
            // The key ends at the first full stop, not the last: "1A2B.mip.dds" gives "1A2B",
            // lowered to "1a2b" when stored.
            key = name.substr(0, name.find('.'));
        } else {
            const std::size_t hashSign = name.find('#');
            const std::size_t underscore = name.rfind('_');
            // The key lies between the first '#' and the last '_': "GAME#1A2B#0#2_all.png" gives
            // "1A2B#0#2". In "a_b#c.png" the underscore comes first, and without this test the
            // length below would wrap.
            if (hashSign == std::string::npos || underscore == std::string::npos || hashSign >= underscore) continue;
            key = name.substr(hashSign + 1, underscore - hashSign - 1);
        }
        // When several files share a key, such as "1a.dds" and "1a.png", the one listed last is
        // kept.
        autoPaths[lowerCase(key)] = withForwardSlashes(listed);
    }

    // Called only from the final loop on the calling thread, since neither the map nor the preload
    // set is locked.
    auto addEntry = [&](const Texture& texture, std::uint64_t hash, const std::string& path) {
        // The first entry for a hash wins, and hashes already in the map on entry are kept. A
        // dropped entry does not reach the preload set either.
        if (layerMap.count(hash) != 0) return;
        ReplacementResolvedPath entry;
        entry.layer = layer;
        entry.hash = hash;
        entry.path = path;
        entry.operation = texture.operation;
        entry.resolvedOperation = resolveOperation(path, texture.operation);
        entry.shift = texture.shift;
        entry.resolvedShift = resolveShift(path, texture.shift);
        layerMap.emplace(hash, entry);
        if (entry.resolvedOperation == ReplacementOperation::Preload) preloadSet.insert(path);
    };

    // Each entry's file, looked up apart from the others: the file system is only asked.
    struct Lookup {
        enum class Kind : std::uint8_t { None, Outside, Found } kind = Kind::None;
        std::string path;  // the file found, or the path reported as outside
        std::exception_ptr error;
    };
    // Sized before any thread starts and never resized, so each thread can write the slot of its
    // own index without a lock. The shared sets and maps are only read from here on. With more
    // than one thread, the file system must accept makeCanonical and existsCanonical calls at the
    // same time.
    std::vector<Lookup> lookups(textures.size());
    auto lookUp = [&](std::size_t index) {
        const Texture& texture = textures[index];
        Lookup& lookup = lookups[index];
        // An exception that leaves a thread's function ends the program, so it is stored with its
        // entry and rethrown on the calling thread after the join.
        try {
            if (!texture.path.empty()) {
                const std::string base = removeKnownExtension(withForwardSlashes(texture.path));
                // The extension an entry names does not decide the file: "ui/font.png" is tried as
                // "ui/font.dds" first and as "ui/font.png" only if that is not found.
                for (const char* extension : {".dds", ".png"}) {
                    if (canonicalImages.count(base + extension) != 0) {
                        lookup = {Lookup::Kind::Found, base + extension, nullptr};
                        break;
                    }
                    const std::string canonical = fileSystem.makeCanonical(base + extension);
                    if (canonical.empty()) continue;
                    // Tested before existsCanonical, so the file system is not asked whether a
                    // file outside the pack exists. Such a path ends the search, and the other
                    // extension is not tried.
                    if (leavesFolder(canonical)) {
                        lookup = {Lookup::Kind::Outside, texture.path, nullptr};
                        break;
                    }
                    if (fileSystem.existsCanonical(canonical)) {
                        lookup = {Lookup::Kind::Found, withForwardSlashes(canonical), nullptr};
                        break;
                    }
                }
                return;
            }
            const std::string& key =
                configuration.autoPath == ReplacementAutoPath::Rice ? texture.hashes.rice : texture.hashes.lantern;
            const auto found = autoPaths.find(key);
            if (found == autoPaths.end()) return;
            // A file listed in canonical form skips the file system call; another listed name is
            // made canonical and tested first.
            const bool outside =
                canonicalImages.count(found->second) == 0 && leavesFolder(fileSystem.makeCanonical(found->second));
            lookup = {outside ? Lookup::Kind::Outside : Lookup::Kind::Found, found->second, nullptr};
        } catch (...) {
            lookup.error = std::current_exception();
        }
    };
    {
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            // Each increment hands out a different index, so no entry is looked up twice, and a
            // thread that finishes early simply takes more. Every thread stops at its first index
            // past the end.
            for (std::size_t index = next++; index < lookups.size(); index = next++) lookUp(index);
        };
        std::vector<std::thread> helpers;
        // The calling thread is included in this count. With 200 entries and 8 threads allowed,
        // 200 / 64 + 1 gives 4, so three helpers start; under 64 entries, or with `threads` at 0
        // or 1, none do.
        const std::size_t wanted = std::min<std::size_t>(threads, lookups.size() / kLookupsPerThread + 1);
        for (std::size_t i = 1; i < wanted; ++i) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // no more threads: the others finish the work
            }
        }
        work();
        // The join must come before `next` and `work` go out of scope, and it makes the helpers'
        // results visible to the loop below.
        for (std::thread& helper : helpers) helper.join();
    }

    for (std::size_t index = 0; index < textures.size(); ++index) {
        const Texture& texture = textures[index];
        const Lookup& lookup = lookups[index];
        // Going through the results in database order makes the outcome independent of thread
        // timing. Entries before the failing one have already been added or reported when this
        // throws.
        if (lookup.error) std::rethrow_exception(lookup.error);
        if (lookup.kind == Lookup::Kind::Outside) {
            reportOutsidePack(lookup.path);
        } else if (lookup.kind == Lookup::Kind::Found) {
            if (!texture.path.empty()) {
                addEntry(texture, texture.hashes.lantern.empty() ? 0 : stringToHash(texture.hashes.lantern),
                         lookup.path);
            } else {
                addEntry(texture, stringToHash(texture.hashes.lantern), lookup.path);
            }
        }
    }
}

bool matchWildcard(const std::string& pattern, const std::string& path) {
    std::size_t p = 0;
    std::size_t s = 0;
    std::size_t starPattern = std::string::npos;
    std::size_t starPath = 0;
    while (s < path.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == path[s])) {
            p++;
            s++;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p;
            starPath = s;
            p++;
        } else if (starPattern != std::string::npos) {
            // The star takes one more character and matching resumes just after it. For "*.dds" on
            // "a.b.dds", the full stop after "a" matches but "b" is not "d", so the star grows
            // until it covers "a.b" and the rest fits.
            p = starPattern + 1;
            s = ++starPath;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') p++;
    // Any pattern left over needs characters the path does not have, so "a?" does not match "a".
    // An empty pattern matches only an empty path, so a filter without a wildcard applies to no
    // named file.
    return p == pattern.size();
}

std::string removeKnownExtension(const std::string& path) {
    // Both extensions are four characters long. Only one is removed, so "a.dds.png" becomes
    // "a.dds".
    if (endsWithNoCase(path, ".dds") || endsWithNoCase(path, ".png")) return path.substr(0, path.size() - 4);
    return path;
}

}  // namespace Lantern
