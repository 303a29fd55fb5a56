// Folder safety: the programs write installations and player data only where every element of
// the path is a real folder. A link anywhere on the way could point the writes (or a later
// rollback) at a place the player never chose, so the walk goes from the path itself up to the
// root and refuses the first link it meets. Elements that do not exist yet cannot be links.
#include "tools/shared/folder_safety.h"

#include <stdexcept>
#include <system_error>

namespace velkor::tools {

namespace {

bool is_link(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    return !error && std::filesystem::is_symlink(status);
}

}  // namespace

std::filesystem::path comparable_folder(const std::filesystem::path& folder) {
    std::filesystem::path normal = folder.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

bool is_absolute_path(const std::filesystem::path& path) { return path.is_absolute(); }

bool passes_through_link(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    while (!current.empty()) {
        if (is_link(current)) return true;
        std::filesystem::path parent = current.parent_path();
        if (parent == current) break;
        current = parent;
    }
    return false;
}

void check_folder_safety(const std::filesystem::path& path, const FolderSafetySentences& sentences) {
    if (!is_absolute_path(path)) throw std::runtime_error(sentences.not_absolute);
    if (passes_through_link(path)) throw std::runtime_error(sentences.linked);
}

void check_folder_safety(const std::filesystem::path& path) {
    check_folder_safety(path, {"Choose an absolute installation or data folder.",
                               "Linked installation or save folders are unsupported."});
}

}  // namespace velkor::tools
