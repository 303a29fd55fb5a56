// Saving a pack database into its folder. The new text is written and flushed beside the file
// first, the current file is copied to the backup, and only then does the new file take the
// target's name in one rename whose folder entry is flushed too: at every moment the folder
// holds a complete "lantern.json".
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "lantern/src/texture/texture_database.h"
#include "platform/durable_file.h"

namespace Lantern {

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

bool readFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return false;
    bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return !stream.bad();
}

}  // namespace

bool writeDatabaseFile(const TextureDatabase& database, const fs::path& folder) {
    const fs::path target = folder / "lantern.json";
    const fs::path temporary = folder / "lantern.json.new";
    const fs::path backup = folder / "lantern.json.old";

    std::string text;
    try {
        nlohmann::json document;
        database.toJson(document);
        text = document.dump(4) + "\n";
    } catch (const nlohmann::json::exception& error) {
        std::fprintf(stderr, "JSON writing error: %s\n", error.what());
        return false;
    }

    std::string error;
    if (!platform::write_file_durably(temporary, bytesOf(text), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::error_code status;
    if (fs::exists(target, status)) {
        std::vector<std::uint8_t> current;
        if (!readFile(target, current)) {
            std::fprintf(stderr, "Could not read \"%s\" to keep it as the backup.\n", target.string().c_str());
            return false;
        }
        if (!platform::write_file_durably(backup, current, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
    } else if (status) {
        std::fprintf(stderr, "%s\n", status.message().c_str());
        return false;
    }
    if (!platform::replace_file_durably(temporary, target, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace Lantern
