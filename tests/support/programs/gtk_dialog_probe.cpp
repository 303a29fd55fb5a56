// The read is an idle source on the toolkit's default context: the dialog's modal loop runs it
// on the dialog's thread, and only once no event it has already received is left unhandled, so
// what it reports includes every key the server had delivered before the call.
#include "tests/support/programs/gtk_dialog_probe.h"

#include <gtk/gtk.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace test_support {

namespace {

struct Read {
    std::string title;
    std::mutex mutex;
    std::condition_variable done;
    std::optional<GtkDialogState> state;
};

GtkDialogState stateOf(const std::string& title) {
    GtkDialogState state;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (!gtk_widget_get_mapped(GTK_WIDGET(window))) continue;
        if (gtk_window_get_window_type(window) == GTK_WINDOW_POPUP) {
            // A field's completion list is a popup of the combo box kind (a tooltip is not).
            if (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_COMBO) state.completionShown = true;
            continue;
        }
        const gchar* shownTitle = gtk_window_get_title(window);
        if (shownTitle == nullptr || title != shownTitle) continue;
        state.shown = true;
        state.active = gtk_window_is_active(window) != FALSE;
        GtkWidget* focus = gtk_window_get_focus(window);
        // A field the toolkit has not yet put on the screen drops the keys it is sent.
        if (focus != nullptr && GTK_IS_ENTRY(focus) && gtk_widget_get_mapped(focus)) {
            state.entryFocused = true;
            state.entryText = gtk_entry_get_text(GTK_ENTRY(focus));
        }
    }
    g_list_free(windows);
    return state;
}

gboolean readState(gpointer data) {
    Read& read = **static_cast<std::shared_ptr<Read>*>(data);
    GtkDialogState state = stateOf(read.title);
    {
        std::lock_guard<std::mutex> lock(read.mutex);
        read.state = std::move(state);
    }
    read.done.notify_all();
    return G_SOURCE_REMOVE;
}

void forget(gpointer data) { delete static_cast<std::shared_ptr<Read>*>(data); }

}  // namespace

std::string GtkDialogState::describe() const {
    if (!shown) return "no dialog shown";
    std::string text = active ? "shown with the keyboard" : "shown without the keyboard";
    text += entryFocused ? ", its field holding \"" + entryText + "\"" : ", no field focused";
    if (completionShown) text += ", a completion list shown";
    return text;
}

std::optional<GtkDialogState> gtk_dialog_state(const std::string& title, std::chrono::milliseconds limit) {
    auto read = std::make_shared<Read>();
    read->title = title;
    GSource* source = g_idle_source_new();
    g_source_set_callback(source, readState, new std::shared_ptr<Read>(read), forget);
    g_source_attach(source, nullptr);
    std::optional<GtkDialogState> state;
    {
        std::unique_lock<std::mutex> lock(read->mutex);
        read->done.wait_for(lock, limit, [&] { return read->state.has_value(); });
        state = read->state;
    }
    // A read no loop ran is withdrawn, so that a loop started later does not run it.
    g_source_destroy(source);
    g_source_unref(source);
    return state;
}

}  // namespace test_support
