#pragma once
// The check that keeps installations and player data out of linked folders.
#include <filesystem>

namespace velkor::tools {

// True for a path the programs accept as absolute.
bool is_absolute_path(const std::filesystem::path& path);

// Throws "Choose an absolute installation or data folder." for a path that is not absolute and
// "Linked installation or save folders are unsupported." when the path or any folder above it
// is a link. Parts that do not exist yet are passed over.
void check_folder_safety(const std::filesystem::path& path);

}  // namespace velkor::tools
