#pragma once
// What a dialog of the toolkit holds, read on the thread that runs it: a test that answers an
// in-process file dialog from a thread of its own waits on what the dialog shows it has taken
// (the keyboard, the typed text) instead of on moments, which a busy machine stretches.
#include <chrono>
#include <optional>
#include <string>

namespace test_support {

struct GtkDialogState {
    bool shown = false;            // a mapped top-level window of the title
    bool active = false;           // the toolkit has taken its focus-in: keys reach its fields
    bool entryFocused = false;     // a text field on the screen has the dialog's focus
    std::string entryText;         // what that field holds
    bool completionShown = false;  // a popup (the field's completion list) is on the screen

    std::string describe() const;
};

// The state of the dialog titled `title`, read in the dialog's own event loop once the events
// already queued for it have been handled. Empty when no loop ran the read within `limit`: the
// dialog is not running (it has not opened yet, or it has closed).
std::optional<GtkDialogState> gtk_dialog_state(const std::string& title, std::chrono::milliseconds limit);

}  // namespace test_support
