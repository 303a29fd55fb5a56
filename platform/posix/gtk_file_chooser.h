#pragma once
// GTK 3's file chooser run as a modal dialog, shared by the open/save/folder dialogs of the
// renderer's inspector and the small programs' ROM picker.
#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace platform::gtk {

// Runs one chooser dialog (after `prepare` has added its filters and options) and returns the
// chosen name, or an empty string when the user cancels or no display can be used. The dialog
// has left the screen when this returns.
std::string run_file_chooser(GtkFileChooserAction action, const char* title, const char* accept_label,
                             const std::function<void(GtkFileChooser*)>& prepare);

}  // namespace platform::gtk
