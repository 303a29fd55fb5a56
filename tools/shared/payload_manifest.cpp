// The release folder's listing in manifest order. The order is fixed independently of the
// file system's own order and of the letter case of names, so the same release always gives
// the same table, and ids number folders too, so a file keeps its id when the files of
// another folder change.
#include "tools/shared/payload_manifest.h"

#include <algorithm>
#include <stdexcept>

namespace velkor::tools {

namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool case_blind_less(const std::string& left, const std::string& right) {
    auto by_folded = [](char a, char b) { return folded(a) < folded(b); };
    if (std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(), by_folded)) return true;
    if (std::lexicographical_compare(right.begin(), right.end(), left.begin(), left.end(), by_folded)) return false;
    return left < right;
}

void list_folder(const std::filesystem::path& folder, const std::string& prefix,
                 const std::vector<std::string>& omitted, std::vector<ListedEntry>& listing) {
    std::vector<std::filesystem::directory_entry> entries(std::filesystem::directory_iterator(folder), {});
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return case_blind_less(a.path().filename().string(), b.path().filename().string());
    });
    for (const std::filesystem::directory_entry& entry : entries) {
        std::string path = prefix + entry.path().filename().string();
        if (std::find(omitted.begin(), omitted.end(), path) != omitted.end()) continue;
        if (entry.is_symlink()) throw std::runtime_error("A release holds no links: " + path);
        bool is_file = entry.is_regular_file();
        listing.push_back({kFirstPayloadId + listing.size(), path, is_file});
        if (entry.is_directory()) list_folder(entry.path(), path + "/", omitted, listing);
    }
}

}  // namespace

std::vector<ListedEntry> list_release_folder(const std::filesystem::path& folder,
                                             const std::vector<std::string>& omitted) {
    std::vector<ListedEntry> listing;
    list_folder(folder, "", omitted, listing);
    return listing;
}

}  // namespace velkor::tools
