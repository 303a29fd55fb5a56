// The file dialogs on Linux are GTK 3's file chooser. GTK is started on the first dialog, on
// the thread that asks for it (the renderer's inspector asks from one thread only), and a
// machine without a display gets no dialog: the caller sees a cancelled one.
#include "platform/file_dialog.h"

#include <gtk/gtk.h>

#include <sstream>

namespace platform {

namespace {

bool gtkStarted() {
    static const bool started = gtk_init_check(nullptr, nullptr) != FALSE;
    return started;
}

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

// Lets GTK finish closing the dialog before the caller goes on: its window would otherwise
// stay on the screen until GTK's next turn.
void drainEvents() {
    while (gtk_events_pending()) gtk_main_iteration();
}

std::string runChooser(GtkFileChooserAction action, const char* title, const char* acceptLabel,
                       const std::vector<FileDialogFilter>& filters) {
    if (!gtkStarted()) return {};
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title, nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL, acceptLabel,
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    addFilters(chooser, filters);
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    std::string path;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* chosen = gtk_file_chooser_get_filename(chooser); chosen != nullptr) {
            path = chosen;
            g_free(chosen);
        }
    }
    gtk_widget_destroy(dialog);
    drainEvents();
    return path;
}

}  // namespace

std::string choose_file_to_open(const std::vector<FileDialogFilter>& filters) {
    return runChooser(GTK_FILE_CHOOSER_ACTION_OPEN, "Open File", "_Open", filters);
}

std::string choose_file_to_save(const std::vector<FileDialogFilter>& filters) {
    return runChooser(GTK_FILE_CHOOSER_ACTION_SAVE, "Save File", "_Save", filters);
}

std::string choose_folder() {
    return runChooser(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Select Folder", "_Select", {});
}

}  // namespace platform
