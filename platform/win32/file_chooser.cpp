// The small programs' open-file dialog (the ROM picker) on Windows: the system's open dialog,
// limited to files of the file system; the filters' shell patterns are the dialog's own.
#include "platform/file_chooser.h"

#include "shell_file_dialog.h"

namespace platform {

std::optional<std::filesystem::path> choose_file_to_open(const std::string& title,
                                                         const std::vector<FileFilter>& filters) {
    std::vector<win32::ShellDialogFilter> types;
    for (const FileFilter& filter : filters) {
        std::wstring patterns;
        for (const std::string& pattern : filter.patterns) {
            if (pattern.empty()) continue;
            if (!patterns.empty()) patterns += L';';
            patterns += win32::dialog_text(pattern);
        }
        types.push_back({win32::dialog_text(filter.name), patterns});
    }
    return win32::run_shell_dialog(win32::ShellDialogKind::open, win32::dialog_text(title), types);
}

}  // namespace platform
