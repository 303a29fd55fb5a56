// A folder pack. Files are read through the standard file-system library, a fresh stream per
// load so that stream threads can read at once. Paths come from the pack's own database and
// listing, so every read first resolves links and refuses anything outside the folder: a
// pack cannot make the renderer read an image elsewhere on the disk.
#include "lantern/src/texture/file_system_directory.h"

#include <fstream>
#include <system_error>

namespace Lantern {

namespace fs = std::filesystem;

namespace {

fs::path fromUtf8(const std::string& text) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string toUtf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

bool isNotFound(const std::error_code& error) {
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

// Whether `inner` lies inside (or is) `outer`, both canonical.
bool contains(const fs::path& outer, const fs::path& inner) {
    auto innerPart = inner.begin();
    for (auto outerPart = outer.begin(); outerPart != outer.end(); ++outerPart, ++innerPart) {
        if (outerPart->empty() && std::next(outerPart) == outer.end()) break;  // trailing separator
        if (innerPart == inner.end() || *innerPart != *outerPart) return false;
    }
    return true;
}

}  // namespace

bool leavesFolder(const std::string& path) {
    const std::size_t end = path.find_first_of("/\\");
    return path.substr(0, end) == "..";
}

std::unique_ptr<FileSystemDirectory> FileSystemDirectory::create(const fs::path& folder) {
    return std::unique_ptr<FileSystemDirectory>(new FileSystemDirectory(folder));
}

FileSystemDirectory::FileSystemDirectory(const fs::path& folder)
    : folder_(folder), end_(std::make_shared<FileSystemDirectoryIterator>()) {
    std::error_code error;
    canonicalFolder_ = fs::canonical(folder, error);
    folderCanonical_ = !error;
    if (folderCanonical_) return;
    canonicalFolder_ = fs::weakly_canonical(folder, error);
    if (error) canonicalFolder_ = fs::absolute(folder, error).lexically_normal();
}

bool FileSystemDirectory::canonicalOfPlainPath(const fs::path& path, fs::path& file, std::error_code& error) const {
    if (!folderCanonical_ || path.empty() || path.has_root_path()) return false;
    // Each name is looked at where it lies in the resolved folder: one lookup per name of the
    // path, where resolving the whole path asks again for every name of the folder's own path,
    // and a pack's entries are looked up and read thousands of times.
    fs::path whole = canonicalFolder_;
    std::size_t names = 0;
    for (const fs::path& name : path) {
        if (name.empty() || name == "." || name == "..") return false;
        whole /= name;
        names++;
    }
    // The whole path first: a name missing on the way, through links or not, is missing for
    // the full resolution too, and most paths looked up (the other extension of an image) are.
    fs::file_status status = fs::symlink_status(whole, error);
    if (error) return isNotFound(error);
    if (fs::is_symlink(status)) return false;
    fs::path folder = canonicalFolder_;
    auto name = path.begin();
    for (std::size_t i = 1; i < names; i++, ++name) {
        folder /= *name;
        status = fs::symlink_status(folder, error);
        if (error) return isNotFound(error);
        if (fs::is_symlink(status)) return false;
    }
    file = std::move(whole);
    return true;
}

fs::path FileSystemDirectory::canonical(const fs::path& path, std::error_code& error) const {
    fs::path file;
    if (canonicalOfPlainPath(path, file, error)) return file;
    return fs::canonical(folder_ / path, error);
}

std::optional<fs::path> FileSystemDirectory::resolveInside(const std::string& path) const {
    if (path.empty()) return std::nullopt;
    std::error_code error;
    fs::path file = canonical(fromUtf8(path), error);
    if (error) {
        if (!isNotFound(error)) throw fs::filesystem_error("exists", folder_ / fromUtf8(path), error);
        return std::nullopt;
    }
    if (!contains(canonicalFolder_, file)) return std::nullopt;
    return file;
}

FileSystemIterator FileSystemDirectory::begin() {
    return FileSystemIterator(std::make_shared<FileSystemDirectoryIterator>(folder_, folderCanonical_));
}

FileSystemIterator FileSystemDirectory::end() { return FileSystemIterator(end_); }

namespace {

// The first `length` bytes of the file into `destination`; false unless exactly that many came.
bool readFile(const fs::path& file, std::uint8_t* destination, std::size_t length) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return false;
    stream.read(reinterpret_cast<char*>(destination), static_cast<std::streamsize>(length));
    // A file that shrank since it was sized would leave older bytes in the buffer.
    return static_cast<std::size_t>(stream.gcount()) == length;
}

}  // namespace

std::optional<fs::path> FileSystemDirectory::findInside(const std::string& path) const {
    try {
        return resolveInside(path);
    } catch (const fs::filesystem_error&) {
        return std::nullopt;
    }
}

bool FileSystemDirectory::load(const std::string& path, std::uint8_t* destination, std::size_t length) {
    const std::optional<fs::path> file = findInside(path);
    return file && readFile(*file, destination, length);
}

bool FileSystemDirectory::loadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
    const std::optional<fs::path> file = findInside(path);
    if (!file) return false;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(*file, error);  // fails for anything but a file
    return !error && sizeReadBuffer(bytes, size) && readFile(*file, bytes.data(), bytes.size());
}

std::uint64_t FileSystemDirectory::getSize(const std::string& path) {
    const std::optional<fs::path> file = findInside(path);
    if (!file) return 0;
    std::error_code error;
    if (!fs::is_regular_file(*file, error)) return 0;
    const std::uintmax_t size = fs::file_size(*file, error);
    if (error || size > kMaximumPackFileSize) return 0;
    return size;
}

bool FileSystemDirectory::exists(const std::string& path) { return resolveInside(path).has_value(); }

bool FileSystemDirectory::existsCanonical(const std::string&) { return true; }

std::string FileSystemDirectory::makeCanonical(const std::string& path) {
    std::error_code error;
    // Both sides canonical, so a file reached through a link out of the folder comes out as a
    // path that begins with "..". The folder's form is the one taken when the pack was opened:
    // a pack resolves thousands of entries, and each resolution walks the whole path.
    const fs::path file = canonical(fromUtf8(path), error);
    if (error) return {};
    return toUtf8(file.lexically_relative(canonicalFolder_));
}

FileSystemDirectoryIterator::FileSystemDirectoryIterator(const fs::path& folder, bool canonicalNames)
    : walk_(folder), base_(folder), canonicalNames_(canonicalNames) {
    skipToRegularFile();
}

void FileSystemDirectoryIterator::skipToRegularFile() {
    // Links are followed for the type, so a link to a file is listed under its own path, while
    // folders, links to folders and broken links are passed over.
    while (walk_ != fs::recursive_directory_iterator() && !walk_->is_regular_file()) {
        ++walk_;
    }
}

const std::string& FileSystemDirectoryIterator::value() {
    if (!valueCached_) {
        value_ = toUtf8(walk_->path().lexically_relative(base_));
        valueCached_ = true;
    }
    return value_;
}

void FileSystemDirectoryIterator::increment() {
    valueCached_ = false;
    ++walk_;
    skipToRegularFile();
}

bool FileSystemDirectoryIterator::valueIsCanonical() const {
    // The entry's type as the folder listing gave it: no look at the file.
    return canonicalNames_ && !walk_->is_symlink();
}

bool FileSystemDirectoryIterator::equals(const FileSystemIteratorImplementation& other) const {
    const auto* directory = dynamic_cast<const FileSystemDirectoryIterator*>(&other);
    return directory != nullptr && walk_ == directory->walk_;
}

}  // namespace Lantern
