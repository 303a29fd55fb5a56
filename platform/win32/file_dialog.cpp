// The renderer inspector's file dialogs on Windows: the system's open, save and folder dialogs.
// A saved name typed without an extension gets the first one of the first filter.
#include "platform/file_dialog.h"

#include "shell_file_dialog.h"

namespace platform {

namespace {

// "dds,png" becomes "*.dds;*.png"; empty items are skipped.
std::vector<win32::ShellDialogFilter> types_of(const std::vector<FileDialogFilter>& filters) {
    std::vector<win32::ShellDialogFilter> types;
    for (const FileDialogFilter& filter : filters) {
        std::wstring patterns;
        const std::wstring extensions = win32::dialog_text(filter.extensions);
        // For "dds,png" the passes take 0 to 3, then 4 to 7, and the next start, 8, is past the
        // size of 7 and ends the loop. Empty text gets one pass that adds nothing.
        for (std::size_t start = 0; start <= extensions.size();) {
            std::size_t end = extensions.find(L',', start);
            if (end == std::wstring::npos) end = extensions.size();
            if (end > start) {
                if (!patterns.empty()) patterns += L';';
                patterns += L"*." + extensions.substr(start, end - start);
            }
            start = end + 1;
        }
        // A filter left without patterns is dropped whole, so the result can be shorter than the
        // list given and positions in the two need not match.
        if (!patterns.empty()) types.push_back({win32::dialog_text(filter.name), patterns});
    }
    return types;
}

std::wstring first_extension(const std::vector<FileDialogFilter>& filters) {
    if (filters.empty()) return {};
    const std::string& extensions = filters.front().extensions;
    // Without a comma find() gives npos, and substr() then keeps the whole text.
    return win32::dialog_text(extensions.substr(0, extensions.find(',')));
}

// No path becomes an empty string, the one sign the callers below get that nothing was chosen.
std::string text_of(const std::optional<std::filesystem::path>& path) {
    if (!path) return {};
    // u8string() gives UTF-8 whatever the user's code page, where string() could lose characters;
    // its char8_t units are then copied one by one into plain chars.
    const std::u8string text = path->u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

std::string choose_file_to_open(const std::vector<FileDialogFilter>& filters) {
    return text_of(win32::run_shell_dialog(win32::ShellDialogKind::open, L"Open File", types_of(filters)));
}

std::string choose_file_to_save(const std::vector<FileDialogFilter>& filters) {
    return text_of(win32::run_shell_dialog(win32::ShellDialogKind::save, L"Save File", types_of(filters),
                                           first_extension(filters)));
}

std::string choose_folder() {
    return text_of(win32::run_shell_dialog(win32::ShellDialogKind::folder, L"Select Folder", {}));
}

}  // namespace platform
