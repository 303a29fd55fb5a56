#pragma once
// GTK 3 started once per process for the desktop dialogs; false when no display can be used.
#include <gtk/gtk.h>

namespace platform::gtk {

inline bool started() {
    static const bool ready = gtk_init_check(nullptr, nullptr);
    return ready;
}

// Lets a destroyed dialog actually leave the screen before the caller goes on.
inline void drain_events() {
    while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace platform::gtk
