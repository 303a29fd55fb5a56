// The common item dialog through its COM interfaces. COM is started on the calling thread for
// the dialog's life (the dialog needs a single-threaded apartment) unless the thread already
// runs in one; a thread already in the multithreaded apartment keeps it and the dialog is shown
// anyway, as the system allows. Only file system paths are accepted: a chosen item that is not
// a file (a library, a device) counts as no answer.
#include "shell_file_dialog.h"

#include "com_apartment.h"
#include "platform/path_text.h"
#include "windows_headers.h"

#include <objbase.h>
#include <shobjidl.h>

namespace platform::win32 {

namespace {

template <typename Interface>
struct Com {
    Interface* pointer = nullptr;
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (pointer != nullptr) pointer->Release();
    }
    Interface* operator->() const { return pointer; }
};

std::optional<std::filesystem::path> chosen_path(IFileDialog* dialog) {
    Com<IShellItem> item;
    if (FAILED(dialog->GetResult(&item.pointer)) || item.pointer == nullptr) return std::nullopt;
    wchar_t* name = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) || name == nullptr) return std::nullopt;
    std::filesystem::path path(name);
    CoTaskMemFree(name);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace

std::wstring dialog_text(const std::string& text) {
    std::u16string converted;
    try {
        converted = utf8_to_utf16(text);
    } catch (const std::exception&) {
        converted.assign(text.begin(), text.end());
    }
    return std::wstring(converted.begin(), converted.end());
}

std::optional<std::filesystem::path> run_shell_dialog(ShellDialogKind kind, const std::wstring& title,
                                                      const std::vector<ShellDialogFilter>& filters,
                                                      const std::wstring& default_extension) {
    ComApartment apartment;
    Com<IFileDialog> dialog;
    const HRESULT made = kind == ShellDialogKind::save
                             ? CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                                reinterpret_cast<void**>(&dialog.pointer))
                             : CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                                reinterpret_cast<void**>(&dialog.pointer));
    if (FAILED(made) || dialog.pointer == nullptr) return std::nullopt;

    FILEOPENDIALOGOPTIONS options = 0;
    if (FAILED(dialog->GetOptions(&options))) return std::nullopt;
    options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR;
    switch (kind) {
        case ShellDialogKind::open:
            options |= FOS_FILEMUSTEXIST;
            break;
        case ShellDialogKind::save:
            options |= FOS_OVERWRITEPROMPT;
            break;
        case ShellDialogKind::folder:
            options |= FOS_PICKFOLDERS;
            break;
    }
    if (FAILED(dialog->SetOptions(options))) return std::nullopt;
    if (kind != ShellDialogKind::folder && !filters.empty()) {
        std::vector<COMDLG_FILTERSPEC> specs;
        for (const ShellDialogFilter& filter : filters) specs.push_back({filter.name.c_str(), filter.patterns.c_str()});
        if (FAILED(dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data()))) return std::nullopt;
    }
    if (kind == ShellDialogKind::save && !default_extension.empty()) {
        dialog->SetDefaultExtension(default_extension.c_str());
    }
    dialog->SetTitle(title.c_str());
    // Cancelling and failing to show both leave no answer.
    if (FAILED(dialog->Show(nullptr))) return std::nullopt;
    return chosen_path(dialog.pointer);
}

}  // namespace platform::win32
