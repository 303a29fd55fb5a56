// One place runs GTK's file chooser: started on first use (a machine without a display gets a
// cancelled dialog, never an error), run modally, destroyed, and the pending events drained so
// that its window is gone before the caller goes on.
#include "posix/gtk_file_chooser.h"

#include "posix/gtk_start.h"

namespace platform::gtk {

std::string run_file_chooser(GtkFileChooserAction action, const char* title, const char* accept_label,
                             const std::function<void(GtkFileChooser*)>& prepare) {
    if (!started()) return {};
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title, nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                    accept_label, GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    prepare(chooser);
    std::string chosen;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(chooser); name != nullptr) {
            chosen = name;
            g_free(name);
        }
    }
    gtk_widget_destroy(dialog);
    drain_events();
    return chosen;
}

}  // namespace platform::gtk
