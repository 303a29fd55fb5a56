// The small programs' open-file dialog (the ROM picker) is GTK 3's file chooser, limited to
// local files; a program without a display gets no dialog and carries on as after Cancel.
#include "platform/file_chooser.h"

#include "posix/gtk_file_chooser.h"

namespace platform {

std::optional<std::filesystem::path> choose_file_to_open(const std::string& title,
                                                         const std::vector<FileFilter>& filters) {
    const std::string name =
        gtk::run_file_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, title.c_str(), "_Open", [&](GtkFileChooser* chooser) {
            gtk_file_chooser_set_local_only(chooser, TRUE);
            for (const FileFilter& wanted : filters) {
                GtkFileFilter* filter = gtk_file_filter_new();
                gtk_file_filter_set_name(filter, wanted.name.c_str());
                for (const std::string& pattern : wanted.patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
                gtk_file_chooser_add_filter(chooser, filter);
            }
        });
    std::filesystem::path path(name);
    if (name.empty() || !path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace platform
