// The inspector's dialogs are the platform's native ones; what this adds is the open flag that
// keeps the application's event filter from handing the inspector input meant for the dialog.
#include "lantern/src/inspector/file_dialog.h"

#include "platform/file_dialog.h"

namespace Lantern {

namespace {

std::vector<platform::FileDialogFilter> platformFilters(const std::vector<FileFilter>& filters) {
    std::vector<platform::FileDialogFilter> converted;
    for (const FileFilter& filter : filters) converted.push_back({filter.name, filter.extensions});
    return converted;
}

// Runs one dialog with the open flag set around it.
template <typename Dialog>
std::string whileOpen(Dialog dialog) {
    FileDialog::isOpen.exchange(true);
    std::string path = dialog();
    FileDialog::isOpen.exchange(false);
    return path;
}

}  // namespace

// The platform's dialogs start their toolkit on first use, on the thread that opens them.
void FileDialog::initialize() {}
void FileDialog::finish() {}

std::string FileDialog::getOpenFilename(const std::vector<FileFilter>& filters) {
    return whileOpen([&] { return platform::choose_file_to_open(platformFilters(filters)); });
}

std::string FileDialog::getSaveFilename(const std::vector<FileFilter>& filters) {
    return whileOpen([&] { return platform::choose_file_to_save(platformFilters(filters)); });
}

std::string FileDialog::getFolderPath() {
    return whileOpen([] { return platform::choose_folder(); });
}

std::string NativeFileDialogs::openFile(const std::vector<FileFilter>& filters) {
    return FileDialog::getOpenFilename(filters);
}

std::string NativeFileDialogs::saveFile(const std::vector<FileFilter>& filters) {
    return FileDialog::getSaveFilename(filters);
}

}  // namespace Lantern
