#pragma once
// The check that keeps installations and player data out of linked folders.
#include <filesystem>

namespace velkor::tools {

// The folder in its lexical normal form ("." and ".." resolved, separators unified) without a
// trailing separator, as two spellings of one folder compare equal.
std::filesystem::path comparable_folder(const std::filesystem::path& folder);

// True for a path the programs accept as absolute.
bool is_absolute_path(const std::filesystem::path& path);

// True when the path itself or any folder above it is a link; parts that do not exist yet are
// passed over. A mount point is not a link.
bool passes_through_link(const std::filesystem::path& path);

// Throws "Choose an absolute installation or data folder." for a path that is not absolute and
// "Linked installation or save folders are unsupported." when the path or any folder above it
// is a link. Parts that do not exist yet are passed over.
void check_folder_safety(const std::filesystem::path& path);

// The same walk with another program's sentences for the two failures.
struct FolderSafetySentences {
    const char* not_absolute;
    const char* linked;
};
void check_folder_safety(const std::filesystem::path& path, const FolderSafetySentences& sentences);

}  // namespace velkor::tools
