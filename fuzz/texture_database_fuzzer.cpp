// A pack's database ("lantern.json") as a damaged or hostile pack could hold it, read and
// applied as the pack loader does: parsed, read into the database (its errors are the
// loader's to report), resolved against a small folder pack. A database that reads writes out
// as one that reads back to the same text.
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>

#include "fuzz/property_check.h"
#include "fuzz/scratch_file.h"
#include "lantern/src/texture/file_system_directory.h"
#include "lantern/src/texture/texture_database.h"

namespace {

// A folder pack with an image of each kind and naming scheme, and one in a subfolder.
Lantern::FileSystemDirectory& pack() {
    static const std::unique_ptr<Lantern::FileSystemDirectory> folder = [] {
        const std::uint8_t byte = 0;
        std::filesystem::create_directories(fuzz::scratch_folder() / "pack" / "ui");
        for (const char* name : {"pack/00000000000000aa.png", "pack/ui/00000000000000bb.dds",
                                 "pack/GAME#1234ABCD#0#2_all.png", "pack/notes.txt"}) {
            fuzz::write_scratch_file(name, &byte, 1);
        }
        return Lantern::FileSystemDirectory::create(fuzz::scratch_folder() / "pack");
    }();
    return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Lantern::TextureDatabase database;
    try {
        database.fromJson(nlohmann::json::parse(data, data + size));
    } catch (const std::exception&) {
        return 0;  // reported by the loader as "JSON parsing error: ..."
    }
    nlohmann::json written;
    database.toJson(written);
    Lantern::TextureDatabase reread;
    reread.fromJson(nlohmann::json::parse(written.dump(4)));
    nlohmann::json rewritten;
    reread.toJson(rewritten);
    fuzz::require(rewritten == written, "a written database reads back as written");

    Lantern::ReplacementLayerMap layerMap;
    Lantern::ReplacementPathSet preloadSet;
    try {
        database.resolvePaths(pack(), 0, layerMap, preloadSet);
    } catch (const std::exception&) {
        return 0;  // reported by the loader
    }
    database.resolveOperations(layerMap);
    database.resolveShifts(layerMap);
    for (const auto& [hash, entry] : layerMap) fuzz::require(pack().exists(entry.path), "a resolved file exists");
    return 0;
}
