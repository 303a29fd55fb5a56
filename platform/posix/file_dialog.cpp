// The renderer inspector's file dialogs on Linux are GTK 3's file chooser. GTK is started on
// the first dialog, on the thread that asks for it (the inspector asks from one thread only).
#include "platform/file_dialog.h"

#include <sstream>

#include "posix/gtk_file_chooser.h"

namespace platform {

namespace {

void addFilters(GtkFileChooser* chooser, const std::vector<FileDialogFilter>& filters) {
    for (const FileDialogFilter& filter : filters) {
        GtkFileFilter* gtkFilter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
        std::istringstream extensions(filter.extensions);
        for (std::string extension; std::getline(extensions, extension, ',');) {
            if (!extension.empty()) gtk_file_filter_add_pattern(gtkFilter, ("*." + extension).c_str());
        }
        gtk_file_chooser_add_filter(chooser, gtkFilter);
    }
}

}  // namespace

std::string choose_file_to_open(const std::vector<FileDialogFilter>& filters) {
    return gtk::run_file_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, "Open File", "_Open",
                                 [&](GtkFileChooser* chooser) { addFilters(chooser, filters); });
}

std::string choose_file_to_save(const std::vector<FileDialogFilter>& filters) {
    return gtk::run_file_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, "Save File", "_Save", [&](GtkFileChooser* chooser) {
        addFilters(chooser, filters);
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    });
}

std::string choose_folder() {
    return gtk::run_file_chooser(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Select Folder", "_Select",
                                 [](GtkFileChooser*) {});
}

}  // namespace platform
