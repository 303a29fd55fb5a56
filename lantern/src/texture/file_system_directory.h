#pragma once
// A replacement pack that is a folder on disk.
#include <filesystem>
#include <memory>
#include <optional>

#include "lantern/src/texture/file_system.h"

namespace Lantern {

class FileSystemDirectoryIterator;

class FileSystemDirectory : public FileSystem {
public:
    // Does not look at the folder; the pack loader has checked that it is one.
    static std::unique_ptr<FileSystemDirectory> create(const std::filesystem::path& folder);

    FileSystemIterator begin() override;
    FileSystemIterator end() override;
    bool load(const std::string& path, std::uint8_t* destination, std::size_t length) override;
    std::uint64_t getSize(const std::string& path) override;
    bool exists(const std::string& path) override;
    std::string makeCanonical(const std::string& path) override;
    // True: a path resolves only when every name of it is there.
    bool existsCanonical(const std::string& canonical) override;
    bool loadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) override;

    const std::filesystem::path& folder() const { return folder_; }

private:
    explicit FileSystemDirectory(const std::filesystem::path& folder);
    // The file a relative path names, links resolved, when it exists inside the folder. A pack
    // is never read outside its own folder, whatever its paths or links say.
    std::optional<std::filesystem::path> resolveInside(const std::string& path) const;
    // The same, with a failure to examine the path taken as absence.
    std::optional<std::filesystem::path> findInside(const std::string& path) const;
    // The canonical form of the folder joined with `path`, as std::filesystem::canonical gives
    // it, without walking the folder's own path again; an error of not found when the file is
    // not there. Only for a path of plain names none of which is a link: anything else is
    // left to canonical (false).
    bool canonicalOfPlainPath(const std::filesystem::path& path, std::filesystem::path& file,
                              std::error_code& error) const;
    std::filesystem::path canonical(const std::filesystem::path& path, std::error_code& error) const;

    std::filesystem::path folder_;
    std::filesystem::path canonicalFolder_;
    bool folderCanonical_ = false;  // canonicalFolder_ is the folder's resolved form, not a guess
    std::shared_ptr<FileSystemDirectoryIterator> end_;
};

class FileSystemDirectoryIterator : public FileSystemIteratorImplementation {
public:
    // The past-the-end position.
    FileSystemDirectoryIterator() = default;
    // The first regular file of the folder. `canonicalNames`: the folder is where its resolved
    // form, taken when the pack opened, says, so a path listed without a link is canonical.
    FileSystemDirectoryIterator(const std::filesystem::path& folder, bool canonicalNames);

    const std::string& value() override;
    void increment() override;
    bool equals(const FileSystemIteratorImplementation& other) const override;
    // The walk never enters a linked folder, so only the file itself can be a link.
    bool valueIsCanonical() const override;

private:
    void skipToRegularFile();

    std::filesystem::recursive_directory_iterator walk_;
    std::filesystem::path base_;
    std::string value_;
    bool valueCached_ = false;
    bool canonicalNames_ = false;
};

// True when `path` (relative, either separator) begins with a parent-folder component.
bool leavesFolder(const std::string& path);

}  // namespace Lantern
