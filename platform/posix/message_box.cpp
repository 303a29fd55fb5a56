// Message boxes through GTK 3's message dialog, the toolkit the open-file dialog uses too (the
// system's SDL shows its boxes only through a separate helper program, which a desktop need not
// have). Where no display can be opened, the user still learns what happened from standard
// error, and nothing that needs a yes is done without one.
#include "platform/message_box.h"

#include <cstdio>
#include <optional>

#include "posix/gtk_start.h"

namespace platform {

namespace {

GtkMessageType type_for(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::error:
            return GTK_MESSAGE_ERROR;
        case MessageIcon::warning:
            return GTK_MESSAGE_WARNING;
        case MessageIcon::question:
            return GTK_MESSAGE_QUESTION;
        case MessageIcon::information:
            break;
    }
    return GTK_MESSAGE_INFO;
}

void write_to_standard_error(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// The response of the box, or nothing when no box could be shown.
std::optional<int> show_box(const std::string& caption, const std::string& text, MessageIcon icon,
                            GtkButtonsType buttons) {
    if (!gtk::started()) return std::nullopt;
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type_for(icon), buttons, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    gtk::drain_events();
    return response;
}

}  // namespace

void show_message(const std::string& caption, const std::string& text, MessageIcon icon) {
    if (!show_box(caption, text, icon, GTK_BUTTONS_OK)) write_to_standard_error(text);
}

bool confirm(const std::string& caption, const std::string& text) {
    std::optional<int> response = show_box(caption, text, MessageIcon::question, GTK_BUTTONS_OK_CANCEL);
    if (!response) {
        write_to_standard_error(text);
        return false;
    }
    return *response == GTK_RESPONSE_OK;
}

}  // namespace platform
