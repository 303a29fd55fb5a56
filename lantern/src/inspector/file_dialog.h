#pragma once
// The inspector's native file dialogs: modal, on the thread of the inspector's frame. While one
// is open the application passes no input to the inspector.
#include <atomic>
#include <string>
#include <vector>

namespace Lantern {

struct FileFilter {
    std::string name;        // shown to the user
    std::string extensions;  // comma-separated, without dots ("dds,png")
};

class FileDialog {
public:
    static void initialize();
    static void finish();
    // Each returns an empty path when the user cancelled or no dialog could be shown.
    static std::string getOpenFilename(const std::vector<FileFilter>& filters);
    static std::string getSaveFilename(const std::vector<FileFilter>& filters);
    static std::string getFolderPath();

    // Set while a dialog is open; other threads read it.
    static inline std::atomic<bool> isOpen{false};
};

// What the debugger asks of the dialogs; tests answer it themselves.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual std::string openFile(const std::vector<FileFilter>& filters) = 0;
    virtual std::string saveFile(const std::vector<FileFilter>& filters) = 0;
};

// The native dialogs above.
class NativeFileDialogs final : public FileDialogService {
public:
    std::string openFile(const std::vector<FileFilter>& filters) override;
    std::string saveFile(const std::vector<FileFilter>& filters) override;
};

}  // namespace Lantern
