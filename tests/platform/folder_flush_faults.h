#pragma once
// Folder flushes under the test's control. A test program that links folder_flush_faults.cpp
// has its own fsync(), which the linker takes before the C library's for every call in the
// program: files are flushed as usual, and a folder's flush is noted, or fails with EIO while a
// FailingFolderFlushes lives. That is how a test reaches the moment after a move whose folder
// cannot be flushed, which no file system makes happen on demand.
#include <filesystem>

namespace test_support {

// While it lives, every flush of a folder fails.
class FailingFolderFlushes {
public:
    FailingFolderFlushes();
    ~FailingFolderFlushes();
    FailingFolderFlushes(const FailingFolderFlushes&) = delete;
    FailingFolderFlushes& operator=(const FailingFolderFlushes&) = delete;
};

// Notes the folders flushed from now on (successfully or not) while it lives.
class FolderFlushLog {
public:
    FolderFlushLog();
    ~FolderFlushLog();
    FolderFlushLog(const FolderFlushLog&) = delete;
    FolderFlushLog& operator=(const FolderFlushLog&) = delete;

    // True when the folder at `folder` (the same folder, by its identity on the disk) was
    // flushed and the flush succeeded.
    bool flushed(const std::filesystem::path& folder) const;
};

}  // namespace test_support
