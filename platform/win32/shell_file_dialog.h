#pragma once
// The system's common item dialog (open, save, choose a folder), shared by the small programs'
// file chooser and the renderer inspector's dialogs.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::win32 {

enum class ShellDialogKind { open, save, folder };

// One entry of the dialog's file-type list: its name and its patterns ("*.dds;*.png").
struct ShellDialogFilter {
    std::wstring name;
    std::wstring patterns;
};

// Shows the dialog on the calling thread and waits for the answer: the chosen file system path,
// or empty when the user cancels or no dialog can be shown. A save dialog adds
// `default_extension` (without its dot; may be empty) to a name typed without one.
std::optional<std::filesystem::path> run_shell_dialog(ShellDialogKind kind, const std::wstring& title,
                                                      const std::vector<ShellDialogFilter>& filters,
                                                      const std::wstring& default_extension = {});

// Text as the dialog takes it: UTF-8 converted, or byte by byte when it is not UTF-8.
std::wstring dialog_text(const std::string& text);

}  // namespace platform::win32
