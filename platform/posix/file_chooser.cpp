// The open-file dialog of GTK 3, the toolkit of most Linux desktops. GTK is started on first
// use (a program without a display gets no dialog and carries on as after Cancel), the dialog
// runs its own loop, and the pending events are drained after it is destroyed so that the
// window actually leaves the screen before the caller goes on. The dialog only offers files
// that exist; recent-file bookkeeping is switched off.
#include "platform/file_chooser.h"

#include "posix/gtk_start.h"

namespace platform {

namespace {

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const FileFilter& wanted : filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, wanted.name.c_str());
        for (const std::string& pattern : wanted.patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
        gtk_file_chooser_add_filter(chooser, filter);
    }
}

}  // namespace

std::optional<std::filesystem::path> choose_file_to_open(const std::string& title,
                                                         const std::vector<FileFilter>& filters) {
    if (!gtk::started()) return std::nullopt;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    add_filters(chooser, filters);

    std::optional<std::filesystem::path> chosen;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            std::filesystem::path path(name);
            g_free(name);
            if (path.is_absolute()) chosen = path;
        }
    }
    gtk_widget_destroy(dialog);
    gtk::drain_events();
    return chosen;
}

}  // namespace platform
